// The dialogs of the labels with typed data on real widgets, answered as a user would: the instalment copies
// dialog, the order number, the size and colour, and the batch and logo details kept in the settings row.
#include "dialogs/TFDetalhesEtiquetaLogomarca.h"
#include "dialogs/TFNumeroPedido.h"
#include "dialogs/TFQuantidadeEtiqueta3x10.h"
#include "dialogs/TFTamanhoCor.h"
#include "platform/db/Query.h"
#include "platform/vcl/CurrencyEdit.h"
#include "platform/vcl/DateEdit.h"
#include "shell/ContextoImpressao.h"
#include "tests/dispatch/LojaTeste.h"
#include "tests/support/Modal.h"

#include <QDate>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using testsupport::ModalAnswerer;

namespace {

// Decodes the UTF-8 literals into QString, for the titles and messages with accented letters.
QString L(const char* s)
{
    return QString::fromUtf8(s);
}

} // namespace

TEST(QuantidadeEtiqueta3x10Test, OkStoresCountAndTextsCancelAndCloseBoxLeaveTheTexts)
{
    // ContextoImpressao is global, so it is emptied before the dialog writes into it.
    ContextoImpressao = {};
    TFQuantidadeEtiqueta3x10 dialogo;
    EXPECT_EQ(dialogo.windowTitle(), L("Quantidade"));
    {
        ModalAnswerer d;
        // Only digits get in, so "0a07" becomes "007", stored as the count 7, and "1x0" becomes
        // "10".
        d.expect()
            .typeText(L("0a07"), L("Edt_QtdEtiqueta")) // only digits get in
            .typeText(L("SEM JUROS"), L("EdtObsEtiqueta"))
            .typeText(L("1x0"), L("EditQtdParcelas"))
            .run([](QWidget* w) {
                w->findChild<vcl::CurrencyEdit*>(L("CurrencyEdit1"))->setValue(rtl::Currency::fromString(L("33,33")));
            })
            .clickButton(L("OK"));
        dialogo.exec();
        EXPECT_TRUE(d.done());
    }
    EXPECT_FALSE(dialogo.cancelado);
    EXPECT_EQ(ContextoImpressao.QuantidadeImpressao, 7);
    EXPECT_EQ(ContextoImpressao.ObsEtiqueta, L("SEM JUROS"));
    EXPECT_EQ(ContextoImpressao.QtdParcelasEtiqueta, L("10"));
    // Only containment is checked, since the stored instalment value may carry more text than the
    // number.
    EXPECT_TRUE(ContextoImpressao.ValorParcelasEtiqueta.contains(L("33,33")))
        << ContextoImpressao.ValorParcelasEtiqueta.toStdString();

    // Empty count: told, and the dialog stays; a count above the limit too, like the copies dialog.
    for (const char* digitado : {"", "10000"}) {
        // Each round answers four windows in turn: the dialog with OK, the refusal message, the
        // dialog again with Cancelar, and the cancel message. "10000" is one above the 9,999
        // limit.
        SCOPED_TRACE(digitado);
        ModalAnswerer d;
        d.expect().typeText(L(digitado), L("Edt_QtdEtiqueta")).clickButton(L("OK"));
        d.expect().clickButton(L("OK"));
        d.expect().clickButton(L("Cancelar"));
        d.expect().clickButton(L("OK"));
        dialogo.exec();
        EXPECT_TRUE(d.done());
        EXPECT_EQ(d.shown().at(1).text, *digitado ? L("A quantidade máxima é de 9.999 etiquetas por vez.")
                                                  : L("Informe o número de etiquetas que deseja imprimir."));
    }
    // Cancel: the message, the count 0, the texts as they were; Escape and the close box the same.
    EXPECT_TRUE(dialogo.cancelado);
    // The last round ended with Cancelar: the count is zeroed while the observation keeps "SEM
    // JUROS".
    EXPECT_EQ(ContextoImpressao.QuantidadeImpressao, 0);
    EXPECT_EQ(ContextoImpressao.ObsEtiqueta, L("SEM JUROS"));
    for (const bool escape : {true, false}) {
        // The count is set to 1 so that its zeroing by the cancel can be seen; the "5" and "OUTRA"
        // typed are dropped.
        ContextoImpressao.QuantidadeImpressao = 1;
        ModalAnswerer d;
        auto& resposta = d.expect().typeText(L("5"), L("Edt_QtdEtiqueta")).typeText(L("OUTRA"), L("EdtObsEtiqueta"));
        if (escape)
            resposta.pressKey(Qt::Key_Escape);
        else
            resposta.close();
        d.expect().clickButton(L("OK"));
        dialogo.exec();
        ASSERT_TRUE(d.done());
        EXPECT_EQ(d.shown().at(1).text, L("Cancelado com Sucesso"));
        EXPECT_TRUE(dialogo.cancelado);
        EXPECT_EQ(ContextoImpressao.QuantidadeImpressao, 0);
        EXPECT_EQ(ContextoImpressao.ObsEtiqueta, L("SEM JUROS"));
    }
    // The global context is emptied again so that later tests do not see these values.
    ContextoImpressao = {};
}

