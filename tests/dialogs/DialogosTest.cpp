// The copies dialog and the questions with the caller's buttons, on real widgets answered as a user would.
#include "controls/TEnterTabC.h"
#include "dialogs/MensagemPersonalizada.h"
#include "dialogs/TFQtdEtiqueta.h"
#include "shell/ContextoImpressao.h"
#include "tests/support/Modal.h"
#include "tests/support/TeclaSegura.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QApplication>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>

using testsupport::ModalAnswerer;

namespace {

// Each test gets a fresh copies dialog and a cleared ContextoImpressao, the global the dialog
// writes its count into; TearDown clears it again so no count is left for the next test.
class CopiasTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ContextoImpressao = {};
        dialogo = std::make_unique<TFQtdEtiqueta>();
    }
    void TearDown() override { ContextoImpressao = {}; }

    std::unique_ptr<TFQtdEtiqueta> dialogo;
};

} // namespace

// The captions are compared as exact strings, so the leading and trailing spaces in the group box
// title are part of what is checked.
TEST_F(CopiasTest, LooksAsTheShopKnowsIt)
{
    EXPECT_EQ(dialogo->windowTitle(), QStringLiteral("Quantidade"));
    EXPECT_EQ(dialogo->GroupBox1->title(), QStringLiteral(" Informe a quantidade de Etiquetas "));
    EXPECT_EQ(dialogo->Btn_QtdEtOk->text(), QStringLiteral("OK"));
    EXPECT_EQ(dialogo->Btn_QtdCancel->text(), QStringLiteral("Cancelar"));
}

// The same dialog is shown once per case: "007" stores 7, "a1b2-," lets only the digits in and
// stores 12, and 9999 is the largest count accepted.
TEST_F(CopiasTest, TypedCountIsStoredAndOnlyDigitsGetIn)
{
    struct Caso {
        const char* digitado;
        int esperado;
    };
    for (const Caso& caso : {Caso{"007", 7}, Caso{"a1b2-,", 12}, Caso{"9999", 9999}}) {
        SCOPED_TRACE(caso.digitado);
        // A -1 preset keeps a count left by the previous case from passing as this case's result.
        ContextoImpressao.QuantidadeImpressao = -1;
        ModalAnswerer dialogos;
        dialogos.expect().typeText(QString::fromUtf8(caso.digitado)).clickButton(QStringLiteral("OK"));
        dialogo->exec();
        EXPECT_TRUE(dialogos.done());
        EXPECT_EQ(ContextoImpressao.QuantidadeImpressao, caso.esperado);
    }
    // The next job offers what was typed last.
    ModalAnswerer dialogos;
    // OK with nothing typed, so the entry still holds what the last case typed into this same
    // dialog.
    dialogos.expect().clickButton(QStringLiteral("OK"));
    dialogo->exec();
    // inputText is the entry as the dialog showed it, before any answer.
    EXPECT_EQ(dialogos.shown().at(0).inputText, QStringLiteral("9999"));
}

TEST_F(CopiasTest, EnterMovesToOkAndPressesIt)
{
    ModalAnswerer dialogos;
    // The first Return moves the focus from the entry to OK, and the second presses OK.
    dialogos.expect().typeText(QStringLiteral("2")).pressKey(Qt::Key_Return).pressKey(Qt::Key_Return);
    dialogo->exec();
    EXPECT_TRUE(dialogos.done());
    EXPECT_EQ(ContextoImpressao.QuantidadeImpressao, 2);
}

