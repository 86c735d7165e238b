// The main window's side commands on a small shop, with real widgets and every job recorded: "Gerar Código"
// in both modes with the external-code copy, the three pop-up commands and "Imp. 02" in direct and preview
// mode with their questions answered and cancelled, the quantities typed at their prompts, "Download
// Atualizador" against a stub of the vendor's service, and an exception escaping a handler logged and shown.
#include "shell/ComandosLaterais.h"
#include "Compartilhados/ORM/Controller/CodigoBarra.h"
#include "Compartilhados/ORM/TDM1.h"
#include "controls/FuncoesUteis.h"
#include "platform/db/Query.h"
#include "platform/rtl/Errors.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "shell/ContextoImpressao.h"
#include "shell/ModelosEtiqueta.h"
#include "shell/TDMGeralEtiqueta.h"
#include "shell/update/uAtualizacaoAPI.h"
#include "shell/ConsultasJanelaPrincipal.h"
#include "tests/dispatch/LojaTeste.h"
#include "tests/dispatch/ProdutoTravado.h"
#include "tests/shell/BancoTeste.h"
#include "tests/shell/update/Comum.h"
#include "tests/shell/update/ServidorHttp.h"
#include "tests/support/Modal.h"
#include "ui_TFImprimeEtiqueta.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

using lojateste::Loja;
using testsupport::ModalAnswerer;

namespace {

const QString impressoraComum = QStringLiteral("Termica-Caixa");
const QString impressora3Carreiras = QStringLiteral("Termica-3Carreiras");

// Each test gets its own store ("comandos_laterais") with direct printing, the common printer and
// the three-across printer set, the DM1 data module bound to the store's connection, and the
// supplier and external-code rows below; tests change the settings they need and read back what
// the recorder and the database hold.
class ComandosLaterais : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_POSTGRES();
        loja = std::make_unique<Loja>(QStringLiteral("comandos_laterais"));
        // These three settings are the defaults every test starts from; a case that wants preview
        // mode, single printing or no three-across printer sets it again before it clicks.
        loja->configurar(QStringLiteral("tipoimpressao"), ImpressaoDireta);
        // The two printer names differ, so a job's printerName shows which setting chose it: the
        // common printer for one-off and reduced labels, the three-across one for "Imp. 02".
        loja->configurar(QStringLiteral("selecaoimpressora"), impressoraComum);
        loja->configurar(QStringLiteral("impressoraetiqueta3carreiras"), impressora3Carreiras);
        db::Connection* conexao = &loja->contexto().ZConnection1;
        // DM1 reaches the database only through this lambda, which returns the store's own
        // connection by pointer; TearDown frees the form before the store goes away so the pointer
        // never outlives the connection it points to.
        vcl::bindFormVariable(DM1, new TDM1([conexao]() -> db::Connection& { return *conexao; }));
        // Product 103 (no barcode) comes from supplier 7, who has two codes for it; supplier 8 has another.
        sql("INSERT INTO fornecedor (codfornecedor, razaossocialnome) VALUES (7, 'MOINHO SETE'), (8, 'OITO LTDA'), "
            "(9, 'NOVE SA')");
        sql("UPDATE produto SET codfornecedor = 7 WHERE codproduto IN (103, 104)");
        // Supplier 7 holds two codes for 103, 'A-99' and 'X-1 2 ', and supplier 8 holds 'ZZZ'. The
        // greatest of supplier 7's is 'X-1 2 ', which becomes "X-12" once its blanks go; 'ZZZ'
        // would sort higher but belongs to another supplier. Product 104 gets an empty code.
        sql("INSERT INTO codigoexterno (codproduto, codfornecedor, codigoexterno) VALUES "
            "(103, 7, 'A-99'), (103, 7, 'X-1 2 '), (103, 8, 'ZZZ'), (104, 7, '')");
        // The rows inserted above only appear in the window's list once it is read again.
        janela().btnAtualizarClick();
    }
    void TearDown() override
    {
        // Both data modules are freed before the store is reset, because DM1 holds a lambda that
        // points into the store's context.
        vcl::freeForm(DM1);
        vcl::freeForm(DMGeralEtiqueta);
        loja.reset();
    }

    TFImprimeEtiqueta& janela() { return loja->janela(); }
    // The recorder keeps every job across calls, so tests with several cases clear it with
    // gravador().clear() before each one.
    const std::vector<report::RecordedJob>& trabalhos() { return loja->gravador().jobs(); }
    void sql(const char* comando) { loja->conexao().execute(QString::fromUtf8(comando)); }
    QVariant valor(const QString& consulta) { return loja->conexao().selectValue(consulta); }
    // The product's alternative code, "<null>" when it has none.
    QString alternativo(int codproduto)
    {
        const QVariant v =
            valor(QStringLiteral("SELECT codalternativoa FROM produto WHERE codproduto = %1").arg(codproduto));
        // A NULL column comes back as "<null>" so that it can be told apart from an empty string
        // in the expectations.
        return v.isNull() ? QStringLiteral("<null>") : v.toString();
    }
    int barrasDe(int codproduto)
    {
        return valor(QStringLiteral("SELECT count(*) FROM codigobarra WHERE codproduto = %1").arg(codproduto)).toInt();
    }
    // Looks up a named report object on the job's first page and returns its printed text.
    QString texto(const report::RecordedJob& job, const char* objeto)
    {
        const report::RecordedObject* o = job.pages.at(0).find(QLatin1String(objeto));
        // A missing object yields "<ausente>" instead of a null dereference, so a failed EXPECT
        // prints a readable value.
        return o ? o->text : QStringLiteral("<ausente>");
    }

    std::unique_ptr<Loja> loja;
};

