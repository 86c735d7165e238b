#include "shell/FilaEtiquetaMobile.h"

#include "controls/FuncoesUteis.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/report/PrintSink.h"
#include "platform/rtl/Numbers.h"
#include "platform/vcl/Application.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QLoggingCategory>
#include <QSysInfo>
#include <QtEndian>

Q_LOGGING_CATEGORY(lcReservaMobile, "etiqueta.filamobile.reserva")

namespace {

std::function<void(qint64)>& antesDaMarca()
{
    static std::function<void(qint64)> f;
    return f;
}

// The claim: the oldest pending request of one destination (or of none) that no station holds. A row another
// station is claiming at this moment is skipped, not waited for; the outer condition, checked again on the
// row as it is when its lock is had, keeps a claim just committed by another station.
QString sqlReserva(bool comDestino)
{
    return QStringLiteral(
               "update imprimiretiquetamobile set reservaestacao = :estacao, reservadoem = localtimestamp(3), "
               "reservatrabalhos = null "
               "where codimpetiqueta = (select codimpetiqueta from imprimiretiquetamobile "
               "where impresso = false and reservaestacao is null and %1 "
               "order by codimpetiqueta limit 1 for update skip locked) "
               "and impresso = false and reservaestacao is null "
               "returning *, reservadoem::text as reservadoemtexto")
        .arg(comDestino ? QStringLiteral("coddestinoetiqueta = :coddestinoetiqueta")
                        : QStringLiteral("coddestinoetiqueta is null"));
}

// Each statement on a claim names it whole (station and time): a request restored, renumbered or given to
// another station since is not this claim's any more.
const QString condicaoReserva =
    QStringLiteral("where codimpetiqueta = :codimpetiqueta and impresso = false and reservaestacao = :estacao and "
                   "reservadoem::text = :reservadoem");
const QString sqlMarca = QStringLiteral("update imprimiretiquetamobile set impresso = TRUE, reservaestacao = null, "
                                        "reservadoem = null, reservatrabalhos = null ") +
                         condicaoReserva;
const QString sqlLibera = QStringLiteral("update imprimiretiquetamobile set reservaestacao = null, "
                                         "reservadoem = null, reservatrabalhos = null ") +
                          condicaoReserva;
const QString sqlTrabalhos = QStringLiteral("update imprimiretiquetamobile set reservatrabalhos = :trabalhos ") +
                             condicaoReserva;

QVariantMap parametrosReserva(qint64 codimpetiqueta, const EstacaoFilaMobile::Reserva& r)
{
    return {{QStringLiteral("codimpetiqueta"), codimpetiqueta},
            {QStringLiteral("estacao"), r.estacao},
            {QStringLiteral("reservadoem"), r.reservadoem}};
}

// A station's name is held by a session-level advisory lock whose key comes from the name: the high half
// marks the queue's locks, the low half is the name's hash (stable across programs and runs).
constexpr quint32 ChaveAltaEstacao = 0x4D6F6269; // "Mobi"
quint32 chaveBaixaEstacao(const QString& nome)
{
    const QByteArray h = QCryptographicHash::hash(nome.toUtf8(), QCryptographicHash::Md5);
    return qFromBigEndian<quint32>(h.constData());
}
qint64 chaveEstacao(const QString& nome)
{
    return qint64((quint64(ChaveAltaEstacao) << 32) | chaveBaixaEstacao(nome));
}

bool estacaoPresente(db::Connection& conexao, const QString& nome)
{
    return conexao
               .selectValue(QStringLiteral(
                                "select count(*) from pg_locks where locktype = 'advisory' and granted and "
                                "objsubid = 1 and database = (select oid from pg_database where datname = "
                                "current_database()) and classid::bigint = :alto and objid::bigint = :baixo"),
                            {{QStringLiteral("alto"), qint64(ChaveAltaEstacao)},
                             {QStringLiteral("baixo"), qint64(chaveBaixaEstacao(nome))}})
               .toInt() > 0;
}

// The mark on a connection of its own, opened for it, when the claim's connection failed at it.
qint64 marcarEmConexaoNova(const db::ConnectionSettings& settings, const QVariantMap& params)
{
    db::ConnectionSettings s = settings;
    s.connectTimeoutSeconds = std::min(s.connectTimeoutSeconds, 5);
    db::Connection conexao(s);
    conexao.open();
    const db::LockWaitLimit limite(conexao, std::chrono::seconds(5));
    return conexao.execute(sqlMarca, params);
}

QString horaReserva(const QString& reservadoem)
{
    const QDateTime t = QDateTime::fromString(reservadoem.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return t.isValid() ? t.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) : reservadoem;
}

QString textoTrabalhos(const std::vector<report::SentJob>& trabalhos)
{
    QStringList t;
    for (const report::SentJob& j : trabalhos)
        t << QStringLiteral("%1#%2").arg(j.printer).arg(j.id);
    return t.join(QStringLiteral(", "));
}

} // namespace

