// The demo shop's generator and loader without a server: check digits, options, repeatable output and
// the loader's answers to bad input.
#include "demo/GeradorDemo.h"
#include "tests/support/Servers.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStringDecoder>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// Codes whose check digit is published (GS1 examples, the internal codes the program itself makes).
TEST(GeradorDemo, DigitoVerificadorDeCodigosConhecidos)
{
    const struct {
        const char* codigo;
    } casos[] = {
        {"73513537"},       // EAN-8
        {"036000291452"},   // UPC-A
        {"4006381333931"},  // EAN-13
        {"7891000315507"},  // EAN-13 of a Brazilian maker
        {"9999999901232"},  // internal code of product 123
        {"9999999999055"},  // internal code of product 5
        {"9021474836477"},  // internal code of the greatest product code
        {"17891000315504"}, // GTIN-14 of a case of the EAN-13 above
        {"00012345600012"}, // GTIN-14 with leading zeros
    };
    for (const auto& c : casos) {
        const std::string codigo = c.codigo;
        EXPECT_EQ(demo::digitoVerificadorGs1(std::string_view(codigo).substr(0, codigo.size() - 1)), codigo.back())
            << codigo;
    }
}

TEST(GeradorDemo, OpcoesInvalidasDizemPorque)
{
    const struct {
        QStringList argumentos;
        const char* trecho;
    } casos[] = {
        {{"--produtos", "abc"}, "--produtos"}, {{"--produtos", "0"}, "--produtos"},
        {{"--produtos", "-5"}, "--produtos"},  {{"--produtos", "99999999"}, "--produtos"},
        {{"--produtos"}, "Falta o valor"},     {{"--semente", "x1"}, "--semente"},
        {{"--hoje", "2024-02-30"}, "--hoje"},  {{"--hoje", "30/01/2024"}, "--hoje"},
        {{"--lojas", "3"}, "desconhecido"},
    };
    for (const auto& c : casos) {
        QString erro;
        EXPECT_FALSE(demo::lerOpcoes(c.argumentos, &erro).has_value()) << c.argumentos.join(' ').toStdString();
        EXPECT_TRUE(erro.contains(QLatin1String(c.trecho))) << erro.toStdString();
        EXPECT_FALSE(erro.contains(QLatin1Char('\n')));
    }

    QString erro;
    const auto o = demo::lerOpcoes({"--produtos=300", "--semente", "7", "--hoje", "2024-01-30"}, &erro);
    ASSERT_TRUE(o.has_value()) << erro.toStdString();
    EXPECT_EQ(o->produtos, 300);
    EXPECT_EQ(o->semente, 7u);
    EXPECT_EQ(o->hoje, QDate(2024, 1, 30));
}

std::string gerar(const demo::OpcoesGerador& o)
{
    std::FILE* f = std::tmpfile();
    demo::gerarDados(o, f);
    std::string s(static_cast<std::size_t>(std::ftell(f)), '\0');
    std::rewind(f);
    const std::size_t lidos = std::fread(s.data(), 1, s.size(), f);
    std::fclose(f);
    s.resize(lidos);
    return s;
}

// A shop of `produtos` products on a fixed day.
demo::OpcoesGerador loja(std::int64_t produtos)
{
    demo::OpcoesGerador o;
    o.produtos = produtos;
    o.hoje = QDate(2024, 1, 30);
    return o;
}

// Tests and benchmarks rely on the same options giving the same shop.
TEST(GeradorDemo, MesmasOpcoesMesmaLoja)
{
    demo::OpcoesGerador o = loja(400);
    const std::string a = gerar(o);
    EXPECT_EQ(a, gerar(o));
    EXPECT_NE(a.find("COPY produto ("), std::string::npos);
    o.semente += 1;
    EXPECT_NE(a, gerar(o));
}

// The server refuses the whole load at the first broken character: texts cut to a column's size must end
// between characters, whatever names the shop draws.
TEST(GeradorDemo, TextosCortadosContinuamUtf8Valido)
{
    const std::string dados = gerar(loja(10000));
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString texto = utf8.decode(QByteArrayView(dados.data(), static_cast<qsizetype>(dados.size())));
    EXPECT_FALSE(utf8.hasError());
    EXPECT_GT(texto.size(), 0);
}

// The second field of every row of one COPY block.
QStringList segundaColuna(const std::string& dados, const std::string& tabela)
{
    QStringList valores;
    const std::size_t inicio = dados.find("COPY " + tabela + " (");
    if (inicio == std::string::npos)
        return valores;
    std::size_t linha = dados.find('\n', inicio) + 1;
    for (std::size_t fim; (fim = dados.find('\n', linha)) != std::string::npos && dados.compare(linha, 2, "\\.") != 0;
         linha = fim + 1) {
        const QString texto = QString::fromUtf8(dados.data() + linha, static_cast<qsizetype>(fim - linha));
        valores << texto.section(QLatin1Char('\t'), 1, 1);
    }
    return valores;
}

