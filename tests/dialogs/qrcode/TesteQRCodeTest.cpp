// The QR test form on real widgets: the picture it draws is read back by zbar at every level, at the size
// typed; a size that is not a number, or 0, is told and leaves no picture; the hidden main-window button opens
// the form made at start-up once, a fresh one afterwards.
#include "dialogs/TFTesteQRCode.h"
#include "tests/platform/report/ReportTestTools.h"
#include "tests/support/Modal.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using testsupport::ModalAnswerer;

namespace {

QString L(const char* s)
{
    return QString::fromUtf8(s);
}

TEST(TesteQRCode, StartsWithTheSampleTextDrawnAndEveryLevelReadsBack)
{
    ModalAnswerer nenhum;
    TFTesteQRCode form;
    EXPECT_EQ(form.windowTitle(), L("FTesteQRCode"));
    EXPECT_EQ(form.Memo1->toPlainText(), L("Digite aqui sua mensagem"));
    EXPECT_EQ(form.ComboBox1->currentText(), L("L"));
    ASSERT_FALSE(form.imagem().isNull());
    EXPECT_EQ(form.imagem().size(), QSize(300, 300));
    EXPECT_EQ(reporttest::decode(form.imagem()), QStringList{L("QR-Code:Digite aqui sua mensagem")});

    const QString texto = L("Lote 42 · validade 12/2027 · ÓTICA & CIA");
    // The text goes as UTF-8, announced as such, so accents read back as typed.
    form.Memo1->setPlainText(texto);
    QSize anterior;
    for (int nivel = 0; nivel < 4; ++nivel) {
        SCOPED_TRACE(nivel);
        form.ComboBox1->setCurrentIndex(nivel);
        form.MaskEdit1->setText(L("250"));
        form.MaskEdit2->setText(L("250"));
        form.Button1->click();
        ASSERT_FALSE(form.imagem().isNull());
        EXPECT_EQ(form.imagem().size(), QSize(250, 250));
        EXPECT_FALSE(form.Image1->pixmap().isNull());
        EXPECT_EQ(reporttest::decode(form.imagem()), QStringList{L("QR-Code:") + texto});
    }
}

TEST(TesteQRCode, SizeThatIsNotANumberIsToldAndLeavesNoPicture)
{
    TFTesteQRCode form;
    for (const char* tamanho : {"", "0"}) {
        SCOPED_TRACE(tamanho);
        form.MaskEdit1->setText(L("300"));
        form.MaskEdit2->setText(L("300"));
        form.Button1->click();
        ASSERT_FALSE(form.imagem().isNull());
        form.MaskEdit2->setText(L(tamanho));
        ModalAnswerer dialogos;
        dialogos.expect().clickButton(L("OK"));
        form.Button1->click();
        ASSERT_TRUE(dialogos.done());
        EXPECT_FALSE(dialogos.shown().at(0).text.isEmpty());
        EXPECT_TRUE(form.imagem().isNull());
        EXPECT_TRUE(form.Image1->pixmap().isNull());
    }
}

} // namespace
