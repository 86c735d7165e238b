/*
 * Checks the message and input dialogs through ModalAnswerer, which is told beforehand what to do
 * to each modal window: click a caption, press a key, type text or close it. Each test then
 * compares the returned answer code or text, and reads back the title, text, button captions and
 * icon the answerer recorded, with Portuguese captions throughout.
 */
#include "platform/vcl/Dialogs.h"
#include "tests/support/Modal.h"

#include <QGuiApplication>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace vcl;
using testsupport::ModalAnswerer;

namespace {

TEST(Dialogs, MessageDlgCaptionsButtonsAndAnswers)
{
    struct Case {
        MsgDlgType type;
        MsgDlgButtons buttons;
        const char* click;
        const char* title;
        QStringList captions;
        int result;
    };
    // showMessage at the end is expected to take the application's display name as its title.
    const QString app = QGuiApplication::applicationDisplayName();
    const Case cases[] = {
        {MsgDlgType::Confirmation, mbYesNo, "Sim", "Confirmação", {"Sim", "Não"}, mrYes},
        {MsgDlgType::Confirmation, mbYesNo, "Não", "Confirmação", {"Sim", "Não"}, mrNo},
        {MsgDlgType::Warning, mbOK, "OK", "Aviso", {"OK"}, mrOk},
        {MsgDlgType::Error, mbOKCancel, "Cancelar", "Erro", {"OK", "Cancelar"}, mrCancel},
        {MsgDlgType::Information, mbYesNoCancel, "Cancelar", "Informação", {"Sim", "Não", "Cancelar"}, mrCancel},
        {MsgDlgType::Confirmation, mbAbortRetryIgnore, "Ignorar", "Confirmação", {"Abortar", "Repetir", "Ignorar"}, mrIgnore},
    };
    // Each dialog type brings its own title, and each button set brings its captions in order;
    // clicking a caption returns its mr value.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.click);
        ModalAnswerer dialogs;
        dialogs.expect().expectName("MessageDlg").clickButton(c.click);
        EXPECT_EQ(messageDlg("Confirma a Impressão?", c.type, c.buttons), c.result);
        ASSERT_EQ(dialogs.shown().size(), 1);
        EXPECT_EQ(dialogs.last().windowTitle, QString::fromUtf8(c.title));
        EXPECT_EQ(dialogs.last().text, "Confirma a Impressão?");
        EXPECT_EQ(dialogs.last().buttons, c.captions);
    }

    ModalAnswerer dialogs;
    dialogs.expect().clickButton("OK");
    showMessage("Configuração Salva com Sucesso");
    EXPECT_EQ(dialogs.last().windowTitle, app);
    EXPECT_EQ(dialogs.last().buttons, QStringList({"OK"}));
}

TEST(Dialogs, EscapePressesTheCancelButtonButClosingTheWindowIsCancel)
{
    ModalAnswerer dialogs;
    dialogs.expect().pressKey(Qt::Key_Escape);
    // Escape stands for the button that cancels, which in Yes/No is Não, so the answer is mrNo.
    EXPECT_EQ(messageDlg("Deseja continuar?", MsgDlgType::Confirmation, mbYesNo), mrNo);
    dialogs.expect().pressKey(Qt::Key_Return); // the default button of Yes/No is Yes
    EXPECT_EQ(messageDlg("Deseja continuar?", MsgDlgType::Confirmation, mbYesNo), mrYes);

    // A dialog built first, its buttons found by name in any case and given the caller's captions.
    auto dialog = createMessageDialog("Escolha o tipo de Etiqueta que será Impresso!", MsgDlgType::Confirmation, mbYesNo);
    // findButton matches the button name in any case and gives null for a button the set lacks;
    // new text changes what the answerer sees and clicks.
    ASSERT_NE(dialog->findButton("yes"), nullptr);
    EXPECT_EQ(dialog->findButton("ok"), nullptr);
    dialog->findButton("Yes")->setText("3 Etiquetas");
    dialog->findButton("NO")->setText("Gondola");
    dialogs.expect().clickButton("Gondola");
    EXPECT_EQ(dialog->showModal(), mrNo);
    EXPECT_EQ(dialogs.last().buttons, QStringList({"3 Etiquetas", "Gondola"}));

    dialogs.expect().close();
    // Closing the window gives mrCancel even though Yes/No has no Cancel button.
    EXPECT_EQ(createMessageDialog("x", MsgDlgType::Warning, mbYesNo)->showModal(), mrCancel);
}

