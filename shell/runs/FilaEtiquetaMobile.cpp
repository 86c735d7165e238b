#include "shell/runs/FilaEtiquetaMobile.h"

#include "controls/FuncoesUteis.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/report/CupsTransport.h"
#include "platform/report/CupsServer.h"
#include "platform/report/JobAccount.h"
#include "platform/report/JobKey.h"
#include "platform/report/PrintQuestion.h"
#include "platform/report/PrintSink.h"
#include "platform/report/PrinterOutput.h"
#include "platform/report/ReportError.h"
#include "platform/report/ServerJobs.h"
#include "platform/rtl/Numbers.h"
#include "platform/vcl/Application.h"
#include "shell/AtualizacaoBanco.h"
#include "shell/runs/ColunasReservaMobile.h"
#include "shell/runs/PassosFila.h"
#include "shell/runs/PerguntasServidorMobile.h"
#include "shell/runs/SeguidorTrabalhosMobile.h"
#include "shell/runs/TrabalhosReservaMobile.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QLoggingCategory>
#include <QSysInfo>
#include <QUuid>
#include <QRegularExpression>
#include <QtEndian>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <set>
#include <thread>

Q_LOGGING_CATEGORY(lcReservaMobile, "etiqueta.filamobile.reserva")

namespace {

using namespace reservamobile;

const QString colunaHoraReserva = QStringLiteral("(extract(epoch from reservadoem) * 1000)::bigint as reservadoemms");

// The claim: the oldest pending request of one destination (or of none) that no station holds. A row another
// station is claiming at this moment is skipped, not waited for; the outer condition, checked again on the
// row as it is when its lock is had, keeps a claim just committed by another station. Times are the server's
// instants, whatever each station's session zone.
// The claim's list of jobs starts empty, not NULL: its jobs' numbers are written as the print server creates
// them, before any document goes, so an empty list says nothing was sent (a NULL one is an earlier version's).
// So does its list of the jobs whose whole document the server took, written as the server says so.
QString sqlReserva(bool comDestino, bool ate)
{
    return QStringLiteral(
               "update imprimiretiquetamobile set reservaestacao = :estacao, reservadoem = now(), "
               "reservachave = :chave, reservaimpressora = null, reservatrabalhos = '', reservadocumentos = '', "
               "reservarecusados = '', reservafatos = '' "
               "where codimpetiqueta = (select codimpetiqueta from imprimiretiquetamobile "
               "where impresso = false and reservaestacao is null and %1%3 "
               "order by codimpetiqueta limit 1 for update skip locked) "
               "and impresso = false and reservaestacao is null "
               "returning *, reservadoem::text as reservadoemtexto, %2")
        .arg(comDestino ? QStringLiteral("coddestinoetiqueta = :coddestinoetiqueta")
                        : QStringLiteral("coddestinoetiqueta is null"),
             colunaHoraReserva, ate ? QStringLiteral(" and codimpetiqueta <= :ate") : QString());
}

} // namespace

