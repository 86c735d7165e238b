// Enter on the button that has the focus, as installed for the whole application (its own program). The forms turn
// autoDefault off on their buttons so that Enter in a field never presses one; Enter on a focused button must still
// click it, once, and never change a check box.
#include "platform/vcl/EnterKey.h"
#include "tests/support/Modal.h"
#include "tests/support/TeclaSegura.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <map>
#include <numeric>
#include <gtest/gtest.h>

namespace {

void instalar()
{
    static const bool instalado = (vcl::installEnterOnButtons(*qApp), true);
    (void)instalado;
}

struct Formulario {
    QWidget form; // no dialog: nothing presses a default button for a field
    QLineEdit* campo = new QLineEdit(&form);
    QPushButton* confirmar = new QPushButton(QStringLiteral("Confirmar"), &form);
    QPushButton* padrao = new QPushButton(QStringLiteral("Padrão"), &form);
    QToolButton* ferramenta = new QToolButton(&form);
    QCheckBox* opcao = new QCheckBox(QStringLiteral("Opção"), &form);
    QPushButton* desligado = new QPushButton(QStringLiteral("Desligado"), &form);
    std::map<QAbstractButton*, int> cliques;

    Formulario()
    {
        auto* layout = new QVBoxLayout(&form);
        for (QWidget* w : std::initializer_list<QWidget*>{campo, confirmar, padrao, ferramenta, opcao, desligado})
            layout->addWidget(w);
        // As the forms set them: Enter in a field presses nothing.
        confirmar->setAutoDefault(false);
        desligado->setAutoDefault(false);
        desligado->setEnabled(false);
        padrao->setAutoDefault(true);
        for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{confirmar, padrao, ferramenta, opcao, desligado})
            QObject::connect(b, &QAbstractButton::clicked, &form, [this, b] { ++cliques[b]; });
        form.show();
        QApplication::setActiveWindow(&form);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
    }
};

TEST(EnterOnButtons, ClicksTheFocusedPushButtonOnceAndNothingElse)
{
    instalar();
    Formulario f;
    const struct {
        const char* caso;
        QWidget* foco;
        Qt::Key tecla;
        QAbstractButton* clicado; // nullptr: no button clicked
    } casos[] = {
        {"botão sem autoDefault", f.confirmar, Qt::Key_Return, f.confirmar},
        {"Enter do teclado numérico", f.confirmar, Qt::Key_Enter, f.confirmar},
        {"botão de ferramenta", f.ferramenta, Qt::Key_Return, f.ferramenta},
        // Qt clicks an autoDefault button itself: one click, not two.
        {"botão autoDefault", f.padrao, Qt::Key_Return, f.padrao},
        // A choice is not an action: Space changes it, Enter never does.
        {"caixa de opção", f.opcao, Qt::Key_Return, nullptr},
        {"campo", f.campo, Qt::Key_Return, nullptr},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        f.cliques.clear();
        c.foco->setFocus();
        ASSERT_TRUE(c.foco->hasFocus());
        QTest::keyClick(c.foco, c.tecla, c.tecla == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        const int total = std::accumulate(f.cliques.begin(), f.cliques.end(), 0,
                                          [](int s, const auto& p) { return s + p.second; });
        EXPECT_EQ(total, c.clicado ? 1 : 0);
        if (c.clicado) {
            EXPECT_EQ(f.cliques[c.clicado], 1);
        }
        EXPECT_FALSE(f.opcao->isChecked());
    }

    // A held Enter clicks once: a key left down never starts a second job.
    f.cliques.clear();
    f.confirmar->setFocus();
    QTest::keyPress(f.confirmar, Qt::Key_Return);
    for (int i = 0; i < 3; ++i) {
        QKeyEvent repetida(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), true);
        QApplication::sendEvent(f.confirmar, &repetida);
    }
    QTest::keyRelease(f.confirmar, Qt::Key_Return);
    EXPECT_EQ(f.cliques[f.confirmar], 1);
}

// A held Enter starts one thing: the question its first press opened is not answered by its repeats, whether
// Qt marked them or a busy machine handed the X server's release and press over apart; a repeat in the window
// the key went down in still presses nothing twice, and the user's own Enter answers the question.
TEST(EnterOnButtons, AHeldEnterNeverAnswersTheWindowItOpened)
{
    using testsupport::EnterSegurado;
    instalar();
    for (const auto repeticao : {EnterSegurado::Repeticao::Marcada, EnterSegurado::Repeticao::SemMarca}) {
        SCOPED_TRACE(repeticao == EnterSegurado::Repeticao::Marcada ? "repetição marcada" : "repetição sem marca");
        Formulario f;
        QDialog pergunta(&f.form);
        auto* quantidade = new QLineEdit(QStringLiteral("3"), &pergunta);
        int respostas = 0;
        QObject::connect(quantidade, &QLineEdit::returnPressed, &pergunta, [&] {
            ++respostas;
            pergunta.accept();
        });
        QObject::connect(f.confirmar, &QPushButton::clicked, &f.form, [&] { pergunta.exec(); });
        f.confirmar->setFocus();

        EnterSegurado enter;
        bool abertaAposRepeticoes = false;
        testsupport::ModalAnswerer dialogos;
        dialogos.expect().run([&](QWidget*) {
            QApplication::setActiveWindow(&pergunta);
            quantidade->setFocus();
            enter.repetir(repeticao, 50);
            QApplication::processEvents();
            abertaAposRepeticoes = pergunta.isVisible();
            enter.soltar();
            enter.teclar();
        });
        enter.apertar();
        EXPECT_TRUE(dialogos.done());
        EXPECT_TRUE(abertaAposRepeticoes);
        EXPECT_EQ(respostas, 1);
        EXPECT_EQ(f.cliques[f.confirmar], 1);

        // Held on the button with no window opening: one click all the same.
        f.cliques.clear();
        QObject::disconnect(f.confirmar, &QPushButton::clicked, &f.form, nullptr);
        QObject::connect(f.confirmar, &QAbstractButton::clicked, &f.form, [&] { ++f.cliques[f.confirmar]; });
        QApplication::setActiveWindow(&f.form);
        f.confirmar->setFocus();
        enter.apertar();
        enter.repetir(repeticao, 10);
        enter.soltar();
        EXPECT_EQ(f.cliques[f.confirmar], 1);
    }
}

} // namespace