TEST_F(ComandosLaterais, ButtonsPopupAndMenuCommandsAreReadyOnceConnected)
{
    // While disconnected the side buttons are disabled; connecting must enable the buttons, the
    // updater action and all three pop-up actions.
    loja->contexto().definirConectado(false);
    EXPECT_FALSE(janela().ui->BitBtn12->isEnabled());
    loja->contexto().definirConectado(true);
    EXPECT_TRUE(janela().ui->Btn_GerarCod->isEnabled());
    EXPECT_TRUE(janela().ui->BitBtn12->isEnabled());
    EXPECT_TRUE(janela().ui->DownloadAtualizador1->isEnabled());
    QStringList menu;
    for (QAction* a : janela().PopupMenu1->actions()) {
        EXPECT_TRUE(a->isEnabled());
        // Each entry is recorded as "objectName=text" in menu order, so the expectation checks
        // names, captions and their order together.
        menu << a->objectName() + u'=' + a->text();
    }
    EXPECT_EQ(menu, (QStringList{QStringLiteral("EtiquetaAvulsa1=Etiqueta Avulsa Mudando Nome"),
                                 QStringLiteral("ZeroAucar1=Texto Livre"),
                                 QStringLiteral("EtiquetaReduzida1=Etiqueta Reduzida")}));
    // A click reaches the command.
    ModalAnswerer dialogos;
    // The first box "Imp. 02" opens is the quantity prompt; cancelling it ends the command before
    // anything is printed.
    dialogos.expect().clickButton(QStringLiteral("Cancelar"));
    janela().ui->BitBtn12->click();
    ASSERT_TRUE(dialogos.done());
    EXPECT_EQ(dialogos.shown().at(0).windowTitle, QStringLiteral("Quantidade de Etiquetas"));
}

// ---- "Gerar Código" ----------------------------------------------------------------------------------------

TEST_F(ComandosLaterais, OneProductGetsItsCodeAndTheSuppliersCodeWhenAsked)
{
    // The internal code is computed before the loop, and the same value is expected in both passes
    // because generation depends only on the product number.
    const QString codigo = CodigoBarraInterno(103);
    for (const bool copia : {false, true}) {
        SCOPED_TRACE(copia ? "with the external-code copy" : "without it");
        // Each pass starts from a product with no barcode and no alternative code, so the second
        // pass cannot see what the first one produced.
        sql("DELETE FROM codigobarra WHERE codproduto = 103");
        sql("UPDATE produto SET codalternativoa = NULL WHERE codproduto = 103");
        // With codbarraauto at 0 the command works on the current product only and shows just the
        // success message; at 1 it asks first and then covers every product without a code.
        loja->configurar(QStringLiteral("codbarraauto"), 0);
        loja->configurar(QStringLiteral("atualizacodaltacomcodexternoproduto"), copia);
        janela().btnAtualizarClick();
        ASSERT_TRUE(loja->irPara(lojateste::CodSemBarras));

        ModalAnswerer dialogos;
        dialogos.expect().clickButton(QStringLiteral("OK"));
        // The handler is called directly here; ButtonsPopupAndMenuCommandsAreReadyOnceConnected
        // shows that the button click reaches the same command.
        janela().Btn_GerarCodClick();
        ASSERT_TRUE(dialogos.done());
        EXPECT_EQ(dialogos.shown().at(0).text, QStringLiteral("Código gerado com sucesso!"));

        EXPECT_EQ(valor(QStringLiteral("SELECT codigobarra FROM codigobarra WHERE codproduto = 103")).toString(),
                  codigo);
        // The list is read again and back on the product, now with its code.
        EXPECT_EQ(janela().ZQuery1->fieldByName(QStringLiteral("codproduto")).asInteger(), 103);
        // After the insert the list is read again, and the cursor must come back to 103 showing
        // its new code rather than to the first row.
        EXPECT_EQ(janela().ZQuery1->fieldByName(QStringLiteral("codigobarra")).asString(), codigo);
        // The supplier's greatest code, its blanks taken out; never another supplier's.
        EXPECT_EQ(alternativo(103), copia ? QStringLiteral("X-12") : QStringLiteral("<null>"));
    }
}

TEST_F(ComandosLaterais, ACodeThatExistsGivesTheAlertAndNothingElse)
{
    loja->configurar(QStringLiteral("codbarraauto"), 0);
    loja->configurar(QStringLiteral("atualizacodaltacomcodexternoproduto"), true);
    // Product 101 is given the very code that 103 would get, so generating for 103 runs into a
    // duplicate.
    loja->conexao().execute(QStringLiteral("INSERT INTO codigobarra (codproduto, codigobarra) VALUES (101, '%1')")
                                .arg(CodigoBarraInterno(103)));
    ASSERT_TRUE(loja->irPara(lojateste::CodSemBarras));
    ModalAnswerer dialogos;
    // Escape dismisses the only box, the duplicate alert; the test then checks that no second box
    // appeared and nothing was written.
    dialogos.expect().pressKey(Qt::Key_Escape);
    janela().Btn_GerarCodClick();
    // A single box means the duplicate check happens before any success message, any insert or any
    // alternative-code copy.
    ASSERT_EQ(dialogos.shown().size(), 1);
    EXPECT_TRUE(dialogos.shown().at(0).text.contains(QStringLiteral("Já Existe no Produto 101")))
        << dialogos.shown().at(0).text.toStdString();
    EXPECT_EQ(barrasDe(103), 0);
    EXPECT_EQ(alternativo(103), QStringLiteral("<null>"));
}

