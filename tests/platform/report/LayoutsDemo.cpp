#include "tests/platform/report/LayoutsDemo.h"

#include "platform/report/LayoutRegistry.h"
#include "shell/CatalogoLayouts.h"
#include "tests/platform/report/ReportTestTools.h"
#include "tests/shell/mainwindow/LojaDemo.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

namespace layoutsdemo {

namespace {

QString textoDe(const char* s)
{
    return QString::fromUtf8(s);
}

} // namespace

testsupport::ScratchDatabase* loja(const QString& prefixo, int produtos)
{
    // One demo shop per test program: loading it takes seconds, and the layout tests only read it. It is
    // dropped when the tests end, while the application and the server connection still live.
    struct Loja : ::testing::Environment {
        std::unique_ptr<testsupport::ScratchDatabase> banco;
        void TearDown() override { banco.reset(); }
    };
    static Loja* unica = nullptr;
    if (!unica) {
        unica = new Loja;
        ::testing::AddGlobalTestEnvironment(unica);
    }
    if (!unica->banco && testsupport::postgresServer()) {
        unica->banco = std::make_unique<testsupport::ScratchDatabase>(testsupport::ServerKind::Postgres, prefixo);
        lojademo::carregar(*unica->banco, produtos);
    }
    return unica->banco.get();
}

std::map<int, Produto> produtosPorTamanho(testsupport::ScratchDatabase& banco)
{
    std::map<int, Produto> produtos;
    QSqlQuery q(banco.open());
    const bool ok = q.exec(QStringLiteral(
        "select distinct on (length(cb.codigobarra)) p.codproduto, cb.codigobarra, p.codalternativoa, p.descricao "
        "from produto p join codigobarra cb on cb.codproduto = p.codproduto "
        "where p.preco > 0 and length(cb.codigobarra) in (8, 12, 13, 14) "
        "order by length(cb.codigobarra), coalesce(p.codalternativoa, '') = '', p.codproduto"));
    EXPECT_TRUE(ok) << q.lastError().text().toStdString();
    while (q.next())
        produtos[int(q.value(1).toString().size())] = {q.value(0).toInt(), q.value(1).toString(),
                                                       q.value(2).toString(), q.value(3).toString()};
    for (int n : {8, 12, 13, 14})
        EXPECT_TRUE(produtos.count(n)) << "the demo shop has no priced product with a " << n << "-digit barcode";
    return produtos;
}

std::vector<Produto> produtosParaPosicoes(testsupport::ScratchDatabase& banco, int n)
{
    std::vector<Produto> produtos;
    QSqlQuery q(banco.open());
    q.prepare(QStringLiteral(
        "select p.codproduto, cb.codigobarra, p.codalternativoa, p.descricao from produto p "
        "join (select distinct on (codproduto) codproduto, codigobarra from codigobarra "
        "      order by codproduto, codcodigobarra) cb on cb.codproduto = p.codproduto "
        "where p.preco > 0 and length(cb.codigobarra) = 13 order by length(p.descricao) desc, p.codproduto "
        "limit :n"));
    q.bindValue(QStringLiteral(":n"), n);
    EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
    while (q.next())
        produtos.push_back({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()});
    EXPECT_EQ(int(produtos.size()), n) << "the demo shop has too few products with a 13-digit barcode";
    return produtos;
}

QImage renderizar(testsupport::ScratchDatabase& banco, const Pedido& pedido, const QString& png)
{
    QStringList args{QStringLiteral("--layout"), pedido.dono + u'/' + pedido.nome,
                     QStringLiteral("--db"),     banco.conninfo(),
                     QStringLiteral("--dpi"),    QString::number(pedido.dpi),
                     QStringLiteral("--out"),    png};
    if (pedido.codproduto)
        args << QStringLiteral("--produto") << QString::number(pedido.codproduto);
    for (const auto& [campo, valor] : pedido.campos)
        args << QStringLiteral("--field") << textoDe(campo) + u'=' + textoDe(valor);
    for (const auto& [nomeVar, valor] : pedido.variaveis)
        args << QStringLiteral("--var") << textoDe(nomeVar) + u'=' + textoDe(valor);
    args << pedido.outros;
    const std::string nome = pedido.nome.toStdString();
    QProcess ferramenta;
    ferramenta.start(QStringLiteral(RENDER_LAYOUT), args);
    if (!ferramenta.waitForFinished(60000)) {
        ADD_FAILURE() << "render-layout did not finish for " << nome;
        ferramenta.kill();
        ferramenta.waitForFinished();
        return {};
    }
    const QString avisos = QString::fromUtf8(ferramenta.readAllStandardError());
    if (ferramenta.exitStatus() != QProcess::NormalExit || ferramenta.exitCode() != 0) {
        ADD_FAILURE() << "render-layout failed for " << nome << ": " << avisos.toStdString();
        return {};
    }
    // Every dataset and column the layout reads must be filled by the tool.
    if (avisos.contains(QLatin1String("aviso:"))) {
        ADD_FAILURE() << nome << ": " << avisos.toStdString();
        return {};
    }
    QImage imagem(png);
    EXPECT_FALSE(imagem.isNull()) << png.toStdString();
    return imagem;
}

void confereTamanhoDoCatalogo(const QString& dono, const QString& nome)
{
    const LayoutCatalogo* cat = LayoutDoCatalogo(dono, nome);
    ASSERT_NE(cat, nullptr) << nome.toStdString() << " is not in the layout catalogue";
    const report::PageDefinition& pagina = report::layout(dono, nome).definition().pages.at(0);
    EXPECT_DOUBLE_EQ(pagina.width.toMm(), cat->largura) << nome.toStdString();
    EXPECT_DOUBLE_EQ(pagina.height.toMm(), cat->altura) << nome.toStdString();
}

bool leu(const QStringList& leituras, const QString& codigo)
{
    for (const QString& l : leituras) {
        const QString dado = l.contains(u':') ? l.section(u':', 1) : l;
        if (dado == codigo || dado == u'0' + codigo)
            return true;
    }
    return false;
}

std::vector<std::unique_ptr<report::MemoryDataSource>> fontes(report::Layout& layout, Pares campos)
{
    static const QRegularExpression data(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    std::map<QString, std::pair<QStringList, QVariantList>> linhas;
    for (const auto& [campo, valor] : campos) {
        const QString c = textoDe(campo);
        const QString v = textoDe(valor);
        auto& [nomes, valores] = linhas[c.section(u'.', 0, 0)];
        nomes << c.section(u'.', 1);
        valores << (data.match(v).hasMatch() ? QVariant(QDate::fromString(v, Qt::ISODate)) : QVariant(v));
    }
    std::vector<std::unique_ptr<report::MemoryDataSource>> resultado;
    for (const auto& [ds, linha] : linhas) {
        resultado.push_back(std::make_unique<report::MemoryDataSource>(ds, linha.first));
        resultado.back()->addRow(linha.second);
        layout.setDataSource(ds, resultado.back().get());
    }
    return resultado;
}

void soltar(report::Layout& layout, const std::vector<std::unique_ptr<report::MemoryDataSource>>& fontes)
{
    for (const auto& f : fontes)
        layout.setDataSource(f->name(), nullptr);
}

Preparado::Preparado(report::Layout& layout, Pares campos, Pares variaveis)
    : m_layout(layout), m_fontes(fontes(layout, campos))
{
    for (const auto& [nome, valor] : variaveis)
        layout.setVariable(QString::fromUtf8(nome), QString::fromUtf8(valor));
    problemas = reporttest::pageProblems(layout.prepare().pages.at(0));
}

Preparado::~Preparado()
{
    soltar(m_layout, m_fontes);
}

const report::PreparedPage& Preparado::pagina() const
{
    return m_layout.preparedReport()->pages.at(0);
}

void Teste::SetUp()
{
    REQUIRE_POSTGRES();
    ASSERT_TRUE(pasta.isValid());
    banco = loja(m_prefixo, m_quantos);
    ASSERT_NE(banco, nullptr);
    produtos = produtosPorTamanho(*banco);
    if (m_posicoes > 0) {
        posicoes = produtosParaPosicoes(*banco, m_posicoes);
        ASSERT_EQ(int(posicoes.size()), m_posicoes);
    }
}

} // namespace layoutsdemo
