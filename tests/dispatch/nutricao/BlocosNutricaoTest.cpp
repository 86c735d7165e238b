// The nutrition and dated food label blocks on a real main window over the butcher tests' shop, with
// nutrition data added: which dialogs each model asks and which layout it prints in direct, preview and
// mobile mode; that closing any dialog or prompt prints nothing; that a product without nutrition data is
// named and prints nothing; the warnings of one product never printing on the next; what the dates dialog,
// the lot chosen and the typed portion weight put on the label; the product list left as the user had it.
#include "dialogs/TFDatasFabVal.h"
#include "dialogs/TFInformacoesFabricante.h"
#include "controls/TDBLookupComboBoxC.h"
#include "dispatch/BlocosNutricao.h"
#include "dispatch/Imprimir.h"
#include "platform/db/Query.h"
#include "platform/report/Layout.h"
#include "platform/report/LayoutRegistry.h"
#include "platform/vcl/DateEdit.h"
#include "shell/ContextoImpressao.h"
#include "tests/dispatch/acougue/LojaAcougue.h"

#include <QApplication>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>

using namespace lojaacougue;
using testsupport::ModalAnswerer;

namespace {

inline constexpr int CodBolo = 231;    // solid, high in saturated fat and sodium, two lots, three ingredients
inline constexpr int CodSuco = 232;    // liquid, nothing high
inline constexpr int CodBiscoito = 233; // solid, high in added sugar and saturated fat, not in sodium
inline constexpr int CodSemDados = 203; // no nutrition data at all

class BlocosNutricaoTest : public AcougueTest {
protected:
    static void SetUpTestSuite()
    {
        AcougueTest::SetUpTestSuite();
        if (!loja)
            return;
        const QString comandos = L(R"(
INSERT INTO informacoesnutricionais (codinformacoesnutricionais, descricao, porcao, unidadeporcao,
  qtdvenergeticokcal, qtdcarboidratos, qtdproteinas, qtdgtotais, qtdgsaturadas, qtdgtrans, qtdfalimentar, qtdsodio,
  pvdiariovenergetico, pvdiariocarboidratos, pvdiarioproteinas, pvdiariogtotais, pvdiariogsaturadas,
  pvdiariofalimentar, pvdiariosodio)
 VALUES (1, 'BOLO', '60', 'g', 230, 30, 4, 11, 5, 0, 1, 320, 12, 10, 5, 20, 23, 4, 13);
INSERT INTO produto (codproduto, descricao, preco, unidademedida, validade, tipoalimento, valor_gramatura,
  temperatura, valor_eneretico_gramas, valor_sodio_alimentares_gramas, codinformacoesnutricionais) VALUES
 (231, 'BOLO DE CENOURA', 25, 'UN', 5, 'Sólidos e semissólidos', '60', '-18', '230', '320', 1),
 (232, 'SUCO DE UVA 1L', 12, 'UN', 180, 'Líquidos', '200', NULL, '90', '10', NULL),
 (233, 'BISCOITO RECHEADO', 6, 'UN', 90, 'Sólidos e semissólidos', '30', NULL, '480', '100', NULL),
 (241, 'Farinha', 1, 'KG', 0, NULL, NULL, NULL, NULL, NULL, NULL),
 (242, 'Açúcar', 1, 'KG', 0, NULL, NULL, NULL, NULL, NULL, NULL),
 (243, 'Ovos', 1, 'UN', 0, NULL, NULL, NULL, NULL, NULL, NULL);
INSERT INTO codigobarra (codproduto, codigobarra) VALUES (231, '7891234567895'), (232, '7896543210982'),
 (233, '7890000000024');
INSERT INTO informacoesadicionaisproduto (codproduto, quantidadeporporcao, valorenergetico, carboidratos,
  proteinas, gordurastotais, gordurassaturadas, gordurastrans, fibraalimentar, sodio, acucarestotais,
  acucaresadicionados, valorenergeticoporc, sodioporc) VALUES
 (231, '3', '380', '50', '6', '18', '7,5', '0', '1,5', '650', '28', '10', 19, 27),
 (232, '', '45', '11', '0', '0', '0', '0', '0', '5', '11', '0', 2, 0),
 (233, '1', '480', '70', '5', '20', '7', '0', '2', '100', '30', '20', 24, 4);
INSERT INTO loteproduto (codloteproduto, codproduto, numerolote, datavalidade) VALUES
 (31, 231, 'LOTE-A1', '2027-01-10'), (32, 231, 'LOTE-B2', '2027-02-10');
INSERT INTO produtoorigemfinal (codprodutoorigem, codprodutofinal, quantidade) VALUES
 (241, 231, 1), (242, 231, 1), (243, 231, 1);
)");
        for (const QString& comando : comandos.split(u';', Qt::SkipEmptyParts))
            if (!comando.trimmed().isEmpty())
                loja->conexao().execute(comando);
        loja->reabrirProdutos();
    }

    void SetUp() override
    {
        AcougueTest::SetUp();
        if (!loja || IsSkipped())
            return;
        loja->configurar(QStringLiteral("codigosim"), L("SIM-77"));
        loja->configurar(QStringLiteral("qrcode"), QString());
        loja->configurar(QStringLiteral("imagemselosim"), QString());
        if (FDatasFabVal)
            FDatasFabVal->DBLookupComboBox1->setKeyValue(QVariant());
    }

