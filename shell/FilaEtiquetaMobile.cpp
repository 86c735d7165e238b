#include "shell/FilaEtiquetaMobile.h"

#include "controls/FuncoesUteis.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/rtl/Numbers.h"
#include "platform/vcl/Application.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <chrono>

namespace {

std::function<void(qint64)>& antesDaMarca()
{
    static std::function<void(qint64)> f;
    return f;
}

// The mark on a connection of its own, opened for it. A session that died holding the claim may keep the row
// locked for a while (the server has not noticed yet): waited for a few seconds, not for as long as it lingers.
void marcarEmConexaoNova(const db::ConnectionSettings& settings, const QString& marca, qint64 codimpetiqueta)
{
    db::ConnectionSettings s = settings;
    s.connectTimeoutSeconds = std::min(s.connectTimeoutSeconds, 5);
    db::Connection conexao(s);
    conexao.open();
    const db::LockWaitLimit limite(conexao, std::chrono::seconds(5));
    conexao.execute(marca, {{QStringLiteral("codimpetiqueta"), codimpetiqueta}});
}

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
        if (const auto& antes = antesDaMarca())
            antes(codigo);
        m_marca.paramByName(QStringLiteral("codimpetiqueta")).setInteger(codigo);
        m_marca.execSql();
        m_conexao.commit();
        m_reservado = false;
    } catch (...) {
        // The job is out: left pending, the request would print again. The claim goes first, so that its row
        // lock cannot hold up the mark.
        desistir();
        marcarEmConexaoNova(m_conexao.settings(), m_marca.sql(), codigo);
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

void DefinirAntesDaMarcaMobile(std::function<void(qint64)> antes)
{
    antesDaMarca() = std::move(antes);
}

PedidosNaoMarcados::PedidosNaoMarcados(const db::ConnectionSettings& banco)
    : m_banco(QStringLiteral("%1:%2/%3").arg(banco.host, QString::number(banco.port), banco.database))
{
}

QString PedidosNaoMarcados::arquivo()
{
    const QFileInfo log(CaminhoLogErro());
    return log.dir().filePath(log.completeBaseName() + QStringLiteral(".pedidos-mobile-nao-marcados"));
}

QString PedidosNaoMarcados::linha(qint64 codimpetiqueta) const
{
    return m_banco + u' ' + QString::number(codimpetiqueta);
}

QStringList PedidosNaoMarcados::ler() const
{
    QFile f(arquivo());
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

void PedidosNaoMarcados::gravar(const QStringList& linhas) const
{
    QSaveFile f(arquivo());
    if (!f.open(QIODevice::WriteOnly) || f.write((linhas.join(u'\n') + u'\n').toUtf8()) < 0 || !f.commit())
        throw vcl::Exception(QStringLiteral("Não foi possível gravar %1: %2").arg(arquivo(), f.errorString()));
}

bool PedidosNaoMarcados::contem(qint64 codimpetiqueta) const
{
    return ler().contains(linha(codimpetiqueta));
}

void PedidosNaoMarcados::lembrar(qint64 codimpetiqueta)
{
    QStringList linhas = ler();
    if (linhas.contains(linha(codimpetiqueta)))
        return;
    linhas << linha(codimpetiqueta);
    gravar(linhas);
}

void PedidosNaoMarcados::esquecer(qint64 codimpetiqueta) noexcept
{
    try {
        QStringList linhas = ler();
        if (linhas.removeAll(linha(codimpetiqueta)) == 0)
            return;
        if (linhas.isEmpty())
            QFile::remove(arquivo());
        else
            gravar(linhas);
    } catch (...) {
        // Kept: the request is marked already, so the next claim never finds it.
    }
}
