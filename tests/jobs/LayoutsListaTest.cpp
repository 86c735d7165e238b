// The layouts of the list printing and of the changed-price labels as a shop prints them: at their catalogue
// size, from products of the demo shop through the render-layout tool, every barcode read back by zbar from
// a 203 dpi raster; the strip also with its second and third positions empty.
#include "platform/report/Layout.h"
#include "platform/report/LayoutRegistry.h"
#include "shell/CatalogoLayouts.h"
#include "tests/support/Servers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <map>

using testsupport::ScratchDatabase;
using testsupport::ServerKind;

namespace {

QStringList lerBarrasLista(const QString& png)
{
    QProcess p;
    p.start(QStringLiteral("zbarimg"), {QStringLiteral("--quiet"), png});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

struct ProdutoDemoLista {
    int codproduto = 0;
    QString codigobarra;
};

class LayoutsListaTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!testsupport::postgresServer())
            return;
        banco = new ScratchDatabase(ServerKind::Postgres, QStringLiteral("jobs_layouts_lista_demo"));
        const testsupport::ServerAddress& s = banco->server();
        qputenv("ETIQUETA_TESTE_SENHA", s.password.toUtf8());
        QProcess carregar;
        carregar.start(QDir(testsupport::sourceDir()).filePath(QStringLiteral("demo/carregar")),
                       {QStringLiteral("--host"), s.host, QStringLiteral("--port"), QString::number(s.port),
                        QStringLiteral("--user"), s.user, QStringLiteral("--password-env"),
                        QStringLiteral("ETIQUETA_TESTE_SENHA"), QStringLiteral("--banco"), banco->name(),
                        QStringLiteral("--produtos"), QStringLiteral("300"), QStringLiteral("--gerador"),
                        QStringLiteral(GERAR_DEMO)});
        carregar.waitForFinished(120000);
        ASSERT_EQ(carregar.exitCode(), 0) << carregar.readAllStandardError().toStdString();
        QSqlQuery q(banco->open());
        ASSERT_TRUE(q.exec(
            QStringLiteral("select distinct on (length(cb.codigobarra)) p.codproduto, cb.codigobarra "
                           "from produto p join codigobarra cb on cb.codproduto = p.codproduto "
                           "where p.preco > 0 and length(cb.codigobarra) in (8, 12, 13, 14) "
                           "order by length(cb.codigobarra), p.codproduto")));
        while (q.next())
            produtos[int(q.value(1).toString().size())] = {q.value(0).toInt(), q.value(1).toString()};
        ASSERT_TRUE(q.exec(QStringLiteral("select p.codproduto from produto p where p.preco > 0 and not exists "
                                          "(select 1 from codigobarra cb where cb.codproduto = p.codproduto) "
                                          "order by p.codproduto limit 1")));
        if (q.next())
            produtos[0] = {q.value(0).toInt(), QString()};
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
    QString conninfo() const
    {
        return banco->conninfo();
    }
    // Renders a layout at 203 dpi; the PNG's path.
    QString renderizar(const QString& dono, const QString& nome, const QStringList& extra)
    {
        const QString png = pasta.filePath(nome + QString::number(++m_vez) + QStringLiteral(".png"));
        QProcess tool;
        tool.start(QStringLiteral(RENDER_LAYOUT), QStringList{QStringLiteral("--layout"), dono + u'/' + nome,
                                                              QStringLiteral("--db"), conninfo(),
                                                              QStringLiteral("--dpi"), QStringLiteral("203"),
                                                              QStringLiteral("--out"), png} +
                                                      extra);
        EXPECT_TRUE(tool.waitForFinished(60000));
        EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
        return png;
    }

    static inline ScratchDatabase* banco = nullptr;
    static inline std::map<int, ProdutoDemoLista> produtos;
    QTemporaryDir pasta;
    int m_vez = 0;
};

} // namespace