// All of this is one exec: each refusal shows a message and leaves the dialog open, so the answers
// are queued in that order and shown() alternates dialog, message, dialog, message, dialog.
TEST_F(CopiasTest, EmptyAndOversizedCountsAreRefusedAndTheDialogStays)
{
    // Preset to 5 so that the final 3 proves it was the last entry that was stored, not an earlier
    // one.
    ContextoImpressao.QuantidadeImpressao = 5;
    ModalAnswerer dialogos;
    dialogos.expect().typeText(QString()).clickButton(QStringLiteral("OK"));
    dialogos.expect().clickButton(QStringLiteral("OK")); // the message
    dialogos.expect().typeText(QStringLiteral("10000")).clickButton(QStringLiteral("OK"));
    dialogos.expect().clickButton(QStringLiteral("OK")); // the message
    dialogos.expect().typeText(QStringLiteral("3")).clickButton(QStringLiteral("OK"));
    dialogo->exec();
    ASSERT_TRUE(dialogos.done());
    EXPECT_EQ(dialogos.shown().at(1).text, QStringLiteral("Informe o número de etiquetas que deseja imprimir."));
    EXPECT_EQ(dialogos.shown().at(3).text, QStringLiteral("A quantidade máxima é de 9.999 etiquetas por vez."));
    EXPECT_EQ(ContextoImpressao.QuantidadeImpressao, 3);
}

// "0" would print nothing and say nothing, and the next job would offer "0" again: it is told, and 1 is offered in
// its place, so OK as usual prints one label.
TEST_F(CopiasTest, ZeroIsToldAndOneOfferedInItsPlace)
{
    // One exec: the count, its message, then the count again, now offering "1", confirmed with no
    // typing.
    ContextoImpressao.QuantidadeImpressao = 5;
    ModalAnswerer dialogos;
    dialogos.expect().typeText(QStringLiteral("0")).clickButton(QStringLiteral("OK"));
    dialogos.expect().clickButton(QStringLiteral("OK")); // the message
    dialogos.expect().clickButton(QStringLiteral("OK"));
    EXPECT_EQ(dialogo->exec(), QDialog::Accepted);
    ASSERT_TRUE(dialogos.done());
    EXPECT_EQ(dialogos.shown().at(1).text, QStringLiteral("Informe uma quantidade de 1 a 9.999."));
    // Index 2 is the second showing of the count, after the message was answered.
    EXPECT_EQ(dialogos.shown().at(2).inputText, QStringLiteral("1"));
    EXPECT_EQ(ContextoImpressao.QuantidadeImpressao, 1);
}

// A cancel answers the same whichever key made it: the message, and no copies.
TEST_F(CopiasTest, CancelEscapeAndTheCloseBoxStoreZeroAndSaySo)
{
    using Saida = std::function<void(testsupport::ModalAnswer&)>;
    // Three ways out of the same dialog, each taken after typing 4, which must not be stored.
    const std::pair<const char*, Saida> saidas[] = {
        {"Cancelar", [](testsupport::ModalAnswer& a) { a.clickButton(QStringLiteral("Cancelar")); }},
        {"Esc", [](testsupport::ModalAnswer& a) { a.pressKey(Qt::Key_Escape); }},
        {"fechar", [](testsupport::ModalAnswer& a) { a.close(); }},
    };
    for (const auto& [nome, sair] : saidas) {
        SCOPED_TRACE(nome);
        // The 0 checked below can then only come from the cancel itself.
        ContextoImpressao.QuantidadeImpressao = 1; // single printing had preset one copy
        ModalAnswerer dialogos;
        sair(dialogos.expect().typeText(QStringLiteral("4")));
        // This answers the "Cancelado com Sucesso" message that follows every kind of cancel.
        dialogos.expect().clickButton(QStringLiteral("OK"));
        EXPECT_EQ(dialogo->exec(), QDialog::Rejected);
        ASSERT_TRUE(dialogos.done());
        EXPECT_EQ(dialogos.shown().at(1).text, QStringLiteral("Cancelado com Sucesso"));
        EXPECT_EQ(ContextoImpressao.QuantidadeImpressao, 0);
    }
}