// The makers are invented, but their names and the descriptions keep the shapes of a real shop's, so labels
// and searches stay tested on realistic text.
TEST(GeradorDemo, NomesComAsFormasDeUmaLojaDeVerdade)
{
    const std::string dados = gerar(loja(3000));
    const QStringList marcas = segundaColuna(dados, "marca");
    const QStringList descricoes = segundaColuna(dados, "produto");
    ASSERT_GT(marcas.size(), 50);
    ASSERT_EQ(descricoes.size(), 3000);

    const auto alguma = [](const QStringList& nomes, const char* padrao) {
        return !nomes.filter(QRegularExpression(QString::fromUtf8(padrao))).isEmpty();
    };
    const struct {
        const char* oque;
        const QStringList& nomes;
        const char* padrao;
    } casos[] = {
        {"marca com apóstrofo", marcas, "\\w'\\w"},
        {"marca com acento", marcas, "[ÁÂÃÉÊÍÓÔÕÚÇÖ]"},
        {"marca com hífen", marcas, "\\w-\\w"},
        {"marca que começa por algarismo", marcas, "^[0-9]"},
        {"marca de quatro palavras", marcas, "^\\S+ \\S+ \\S+ \\S+$"},
        {"descrição longa", descricoes, "^.{50,}$"},
        {"peso", descricoes, " [0-9,]+KG$| [0-9]+G$"},
        {"volume", descricoes, " [0-9,]+L$| [0-9]+ML( LATA)?$"},
        {"embalagem com quantidade", descricoes, " C/ [0-9]+$| [0-9]+ ROLOS$"},
        {"marca no meio da descrição", descricoes, "^ARROZ TIPO 1 TIO ARLINDO 5KG$"},
    };
    for (const auto& c : casos)
        EXPECT_TRUE(alguma(c.nomes, c.padrao)) << c.oque;
}

struct Execucao {
    int codigo = -1;
    QString erro;
};

Execucao executar(const QString& programa, const QStringList& argumentos)
{
    QProcess p;
    p.start(programa, argumentos);
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return {};
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardError()).trimmed()};
}

// Bad input gets one line saying what is wrong and a non-zero exit, before anything touches a server.
TEST(CarregarDemo, ParametrosInvalidos)
{
    const QString carregar = testsupport::sourceDir() + QStringLiteral("/demo/carregar");
    const QStringList base = {"--host", "127.0.0.1", "--port", "5432", "--user", "postgres"};
    const struct {
        QStringList argumentos;
        const char* trecho;
    } casos[] = {
        {base + QStringList{"--banco", "loja", "--produtos", "abc"}, "quantidade de produtos inválida"},
        {base + QStringList{"--banco", "loja", "--produtos", "0"}, "quantidade de produtos inválida"},
        {base + QStringList{"--banco", "loja; DROP DATABASE x"}, "nome de banco inválido"},
        {base + QStringList{"--banco", "Loja"}, "nome de banco inválido"},
        {{"--host", "127.0.0.1", "--port", "99999", "--user", "u", "--banco", "loja"}, "porta inválida"},
        {{"--port", "5432", "--user", "u", "--banco", "loja"}, "informe --host"},
        {base + QStringList{"--banco", "loja", "--lojas", "2"}, "parâmetro desconhecido"},
        {base + QStringList{"--banco", "loja", "--password-env", "DEMO_SENHA_QUE_NAO_EXISTE"}, "não está definida"},
        {base + QStringList{"--banco", "loja", "--gerador", "/nao/existe/gerar-demo"},
         "gerador de dados não encontrado"},
    };
    for (const auto& c : casos) {
        const Execucao e = executar(QStringLiteral("bash"), QStringList{carregar} + c.argumentos);
        EXPECT_NE(e.codigo, 0) << c.argumentos.join(' ').toStdString();
        EXPECT_TRUE(e.erro.startsWith(QLatin1String("carregar: "))) << e.erro.toStdString();
        EXPECT_TRUE(e.erro.contains(QString::fromUtf8(c.trecho))) << e.erro.toStdString();
        EXPECT_FALSE(e.erro.contains(QLatin1Char('\n'))) << e.erro.toStdString();
    }
}

TEST(CarregarDemo, ServidorInacessivel)
{
    const QString gerador = testsupport::binaryDir() + QStringLiteral("/demo/gerar-demo");
    const Execucao e = executar(QStringLiteral("bash"),
                                {testsupport::sourceDir() + QStringLiteral("/demo/carregar"), "--host", "127.0.0.1",
                                 "--port", "1", "--user", "u", "--banco", "loja", "--gerador", gerador});
    EXPECT_EQ(e.codigo, 3) << e.erro.toStdString();
    EXPECT_TRUE(e.erro.startsWith(QStringLiteral("carregar: servidor PostgreSQL 127.0.0.1:1 inacessível")))
        << e.erro.toStdString();
    EXPECT_FALSE(e.erro.contains(QLatin1Char('\n'))) << e.erro.toStdString();
}

TEST(CarregarDemo, GeradorRecusaParametroRuim)
{
    const Execucao e =
        executar(testsupport::binaryDir() + QStringLiteral("/demo/gerar-demo"), {"--produtos", "muitos"});
    EXPECT_EQ(e.codigo, 2);
    EXPECT_TRUE(e.erro.startsWith(QStringLiteral("gerar-demo: Valor inválido para --produtos")))
        << e.erro.toStdString();
}

} // namespace
