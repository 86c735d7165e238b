// The value, message and date dialogs on the offscreen platform: what each hands back on every way it closes,
// and what it refuses.
#include "dialogs/TFMensagemEtiqueta.h"
#include "dialogs/TFValorEtiqueta.h"
#include "dialogs/Tfdatahora.h"
#include "platform/vcl/CurrencyEdit.h"
#include "platform/vcl/DateEdit.h"
#include "platform/vcl/EnterKey.h"
#include "shell/ContextoImpressao.h"
#include "tests/support/Modal.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

using testsupport::ModalAnswer;
using testsupport::ModalAnswerer;

namespace {

// Decodes the literal as UTF-8 so texts with accents, such as "mês", compare equal to the dialogs'
// strings.
QString L(const char* s)
{
    return QString::fromUtf8(s);
}

TEST(TFValorEtiqueta, OkHandsBackTheValueCancelZeroAndEveryShowStartsEmpty)
{
    TFValorEtiqueta& d = CaixaValorEtiqueta();
    EXPECT_EQ(d.windowTitle(), L("Valor Etiqueta"));
    {
        // Answers, in order, each modal window shown while it lives; each expect() is the answer
        // for one window, and the block ends before the fields are checked.
        ModalAnswerer dialogos;
        // The comma is the decimal separator: "12,5" must come back as 12.5.
        dialogos.expect().typeText(L("12,5")).clickButton(L("OK"));
        d.exec();
    }
    EXPECT_DOUBLE_EQ(d.valoretiquetacb, 12.5);
    EXPECT_FALSE(d.cancelado);
    {
        ModalAnswerer dialogos;
        dialogos.expect()
            .run(
                [](QWidget* w) { EXPECT_TRUE(w->findChild<vcl::CurrencyEdit*>(L("CurrencyEdit1"))->text().isEmpty()); })
            .clickButton(L("Cancelar"));
        // The second window is the confirmation box; shown().at(0) is the dialog itself and at(1)
        // is that box.
        dialogos.expect().clickButton(L("OK"));
        d.exec();
        EXPECT_EQ(dialogos.shown().at(1).text, L("Cancelado com Sucesso"));
    }
    EXPECT_EQ(d.valoretiquetacb, 0);
    EXPECT_TRUE(d.cancelado);
    // Escape and the window's button answer as "Cancelar".
    for (const bool escape : {true, false}) {
        // Starts from 5 and types "3" so that the expected 0 proves the cancel path resets the
        // value instead of keeping either number.
        d.valoretiquetacb = 5;
        ModalAnswerer dialogos;
        auto& resposta = dialogos.expect().typeText(L("3"));
        if (escape)
            resposta.pressKey(Qt::Key_Escape);
        else
            resposta.close();
        dialogos.expect().clickButton(L("OK"));
        d.exec();
        // Fails if any expected answer was left unused, that is, if the confirmation box never
        // appeared.
        ASSERT_TRUE(dialogos.done());
        EXPECT_EQ(dialogos.shown().at(1).text, L("Cancelado com Sucesso"));
        EXPECT_EQ(d.valoretiquetacb, 0);
        EXPECT_TRUE(d.cancelado);
    }
    delete FValorEtiqueta;
    // The test expects deleting the dialog to reset the global pointer, so the next Caixa call
    // builds a new one.
    EXPECT_EQ(FValorEtiqueta, nullptr);
}

TEST(TFMensagemEtiqueta, RefusesAnEmptyMessageAndHandsBackLinesWithCrLf)
{
    TFMensagemEtiqueta& d = CaixaMensagemEtiqueta();
    EXPECT_EQ(d.windowTitle(), L("Mensagem Etiqueta"));
    // Even with "anterior" preset, the first Confirmar gets "Informe uma mensagem!", so the edit
    // starts empty and the field is not shown in it.
    d.mensagem = L("anterior");
    {
        ModalAnswerer dialogos;
        dialogos.expect().clickButton(L("Confirmar"));
        dialogos.expect().clickButton(L("OK"));
        dialogos.expect()
            .run([](QWidget* w) { w->findChild<QPlainTextEdit*>(L("edtMensagem"))->setPlainText(L("OFERTA\nDO DIA")); })
            .clickButton(L("Confirmar"));
        d.exec();
        EXPECT_EQ(dialogos.shown().at(1).text, L("Informe uma mensagem!"));
    }
    // The line break typed in the edit comes back as CR LF.
    EXPECT_EQ(d.mensagem, L("OFERTA\r\nDO DIA"));
    EXPECT_FALSE(d.cancelado);
    {
        ModalAnswerer dialogos;
        dialogos.expect().clickButton(L("Cancelar"));
        d.exec();
    }
    EXPECT_TRUE(d.cancelado);
    // Cancel leaves the message from the earlier confirm untouched.
    EXPECT_EQ(d.mensagem, L("OFERTA\r\nDO DIA"));
    {
        ModalAnswerer dialogos;
        dialogos.expect().pressKey(Qt::Key_Escape);
        d.exec();
    }
    EXPECT_TRUE(d.cancelado);
    delete FMensagemEtiqueta;
}

// Tab to a button and Enter presses it, as in any Windows dialog (the rule the program installs for all of them).
TEST(TFMensagemEtiqueta, EnterPressesTheButtonReachedWithTab)
{
    // Static, so the Enter rule is installed once per process even if the test runs repeatedly.
    static const bool instalado = (vcl::installEnterOnButtons(*qApp), true);
    (void)instalado;
    const struct {
        int tabs;
        bool cancelado;
    } casos[] = {{1, false}, {2, true}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tabs);
        TFMensagemEtiqueta& d = CaixaMensagemEtiqueta();
        d.mensagem.clear();
        ModalAnswerer dialogos;
        ModalAnswer& a = dialogos.expect();
        a.run([](QWidget* w) { QTest::keyClicks(w->focusWidget(), L("LEVE 3 PAGUE 2")); });
        for (int i = 0; i < c.tabs; ++i)
            a.pressKey(Qt::Key_Tab);
        a.pressKey(Qt::Key_Return);
        d.exec();
        EXPECT_TRUE(dialogos.done());
        EXPECT_EQ(d.cancelado, c.cancelado);
        // The field was cleared before the run, so a cancel must leave it empty.
        EXPECT_EQ(d.mensagem, c.cancelado ? QString() : L("LEVE 3 PAGUE 2"));
        delete FMensagemEtiqueta;
    }
}