TEST(NumeroPedidoTest, DigitsAndBackspaceGetInAndAnEmptyNumberIsRefused)
{
    TFNumeroPedido dialogo;
    EXPECT_EQ(dialogo.windowTitle(), L("Número Pedido"));
    {
        ModalAnswerer d;
        // "12a3" lets in only the digits, giving "123", and Backspace removes the 3, giving "12".
        d.expect().typeText(L("12a3")).pressKey(Qt::Key_Backspace).clickButton(L("OK"));
        dialogo.exec();
        EXPECT_TRUE(d.done());
    }
    EXPECT_FALSE(dialogo.cancelado);
    EXPECT_EQ(dialogo.numeropedido, L("12"));
    {
        ModalAnswerer d;
        // An empty number brings up a message and the dialog again, where "77" is typed and
        // cancelled.
        d.expect().typeText(QString()).clickButton(L("OK"));
        d.expect().clickButton(L("OK"));
        d.expect().typeText(L("77")).clickButton(L("Cancelar"));
        dialogo.exec();
        EXPECT_EQ(d.shown().at(1).text, L("Informe o número do pedido!"));
    }
    EXPECT_TRUE(dialogo.cancelado);
    EXPECT_EQ(dialogo.numeropedido, L("12")); // a cancel keeps the last number
    {
        ModalAnswerer d;
        d.expect().typeText(L("99")).close();
        dialogo.exec();
    }
    EXPECT_TRUE(dialogo.cancelado);
    EXPECT_EQ(dialogo.numeropedido, L("12"));
    // The next use offers the last confirmed number (not the cancelled ones), selected, so typing replaces it.
    ModalAnswerer d;
    // OK without typing accepts the offered number, so "12" comes back unchanged.
    d.expect().run([](QWidget* w) { EXPECT_TRUE(w->findChild<QLineEdit*>(L("edtnumeropedido"))->hasSelectedText()); })
        .clickButton(L("OK"));
    dialogo.exec();
    EXPECT_EQ(dialogo.numeropedido, L("12"));
}

TEST(TamanhoCorTest, OkHandsBackTheSizeAnEmptySizeIsRefused)
{
    TFTamanhoCor dialogo;
    EXPECT_EQ(dialogo.windowTitle(), L("Tamanho e Cor"));
    {
        ModalAnswerer d;
        // The size is trimmed: " GG " comes back as "GG"; the colour is taken as typed.
        d.expect().typeText(L(" GG "), L("EdtTamanho")).typeText(L("AZUL"), L("EdtCor")).clickButton(L("OK"));
        dialogo.exec();
    }
    EXPECT_FALSE(dialogo.cancelado);
    EXPECT_EQ(dialogo.tamanho, L("GG"));
    EXPECT_EQ(dialogo.cor, L("AZUL"));
    {
        ModalAnswerer d;
        // A size of spaces only trims to nothing and is refused like an empty one.
        d.expect().typeText(L("  "), L("EdtTamanho")).clickButton(L("OK"));
        d.expect().clickButton(L("OK"));
        d.expect().clickButton(L("Cancelar"));
        dialogo.exec();
        EXPECT_EQ(d.shown().at(1).text, L("Informe o tamanho!"));
    }
    EXPECT_TRUE(dialogo.cancelado);
    EXPECT_EQ(dialogo.tamanho, L("GG"));
    {
        ModalAnswerer d;
        // The close box cancels; the "P" typed is dropped and the last confirmed size stays.
        d.expect().typeText(L("P"), L("EdtTamanho")).close();
        dialogo.exec();
    }
    EXPECT_TRUE(dialogo.cancelado);
    EXPECT_EQ(dialogo.tamanho, L("GG"));
}

namespace {

// Each test gets its own shop and a temporary folder for the pictures it writes.
class DetalhesLogomarcaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_POSTGRES();
        loja = std::make_unique<lojateste::Loja>(QStringLiteral("dialogos_logomarca"));
        ASSERT_TRUE(pasta.isValid());
    }
    void TearDown() override
    {
        // EscolherArquivo is a static hook; it is reset so that a stub holding references to a
        // finished test's locals is never called later.
        TFDetalhesEtiquetaLogomarca::EscolherArquivo() = {};
        loja.reset();
    }
    // Reads one column of the settings row in imprimeetiqueta, as the dialog saved it.
    QString salvo(const char* coluna)
    {
        db::Query q(&loja->conexao());
        q.setSql(L("select %1 from imprimeetiqueta").arg(L(coluna)));
        q.open();
        return q.field(0).asString();
    }
    // Writes a 30 by 20 red PNG into the temporary folder and returns its full path, so that the
    // dialog has a readable picture.
    QString figura(const char* nome)
    {
        const QString caminho = pasta.filePath(L(nome));
        QImage imagem(30, 20, QImage::Format_RGB32);
        imagem.fill(Qt::red);
        imagem.save(caminho);
        return caminho;
    }

    std::unique_ptr<lojateste::Loja> loja;
    QTemporaryDir pasta;
};

} // namespace

