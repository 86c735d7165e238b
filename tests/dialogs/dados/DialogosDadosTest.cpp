// The product-data, manufacturer and price dialogs on the offscreen platform: what each hands back on every
// way it closes, what it refuses where it is typed, and what it keeps for the next job.
#include "dialogs/TFConfirmarDados.h"
#include "dialogs/TFEtiqueta10x5Mod3.h"
#include "dialogs/TFInfoProdutos.h"
#include "dialogs/TFInfoProdutosMod21.h"
#include "dialogs/TFInformacoesFabricante.h"
#include "dialogs/TFValoresProdutosEtiqueta.h"
#include "dialogs/TFVerificaPrecoProdutoEtiqueta.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Numbers.h"
#include "platform/vcl/CurrencyEdit.h"
#include "platform/vcl/DateEdit.h"
#include "platform/vcl/Forms.h"
#include "shell/ContextoImpressao.h"
#include "tests/support/Modal.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QButtonGroup>
#include <QDate>
#include <QGroupBox>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTest>
#include <functional>
#include <memory>

using testsupport::ModalAnswer;
using testsupport::ModalAnswerer;

namespace {

// Converts a UTF-8 literal, so the accented texts these tests expect come out exactly as Qt
// strings.
QString L(const char* s)
{
    return QString::fromUtf8(s);
}

// Parses comma-decimal text into rtl::Currency, the type the dialogs hand quantities and prices
// back in; "1,5" is one and a half.
rtl::Currency C(const char* s)
{
    return rtl::strToCurr(L(s));
}

// ---- Product data ----

TEST(TFInfoProdutos, GravarHandsBackEveryFieldTyped)
{
    // CaixaInfoProdutos hands back the dialog held in FInfoProdutos. It lives across exec() calls
    // until vcl::freeForm, so the second job below sees what the first one left.
    TFInfoProdutos& d = CaixaInfoProdutos();
    EXPECT_EQ(d.windowTitle(), L("Info. Produtos"));
    // Set before exec(), it is what the description edit shows on opening, as the first check
    // asserts.
    d.descricaoProduto = L("PICANHA BOVINA");
    {
        ModalAnswerer r;
        // The answers run in order on the open dialog: check the preset description, type over
        // every field, choose unit button 2, then press Gravar.
        r.expect()
            .run([](QWidget* w) {
                EXPECT_EQ(static_cast<TFInfoProdutos*>(w)->edtDescricao->text(), L("PICANHA BOVINA"));
            })
            .typeText(L("PICANHA FATIADA"), L("edtDescricao"))
            .typeText(L("10122026"), L("edtDataFabricacao"))
            .typeText(L("0830"), L("edtHoraFabricacao"))
            .typeText(L("1,5"), L("edtQtd"))
            .typeText(L("FAZENDA SAO JOSE"), L("edtOrigem"))
            .typeText(L("98.765.432/0001-10"), L("edtCnpjOrigem"))
            .typeText(L("123"), L("edtIma"))
            .run([](QWidget* w) { static_cast<TFInfoProdutos*>(w)->RadioGroup1->button(2)->click(); })
            .clickButton(L("Gravar"));
        d.exec();
    }
    EXPECT_FALSE(d.cancelado);
    EXPECT_EQ(d.dados.DESCRICOES, L("PICANHA FATIADA"));
    // The date is typed as eight digits, day, month and year, and handed back with slashes; the
    // hour's four digits come back as hh:mm.
    EXPECT_EQ(d.dados.DATAFABRICACAO, L("10/12/2026"));
    EXPECT_EQ(d.dados.HORAFABRICACAO, L("08:30"));
    EXPECT_EQ(d.dados.QUANTIDADES, C("1,5"));
    // Radio button 2 is KG. Button 0 is G, the unit of a fresh dialog, and button 1 is UND, as the
    // refusal cases show.
    EXPECT_EQ(d.dados.unidade, L("KG"));
    EXPECT_EQ(d.dados.origem, L("FAZENDA SAO JOSE"));
    EXPECT_EQ(d.dados.CNPJ, L("98.765.432/0001-10"));
    EXPECT_EQ(d.dados.RegistroIMA, L("123"));

    // The next job: date, hour and unit are kept, the plain edits start empty; an empty quantity is 0.
    d.descricaoProduto = L("ACEM");
    {
        ModalAnswerer r;
        r.expect()
            .run([](QWidget* w) {
                auto* f = static_cast<TFInfoProdutos*>(w);
                EXPECT_EQ(f->edtDataFabricacao->text(), L("10/12/2026"));
                EXPECT_EQ(f->edtHoraFabricacao->displayText(), L("08:30"));
                EXPECT_TRUE(f->edtQtd->text().isEmpty());
                EXPECT_TRUE(f->edtOrigem->text().isEmpty());
                EXPECT_TRUE(f->edtIma->text().isEmpty());
                EXPECT_EQ(f->RadioGroup1->checkedId(), 2);
            })
            .clickButton(L("Gravar"));
        d.exec();
    }
    EXPECT_EQ(d.dados.DESCRICOES, L("ACEM"));
    // An empty quantity edit yields a zero currency, not a refusal.
    EXPECT_EQ(d.dados.QUANTIDADES, rtl::Currency());
    EXPECT_EQ(d.dados.unidade, L("KG"));
    EXPECT_TRUE(d.dados.origem.isEmpty());
    // Frees the global form, so the next test builds a new one with the default date, hour and
    // unit.
    vcl::freeForm(FInfoProdutos);
}

// The keyboard as a butcher uses it: the description comes filled in, the date is typed first, and Enter after each
// value moves to the next field and, past the last one, to "Gravar", which the next Enter presses.
TEST(TFInfoProdutos, EnterMovesFromFieldToFieldAndFinallyPressesGravar)
{
    TFInfoProdutos& d = CaixaInfoProdutos();
    d.descricaoProduto = L("COSTELA BOVINA");
    // Types into whatever holds the focus, so each step proves where the previous Enter moved it.
    // The date edit comes first because the description is already filled.
    const auto digitar = [](const char* texto) {
        return [texto](QWidget* w) { QTest::keyClicks(w->focusWidget(), L(texto)); };
    };
    ModalAnswerer r;
    ModalAnswer& a = r.expect();
    a.run(digitar("16122026")).pressKey(Qt::Key_Return);
    a.run(digitar("0800")).pressKey(Qt::Key_Return);
    // A quantity of 0 is accepted and handed back as zero.
    a.run(digitar("0")).pressKey(Qt::Key_Return);
    a.run([](QWidget* w) { EXPECT_EQ(w->focusWidget()->objectName(), L("edtOrigem")); });
    // Origin, CNPJ, IMA and the unit (Enter leaves the chosen one as it is): then "Gravar" has the focus.
    for (int i = 0; i < 4; ++i)
        a.pressKey(Qt::Key_Return);
    a.run([](QWidget* w) {
         EXPECT_EQ(w->focusWidget()->objectName(), L("BitBtn1"));
         EXPECT_TRUE(w->isVisible()); // nothing confirmed before the button is reached
     }).pressKey(Qt::Key_Return);
    d.exec();
    EXPECT_TRUE(r.done());
    EXPECT_FALSE(d.cancelado);
    EXPECT_EQ(d.dados.DESCRICOES, L("COSTELA BOVINA"));
    EXPECT_EQ(d.dados.DATAFABRICACAO, L("16/12/2026"));
    EXPECT_EQ(d.dados.HORAFABRICACAO, L("08:00"));
    EXPECT_EQ(d.dados.QUANTIDADES, rtl::Currency());
    // No radio button was clicked, so the unit is the fresh dialog's first one, G.
    EXPECT_EQ(d.dados.unidade, L("G"));
    vcl::freeForm(FInfoProdutos);
}

// Every dialog where values are typed: Enter after Enter walks its fields in order and ends on the button that
// confirms (a check box on the way is passed, not changed).
TEST(DialogosDigitados, EnterWalksTheFieldsToTheConfirmingButton)
{
    // Each case builds its dialog directly and lists the object names the focus should reach, one
    // for each Enter.
    const struct {
        std::function<QDialog*()> criar;
        QStringList caminho; // from the first field to the confirming button
    } casos[] = {
        {[] { return new TFConfirmarDados; }, {L("edtQtdParcelas"), L("edtValorParcelas"), L("edtValoraPrazo"), L("BtnConfirmar")}},
        {[] { return new TFEtiqueta10x5Mod3; }, {L("EdtRef"), L("EdtTamanho"), L("CurEdtPreco"), L("btnBtn_QtdEtOk")}},
        {[] { return new TFValoresProdutosEtiqueta; },
         {L("CurrencyEdit1"), L("CurrencyEdit2"), L("CurrencyEdit3"), L("CurrencyEdit4"), L("CurrencyEdit5"),
          L("CurrencyEdit6"), L("CheckBox1"), L("btnBtn_QtdEtOk")}},
    };
    for (const auto& c : casos) {
        // Owned here rather than through the global form variables, so each dialog is deleted at
        // the end of its iteration.
        std::unique_ptr<QDialog> d(c.criar());
        SCOPED_TRACE(d->objectName().toStdString());
        // Shown and made active first, so that setFocus and the key clicks act on it as on the
        // focused window.
        d->show();
        QApplication::setActiveWindow(d.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(d.get()));
        QWidget* primeiro = d->findChild<QWidget*>(c.caminho.front());
        primeiro->setFocus();
        QStringList percorrido{primeiro->objectName()};
        for (int i = 1; i < c.caminho.size(); ++i) {
            // Enter is sent to whatever holds the focus, and the name of the new focus holder is
            // recorded after each key.
            QTest::keyClick(d->focusWidget(), Qt::Key_Return);
            percorrido << d->focusWidget()->objectName();
        }
        EXPECT_EQ(percorrido, c.caminho);
        EXPECT_TRUE(d->isVisible()); // nothing confirmed on the way
        // Enter on CheckBox1 must move on without toggling it, so every check box has to be
        // unchecked at the end.
        for (auto* opcao : d->findChildren<QCheckBox*>())
            EXPECT_FALSE(opcao->isChecked()) << opcao->objectName().toStdString();
    }
}

TEST(TFInfoProdutos, UntouchedDateIsTodayAndUntouchedHourBlank)
{
    // Today is the program's clock, not the machine's.
    rtl::setFixedNow(QDateTime(QDate(2025, 7, 14), QTime(23, 30)));
    // Restores the real clock however the test ends, so later tests do not see the fixed time.
    const auto relogio = qScopeGuard([] { rtl::setFixedNow(QDateTime()); });
    TFInfoProdutos& d = CaixaInfoProdutos();
    ModalAnswerer r;
    r.expect()
        .run([](QWidget* w) {
            // The date the label gets is on screen, not decided behind the user's back.
            EXPECT_EQ(static_cast<TFInfoProdutos*>(w)->edtDataFabricacao->text(), L("14/07/2025"));
        })
        .clickButton(L("Gravar"));
    d.exec();
    EXPECT_EQ(d.dados.DATAFABRICACAO, L("14/07/2025"));
    // An untouched hour edit hands back its mask blanks, two spaces, a colon and two spaces, not
    // an empty string.
    EXPECT_EQ(d.dados.HORAFABRICACAO, L("  :  "));
    EXPECT_EQ(d.dados.unidade, L("G")); // the first unit, at creation
    vcl::freeForm(FInfoProdutos);
}

TEST(TFInfoProdutos, GravarRefusesWhatCannotBePrintedAndHandsNothingBack)
{
    // Each case types one bad value into one field and clicks one unit button: 0 for G, 1 for UND,
    // 2 for KG. The cases are an impossible day in the second month, too few digits, hour 25,
    // hours without minutes, a dot where the comma is the decimal sign, letters, four decimals, a
    // negative value, and a fraction for UND.
    const struct {
        const char* campo;
        const char* texto;
        int unidade;
        const char* mensagem;
    } casos[] = {
        {"edtDataFabricacao", "31022026", 0, "Informe uma data de fabricação válida!"},
        {"edtDataFabricacao", "1012", 0, "Informe uma data de fabricação válida!"},
        {"edtDataFabricacao", "", 0, "Informe uma data de fabricação válida!"}, // erased: no date, said so
        {"edtHoraFabricacao", "2561", 0, "Informe uma hora de fabricação válida (hh:mm)!"},
        {"edtHoraFabricacao", "08", 0, "Informe uma hora de fabricação válida (hh:mm)!"},
        {"edtQtd", "1.500", 0, "Quantidade inválida!"},
        {"edtQtd", "abc", 2, "Quantidade inválida!"},
        {"edtQtd", "1,2345", 2, "Quantidade inválida!"},
        {"edtQtd", "-1", 2, "Quantidade inválida!"},
        {"edtQtd", "1,5", 1, "Para a unidade UND informe uma quantidade inteira."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << c.campo << " " << c.texto);
        // A new form each round, because the previous one is freed at the end of the loop body.
        TFInfoProdutos& d = CaixaInfoProdutos();
        // dados is cleared and a marker description set, so an unchanged marker after the refusal
        // shows that nothing was handed back.
        d.dados = {};
        d.dados.DESCRICOES = L("anterior");
        ModalAnswerer r;
        r.expect()
            .typeText(L(c.texto), L(c.campo))
            .run([u = c.unidade](QWidget* w) { static_cast<TFInfoProdutos*>(w)->RadioGroup1->button(u)->click(); })
            .clickButton(L("Gravar"));
        // This answer acknowledges the refusal message, which is shown().at(1); the next one finds
        // the dialog still open and cancels it.
        r.expect().clickButton(L("OK"));
        r.expect().clickButton(L("Cancelar")); // still open after the message
        d.exec();
        EXPECT_TRUE(r.shown().at(1).text.startsWith(L(c.mensagem))) << r.shown().at(1).text.toStdString();
        // Cancelling after a refusal sets cancelado.
        EXPECT_TRUE(d.cancelado);
        EXPECT_EQ(d.dados.DESCRICOES, L("anterior"));
        vcl::freeForm(FInfoProdutos);
    }
}

TEST(TFInfoProdutos, CancelAndCloseBoxAreNotAConfirmation)
{
    // Runs once with the Cancelar button and once with the window's close box.
    for (bool fechar : {false, true}) {
        TFInfoProdutos& d = CaixaInfoProdutos();
        {
            ModalAnswerer r;
            // A confirmed run comes first, so cancelado is false before the cancellation is tried.
            r.expect().clickButton(L("Gravar"));
            d.exec();
        }
        EXPECT_FALSE(d.cancelado);
        ModalAnswerer r;
        // Something is typed, so the empty edit checked afterwards shows that the close cleared
        // it.
        ModalAnswer& a = r.expect().typeText(L("5"), L("edtQtd"));
        if (fechar)
            a.close();
        else
            a.clickButton(L("Cancelar"));
        d.exec();
        EXPECT_TRUE(d.cancelado) << fechar;
        EXPECT_TRUE(d.edtQtd->text().isEmpty()); // emptied however it closed
    }
    vcl::freeForm(FInfoProdutos);
}

TEST(TFInfoProdutosMod21, ShowsDescriptionAndDateAndHandsBackTheSameFields)
{
    // CaixaInfoProdutosMod21 hands back the form held in FInfoProdutosMod21, a global separate
    // from FInfoProdutos.
    TFInfoProdutosMod21& d = CaixaInfoProdutosMod21();
    EXPECT_EQ(d.objectName(), L("FInfoProdutosMod21"));
    EXPECT_EQ(d.windowTitle(), L("Info. Produtos"));
    d.descricaoProduto = L("PAO DE QUEIJO");
    ModalAnswerer r;
    r.expect()
        .run([](QWidget* w) {
            // The cast to TFInfoProdutos reaches the same edits; here every one of them is hidden
            // except description and date.
            auto* f = static_cast<TFInfoProdutos*>(w);
            EXPECT_TRUE(f->edtDescricao->isVisible());
            EXPECT_TRUE(f->edtDataFabricacao->isVisible());
            for (QWidget* oculto : std::initializer_list<QWidget*>{f->edtHoraFabricacao, f->edtQtd, f->edtOrigem,
                                                                   f->edtCnpjOrigem, f->edtIma, f->RadioGroup1Caixa})
                EXPECT_FALSE(oculto->isVisible()) << oculto->objectName().toStdString();
        })
        .typeText(L("05122026"), L("edtDataFabricacao"))
        .clickButton(L("Gravar"));
    d.exec();
    EXPECT_FALSE(d.cancelado);
    EXPECT_EQ(d.dados.DESCRICOES, L("PAO DE QUEIJO"));
    EXPECT_EQ(d.dados.DATAFABRICACAO, L("05/12/2026"));
    // The hidden fields hand back untouched values: the blank hour mask, zero quantity, unit G,
    // and empty origin, CNPJ and IMA record.
    EXPECT_EQ(d.dados.HORAFABRICACAO, L("  :  "));
    EXPECT_EQ(d.dados.QUANTIDADES, rtl::Currency());
    EXPECT_EQ(d.dados.unidade, L("G"));
    EXPECT_TRUE(d.dados.origem.isEmpty() && d.dados.CNPJ.isEmpty() && d.dados.RegistroIMA.isEmpty());
    vcl::freeForm(FInfoProdutosMod21);
}

// ---- Manufacturer ----

TEST(TFInformacoesFabricante, ProposesTheShopOrTheAlternativeCompanyAndHandsBackWhatIsTyped)
{
    // Given in order as name, CNPJ, phone, street, number, complement (empty here), postal code,
    // city and state.
    const EmpresaEmitente loja{L("ACOUGUE BOI BOM LTDA"),
                               L("12.345.678/0001-90"),
                               L("(31) 3333-4444"),
                               L("RUA DOS TROPEIROS"),
                               L("10"),
                               L(""),
                               L("30100-000"),
                               L("BELO HORIZONTE"),
                               L("MG")};
    // The alternative carries a name, CNPJ, phone and one whole address line, which is handed back
    // unchanged when it is chosen.
    const EmpresaAlternativa outra{L("FRIGORIFICO PARCEIRO SA"), L("11.111.111/0001-11"), L("(31) 2222-0000"),
                                   L("AV. AMAZONAS 500 CONTAGEM MG")};
    // resposta is the button clicked on the question about the alternative address; an empty text
    // means no question is expected.
    const struct {
        bool temAlternativa;
        const char* resposta; // "" = no question
        const char* nome;
        const char* endereco;
    } casos[] = {
        {false, "", "ACOUGUE BOI BOM LTDA", "RUA DOS TROPEIROS 10  30100-000 BELO HORIZONTE MG"},
        {true, "Não", "ACOUGUE BOI BOM LTDA", "RUA DOS TROPEIROS 10  30100-000 BELO HORIZONTE MG"},
        {true, "Sim", "FRIGORIFICO PARCEIRO SA", "AV. AMAZONAS 500 CONTAGEM MG"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.resposta);
        // A new form each round, since the previous one is freed at the end of the loop.
        vcl::ensureForm(FInformacoesFabricante);
        TFInformacoesFabricante& d = *FInformacoesFabricante;
        EXPECT_TRUE(d.windowFlags() & Qt::FramelessWindowHint);
        d.emitente = loja;
        // An empty EmpresaAlternativa means there is no alternative, and then no question is
        // asked.
        d.alternativa = c.temAlternativa ? outra : EmpresaAlternativa{};
        {
            ModalAnswerer r;
            // When the question is asked it comes before the dialog itself, so its answer is
            // queued first.
            if (*c.resposta)
                r.expect().clickButton(L(c.resposta));
            r.expect().typeText(L("-18 C"), L("edtTemperatura")).clickButton(L("Imprimir"));
            d.exec();
            if (*c.resposta) {
                EXPECT_EQ(r.shown().at(0).text, L("Deseja utilizar endereço alternativo?"));
                EXPECT_EQ(r.shown().at(0).windowTitle, L("Confirmar"));
            }
            // One modal is shown when there is no question, and two when there is.
            EXPECT_EQ(r.shown().size(), *c.resposta ? 2 : 1);
        }
        EXPECT_FALSE(d.cancelado);
        EXPECT_EQ(d.nome_fabricante, L(c.nome));
        // The shop's address is street, number, complement, postal code, city and state joined by
        // single spaces, so the empty complement leaves two spaces after the number.
        EXPECT_EQ(d.endereco_fabricante, L(c.endereco));
        EXPECT_EQ(d.temperatura_fabricante, L("-18 C"));
        // The CNPJ switches to the alternative's only when an alternative exists and the answer is
        // Sim.
        EXPECT_EQ(d.cnpj_fabricante, c.temAlternativa && *c.resposta == 'S' ? outra.cnpjcpf : loja.cnpjcpf);
        vcl::freeForm(FInformacoesFabricante);
    }
    // Cancel, and Escape (there is no title bar to close it with), hand back nothing.
    for (bool escape : {false, true}) {
        vcl::ensureForm(FInformacoesFabricante);
        ModalAnswerer r;
        if (escape)
            r.expect().pressKey(Qt::Key_Escape);
        else
            r.expect().clickButton(L("Cancelar"));
        FInformacoesFabricante->exec();
        EXPECT_TRUE(FInformacoesFabricante->cancelado);
        EXPECT_TRUE(FInformacoesFabricante->nome_fabricante.isEmpty());
        vcl::freeForm(FInformacoesFabricante);
    }
}

// A name or an address longer than its edit shows its beginning: in the field the window opens on (all of it
// selected, so typing replaces it), in the others, and in one left with Enter, which moves to the next field.
TEST(TFInformacoesFabricante, EveryEditShowsTheStartOfWhatItHoldsAndEnterMovesOn)
{
    vcl::ensureForm(FInformacoesFabricante);
    TFInformacoesFabricante& d = *FInformacoesFabricante;
    // The name and address are far longer than their edits, so a cursor left at the end would
    // scroll their start out of view.
    d.emitente = {L("FRIGORIFICO E DISTRIBUIDORA DE CARNES BOI BOM DO VALE DO JEQUITINHONHA LTDA"),
                  L("12.345.678/0001-90"),
                  L("(31) 3333-4444"),
                  L("AVENIDA DOS BANDEIRANTES"),
                  L("1500"),
                  L("JARDIM CANADÁ"),
                  L("30100-000"),
                  L("BELO HORIZONTE"),
                  L("MG")};
    // A long temperature text is set before exec(); the Enter walk below types over it.
    d.edtTemperatura->setText(L("ENTRE -18 E -12 GRAUS CELSIUS, LONGE DE PRODUTOS CRUS E DE PRODUTOS PRONTOS"));
    ModalAnswerer r;
    r.expect()
        .run([&d](QWidget* w) {
            // Lets the events from showing the dialog, including the first focus and selection,
            // take effect before they are checked.
            QCoreApplication::processEvents();
            ASSERT_EQ(w->focusWidget(), d.Edit1);
            // The first edit's whole text is selected, so typing replaces it.
            EXPECT_EQ(d.Edit1->selectedText(), d.Edit1->text());
            // A cursor at position 0 in every line edit is what keeps the start of each text in
            // view.
            for (const QLineEdit* e : w->findChildren<QLineEdit*>())
                EXPECT_EQ(e->cursorPosition(), 0) << qPrintable(e->objectName()) << ": " << qPrintable(e->text());
            // Through the fields with Enter, the last one typed over.
            QTest::keyClick(d.Edit1, Qt::Key_Return);
            EXPECT_EQ(w->focusWidget(), d.Edit2);
            QTest::keyClick(d.Edit2, Qt::Key_Return);
            QTest::keyClick(d.Edit3, Qt::Key_Return);
            ASSERT_EQ(w->focusWidget(), d.edtTemperatura);
            // The focus arrived here by Enter, and the result below equals only the typed text, so
            // arriving by Enter also selects the old text.
            QTest::keyClicks(d.edtTemperatura, L("MANTER CONGELADO ENTRE -18 E -12 GRAUS, NUNCA RECONGELAR APÓS ABERTO"));
            QTest::keyClick(d.edtTemperatura, Qt::Key_Return);
            // Enter on the temperature moves on to edtValorEner.
            EXPECT_EQ(w->focusWidget(), d.edtValorEner);
            // Leaving each edit did not move its cursor away from the start.
            for (const QLineEdit* e : {d.Edit1, d.Edit2, d.Edit3, d.edtTemperatura})
                EXPECT_EQ(e->cursorPosition(), 0) << qPrintable(e->objectName());
        })
        .clickButton(L("Imprimir"));
    d.exec();
    EXPECT_FALSE(d.cancelado);
    EXPECT_EQ(d.temperatura_fabricante, L("MANTER CONGELADO ENTRE -18 E -12 GRAUS, NUNCA RECONGELAR APÓS ABERTO"));
    EXPECT_EQ(d.nome_fabricante, L("FRIGORIFICO E DISTRIBUIDORA DE CARNES BOI BOM DO VALE DO JEQUITINHONHA LTDA"));
    vcl::freeForm(FInformacoesFabricante);
}

// ---- Prices ----

TEST(TFConfirmarDados, HandsBackTheTermsAndRefusesEmptyOrZero)
{
    // Each refused case leaves one of the three edits empty, zero or negative; "00" is refused
    // like "0", so the count is checked as a number, not as text.
    const struct {
        const char* qtd;
        const char* parcela;
        const char* prazo;
    } recusados[] = {{"", "10", "30"}, {"0", "10", "30"}, {"00", "10", "30"},
                     {"3", "", "30"},  {"3", "10", ""},   {"3", "-10", "30"}};
    for (const auto& c : recusados) {
        SCOPED_TRACE(testing::Message() << c.qtd << "/" << c.parcela << "/" << c.prazo);
        vcl::ensureForm(FConfirmarDados);
        ModalAnswerer r;
        r.expect()
            .typeText(L(c.qtd), L("edtQtdParcelas"))
            .typeText(L(c.parcela), L("edtValorParcelas"))
            .typeText(L(c.prazo), L("edtValoraPrazo"))
            .clickButton(L("Confirmar"));
        // The second answer acknowledges the message; the third closes the dialog, which stays
        // open after it.
        r.expect().clickButton(L("OK"));
        r.expect().close();
        FConfirmarDados->exec();
        EXPECT_EQ(r.shown().at(1).text, L("Existem campos vazios!"));
        // continuar stays false when the dialog is closed after a refusal.
        EXPECT_FALSE(FConfirmarDados->continuar);
        vcl::freeForm(FConfirmarDados);
    }

    // From here one form serves three runs: confirm, Cancelar and the close box.
    vcl::ensureForm(FConfirmarDados);
    TFConfirmarDados& d = *FConfirmarDados;
    EXPECT_EQ(d.windowTitle(), L("Confirmar Dados"));
    {
        ModalAnswerer r;
        r.expect()
            .typeText(L("3a"), L("edtQtdParcelas")) // only digits get in
            .typeText(L("10"), L("edtValorParcelas"))
            .typeText(L("30"), L("edtValoraPrazo"))
            .clickButton(L("Confirmar"));
        d.exec();
    }
    // qtdsParcelas is "3" because the letter typed after the digit never got into the edit.
    EXPECT_TRUE(d.continuar);
    EXPECT_EQ(d.qtdsParcelas, L("3"));
    EXPECT_EQ(d.valoresparcelas, L("10"));
    EXPECT_EQ(d.valoraprazo, L("30"));
    EXPECT_TRUE(d.edtQtdParcelas->text().isEmpty()); // emptied on closing
    // The value edit is reset to a zero currency as well.
    EXPECT_EQ(d.edtValorParcelas->value(), rtl::Currency());
    {
        ModalAnswerer r;
        r.expect().clickButton(L("Cancelar"));
        // Cancelar raises a message, which this second answer acknowledges.
        r.expect().clickButton(L("OK"));
        d.exec();
        EXPECT_EQ(r.shown().at(1).text, L("Operação Cancelada!"));
    }
    EXPECT_FALSE(d.continuar);
    {
        ModalAnswerer r;
        // The close box gets no second answer, so no message is expected there.
        r.expect().close();
        d.exec();
    }
    EXPECT_FALSE(d.continuar);
    vcl::freeForm(FConfirmarDados);
}

// The hints say F9 for "Confirmar" and F10 for "Cancelar": the keys do it, checks and message included.
TEST(TFConfirmarDados, F9ConfirmsAndF10CancelsAsTheirHintsSay)
{
    vcl::ensureForm(FConfirmarDados);
    TFConfirmarDados& d = *FConfirmarDados;
    {
        ModalAnswerer r;
        // The dialog is made active first, so the function key reaches it.
        r.expect()
            .run([](QWidget* w) { QApplication::setActiveWindow(w); })
            .typeText(L("3"), L("edtQtdParcelas"))
            .typeText(L("10"), L("edtValorParcelas"))
            .typeText(L("30"), L("edtValoraPrazo"))
            .pressKey(Qt::Key_F9);
        d.exec();
        // done() confirms that F9 closed the dialog with no message left to answer.
        EXPECT_TRUE(r.done());
    }
    EXPECT_TRUE(d.continuar);
    EXPECT_EQ(d.qtdsParcelas, L("3"));
    {
        ModalAnswerer r;
        // F10 takes the same path as the Cancelar button, message included.
        r.expect().run([](QWidget* w) { QApplication::setActiveWindow(w); }).pressKey(Qt::Key_F10);
        r.expect().clickButton(L("OK"));
        d.exec();
        EXPECT_TRUE(r.done());
        // Exactly two entries: the dialog and the cancel message.
        ASSERT_EQ(r.shown().size(), 2);
        EXPECT_EQ(r.shown().at(1).text, L("Operação Cancelada!"));
    }
    EXPECT_FALSE(d.continuar);
    vcl::freeForm(FConfirmarDados);
}

TEST(TFValoresProdutosEtiqueta, CopyRepeatsTheFirstLabelAndOkHandsBackZerosForEmptyEdits)
{
    // CaixaValoresProdutosEtiqueta hands back the form in FValoresProdutosEtiqueta, reused for
    // every run here.
    TFValoresProdutosEtiqueta& d = CaixaValoresProdutosEtiqueta();
    EXPECT_EQ(d.windowTitle(), L("Valores de Produtos para Etiqueta"));
    {
        ModalAnswerer r;
        // CurrencyEdit1 and CurrencyEdit2 are the term and cash values of the first label; Copiar
        // repeats them on the other two labels.
        r.expect()
            .typeText(L("10"), L("CurrencyEdit1"))
            .typeText(L("9"), L("CurrencyEdit2"))
            .clickButton(L("Copiar"))
            .clickButton(L("OK"));
        d.exec();
    }
    EXPECT_FALSE(d.cancelado);
    // After the copy, all three labels hold 10 on term and 9 in cash.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(d.valorparcelado[i], rtl::Currency(10)) << i;
        EXPECT_EQ(d.valoravista[i], rtl::Currency(9)) << i;
    }
    {
        ModalAnswerer r;
        r.expect()
            .run([](QWidget* w) {
                EXPECT_TRUE(w->findChild<vcl::CurrencyEdit*>(L("CurrencyEdit3"))->text().isEmpty()); // emptied on show
            })
            .clickButton(L("OK"));
        d.exec();
    }
    // Emptied edits confirmed with OK hand back zero; each label's pair is checked through its
    // sum.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(d.valorparcelado[i] + d.valoravista[i], rtl::Currency()) << i;
    for (bool fechar : {false, true}) {
        ModalAnswerer r;
        if (fechar)
            r.expect().close();
        else
            r.expect().clickButton(L("Cancelar"));
        d.exec();
        EXPECT_TRUE(d.cancelado);
        // Neither way of closing raises a message.
        EXPECT_TRUE(r.shown().size() == 1); // no message
    }
    vcl::freeForm(FValoresProdutosEtiqueta);
}

