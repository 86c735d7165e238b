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

QString L(const char* s)
{
    return QString::fromUtf8(s);
}

const char* const Medicamento = "9,6cm Largura x 3,8cm Altura = 1 Etiqueta";
const char* const Esterilizacao = "5cm Largura x 4cm Altura = 2 Etiquetas MOD 01";

constexpr int CodFormula = 301;
constexpr int CodSemComposicao = 302;
constexpr int CodClienteMaria = 501;

TFDadosMedicamento& dados(QWidget* w)
{
    auto* d = qobject_cast<TFDadosMedicamento*>(w);
    EXPECT_NE(d, nullptr);
    return *d;
}

class BlocosMedicamentoTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!testsupport::postgresServer())
            return;
        loja = new Loja(QStringLiteral("dispatch_medicamento"));
        db::Connection& c = loja->conexao();
        c.execute(L("INSERT INTO produto (codproduto, descricao, preco, unidademedida, aplicacao) VALUES "
                    "(301, 'FORMULA MANIPULADA 60 CAPS', 89.90, 'UN', 'Tomar 1 cápsula ao dia após o almoço'), "
                    "(302, 'FORMULA SIMPLES 30 CAPS', 39.90, 'UN', NULL), "
                    "(311, 'MAGNESIO QUELATO', 1, 'G', NULL), (312, 'ACIDO FOLICO', 1, 'G', NULL), "
                    "(313, 'ZINCO', 1, 'G', NULL)"));
        // Entered out of alphabetical order: the label keeps the order they were entered in.
        c.execute(L("INSERT INTO produtoorigemfinal (codprodutoorigem, codprodutofinal, quantidade, precoreceita) "
                    "VALUES (311, 301, 200, 12.5), (312, 301, 0.4, 3), (313, 301, 15, 4.75)"));
        c.execute(L("INSERT INTO cliente (codcliente, razaosocialnome) VALUES (501, 'MARIA DA SILVA'), "
                    "(502, 'JOSE PEREIRA')"));
        loja->janela().AbrirListaProdutos();
    }
    static void TearDownTestSuite()
    {
        delete loja;
        loja = nullptr;
    }
    void SetUp() override
    {
        REQUIRE_POSTGRES();
        loja->configurar(L("impressaounica"), false);
        janela().mobile = false;
        ContextoImpressao = {};
        ContextoImpressao.TipoImpressaoAtual = ImpressaoDireta;
        ContextoImpressao.ImpressoraImpressao = L("Argox");
        loja->gravador().clear();
    }
    TFImprimeEtiqueta& janela() { return loja->janela(); }
    report::RecordingSink& gravador() { return loja->gravador(); }
    void imprimir(const char* modelo, int codigo = 101)
    {
        ASSERT_TRUE(loja->irPara(codigo));
        ContextoImpressao.ModeloImpressao = L(modelo);
        gravador().clear();
        ImprimirEtiqueta(janela(), 13);
    }
    QString texto(const char* objeto, size_t job = 0) const
    {
        const auto& jobs = loja->gravador().jobs();
        if (jobs.size() <= job || jobs[job].pages.empty())
            return L("<no job>");
        const report::RecordedObject* o = jobs[job].pages[0].find(L(objeto));
        return o ? o->text : L("<none>");
    }

    static inline Loja* loja = nullptr;
};