TEST_F(ComandosLaterais, AllProductsWithoutCodeGetOneAndTheListComesBackWhole)
{
    // Product 105 has a code at supplier 7 with a blank in it ('F 105'), and 106 comes from
    // supplier 9, which has no external codes, so its alternative code must stay NULL.
    sql("INSERT INTO produto (codproduto, descricao, preco, codfornecedor) VALUES "
        "(105, 'FARINHA 1KG', 5.5, 7), (106, 'FUBA 500G', 3.2, 9)");
    sql("INSERT INTO codigoexterno (codproduto, codfornecedor, codigoexterno) VALUES (105, 7, 'F 105')");
    loja->configurar(QStringLiteral("codbarraauto"), 1);
    loja->configurar(QStringLiteral("atualizacodaltacomcodexternoproduto"), true);
    janela().btnAtualizarClick();
    db::Query& lista = *janela().ZQuery1;
    // A filter is put on the grid's query before the command runs, so the test can see whether
    // "Sim" removes it and whether "Não" leaves it.
    lista.setFilter(QStringLiteral("quantidade = 0")); // the stock filter of the grid
    lista.setFiltered(true);
    const int barrasAntes = valor(QStringLiteral("SELECT count(*) FROM codigobarra")).toInt();

    {
        ModalAnswerer dialogos;
        // Answering "Não" to the confirmation must change nothing: no codes, no alternative codes,
        // and the filter kept.
        dialogos.expect().clickButton(QStringLiteral("Não"));
        janela().Btn_GerarCodClick();
        ASSERT_TRUE(dialogos.done());
        EXPECT_EQ(dialogos.shown().at(0).text,
                  QStringLiteral("Você deseja gerar o código de barras de todos os produtos?"));
        EXPECT_EQ(dialogos.shown().at(0).windowTitle, QStringLiteral("Confirmar"));
        EXPECT_EQ(valor(QStringLiteral("SELECT count(*) FROM codigobarra")).toInt(), barrasAntes);
        EXPECT_EQ(alternativo(103), QStringLiteral("<null>"));
        EXPECT_TRUE(lista.filtered()); // untouched
    }

    ModalAnswerer dialogos;
    dialogos.expect().clickButton(QStringLiteral("Sim"));
    janela().Btn_GerarCodClick();
    ASSERT_TRUE(dialogos.done());
    // The confirmation is the only box shown; a message per product would make this count grow
    // with the number of products.
    EXPECT_EQ(dialogos.shown().size(), 1); // no message per product
    for (int cod : {103, 105, 106})
        EXPECT_EQ(
            valor(QStringLiteral("SELECT codigobarra FROM codigobarra WHERE codproduto = %1").arg(cod)).toString(),
            CodigoBarraInterno(cod));
    // Exactly three codes are added, one each for 103, 105 and 106, each equal to
    // CodigoBarraInterno of its own number.
    EXPECT_EQ(valor(QStringLiteral("SELECT count(*) FROM codigobarra")).toInt(), barrasAntes + 3);
    EXPECT_EQ(alternativo(103), QStringLiteral("X-12"));
    EXPECT_EQ(alternativo(105), QStringLiteral("F105"));
    EXPECT_EQ(alternativo(106), QStringLiteral("<null>"));
    // Unfiltered, read again: every product is listed with the code it just got.
    EXPECT_FALSE(lista.filtered());
    // locate on "codproduto;codigobarra" matches both fields at once, which proves the list was
    // read again after the codes were inserted.
    EXPECT_TRUE(lista.locate(QStringLiteral("codproduto;codigobarra"), {106, CodigoBarraInterno(106)}));
    EXPECT_TRUE(lista.locate(QStringLiteral("codproduto"), 101));
}

TEST_F(ComandosLaterais, AllProductsModeLeavesTheListUnfilteredWhenAStepFails)
{
    loja->configurar(QStringLiteral("codbarraauto"), 1);
    loja->configurar(QStringLiteral("atualizacodaltacomcodexternoproduto"), true);
    // Renaming the table makes the external-code step fail partway through the all-products run.
    sql("ALTER TABLE codigoexterno RENAME TO codigoexterno_fora");
    ModalAnswerer dialogos;
    dialogos.expect().clickButton(QStringLiteral("Sim"));
    // The error is not caught inside the handler, yet the filter must already be gone and every
    // product, 101 included, must be findable.
    EXPECT_ANY_THROW(janela().Btn_GerarCodClick());
    EXPECT_FALSE(janela().ZQuery1->filtered());
    EXPECT_TRUE(janela().ZQuery1->filter().isEmpty());
    EXPECT_TRUE(janela().ZQuery1->locate(QStringLiteral("codproduto"), 101));
}

// ---- Printing commands ---------------------------------------------------------------------------------

TEST_F(ComandosLaterais, FreeTextIsPreviewedAsTypedAndCancelPrintsNothing)
{
    {
        ModalAnswerer dialogos;
        dialogos.expect().clickButton(QStringLiteral("Cancelar"));
        // Triggering the action and calling ZeroAucar1Click directly must lead to the same prompt;
        // the first one is cancelled, and cancelling records no job.
        janela().ZeroAucar1->trigger();
        ASSERT_TRUE(dialogos.done());
        EXPECT_EQ(dialogos.shown().at(0).windowTitle, QStringLiteral("Informe o texto"));
        EXPECT_EQ(dialogos.shown().at(0).text, QStringLiteral("Atenção"));
        EXPECT_TRUE(trabalhos().empty());
    }
    // Typed text is printed as data: brackets and quotes stay as they are.
    const QString digitado = QStringLiteral("PROMOÇÃO [Date] 'HOJE' + 1");
    ModalAnswerer dialogos;
    dialogos.expect().typeText(digitado).clickButton(QStringLiteral("OK"));
    janela().ZeroAucar1Click();
    ASSERT_TRUE(dialogos.done());
    ASSERT_EQ(trabalhos().size(), 1u);
    const report::RecordedJob& job = trabalhos().front();
    // Free text is always previewed, with the print dialog allowed, on the common printer, on a
    // 100 by 75 mm page.
    EXPECT_EQ(job.kind, report::JobKind::Preview);
    EXPECT_EQ(job.layoutName, QStringLiteral("frxTextoLivre"));
    EXPECT_EQ(job.title, QStringLiteral("Texto Livre"));
    EXPECT_EQ(job.pages.at(0).sizeMm, QSizeF(100, 75));
    EXPECT_EQ(texto(job, "MemoTexto"), digitado);
    EXPECT_TRUE(job.showDialog);
    EXPECT_EQ(job.printerName, impressoraComum);
}