    report::Layout& layoutDe(const char* dono, const char* nome)
    {
        return report::layout(L(dono), L(nome));
    }
};

enum class D { Datas, Copias, Fabricante, FabricantePorcao, Gramatura, DataHora, Dados };

// Answers one dialog so the job goes on.
void responder(ModalAnswerer& r, D d, int copias = 2)
{
    switch (d) {
    case D::Datas:
        r.expect()
            .expectName(L("FDatasFabVal"))
            .typeText(L("01122026"), L("DateEdit1"))
            .run([](QWidget* w) {
                auto* f = static_cast<TFDatasFabVal*>(w);
                if (f->DateEdit2->isEnabled())
                    f->DateEdit2->setText(L("31/12/2026"));
            })
            .clickButton(L("OK"));
        break;
    case D::Copias:
        responderCopias(r, copias);
        break;
    case D::Fabricante:
        r.expect().expectName(L("FInformacoesFabricante")).clickButton(L("Imprimir"));
        break;
    case D::FabricantePorcao: // the amounts of the portion typed for the job
        r.expect()
            .expectName(L("FInformacoesFabricante"))
            .typeText(L("250"), L("edtValorEner"))
            .typeText(L("3"), L("edtCarboidratos"))
            .typeText(L("20"), L("edtProteinas"))
            .typeText(L("700"), L("edtSodio"))
            .clickButton(L("Imprimir"));
        break;
    case D::Gramatura:
        r.expect().expectName(L("InputBox")).typeText(L("50")).clickButton(L("OK"));
        break;
    case D::DataHora:
        r.expect().expectName(L("fdatahora")).typeText(L("10012025"), L("edtDataFabricacao")).clickButton(L("Gravar"));
        break;
    case D::Dados:
        responderDados(r, {L("BOLO DA CASA"), L("10/12/2026"), {}, L("2500"), L("FAZENDA"), {}, {}, L("G")});
        break;
    }
}

struct ModeloNutri {
    const char* nome;
    const char* dono;
    const char* layout;
    std::vector<D> direto; // dialogs in direct mode, in order (the copies dialog included)
    std::vector<D> mobile;
    std::vector<D> previa;
    bool sempreVisualiza = false;
};

const char* const J = "TFImprimeEtiqueta";
const char* const M = "TDMModelosEtiqueta";

const ModeloNutri Modelos[] = {
    {"10cm Largura x 4cm Altura = 1 Etiqueta", J, "frxReportEtiquetaInfoNutricionais", {D::Copias, D::Datas},
     {D::Datas}, {D::Datas}},
    {"9cm Largura x 6cm Altura = 1 Etq. Inf.Nut. MOD 2", J, "frxReportEtiquetaInfoNutricionais2",
     {D::Datas, D::Copias}, {}, {D::Datas}},
    {"9cm Largura x 6cm Altura = 1 Etq. Inf.Nut. MOD 3", J, "frxReportEtiquetaInfoNutricionais3",
     {D::Datas, D::Copias}, {D::Datas}, {D::Datas}},
    {"10cm Largura x 4cm Altura = 1 Etiqueta MOD 2", J, "frxREtiquetaInfoNutricionaisComIngredientes",
     {D::Copias, D::Datas}, {D::Datas}, {D::Datas}},
    {"9cm Largura x 6cm Altura = 1 Etq. Inf.Nut. MOD 4", J, "frxREtiquetaInfoNutri4", {D::Datas, D::Copias},
     {D::Datas}, {D::Datas}},
    {"9cm Largura x 6cm Altura = 1 Etq. Inf.Nut. MOD 5", J, "frxREtiquetaInfoNutri4SemTabela",
     {D::Datas, D::Copias}, {D::Datas}, {D::Datas}},
    {"3cm Largura x 2cm Altura = 3 Etiquetas MOD SIM", J, "frx3X2EtiquetaSim",
     {D::DataHora, D::Fabricante, D::Copias}, {D::DataHora, D::Fabricante}, {D::DataHora, D::Fabricante}},
    {"6cm Largura x 9cm Altura = 1 Etiqueta - Açougue 5", J, "frxEtiqueta6x9SIMAcougue", {D::Dados, D::Fabricante},
     {D::Dados, D::Fabricante}, {D::Dados, D::Fabricante}, true},
    {"6cm Largura x 9cm Altura = 1 Etiqueta - Açougue 6", M, "frx6cm9cmInfoNutri",
     {D::FabricantePorcao, D::Gramatura, D::Copias}, {D::FabricantePorcao, D::Gramatura},
     {D::FabricantePorcao, D::Gramatura}},
    {"6cm Largura x 9cm Altura = 1 Etiqueta - Nova Nutri", M, "frx6cm9cmInfoNutriNova", {D::Fabricante, D::Copias},
     {D::Fabricante}, {D::Fabricante}},
    {"11cm Largura x 7cm Altura = 1 Etiqueta - Nutri", M, "frx11x7AcougueNutri", {D::Fabricante, D::Copias},
     {D::Fabricante}, {D::Fabricante}},
    {"9cm Largura x 6cm Altura = 1 Etq. Inf.Nut. MOD 6", J, "frxReportEtiquetaInfoNutricionais6",
     {D::Datas, D::Copias}, {}, {D::Datas}},
    {"9cm Largura x 6cm Altura = 1 Etq. Inf.Nut. MOD 7", J, "frxREtiquetaInfoNutri7", {D::Datas, D::Copias},
     {D::Datas}, {D::Datas}},
    {"9cm Largura x 6cm Altura = 1 Etq. Inf.Nut. MOD 9", J, "frxREtiquetaInfoNutri9", {D::Datas, D::Copias},
     {D::Datas}, {D::Datas}},
    {"6cm Largura x 9cm Altura = 1 Etiqueta - Inf. Nutri", M, "frx6x9AcougueNutri", {D::Dados, D::Copias},
     {D::Dados}, {D::Dados}},
    {"9cm Largura x 6cm Altura = 1 Etq. Inf.Nut. MOD 8", M, "frxReportEtInfoNutricionaisMOD08",
     {D::Datas, D::Copias}, {}, {D::Datas}},
    {"10cm Largura x 5cm Altura = 1 Etq. Inf.Nut. MOD 1", M, "frxReportEtInfoNutricionais10x5MOD1",
     {D::Datas, D::Copias}, {}, {D::Datas}},
    {"4cm Largura x 4cm Altura = 1 Etiqueta MOD 13", M, "frxREtiqueta40x40MOD13", {D::Datas, D::Copias},
     {D::Datas}, {D::Datas}},
    {"10cm Largura x 4cm Altura = 1 Etiqueta MOD 3", J, "frxReportEtiquetaInfoNutricionais7", {D::Copias, D::Datas},
     {D::Datas}, {D::Datas}},
    {"11cm Largura x 7cm Altura = Acougue Produto", M, "frx11x7AcougueProd", {D::DataHora, D::Copias},
     {D::DataHora}, {D::DataHora}},
    {"11cm Largura x 7cm Altura = Acougue Nutricional", M, "frx11x7AcougueNutri", {D::Gramatura, D::Copias},
     {D::Gramatura}, {D::Gramatura}},
    {"8,5cm Largura x 4cm Altura = 2 Etiqueta", M, "frxREtiqueta8x4", {D::Datas, D::Copias}, {D::Datas},
     {D::Datas}},
    {"8,5cm Largura x 4cm Altura = 2 Etiqueta MOD 2", M, "frxREtiqueta8x4MOD2", {D::Datas, D::Copias}, {D::Datas},
     {D::Datas}},
};

TEST_F(BlocosNutricaoTest, EachModelAsksItsDialogsAndPrintsItsLayoutInEveryMode)
{
    comLogo(true);
    // The queries behind the layouts' datasets, closed before each job: the block reopens what its layout reads.
    const std::pair<const char*, db::Query*> consultas[] = {
        {"frxDBDatasetQInfoAdicionais", janela().QInfoAdicionais},
        {"frxDBDatasetQListaIngredientesUnica", janela().QListaIngredientesUnica},
        {"frxDBDQListaLoteProduto", janela().QListaLoteProduto},
        {"frxDBEtiquetaAcougue", janela().qEtiquetaAcougue}};
    for (const ModeloNutri& m : Modelos) {
        for (Modo md : {Modo::Direto, Modo::Visualizar, Modo::Mobile}) {
            SCOPED_TRACE(testing::Message() << m.nome << " modo " << int(md));
            modo(md, 3);
            produto(CodBolo, m.nome);
            for (const auto& [nome, q] : consultas)
                q->close();
            report::Layout& R = layoutDe(m.dono, m.layout);
            // What an earlier job left: the block must set every variable again.
            for (const auto& [nome, inicial] : R.definition().variables)
                R.setVariable(nome, L("<antigo>"));
            {
                ModalAnswerer r;
                const std::vector<D>& dialogos = md == Modo::Direto ? m.direto : md == Modo::Mobile ? m.mobile : m.previa;
                for (D d : dialogos)
                    responder(r, d);
                ASSERT_TRUE(ImprimirEtiqueta(janela(), 13));
            }
            const bool previa = md == Modo::Visualizar || m.sempreVisualiza;
            const int copias = previa ? 1 : md == Modo::Mobile ? 3 : 2;
            EXPECT_EQ(impressos(), QStringList(copias, L(m.layout)));
            EXPECT_EQ(previas(), previa ? 1 : 0);
            for (const report::RecordedJob& j : loja->gravador().jobsPerCopy())
                EXPECT_EQ(j.printerName, L("Argox"));
            EXPECT_FALSE(janela().cancelado);
            for (const auto& [nome, inicial] : R.definition().variables)
                EXPECT_NE(R.variable(nome).toString(), L("<antigo>")) << qPrintable(nome);
            for (const auto& [nome, q] : consultas) {
                if (R.definition().datasets.contains(L(nome))) {
                    EXPECT_TRUE(q->isActive()) << nome;
                }
            }
            // The shop's logo wherever the layout has a logo spot.
            for (const char* logo : {"Picture1", "logo", "Picture5", "Picture6"}) {
                if (const report::RecordedObject* o = objeto(logo)) {
                    EXPECT_EQ(o->pictureFile, caminhoLogo()) << logo;
                }
            }
        }
    }
}

TEST_F(BlocosNutricaoTest, ClosingAnyDialogOrPromptPrintsNothing)
{
    for (const ModeloNutri& m : Modelos) {
        // Each dialog of the direct path in turn is refused, the ones before it answered.
        for (size_t recusado = 0; recusado < m.direto.size(); ++recusado) {
            for (bool fechar : {false, true}) {
                SCOPED_TRACE(testing::Message() << m.nome << " diálogo " << recusado << (fechar ? " fechado" : ""));
                modo(Modo::Direto);
                produto(CodBolo, m.nome);
                ModalAnswerer r;
                for (size_t i = 0; i < recusado; ++i)
                    responder(r, m.direto[i]);
                const D d = m.direto[recusado];
                testsupport::ModalAnswer& a = r.expect();
                if (fechar)
                    a.close();
                else
                    a.clickButton(L("Cancelar"));
                if (d == D::Datas || d == D::Copias)
                    r.expect().clickButton(L("OK")); // "Cancelado com Sucesso", closed or cancelled
                ASSERT_TRUE(ImprimirEtiqueta(janela(), 13));
                EXPECT_TRUE(impressos().isEmpty());
            }
        }
    }
}

TEST_F(BlocosNutricaoTest, AProductWithoutNutritionDataIsNamedAndNothingPrints)
{
    for (const ModeloNutri& m : Modelos) {
        // The labels without a stored nutrition table (or whose table is typed) print any product.
        const QStringList semTabela{L("frxREtiquetaInfoNutri4SemTabela"), L("frxREtiqueta8x4"),
                                    L("frxREtiqueta8x4MOD2"),           L("frxREtiqueta40x40MOD13"),
                                    L("frx3X2EtiquetaSim"),             L("frxEtiqueta6x9SIMAcougue"),
                                    L("frx11x7AcougueProd"),            L("frx6cm9cmInfoNutri")};
        if (semTabela.contains(L(m.layout)))
            continue;
        SCOPED_TRACE(m.nome);
        modo(Modo::Direto);
        produto(CodSemDados, m.nome);
        ModalAnswerer r;
        r.expect().clickButton(L("OK"));
        ASSERT_TRUE(ImprimirEtiqueta(janela(), 12));
        EXPECT_TRUE(impressos().isEmpty());
        ASSERT_EQ(r.shown().size(), 1);
        EXPECT_TRUE(r.shown().front().text.contains(L("REFRIGERANTE LATA"))) << qPrintable(r.shown().front().text);
    }
}

TEST_F(BlocosNutricaoTest, WarningsOfOneProductNeverPrintOnTheNext)
{
    struct Caso {
        const char* modelo;
        const char* altoEm;
        const char* acucar;
        const char* gordura;
        const char* sodio;
    };
    const Caso casos[] = {
        {"6cm Largura x 9cm Altura = 1 Etiqueta - Nova Nutri", "pAltoEm", "pAcucarAdicionado", "pGorduraSaturada",
         "pSodio"},
        {"11cm Largura x 7cm Altura = 1 Etiqueta - Nutri", "pAltoEm11", "pAcucarAdicionado11", "pGorduraSaturada11",
         "psodio11"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.modelo);
        modo(Modo::Visualizar);
        const report::Layout& R = layoutDe(M, QLatin1String(c.modelo).contains(QLatin1String("11cm"))
                                                   ? "frx11x7AcougueNutri"
                                                   : "frx6cm9cmInfoNutriNova");
        auto projeto = [&R](const char* nome) {
            for (const auto& p : R.definition().pages)
                for (const auto& b : p.bands)
                    for (const auto& o : b.objects)
                        if (o.name() == L(nome))
                            return o.left().toMm();
            return -1.0;
        };
        // The cake: saturated fat 7,5 and sodium 650, no added sugar above 15: they close up to slots 1 and 2.
        produto(CodBolo, c.modelo);
        {
            ModalAnswerer r;
            responder(r, D::Fabricante);
            ASSERT_TRUE(ImprimirEtiqueta(janela(), 13));
        }
        ASSERT_EQ(impressos().size(), 1);
        ASSERT_NE(objeto(c.altoEm), nullptr);
        EXPECT_EQ(objeto(c.acucar), nullptr);
        ASSERT_NE(objeto(c.gordura), nullptr);
        ASSERT_NE(objeto(c.sodio), nullptr);
        EXPECT_NEAR(objeto(c.gordura)->rectMm.left(), projeto(c.acucar), 0.01);
        EXPECT_NEAR(objeto(c.sodio)->rectMm.left(), projeto(c.gordura), 0.01);

        // The juice has no warning: no heading, no picture, and the pictures are back in their places.
        produto(CodSuco, c.modelo);
        {
            ModalAnswerer r;
            responder(r, D::Fabricante);
            ASSERT_TRUE(ImprimirEtiqueta(janela(), 13));
        }
        ASSERT_EQ(impressos().size(), 1);
        for (const char* nome : {c.altoEm, c.acucar, c.gordura, c.sodio})
            EXPECT_EQ(objeto(nome), nullptr) << nome;
        const report::Layout& Rv = R;
        for (const char* nome : {c.gordura, c.sodio}) {
            const report::LayoutObject* o = const_cast<report::Layout&>(Rv).findObject(L(nome));
            ASSERT_NE(o, nullptr);
            EXPECT_NEAR(o->left().toMm(), projeto(nome), 0.01) << nome;
        }
    }
}

// A product that moves a warning up, then one that shows it in its own place: the second label has it where
// the layout file puts it, not where the first product left it (on top of the added-sugar warning).
TEST_F(BlocosNutricaoTest, AWarningMovedForOneProductIsInItsDesignPlaceForTheNext)
{
    const struct {
        const char* modelo;
        const char* layout;
        const char* acucar;
        const char* gordura;
    } casos[] = {
        {"6cm Largura x 9cm Altura = 1 Etiqueta - Nova Nutri", "frx6cm9cmInfoNutriNova", "pAcucarAdicionado",
         "pGorduraSaturada"},
        {"11cm Largura x 7cm Altura = 1 Etiqueta - Nutri", "frx11x7AcougueNutri", "pAcucarAdicionado11",
         "pGorduraSaturada11"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.modelo);
        modo(Modo::Direto);
        // The places as the file has them, read apart from the layout the jobs print.
        const auto arquivo = report::LayoutRegistry::instance().definition(L(M), L(c.layout));
        auto noArquivo = [&arquivo](const char* nome) {
            for (const auto& p : arquivo->pages)
                for (const auto& b : p.bands)
                    for (const auto& o : b.objects)
                        if (o.name() == L(nome))
                            return o.left().toMm();
            return -1.0;
        };
        for (int codigo : {CodBolo, CodBiscoito}) {
            produto(codigo, c.modelo);
            ModalAnswerer r;
            responder(r, D::Fabricante);
            responder(r, D::Copias, 1);
            ASSERT_TRUE(ImprimirEtiqueta(janela(), 13));
        }
        ASSERT_EQ(impressos().size(), 1);
        ASSERT_NE(objeto(c.acucar), nullptr);
        ASSERT_NE(objeto(c.gordura), nullptr);
        EXPECT_NEAR(objeto(c.acucar)->rectMm.left(), noArquivo(c.acucar), 0.01);
        EXPECT_NEAR(objeto(c.gordura)->rectMm.left(), noArquivo(c.gordura), 0.01);
        if (QLatin1String(c.layout) == QLatin1String("frx6cm9cmInfoNutriNova")) {
            EXPECT_NEAR(objeto(c.gordura)->rectMm.left(), 23, 0.01);
        }
    }
}

TEST_F(BlocosNutricaoTest, DatesLotAndPortionOfTheDialogReachTheLabel)
{
    modo(Modo::Direto);
    produto(CodBolo, "9cm Largura x 6cm Altura = 1 Etq. Inf.Nut. MOD 7");
    {
        ModalAnswerer r;
        r.expect()
            .typeText(L("01122026"), L("DateEdit1"))
            .typeText(L("20122026"), L("DateEdit2"))
            .typeText(L("2 fatias"), L("EditQtdePorcao"))
            .run([](QWidget* w) { static_cast<TFDatasFabVal*>(w)->DBLookupComboBox1->setKeyValue(32); })
            .clickButton(L("OK"));
        responder(r, D::Copias, 2);
        ASSERT_TRUE(ImprimirEtiqueta(janela(), 13));
    }
    ASSERT_EQ(impressos().size(), 2);
    for (size_t job : {size_t(0), size_t(1)}) {
        EXPECT_EQ(texto("MemoLote", job), L("Lote: LOTE-B2"));
        EXPECT_EQ(texto("MemoPorcao", job), L("(2 fatias)"));
    }
    const report::Layout& R = layoutDe(J, "frxREtiquetaInfoNutri7");
    EXPECT_EQ(R.variable(L("fabricacao")).toString(), L("01/12/2026"));
    EXPECT_EQ(R.variable(L("validade")).toString(), L("20/12/2026"));

    // No lot chosen: the first; no portion typed: the product's own count.
    produto(CodBolo, "9cm Largura x 6cm Altura = 1 Etq. Inf.Nut. MOD 7");
    {
        ModalAnswerer r;
        r.expect()
            .typeText(QString(), L("EditQtdePorcao"))
            .run([](QWidget* w) { static_cast<TFDatasFabVal*>(w)->DBLookupComboBox1->Limpar(); })
            .clickButton(L("OK"));
        responder(r, D::Copias, 1);
        ASSERT_TRUE(ImprimirEtiqueta(janela(), 13));
    }
    EXPECT_EQ(texto("MemoLote"), L("Lote: LOTE-A1"));
    EXPECT_EQ(texto("MemoPorcao"), L("3"));

    // MOD 6: the expiry is the manufacture date plus the shelf life (5 days); the portion count text.
    produto(CodBolo, "9cm Largura x 6cm Altura = 1 Etq. Inf.Nut. MOD 6");
    {
        ModalAnswerer r;
        r.expect().typeText(L("01122026"), L("DateEdit1")).clickButton(L("OK"));
        responder(r, D::Copias, 1);
        ASSERT_TRUE(ImprimirEtiqueta(janela(), 13));
    }
    const report::Layout& R6 = layoutDe(J, "frxReportEtiquetaInfoNutricionais6");
    EXPECT_EQ(R6.variable(L("validade")).toString(), L("06/12/2026"));
    EXPECT_EQ(texto("MemoPorcao"), L("PORÇÃO 30G (3 UNIDADES)"));
}

TEST_F(BlocosNutricaoTest, IngredientListAndNetWeightOnEveryCopy)
{
    modo(Modo::Direto);
    produto(CodBolo, "10cm Largura x 4cm Altura = 1 Etiqueta");
    {
        ModalAnswerer r;
        responder(r, D::Copias, 2);
        responder(r, D::Datas);
        ASSERT_TRUE(ImprimirEtiqueta(janela(), 13));
    }
    ASSERT_EQ(impressos().size(), 2);
    const report::Layout& R = layoutDe(J, "frxReportEtiquetaInfoNutricionais");
    EXPECT_EQ(R.variable(L("nomesingredientes")).toString(), L("açúcar, farinha, ovos."));
    EXPECT_EQ(R.variable(L("qtdeporcao")).toString(), L("PORÇÃO 100G (3 UNIDADES)"));
    EXPECT_TRUE(janela().listaingredientes.isEmpty());
}

TEST_F(BlocosNutricaoTest, PortionWeightIsTypedInGramsAndScalesThePortionColumn)
{
    modo(Modo::Visualizar);
    struct Caso {
        const char* digitado;
        bool imprime;
        const char* energia; // energy per portion (380 kcal per 100 g)
        const char* vd;      // its %VD
    };
    // The %VD is that of the portion printed beside it (190 kcal: 10 %), not the stored one of 100 g (19 %).
    const Caso casos[] = {{"50", true, "190", "10"}, {"12,5", true, "47,5", "2"}, {"0", false, "", ""},
                          {"dez", false, "", ""}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.digitado);
        produto(CodBolo, "11cm Largura x 7cm Altura = Acougue Nutricional");
        ModalAnswerer r;
        r.expect()
            .expectName(L("InputBox"))
            .run([](QWidget* w) { EXPECT_EQ(ModalAnswerer::describe(w).inputText, L("100")); })
            .typeText(L(c.digitado))
            .clickButton(L("OK"));
        if (!c.imprime) {
            // Said, then asked again with the slip in it; closing the prompt then prints nothing.
            r.expect().clickButton(L("OK"));
            r.expect()
                .expectName(L("InputBox"))
                .run([&c](QWidget* w) { EXPECT_EQ(ModalAnswerer::describe(w).inputText, L(c.digitado)); })
                .clickButton(L("Cancelar"));
        }
        ASSERT_TRUE(ImprimirEtiqueta(janela(), 13));
        EXPECT_EQ(impressos().size(), c.imprime ? 1 : 0);
        if (c.imprime) {
            const report::Layout& R = layoutDe(M, "frx11x7AcougueNutri");
            EXPECT_EQ(R.variable(L("gramatura")).toString(), L(c.digitado));
            EXPECT_EQ(R.variable(L("porcao_valorenergetico")).toString(), L(c.energia));
            EXPECT_EQ(texto("Memo6"), L(c.energia));
            EXPECT_EQ(texto("Memo7"), L(c.vd));
            // The producer is the shop's own, the nutrients the product's.
            EXPECT_EQ(R.variable(L("nome")).toString(), L("ACOUGUE BOI BOM LTDA"));
            EXPECT_EQ(R.variable(L("valorenergetico")).toString(), L("230"));
            EXPECT_EQ(R.variable(L("COD")).toString(), L("SIM-77"));
        }
    }
}

