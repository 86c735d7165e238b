// Data-entry controls on real widgets: Enter as Tab (focus, exit handlers, buttons, the form's own key
// handler), the digits-only data edit and the caption label's style, and the lookup combo's "Limpar".
#include "controls/TDBEditC.h"
#include "controls/TDBLookupComboBoxC.h"
#include "controls/TEnterTabC.h"
#include "platform/db/Query.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ExitFilter.h"
#include "tests/controls/BancoTeste.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QRadioButton>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A real, shown form whose children are created in the order codigo, obs, preco, ok, fim. The
// Enter-as-Tab test walks through them in that order. The form owns the widgets, so the struct
// needs no cleanup of its own.
struct Formulario {
    QWidget form;
    QLineEdit* codigo = new QLineEdit(&form);
    QPlainTextEdit* obs = new QPlainTextEdit(&form);
    QLineEdit* preco = new QLineEdit(&form);
    QPushButton* ok = new QPushButton(QStringLiteral("OK"), &form);
    QLineEdit* fim = new QLineEdit(&form);

    Formulario()
    {
        auto* layout = new QVBoxLayout(&form);
        for (QWidget* w : std::initializer_list<QWidget*>{codigo, obs, preco, ok, fim})
            layout->addWidget(w);
        form.show();
        form.activateWindow();
        // Focus only sticks in an active window. If the window never activates, setFocus leaves
        // hasFocus false and every later focus check in a test fails.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
    }
};

TEST(TEnterTabC, EnterMovesTheFocusAndRunsTheExitHandler)
{
    Formulario f;
    // A TEnterTabC starts with Enter-as-Tab off and AllowDefault on, so it changes nothing until
    // switched on.
    TEnterTabC enter(&f.form);
    EXPECT_FALSE(enter.EnterAsTab());
    EXPECT_TRUE(enter.AllowDefault());
    enter.setEnterAsTab(true);
    int saidas = 0;
    // This counts how many times codigo is left. The single exit expected below shows that moving
    // on by Enter runs the exit handler once.
    QObject::connect(vcl::ExitFilter::install(f.codigo), &vcl::ExitFilter::exited, [&] { ++saidas; });
    QString vistos;
    // The form's key handler gets every character. Enter arrives as QChar 13 and is recorded as
    // "<enter>", so the whole sequence can be compared as one string.
    enter.OnKeyPress = [&](QObject*, QChar& key) {
        vistos += key == QChar(13) ? QStringLiteral("<enter>") : QString(key);
    };
    int cliques = 0;
    QObject::connect(f.ok, &QPushButton::clicked, [&] { ++cliques; });

    f.codigo->setFocus();
    // The digits are typed before Enter to show that Enter moves the focus without touching the
    // text already in the edit.
    QTest::keyClicks(f.codigo, QStringLiteral("12"));
    QTest::keyClick(f.codigo, Qt::Key_Return);
    EXPECT_TRUE(f.obs->hasFocus());
    EXPECT_EQ(saidas, 1);
    EXPECT_EQ(f.codigo->text(), QStringLiteral("12"));
    // No control is exempt: a multi-line edit gets no line break, the focus moves on.
    QTest::keyClick(f.obs, Qt::Key_Enter);
    EXPECT_TRUE(f.preco->hasFocus());
    EXPECT_TRUE(f.obs->toPlainText().isEmpty());
    QTest::keyClick(f.preco, Qt::Key_Return);
    ASSERT_TRUE(f.ok->hasFocus());
    // Enter on a focused button clicks it and the focus stays.
    QTest::keyClick(f.ok, Qt::Key_Return);
    EXPECT_EQ(cliques, 1);
    EXPECT_TRUE(f.ok->hasFocus());
    // The form's own handler saw every typed character, Enter included.
    EXPECT_EQ(vistos, QStringLiteral("12<enter><enter><enter><enter>"));

    // With AllowDefault off, Enter on the focused button no longer clicks it. It moves the focus
    // on to fim, so cliques stays at 1.
    enter.setAllowDefault(false);
    QTest::keyClick(f.ok, Qt::Key_Return);
    EXPECT_EQ(cliques, 1);
    EXPECT_TRUE(f.fim->hasFocus());

    // Switched off, Enter is the control's again.
    enter.setEnterAsTab(false);
    f.obs->setFocus();
    // With Enter-as-Tab off, the plain-text edit handles Enter itself: it inserts a line break and
    // keeps the focus.
    QTest::keyClick(f.obs, Qt::Key_Return);
    EXPECT_TRUE(f.obs->hasFocus());
    EXPECT_EQ(f.obs->toPlainText(), QStringLiteral("\n"));
}

