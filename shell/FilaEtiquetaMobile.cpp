#include "shell/FilaEtiquetaMobile.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/rtl/Numbers.h"

namespace {

// The oldest pending request of one destination (or of none), locked for this station; rows another station
// holds are skipped, not waited for.
const QString pedidoSemDestino =
    QStringLiteral("select * from imprimiretiquetamobile where impresso = false and coddestinoetiqueta is null "
                   "order by codimpetiqueta limit 1 for update skip locked");
const QString pedidoDoDestino = QStringLiteral(
    "select * from imprimiretiquetamobile where impresso = false and coddestinoetiqueta = :coddestinoetiqueta "
    "order by codimpetiqueta limit 1 for update skip locked");

} // namespace

std::optional<qint64> DestinoEtiquetaMobile(const QString& destino)
{
    const qint64 numero = rtl::strToInt64Def(destino, 0);
    if (numero < 1)
        return std::nullopt;
    return numero;
}

std::optional<BotaoImpressao> BotaoPedidoMobile(const QString& nomebotao)
{
    const QString maiusculo = nomebotao.toUpper();
    if (maiusculo == QLatin1String("BITBTN2") || nomebotao == QLatin1String("Normal"))
        return BotaoImpressao::Imprimir;
    if (maiusculo == QLatin1String("BITBTN4") || nomebotao == QLatin1String("Oferta"))
        return BotaoImpressao::Ofertas;
    if (maiusculo == QLatin1String("BITBTN7") || nomebotao == QLatin1String("BlackFriday"))
        return BotaoImpressao::BlackFriday;
    return std::nullopt;
}

FilaEtiquetaMobile::FilaEtiquetaMobile(db::Connection& conexao, db::Query& verifica, db::Query& marca)
    : m_conexao(conexao), m_verifica(verifica), m_marca(marca)
{
    for (db::Query* q : {&m_verifica, &m_marca}) {
        if (q->connection() != &m_conexao) {
            q->close();
            q->setConnection(&m_conexao);
        }
    }
}

FilaEtiquetaMobile::~FilaEtiquetaMobile()
{
    desistir();
}

std::optional<PedidoEtiquetaMobile> FilaEtiquetaMobile::reservar(std::optional<qint64> destino)
{
    desistir();
    m_verifica.close();
    m_verifica.setSql(destino ? pedidoDoDestino : pedidoSemDestino);
    if (destino)
        m_verifica.paramByName(QStringLiteral("coddestinoetiqueta")).setInteger(*destino);

    m_conexao.beginTransaction();
    m_reservado = true;
    try {
        m_verifica.open();
    } catch (...) {
        desistir();
        throw;
    }
    if (m_verifica.isEmpty()) {
        desistir();
        return std::nullopt;
    }
    const auto campo = [this](const char* nome) { return m_verifica.fieldByName(QLatin1String(nome)); };
    PedidoEtiquetaMobile p;
    p.codimpetiqueta = campo("codimpetiqueta").asInteger();
    p.codproduto = campo("codproduto").asInteger();
    p.qtdimp = campo("qtdimp").asInteger();
    p.nomebotao = campo("nomebotao").asString();
    const db::Field fundo = m_verifica.findField(QStringLiteral("fundopreto"));
    p.fundopreto = fundo.isValid() && !fundo.isNull() && fundo.asBoolean();
    return p;
}

void FilaEtiquetaMobile::concluir()
{
    if (!m_reservado)
        return;
    const qint64 codigo = m_verifica.fieldByName(QStringLiteral("codimpetiqueta")).asInteger();
    try {
        m_marca.paramByName(QStringLiteral("codimpetiqueta")).setInteger(codigo);
        m_marca.execSql();
        m_conexao.commit();
        m_reservado = false;
    } catch (...) {
        desistir();
        throw;
    }
    m_verifica.close();
}

void FilaEtiquetaMobile::desistir() noexcept
{
    if (!m_reservado)
        return;
    m_reservado = false;
    try {
        m_verifica.close();
        if (m_conexao.inTransaction())
            m_conexao.rollback();
    } catch (...) {
        // A connection that broke has lost its transaction, and with it the claim.
    }
}