TEST_F(ComandosLaterais, OneOffLabelWithANewDescriptionByModeAndSinglePrinting)
{
    struct Caso {
        const char* nome;
        QString modo;
        bool unica;
        const char* quantidade; // typed at the quantity box; nullptr: no box expected
        int trabalhos;
        int etiquetas; // copies printed over the jobs
    };
    // Single printing skips the quantity box and prints one copy. Preview shows no box and prints
    // no copies, so copiesPrinted stays 0 while the recorder still holds one job.
    const Caso casos[] = {
        {"direct, two typed", ImpressaoDireta, false, "2", 1, 2},
        {"direct, single printing", ImpressaoDireta, true, nullptr, 1, 1},
        {"preview", VisualizarImpressao, false, nullptr, 1, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        loja->gravador().clear();
        loja->configurar(QStringLiteral("tipoimpressao"), c.modo);
        loja->configurar(QStringLiteral("impressaounica"), c.unica);
        // A different printer is left in the print context from an earlier job, so a direct job
        // naming the common printer proves the printer is taken from the setting.
        ContextoImpressao.ImpressoraImpressao = QStringLiteral("Impressora-do-ultimo-trabalho");
        ASSERT_TRUE(loja->irPara(lojateste::CodCafe));
        // The search edit is filled here so that afterwards the test can check the command cleared
        // it.
        janela().Edit4->setText(QStringLiteral("CAFE"));

        ModalAnswerer dialogos;
        dialogos.expect().typeText(QStringLiteral("CAFE ESPECIAL [Date]")).clickButton(QStringLiteral("OK"));
        if (c.quantidade)
            dialogos.expect().typeText(QLatin1String(c.quantidade)).clickButton(QStringLiteral("OK"));
        janela().EtiquetaAvulsa1->trigger();
        ASSERT_TRUE(dialogos.done());
        EXPECT_EQ(dialogos.shown().at(0).windowTitle, QStringLiteral("Nova Descrição"));
        EXPECT_EQ(dialogos.shown().at(0).text, QStringLiteral("Altere a Descrição Desejada:"));
        // The description box opens filled with the current product's description, and the typed
        // text replaces it.
        EXPECT_EQ(dialogos.shown().at(0).inputText, QStringLiteral("CAFE TORRADO 500G"));
        if (c.quantidade) {
            EXPECT_EQ(dialogos.shown().at(1).windowTitle, QStringLiteral("Quantidade de Etiquetas"));
            EXPECT_EQ(dialogos.shown().at(1).text, QStringLiteral("Digite a Quantidade de Etiquetas Desejada:"));
        }

        ASSERT_EQ(int(trabalhos().size()), c.trabalhos);
        EXPECT_EQ(loja->gravador().copiesPrinted(), c.etiquetas);
        for (const report::RecordedJob& job : trabalhos()) {
            EXPECT_EQ(job.layoutName, QStringLiteral("frxAvulsaGondola"));
            // The job title carries the typed description, brackets included, as printed.
            EXPECT_EQ(job.title, QStringLiteral("Etiqueta Avulsa - CAFE ESPECIAL [Date]")); // what it prints
            EXPECT_EQ(job.kind, c.modo == ImpressaoDireta ? report::JobKind::Print : report::JobKind::Preview);
            if (job.kind == report::JobKind::Print) {
                EXPECT_EQ(job.printerName, impressoraComum);
                EXPECT_FALSE(job.showDialog);
            }
            EXPECT_EQ(job.pages.at(0).sizeMm, QSizeF(100, 29));
            EXPECT_EQ(texto(job, "MemoDescricao"), QStringLiteral("CAFE ESPECIAL [Date]"));
            EXPECT_EQ(texto(job, "MemoPreco"), QStringLiteral("R$ 15,49"));
            EXPECT_EQ(texto(job, "MemoCodigo"), QStringLiteral("Cod: 101"));
            EXPECT_EQ(texto(job, "MemoUnidade"), QStringLiteral("UN"));
        }
        EXPECT_TRUE(janela().Edit4->text().isEmpty());
        // The print context keeps the mode the command ran in.
        EXPECT_EQ(ContextoImpressao.TipoImpressaoAtual, c.modo);
    }
}

TEST_F(ComandosLaterais, CancelAtEitherBoxOfTheOneOffLabelPrintsNothing)
{
    loja->configurar(QStringLiteral("impressaounica"), false);
    ASSERT_TRUE(loja->irPara(lojateste::CodCafe));
    {
        ModalAnswerer dialogos;
        // Cancel at the description box ends the command before it asks for a quantity.
        dialogos.expect().clickButton(QStringLiteral("Cancelar"));
        janela().EtiquetaAvulsa1Click();
        EXPECT_TRUE(dialogos.done());
    }
    {
        ModalAnswerer dialogos;
        dialogos.expect().typeText(QStringLiteral("OUTRO")).clickButton(QStringLiteral("OK"));
        // Typing a number and then pressing Cancel at the quantity box prints nothing, even though
        // a valid number was typed.
        dialogos.expect().typeText(QStringLiteral("5")).clickButton(QStringLiteral("Cancelar"));
        janela().EtiquetaAvulsa1Click();
        EXPECT_TRUE(dialogos.done());
    }
    EXPECT_TRUE(trabalhos().empty());
}

// The quantity typed at "Imp. 02" and at the one-off label, in direct mode: the labels (three to a row for
// "Imp. 02") or the message and nothing.
TEST_F(ComandosLaterais, TypedQuantitiesAreCheckedWhereTheyAreTyped)
{
    struct Caso {
        const char* digitado;
        int etiquetas; // 0: refused
    };
    // Surrounding blanks are ignored (" 7 " gives 7); letters, a decimal comma, empty text, zero
    // and negatives are refused with a message; an eleven-digit number is accepted as 9999 labels.
    const Caso casos[] = {
        {"1", 1}, {" 7 ", 7}, {"abc", 0}, {"2,5", 0}, {"", 0}, {"0", 0}, {"-5", 0}, {"99999999999", 9999},
    };
    loja->configurar(QStringLiteral("impressaounica"), false);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.digitado);
        ASSERT_TRUE(loja->irPara(lojateste::CodCafe));
        for (const bool imp02 : {true, false}) {
            SCOPED_TRACE(imp02 ? "Imp. 02" : "Etiqueta Avulsa Mudando Nome");
            loja->gravador().clear();
            ModalAnswerer dialogos(20000);
            // The one-off label asks for its description first, and pressing OK keeps the current
            // one.
            if (!imp02)
                dialogos.expect().clickButton(QStringLiteral("OK")); // the description as it is
            dialogos.expect().typeText(QLatin1String(c.digitado)).clickButton(QStringLiteral("OK"));
            // A refused quantity is followed by one message, which is acknowledged with OK; an
            // accepted one at "Imp. 02" is followed by the no-price question, answered "Sim".
            if (c.etiquetas == 0)
                dialogos.expect().clickButton(QStringLiteral("OK"));
            else if (imp02)
                dialogos.expect().clickButton(QStringLiteral("Sim"));
            if (imp02)
                janela().BitBtn12Click();
            else
                janela().EtiquetaAvulsa1Click();
            ASSERT_TRUE(dialogos.done());
            if (c.etiquetas == 0) {
                EXPECT_EQ(dialogos.last().text, QStringLiteral("Informe a Quantidade Corretamente!"));
                EXPECT_TRUE(trabalhos().empty());
                continue;
            }
            // One job, its copies the rows (three labels to a row at "Imp. 02") or the labels.
            const int esperados = imp02 ? LinhasDeTresEtiquetas(c.etiquetas) : c.etiquetas;
            // Whatever the quantity, a single job is recorded, and its copies carry the count.
            EXPECT_EQ(int(trabalhos().size()), 1);
            EXPECT_EQ(loja->gravador().copiesPrinted(), esperados);
        }
    }
    // 9999 labels make 3333 rows of three, the capped value used above when "99999999999" is
    // typed.
    EXPECT_EQ(LinhasDeTresEtiquetas(9999), 3333);
}