// A check box or a radio button is a choice, not an action: Enter moves on from it and leaves it as it was, so
// Enter after Enter always reaches the confirming button.
TEST(TEnterTabC, EnterMovesOnFromAChoiceWithoutChangingIt)
{
    QWidget form;
    auto* opcao = new QCheckBox(QStringLiteral("Opção"), &form);
    auto* unidade = new QRadioButton(QStringLiteral("G"), &form);
    auto* gravar = new QPushButton(QStringLiteral("Gravar"), &form);
    auto* layout = new QVBoxLayout(&form);
    for (QWidget* w : std::initializer_list<QWidget*>{opcao, unidade, gravar})
        layout->addWidget(w);
    // The radio button starts checked, so the later check shows that Enter leaves it checked. The
    // check box starts unchecked and must stay unchecked.
    unidade->setChecked(true);
    int cliques = 0;
    QObject::connect(gravar, &QPushButton::clicked, [&] { ++cliques; });
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    TEnterTabC enter(&form);
    enter.setEnterAsTab(true);

    opcao->setFocus();
    QTest::keyClick(opcao, Qt::Key_Return);
    EXPECT_TRUE(unidade->hasFocus());
    EXPECT_FALSE(opcao->isChecked());
    QTest::keyClick(unidade, Qt::Key_Return);
    EXPECT_TRUE(gravar->hasFocus());
    EXPECT_TRUE(unidade->isChecked());
    QTest::keyClick(gravar, Qt::Key_Return);
    EXPECT_EQ(cliques, 1);
}

// A child widget such as painel is not accepted as owner. The constructor must throw
// vcl::Exception; reaching the FAIL line means it did not.
TEST(TEnterTabC, OwnerMustBeAForm)
{
    QWidget janela;
    auto* painel = new QWidget(&janela);
    try {
        TEnterTabC enter(painel);
        FAIL() << "a control that is no form was accepted";
    } catch (const vcl::Exception& e) {
        EXPECT_EQ(e.message(), QStringLiteral("\"Owner\" do componente ACBrEnterTab deve ser do tipo TForm"));
    }
}

TEST(TDBEditC, DigitsOnlyLetsAmountsThroughKeyByKey)
{
    Formulario f;
    auto* edit = new TDBEditC(&f.form);
    edit->show();
    edit->setFocus();
    // Digits-only is switched on after the edit has the focus. The key-by-key filter keeps digits,
    // '.' and ',' and drops '-', 'a' and 'x', so "-1.2a34,5x0" becomes "1.234,50". Backspace still
    // works on the filtered text.
    edit->set_03SomenteNumeros(true);
    QTest::keyClicks(edit, QStringLiteral("-1.2a34,5x0"));
    EXPECT_EQ(edit->text(), QStringLiteral("1.234,50"));
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(edit->text(), QStringLiteral("1.234,5"));

    // Switched off, the filter lets every key through again, so "-x" is appended as typed.
    edit->set_03SomenteNumeros(false);
    QTest::keyClicks(edit, QStringLiteral("-x"));
    EXPECT_EQ(edit->text(), QStringLiteral("1.234,5-x"));
}

TEST(TDBEditC, CaptionLabelIsBoldWhileFocusedAndUnderlinedWhenRequired)
{
    Formulario f;
    QLabel titulo(QStringLiteral("Quantidade"), &f.form);
    auto* edit = new TDBEditC(&f.form);
    edit->show();
    // Encodes the label's font as text: "N" when bold, "S" when underlined. So "NS" means both,
    // and an empty string means neither.
    const auto estilo = [&] {
        return QString("%1%2").arg(titulo.font().bold() ? "N" : "").arg(titulo.font().underline() ? "S" : "");
    };
    // A label assigned after the required flag keeps its own style until the flag is set again.
    edit->set_01Obrigatorio(true);
    edit->set_02Titulo(&titulo);
    EXPECT_EQ(estilo(), QString());
    // Setting the required flag a second time applies it to the label assigned in between, which
    // makes it bold and underlined.
    edit->set_01Obrigatorio(true);
    EXPECT_EQ(estilo(), QStringLiteral("NS"));

    QStringList eventos;
    // The enter handler already sees "N". This shows that the control restyles the label before
    // the form's handler runs; the exit handler likewise sees "NS".
    edit->_OnEnter = [&](QObject* s) {
        eventos << QStringLiteral("enter:%1").arg(s == edit ? "edit" : "?") + estilo();
    };
    edit->_OnExit = [&](QObject*) { eventos << QStringLiteral("exit:") + estilo(); };
    edit->setFocus();
    // While the edit has the focus, the label is bold but not underlined. Leaving the edit
    // restores "NS".
    EXPECT_EQ(estilo(), QStringLiteral("N"));
    f.codigo->setFocus();
    EXPECT_EQ(estilo(), QStringLiteral("NS"));
    EXPECT_EQ(eventos, QStringList({"enter:editN", "exit:NS"})); // the form's handlers run after the control's own
}

