// The medicine label driven through its dialog on real widgets (lists, search, composition, indication, the
// refusal, Cancel and the close box, both label types) and the sterilisation label from the sterilisation
// window opened on the current product, through the dispatcher over a small shop (recording sink).
#include "controls/TDBLookupComboBoxC.h"
#include "dialogs/TFDadosMedicamento.h"
#include "dispatch/Imprimir.h"
#include "jobs/TFEtiquetaEsterelizacao.h"
#include "platform/db/Query.h"
#include "platform/report/RecordingSink.h"
#include "platform/vcl/DateEdit.h"
#include "shell/ContextoImpressao.h"
#include "shell/ModelosEtiqueta.h"
#include "shell/TFImprimeEtiqueta.h"
#include "tests/dispatch/LojaTeste.h"
#include "tests/support/Modal.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

using lojateste::Loja;
using testsupport::ModalAnswerer;

namespace {

// Builds a QString from a UTF-8 literal. Every expected text and SQL string in the suite goes
// through it, including accented ones such as "cápsula" and "Operação", so the comparisons with
// widget and recorded text match character for character.
QString M(const char* s)
{
    return QString::fromUtf8(s);
}

// The two model names that imprimir puts into ContextoImpressao.ModeloImpressao. They are passed
// exactly as written, commas and spacing included.
const char* const Medicamento = "9,6cm Largura x 3,8cm Altura = 1 Etiqueta";
const char* const Esterilizacao = "5cm Largura x 4cm Altura = 2 Etiquetas MOD 01";

// These codes are rows that SetUpTestSuite inserts. Product 301 has an aplicacao text and three
// components, product 302 has neither, and customer 501 is MARIA DA SILVA.
constexpr int CodFormula = 301;
constexpr int CodSemComposicao = 302;
constexpr int CodClienteMaria = 501;

// Casts the widget handed to a modal callback to the medicine dialog. When the modal is some other
// window, the cast fails and a test failure is recorded.
TFDadosMedicamento& dados(QWidget* w)
{
    auto* d = qobject_cast<TFDadosMedicamento*>(w);
    EXPECT_NE(d, nullptr);
    return *d;
}

// One Loja is shared by every test in the suite and is built once. Each test then resets the
// single-print option and the mobile flag, and starts a new job in SetUp.
class BlocosMedicamentoTest : public ::testing::Test {
protected:
    // Without a PostgreSQL server, loja stays null and the REQUIRE_POSTGRES in SetUp stops each
    // test before it uses loja. With a server, the rows are added and the product list is
    // reopened.
    static void SetUpTestSuite()
    {
        if (!testsupport::postgresServer())
            return;
        loja = new Loja(QStringLiteral("dispatch_medicamento"));
        db::Connection& c = loja->conexao();
        c.execute(M("INSERT INTO produto (codproduto, descricao, preco, unidademedida, aplicacao) VALUES "
                    "(301, 'FORMULA MANIPULADA 60 CAPS', 89.90, 'UN', 'Tomar 1 cápsula ao dia após o almoço'), "
                    "(302, 'FORMULA SIMPLES 30 CAPS', 39.90, 'UN', NULL), "
                    "(311, 'MAGNESIO QUELATO', 1, 'G', NULL), (312, 'ACIDO FOLICO', 1, 'G', NULL), "
                    "(313, 'ZINCO', 1, 'G', NULL)"));
        // Entered out of alphabetical order: the label keeps the order they were entered in.
        c.execute(M("INSERT INTO produtoorigemfinal (codprodutoorigem, codprodutofinal, quantidade, precoreceita) "
                    "VALUES (311, 301, 200, 12.5), (312, 301, 0.4, 3), (313, 301, 15, 4.75)"));
        // Customer 502 is never chosen. It only counts toward the three lookup records, which are
        // the blank entry plus these two customers.
        c.execute(M("INSERT INTO cliente (codcliente, razaosocialnome) VALUES (501, 'MARIA DA SILVA'), "
                    "(502, 'JOSE PEREIRA')"));
        // The inserts above come after the shop was built, so the window's product data is
        // reopened to include codes 301 to 313.
        loja->reabrirProdutos();
    }
    // The pointer is reset after the delete so that it never refers to the freed shop.
    static void TearDownTestSuite()
    {
        delete loja;
        loja = nullptr;
    }
    // REQUIRE_POSTGRES has to come first, because loja is null when there is no server. The mobile
    // flag is cleared so that copies come from the FQtdEtiqueta dialog rather than from a queued
    // request.
    void SetUp() override
    {
        REQUIRE_POSTGRES();
        loja->configurar(M("impressaounica"), false);
        janela().mobile = false;
        loja->novoTrabalho();
    }
    TFImprimeEtiqueta& janela() { return loja->janela(); }
    report::RecordingSink& gravador() { return loja->gravador(); }
    // Moves to the product, sets the model and clears the recorder, so only this call's jobs are
    // inspected, then dispatches. An ASSERT_TRUE failure here returns from this helper only, not
    // from the calling test. Product 101 comes from the shared shop; the sterilisation test shows
    // its description as CAFE TORRADO 500G.
    void imprimir(const char* modelo, int codigo = 101)
    {
        ASSERT_TRUE(loja->irPara(codigo));
        ContextoImpressao.ModeloImpressao = M(modelo);
        gravador().clear();
        ImprimirEtiqueta(janela(), 13);
    }
    QString texto(const char* objeto, size_t job = 0) const
    {
        const auto& jobs = loja->gravador().jobs();
        if (jobs.size() <= job || jobs[job].pages.empty())
            return M("<no job>");
        const report::RecordedObject* o = jobs[job].pages[0].find(M(objeto));
        return o ? o->text : M("<none>");
    }