TEST_F(ComandosLaterais, ThreeAcrossRowsByCountWithAndWithoutPriceOnTheSecondPrinter)
{
    struct Caso {
        const char* quantidade;
        bool semPreco;
        QString modo;
        int linhas;
    };
    // The row counts are the label count divided by three, rounded up: 7 labels give 3 rows, 4
    // give 2, 3 give 1, 2 give 1, 6 give 2.
    const Caso casos[] = {
        {"7", true, ImpressaoDireta, 3},     {"3", false, ImpressaoDireta, 1},     {"4", false, ImpressaoDireta, 2},
        {"2", true, VisualizarImpressao, 1}, {"6", false, VisualizarImpressao, 2},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.quantidade << " " << c.semPreco << " " << c.modo.toStdString());
        loja->gravador().clear();
        loja->configurar(QStringLiteral("tipoimpressao"), c.modo);
        ASSERT_TRUE(loja->irPara(lojateste::CodCafe));
        ModalAnswerer dialogos;
        dialogos.expect().typeText(QLatin1String(c.quantidade)).clickButton(QStringLiteral("OK"));
        dialogos.expect().clickButton(c.semPreco ? QStringLiteral("Sim") : QStringLiteral("Não"));
        janela().BitBtn12Click();
        ASSERT_TRUE(dialogos.done());
        // The quantity box opens with "1" in it and "QTD:" as its prompt.
        EXPECT_EQ(dialogos.shown().at(0).inputText, QStringLiteral("1"));
        EXPECT_EQ(dialogos.shown().at(0).text, QStringLiteral("QTD:"));
        EXPECT_EQ(dialogos.shown().at(1).text, QStringLiteral("Você deseja Imprimir Sem Preço?"));
        // The answer to the no-price question is stored in the print context as IDYES or IDNO.
        EXPECT_EQ(ContextoImpressao.RespostaMensagem, c.semPreco ? vcl::IDYES : vcl::IDNO);

        // Printed, the rows are one job with their count; previewed, one preview per row.
        const bool direta = c.modo == ImpressaoDireta;
        // In direct mode the rows go out as one job with the row count as copies; in preview mode
        // there is one preview job per row, so 6 labels previewed give 2 jobs and 0 printed
        // copies.
        ASSERT_EQ(int(trabalhos().size()), direta ? 1 : c.linhas);
        EXPECT_EQ(loja->gravador().copiesPrinted(), direta ? c.linhas : 0);
        for (const report::RecordedJob& job : trabalhos()) {
            EXPECT_EQ(job.kind, direta ? report::JobKind::Print : report::JobKind::Preview);
            EXPECT_EQ(job.layoutName, c.semPreco ? QStringLiteral("frx03Etiquetas3X2CM")
                                                 : QStringLiteral("frx03Etiquetas3x2cmComPreco"));
            // Even a preview is addressed to the three-across printer.
            EXPECT_EQ(job.printerName, impressora3Carreiras);
            EXPECT_EQ(job.title, QStringLiteral("3 Etiquetas 3x2 - CAFE TORRADO 500G"));
            EXPECT_EQ(job.pages.at(0).sizeMm, QSizeF(110, 24));
            for (const char* n : {"1", "2", "3"}) {
                // Each of the three columns has its own numbered objects; without price the second
                // field is the short code "C. 101", with price it is "R$ 15,49".
                EXPECT_EQ(texto(job, (std::string("MemoDescricao") + n).c_str()), QStringLiteral("CAFE TORRADO 500G"));
                const std::string segundo = std::string(c.semPreco ? "MemoCodigo" : "MemoPreco") + n;
                EXPECT_EQ(texto(job, segundo.c_str()), c.semPreco ? QStringLiteral("C. 101") : QStringLiteral("R$ 15,49"));
            }
        }
    }
    // Cancel at the quantity: no question, nothing printed.
    loja->gravador().clear();
    // Cancelling the quantity box ends "Imp. 02" before the no-price question is asked.
    ModalAnswerer dialogos;
    dialogos.expect().clickButton(QStringLiteral("Cancelar"));
    janela().BitBtn12Click();
    EXPECT_TRUE(dialogos.done());
    EXPECT_TRUE(trabalhos().empty());
}