TEST_F(BlocosMedicamentoTest, DialogFillsTheType1LabelFromListsSearchAndComposition)
{
    {
        ModalAnswerer dialogos;
        dialogos.expect()
            .expectName(L("FDadosMedicamento"))
            .run([](QWidget* w) {
                TFDadosMedicamento& d = dados(w);
                EXPECT_EQ(d.windowTitle(), L("Dados do Medicamento"));
                EXPECT_EQ(d.rgTipo->checkedId(), 0);
                // Every customer and product, with the blank entry first in the customers.
                EXPECT_EQ(d.QClientes->recordCount(), 3);
                EXPECT_EQ(d.QClientes->fieldByName(L("razaosocialnome")).asString(), QString());
                d.dblkpClientes->setKeyValue(CodClienteMaria);
                d.edtDataFabricacao->setText(L("01/12/2026"));
                d.edtDataVencimento->setText(L("01/03/2027"));
                d.edtIndicacao->setPlainText(L("texto que some"));
            })
            .clickButton(L("BtnPesqProduto"));
        dialogos.expect()
            .expectName(L("FPesquisaProdutoEtiqueta"))
            .typeText(L("MANIPULADA"), L("Edit2"))
            .pressKey(Qt::Key_Return)
            .clickButton(L("Ok"));
        dialogos.expect()
            .run([](QWidget* w) {
                TFDadosMedicamento& d = dados(w);
                EXPECT_EQ(d.dblkpProdutos->KeyValue().toInt(), CodFormula);
                EXPECT_EQ(d.edtIndicacao->toPlainText(), L("Tomar 1 cápsula ao dia após o almoço"));
                EXPECT_EQ(d.QComposicao->recordCount(), 3);
                d.edtLote->setText(L("L2026-118"));
                d.edtMedico->setText(L("DRA. ANA SOUZA"));
                d.rgUso->button(1)->setChecked(true);
            })
            .clickButton(L("Gravar"));
        dialogos.expect().expectName(L("FQtdEtiqueta")).typeText(L("2")).clickButton(L("OK"));
        const QString busca = janela().Edit4->text();
        imprimir(Medicamento);
        ASSERT_TRUE(dialogos.done());
        EXPECT_EQ(janela().Edit4->text(), busca); // the search edits keep their text
    }
    ASSERT_EQ(gravador().copiesPrinted(), 2);
    EXPECT_EQ(gravador().jobs()[0].layoutName, L("frxEtiqueta9x3MOD1"));
    EXPECT_EQ(gravador().jobs()[0].printerName, L("Argox"));
    EXPECT_EQ(texto("MemoCliente"), L("MARIA DA SILVA"));
    EXPECT_EQ(texto("MemoProduto"), L("FORMULA MANIPULADA 60 CAPS"));
    EXPECT_EQ(texto("MemoComposicao"), L("MAGNESIO QUELATO ; ACIDO FOLICO ; ZINCO"));
    EXPECT_EQ(texto("MemoIndicacao"), L("Tomar 1 cápsula ao dia após o almoço"));
    EXPECT_EQ(texto("MemoLote"), L("Lote L2026-118"));
    EXPECT_EQ(texto("MemoUso"), L("Uso Externo"));
    EXPECT_EQ(texto("MemoFab"), L("Fab.: 01/12/2026"));
    EXPECT_EQ(texto("MemoVen"), L("Ven.: 01/03/2027"));
    EXPECT_EQ(texto("MemoDoutor"), L("Dr(a).: DRA. ANA SOUZA"));
    // Printed: the next label starts with a fresh form.
    EXPECT_EQ(FDadosMedicamento, nullptr);
}

TEST_F(BlocosMedicamentoTest, Type2PreviewShowsTheNumberAndCouncilAndNoCustomerIsEmpty)
{
    ContextoImpressao.TipoImpressaoAtual = VisualizarImpressao;
    {
        ModalAnswerer dialogos;
        dialogos.expect()
            .run([](QWidget* w) {
                TFDadosMedicamento& d = dados(w);
                d.dblkpProdutos->setKeyValue(CodSemComposicao);
                d.dblkpProdutosExit();
                d.edtNumero->setText(L("PED-7781"));
                d.edtMedico->setText(L("DR. LUIZ"));
                d.edtCRF->setText(L("CRM-SP 12345"));
                d.edtDataFabricacao->setText(L("10/12/2026"));
                d.rgTipo->button(1)->setChecked(true);
            })
            .clickButton(L("Gravar"));
        imprimir(Medicamento);
    }
    ASSERT_EQ(gravador().jobs().size(), 1u);
    EXPECT_EQ(gravador().jobs()[0].kind, report::JobKind::Preview);
    EXPECT_EQ(gravador().jobs()[0].layoutName, L("frxEtiqueta9x3MOD2"));
    EXPECT_EQ(texto("MemoCliente"), QString());
    EXPECT_EQ(texto("MemoNumero"), L("Num: PED-7781"));
    EXPECT_EQ(texto("MemoDoutor"), L("Dr(a).: DR. LUIZ - CRF: CRM-SP 12345"));
    EXPECT_EQ(texto("MemoPedido"), L("Ped.: 10/12/2026"));
    EXPECT_EQ(texto("MemoComposicao"), QString()); // a product without components
    EXPECT_EQ(texto("MemoIndicacao"), QString());
}

TEST_F(BlocosMedicamentoTest, RefusalCancelAndCloseBoxPrintNothingAndKeepTheForm)
{
    TFDadosMedicamento* form = nullptr;
    {
        ModalAnswerer dialogos;
        dialogos.expect()
            .run([&form](QWidget* w) {
                form = &dados(w);
                form->dblkpProdutos->setKeyValue(0); // the blank entry
                form->edtLote->setText(L("L-9"));
                form->edtDataVencimento->setText(L("31/02/2027"));
            })
            .clickButton(L("Gravar"));
        dialogos.expect().clickButton(L("OK")); // "Selecione um produto!"
        dialogos.expect()
            .run([](QWidget* w) { dados(w).dblkpProdutos->setKeyValue(CodFormula); })
            .clickButton(L("Gravar"));
        dialogos.expect().clickButton(L("OK")); // the date that does not exist
        dialogos.expect().clickButton(L("Cancelar"));
        dialogos.expect().clickButton(L("OK")); // "Operação Cancelada!"
        imprimir(Medicamento);
        ASSERT_TRUE(dialogos.done());
        EXPECT_EQ(dialogos.shown().at(1).text, L("Selecione um produto!"));
        EXPECT_TRUE(dialogos.shown().at(3).text.contains(L("Data de Vencimento")));
        EXPECT_EQ(dialogos.shown().at(5).text, L("Operação Cancelada!"));
    }
    EXPECT_TRUE(gravador().jobs().empty());
    EXPECT_EQ(FDadosMedicamento, form);

    // The close box is a Cancel too, even after an earlier Gravar left the flag clear.
    {
        ModalAnswerer dialogos;
        dialogos.expect().run([](QWidget* w) { EXPECT_EQ(dados(w).edtLote->text(), L("L-9")); }).close();
        dialogos.expect().clickButton(L("OK"));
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
                dados(w).edtDataVencimento->setText(L("28/02/2027"));
            })
            .clickButton(L("Gravar"));
        imprimir(Medicamento);
    }
    ASSERT_EQ(gravador().jobs().size(), 1u);
    EXPECT_EQ(texto("MemoLote"), L("Lote L-9"));
    EXPECT_EQ(texto("MemoVen"), L("Ven.: 28/02/2027"));
    EXPECT_EQ(FDadosMedicamento, nullptr);
}