TEST(TFVerificaPrecoProdutoEtiqueta, ProposesThePriceSplitsItAndWritesTheTextsOfTheModel)
{
    TFVerificaPrecoProdutoEtiqueta& d = CaixaVerificaPrecoProdutoEtiqueta();
    EXPECT_EQ(d.windowTitle(), L("Preço Produto Etiqueta"));
    // The price the dialog proposes, both as the cash price and as the term price for a single
    // instalment.
    d.precoProduto = rtl::Currency(30);
    // modelo is the print model name read from ContextoImpressao; it decides which texts the
    // dialog writes.
    const struct {
        const char* modelo;
        const char* parcelas;
        const char* valor1; // nullptr: not written
        const char* valor2;
    } casos[] = {
        {"8cm Largura x 5,5cm Altura = 2 Et. Logo Tp MOD7", "3", "À Vista: R$ 30,00", "3x R$ 10,00"},
        {"8cm Largura x 5,5cm Altura = 2 Et. Logo Tp MOD4", "3", "R$ 30,00", "3x R$ 10,00"},
        {"3cm Largura x 2cm Altura = 3 Etiquetas MOD 28", "4", nullptr, "4x R$ 7,50"},
        {"3cm Largura x 2cm Altura = 3 Etiquetas MOD 28", "7", nullptr, "7x R$ 4,29"},
        // The count cleared (or 0) and left: back to 1, the term price the cash price.
        {"8cm Largura x 5,5cm Altura = 2 Et. Logo Tp MOD4", "", "R$ 30,00", "1x R$ 30,00"},
        {"8cm Largura x 5,5cm Altura = 2 Et. Logo Tp MOD4", "0", "R$ 30,00", "1x R$ 30,00"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << c.modelo << " " << c.parcelas);
        // The global print context is set for each case and reset after the loop, so other tests
        // do not see it.
        ContextoImpressao.ModeloImpressao = L(c.modelo);
        ModalAnswerer r;
        r.expect()
            .run([](QWidget* w) {
                auto* f = static_cast<TFVerificaPrecoProdutoEtiqueta*>(w);
                // Every case opens with 30 in cash, 1 instalment and 30 on term, whatever the
                // previous case typed.
                EXPECT_EQ(f->CEPrecoAVista->value(), rtl::Currency(30));
                EXPECT_EQ(f->CEParcelas->value(), rtl::Currency(1));
                EXPECT_EQ(f->CePrecoAPrazo->value(), rtl::Currency(30));
            })
            .typeText(L(c.parcelas), L("CEParcelas"))
            .pressKey(Qt::Key_Return) // Enter leaves the count, as Tab would
            .clickButton(L("OK"));
        // A marker set before each run. For the MOD 28 model the dialog empties it, and value_or
        // turns that into the placeholder.
        d.valor1etiqueta = L("anterior");
        d.exec();
        EXPECT_FALSE(d.cancelado);
        EXPECT_EQ(d.valor1etiqueta.value_or(L("<não escrito>")), c.valor1 ? L(c.valor1) : L("<não escrito>"));
        // The term text is the count, "x R$ ", and the price over the count with two decimals: 30
        // over 4 is 7,50, and 30 over 7 is 4,2857, shown as 4,29. An empty or 0 count becomes 1,
        // giving 30,00.
        EXPECT_EQ(d.valor2etiqueta, L(c.valor2));
    }
    // Resets the global print context, so later tests start from its default.
    ContextoImpressao = TContextoImpressao();
    vcl::freeForm(FVerificaPrecoProdutoEtiqueta);
}