// What keeps a command from printing is said first, before any question; a mode stored in other letter case
// is that mode. "Imp. 02" needs its own printer only when it prints straight away.
TEST_F(ComandosLaterais, WhatCannotPrintIsSaidBeforeAnyQuestion)
{
    enum class Comando { Imp02, Avulsa, Reduzida };
    struct Caso {
        const char* nome;
        Comando comando;
        QString modo;
        QString impressora3;
        const char* mensagem; // start of the one message; nullptr: the command asks and prints
    };
    // "Visualizar Impresso" matches neither mode, even ignoring case, so every command refuses it
    // and the message quotes the stored value.
    const QString mistyped = QStringLiteral("Visualizar Impresso");
    const Caso casos[] = {
        {"Imp. 02 without its printer", Comando::Imp02, ImpressaoDireta, QString(),
         "Nenhuma impressora foi escolhida"},
        {"Imp. 02 without its printer, previewed", Comando::Imp02, VisualizarImpressao, QString(), nullptr},
        {"Imp. 02, mistyped mode", Comando::Imp02, mistyped, impressora3Carreiras, "Nenhuma etiqueta foi impressa"},
        {"Imp. 02, mode in lower case", Comando::Imp02, QStringLiteral("impressão direta"), impressora3Carreiras,
         nullptr},
        {"one-off label, mistyped mode", Comando::Avulsa, mistyped, impressora3Carreiras,
         "Nenhuma etiqueta foi impressa"},
        {"reduced label, mistyped mode", Comando::Reduzida, mistyped, impressora3Carreiras,
         "Nenhuma etiqueta foi impressa"},
        {"reduced label, mode in upper case", Comando::Reduzida, QStringLiteral("VISUALIZAR IMPRESSÃO"),
         impressora3Carreiras, nullptr},
    };
    // With single printing on, the one-off and reduced labels ask nothing when they can print,
    // while "Imp. 02" still asks its quantity and the no-price question (answered at 656 and 657).
    loja->configurar(QStringLiteral("impressaounica"), true);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        loja->gravador().clear();
        loja->configurar(QStringLiteral("tipoimpressao"), c.modo);
        // The first two cases have no three-across printer: direct "Imp. 02" refuses, while the
        // previewed one prints anyway.
        loja->configurar(QStringLiteral("impressoraetiqueta3carreiras"), c.impressora3);
        ASSERT_TRUE(loja->irPara(lojateste::CodCafe));
        ModalAnswerer dialogos;
        if (c.mensagem) {
            dialogos.expect().clickButton(QStringLiteral("OK"));
        } else if (c.comando == Comando::Imp02) {
            dialogos.expect().clickButton(QStringLiteral("OK")); // one label
            dialogos.expect().clickButton(QStringLiteral("Não"));
        }
        switch (c.comando) {
        case Comando::Imp02:
            janela().BitBtn12Click();
            break;
        case Comando::Avulsa:
            janela().EtiquetaAvulsa1Click();
            break;
        case Comando::Reduzida:
            janela().EtiquetaReduzida1Click();
            break;
        }
        ASSERT_TRUE(dialogos.done());
        if (c.mensagem) {
            // Only the refusal is shown, which proves the check runs before the quantity box or
            // any other question.
            ASSERT_EQ(dialogos.shown().size(), 1);
            EXPECT_TRUE(dialogos.shown().at(0).text.startsWith(QLatin1String(c.mensagem)))
                << dialogos.shown().at(0).text.toStdString();
            if (c.modo == mistyped) {
                EXPECT_TRUE(dialogos.shown().at(0).text.contains(mistyped));
            }
            EXPECT_TRUE(trabalhos().empty());
        } else {
            ASSERT_EQ(trabalhos().size(), 1u);
            // The kind expected is chosen ignoring letter case, so "impressão direta" counts as a
            // direct print and "VISUALIZAR IMPRESSÃO" as a preview.
            const bool direta = c.modo.compare(ImpressaoDireta, Qt::CaseInsensitive) == 0;
            EXPECT_EQ(trabalhos().at(0).kind, direta ? report::JobKind::Print : report::JobKind::Preview);
        }
    }
}

// Escape or the close box at "Imprimir Sem Preço?" answers neither: nothing prints.
TEST_F(ComandosLaterais, EscapeAtTheNoPriceQuestionPrintsNothing)
{
    ASSERT_TRUE(loja->irPara(lojateste::CodCafe));
    for (const bool fechar : {false, true}) {
        SCOPED_TRACE(fechar ? "close box" : "Escape");
        ModalAnswerer dialogos;
        dialogos.expect().clickButton(QStringLiteral("OK"));
        // The question is dismissed either by its close box or by Escape, neither of which is
        // "Sim" or "Não"; both must leave the recorder empty.
        if (fechar)
            dialogos.expect().close();
        else
            dialogos.expect().pressKey(Qt::Key_Escape);
        janela().BitBtn12Click();
        ASSERT_TRUE(dialogos.done());
        EXPECT_EQ(dialogos.last().text, QStringLiteral("Você deseja Imprimir Sem Preço?"));
        EXPECT_TRUE(trabalhos().empty());
    }
}