// "Açougue 6": its dialog opens with the portion's amounts empty on every run, and what is typed there is
// what the portion column prints, and brought to 100 g in the 100 g column; nothing typed, nothing printed.
TEST_F(BlocosNutricaoTest, Acougue6PrintsTheAmountsTypedForThePortion)
{
    const char* const modelo = "6cm Largura x 9cm Altura = 1 Etiqueta - Açougue 6";
    const char* const edits[] = {"edtValorEner",  "edtCarboidratos", "edtAcucaresTotais", "edtAcucaresAdd",
                                 "edtProteinas",  "edtGordTotais",   "edtGordSatu",       "edtGordTrans",
                                 "edtFibrasAlimen", "edtSodio"};
    auto vazios = [&edits](QWidget* w) {
        for (const char* nome : edits) {
            const auto* e = w->findChild<QLineEdit*>(L(nome));
            ASSERT_NE(e, nullptr) << nome;
            EXPECT_TRUE(e->text().isEmpty()) << nome << ": " << qPrintable(e->text());
        }
    };
    modo(Modo::Direto);
    for (int vez = 0; vez < 2; ++vez) {
        SCOPED_TRACE(vez);
        produto(CodBolo, modelo);
        {
            ModalAnswerer r;
            r.expect()
                .expectName(L("FInformacoesFabricante"))
                .run(vazios)
                .typeText(L("250"), L("edtValorEner"))
                .typeText(L("3"), L("edtCarboidratos"))
                .typeText(L("20"), L("edtProteinas"))
                .typeText(L("700"), L("edtSodio"))
                .clickButton(L("Imprimir"));
            responder(r, D::Gramatura);
            responder(r, D::Copias, 1);
            ASSERT_TRUE(ImprimirEtiqueta(janela(), 13));
        }
        ASSERT_EQ(impressos(), QStringList{L("frx6cm9cmInfoNutri")});
        const std::pair<const char*, const char*> porcao[] = {
            {"Memo6", "250"}, {"Memo10", "3"}, {"Memo14", ""}, {"Memo22", "20"}, {"Memo42", "700"}};
        for (const auto& [objeto, valor] : porcao)
            EXPECT_EQ(texto(objeto), L(valor)) << objeto;
        EXPECT_EQ(texto("Memo2"), L("50 g"));
        EXPECT_EQ(texto("Memo5"), L("500")); // 250 kcal in 50 g, not the product's stored 380 per 100 g
        EXPECT_EQ(texto("Memo41"), L("1400"));
    }
    produto(CodBolo, modelo);
    ModalAnswerer r;
    responder(r, D::Fabricante);
    r.expect().clickButton(L("OK"));
    ASSERT_TRUE(ImprimirEtiqueta(janela(), 13));
    EXPECT_TRUE(impressos().isEmpty());
    EXPECT_EQ(r.shown().back().text, L("Nenhum valor nutricional da porção foi informado para o produto 231 - "
                                       "BOLO DE CENOURA. Nada foi impresso."));
}