TEST(TFVerificaPrecoProdutoEtiqueta, RefusesPricesNotAboveZeroAndWholeInstalmentsOnly)
{
    TFVerificaPrecoProdutoEtiqueta& d = CaixaVerificaPrecoProdutoEtiqueta();
    // The model is set through the dialog's own constant for the MOD4 name.
    ContextoImpressao.ModeloImpressao = TFVerificaPrecoProdutoEtiqueta::LogoTpMOD4;
    d.precoProduto = rtl::Currency(); // a product priced 0
    {
        // In order, the answers are: OK on the dialog, OK on the cash message, typing in the
        // count, a term price of 0 with 20 in cash and OK, OK on the term message, and Cancelar.
        ModalAnswerer r;
        r.expect().clickButton(L("OK"));
        r.expect().clickButton(L("OK"));
        // The comma never gets into the count, so typing 2, comma, 5 leaves 25.
        r.expect().typeText(L("2,5"), L("CEParcelas")).run([](QWidget* w) {
            // No decimals get into the count.
            EXPECT_EQ(static_cast<TFVerificaPrecoProdutoEtiqueta*>(w)->CEParcelas->value(), rtl::Currency(25));
        });
        r.expect().typeText(L("0"), L("CePrecoAPrazo")).typeText(L("20"), L("CEPrecoAVista")).clickButton(L("OK"));
        r.expect().clickButton(L("OK"));
        r.expect().clickButton(L("Cancelar"));
        d.exec();
        // shown() holds one entry per answer, so the first message is entry 1 and the second is
        // entry 4.
        EXPECT_EQ(r.shown().at(1).text, L("Valor à Vista Inválido!"));
        EXPECT_EQ(r.shown().at(4).text, L("Valor à Prazo Inválido!"));
    }
    // The final Cancelar leaves cancelado set after both refusals.
    EXPECT_TRUE(d.cancelado);
    {
        ModalAnswerer r;
        r.expect().close();
        d.exec();
    }
    // Closing with the close box alone also sets cancelado.
    EXPECT_TRUE(d.cancelado);
    ContextoImpressao = TContextoImpressao();
    vcl::freeForm(FVerificaPrecoProdutoEtiqueta);
}