TEST(Dialogs, MessageBoxAnswersWithWindowsNumbers)
{
    struct Case {
        unsigned flags;
        int key;         // 0: click `click`
        const char* click;
        QStringList captions;
        int result;
    };
    // The flags pick the buttons, icon and default, and the answers are ID numbers. Escape gives
    // IDOK when OK stands alone and IDCANCEL when Cancel is present, and MB_DEFBUTTON2 makes Não
    // the default, so Return gives IDNO.
    const Case cases[] = {
        {MB_YESNO | MB_ICONQUESTION, 0, "Sim", {"Sim", "Não"}, IDYES},
        {MB_YESNO | MB_ICONQUESTION, 0, "Não", {"Sim", "Não"}, IDNO},
        {MB_OK, Qt::Key_Escape, "", {"OK"}, IDOK},
        {MB_OKCANCEL, Qt::Key_Escape, "", {"OK", "Cancelar"}, IDCANCEL},
        {MB_YESNOCANCEL | MB_DEFBUTTON2, Qt::Key_Return, "", {"Sim", "Não", "Cancelar"}, IDNO},
        {MB_RETRYCANCEL, 0, "Repetir", {"Repetir", "Cancelar"}, IDRETRY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        ModalAnswerer dialogs;
        if (c.key)
            dialogs.expect().pressKey(c.key);
        else
            dialogs.expect().clickButton(c.click);
        EXPECT_EQ(messageBox("Você deseja imprimir a oferta com fundo escuro?", "Confirmar", c.flags), c.result);
        EXPECT_EQ(dialogs.last().objectName, "MessageBox");
        EXPECT_EQ(dialogs.last().windowTitle, "Confirmar");
        EXPECT_EQ(dialogs.last().buttons, c.captions);
    }

    // Yes/No cannot be escaped: the box stays open until a button is pressed.
    ModalAnswerer dialogs;
    dialogs.expect().pressKey(Qt::Key_Escape);
    dialogs.expect().clickButton("Sim");
    EXPECT_EQ(messageBox("Deseja Informar o IMA?", "Atenção!", MB_YESNO | MB_ICONQUESTION), IDYES);
    // shown() holds an entry for each step the box went through, two here, because Escape left it
    // open.
    EXPECT_EQ(dialogs.shown().size(), 2);
    EXPECT_EQ(dialogs.last().icon, int(QMessageBox::Question));
}

// A question on the way to a print: every button is an answer, so Escape and the close box answer none of them
// (a plain Yes/No dialog takes Escape as "Não", which there would print the old price).
TEST(Dialogs, AQuestionBeforePrintingIsLeftUnansweredByEscapeAndTheCloseBox)
{
    const QString pergunta = "Esse Produto está em Promoção, Escolha o preço que será Impresso!";
    const QStringList legendas = {"Promoção", "Antigo"};
    struct Case {
        const char* how; // a caption to click, "Esc", "Enter" or "close"
        int result;
    };
    const Case cases[] = {
        {"Promoção", mrYes}, {"Antigo", mrNo}, {"Enter", mrYes}, {"Esc", mrCancel}, {"close", mrCancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        ModalAnswerer dialogs;
        const QString how = QString::fromUtf8(c.how);
        if (how == "Esc")
            dialogs.expect().pressKey(Qt::Key_Escape);
        else if (how == "Enter")
            dialogs.expect().pressKey(Qt::Key_Return);
        else if (how == "close")
            dialogs.expect().close();
        else
            dialogs.expect().clickButton(how);
        // Return still takes the first caption, mrYes, and the given captions replace the standard
        // Sim and Não.
        EXPECT_EQ(askBeforePrinting(pergunta, "Impressão", MsgDlgType::Confirmation, mbYesNo, legendas), c.result);
        ASSERT_TRUE(dialogs.done());
        ASSERT_EQ(dialogs.shown().size(), 1);
        EXPECT_EQ(dialogs.last().windowTitle, "Impressão");
        EXPECT_EQ(dialogs.last().text, pergunta);
        EXPECT_EQ(dialogs.last().buttons, legendas);
        EXPECT_EQ(dialogs.last().icon, int(QMessageBox::Question));
    }

    // Without captions, the standard ones.
    ModalAnswerer dialogs;
    dialogs.expect().pressKey(Qt::Key_Escape);
    EXPECT_EQ(askBeforePrinting("Deseja imprimir com fundo preto?", "Impressão", MsgDlgType::Confirmation, mbYesNo),
              mrCancel);
    EXPECT_EQ(dialogs.last().buttons, QStringList({"Sim", "Não"}));
}

TEST(Dialogs, InputBoxAndInputQuery)
{
    ModalAnswerer dialogs;
    dialogs.expect().expectName("InputBox").typeText("42").clickButton("OK");
    // The edit starts with the default text 1, and OK returns what was typed.
    EXPECT_EQ(inputBox("Quantidade de Etiquetas", "QTD:", "1"), "42");
    EXPECT_EQ(dialogs.last().windowTitle, "Quantidade de Etiquetas");
    EXPECT_EQ(dialogs.last().text, "QTD:");
    EXPECT_EQ(dialogs.last().inputText, "1");
    EXPECT_EQ(dialogs.last().buttons, QStringList({"OK", "Cancelar"}));

    dialogs.expect().typeText("7").clickButton("Cancelar");
    EXPECT_EQ(inputBox("Quantidade de Etiquetas", "QTD:", "1"), "1"); // Cancel gives the default

    QString numero = "123";
    dialogs.expect().typeText("").clickButton("OK");
    // On OK, inputQuery writes the answer back even when it is empty and returns true; on Escape
    // it returns false and leaves the variable as it was.
    EXPECT_TRUE(inputQuery("Número Venda", "digite o número da venda", numero));
    EXPECT_EQ(numero, "");
    numero = "123";
    dialogs.expect().typeText("999").pressKey(Qt::Key_Escape);
    EXPECT_FALSE(inputQuery("Número Venda", "digite o número da venda", numero));
    EXPECT_EQ(numero, "123");
}

} // namespace