void RegistrarFilaMobile(const QString& texto)
{
    qCWarning(lcReservaMobile).noquote() << texto;
    try {
        GravarLogFuncao(QStringLiteral("Etiqueta Mobile"), texto, false, false);
    } catch (const LogErroFalhou& e) {
        qCWarning(lcReservaMobile).noquote() << e.message();
    }
}

QString DescricaoPedidoMobile(const PedidoEtiquetaMobile& pedido)
{
    return QStringLiteral("produto %1, quantidade %2, botão \"%3\"")
        .arg(QString::number(pedido.codproduto), QString::number(pedido.qtdimp), pedido.nomebotao);
}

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

EstacaoFilaMobile::EstacaoFilaMobile() : maquina(QSysInfo::machineHostName().left(150))
{
    if (maquina.isEmpty())
        maquina = QStringLiteral("estacao");
}

FilaEtiquetaMobile::FilaEtiquetaMobile(db::Connection& conexao, db::Query& verifica, db::Query& marca,
                                       EstacaoFilaMobile& estacao)
    : m_conexao(conexao), m_verifica(verifica), m_marca(marca), m_estacao(estacao)
{
    for (db::Query* q : {&m_verifica, &m_marca}) {
        if (q->connection() != &m_conexao) {
            q->close();
            q->setConnection(&m_conexao);
        }
    }
    m_marca.setSql(sqlMarca);
}

qint64 FilaEtiquetaMobile::executar(const QString& sql, const QVariantMap& params)
{
    return m_conexao.execute(sql, params);
}

void FilaEtiquetaMobile::tomarNome()
{
    const qint64 sessao = m_conexao.serverProcessId();
    if (!m_estacao.nome.isEmpty() && m_estacao.sessao == sessao)
        return;
    // Asked once a session. Added by the database update at start-up; a server that refused it (a user without the right to alter
    // the table) is said in words, not as a missing column at every tick.
    if (m_conexao
            .selectValue(QStringLiteral("select count(*) from information_schema.columns where table_schema = "
                                        "current_schema() and table_name = 'imprimiretiquetamobile' and "
                                        "column_name in ('reservaestacao', 'reservadoem', 'reservatrabalhos')"))
            .toInt() < 3)
        throw vcl::Exception(QStringLiteral(
            "A tabela imprimiretiquetamobile não tem as colunas reservaestacao, reservadoem e reservatrabalhos, que "
            "a atualização do banco de dados acrescenta ao iniciar o programa: veja o log de erros. Sem elas os "
            "pedidos do celular não são impressos."));
    // A link made afresh lost the lock with its old session: the same name first, so that its claims stay its.
    if (!m_estacao.nome.isEmpty() && m_conexao.tryAdvisoryLock(chaveEstacao(m_estacao.nome))) {
        m_estacao.sessao = sessao;
        return;
    }
    for (int n = 1; n <= 999; ++n) {
        const QString nome = QStringLiteral("%1#%2").arg(m_estacao.maquina).arg(n);
        if (m_conexao.tryAdvisoryLock(chaveEstacao(nome))) {
            if (!m_estacao.nome.isEmpty())
                RegistrarFilaMobile(QStringLiteral("estação %1 passa a se chamar %2 (o nome anterior está em uso)")
                                        .arg(m_estacao.nome, nome));
            m_estacao.nome = nome;
            m_estacao.sessao = sessao;
            return;
        }
    }
    throw vcl::Exception(
        QStringLiteral("Não há nome livre para esta estação na fila de etiquetas mobile (%1#1 a #999 em uso).")
            .arg(m_estacao.maquina));
}