// "Açougue 6" finished from the keyboard: Enter from "Sódio" reaches the last field and Enter there prints. The
// label agrees with itself: its 100 g column is what was typed brought to 100 g and its %VD is of the typed
// portion (250 kcal: 13; 60 mg sodium: 3), never the product's stored table (380 kcal, 19 %). The temperature
// is the one typed for the job: the product's storage text is not proposed, and none typed prints no line.
TEST_F(BlocosNutricaoTest, Acougue6LabelAgreesWithWhatWasTypedAndEnterOnTheLastFieldPrints)
{
    const struct {
        const char* gramas;
        const char* energia100g;
        const char* sodio100g;
    } casos[] = {{"100", "250", "60"}, {"50", "500", "120"}};
    modo(Modo::Direto);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.gramas);
        produto(CodBolo, "6cm Largura x 9cm Altura = 1 Etiqueta - Açougue 6");
        {
            ModalAnswerer r;
            r.expect().expectName(L("FInformacoesFabricante")).run([](QWidget* w) {
                auto* d = static_cast<TFInformacoesFabricante*>(w);
                EXPECT_TRUE(d->edtTemperatura->text().isEmpty()) << qPrintable(d->edtTemperatura->text());
                d->edtValorEner->setText(L("250"));
                d->edtSodio->setFocus();
                QTest::keyClicks(d->edtSodio, L("60"));
                QTest::keyClick(d->edtSodio, Qt::Key_Return);
                ASSERT_EQ(QApplication::focusWidget(), d->edtendereco);
                QTest::keyClick(d->edtendereco, Qt::Key_Return);
                if (d->isVisible()) {
                    ADD_FAILURE() << "Enter on the last field did not print";
                    d->btnGravarClick();
                }
            });
            r.expect().expectName(L("InputBox")).typeText(L(c.gramas)).clickButton(L("OK"));
            responder(r, D::Copias, 1);
            ASSERT_TRUE(ImprimirEtiqueta(janela(), 13));
        }
        ASSERT_EQ(impressos(), QStringList{L("frx6cm9cmInfoNutri")});
        EXPECT_EQ(texto("Memo1"), L("100 g"));
        EXPECT_EQ(texto("Memo2"), L(c.gramas) + L(" g"));
        const std::pair<const char*, QString> linhas[] = {
            {"Memo5", L(c.energia100g)}, {"Memo6", L("250")}, {"Memo7", L("13")},
            {"Memo41", L(c.sodio100g)},  {"Memo42", L("60")}, {"Memo43", L("3")},
            {"Memo9", QString()},        {"Memo11", QString()}}; // nothing typed, nothing stored shown
        for (const auto& [objeto, valor] : linhas)
            EXPECT_EQ(texto(objeto), valor) << objeto;
        EXPECT_EQ(texto("MemoTemp"), L("<oculto>"));
    }
}