    // The static inline member lets the static suite hooks and the per-test fixtures share one
    // shop.
    static inline Loja* loja = nullptr;
};

TEST_F(BlocosMedicamentoTest, DialogFillsTheType1LabelFromListsSearchAndComposition)
{
    {
        // Each expect() answers the next modal in the order the modals are shown. The inner block
        // limits the answerer to the print call, and the recorder is checked after it.
        ModalAnswerer dialogos;
        dialogos.expect()
            .expectName(M("FDadosMedicamento"))
            .run([](QWidget* w) {
                TFDadosMedicamento& d = dados(w);
                EXPECT_EQ(d.windowTitle(), M("Dados do Medicamento"));
                EXPECT_EQ(d.rgTipo->checkedId(), 0);
                // Every customer and product, with the blank entry first in the customers.
                EXPECT_EQ(d.QClientes->recordCount(), 3);
                EXPECT_EQ(d.QClientes->fieldByName(M("razaosocialnome")).asString(), QString());
                d.dblkpClientes->setKeyValue(CodClienteMaria);
                d.edtDataFabricacao->setText(M("01/12/2026"));
                d.edtDataVencimento->setText(M("01/03/2027"));
                // This text is typed before any product is picked. Choosing a product through the
                // search replaces it with that product's aplicacao, which is checked on the
                // dialog's second showing.
                d.edtIndicacao->setPlainText(M("texto que some"));
            })
            .clickButton(M("BtnPesqProduto"));
        dialogos.expect()
            .expectName(M("FPesquisaProdutoEtiqueta"))
            .typeText(M("MANIPULADA"), M("Edit2"))
            .pressKey(Qt::Key_Return)
            .clickButton(M("Ok"));
        // No name is checked here: this is the same medicine dialog, back after the search closed
        // with Ok.
        dialogos.expect()
            .run([](QWidget* w) {
                TFDadosMedicamento& d = dados(w);
                EXPECT_EQ(d.dblkpProdutos->KeyValue().toInt(), CodFormula);
                EXPECT_EQ(d.edtIndicacao->toPlainText(), M("Tomar 1 cápsula ao dia após o almoço"));
                EXPECT_EQ(d.QComposicao->recordCount(), 3);
                d.edtLote->setText(M("L2026-118"));
                d.edtMedico->setText(M("DRA. ANA SOUZA"));
                // Button id 1 of rgUso produces "Uso Externo" on the label.
                d.rgUso->button(1)->setChecked(true);
            })
            .clickButton(M("Gravar"));
        dialogos.expect().expectName(M("FQtdEtiqueta")).typeText(M("2")).clickButton(M("OK"));
        // The main window's search text is captured before printing to prove the dialog flow
        // leaves it untouched.
        const QString busca = janela().Edit4->text();
        imprimir(Medicamento);
        ASSERT_TRUE(dialogos.done());
        EXPECT_EQ(janela().Edit4->text(), busca); // the search edits keep their text
    }
    // Two copies were typed, so two copies are recorded, both on the Argox printer.
    ASSERT_EQ(gravador().copiesPrinted(), 2);
    EXPECT_EQ(gravador().jobs()[0].layoutName, M("frxEtiqueta9x3MOD1"));
    EXPECT_EQ(gravador().jobs()[0].printerName, M("Argox"));
    EXPECT_EQ(texto("MemoCliente"), M("MARIA DA SILVA"));
    EXPECT_EQ(texto("MemoProduto"), M("FORMULA MANIPULADA 60 CAPS"));
    // The components are joined with " ; " in the order they were inserted (311, 312, 313), not
    // alphabetically. Alphabetical order would put ACIDO FOLICO first.
    EXPECT_EQ(texto("MemoComposicao"), M("MAGNESIO QUELATO ; ACIDO FOLICO ; ZINCO"));
    EXPECT_EQ(texto("MemoIndicacao"), M("Tomar 1 cápsula ao dia após o almoço"));
    EXPECT_EQ(texto("MemoLote"), M("Lote L2026-118"));
    EXPECT_EQ(texto("MemoUso"), M("Uso Externo"));
    EXPECT_EQ(texto("MemoFab"), M("Fab.: 01/12/2026"));
    EXPECT_EQ(texto("MemoVen"), M("Ven.: 01/03/2027"));
    EXPECT_EQ(texto("MemoDoutor"), M("Dr(a).: DRA. ANA SOUZA"));
    // Printed: the next label starts with a fresh form.
    EXPECT_EQ(FDadosMedicamento, nullptr);
}

TEST_F(BlocosMedicamentoTest, Type2PreviewShowsTheNumberAndCouncilAndNoCustomerIsEmpty)
{
    // Preview mode records a Preview job, and no copies dialog is expected.
    ContextoImpressao.TipoImpressaoAtual = VisualizarImpressao;
    {
        ModalAnswerer dialogos;
        dialogos.expect()
            .run([](QWidget* w) {
                TFDadosMedicamento& d = dados(w);
                d.dblkpProdutos->setKeyValue(CodSemComposicao);
                // The exit handler is called by hand after setKeyValue, as leaving the field would
                // call it. The last medicine test shows that this handler reloads the indication
                // and the composition.
                d.dblkpProdutosExit();
                d.edtNumero->setText(M("PED-7781"));
                d.edtMedico->setText(M("DR. LUIZ"));
                d.edtCRF->setText(M("CRM-SP 12345"));
                d.edtDataFabricacao->setText(M("10/12/2026"));
                // rgTipo id 1 selects the type-2 layout frxEtiqueta9x3MOD2, with the Num, CRF and
                // Ped. captions.
                d.rgTipo->button(1)->setChecked(true);
            })
            .clickButton(M("Gravar"));
        imprimir(Medicamento);
    }
    ASSERT_EQ(gravador().jobs().size(), 1u);
    EXPECT_EQ(gravador().jobs()[0].kind, report::JobKind::Preview);
    EXPECT_EQ(gravador().jobs()[0].layoutName, M("frxEtiqueta9x3MOD2"));
    EXPECT_EQ(texto("MemoCliente"), QString());
    EXPECT_EQ(texto("MemoNumero"), M("Num: PED-7781"));
    EXPECT_EQ(texto("MemoDoutor"), M("Dr(a).: DR. LUIZ - CRF: CRM-SP 12345"));
    EXPECT_EQ(texto("MemoPedido"), M("Ped.: 10/12/2026"));
    EXPECT_EQ(texto("MemoComposicao"), QString()); // a product without components
    EXPECT_EQ(texto("MemoIndicacao"), QString());
}

TEST_F(BlocosMedicamentoTest, RefusalCancelAndCloseBoxPrintNothingAndKeepTheForm)
{
    // The dialog pointer is captured so the test can prove that a refused or cancelled print keeps
    // the same form, with what was typed in it.
    TFDadosMedicamento* form = nullptr;
    {
        ModalAnswerer dialogos;
        dialogos.expect()
            .run([&form](QWidget* w) {
                form = &dados(w);
                // Key 0 is the blank entry, so Gravar is refused with "Selecione um produto!" and
                // the dialog shows again.
                form->dblkpProdutos->setKeyValue(0); // the blank entry
                form->edtLote->setText(M("L-9"));
                // 31/02/2027 is not a real date, so the second Gravar is refused on the expiry
                // date even though a product is now set.
                form->edtDataVencimento->setText(M("31/02/2027"));
            })
            .clickButton(M("Gravar"));
        dialogos.expect().clickButton(M("OK")); // "Selecione um produto!"
        dialogos.expect()
            .run([](QWidget* w) { dados(w).dblkpProdutos->setKeyValue(CodFormula); })
            .clickButton(M("Gravar"));
        dialogos.expect().clickButton(M("OK")); // the date that does not exist
        // After both refusals the dialog is open a third time. Cancelar closes it, and a message
        // confirms the cancellation.
        dialogos.expect().clickButton(M("Cancelar"));
        dialogos.expect().clickButton(M("OK")); // "Operação Cancelada!"
        imprimir(Medicamento);
        ASSERT_TRUE(dialogos.done());
        // shown() indexes every modal in order: 0 is the dialog, 1 the product message, 2 the
        // dialog, 3 the date message, 4 the dialog and 5 the cancel message.
        EXPECT_EQ(dialogos.shown().at(1).text, M("Selecione um produto!"));
        EXPECT_TRUE(dialogos.shown().at(3).text.contains(M("Data de Vencimento")));
        EXPECT_EQ(dialogos.shown().at(5).text, M("Operação Cancelada!"));
    }
    EXPECT_TRUE(gravador().jobs().empty());
    // A cancel leaves the global form in place, so the next print reopens it with its fields kept.
    EXPECT_EQ(FDadosMedicamento, form);

    // The close box is a Cancel too, even after an earlier Gravar left the flag clear.
    {
        ModalAnswerer dialogos;
        // The lot typed before is still there. close() uses the window's close box, and the OK
        // that follows dismisses the cancellation message.
        dialogos.expect().run([](QWidget* w) { EXPECT_EQ(dados(w).edtLote->text(), M("L-9")); }).close();
        dialogos.expect().clickButton(M("OK"));
        imprimir(Medicamento);
    }
    EXPECT_TRUE(gravador().jobs().empty());
    EXPECT_EQ(FDadosMedicamento, form);

    // The same form, with what was typed, then Gravar prints.
    ContextoImpressao.TipoImpressaoAtual = VisualizarImpressao;
    {
        ModalAnswerer dialogos;
        dialogos.expect()
            .run([form](QWidget* w) {
                EXPECT_EQ(&dados(w), form);
                // The expiry is changed to a real date, so Gravar goes through. The lot typed in
                // the first block prints as "Lote L-9".
                dados(w).edtDataVencimento->setText(M("28/02/2027"));
            })
            .clickButton(M("Gravar"));
        imprimir(Medicamento);
    }
    ASSERT_EQ(gravador().jobs().size(), 1u);
    EXPECT_EQ(texto("MemoLote"), M("Lote L-9"));
    EXPECT_EQ(texto("MemoVen"), M("Ven.: 28/02/2027"));
    // After a successful print the global is cleared, so the next label opens a new form.
    EXPECT_EQ(FDadosMedicamento, nullptr);
}

TEST_F(BlocosMedicamentoTest, LeavingTheProductReplacesTheTypedIndication)
{
    // Builds the dialog directly on the shop's connection with no modal loop. FormShow is called
    // by hand to load the lookups before the product is set.
    TFDadosMedicamento d(nullptr, &loja->conexao());
    d.FormShow();
    d.dblkpProdutos->setKeyValue(CodFormula);
    d.edtIndicacao->setPlainText(M("digitado"));
    // Leaving the product field overwrites the typed indication with the product's aplicacao, even
    // though the user had typed text there.
    d.dblkpProdutosExit();
    EXPECT_EQ(d.edtIndicacao->toPlainText(), M("Tomar 1 cápsula ao dia após o almoço"));
    d.dblkpProdutos->setKeyValue(CodSemComposicao);
    d.dblkpProdutosExit();
    // Product 302 has a NULL aplicacao and no components, so the indication is emptied and the
    // composition query holds no rows.
    EXPECT_TRUE(d.edtIndicacao->toPlainText().isEmpty());
    EXPECT_EQ(d.QComposicao->recordCount(), 0);
}

// ---- Sterilisation control label ----

void preencherEsterilizacao(QWidget* w, const char* operador)
{
    // Fills every field of the sterilisation window. Only the operator varies, because an empty
    // operator is refused with a message. An ASSERT_NE failure returns from this helper only.
    auto* f = qobject_cast<TFEtiquetaEsterelizacao*>(w);
    ASSERT_NE(f, nullptr);
    f->edtCiclo->setText(M("123456"));
    f->edtPecas->setText(M("10"));
    f->dtImpressao->setText(M("14/12/2026"));
    f->dtValidadeLote->setText(M("14/12/2027"));
    f->edtLote->setText(M("102030"));
    f->edtResponsavel->setText(M("ANA ENFERMEIRA"));
    f->edtOperador->setText(M(operador));
}

TEST_F(BlocosMedicamentoTest, SterilisationLabelPrintsTheWindowsDataAfterTheirCaptions)
{
    {
        ModalAnswerer dialogos;
        dialogos.expect()
            .expectName(M("FEtiquetaEsterelizacao"))
            .run([](QWidget* w) { preencherEsterilizacao(w, ""); })
            .clickButton(M("Imprimir"));
        // The first Imprimir is refused for the empty operator, and the window shows again for the
        // second fill.
        dialogos.expect().clickButton(M("OK")); // the empty operator is named
        dialogos.expect().run([](QWidget* w) { preencherEsterilizacao(w, "JOAO OPERADOR"); }).clickButton(M("Imprimir"));
        dialogos.expect().expectName(M("FQtdEtiqueta")).typeText(M("3")).clickButton(M("OK"));
        // Product 101 is CAFE TORRADO 500G, which the MATERIAL line expects.
        imprimir(Esterilizacao, 101);
        ASSERT_TRUE(dialogos.done());
        EXPECT_EQ(dialogos.shown().at(1).text, M("Informe o campo Operador."));
    }
    // Three copies were typed, and the layout for this model is frx5X42MOD01.
    ASSERT_EQ(gravador().copiesPrinted(), 3);
    EXPECT_EQ(gravador().jobs()[0].layoutName, M("frx5X42MOD01"));
    // Each object's expected text is its caption followed by the value typed in the window. The
    // loop checks each name and its twin with a "2" suffix.
    const struct {
        const char* objeto;
        const char* texto;
    } esperados[] = {{"MATERIAL", "MATERIAL: CAFE TORRADO 500G"},
                     {"DATA", "DATA: 14/12/2026"},
                     {"CICLO", "CICLO: 123456"},
                     {"VALIDADE", "VAL.:14/12/2027"},
                     {"PECAS", "PEÇAS: 10"},
                     {"LOTE", "LOTE: 102030"},
                     {"RESPONSAVEL", "RESP.: ANA ENFERMEIRA"},
                     {"OPERADOR", "OP.: JOAO OPERADOR"}};
    for (const auto& e : esperados) {
        EXPECT_EQ(texto(e.objeto).toStdString(), e.texto);
        EXPECT_EQ(texto((std::string(e.objeto) + "2").c_str()).toStdString(), e.texto); // both labels alike
    }
    // The window's own "Imprimir" prints its own label again once the dispatcher is done with it.
    ASSERT_NE(FEtiquetaEsterelizacao, nullptr);
    // The flag that hands the window's data to the dispatcher is clear again once the print is
    // done.
    EXPECT_FALSE(FEtiquetaEsterelizacao->entregarDados);

    // The close box prints nothing.
    {
        ModalAnswerer dialogos;
        // On product 102, closing the window by its close box ends the print with no job and no
        // message.
        dialogos.expect().expectName(M("FEtiquetaEsterelizacao")).close();
        imprimir(Esterilizacao, 102);
    }
    EXPECT_TRUE(gravador().jobs().empty());
}

} // namespace