void FilaEtiquetaMobile::acertar(std::chrono::seconds prazo)
{
    tomarNome();

    // Printed here, and the mark never reached the table.
    for (auto it = m_estacao.naoMarcados.begin(); it != m_estacao.naoMarcados.end();) {
        if (it->first == m_reservado) { // the claim at work now is concluded by its own print
            ++it;
            continue;
        }
        const qint64 marcados = executar(sqlMarca, parametrosReserva(it->first, it->second));
        const QString pedido = QStringLiteral("Pedido %1 do %2")
                                   .arg(QString::number(it->first), DescricaoPedidoMobile(it->second.pedido));
        RegistrarFilaMobile(marcados > 0 ? pedido + QStringLiteral(", já impresso antes: marcado agora, sem "
                                                                   "imprimir de novo")
                                         : pedido + QStringLiteral(", já impresso antes: o pedido não tem mais a "
                                                                   "reserva desta estação (banco restaurado ou "
                                                                   "reserva liberada); nada foi alterado"));
        it = m_estacao.naoMarcados.erase(it);
    }

    // Claims left: this station's from before (a crash, a failed release), and those of stations gone.
    db::Query q(&m_conexao);
    q.setSql(QStringLiteral(
        "select codimpetiqueta, codproduto, qtdimp, nomebotao, reservaestacao, reservadoem::text as reservadoem, "
        "reservatrabalhos from imprimiretiquetamobile where impresso = false and reservaestacao is not null and "
        "(reservaestacao = :estacao or reservadoem < localtimestamp - make_interval(secs => :prazo)) "
        "order by codimpetiqueta"));
    q.paramByName(QStringLiteral("estacao")).setText(m_estacao.nome);
    q.paramByName(QStringLiteral("prazo")).setInteger(prazo.count());
    q.open();
    struct Deixada {
        qint64 codigo;
        EstacaoFilaMobile::Reserva reserva;
    };
    std::vector<Deixada> deixadas;
    for (q.first(); !q.eof(); q.next()) {
        Deixada d;
        d.codigo = q.fieldByName(QStringLiteral("codimpetiqueta")).asInteger();
        if (d.codigo == m_reservado)
            continue;
        d.reserva.estacao = q.fieldByName(QStringLiteral("reservaestacao")).asString();
        d.reserva.reservadoem = q.fieldByName(QStringLiteral("reservadoem")).asString();
        d.reserva.trabalhos = q.fieldByName(QStringLiteral("reservatrabalhos")).asString();
        d.reserva.pedido = {d.codigo, q.fieldByName(QStringLiteral("codproduto")).asInteger(),
                            q.fieldByName(QStringLiteral("qtdimp")).asInteger(),
                            q.fieldByName(QStringLiteral("nomebotao")).asString(), false};
        deixadas.push_back(std::move(d));
    }
    q.close();

    std::map<QString, bool> presentes;
    for (const Deixada& d : deixadas) {
        const QString& dona = d.reserva.estacao;
        if (dona != m_estacao.nome) {
            auto [it, novo] = presentes.try_emplace(dona, false);
            if (novo)
                it->second = estacaoPresente(m_conexao, dona);
            if (it->second)
                continue; // still at work on it, however long a person takes over a dialog
        }
        const QString inicio =
            QStringLiteral("pedido %1: reservado por %2 em %3")
                .arg(QString::number(d.codigo), dona, horaReserva(d.reserva.reservadoem));
        // Job ids are written only once the print server accepted the jobs: the label is out.
        if (!d.reserva.trabalhos.isEmpty()) {
            if (executar(sqlMarca, parametrosReserva(d.codigo, d.reserva)) > 0)
                RegistrarFilaMobile(inicio + QStringLiteral(", trabalhos %1 aceitos pelo servidor de impressão: "
                                                            "marcado impresso, sem imprimir de novo")
                                                 .arg(d.reserva.trabalhos));
        } else if (executar(sqlLibera, parametrosReserva(d.codigo, d.reserva)) > 0) {
            RegistrarFilaMobile(inicio + QStringLiteral(", liberado"));
        }
    }
}