// With etiquetaporcliente set, both the count and the 0 of a cancel go through contadorCliente,
// and ContextoImpressao keeps its preset 9.
TEST_F(CopiasTest, CustomerFormCounterIsWrittenInsteadOfTheContext)
{
    int contador = -1;
    dialogo->etiquetaporcliente = true;
    dialogo->contadorCliente = &contador;
    ContextoImpressao.QuantidadeImpressao = 9;
    {
        ModalAnswerer dialogos;
        dialogos.expect().typeText(QStringLiteral("4")).clickButton(QStringLiteral("OK"));
        dialogo->exec();
    }
    EXPECT_EQ(contador, 4);
    EXPECT_EQ(ContextoImpressao.QuantidadeImpressao, 9);
    ModalAnswerer dialogos;
    dialogos.expect().clickButton(QStringLiteral("Cancelar"));
    dialogos.expect().clickButton(QStringLiteral("OK"));
    dialogo->exec();
    EXPECT_EQ(contador, 0);
    EXPECT_EQ(ContextoImpressao.QuantidadeImpressao, 9);
}

// Enter held on a focused "Imprimir" (or after a scan) opens the count with the last job's 3 in it: the key's
// repeats, however the X server's pairs reach the program, neither move the cursor nor print; the user's own
// Enter still answers it.
TEST_F(CopiasTest, AHeldEnterNeverAnswersTheCountItOpened)
{
    using testsupport::EnterSegurado;
    // Both forms of the held key's repeats are sent, each against a fresh window.
    for (const auto repeticao : {EnterSegurado::Repeticao::Marcada, EnterSegurado::Repeticao::SemMarca}) {
        SCOPED_TRACE(repeticao == EnterSegurado::Repeticao::Marcada ? "repetição marcada" : "repetição sem marca");
        ContextoImpressao.QuantidadeImpressao = 0;
        // This stands for the count typed in the last job, which the dialog offers when it opens.
        dialogo->Edt_QtdEtiqueta->setText(QStringLiteral("3")); // what the last job typed
        QWidget janela;
        UsarEnterComoTab(&janela); // Enter on the focused button presses it, as in the main window
        auto* imprimir = new QPushButton(QStringLiteral("Imprimir"), &janela);
        // Auto-default off: Return does nothing on the button by itself, so a press can only come
        // from the Enter-as-Tab handling.
        imprimir->setAutoDefault(false);
        new QVBoxLayout(&janela);
        janela.layout()->addWidget(imprimir);
        int trabalhos = 0;
        // Each click counts one job and opens the count modally from within the slot, so a second
        // job would mean a repeat pressed "Imprimir" again.
        QObject::connect(imprimir, &QPushButton::clicked, &janela, [&] {
            ++trabalhos;
            dialogo->exec();
        });
        janela.show();
        QApplication::setActiveWindow(&janela);
        imprimir->setFocus();
        ASSERT_TRUE(imprimir->hasFocus());

        EnterSegurado enter;
        bool abertoAposRepeticoes = false;
        QWidget* focoAposRepeticoes = nullptr;
        ModalAnswerer dialogos;
        // Inside the count, 50 repeats are sent and processed while the key is still held;
        // visibility and focus are recorded before the release, then two Enters give the user's
        // own answer.
        dialogos.expect().run([&](QWidget* contagem) {
            QApplication::setActiveWindow(contagem);
            enter.repetir(repeticao, 50);
            QApplication::processEvents();
            abertoAposRepeticoes = contagem->isVisible();
            focoAposRepeticoes = QApplication::focusWidget();
            enter.soltar();
            // The user's own answer: Enter to OK, Enter on OK.
            enter.teclar();
            enter.teclar();
        });
        // The press runs the slot, and its nested exec returns only once the count is answered, so
        // every check below sees the finished job.
        enter.apertar(); // opens the count, which waits while the key is held
        EXPECT_TRUE(dialogos.done());
        EXPECT_EQ(trabalhos, 1);
        EXPECT_TRUE(abertoAposRepeticoes);
        // The focus is still on the entry: the repeats did not move it to OK.
        EXPECT_EQ(focoAposRepeticoes, dialogo->Edt_QtdEtiqueta);
        EXPECT_EQ(dialogo->result(), QDialog::Accepted);
        EXPECT_EQ(ContextoImpressao.QuantidadeImpressao, 3);
    }
}