// A slip in the portion weight of "Açougue 6" is said, with nothing printed yet, and the weight asked again with
// the slip in it; the amounts typed in the dialog are kept and print once the weight is mended. The weight is
// read as the dialog reads an amount: "1.000" is refused there as it is in a nutrient field.
TEST_F(BlocosNutricaoTest, Acougue6AsksTheWeightAgainAfterASlipKeepingTheTypedAmounts)
{
    modo(Modo::Direto);
    produto(CodBolo, "6cm Largura x 9cm Altura = 1 Etiqueta - Açougue 6");
    const char* const enganos[] = {"1.000", "0", "dez"};
    {
        ModalAnswerer r;
        responder(r, D::FabricantePorcao);
        QString anterior = L("100");
        for (const char* engano : enganos) {
            r.expect()
                .expectName(L("InputBox"))
                .run([anterior](QWidget* w) {
                    const testsupport::ShownDialog s = ModalAnswerer::describe(w);
                    EXPECT_EQ(s.inputText, anterior);
                    EXPECT_EQ(s.text, L("Informe a gramatura do produto em gramas (ex: 100 ou 12,5):"));
                })
                .typeText(L(engano))
                .clickButton(L("OK"));
            r.expect().clickButton(L("OK"));
            anterior = L(engano);
        }
        r.expect().expectName(L("InputBox")).typeText(L("50")).clickButton(L("OK"));
        responder(r, D::Copias, 1);
        ASSERT_TRUE(ImprimirEtiqueta(janela(), 13));
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(enganos[i]);
            const QString mensagem = r.shown().value(2 + 2 * i).text;
            const QString esperado = L("Gramatura inválida: \"%1\". Nada foi impresso ainda.").arg(L(enganos[i]));
            EXPECT_TRUE(mensagem.startsWith(esperado)) << qPrintable(mensagem);
        }
    }
    ASSERT_EQ(impressos(), QStringList{L("frx6cm9cmInfoNutri")});
    EXPECT_EQ(texto("MemoPorcao"), L("Porção: 50 g"));
    EXPECT_EQ(texto("Memo6"), L("250"));
    EXPECT_EQ(texto("Memo42"), L("700"));
}