TEST(TFEtiqueta10x5Mod3, KeepsItsValuesAndCancelCancels)
{
    // CaixaEtiqueta10x5Mod3 hands back the form in FEtiqueta10x5Mod3, kept for both runs below.
    TFEtiqueta10x5Mod3& d = CaixaEtiqueta10x5Mod3();
    EXPECT_EQ(d.windowTitle(), L(" Etiqueta 10x5 MOD. 3"));
    {
        ModalAnswerer r;
        r.expect()
            .typeText(L("REF-12"), L("EdtRef"))
            .typeText(L("gg"), L("EdtTamanho"))
            .typeText(L("59,9"), L("CurEdtPreco"))
            .clickButton(L("OK"));
        d.exec();
    }
    EXPECT_FALSE(d.cancelado);
    EXPECT_EQ(d.referencia(), L("REF-12"));
    // The size comes back in upper case and the price with two decimals: 59,9 becomes 59,90.
    EXPECT_EQ(d.tamanho(), L("GG"));
    EXPECT_EQ(d.preco(), L("59,90"));
    for (bool fechar : {false, true}) {
        ModalAnswerer r;
        // The reference typed in the first run is still in its edit when the dialog opens again.
        ModalAnswer& a = r.expect().run(
            [](QWidget* w) { EXPECT_EQ(static_cast<TFEtiqueta10x5Mod3*>(w)->EdtRef->text(), L("REF-12")); });
        if (fechar)
            a.close();
        else
            a.clickButton(L("Cancelar"));
        d.exec();
        // Both Cancelar and the close box set cancelado.
        EXPECT_TRUE(d.cancelado) << fechar;
    }
    vcl::freeForm(FEtiqueta10x5Mod3);
}

} // namespace