std::optional<PedidoEtiquetaMobile> FilaEtiquetaMobile::reservar(std::optional<qint64> destino)
{
    if (m_reservado)
        throw vcl::Exception(QStringLiteral("A fila mobile já tem um pedido reservado."));
    tomarNome();
    m_verifica.close();
    m_verifica.setSql(sqlReserva(destino.has_value()));
    m_verifica.paramByName(QStringLiteral("estacao")).setText(m_estacao.nome);
    if (destino)
        m_verifica.paramByName(QStringLiteral("coddestinoetiqueta")).setInteger(*destino);
    m_verifica.open();
    if (m_verifica.isEmpty()) {
        m_verifica.close();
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
    m_reservado = p.codimpetiqueta;
    m_reserva = {m_estacao.nome, campo("reservadoemtexto").asString(), QString(), p};
    return p;
}

void FilaEtiquetaMobile::anotarTrabalhos(const std::vector<report::SentJob>& trabalhos)
{
    if (!m_reservado)
        return;
    if (const auto& antes = antesDaMarca())
        antes(*m_reservado);
    m_reserva.trabalhos = textoTrabalhos(trabalhos);
    // Remembered first: from here on the request is printed, whatever the table can be told.
    m_estacao.naoMarcados[*m_reservado] = m_reserva;
    if (m_reserva.trabalhos.isEmpty())
        return;
    try {
        QVariantMap params = parametrosReserva(*m_reservado, m_reserva);
        params.insert(QStringLiteral("trabalhos"), m_reserva.trabalhos);
        executar(sqlTrabalhos, params);
    } catch (...) {
        // The mark, next, tries a fresh connection; the station remembers the request meanwhile.
    }
}

void FilaEtiquetaMobile::concluir()
{
    if (!m_reservado)
        return;
    const qint64 codigo = *std::exchange(m_reservado, std::nullopt);
    m_verifica.close();
    m_estacao.naoMarcados.try_emplace(codigo, m_reserva);
    const QVariantMap params = parametrosReserva(codigo, m_reserva);
    qint64 marcados = 0;
    try {
        for (const auto& [nome, valor] : params.asKeyValueRange())
            m_marca.paramByName(nome).setValue(valor);
        marcados = m_marca.execSql();
    } catch (...) {
        // Kept in naoMarcados when this fails too: the next settling marks it.
        marcados = marcarEmConexaoNova(m_conexao.settings(), params);
    }
    m_estacao.naoMarcados.erase(codigo);
    if (marcados == 0)
        RegistrarFilaMobile(QStringLiteral("Pedido %1 do %2, impresso: o pedido não tem mais a reserva desta estação "
                                           "(banco restaurado ou reserva liberada); não foi marcado")
                                .arg(QString::number(codigo), DescricaoPedidoMobile(m_reserva.pedido)));
}

void FilaEtiquetaMobile::desistir() noexcept
{
    if (!m_reservado)
        return;
    const qint64 codigo = *std::exchange(m_reservado, std::nullopt);
    m_estacao.naoMarcados.erase(codigo);
    try {
        m_verifica.close();
        executar(sqlLibera, parametrosReserva(codigo, m_reserva));
    } catch (...) {
        // Left claimed: this station gives it back at its next settling.
    }
}

void DefinirAntesDaMarcaMobile(std::function<void(qint64)> antes)
{
    antesDaMarca() = std::move(antes);
}
