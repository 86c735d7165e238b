// Every layout of the invoice-label window as a shop prints it: at its catalogue page size, rendered by the
// render-layout tool from a demo invoice line (or the slot products of the rows and pairs), every barcode read
// back by zbar from a 203 dpi raster, and no text cut at descriptions of 3, 50 and 120 characters.
#include "platform/report/Layout.h"
#include "platform/report/LayoutRegistry.h"
#include "platform/report/MemoryDataSource.h"
#include "shell/CatalogoLayouts.h"
#include "tests/platform/report/ReportTestTools.h"
#include "tests/shell/mainwindow/LojaDemo.h"
#include "tests/support/Servers.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <map>

using testsupport::ScratchDatabase;

namespace {

enum class Barras { Produto, Alternativo, Codigo, Folha };

struct LayoutNF {
    const char* nome;
    int tamanho; // length of the product's first barcode (0: a product with 13)
    Barras barras;
};

const LayoutNF LayoutsNF[] = {
    {"frxREan83por1MOD5", 8, Barras::Produto},          {"frxREAN123POR1MOD5", 12, Barras::Produto},
    {"frxREAN133POR1MOD5", 13, Barras::Produto},        {"frxREan143por1MOD5", 14, Barras::Produto},
    {"frxREan83por1ComPreco", 8, Barras::Produto},      {"frxREAN123POR1ComPreco", 12, Barras::Produto},
    {"frxREAN133POR1ComPreco", 13, Barras::Produto},    {"frxREan143por1ComPreco", 14, Barras::Produto},
    {"frxRSemCBGondola", 0, Barras::Produto},           {"frxREAN8Gondola", 8, Barras::Produto},
    {"frxREAN12Gondola", 12, Barras::Produto},          {"frxREAN13Gondola", 13, Barras::Produto},
    {"frxREAN14Gondola", 14, Barras::Produto},          {"frxR1Etiqueta8x6", 0, Barras::Alternativo},
    {"frxR3por1MOD14", 13, Barras::Produto},            {"frxrprt3x1comlogo", 13, Barras::Produto},
    {"frxR3por1MOD12", 13, Barras::Produto},            {"frxReportEtiqueta3x1MOD1NF", 13, Barras::Produto},
    {"frxR3por1MOD4", 13, Barras::Produto},             {"frxREan133por1MOD16", 13, Barras::Produto},
    {"frxREan133por1MOD22", 0, Barras::Codigo},         {"frxR11por3", 0, Barras::Alternativo},
    {"frxrprtEtDestacavel2x1LogoTopoMOD4", 0, Barras::Alternativo},
    {"frxREtiquetas65x1ComPreco", 13, Barras::Folha},
};

constexpr int ComReferencia = -1; // key of the product with a Code 39 reference

struct ProdutoDemoNF {
    int codproduto = 0;
    QString codigobarra;
    QString codalternativoa;
};

QString N(const char* s)
{
    return QString::fromUtf8(s);
}

class LayoutsEtiquetaNFTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!testsupport::postgresServer())
            return;
        banco = new ScratchDatabase(testsupport::ServerKind::Postgres, QStringLiteral("jobs_nf_demo"));
        lojademo::carregar(*banco, 400);
        QSqlQuery q(banco->open());
        // A product per barcode length, one the shop bought where there is one (the line then carries that
        // barcode in place of the product's first).
        ASSERT_TRUE(q.exec(QStringLiteral(
            "select distinct on (length(cb.codigobarra)) p.codproduto, cb.codigobarra, p.codalternativoa "
            "from produto p join codigobarra cb on cb.codproduto = p.codproduto where p.preco > 0 "
            "order by length(cb.codigobarra), "
            "not exists (select 1 from produtocompra pc where pc.codproduto = p.codproduto), p.codproduto, "
            "cb.codcodigobarra")));
        while (q.next())
            produtos[int(q.value(1).toString().size())] = {q.value(0).toInt(), q.value(1).toString(),
                                                             q.value(2).toString()};
        // A bought product with a reference Code 39 can carry, for the layouts that print it.
        ASSERT_TRUE(q.exec(QStringLiteral(
            "select p.codproduto, p.codalternativoa from produto p where p.preco > 0 "
            "and p.codalternativoa ~ '^[A-Z0-9-]+$' "
            "and exists (select 1 from produtocompra pc where pc.codproduto = p.codproduto) "
            "order by p.codproduto limit 1")));
        if (q.next())
            produtos[ComReferencia] = {q.value(0).toInt(), QString(), q.value(1).toString()};
    }
    static void TearDownTestSuite()
    {
        delete banco;
        banco = nullptr;
        produtos.clear();
    }
    void SetUp() override
    {
        REQUIRE_POSTGRES();
        ASSERT_TRUE(pasta.isValid());
    }

    static inline ScratchDatabase* banco = nullptr;
    static inline std::map<int, ProdutoDemoNF> produtos;
    QTemporaryDir pasta;
};