TEST_F(LayoutsListaTest, EveryLayoutRendersAtItsCatalogueSizeWithABarcodeZbarReads)
{
    for (int n : {0, 8, 12, 13, 14})
        ASSERT_TRUE(produtos.count(n)) << "the demo shop has no product with a " << n << "-character barcode";
    const struct {
        const char* dono;
        const char* nome;
        const char* dataset;
        int tamanho; // barcode length the layout prints (0: none); -1: a Code 39 code
        const char* leitura;
    } casos[] = {
        {"TFListaSelecionaProdutoEtiqueta", "frxRSemCBGondolaMOD4", "frxDBDQListaProduto", 0, nullptr},
        {"TFListaSelecionaProdutoEtiqueta", "frxREAN8GondolaMOD4", "frxDBDQListaProduto", 8, "EAN-8"},
        {"TFListaSelecionaProdutoEtiqueta", "frxREAN12GondolaMOD4", "frxDBDQListaProduto", 12, "UPC-A"},
        {"TFListaSelecionaProdutoEtiqueta", "frxREAN13GondolaMOD4", "frxDBDQListaProduto", 13, "EAN-13"},
        {"TFListaSelecionaProdutoEtiqueta", "frxREAN14GondolaMOD4", "frxDBDQListaProduto", 14, "CODE-128"},
        {"TFListaSelecionaProdutoEtiqueta", "frxRCODE39GondolaMOD4", "frxDBDQListaProduto", -1, "CODE-39"},
        {"TFProdutosPrecoAlteradoEtiqueta", "frxRSemCBGondola", "frxDBDQListaProdutos", 0, nullptr},
        {"TFProdutosPrecoAlteradoEtiqueta", "frxREAN8Gondola", "frxDBDQListaProdutos", 8, "EAN-8"},
        {"TFProdutosPrecoAlteradoEtiqueta", "frxREAN12Gondola", "frxDBDQListaProdutos", 12, "UPC-A"},
        {"TFProdutosPrecoAlteradoEtiqueta", "frxREAN13Gondola", "frxDBDQListaProdutos", 13, "EAN-13"},
        {"TFProdutosPrecoAlteradoEtiqueta", "frxREAN14Gondola", "frxDBDQListaProdutos", 14, "CODE-128"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const QString dono = QLatin1String(c.dono), nome = QLatin1String(c.nome);
        const LayoutCatalogo* cat = LayoutDoCatalogo(dono, nome);
        ASSERT_NE(cat, nullptr);
        const report::Layout& layout = report::layout(dono, nome);
        EXPECT_DOUBLE_EQ(layout.definition().pages.at(0).width.toMm(), cat->largura);
        EXPECT_DOUBLE_EQ(layout.definition().pages.at(0).height.toMm(), cat->altura);
        EXPECT_EQ(cat->datasets, QStringList{QLatin1String(c.dataset)});

        const ProdutoDemoLista& p = produtos.at(std::max(c.tamanho, 13));
        const ProdutoDemoLista& escolhido = c.tamanho >= 0 ? produtos.at(c.tamanho) : p;
        const QString codigo = c.tamanho < 0 ? QStringLiteral("ABC123456") : escolhido.codigobarra;
        const QString png = renderizar(dono, nome,
                                       {QStringLiteral("--produto"), QString::number(escolhido.codproduto),
                                        QStringLiteral("--field"),
                                        QLatin1String(c.dataset) + QStringLiteral(".codigobarra=") + codigo});
        const QImage imagem(png);
        EXPECT_EQ(imagem.width(), qRound(cat->largura / 25.4 * 203));
        const QStringList lidos = lerBarrasLista(png);
        if (!c.leitura) {
            EXPECT_TRUE(lidos.isEmpty()) << lidos.join(u' ').toStdString();
            continue;
        }
        // zbar tells a UPC-A as the EAN-13 it also is.
        const QString esperado = c.tamanho == 12 ? QStringLiteral("EAN-13:0") + codigo
                                                 : QLatin1String(c.leitura) + u':' + codigo;
        EXPECT_TRUE(lidos.contains(esperado) || lidos.contains(QLatin1String(c.leitura) + u':' + codigo))
            << "read: " << lidos.join(u' ').toStdString() << " expected " << esperado.toStdString();
    }
}

TEST_F(LayoutsListaTest, StripPrintsEachPositionsBarcodeAndBlankEmptyPositions)
{
    const LayoutCatalogo* cat =
        LayoutDoCatalogo(QStringLiteral("TFListaSelecionaProdutoEtiqueta"), QStringLiteral("frxR3por1MOD27"));
    ASSERT_NE(cat, nullptr);
    EXPECT_DOUBLE_EQ(cat->largura, 108);
    EXPECT_DOUBLE_EQ(cat->altura, 23);
    const ProdutoDemoLista& a = produtos.at(13);
    const ProdutoDemoLista& b = produtos.at(8);
    const ProdutoDemoLista& d = produtos.at(14);
    // Three products: three barcodes read, each in its own symbology.
    const QString cheia = renderizar(
        QStringLiteral("TFListaSelecionaProdutoEtiqueta"), QStringLiteral("frxR3por1MOD27"),
        {QStringLiteral("--slots"), QStringLiteral("%1,%2,%3").arg(a.codproduto).arg(b.codproduto).arg(d.codproduto),
         QStringLiteral("--field"), QStringLiteral("frxDBDQListaProduto.codigobarra=") + a.codigobarra,
         QStringLiteral("--field"), QStringLiteral("frxDBDQListaProduto2.codigobarra=") + b.codigobarra,
         QStringLiteral("--field"), QStringLiteral("frxDBDQListaProduto3.codigobarra=") + d.codigobarra});
    EXPECT_EQ(QImage(cheia).width(), qRound(108 / 25.4 * 203));
    QStringList lidos = lerBarrasLista(cheia);
    lidos.sort();
    EXPECT_EQ(lidos.join(u' ').toStdString(),
              (QStringList{QStringLiteral("CODE-128:") + d.codigobarra, QStringLiteral("EAN-13:") + a.codigobarra,
                           QStringLiteral("EAN-8:") + b.codigobarra})
                  .join(u' ')
                  .toStdString());

    // Only the first position: its barcode, and nothing printed where the other two go.
    const QString parcial = renderizar(
        QStringLiteral("TFListaSelecionaProdutoEtiqueta"), QStringLiteral("frxR3por1MOD27"),
        {QStringLiteral("--slots"), QStringLiteral("%1,0,0").arg(a.codproduto), QStringLiteral("--field"),
         QStringLiteral("frxDBDQListaProduto.codigobarra=") + a.codigobarra});
    EXPECT_EQ(lerBarrasLista(parcial), QStringList{QStringLiteral("EAN-13:") + a.codigobarra});
    const QImage img(parcial);
    const int inicioSegunda = qRound(38.5 / 25.4 * 203);
    int tinta = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = inicioSegunda; x < img.width(); ++x)
            tinta += qGray(img.pixel(x, y)) < 128;
    EXPECT_EQ(tinta, 0);
}