// Five products, and one escolha row whose codproduto is 2. lista supplies the key and text pairs,
// ordered by code. dados is the bound record, opened with cached updates.
class TDBLookupComboBoxCTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // These tests need a PostgreSQL server.
        REQUIRE_POSTGRES();
        banco.criar(QStringLiteral("controls_lookup"), 5);
        banco.scratch->exec(QStringLiteral("create table escolha (id integer primary key, codproduto integer);\n"
                                           "insert into escolha values (1, 2)"));
        lista = std::make_unique<db::Query>(banco.conexao.get());
        lista->setSql(QStringLiteral("select codproduto, descricao from produto order by codproduto"));
        lista->open();
        dados = std::make_unique<db::Query>(banco.conexao.get());
        dados->setSql(QStringLiteral("select id, codproduto from escolha"));
        dados->setCachedUpdates(true);
        dados->open();
    }
    controlstest::Banco banco;
    std::unique_ptr<db::Query> lista;
    std::unique_ptr<db::Query> dados;
};

TEST_F(TDBLookupComboBoxCTest, LimparClearsTheChoiceAndTheDataField)
{
    TDBLookupComboBoxC combo;
    int mudancas = 0;
    combo._OnChange = [&](QObject* s) {
        EXPECT_EQ(s, &combo);
        ++mudancas;
    };
    combo.setListSource(lista.get());
    combo.setKeyField(QStringLiteral("codproduto"));
    combo.setListField(QStringLiteral("descricao"));
    combo.setDataSource(dados.get());
    combo.setDataField(QStringLiteral("codproduto"));
    EXPECT_EQ(combo.KeyValue().toInt(), 2);
    // Key 2 maps to description "Produto " plus the zero-padded value 5 + 1 - 2 = 4. This is
    // because the fixture numbers descriptions in reverse order of the code.
    EXPECT_EQ(combo.currentText(), QStringLiteral("Produto 004"));
    // Binding the data field and loading its value 2 counts as one change.
    EXPECT_EQ(mudancas, 1);

    // The pop-up menu has one item, "Limpar".
    ASSERT_EQ(combo.menuLimpar()->actions().size(), 1);
    QAction* limpar = combo.menuLimpar()->actions().first();
    EXPECT_EQ(limpar->text(), QStringLiteral("Limpar"));
    EXPECT_EQ(combo.menuLimpar()->objectName(), QStringLiteral("pm"));
    // Limpar sets the key to 0, removes the selection and text, reports one change, and sets the
    // data field to null. This leaves dados in Edit state.
    limpar->trigger();
    EXPECT_EQ(combo.KeyValue().toInt(), 0);
    EXPECT_EQ(combo.currentIndex(), -1);
    EXPECT_TRUE(combo.currentText().isEmpty());
    EXPECT_EQ(mudancas, 2);
    EXPECT_TRUE(dados->fieldByName(QStringLiteral("codproduto")).isNull());
    EXPECT_EQ(dados->state(), db::DatasetState::Edit);

    // Already 0: no change to report.
    limpar->trigger();
    EXPECT_EQ(mudancas, 2);

    // The user's choice goes into the data field.
    combo.setCurrentIndex(0);
    // setCurrentIndex alone writes nothing. Emitting activated(0), as a user's pick would, writes
    // row 0's key (codproduto 1) into dados and reports a change.
    emit combo.activated(0);
    EXPECT_EQ(dados->fieldByName(QStringLiteral("codproduto")).asInteger(), 1);
    EXPECT_EQ(mudancas, 3);
}

TEST_F(TDBLookupComboBoxCTest, UnknownDataFieldIsAnErrorAfterTheKeyIsReset)
{
    TDBLookupComboBoxC combo;
    combo.setListSource(lista.get());
    combo.setKeyField(QStringLiteral("codproduto"));
    combo.setListField(QStringLiteral("descricao"));
    // A nonzero key is set first, so the test can show that Limpar resets it to 0 even though
    // writing to the unknown data field then throws.
    combo.setKeyValue(3);
    combo.setDataSource(dados.get());
    combo.setDataField(QStringLiteral("naoexiste"));
    EXPECT_ANY_THROW(combo.Limpar());
    EXPECT_EQ(combo.KeyValue().toInt(), 0);
}

} // namespace