TEST_F(BlocosMedicamentoTest, LeavingTheProductReplacesTheTypedIndication)
{
    TFDadosMedicamento d(nullptr, &loja->conexao());
    d.FormShow();
    d.dblkpProdutos->setKeyValue(CodFormula);
    d.edtIndicacao->setPlainText(L("digitado"));
    d.dblkpProdutosExit();
    EXPECT_EQ(d.edtIndicacao->toPlainText(), L("Tomar 1 cápsula ao dia após o almoço"));
    d.dblkpProdutos->setKeyValue(CodSemComposicao);
    d.dblkpProdutosExit();
    EXPECT_TRUE(d.edtIndicacao->toPlainText().isEmpty());
    EXPECT_EQ(d.QComposicao->recordCount(), 0);
}

// ---- Sterilisation control label ----

void preencherEsterilizacao(QWidget* w, const char* operador)
{
    auto* f = qobject_cast<TFEtiquetaEsterelizacao*>(w);
    ASSERT_NE(f, nullptr);
    f->edtCiclo->setText(L("1234556"));
    f->edtPecas->setText(L("10"));
    f->dtImpressao->setText(L("14/12/2026"));
    f->dtValidadeLote->setText(L("14/12/2027"));
    f->edtLote->setText(L("102030"));
    f->edtResponsavel->setText(L("ANA ENFERMEIRA"));
    f->edtOperador->setText(L(operador));
}

TEST_F(BlocosMedicamentoTest, SterilisationLabelPrintsTheWindowsDataAfterTheirCaptions)
{
    {
        ModalAnswerer dialogos;
        dialogos.expect()
            .expectName(L("FEtiquetaEsterelizacao"))
            .run([](QWidget* w) { preencherEsterilizacao(w, ""); })
            .clickButton(L("Imprimir"));
        dialogos.expect().clickButton(L("OK")); // the empty operator is named
        dialogos.expect().run([](QWidget* w) { preencherEsterilizacao(w, "JOAO OPERADOR"); }).clickButton(L("Imprimir"));
        dialogos.expect().expectName(L("FQtdEtiqueta")).typeText(L("3")).clickButton(L("OK"));
        imprimir(Esterilizacao, 101);
        ASSERT_TRUE(dialogos.done());
        EXPECT_EQ(dialogos.shown().at(1).text, L("Informe o campo Operador."));
    }
    ASSERT_EQ(gravador().copiesPrinted(), 3);
    EXPECT_EQ(gravador().jobs()[0].layoutName, L("frx5X42MOD01"));
    const struct {
        const char* objeto;
        const char* texto;
    } esperados[] = {{"MATERIAL", "MATERIAL: CAFE TORRADO 500G"},
                     {"DATA", "DATA: 14/12/2026"},
                     {"CICLO", "CICLO: 1234556"},
                     {"VALIDADE", "VAL.:14/12/2027"},
                     {"PECAS", "PEÇAS: 10"},
                     {"LOTE", "LOTE: 102030"},
                     {"RESPONSAVEL", "RESP.: ANA ENFERMEIRA"},
                     {"OPERADOR", "OP.: JOAO OPERADOR"}};
    for (const auto& e : esperados) {
        EXPECT_EQ(texto(e.objeto), L(e.texto));
        EXPECT_EQ(texto((std::string(e.objeto) + "2").c_str()), L(e.texto)); // both labels alike
    }
    // The window's own "Imprimir" prints its own label again once the dispatcher is done with it.
    ASSERT_NE(FEtiquetaEsterelizacao, nullptr);
    EXPECT_FALSE(FEtiquetaEsterelizacao->entregarDados);

    // The close box prints nothing.
    {
        ModalAnswerer dialogos;
        dialogos.expect().expectName(L("FEtiquetaEsterelizacao")).close();
        imprimir(Esterilizacao, 102);
    }
    EXPECT_TRUE(gravador().jobs().empty());
}

} // namespace