// The answer is the 1-based position of the pressed button, and closing the window answers 4.
TEST(MensagemPersonalizada, ButtonsCarryTheCallersCaptionsAndAnswerTheirPosition)
{
    const QStringList captions = {QStringLiteral("3 Etiquetas"), QStringLiteral("Gondola")};
    struct Caso {
        QString acao; // caption to press, or empty to close the window
        int esperado;
    };
    for (const Caso& caso :
         {Caso{QStringLiteral("3 Etiquetas"), 1}, Caso{QStringLiteral("Gondola"), 2}, Caso{QString(), 4}}) {
        SCOPED_TRACE(caso.esperado);
        ModalAnswerer dialogos;
        if (caso.acao.isEmpty())
            dialogos.expect().close();
        else
            dialogos.expect().clickButton(caso.acao);
        // A count of 2 shows both captions as buttons; "CONFIRMAÇÃO" gives the question icon
        // checked below.
        const int resposta =
            MensagemPersonalizada(QStringLiteral("Escolha o tipo de Etiqueta que será Impresso!"),
                                  QStringLiteral("CONFIRMAÇÃO"), QStringLiteral("Impressão"), 2, captions);
        EXPECT_EQ(resposta, caso.esperado);
        ASSERT_EQ(dialogos.shown().size(), 1);
        EXPECT_EQ(dialogos.shown().at(0).windowTitle, QStringLiteral("Impressão"));
        EXPECT_EQ(dialogos.shown().at(0).buttons, captions);
        EXPECT_EQ(dialogos.shown().at(0).icon, int(QMessageBox::Question));
    }
}

// The lowercase "aviso" gives the warning icon, a "\r" in a caption is shown as a line break, and
// with a count of 1 only the first caption becomes a button.
TEST(MensagemPersonalizada, KindWordInAnyCaseTwoLineCaptionsAndExtraCaptionsIgnored)
{
    ModalAnswerer dialogos;
    dialogos.expect().clickButton(QStringLiteral("Somente\nPreço"));
    const int resposta = MensagemPersonalizada(
        QStringLiteral("Como Deseja Imprimir"), QStringLiteral("aviso"), QStringLiteral("Impressão"), 1,
        {QStringLiteral("Somente\rPreço"), QStringLiteral("Completo"), QStringLiteral("Outro")});
    EXPECT_EQ(resposta, 1);
    ASSERT_EQ(dialogos.shown().size(), 1);
    EXPECT_EQ(dialogos.shown().at(0).buttons, QStringList{QStringLiteral("Somente\nPreço")});
    EXPECT_EQ(dialogos.shown().at(0).icon, int(QMessageBox::Warning));
}

// Only "Sim" answers true: "Não" and closing the window both answer false, under the title
// "Confirmação".
TEST(ConfirmacaoSimNao, OnlySimIsYes)
{
    struct Caso {
        QString acao;
        bool esperado;
    };
    for (const Caso& caso :
         {Caso{QStringLiteral("Sim"), true}, Caso{QStringLiteral("Não"), false}, Caso{QString(), false}}) {
        SCOPED_TRACE(caso.acao.toStdString());
        ModalAnswerer dialogos;
        if (caso.acao.isEmpty())
            dialogos.expect().close();
        else
            dialogos.expect().clickButton(caso.acao);
        EXPECT_EQ(ConfirmacaoSimNao(QStringLiteral("Deseja configurar agora?")), caso.esperado);
        EXPECT_EQ(dialogos.shown().at(0).windowTitle, QStringLiteral("Confirmação"));
        EXPECT_EQ(dialogos.shown().at(0).buttons, (QStringList{QStringLiteral("Sim"), QStringLiteral("Não")}));
    }
}