// zbar reads a UPC-A as the EAN-13 with a leading zero.
bool LeuNF(const QStringList& lidos, const QString& esperado)
{
    for (const QString& l : lidos) {
        const QString dado = l.section(u':', 1);
        if (dado == esperado || dado == u'0' + esperado)
            return true;
    }
    return false;
}


TEST_F(LayoutsEtiquetaNFTest, EveryLayoutHasItsCatalogueSizeAndRendersFromADemoInvoiceLineWithReadableBarcodes)
{
    for (int n : {8, 12, 13, 14, ComReferencia})
        ASSERT_TRUE(produtos.count(n)) << "the demo shop has no product for " << n;
    const QString conninfo = banco->conninfo();
    for (const LayoutNF& m : LayoutsNF) {
        SCOPED_TRACE(m.nome);
        report::Layout& layout = report::layout(QStringLiteral("TFEtiquetaNF"), N(m.nome));
        const LayoutCatalogo* cat = LayoutDoCatalogo(QStringLiteral("TFEtiquetaNF"), N(m.nome));
        ASSERT_NE(cat, nullptr);
        EXPECT_DOUBLE_EQ(layout.definition().pages.at(0).width.toMm(), cat->largura);
        EXPECT_DOUBLE_EQ(layout.definition().pages.at(0).height.toMm(), cat->altura);

        const ProdutoDemoNF& p =
            produtos.at(m.barras == Barras::Alternativo ? ComReferencia : m.tamanho ? m.tamanho : 13);
        const QString cod = QString::number(p.codproduto);
        const QString png = pasta.filePath(N(m.nome) + QStringLiteral(".png"));
        QStringList args{QStringLiteral("--layout"), QStringLiteral("TFEtiquetaNF/") + N(m.nome),
                         QStringLiteral("--db"),     conninfo,
                         QStringLiteral("--produto"), cod,
                         QStringLiteral("--slots"),  cod + u',' + cod + u',' + cod,
                         QStringLiteral("--dpi"),    QStringLiteral("203"),
                         QStringLiteral("--out"),    png,
                         QStringLiteral("--var"),    QStringLiteral("valor1=R$ 12,90"),
                         QStringLiteral("--var"),    QStringLiteral("emitente=LOJA DEMO")};
        if (!p.codigobarra.isEmpty())
            args << QStringLiteral("--field") << QStringLiteral("frxDBDataset1.codigobarra=") + p.codigobarra;
        if (m.barras == Barras::Folha)
            args << QStringLiteral("--var") << QStringLiteral("descricao1=ARROZ TIPO 1") << QStringLiteral("--var")
                 << QStringLiteral("preco1=21,9") << QStringLiteral("--var") << QStringLiteral("codigo1=") + p.codigobarra;
        int saida = -1;
        const QString erros = reporttest::run(QStringLiteral(RENDER_LAYOUT), args, &saida);
        ASSERT_EQ(saida, 0) << erros.toStdString();
        EXPECT_FALSE(erros.contains(QLatin1String("aviso"))) << erros.toStdString();
        const QImage imagem(png);
        EXPECT_EQ(imagem.width(), qRound(cat->largura / 25.4 * 203));

        const QStringList lidos = reporttest::decodeFile(png);
        const QString esperado = m.barras == Barras::Alternativo ? p.codalternativoa
                                 : m.barras == Barras::Codigo    ? cod
                                                                 : p.codigobarra;
        if (QLatin1String(m.nome) == QLatin1String("frxRSemCBGondola"))
            EXPECT_TRUE(lidos.isEmpty()) << lidos.join(u' ').toStdString();
        else
            EXPECT_TRUE(LeuNF(lidos, esperado)) << lidos.join(u' ').toStdString() << " / " << esperado.toStdString();
    }
}