// The models of the manufacturer dialog that print what is typed in it propose no temperature of the product,
// whose storage text would print after "Mant. Conge." / "Mantenha Congelado"; the nutrition models that take
// the product's data propose it.
TEST_F(BlocosNutricaoTest, TheProductsTemperatureIsProposedOnlyWhereTheModelTakesTheProductsData)
{
    const struct {
        const char* modelo;
        const char* proposta;
    } casos[] = {{"3cm Largura x 2cm Altura = 3 Etiquetas MOD SIM", ""},
                 {"6cm Largura x 9cm Altura = 1 Etiqueta - Açougue 5", ""},
                 {"6cm Largura x 9cm Altura = 1 Etiqueta - Açougue 6", ""},
                 {"6cm Largura x 9cm Altura = 1 Etiqueta - Nova Nutri", "-18"}};
    modo(Modo::Visualizar);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.modelo);
        const ModeloNutri* m = nullptr;
        for (const ModeloNutri& x : Modelos)
            if (QLatin1String(x.nome) == QLatin1String(c.modelo))
                m = &x;
        ASSERT_NE(m, nullptr);
        produto(CodBolo, c.modelo);
        ModalAnswerer r;
        for (D d : m->previa) {
            if (d != D::Fabricante && d != D::FabricantePorcao) {
                responder(r, d);
                continue;
            }
            r.expect()
                .expectName(L("FInformacoesFabricante"))
                .run([&c](QWidget* w) {
                    EXPECT_EQ(static_cast<TFInformacoesFabricante*>(w)->edtTemperatura->text(), L(c.proposta));
                })
                .typeText(L("250"), L("edtValorEner"))
                .clickButton(L("Imprimir"));
        }
        ASSERT_TRUE(ImprimirEtiqueta(janela(), 13));
        EXPECT_EQ(previas(), 1);
    }
}

// A storage instruction typed (or proposed from the product) as the temperature prints on its own line, never
// as "Mantenha Congelado CONSERVAR RESFRIADO ... °C"; a bare temperature goes into that line.
TEST_F(BlocosNutricaoTest, AChilledStorageTextNeverPrintsAsKeptFrozen)
{
    const struct {
        const char* temperatura;
        const char* linhaCongelado;
        const char* linhaPropria;
    } casos[] = {{"-18", "Mantenha Congelado -18 °C", ""},
                 {"CONSERVAR RESFRIADO DE 0°C A 5°C", "<oculto>", "CONSERVAR RESFRIADO DE 0°C A 5°C"}};
    modo(Modo::Visualizar);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.temperatura);
        produto(CodBolo, "11cm Largura x 7cm Altura = 1 Etiqueta - Nutri");
        ModalAnswerer r;
        r.expect()
            .expectName(L("FInformacoesFabricante"))
            .typeText(L(c.temperatura), L("edtTemperatura"))
            .clickButton(L("Imprimir"));
        ASSERT_TRUE(ImprimirEtiqueta(janela(), 13));
        ASSERT_EQ(impressos(), QStringList{L("frx11x7AcougueNutri")});
        EXPECT_EQ(texto("MemoTemp"), L(c.linhaCongelado));
        EXPECT_EQ(texto("MemoTempTexto"), L(c.linhaPropria));
    }
}

// The unit in a caption's closing brackets: "Sódio (mg)" gives "mg".
QString unidade(const QString& legenda)
{
    static const QRegularExpression entreParenteses(QStringLiteral("\\(([^()]+)\\)\\s*$"));
    return entreParenteses.match(legenda).captured(1);
}