namespace reservamobile {

// Each statement on a claim names it by its key (a claim of an older program, without one, by its time; one
// with neither, by nothing more than being such): a request given back, claimed again, restored or renumbered
// since is not this claim's any more.
const QString condicaoReserva =
    QStringLiteral("where codimpetiqueta = :codimpetiqueta and impresso = false and reservaestacao is not null and "
                   "coalesce(nullif(reservachave, ''), reservadoem::text, '') = :identidade");
const QString limpaReserva =
    QStringLiteral("reservaestacao = null, reservadoem = null, reservachave = null, reservaimpressora = null, "
                   "reservatrabalhos = null, reservadocumentos = null, reservarecusados = null, reservafatos = null ");
const QString sqlMarca = QStringLiteral("update imprimiretiquetamobile set impresso = TRUE, ") + limpaReserva +
                         condicaoReserva;
const QString sqlLibera = QStringLiteral("update imprimiretiquetamobile set ") + limpaReserva + condicaoReserva;
// Given back by a station that is not printing it: only when no job can be on its way, its check before a job
// never passed or passed longer ago than a job takes before the print server was asked (`desde`, the
// database server's instant before the question went out). A claim rewritten since (checked again) stays.
const QString sqlLiberaParada =
    sqlLibera + QStringLiteral(" and (reservaimpressora is null or reservadoem is null or "
                               "reservadoem < to_timestamp(:desde / 1000.0) - make_interval(secs => :envio))");
// `coluna` with the entries of `:lista` it lacks added after its own, each once, in the order first written (never
// NULL).
QString mesclado(const QString& coluna)
{
    return QStringLiteral("coalesce((select string_agg(e, ', ' order by o) from (select e, min(o) as o from "
                          "unnest(string_to_array(coalesce(%1, ''), ', ') || string_to_array(:lista, ', ')) with "
                          "ordinality as t(e, o) where e <> '' group by e) as u), '')")
        .arg(coluna);
}
// The record of the jobs whose whole document the print server took, and with it, in the same write, what the
// station learned as it took them (`:lista`: each job's creation on its server's own clock): one never lands
// without the other.
const QString sqlDocumentos = QStringLiteral("update imprimiretiquetamobile set reservadocumentos = :documentos, "
                                             "reservafatos = ") +
                              mesclado(QStringLiteral("reservafatos")) + u' ' + condicaoReserva;
// The claim's jobs whose withdrawal their server refused while they waited without their document, as
// `reservatrabalhos` writes them: gone from a server that keeps no finished job, such a job ended there without
// its document (unless `reservadocumentos` holds it), which any station can then tell. A refusal is only ever
// added, in one statement that merges with what the row holds as it is written: a station that heard only some
// servers, or two stations writing at once, never drop one another's. The claim's settling alone clears them.
QString sqlAcrescenta(const QString& coluna)
{
    return QStringLiteral("update imprimiretiquetamobile set %1 = ").arg(coluna) + mesclado(coluna) + u' ' +
           condicaoReserva +
           QStringLiteral(" and not string_to_array(:lista, ', ') <@ string_to_array(coalesce(%1, ''), ', ')").arg(coluna);
}
const QString sqlRecusados = sqlAcrescenta(QStringLiteral("reservarecusados"));
// What the stations learned of the claim's jobs from their servers, "<trabalho>=<fato>" with the job as
// `reservatrabalhos` writes it: "outro" (its number seen taken by another job), "imprimindo" (seen printing or
// printed), "impresso" (seen printed: it printed, whatever its server says afterwards), "cancelado" (seen cancelled
// before the printer started it, or withdrawn), "interrompido" (seen ended after it started, or aborted with its
// whole document: it may have printed), "criado@<s>" (its creation on its server's own
// clock, seconds since the epoch), "semresposta" (a withdrawal of it got no answer, and a person insisted on
// printing again: the job is in `reservarecusados` too, kept as a refused one). Only ever added, merged as the
// refusals are: a later, poorer answer of a server never un-learns one, and every station's settling reads them
// beside what the server says now.
const QString sqlFatos = sqlAcrescenta(QStringLiteral("reservafatos"));
// A print server seen listing a finished job: it keeps finished jobs (a small table of this program's own).
const QString sqlHistorico = QStringLiteral(
    "insert into servidorhistoricomobile (servidor) values (:servidor) on conflict (servidor) do nothing");
// Given back by what it was decided on, in one compare-and-set: the jobs its claim lists (none: nothing was sent),
// the record of their documents, the refusals and the facts, as they stood when the decision read them. A job, a
// record, a refusal or a fact written since keeps it, for the next settling to read.
const QString sqlLiberaNumerada =
    sqlLibera + QStringLiteral(" and reservatrabalhos is not distinct from :trabalhos and coalesce(reservadocumentos, "
                               "'') = coalesce(:documentos, '') and coalesce(reservarecusados, '') = "
                               "coalesce(:recusados, '') and coalesce(reservafatos, '') = coalesce(:fatos, '')");

QString identidade(const EstacaoFilaMobile::Reserva& r)
{
    return r.chave.isEmpty() ? r.reservadoem : r.chave; // a NULL time reads as empty
}

QVariantMap parametrosReserva(qint64 codimpetiqueta, const EstacaoFilaMobile::Reserva& r)
{
    return {{QStringLiteral("codimpetiqueta"), codimpetiqueta}, {QStringLiteral("identidade"), identidade(r)}};
}

QVariantMap parametrosComoLida(qint64 codimpetiqueta, const EstacaoFilaMobile::Reserva& r)
{
    QVariantMap params = parametrosReserva(codimpetiqueta, r);
    params.insert(QStringLiteral("trabalhos"), r.trabalhos);
    params.insert(QStringLiteral("documentos"), r.documentos);
    params.insert(QStringLiteral("recusados"), r.recusados);
    params.insert(QStringLiteral("fatos"), r.fatos);
    return params;
}

bool lerColunasReserva(db::Connection& conexao, qint64 codigo, EstacaoFilaMobile::Reserva& r)
{
    db::Query q(&conexao);
    q.setSql(QStringLiteral("select reservatrabalhos, coalesce(reservadocumentos, '') as documentos, "
                            "coalesce(reservarecusados, '') as recusados, coalesce(reservafatos, '') as fatos "
                            "from imprimiretiquetamobile ") +
             condicaoReserva);
    for (const auto& [nome, valor] : parametrosReserva(codigo, r).asKeyValueRange())
        q.paramByName(nome).setValue(valor);
    q.open();
    if (q.isEmpty())
        return false;
    r.trabalhos = q.fieldByName(QStringLiteral("reservatrabalhos")).asString();
    r.documentos = q.fieldByName(QStringLiteral("documentos")).asString();
    r.recusados = q.fieldByName(QStringLiteral("recusados")).asString();
    r.fatos = q.fieldByName(QStringLiteral("fatos")).asString();
    q.close();
    return true;
}

QString reservaDeOutro(db::Connection& conexao, qint64 codigo)
{
    db::Query q(&conexao);
    q.setSql(QStringLiteral("select impresso, coalesce(reservaestacao, '') as estacao from imprimiretiquetamobile "
                            "where codimpetiqueta = :codimpetiqueta"));
    q.paramByName(QStringLiteral("codimpetiqueta")).setValue(codigo);
    q.open();
    if (q.isEmpty())
        return QStringLiteral("o pedido não está mais na tabela (banco restaurado ou pedido apagado)");
    if (q.fieldByName(QStringLiteral("impresso")).asBoolean())
        return QStringLiteral("outra estação já o marcou como impresso");
    const QString estacao = q.fieldByName(QStringLiteral("estacao")).asString();
    return estacao.isEmpty()
               ? QStringLiteral("outra estação liberou a reserva para imprimi-lo de novo, e ele pode sair mais uma vez")
               : QStringLiteral("outra estação liberou a reserva para imprimi-lo de novo, e a estação %1 o reservou "
                                "para imprimir: ele pode sair mais uma vez")
                     .arg(EscaparParaLog(estacao));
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

// Since when (ms on the server's clock) the session that holds a station's name has been open; 0 when this user
// may not see it; none when no session holds the name. A claim older than that session was not made by it: the
// instance that made it stopped (or lost its link), and the one that took the name since settles it.
std::optional<qint64> sessaoDaEstacao(db::Connection& conexao, const QString& nome)
{
    const QVariant desde = conexao.selectValue(
        QStringLiteral("select coalesce((extract(epoch from a.backend_start) * 1000)::bigint, 0) from pg_locks l "
                       "left join pg_stat_activity a on a.pid = l.pid where l.locktype = 'advisory' and l.granted and "
                       "l.objsubid = 1 and l.database = (select oid from pg_database where datname = "
                       "current_database()) and l.classid::bigint = :alto and l.objid::bigint = :baixo limit 1"),
        {{QStringLiteral("alto"), qint64(ChaveAltaEstacao)},
         {QStringLiteral("baixo"), qint64(chaveBaixaEstacao(nome))}});
    if (!desde.isValid() || desde.isNull())
        return std::nullopt;
    return desde.toLongLong();
}

// The claim's time on this station's clock, as the log's own time is: the server's instant, whatever zone
// the session speaks.
QString horaReserva(qint64 reservadoemMs)
{
    return QDateTime::fromMSecsSinceEpoch(reservadoemMs).toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

// Whether the claim is still in the table as this station knows it.
bool reservaNaTabela(db::Connection& conexao, qint64 codigo, const QString& identidadeReserva)
{
    return conexao
               .selectValue(QStringLiteral("select count(*) from imprimiretiquetamobile ") + condicaoReserva,
                            {{QStringLiteral("codimpetiqueta"), codigo},
                             {QStringLiteral("identidade"), identidadeReserva}})
               .toInt() > 0;
}

} // namespace reservamobile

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
        .arg(QString::number(pedido.codproduto), QString::number(pedido.qtdimp), EscaparParaLog(pedido.nomebotao));
}

void RegistrarRecusaMobile(const PedidoEtiquetaMobile& pedido, const QString& motivo)
{
    RegistrarFilaMobile(QStringLiteral("Pedido %1 do %2, não impresso: %3")
                            .arg(QString::number(pedido.codimpetiqueta), DescricaoPedidoMobile(pedido),
                                 EscaparParaLog(motivo)));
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

EstacaoFilaMobile::EstacaoFilaMobile()
    : maquina((qEnvironmentVariableIsEmpty("ETIQUETA_MAQUINA") ? QSysInfo::machineHostName()
                                                               : qEnvironmentVariable("ETIQUETA_MAQUINA"))
                  .left(150))
{
    if (maquina.isEmpty())
        maquina = QStringLiteral("estacao");
}

EstacaoFilaMobile::~EstacaoFilaMobile()
{
    // A record of a document its print server took that this station could not write yet is written as it ends (the
    // program closed), on a connection of its own, each step bounded: else no station could ever tell that the job
    // printed. What it cannot write it says in the log.
    for (const auto& [codigo, r] : naoMarcados) {
        if (!r.documentosPorGravar || !banco)
            continue;
        const QString pedido =
            QStringLiteral("Pedido %1 do %2").arg(QString::number(codigo), DescricaoPedidoMobile(r.pedido));
        try {
            db::ConnectionSettings s = *banco;
            s.connectTimeoutSeconds = std::min(s.connectTimeoutSeconds, 5);
            db::Connection conexao(s);
            conexao.open();
            const db::LockWaitLimit limite(conexao, std::chrono::seconds(5));
            QVariantMap params = parametrosReserva(codigo, r);
            params.insert(QStringLiteral("documentos"), r.documentos);
            params.insert(QStringLiteral("lista"), r.fatos);
            if (conexao.execute(sqlDocumentos, params) == 0)
                RegistrarFilaMobile(pedido + QStringLiteral(": o servidor de impressão recebeu o documento inteiro do "
                                                            "trabalho %1, e esta estação, ao terminar, não tem mais a "
                                                            "reserva dele: %2")
                                                 .arg(EscaparParaLog(r.documentos), reservaDeOutro(conexao, codigo)));
        } catch (...) {
            try {
                RegistrarFilaMobile(pedido + QStringLiteral(": o servidor de impressão recebeu o documento inteiro do "
                                                            "trabalho %1, e esta estação terminou sem conseguir gravar "
                                                            "isso no banco")
                                                 .arg(EscaparParaLog(r.documentos)));
            } catch (...) {
            }
        }
    }
}

PerguntasServidorMobile& EstacaoFilaMobile::perguntas()
{
    if (!m_perguntas)
        m_perguntas = std::make_unique<PerguntasServidorMobile>();
    return *m_perguntas;
}

SeguidorTrabalhosMobile& EstacaoFilaMobile::seguidor()
{
    if (!m_seguidor)
        m_seguidor = std::make_unique<SeguidorTrabalhosMobile>();
    return *m_seguidor;
}

bool EstacaoFilaMobile::perguntandoAoServidor() const { return m_perguntas && m_perguntas->ocupada(); }

bool EstacaoFilaMobile::aguardarServidor(std::chrono::milliseconds limite)
{
    return !m_perguntas || m_perguntas->aguardar(limite);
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
    m_estacao.banco = m_conexao.settings();
}

qint64 FilaEtiquetaMobile::executar(const QString& sql, const QVariantMap& params)
{
    return m_conexao.execute(sql, params);
}

void FilaEtiquetaMobile::conferirColunas()
{
    const auto faltam = [this] {
        return m_conexao
                   .selectValue(QStringLiteral(
                       "select (select count(*) from information_schema.columns where table_schema = current_schema() "
                       "and table_name = 'imprimiretiquetamobile' and (column_name in ('reservaestacao', "
                       "'reservatrabalhos', 'reservachave', 'reservaimpressora', 'reservadocumentos', "
                       "'reservarecusados', 'reservafatos') or (column_name = 'reservadoem' and data_type = "
                       "'timestamp with time zone'))) + (select count(*) from information_schema.tables where "
                       "table_schema = current_schema() and table_name = 'servidorhistoricomobile')"))
                   .toInt() < 9;
    };
    if (!faltam())
        return;
    // Put off at start-up (another session held the table) or never allowed: tried again now and then, each
    // try waiting for the table a moment only, so neither the window nor the phone waits for it.
    const QDateTime agora = QDateTime::currentDateTimeUtc();
    if (!m_estacao.colunasTentadas.isValid() || m_estacao.colunasTentadas.secsTo(agora) >= 60) {
        m_estacao.colunasTentadas = agora;
        try {
            AjustarColunasFilaMobile(m_conexao, std::chrono::seconds(1));
        } catch (const std::exception& e) {
            qCWarning(lcReservaMobile).noquote() << vcl::exceptionMessage(std::current_exception());
        }
        if (!faltam()) {
            if (m_estacao.colunasDitas)
                RegistrarFilaMobile(QStringLiteral("As colunas da fila de etiquetas mobile foram acrescentadas: "
                                                   "os pedidos do celular voltam a ser impressos."));
            m_estacao.colunasDitas = false;
            return;
        }
    }
    const QString motivo = QStringLiteral(
        "A tabela imprimiretiquetamobile não tem as colunas reservaestacao, reservadoem (com fuso horário), "
        "reservatrabalhos, reservachave, reservaimpressora, reservadocumentos, reservarecusados e reservafatos (ou "
        "falta a tabela servidorhistoricomobile), que o programa acrescenta ao iniciar "
        "e tenta de novo a cada minuto: veja o log de erros. Até lá os pedidos do celular aguardam.");
    if (!std::exchange(m_estacao.colunasDitas, true))
        RegistrarFilaMobile(motivo);
    throw FilaMobileAguarda(motivo);
}

void FilaEtiquetaMobile::tomarNome()
{
    const qint64 sessao = m_conexao.serverProcessId();
    if (!m_estacao.nome.isEmpty() && m_estacao.sessao == sessao)
        return;
    // Asked once a session.
    conferirColunas();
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

// Settles one claim nobody is printing: `propria` when this instance made it (it knows no job of it is on
// its way).
void FilaEtiquetaMobile::acertarReserva(qint64 codigo, EstacaoFilaMobile::Reserva& r, bool propria,
                                        std::chrono::seconds envio, bool viva, qint64 semSessaoAte)
{
    // Printed, or refused, here: only the mark is missing.
    if (propria && !r.incerto) {
        const qint64 marcados = executar(sqlMarca, parametrosReserva(codigo, r));
        m_estacao.ditos.erase(codigo);
        m_estacao.motivosEspera.erase(codigo);
        m_estacao.naFila.erase(codigo);
        const QString pedido =
            QStringLiteral("Pedido %1 do %2").arg(QString::number(codigo), DescricaoPedidoMobile(r.pedido));
        RegistrarFilaMobile(marcados > 0 ? pedido + QStringLiteral(", já impresso antes: marcado agora, sem "
                                                                   "imprimir de novo")
                                         : pedido + QStringLiteral(", já impresso antes: o pedido não tem mais a "
                                                                   "reserva desta estação (banco restaurado ou "
                                                                   "reserva liberada); nada foi alterado"));
        return;
    }
    const QString inicio = QStringLiteral("pedido %1: reservado por %2 em %3")
                               .arg(QString::number(codigo), EscaparParaLog(r.estacao),
                                    r.reservadoem.isEmpty() ? QStringLiteral("(sem hora)") : horaReserva(r.reservadoemMs));
    // Left to a station that can tell (this one, later, or one on the claiming machine): told once in the log,
    // and kept for the window.
    const auto aguardar = [&](const QString& dito, const QString& motivo) {
        m_estacao.motivosEspera[codigo] = QStringLiteral("não se sabe se ele foi impresso: %1").arg(motivo);
        m_estacao.naFila.erase(codigo);
        QString& antes = m_estacao.ditos[codigo];
        if (antes != dito) {
            antes = dito;
            RegistrarFilaMobile(inicio + QStringLiteral(", aguarda: %1; nada é impresso de novo até o servidor "
                                                        "dizer se tem seus trabalhos")
                                             .arg(EscaparParaLog(motivo)));
        }
    };
    const auto acertado = [&] {
        m_estacao.ditos.erase(codigo);
        m_estacao.motivosEspera.erase(codigo);
        m_estacao.naFila.erase(codigo);
    };
    // Its jobs wait at their servers, to print there: nothing for a person, and the window says so.
    const auto naFila = [&](const QStringList& trabalhos, bool comDocumento) {
        m_estacao.ditos.erase(codigo);
        m_estacao.naFila.insert(codigo);
        m_estacao.motivosEspera[codigo] =
            comDocumento
                ? QStringLiteral("o servidor de impressão tem o documento da etiqueta (trabalho %1), que espera na "
                                 "fila para sair na impressora (a fila pode estar parada, ou a impressora ocupada); o "
                                 "pedido fica marcado como impresso quando ele começar a sair")
                      .arg(trabalhos.join(QStringLiteral(", ")))
                : QStringLiteral("o trabalho %1 espera no servidor de impressão o documento da etiqueta, que a "
                                 "estação que o criou pode ainda estar enviando")
                      .arg(trabalhos.join(QStringLiteral(", ")));
    };
    if (r.numerada) {
        // Its jobs' numbers were written before their documents went: the jobs the list names are all it sent.
        const auto liberar = [&](const QString& motivo) {
            if (executar(sqlLiberaNumerada, parametrosComoLida(codigo, r)) > 0) {
                acertado();
                RegistrarFilaMobile(inicio + QStringLiteral(", liberado (%1)").arg(motivo));
            }
        };
        // Jobs of it the servers hold: printed (or printing), marked without printing again.
        const auto marcarImpresso = [&](const QStringList& trabalhos, const QString& como) {
            // A request this instance sent, now seen printing or ended, is simply done: nothing to tell the log.
            if (executar(sqlMarca, parametrosReserva(codigo, r)) > 0 && !(propria && r.enviada))
                RegistrarFilaMobile(inicio + QStringLiteral(", trabalhos %1%2: marcado impresso, sem imprimir de novo")
                                                 .arg(EscaparParaLog(trabalhos.join(QStringLiteral(", "))), como));
            acertado();
        };
        const auto semAtender = [&](const QStringList& falhas, const QString& servidor) {
            const QString motivo = falhas.join(QStringLiteral("; "));
            aguardar(motivo, QStringLiteral("o servidor de impressão que %1 não atende esta estação (%2)")
                                 .arg(servidor, motivo));
        };
        const std::vector<TrabalhoCriado> criados = trabalhosCriados(r.trabalhos);
        const QByteArray proprio = report::CupsServer::address();
        const QString nadaEnviado = QStringLiteral("nenhum trabalho criado no servidor de impressão: nada foi enviado");
        if (criados.empty() && (r.impressoras.isEmpty() || r.chave.isEmpty())) {
            liberar(nadaEnviado);
            return;
        }
        if (criados.empty()) {
            // Its check passed and no job's number reached it: nothing went out, unless the row was restored from
            // a copy taken in between. The server it checked is asked for the claim's key. Names it hides do not
            // hold the claim; a server that does not answer does, until it answers (the restored row's job may
            // be on it).
            std::vector<DestinoReservaMobile> destinos;
            for (const QString& entrada : r.impressoras)
                if (DestinoReservaMobile d = DestinoDaReservaMobile(entrada, r.estacao, m_estacao.maquina, proprio);
                    d.semConsulta.isEmpty())
                    destinos.push_back(std::move(d));
            const auto resposta = m_estacao.perguntas().responder(codigo, r.chave, destinos, m_agoraMs);
            if (!resposta)
                return;
            QStringList achados, esperando, semResposta;
            bool comDocumento = false;
            for (size_t i = 0; i < destinos.size(); ++i) {
                const report::KeyAnswer& a = resposta->respostas.at(i);
                if (!a.answered())
                    semResposta << a.failure;
                const PelaChave c = pelaChave(a, destinos[i]);
                achados << c.impressos;
                esperando << c.esperando;
                comDocumento = comDocumento || c.comDocumento;
            }
            if (!achados.isEmpty())
                marcarImpresso(achados, QStringLiteral(" achados no servidor de impressão pela chave da reserva"));
            else if (!semResposta.isEmpty())
                semAtender(semResposta, QStringLiteral("conferiu a reserva"));
            else if (!esperando.isEmpty())
                naFila(esperando, comDocumento);
            else
                liberar(nadaEnviado);
            return;
        }
        // A job still without its document after a job's way is one whose sender is gone: it never prints.
        const bool retirar = r.reservadoemMs < m_agoraMs - qint64(envio.count()) * 1000;
        QStringList semConsulta;
        std::vector<size_t> ondeCada;
        std::vector<DestinoReservaMobile> destinos =
            destinosDosTrabalhos(criados, r.estacao, m_estacao.maquina, semConsulta, &ondeCada);
        for (DestinoReservaMobile& d : destinos)
            d.retirar = retirar;
        const auto resposta = m_estacao.perguntas().responder(codigo, r.chave, destinos, m_agoraMs);
        if (!resposta)
            return; // asked off this thread; the answer is taken at a later settling
        const ApuracaoReserva a =
            apurarReserva(criados, {r.documentos, r.recusados, r.fatos, m_comHistorico, viva || semSessaoAte > 0},
                          destinos, ondeCada, resposta->respostas, semConsulta);
        anotarNaReserva(sqlRecusados, parametrosReserva(codigo, r), r.recusados, a.registroRecusas);
        anotarNaReserva(sqlFatos, parametrosReserva(codigo, r), r.fatos, a.registroFatos);
        anotarHistorico(a.comHistorico);
        switch (a.desfecho) {
        case report::JobOutcome::Printed:
            marcarImpresso(a.impressos, QString());
            return;
        case report::JobOutcome::Silent: {
            const QString motivo = motivoSemResposta(a, QStringLiteral("recebeu seus trabalhos"));
            aguardar(a.falhas.isEmpty() ? a.semConsulta.join(u'\n') : a.falhas.join(QStringLiteral("; ")), motivo);
            return;
        }
        case report::JobOutcome::WithdrawalRefused:
            aguardar(QStringLiteral("recusado ") +
                         (a.recusados + a.recusadosCalados + a.semRespostaNaRetirada).join(QStringLiteral(", ")),
                     motivoRecusa(a));
            return;
        case report::JobOutcome::Forgotten: {
            const QString lista = a.esquecidos.join(QStringLiteral(", "));
            if (!a.interrompidos.isEmpty()) {
                // The server ended it after the printer started it, or aborted it with its whole document: it says
                // so itself, and no more.
                const QString interrompidos = a.interrompidos.join(QStringLiteral(", "));
                QString motivo = QStringLiteral("o servidor de impressão encerrou o trabalho %1 (cancelado ou "
                                                "abortado lá) depois que a impressora começou a imprimi-lo, ou "
                                                "abortou-o com o documento inteiro (como faz ao reiniciar com um "
                                                "trabalho que imprimiu e ainda não tinha anotado): a etiqueta pode "
                                                "ter saído inteira, em parte ou não ter saído")
                                     .arg(interrompidos);
                if (!lista.isEmpty())
                    motivo += QStringLiteral("; e não conhece mais o trabalho %1, sem nada mostrar que ele começou a "
                                             "sair na impressora")
                                  .arg(lista);
                aguardar(QStringLiteral("interrompido ") + interrompidos + u' ' + lista, motivo);
                return;
            }
            if (!a.perdidos.isEmpty() && lista.isEmpty()) {
                // Lost by its server, which may have printed it first: only the printer's output can tell.
                const QString perdidos = a.perdidos.join(QStringLiteral(", "));
                aguardar(QStringLiteral("perdido ") + perdidos,
                         QStringLiteral("o servidor de impressão perdeu o trabalho %1: não o conhece mais e ainda "
                                        "guarda um trabalho terminado antes de ele ser criado, o que acontece quando "
                                        "o servidor é reiniciado antes de anotá-lo (o CUPS anota seus trabalhos a "
                                        "cada 30 s); ele pode ter sido impresso antes disso")
                             .arg(perdidos));
                return;
            }
            if (a.registroPendente && viva) {
                // Its station runs and may have sent the document without writing its record yet: it settles it.
                aguardar(QStringLiteral("pendente ") + lista,
                         QStringLiteral("o servidor de impressão não conhece mais o trabalho %1, que esperava o "
                                        "documento; a estação %2, que o reservou, continua ativa e pode tê-lo enviado "
                                        "sem conseguir ainda gravar isso no banco: ela mesma acerta o pedido")
                             .arg(lista, r.estacao));
                return;
            }
            if (a.registroPendente) {
                // Its station's session ended a moment ago: it may be back, with the record, before that time.
                aguardar(QStringLiteral("sem sessão ") + lista,
                         QStringLiteral("o servidor de impressão não conhece mais o trabalho %1, que esperava o "
                                        "documento; a estação %2, que o reservou, perdeu a sessão com o banco e pode "
                                        "tê-lo enviado sem conseguir ainda gravar isso: ela o acerta se voltar até "
                                        "%3; depois disso, qualquer estação o acerta como de uma estação que parou")
                             .arg(lista, r.estacao, horaReserva(semSessaoAte)));
                return;
            }
            // Printed and forgotten, or lost there: neither the server nor the claim can tell.
            aguardar(QStringLiteral("esquecido ") + lista,
                     QStringLiteral("o servidor de impressão não conhece mais o trabalho %1, e nada mostrou que ele "
                                    "começou a sair na impressora: pode ter sido impresso e apagado pelo servidor, ou "
                                    "cancelado, expurgado ou perdido lá")
                         .arg(lista));
            return;
        }
        case report::JobOutcome::OnItsWay:
        case report::JobOutcome::Queued:
            // Its document may be on its way, or it waits in the queue to print: nothing for a person, and what was
            // found before (a server that did not answer then) is no longer true.
            naFila(a.naFila.isEmpty() ? QStringList{r.trabalhos} : a.naFila, a.desfecho == report::JobOutcome::Queued);
            return;
        case report::JobOutcome::Lost: // not given: a lost job is Forgotten
        case report::JobOutcome::NotPrinted:
            break;
        }
        liberar(QStringLiteral("seus trabalhos %1 não foram impressos: cancelados no servidor de impressão, ou "
                               "sem documento")
                    .arg(r.trabalhos));
        return;
    }
    QString trabalhos = r.trabalhos;
    QString origem = QStringLiteral("aceitos pelo servidor de impressão");
    qint64 desde = m_agoraMs;
    QStringList motivos; // why nothing of it is there, as far as the servers told
    if (r.impressoras.isEmpty())
        motivos << QStringLiteral("nenhum trabalho enviado");
    else if (r.chave.isEmpty())
        motivos << QStringLiteral("a reserva não tem chave: o servidor de impressão não pode ser consultado");
    if (trabalhos.isEmpty() && !r.impressoras.isEmpty() && !r.chave.isEmpty()) {
        // Why it cannot be known here whether a job of it printed: the claim then waits, and the log says so.
        QStringList aguarda;
        QString dito; // the same wait, however many jobs a server hides at each tick
        std::vector<DestinoReservaMobile> destinos;
        const QByteArray proprio = report::CupsServer::address();
        for (const QString& entrada : r.impressoras) {
            DestinoReservaMobile d = DestinoDaReservaMobile(entrada, r.estacao, m_estacao.maquina, proprio);
            if (d.semConsulta.isEmpty()) {
                destinos.push_back(std::move(d));
            } else {
                aguarda << d.semConsulta;
                dito += d.semConsulta + u'\n';
            }
        }
        const auto resposta = m_estacao.perguntas().responder(codigo, r.chave, destinos, m_agoraMs);
        if (!resposta)
            return; // asked off this thread; the answer is taken at a later settling, nothing printed meanwhile
        desde = resposta->desdeMs;
        std::vector<report::SentJob> achados;
        QStringList semResposta, esperando;
        bool respondeu = false, comDocumento = false;
        for (size_t i = 0; i < destinos.size(); ++i) {
            const report::KeyAnswer& a = resposta->respostas.at(i);
            const QString onde = QString::fromUtf8(destinos[i].servidor) + u'/' + destinos[i].fila;
            switch (a.outcome) {
            case report::KeyAnswer::Outcome::Answered: {
                // Through the one rule: printed once shown printing or ended; a job waiting in its queue holds the
                // claim; jobs cancelled or aborted there did not print.
                const PelaChave c = pelaChave(a, destinos[i]);
                for (const report::KeyedJob& j : a.jobs)
                    if (c.impressos.contains(onde + u'#' + QString::number(j.id)))
                        achados.push_back({onde, j.id, 0});
                esperando << c.esperando;
                comDocumento = comDocumento || c.comDocumento;
                if (a.hiddenNames > 0) {
                    // The key may be among the names kept from this station: only one that sees them can tell.
                    aguarda << QStringLiteral("o servidor de impressão %1 não mostra a este usuário do sistema o nome "
                                              "de %2 trabalho(s) da fila %3, e a chave da reserva pode estar entre "
                                              "eles")
                                   .arg(QString::fromUtf8(destinos[i].servidor), QString::number(a.hiddenNames),
                                        destinos[i].fila);
                    dito += QStringLiteral("oculto ") + onde + u'\n';
                }
                respondeu = true;
                break;
            }
            case report::KeyAnswer::Outcome::NoSuchQueue:
                motivos << QStringLiteral("a fila %1 não existe no servidor de impressão %2")
                               .arg(EscaparParaLog(destinos[i].fila), QString::fromUtf8(destinos[i].servidor));
                break;
            case report::KeyAnswer::Outcome::Silent:
            case report::KeyAnswer::Outcome::Refused:
                semResposta << a.failure;
                break;
            }
        }
        if (!semResposta.isEmpty()) {
            const QString motivo = semResposta.join(QStringLiteral("; "));
            aguarda.prepend(QStringLiteral("o servidor de impressão que recebeu seus trabalhos não atende esta estação "
                                           "(%1)")
                                .arg(motivo));
            dito += motivo;
        }
        if (achados.empty() && !aguarda.isEmpty()) {
            aguardar(dito, aguarda.join(QStringLiteral("; ")));
            return;
        }
        if (achados.empty() && !esperando.isEmpty()) {
            naFila(esperando, comDocumento);
            return;
        }
        if (!achados.empty()) {
            trabalhos = textoTrabalhos(achados);
            origem = QStringLiteral("achados no servidor de impressão pela chave da reserva");
        } else if (respondeu) {
            motivos.prepend(QStringLiteral("nenhum trabalho com a chave da reserva no servidor de impressão"));
        }
    }
    if (!trabalhos.isEmpty()) {
        if (executar(sqlMarca, parametrosReserva(codigo, r)) > 0)
            RegistrarFilaMobile(inicio + QStringLiteral(", trabalhos %1 %2: marcado impresso, sem imprimir de novo")
                                             .arg(EscaparParaLog(trabalhos), origem));
        acertado();
        return;
    }
    QVariantMap params = parametrosReserva(codigo, r);
    params.insert(QStringLiteral("envio"), qint64(envio.count()));
    params.insert(QStringLiteral("desde"), desde);
    if (executar(sqlLiberaParada, params) > 0) {
        acertado();
        RegistrarFilaMobile(inicio + QStringLiteral(", liberado (%1)").arg(motivos.join(QStringLiteral("; "))));
    }
}

qint64 FilaEtiquetaMobile::ateRegistro(const EstacaoFilaMobile::Reserva& r, bool viva) const
{
    if (viva)
        return 0;
    const qint64 ate = r.reservadoemMs + qint64(prazosFila().registro.count()) * 1000;
    return ate > m_agoraMs ? ate : 0;
}

void FilaEtiquetaMobile::acertar(std::chrono::seconds prazo, std::chrono::seconds envio)
{
    tomarNome();
    // Before any question of this settling goes out: a server's "no such job" counts for a claim whose check
    // was already older than a job's way at this instant.
    m_agoraMs = m_conexao.selectValue(QStringLiteral("select (extract(epoch from now()) * 1000)::bigint")).toLongLong();
    m_comHistorico = servidoresComHistorico();
    // Answers nobody asks for any more (their claims were settled otherwise) go with this settling.
    struct Descarte {
        PerguntasServidorMobile& p;
        ~Descarte() { p.descartarNaoUsadas(); }
    } descarte{m_estacao.perguntas()};

    // This station's own: printed (or perhaps printed) here, and the settling never reached the table.
    std::set<QString> lembradas;
    for (auto it = m_estacao.naoMarcados.begin(); it != m_estacao.naoMarcados.end();) {
        if (it->first == m_reservado) { // the claim at work now is concluded by its own print
            ++it;
            continue;
        }
        lembradas.insert(identidade(it->second));
        EstacaoFilaMobile::Reserva& r = it->second;
        if (r.documentosPorGravar) {
            // A record its print could not write: written before anything else of the claim (with the facts learned
            // as the server took the document), else kept. A claim no longer this station's (given back or settled
            // while its session was gone) takes nothing, and the log says what became of the request.
            QVariantMap params = parametrosReserva(it->first, r);
            params.insert(QStringLiteral("documentos"), r.documentos);
            params.insert(QStringLiteral("lista"), r.fatos);
            if (executar(sqlDocumentos, params) == 0 && !reservaNaTabela(m_conexao, it->first, identidade(r))) {
                RegistrarFilaMobile(QStringLiteral("Pedido %1 do %2: o servidor de impressão recebeu o documento "
                                                   "inteiro do trabalho %3, e esta estação, que não conseguiu gravar "
                                                   "isso no banco a tempo, não tem mais a reserva dele: %4")
                                        .arg(QString::number(it->first), DescricaoPedidoMobile(r.pedido),
                                             EscaparParaLog(r.documentos), reservaDeOutro(m_conexao, it->first)));
                it = m_estacao.naoMarcados.erase(it);
                continue;
            }
            r.documentosPorGravar = false;
        }
        // What the row holds now (refusals and facts other stations, or this station's follower, wrote): the claim
        // is decided on it, and given back only while it still holds it.
        if (r.numerada) {
            const QString fatosAqui = r.fatos;
            if (lerColunasReserva(m_conexao, it->first, r)) {
                QStringList faltam;
                for (const QString& f : m_estacao.seguidor().fatos(it->first) +
                                            fatosAqui.split(QStringLiteral(", "), Qt::SkipEmptyParts))
                    faltam << f;
                anotarNaReserva(sqlFatos, parametrosReserva(it->first, r), r.fatos, faltam);
            }
        }
        acertarReserva(it->first, r, true, envio);
        // Asked again while the server gives no answer about a job it took.
        if (!reservaNaTabela(m_conexao, it->first, identidade(it->second)))
            it = m_estacao.naoMarcados.erase(it);
        else
            ++it;
    }
    // Its follower follows the jobs of the claims this station holds, and no others.
    std::set<qint64> seguidas;
    for (const auto& [codigo, r] : m_estacao.naoMarcados)
        seguidas.insert(codigo);

    // Claims left: this station's name from before (a crash, a failed release, an instance that lost its
    // connection), those of stations gone, those no station of this program made (no key, no time), and those
    // with a job whose withdrawal its server refused, whoever holds them: such a claim waits for its server to tell
    // the job ended or printing, which any station can hear, and its own station may never come back to it.
    db::Query q(&m_conexao);
    q.setSql(QStringLiteral("select codimpetiqueta, codproduto, qtdimp, nomebotao, reservaestacao, "
                            "reservadoem::text as reservadoem, %1, reservachave, reservaimpressora, reservatrabalhos, "
                            "reservadocumentos, reservarecusados, reservafatos, "
                            "(reservadoem is null or reservachave = '' or reservaestacao = '') as incompleta "
                            "from imprimiretiquetamobile where impresso = false and reservaestacao is not null and "
                            "(reservaestacao = :estacao or reservadoem < now() - make_interval(secs => :prazo) or "
                            "reservadoem is null or reservachave = '' or reservaestacao = '' or "
                            "coalesce(reservarecusados, '') <> '') "
                            "order by codimpetiqueta")
                 .arg(colunaHoraReserva));
    q.paramByName(QStringLiteral("estacao")).setText(m_estacao.nome);
    q.paramByName(QStringLiteral("prazo")).setInteger(prazo.count());
    q.open();
    struct Deixada {
        qint64 codigo;
        EstacaoFilaMobile::Reserva reserva;
        bool incompleta;
    };
    std::vector<Deixada> deixadas;
    for (q.first(); !q.eof(); q.next()) {
        const qint64 codigo = q.fieldByName(QStringLiteral("codimpetiqueta")).asInteger();
        EstacaoFilaMobile::Reserva r;
        r.estacao = q.fieldByName(QStringLiteral("reservaestacao")).asString();
        r.reservadoem = q.fieldByName(QStringLiteral("reservadoem")).asString();
        r.reservadoemMs = q.fieldByName(QStringLiteral("reservadoemms")).asInteger();
        r.chave = q.fieldByName(QStringLiteral("reservachave")).asString();
        r.impressoras = q.fieldByName(QStringLiteral("reservaimpressora")).asString().split(u'\n', Qt::SkipEmptyParts);
        r.trabalhos = q.fieldByName(QStringLiteral("reservatrabalhos")).asString();
        r.documentos = q.fieldByName(QStringLiteral("reservadocumentos")).asString();
        r.recusados = q.fieldByName(QStringLiteral("reservarecusados")).asString();
        r.fatos = q.fieldByName(QStringLiteral("reservafatos")).asString();
        r.numerada = listaDeCriados(q.fieldByName(QStringLiteral("reservatrabalhos")).value());
        r.pedido = {codigo, q.fieldByName(QStringLiteral("codproduto")).asInteger(),
                    q.fieldByName(QStringLiteral("qtdimp")).asInteger(),
                    q.fieldByName(QStringLiteral("nomebotao")).asString(), false};
        if (codigo == m_reservado || lembradas.count(identidade(r)))
            continue;
        deixadas.push_back({codigo, std::move(r), q.fieldByName(QStringLiteral("incompleta")).asBoolean()});
    }
    q.close();

    std::set<qint64> vistos;
    for (const auto& [codigo, r] : m_estacao.naoMarcados)
        vistos.insert(codigo);
    std::map<QString, bool> presentes;
    for (auto& [codigo, r, incompleta] : deixadas) {
        vistos.insert(codigo);
        // A claim without its key or its time is none of a running station's: this program writes both. One with a
        // refusal is settled by what its servers tell, whether or not its station is still there.
        bool viva = false;
        qint64 semSessaoAte = 0;
        if (r.estacao != m_estacao.nome && !incompleta) {
            auto [it, novo] = presentes.try_emplace(r.estacao, false);
            if (novo)
                it->second = estacaoPresente(m_conexao, r.estacao);
            viva = it->second;
            if (viva && r.recusados.isEmpty())
                continue; // still at work on it, however long a person takes over a dialog
            // A station whose session ended (a Wi-Fi that dropped) is not gone yet: it may have sent a document and
            // hold its record, which it writes once it is back.
            semSessaoAte = ateRegistro(r, viva);
        }
        // Made by an instance before this one under this station's name (its jobs followed from here on, as this
        // instance's own are), or by a station that is gone: a job of it may still be on its way.
        if (r.estacao == m_estacao.nome) {
            seguidas.insert(codigo);
            m_estacao.seguidor().seguir(codigo, r, m_estacao.maquina, m_conexao.settings());
        }
        acertarReserva(codigo, r, false, envio, viva, semSessaoAte);
    }
    m_estacao.seguidor().manter(seguidas);
    // What was told of claims settled elsewhere since.
    std::erase_if(m_estacao.ditos, [&](const auto& d) { return !vistos.count(d.first); });
    std::erase_if(m_estacao.motivosEspera, [&](const auto& d) { return !vistos.count(d.first); });
    std::erase_if(m_estacao.naFila, [&](qint64 c) { return !vistos.count(c); });
}

std::optional<PedidoEtiquetaMobile> FilaEtiquetaMobile::reservar(std::optional<qint64> destino, std::optional<qint64> ate)
{
    if (m_reservado)
        throw vcl::Exception(QStringLiteral("A fila mobile já tem um pedido reservado."));
    tomarNome();
    const QString chave = QUuid::createUuid().toString(QUuid::WithoutBraces);
    m_verifica.close();
    m_verifica.setSql(sqlReserva(destino.has_value(), ate.has_value()));
    m_verifica.paramByName(QStringLiteral("estacao")).setText(m_estacao.nome);
    m_verifica.paramByName(QStringLiteral("chave")).setText(chave);
    if (destino)
        m_verifica.paramByName(QStringLiteral("coddestinoetiqueta")).setInteger(*destino);
    if (ate)
        m_verifica.paramByName(QStringLiteral("ate")).setInteger(*ate);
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
    m_reserva = {};
    m_reserva.estacao = m_estacao.nome;
    m_reserva.chave = chave;
    m_reserva.numerada = true;
    m_reserva.reservadoem = campo("reservadoemtexto").asString();
    m_reserva.reservadoemMs = campo("reservadoemms").asInteger();
    m_reserva.pedido = p;
    passoFila(PassoFila::Reserva, p.codimpetiqueta);
    return p;
}

bool FilaEtiquetaMobile::anotarNaReserva(const QString& sql, QVariantMap params, QString& lista,
                                         const QStringList& agora)
{
    QStringList novos;
    const QStringList antes = lista.split(QStringLiteral(", "), Qt::SkipEmptyParts);
    for (const QString& t : agora)
        if (!novos.contains(t) && !antes.contains(t))
            novos << t;
    if (novos.isEmpty())
        return false;
    params.insert(QStringLiteral("lista"), novos.join(QStringLiteral(", ")));
    if (executar(sql, params) == 0)
        return false;
    lista = (lista.isEmpty() ? novos : QStringList{lista} + novos).join(QStringLiteral(", "));
    return true;
}

void FilaEtiquetaMobile::anotarHistorico(const QStringList& servidores)
{
    for (const QString& servidor : servidores) {
        executar(sqlHistorico, {{QStringLiteral("servidor"), servidor.left(300)}});
        m_comHistorico.insert(servidor);
    }
}

std::set<QString> FilaEtiquetaMobile::servidoresComHistorico()
{
    std::set<QString> servidores;
    db::Query q(&m_conexao);
    q.setSql(QStringLiteral("select servidor from servidorhistoricomobile"));
    q.open();
    for (q.first(); !q.eof(); q.next())
        servidores.insert(q.fieldByName(QStringLiteral("servidor")).asString());
    q.close();
    return servidores;
}