// The commands that read the product list again wait for a table held by another operation only as long as
// the list's other reads do, and say why; nothing prints and no code is made.
TEST_F(ComandosLaterais, ReadsOfTheListUnderATableLockAreBoundedAndSaid)
{
    QStringList mensagens;
    // Messages of exceptions passed to the hook are collected instead of shown, and the scope
    // guard puts the previous hook back however the test ends.
    const vcl::ExceptionHook anterior = vcl::setExceptionHook([&mensagens](const QString& m) { mensagens << m; });
    const auto semGancho = qScopeGuard([&anterior] { vcl::setExceptionHook(anterior); });
    loja->configurar(QStringLiteral("codbarraauto"), 1);
    const int semCodigo = valor(QStringLiteral("SELECT count(*) FROM codigobarra")).toInt();
    // "Gerar Código" in all-products mode asks for confirmation before it reads the list, so "Sim"
    // is queued for it; "Imp. 02" reads first and shows no box.
    const struct {
        const char* nome;
        std::function<void()> comando;
        bool confirma; // asks before it reads
    } casos[] = {
        {"Imp. 02", [this] { janela().BitBtn12Click(); }, false},
        {"Gerar Código, all products", [this] { janela().Btn_GerarCodClick(); }, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        ASSERT_TRUE(loja->irPara(lojateste::CodCafe));
        mensagens.clear();
        qint64 levou = 0;
        {
            // The product table stays locked through another connection built from the database
            // settings until this block ends, so every read the command makes meets the lock.
            lojateste::ProdutoTravado trava(bancoteste::configuracoes(loja->banco()));
            ModalAnswerer dialogos(20000);
            if (c.confirma)
                dialogos.expect().clickButton(QStringLiteral("Sim"));
            QElapsedTimer relogio;
            relogio.start();
            // runHandler runs the command the way the program does, so an exception it raises
            // reaches the hook installed above.
            vcl::runHandler(c.comando);
            levou = relogio.elapsed();
        }
        // The whole command, waiting on the lock included, must finish in under 15 seconds, and
        // exactly one message must come out: the table-in-use text.
        EXPECT_LT(levou, 15000);
        EXPECT_EQ(mensagens, QStringList{TabelaProdutosEmUso()});
        EXPECT_TRUE(trabalhos().empty());
        EXPECT_EQ(valor(QStringLiteral("SELECT count(*) FROM codigobarra")).toInt(), semCodigo);
        // After the failed read the list's query is still open, with no codes made and no jobs
        // recorded.
        EXPECT_TRUE(janela().ZQuery1->isActive());
    }
}

TEST_F(ComandosLaterais, ReducedShelfLabelWithTheSettingsModePrinterAndCopies)
{
    struct Caso {
        const char* nome;
        QString modo;
        bool unica;
        const char* copias; // typed at the copies dialog; "" = its Cancel; nullptr = no dialog
        int trabalhos;
        int etiquetas; // copies printed over the jobs
        bool limpa;    // the search edits cleared
    };
    // An empty copies string stands for pressing Cancel at the copies dialog, which is then
    // followed by a message box. The search edits are cleared only when a print goes out, so they
    // stay filled after a cancel and after a preview.
    const Caso casos[] = {
        {"direct, single printing", ImpressaoDireta, true, nullptr, 1, 1, true},
        {"direct, copies dialog", ImpressaoDireta, false, "2", 1, 2, true},
        {"direct, copies dialog cancelled", ImpressaoDireta, false, "", 0, 0, false},
        {"preview", VisualizarImpressao, false, nullptr, 1, 0, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        loja->gravador().clear();
        loja->configurar(QStringLiteral("tipoimpressao"), c.modo);
        loja->configurar(QStringLiteral("impressaounica"), c.unica);
        ASSERT_TRUE(loja->irPara(lojateste::CodCafe));
        janela().Edit4->setText(QStringLiteral("CAFE"));
        ModalAnswerer dialogos;
        // A non-empty copies string is typed into the FQtdEtiqueta dialog; an empty one cancels
        // that dialog, and the message that follows is acknowledged.
        if (c.copias && *c.copias) {
            dialogos.expect()
                .expectName(QStringLiteral("FQtdEtiqueta"))
                .typeText(QLatin1String(c.copias))
                .clickButton(QStringLiteral("OK"));
        } else if (c.copias) {
            dialogos.expect().expectName(QStringLiteral("FQtdEtiqueta")).clickButton(QStringLiteral("Cancelar"));
            dialogos.expect().clickButton(QStringLiteral("OK")); // "Cancelado com Sucesso"
        }
        janela().EtiquetaReduzida1->trigger();
        ASSERT_TRUE(dialogos.done());
        ASSERT_EQ(int(trabalhos().size()), c.trabalhos);
        EXPECT_EQ(loja->gravador().copiesPrinted(), c.etiquetas);
        for (const report::RecordedJob& job : trabalhos()) {
            EXPECT_EQ(job.layoutName, QStringLiteral("frxREtiquetaGondolaReduzida"));
            EXPECT_EQ(job.title, QStringLiteral("Etiqueta Reduzida - CAFE TORRADO 500G"));
            EXPECT_EQ(job.kind, c.modo == ImpressaoDireta ? report::JobKind::Print : report::JobKind::Preview);
            if (job.kind == report::JobKind::Print) {
                EXPECT_EQ(job.printerName, impressoraComum);
            }
            EXPECT_EQ(texto(job, "MemoDescricao"), QStringLiteral("CAFE TORRADO 500G"));
            EXPECT_EQ(texto(job, "MemoCodigo"), QStringLiteral("Cod: 101"));
        }
        // Whether the search edit ends up empty must match the case: cleared after a direct print,
        // left as it was otherwise.
        EXPECT_EQ(janela().Edit4->text().isEmpty(), c.limpa);
    }
}

// ---- Updater, exceptions, check digit ------------------------------------------------------------------

TEST_F(ComandosLaterais, DownloadUpdaterFetchesChecksAndStartsTheUpdater)
{
    QTemporaryDir raiz;
    const QString pasta = raiz.filePath(QStringLiteral("programa"));
    QDir().mkpath(pasta);
    ServidorHttp servidor;
    const QString zip = raiz.filePath(QStringLiteral("atualizador.zip"));
    // The archive holds a fake updater built by AtualizadorFalso(25), and the route serves exactly
    // these bytes.
    CriaZip(zip, {{QStringLiteral("ParvolinoAtualizacao"), LeArquivo(AtualizadorFalso(25)), true}});
    const QByteArray bytes = LeArquivo(zip);
    servidor.Rota("/ParvolinoAtualizacao.zip", {200, bytes, {}, 0, false});
    // The version answer carries the archive's URL and the SHA-256 of the same bytes, so the
    // downloaded file passes its check.
    servidor.Rota("/getversao", {200,
                                 QStringLiteral(R"({"versao":25,"url":"%1","sha256":"%2"})")
                                     .arg(servidor.Url(QStringLiteral("/ParvolinoAtualizacao.zip")), Sha256(bytes))
                                     .toUtf8(),
                                 {},
                                 0,
                                 false});
    TConfigAtualizacao config;
    // The address is host and port of the local stub, without a scheme; the two-second limit keeps
    // a failed call short.
    config.Endereco = QStringLiteral("127.0.0.1:%1").arg(servidor.serverPort());
    config.TempoLimiteMs = 2000;
    config.PastaSistema = pasta;
    ConfigurarAtualizacaoAPI(config);
    CriarModuloAtualizacaoAPI();
    QStringList avisos;
    // Warnings to the user are captured instead of shown, and any captured warning fails the test
    // and is printed with it.
    DMAtualizacaoAPI->AvisarUsuario = [&avisos](const QString& t) { avisos << t; };

    janela().ui->DownloadAtualizador1->trigger();
    const QString iniciado = QDir(pasta).filePath(QStringLiteral("iniciado.txt"));
    // The updater counts as started once iniciado.txt appears in the program folder; the archive
    // must have been fetched exactly once.
    EXPECT_TRUE(Aguarda([&] { return QFileInfo::exists(iniciado); }, 15000)) << avisos.join(u'|').toStdString();
    EXPECT_EQ(servidor.Contagem("GET", "/ParvolinoAtualizacao.zip"), 1);
    EXPECT_TRUE(avisos.isEmpty()) << avisos.join(u'|').toStdString();
    // The module created by CriarModuloAtualizacaoAPI is deleted here so that it does not outlive
    // the stub server.
    delete DMAtualizacaoAPI;
}

TEST_F(ComandosLaterais, AnExceptionEscapingAHandlerIsLoggedAndShown)
{
    QTemporaryDir pasta;
    DefinirPastaLogErro(pasta.path());
    // The program's handling of an exception that leaves a handler (vcl::Application::notify).
    const auto escapar = [](const std::function<void()>& manipulador) {
        try {
            manipulador();
        } catch (...) {
            vcl::handleException();
        }
    };
    loja->configurar(QStringLiteral("codbarraauto"), 0);
    ASSERT_TRUE(loja->irPara(lojateste::CodSemBarras));
    // With the barcode table renamed, generating the code fails inside the handler, and the
    // message shown must name the table.
    sql("ALTER TABLE codigobarra RENAME TO codigobarra_fora");
    ModalAnswerer dialogos;
    dialogos.expect().expectName(QStringLiteral("ExceptionMessage")).clickButton(QStringLiteral("OK"));
    dialogos.expect().expectName(QStringLiteral("ExceptionMessage")).clickButton(QStringLiteral("OK"));
    escapar([&] { janela().Btn_GerarCodClick(); });
    // A second, separate exception carries a password in its text, to show how the log writes it.
    escapar([] { throw vcl::Exception(QStringLiteral("Falha ao conectar: password=segredo")); });
    ASSERT_TRUE(dialogos.done());
    const QString mostrado = dialogos.shown().at(0).text;
    EXPECT_TRUE(mostrado.contains(QStringLiteral("codigobarra"))) << mostrado.toStdString();

    const QString log = QString::fromUtf8(LeArquivo(CaminhoLogErro()));
    const QString traco = QString(96, u'-');
    // Each entry begins with a dd/mm/yyyy date, an optional hh:mm:ss time and a colon, and ends
    // with the message, CRLF, 96 dashes and CRLF.
    EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^\d\d/\d\d/\d{4}( \d\d:\d\d:\d\d)?:)")).match(log).hasMatch())
        << log.toStdString();
    EXPECT_TRUE(log.contains(u':' + mostrado + QStringLiteral("\r\n") + traco + QStringLiteral("\r\n")));
    // A secret in a message is not written in the clear.
    EXPECT_TRUE(log.endsWith(QStringLiteral(":Falha ao conectar: password=***\r\n") + traco + QStringLiteral("\r\n")))
        << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("segredo")));
    // The log folder setting is undone before the temporary folder is removed.
    DefinirPastaLogErro(QString());
}

TEST(ComandosLateraisEan13, SameDigitAsTheSharedCheckDigit)
{
    struct Caso {
        const char* doze;
        const char* digito;
    };
    const Caso casos[] = {
        {"789123456789", "5"}, {"000000000000", "0"}, {"999999990123", "2"},
        {"789000000001", "7"}, {"400638133393", "1"}, {"123456789012", "8"},
    };
    // No database is needed here: the window is built on a fresh application context only to call
    // its EAN13 member.
    ContextoAplicacao contexto;
    TFImprimeEtiqueta janela(&contexto);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.doze);
        // The window's own digit must equal the shared DigitoEAN13 for every case. For
        // "789123456789" the digits in odd places add to 36, those in even places to 33, which
        // times three is 99; the total is 135, and 10 minus 5 gives the expected 5.
        EXPECT_EQ(janela.EAN13(QLatin1String(c.doze)), QLatin1String(c.digito));
        EXPECT_EQ(DigitoEAN13(QLatin1String(c.doze)), QLatin1String(c.digito));
    }
}

} // namespace