const char* const EditsNutrientes[] = {"edtValorEner",  "edtCarboidratos", "edtAcucaresTotais", "edtAcucaresAdd",
                                       "edtProteinas",  "edtGordTotais",   "edtGordSatu",       "edtGordTrans",
                                       "edtFibrasAlimen", "edtSodio"};

// "Açougue 6" as a person fills it: ten amounts each ended by Enter, from the first nutrient on. Each lands in
// its own field and prints in its own row, and each field asks in the unit its row prints.
TEST_F(BlocosNutricaoTest, Acougue6TakesAmountsTypedWithEnterEachInTheUnitOfItsRow)
{
    QStringList valores;
    for (int i = 0; i < 10; ++i)
        valores << QStringLiteral("1,%1").arg(i + 11); // none of them a figure the product prints itself
    QStringList legendas;
    modo(Modo::Direto);
    produto(CodBolo, "6cm Largura x 9cm Altura = 1 Etiqueta - Açougue 6");
    {
        ModalAnswerer r;
        r.expect()
            .expectName(L("FInformacoesFabricante"))
            .run([&](QWidget* w) {
                w->findChild<QLineEdit*>(L("edtValorEner"))->setFocus();
                for (int i = 0; i < 10; ++i) {
                    QWidget* foco = QApplication::focusWidget();
                    ASSERT_NE(foco, nullptr);
                    ASSERT_EQ(foco->objectName(), L(EditsNutrientes[i]));
                    QTest::keyClicks(foco, valores[i]);
                    QTest::keyClick(foco, Qt::Key_Return);
                }
                for (const char* nome : EditsNutrientes) {
                    const auto* e = w->findChild<QLineEdit*>(L(nome));
                    QString legenda;
                    for (const QLabel* l : w->findChildren<QLabel*>())
                        if (l->buddy() == e)
                            legenda = l->text();
                    legendas << legenda;
                }
            })
            .clickButton(L("Imprimir"));
        responder(r, D::Gramatura);
        responder(r, D::Copias, 1);
        ASSERT_TRUE(ImprimirEtiqueta(janela(), 13));
    }
    ASSERT_EQ(impressos(), QStringList{L("frx6cm9cmInfoNutri")});
    const report::RecordedPage& pagina = loja->gravador().jobsPerCopy().front().pages.front();
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(EditsNutrientes[i]);
        const report::RecordedObject* valor = nullptr;
        for (const report::RecordedObject& o : pagina.objects)
            if (o.text == valores[i])
                valor = &o;
        ASSERT_NE(valor, nullptr) << "not printed: " << qPrintable(valores[i]);
        // The row's caption: the leftmost text on the value's line.
        const report::RecordedObject* legenda = nullptr;
        for (const report::RecordedObject& o : pagina.objects)
            if (o.kind == report::ObjectKind::Text && qAbs(o.rectMm.top() - valor->rectMm.top()) < 0.5 &&
                (!legenda || o.rectMm.left() < legenda->rectMm.left()))
                legenda = &o;
        ASSERT_NE(legenda, nullptr);
        EXPECT_FALSE(unidade(legenda->text).isEmpty()) << qPrintable(legenda->text);
        EXPECT_EQ(unidade(legendas.value(i)), unidade(legenda->text))
            << "dialog: " << qPrintable(legendas.value(i)) << ", label: " << qPrintable(legenda->text);
    }
}

// An amount that is not a number is refused at "Imprimir" naming its field; the dialog stays open on it with
// everything typed, and the label prints once it is mended.
TEST_F(BlocosNutricaoTest, Acougue6RefusesAnAmountThatIsNotANumberNamingItsField)
{
    const struct {
        const char* edit;
        const char* digitado;
        const char* legenda;
    } casos[] = {{"edtValorEner", "250000261770,500,06", "Valor Energético (kcal)"},
                 {"edtSodio", "0,06 g", "Sódio (mg)"},
                 {"edtProteinas", "1.5", "Proteínas (g)"},
                 {"edtCarboidratos", "-3", "Carboidratos (g)"}};
    modo(Modo::Direto);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.edit);
        produto(CodBolo, "6cm Largura x 9cm Altura = 1 Etiqueta - Açougue 6");
        ModalAnswerer r;
        r.expect()
            .expectName(L("FInformacoesFabricante"))
            .typeText(L("20"), L("edtGordTotais"))
            .typeText(L(c.digitado), L(c.edit))
            .clickButton(L("Imprimir"));
        r.expect().clickButton(L("OK"));
        r.expect()
            .expectName(L("FInformacoesFabricante"))
            .run([&c](QWidget* w) {
                EXPECT_EQ(w->focusWidget(), w->findChild<QLineEdit*>(L(c.edit)));
                EXPECT_EQ(w->findChild<QLineEdit*>(L(c.edit))->text(), L(c.digitado));
                EXPECT_EQ(w->findChild<QLineEdit*>(L("edtGordTotais"))->text(), L("20"));
            })
            .typeText(L("7"), L(c.edit))
            .clickButton(L("Imprimir"));
        responder(r, D::Gramatura);
        responder(r, D::Copias, 1);
        ASSERT_TRUE(ImprimirEtiqueta(janela(), 13));
        ASSERT_GE(r.shown().size(), 2);
        EXPECT_EQ(r.shown().at(1).text, L("O valor de \"%1\" não é um número: \"%2\". Digite só o número, com "
                                          "vírgula nos decimais (ex: 0,5).")
                                            .arg(L(c.legenda), L(c.digitado)));
        ASSERT_EQ(impressos(), QStringList{L("frx6cm9cmInfoNutri")});
        EXPECT_EQ(texto("Memo26"), L("20"));
    }
}