TEST_F(DetalhesLogomarcaTest, ShowingWritesNothingOkKeepsTheSavedLogoAndStoresTheDetails)
{
    const QString antigo = figura("antigo.png");
    // The old logo is saved before the dialog is built, then emptied before it is shown, so any
    // write made while showing it would be seen.
    loja->configurar(L("imagemproduto"), antigo);
    TFDetalhesEtiquetaLogomarca dialogo(&loja->janela());
    EXPECT_EQ(dialogo.windowTitle(), L("Detalhes Etiqueta"));

    // Shown and cancelled: the message, nothing written.
    loja->configurar(L("imagemproduto"), QString());
    {
        ModalAnswerer d;
        d.expect().clickButton(L("Cancelar"));
        d.expect().clickButton(L("OK"));
        dialogo.exec();
        EXPECT_EQ(d.shown().at(1).text, L("Cancelado com Sucesso"));
    }
    EXPECT_TRUE(dialogo.cancelado);
    EXPECT_EQ(salvo("imagemproduto"), QString());

    // OK without "Procurar" keeps the saved logo and stores the typed details.
    loja->configurar(L("imagemproduto"), antigo);
    {
        // OK is pressed without "Procurar", so the saved logo must stay the one put back just
        // above.
        ModalAnswerer d;
        d.expect()
            .typeText(L("L-2026"), L("Edit1"))
            .typeText(L("CONSERVAR EM LOCAL SECO"), L("EdtTamanho"))
            .run([](QWidget* w) { static_cast<TFDetalhesEtiquetaLogomarca*>(w)->DateEdit1->setDate(QDate(2027, 3, 31)); })
            .clickButton(L("OK"));
        dialogo.exec();
    }
    EXPECT_FALSE(dialogo.cancelado);
    EXPECT_EQ(salvo("imagemproduto"), antigo);
    EXPECT_EQ(salvo("loteproduto"), L("L-2026"));
    EXPECT_EQ(salvo("observacaoproduto"), L("CONSERVAR EM LOCAL SECO"));
    EXPECT_EQ(salvo("validadeproduto"), L("31/03/2027"));

    // The next showing offers what is saved.
    {
        ModalAnswerer d;
        d.expect()
            .run([](QWidget* w) {
                auto* f = static_cast<TFDetalhesEtiquetaLogomarca*>(w);
                EXPECT_EQ(f->Edit1->text(), L("L-2026"));
                EXPECT_EQ(f->DateEdit1->date(), QDate(2027, 3, 31));
                // The picture edit shows only the file name, not the full path.
                EXPECT_EQ(f->Edit2->text(), L("antigo.png"));
            })
            .close();
        d.expect().clickButton(L("OK")); // "Cancelado com Sucesso", as after "Cancelar"
        dialogo.exec();
        ASSERT_TRUE(d.done());
        EXPECT_EQ(d.shown().at(1).text, L("Cancelado com Sucesso"));
    }
    EXPECT_TRUE(dialogo.cancelado);
}

TEST_F(DetalhesLogomarcaTest, ProcurarChoosesAPictureLimparClearsItAndAnUnreadableFileIsTold)
{
    const QString novo = figura("novo.png");
    QString pastaInicial;
    QString escolhido = novo;
    // The stub records the folder the chooser opens in and returns the file set in escolhido; the
    // folder expected is the saved picture's folder.
    TFDetalhesEtiquetaLogomarca::EscolherArquivo() = [&](QWidget*, const QString& p) {
        pastaInicial = p;
        return escolhido;
    };
    loja->configurar(L("imagemproduto"), figura("antigo.png"));
    TFDetalhesEtiquetaLogomarca dialogo(&loja->janela());
    {
        ModalAnswerer d;
        d.expect().clickButton(L("Procurar")).clickButton(L("OK"));
        dialogo.exec();
    }
    EXPECT_EQ(pastaInicial, pasta.path());
    EXPECT_EQ(salvo("imagemproduto"), novo);
    EXPECT_EQ(dialogo.Edit2->text(), L("novo.png"));

    // A file that is no picture: told, naming it; the logo stays.
    escolhido = pasta.filePath(L("nada.png"));
    {
        // nada.png was never written, so it cannot be read: Procurar brings up a message naming
        // the file, and the dialog is then confirmed with OK while the saved logo stays the new
        // one.
        ModalAnswerer d;
        d.expect().clickButton(L("Procurar"));
        d.expect().clickButton(L("OK"));
        d.expect().clickButton(L("OK"));
        dialogo.exec();
        EXPECT_TRUE(d.shown().at(1).text.contains(L("nada.png")));
    }
    EXPECT_EQ(salvo("imagemproduto"), novo);

    // Limpar: what the dialog shows is what prints, no logo.
    {
        ModalAnswerer d;
        d.expect()
            .clickButton(L("Limpar"))
            .run([](QWidget* w) {
                // After Limpar the picture shown is empty, and after OK the saved logo is an empty
                // text.
                EXPECT_TRUE(static_cast<TFDetalhesEtiquetaLogomarca*>(w)->Image1->pixmap().isNull());
            })
            .clickButton(L("OK"));
        dialogo.exec();
    }
    EXPECT_EQ(salvo("imagemproduto"), QString());
}
