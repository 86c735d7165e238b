// The question the program asks before a label a person may still print (a barcode left out, say): once the program
// set itself up, "Sim" prints and "Não", Escape and the close box print nothing; off the window's thread nobody
// is asked and nothing prints.
#include "platform/report/PrintQuestion.h"
#include "shell/Aplicacao.h"
#include "tests/support/Modal.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>

#include <functional>
#include <thread>

namespace {

TEST(PerguntaImpressao, SimImprimeNaoEscEFecharNao)
{
    ConfigurarAplicacao(*qApp); // as main() does
    const QString pergunta = QStringLiteral("O código de barras \"7891010000011\" não cabe.\n\nImprimir sem ele?");
    const struct {
        const char* como;
        std::function<void(testsupport::ModalAnswer&)> responder;
        bool imprime;
    } casos[] = {
        {"Sim", [](testsupport::ModalAnswer& a) { a.clickButton(QStringLiteral("Sim")); }, true},
        {"Não", [](testsupport::ModalAnswer& a) { a.clickButton(QStringLiteral("Não")); }, false},
        {"Esc", [](testsupport::ModalAnswer& a) { a.pressKey(Qt::Key_Escape); }, false},
        {"fechar", [](testsupport::ModalAnswer& a) { a.close(); }, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.como);
        testsupport::ModalAnswerer dialogos;
        QString mostrado;
        testsupport::ModalAnswer& resposta = dialogos.expect().expectName(QStringLiteral("MessageDlg"));
        resposta.run([&](QWidget* janela) {
            for (const QLabel* l : janela->findChildren<QLabel*>())
                mostrado += l->text();
        });
        c.responder(resposta);
        EXPECT_EQ(report::askToPrint(pergunta), c.imprime);
        EXPECT_TRUE(dialogos.done());
        EXPECT_TRUE(mostrado.contains(QStringLiteral("\"7891010000011\""))) << mostrado.toStdString();
    }

    // Another thread has no window to ask with. Joined, so that its answer is read after it is written as
    // ThreadSanitizer sees it too.
    testsupport::ModalAnswerer nenhum(2000);
    bool respondeu = true;
    std::thread outra([&] { respondeu = report::askToPrint(pergunta); });
    outra.join();
    EXPECT_FALSE(respondeu);
}

} // namespace
