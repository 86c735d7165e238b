/*
 * Builds a test shop on a scratch Postgres database. It loads the schema, runs the program's
 * updates, inserts four products and their barcodes, opens an application context with the label
 * settings, opens the main window on the product list, and installs a job recorder so prints land
 * in m_gravador. The destructor tears this down in reverse order. The helpers write settings, move
 * to a product, reopen the list, queue and check mobile print requests, and start a clean job. The
 * global ContextoImpressao is cleared at construction, at destruction and by novoTrabalho, so no
 * print state passes between tests.
 */
#include "tests/dispatch/LojaTeste.h"

#include "platform/vcl/Forms.h"
#include "shell/AtualizacaoBanco.h"
#include "shell/ConfiguracaoEtiqueta.h"
#include "shell/ContextoImpressao.h"
#include "shell/ModelosEtiqueta.h"
#include "tests/shell/BancoTeste.h"

namespace lojateste {

Loja::Loja(const QString& prefixo)
{
    ContextoImpressao = {};
    m_banco = std::make_unique<testsupport::ScratchDatabase>(testsupport::ServerKind::Postgres, prefixo);
    bancoteste::carregarEsquemaLoja(*m_banco);
    m_conexao = bancoteste::conectar(*m_banco);
    // A failed update throws with its reason, so the constructor fails instead of leaving a
    // half-built shop.
    const ResultadoAtualizacao r = AtualizarBancoDeDados(*m_conexao, AtualizacoesPrograma());
    if (r.situacao == ResultadoAtualizacao::Situacao::Falhou)
        throw std::runtime_error("atualização do banco falhou: " + r.motivo.toStdString());
    m_conexao->execute(
        QStringLiteral("INSERT INTO produto (codproduto, descricao, preco, unidademedida, codalternativoa) VALUES "
                       "(101, 'CAFE TORRADO 500G', 15.49, 'UN', NULL), (102, 'ARROZ TIPO 1 5KG', 21.90, 'UN', NULL), "
                       "(103, 'PAO FRANCES KG', 12.00, 'KG', NULL), (104, 'SABONETE D''ERVA', 3.25, 'UN', 'ALT-104')"));
    // Product 102 has two barcodes (8 and 13 digits) and 103 has none, so tests can reach the same
    // product by different barcodes or a product with no barcode.
    m_conexao->execute(QStringLiteral(
        "INSERT INTO codigobarra (codproduto, codigobarra) VALUES (101, '7891234567895'), (102, '96385074'), "
        "(102, '7896543210982'), (104, '7890000000017')"));

    m_contexto = std::make_unique<ContextoAplicacao>();
    m_contexto->ZConnection1.setSettings(bancoteste::configuracoes(*m_banco));
    m_contexto->ZConnection1.open();
    AbrirConfiguracaoEtiqueta(m_contexto->tabimprimeetiqueta);
    m_contexto->definirConectado(true);

    m_janela = std::make_unique<TFImprimeEtiqueta>(m_contexto.get());
    vcl::bindFormVariable(FImprimeEtiqueta, m_janela.get());
    m_janela->AbrirListaProdutos();
    // Not shown: showing runs the program's start-up, which this shop has done above by hand.
    m_gravando.emplace(&m_gravador);
}

Loja::~Loja()
{
    // This is the reverse of the construction order: the recorder goes first and the scratch
    // database last.
    m_gravando.reset();
    m_janela.reset();
    m_contexto.reset();
    m_conexao.reset();
    m_banco.reset();
    ContextoImpressao = {};
}

void Loja::configurar(const QString& coluna, const QVariant& valor)
{
    db::Table& t = m_contexto->tabimprimeetiqueta;
    t.edit();
    t.fieldByName(coluna).setValue(valor);
    t.post();
    // applyUpdates writes the row to the database, not just the open table.
    t.applyUpdates();
}

bool Loja::irPara(int codproduto, const QString& codigobarra)
{
    // An empty barcode is passed as a null QVariant rather than as an empty string.
    return m_janela->LocalizarProduto(codproduto, codigobarra.isEmpty() ? QVariant() : QVariant(codigobarra));
}

void Loja::imprimirDeVerdade()
{
    // Dropping the scoped recorder means later jobs are no longer captured in m_gravador.
    m_gravando.reset();
}

void Loja::reabrirProdutos()
{
    // Closing first makes AbrirListaProdutos query again, so the list picks up rows changed
    // through m_conexao.
    m_janela->ZQuery1->close();
    m_janela->AbrirListaProdutos();
}

qint64 Loja::pedirMobile(qint64 codproduto, int qtdimp, const QString& botao, const QVariant& destino,
                         bool fundopreto)
{
    // Returns the codimpetiqueta generated for the new row, which pedidoMobileImpresso takes as
    // its key.
    return m_conexao
        ->selectValue(QStringLiteral("insert into imprimiretiquetamobile (codproduto, qtdimp, nomebotao, "
                                     "coddestinoetiqueta, fundopreto) values (:p, :q, :b, :d, :f) "
                                     "returning codimpetiqueta"),
                      {{"p", codproduto}, {"q", qtdimp}, {"b", botao}, {"d", destino}, {"f", fundopreto}})
        .toLongLong();
}

bool Loja::pedidoMobileImpresso(qint64 pedido)
{
    return m_conexao
        ->selectValue(QStringLiteral("select impresso from imprimiretiquetamobile where codimpetiqueta = :c"),
                      {{"c", pedido}})
        .toBool();
}

void Loja::novoTrabalho(const QString& impressora)
{
    ContextoImpressao = {};
    ContextoImpressao.TipoImpressaoAtual = ImpressaoDireta;
    ContextoImpressao.ImpressoraImpressao = impressora;
    // Clearing the recorder means later assertions count only the jobs of the next print.
    m_gravador.clear();
}

} // namespace lojateste