// The hints say F9 for "Confirmar" and F10 for "Cancelar": the keys do it, from the message being typed.
TEST(TFMensagemEtiqueta, F9ConfirmsAndF10CancelsAsTheirHintsSay)
{
    for (const auto& [tecla, cancelado] : {std::pair{Qt::Key_F9, false}, std::pair{Qt::Key_F10, true}}) {
        SCOPED_TRACE(tecla == Qt::Key_F9 ? "F9" : "F10");
        TFMensagemEtiqueta& d = CaixaMensagemEtiqueta();
        d.mensagem.clear();
        ModalAnswerer dialogos;
        dialogos.expect()
            .run([](QWidget* w) {
                // Makes the dialog the active window so the F-key shortcuts reach it.
                QApplication::setActiveWindow(w);
                QTest::keyClicks(w->focusWidget(), L("LEVE 3 PAGUE 2"));
            })
            .pressKey(tecla);
        d.exec();
        EXPECT_TRUE(dialogos.done());
        EXPECT_EQ(d.cancelado, cancelado);
        EXPECT_EQ(d.mensagem, cancelado ? QString() : L("LEVE 3 PAGUE 2"));
        delete FMensagemEtiqueta;
    }
}

TEST(Tfdatahora, PackingDateModelsAskOnlyTheDateOthersTheRange)
{
    Tfdatahora& d = CaixaDataHora();
    EXPECT_EQ(d.windowTitle(), L("Data/Hora"));

    // With this model the range box GroupBox1 is disabled and GroupBox2 sits at y 8, so only the
    // manufacturing date is asked.
    ContextoImpressao.ModeloImpressao = L("3cm Largura x 2cm Altura = 3 Etiquetas MOD SIM");
    // Invalidated so the check after exec proves that Gravar on this model stores no range.
    d.datahorainicial = QDateTime();
    {
        ModalAnswerer dialogos;
        dialogos.expect()
            .run([](QWidget* w) {
                EXPECT_FALSE(w->findChild<QGroupBox*>(L("GroupBox1"))->isEnabled());
                EXPECT_EQ(w->findChild<QGroupBox*>(L("GroupBox2"))->y(), 8);
            })
            .clickButton(L("Gravar"));
        // Gravar with the date empty shows a message that OK closes, and the dialog stays open for
        // the next answer.
        dialogos.expect().clickButton(L("OK")); // no date typed
        // Typed as a user types it: the date, Enter to "Gravar", Enter.
        dialogos.expect()
            .typeText(L("05032025"), L("edtDataFabricacao"))
            .pressKey(Qt::Key_Return)
            .run([](QWidget* w) { EXPECT_EQ(w->focusWidget()->objectName(), L("BitBtn1")); })
            .pressKey(Qt::Key_Return);
        d.exec();
    }
    // The eight digits "05032025" fill the date mask as "05/03/2025".
    EXPECT_EQ(d.fabricacao, L("05/03/2025"));
    EXPECT_FALSE(d.cancelado);
    EXPECT_FALSE(d.datahorainicial.isValid());

    // This model enables the range box, and Gravar stores both ends.
    ContextoImpressao.ModeloImpressao = L("10cm Largura x 3cm  Altura = 1 Etiqueta");
    {
        ModalAnswerer dialogos;
        dialogos.expect()
            .run([](QWidget* w) {
                EXPECT_TRUE(w->findChild<QGroupBox*>(L("GroupBox1"))->isEnabled());
                w->findChild<QLineEdit*>(L("MaskEdit1"))->setText(L("01/12/2024 08:00:00"));
                w->findChild<QLineEdit*>(L("MaskEdit2"))->setText(L("31/12/2024 18:30:00"));
            })
            .clickButton(L("Gravar"));
        d.exec();
    }
    EXPECT_EQ(d.datahorainicial, QDateTime(QDate(2024, 12, 1), QTime(8, 0)));
    EXPECT_EQ(d.datahorafinal, QDateTime(QDate(2024, 12, 31), QTime(18, 30)));

    // A final date that is no date stores neither end and keeps the dialog open.
    {
        ModalAnswerer dialogos;
        dialogos.expect()
            .run([](QWidget* w) {
                w->findChild<QLineEdit*>(L("MaskEdit1"))->setText(L("02/12/2024 08:00:00"));
                w->findChild<QLineEdit*>(L("MaskEdit2"))->setText(L("31/02/2024 18:30:00"));
            })
            .clickButton(L("Gravar"));
        dialogos.expect().clickButton(L("OK"));
        dialogos.expect().clickButton(L("Cancelar"));
        d.exec();
    }
    // 31/02 is rejected, so the start keeps the value stored by the run above (01/12, not 02/12),
    // and Cancelar then closes the dialog.
    EXPECT_EQ(d.datahorainicial, QDateTime(QDate(2024, 12, 1), QTime(8, 0)));
    EXPECT_TRUE(d.cancelado);
    // Restores the shared print context so later tests start without a model.
    ContextoImpressao = TContextoImpressao();
    delete fdatahora;
}