TEST_F(LayoutsEtiquetaNFTest, NoTextIsCutAtAnyDescriptionLength)
{
    const QString palavras = QStringLiteral("BISCOITO RECHEADO SABOR CHOCOLATE COM AVELA E PEDACOS DE AMENDOIM "
                                            "TORRADO PACOTE FAMILIA ECONOMICO 400G LEVE MAIS PAGUE MENOS ");
    const QString descricoes[] = {QStringLiteral("SAL"), palavras.left(50).trimmed(),
                                  (palavras + palavras).left(120).trimmed()};
    const QStringList campos = {QStringLiteral("codproduto"),     QStringLiteral("descricao"),
                                QStringLiteral("preco"),          QStringLiteral("unidademedida"),
                                QStringLiteral("codigobarra"),    QStringLiteral("codalternativoa"),
                                QStringLiteral("nomefantasia"),   QStringLiteral("nomefantasiaemitente"),
                                QStringLiteral("codfornecedor")};
    for (const LayoutNF& m : LayoutsNF) {
        report::Layout& layout = report::layout(QStringLiteral("TFEtiquetaNF"), N(m.nome));
        for (const QString& descricao : descricoes) {
            SCOPED_TRACE(testing::Message() << m.nome << " " << descricao.size());
            const std::map<int, QString> barras = {{0, QStringLiteral("7891234567895")},
                                                   {8, QStringLiteral("96385074")},
                                                   {12, QStringLiteral("036000291452")},
                                                   {13, QStringLiteral("7891234567895")},
                                                   {14, QStringLiteral("17891234567892")}};
            const QVariantList linha = {999999,
                                        descricao,
                                        12345.67,
                                        QStringLiteral("UN"),
                                        barras.at(m.tamanho),
                                        QStringLiteral("REF000123-G"),
                                        QStringLiteral("SUPERMERCADO BOM PRECO DO BAIRRO"),
                                        QStringLiteral("SUPERMERCADO BOM PRECO DO BAIRRO"),
                                        1234};
            std::vector<std::unique_ptr<report::MemoryDataSource>> fontes;
            for (const QString& ds : {QStringLiteral("frxDBDataset1"), QStringLiteral("frxDBDatasetProduto1"),
                                      QStringLiteral("frxDBDatasetProduto2"), QStringLiteral("frxDBDatasetProduto3")}) {
                fontes.push_back(std::make_unique<report::MemoryDataSource>(ds, campos));
                fontes.back()->addRow(linha);
                layout.setDataSource(ds, fontes.back().get());
            }
            layout.setVariable(QStringLiteral("emitente"), QStringLiteral("SUPERMERCADO BOM PRECO DO BAIRRO LTDA"));
            layout.setVariable(QStringLiteral("valor1"), QStringLiteral("R$ 12.345,67"));
            layout.setVariable(QStringLiteral("valor2"), QStringLiteral("R$ 12.345,67"));
            layout.setVariable(QStringLiteral("precoavista"), QStringLiteral("R$ 12.345,67"));
            for (int k = 1; k <= 65 && m.barras == Barras::Folha; ++k) {
                layout.setVariable(QStringLiteral("descricao%1").arg(k), descricao);
                layout.setVariable(QStringLiteral("preco%1").arg(k), QStringLiteral("12345,67"));
                layout.setVariable(QStringLiteral("codigo%1").arg(k), QStringLiteral("7891234567895"));
            }
            const report::PreparedReport& r = layout.prepare();
            const QStringList problemas = reporttest::pageProblems(r.pages.at(0));
            EXPECT_TRUE(problemas.isEmpty()) << problemas.join(u'\n').toStdString();
            for (const QString& ds : {QStringLiteral("frxDBDataset1"), QStringLiteral("frxDBDatasetProduto1"),
                                      QStringLiteral("frxDBDatasetProduto2"), QStringLiteral("frxDBDatasetProduto3")})
                layout.setDataSource(ds, nullptr);
        }
    }
}

} // namespace