// A weight of 0, the product column's default or a weight left empty in the dates dialog, is no weight: its
// caption is not printed, and the rest of its line is. A real weight prints with its caption.
TEST_F(BlocosNutricaoTest, AWeightOfZeroPrintsNoWeightCaption)
{
    const struct {
        const char* modelo;
        bool copiasAntes;
        const char* objeto;        // where the weight prints
        const char* comPeso;       // its text for 2,5
        const char* semPeso;       // what prints in its place for 0 ("" nothing)
        const char* objetoSemPeso; // the line without the weight, when the layout has one
    } casos[] = {
        {"10cm Largura x 4cm Altura = 1 Etiqueta", true, "Memo2", "PESO LIQ.: 2,5Kg", "", ""},
        {"10cm Largura x 4cm Altura = 1 Etiqueta MOD 3", true, "Memo2", "PESO LIQ.: 2,5Kg", "", ""},
        {"9cm Largura x 6cm Altura = 1 Etq. Inf.Nut. MOD 2", false, "Memo1", "Peso: 2,5 Kg   Validade: 5 dias",
         "Validade: 5 dias", "Memo1SemPeso"},
        {"9cm Largura x 6cm Altura = 1 Etq. Inf.Nut. MOD 3", false, "Memo1", "Peso: 2,5 Kg   Validade: 5 dias",
         "Validade: 5 dias", "Memo1SemPeso"},
        {"9cm Largura x 6cm Altura = 1 Etq. Inf.Nut. MOD 6", false, "Memo2", "Peso: 2,5", "", ""},
        {"9cm Largura x 6cm Altura = 1 Etq. Inf.Nut. MOD 8", false, "MemoPeso", "Peso: 2,5", "", ""},
    };
    const auto pesoDoBolo = [](const char* peso) {
        loja->conexao().execute(L("UPDATE produto SET peso = %1 WHERE codproduto = 231").arg(L(peso)));
    };
    const auto zerar = qScopeGuard([&pesoDoBolo] { pesoDoBolo("0"); });
    modo(Modo::Direto);
    for (const auto& c : casos) {
        for (const char* peso : {"0", "2.5"}) {
            SCOPED_TRACE(testing::Message() << c.modelo << " peso " << peso);
            pesoDoBolo(peso);
            produto(CodBolo, c.modelo);
            {
                ModalAnswerer r;
                if (c.copiasAntes)
                    responder(r, D::Copias, 1);
                // The dates dialog's weight: as the product's, left empty when it has none.
                r.expect()
                    .expectName(L("FDatasFabVal"))
                    .typeText(L("01122026"), L("DateEdit1"))
                    .typeText(QLatin1String(peso) == QLatin1String("0") ? QString() : L("2,5"), L("EditPesoProduto"))
                    .clickButton(L("OK"));
                if (!c.copiasAntes)
                    responder(r, D::Copias, 1);
                ASSERT_TRUE(ImprimirEtiqueta(janela(), 13));
            }
            ASSERT_EQ(impressos().size(), 1);
            if (QLatin1String(peso) != QLatin1String("0")) {
                EXPECT_EQ(texto(c.objeto), L(c.comPeso));
                if (*c.objetoSemPeso) {
                    EXPECT_EQ(texto(c.objetoSemPeso), L("<oculto>"));
                }
                continue;
            }
            EXPECT_TRUE(texto(c.objeto).isEmpty() || texto(c.objeto) == L("<oculto>")) << qPrintable(texto(c.objeto));
            if (*c.objetoSemPeso) {
                EXPECT_EQ(texto(c.objetoSemPeso), L(c.semPeso));
            }
            for (const report::RecordedObject& o : loja->gravador().jobsPerCopy().front().pages.front().objects)
                EXPECT_FALSE(o.text.contains(L("PESO"), Qt::CaseInsensitive)) << qPrintable(o.text);
        }
    }
}

// The 60 x 90 MOD 2 label names its producer: the shop itself, from its issuer data, in both modes.
TEST_F(BlocosNutricaoTest, NutritionMod2PrintsTheShopAsItsProducer)
{
    for (Modo md : {Modo::Direto, Modo::Visualizar}) {
        SCOPED_TRACE(int(md));
        modo(md);
        produto(CodBolo, "9cm Largura x 6cm Altura = 1 Etq. Inf.Nut. MOD 2");
        {
            ModalAnswerer r;
            responder(r, D::Datas);
            if (md == Modo::Direto)
                responder(r, D::Copias, 1);
            ASSERT_TRUE(ImprimirEtiqueta(janela(), 13));
        }
        ASSERT_EQ(impressos(), QStringList{L("frxReportEtiquetaInfoNutricionais2")});
        EXPECT_EQ(texto("MemoProdutor"), L("Fabricado por: ACOUGUE BOI BOM LTDA"));
        EXPECT_EQ(texto("MemoEnderecoProdutor"), L("RUA DOS TROPEIROS 10 CENTRO BELO HORIZONTE MG"));
        EXPECT_EQ(texto("MemoCnpjProdutor"), L("CNPJ: 12.345.678/0001-90"));
        EXPECT_EQ(texto("MemoSacProdutor"), L("SAC: (31) 3333-4444"));
    }
}

TEST_F(BlocosNutricaoTest, WeighedLabelPrintsTheSameWeightInBothModesAndAnswersToTheOfferedName)
{
    for (const char* nome : {"6cm Largura x 9cm Altura = 1 Etiqueta - Inf. Nutri",
                             "6cm Largura x 9cm Altura = 1 Etiqueta - Inf. Nutri."}) {
        for (Modo md : {Modo::Direto, Modo::Visualizar}) {
            SCOPED_TRACE(testing::Message() << nome << " modo " << int(md));
            modo(md);
            produto(CodBolo, nome);
            ModalAnswerer r;
            responder(r, D::Dados);
            if (md == Modo::Direto)
                responder(r, D::Copias, 2);
            ASSERT_TRUE(ImprimirEtiqueta(janela(), 13));
            ASSERT_EQ(impressos().size(), md == Modo::Direto ? 2 : 1);
            EXPECT_EQ(texto("MemoPeso"), L("Peso: 2,5 Kg"));
        }
    }
    // No weight typed (0): no "Peso: 0 g".
    modo(Modo::Visualizar);
    produto(CodBolo, "6cm Largura x 9cm Altura = 1 Etiqueta - Inf. Nutri");
    ModalAnswerer r;
    responderDados(r, {L("BOLO DA CASA"), L("10/12/2026"), {}, {}, L("FAZENDA"), {}, {}, L("G")});
    ASSERT_TRUE(ImprimirEtiqueta(janela(), 13));
    ASSERT_EQ(impressos().size(), 1);
    EXPECT_EQ(texto("MemoPeso"), L("<oculto>"));
}

TEST_F(BlocosNutricaoTest, TheProductListKeepsItsFilterAndSearch)
{
    modo(Modo::Direto);
    produto(CodBolo, "6cm Largura x 9cm Altura = 1 Etiqueta - Nova Nutri");
    janela().Edit3->setText(L("BOLO"));
    const QString filtro = janela().ZQuery1->filter();
    const bool filtrado = janela().ZQuery1->filtered();
    const int linhas = janela().ZQuery1->recordCount();
    ModalAnswerer r;
    responder(r, D::Fabricante);
    responder(r, D::Copias, 1);
    ASSERT_TRUE(ImprimirEtiqueta(janela(), 13));
    EXPECT_EQ(impressos().size(), 1);
    EXPECT_EQ(janela().Edit3->text(), L("BOLO"));
    EXPECT_EQ(janela().ZQuery1->filter(), filtro);
    EXPECT_EQ(janela().ZQuery1->filtered(), filtrado);
    EXPECT_EQ(janela().ZQuery1->recordCount(), linhas);
}

} // namespace