// Typed as a user types the report's range: Enter after the first date moves to the second, so its digits land
// there; a date left empty or typed in part is named in the message, instead of the bare mask ("// ::").
TEST(Tfdatahora, EnterPassaParaADataFinalEADataIncompletaDizQualPreencher)
{
    ContextoImpressao.ModeloImpressao = L("10cm Largura x 3cm  Altura = 1 Etiqueta");
    Tfdatahora& d = CaixaDataHora();
    const struct {
        const char* inicial;
        const char* final_;
        const char* mensagem; // nullptr: the range is stored
    } casos[] = {
        {"", "", "Preencha a Data/Hora Inicial completa (dia/mês/ano hora:minuto:segundo)."},
        {"0112", "", "Preencha a Data/Hora Inicial completa (dia/mês/ano hora:minuto:segundo)."},
        {"01122024080000", "", "Preencha a Data/Hora Final completa (dia/mês/ano hora:minuto:segundo)."},
        {"01122024080000", "311220241830", "Preencha a Data/Hora Final completa (dia/mês/ano hora:minuto:segundo)."},
        {"01122024080000", "31022024183000", "Data/Hora Final: '31/02/2024 18:30:00' não é uma data e hora válida"},
        {"01122024080000", "31122024183000", nullptr},
    };
    for (const auto& c : casos) {
        // Reset for each case so that an invalid start proves a rejected case stored nothing.
        d.datahorainicial = QDateTime();
        ModalAnswerer dialogos;
        dialogos.expect().run([&c](QWidget* w) {
            auto* inicial = w->findChild<QLineEdit*>(L("MaskEdit1"));
            auto* final_ = w->findChild<QLineEdit*>(L("MaskEdit2"));
            inicial->clear();
            final_->clear();
            inicial->setFocus();
            // Puts the cursor at the start so the typed digits fill the mask from its first slot.
            inicial->setCursorPosition(0);
            QTest::keyClicks(inicial, L(c.inicial));
            QTest::keyClick(inicial, Qt::Key_Return);
            EXPECT_EQ(w->focusWidget(), final_) << c.inicial;
            QTest::keyClicks(final_, L(c.final_));
            QTest::keyClick(final_, Qt::Key_Return);
            EXPECT_EQ(w->focusWidget()->objectName(), L("BitBtn1")) << c.final_;
            QTest::keyClick(w->focusWidget(), Qt::Key_Return); // Enter on "Gravar"
        });
        // When a message is expected, OK closes the box and Cancelar closes the dialog; otherwise
        // Enter on "Gravar" closes it with the range stored.
        if (c.mensagem) {
            dialogos.expect().clickButton(L("OK"));
            dialogos.expect().clickButton(L("Cancelar"));
        }
        d.exec();
        if (c.mensagem) {
            // Checked before at(1) so that a missing message box fails this test instead of
            // reading past the list.
            ASSERT_GE(dialogos.shown().size(), 2u);
            EXPECT_EQ(dialogos.shown().at(1).text, L(c.mensagem)) << c.inicial << " " << c.final_;
            EXPECT_TRUE(d.cancelado);
            // Includes "311220241830", whose missing seconds count as an incomplete date, and
            // "31022024183000", whose digits are complete but whose date does not exist.
            EXPECT_FALSE(d.datahorainicial.isValid());
        } else {
            EXPECT_FALSE(d.cancelado);
            EXPECT_EQ(d.datahorainicial, QDateTime(QDate(2024, 12, 1), QTime(8, 0)));
            EXPECT_EQ(d.datahorafinal, QDateTime(QDate(2024, 12, 31), QTime(18, 30)));
        }
    }
    ContextoImpressao = TContextoImpressao();
    delete fdatahora;
}

} // namespace
