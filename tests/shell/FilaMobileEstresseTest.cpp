// The phone queue's promise held against faults put exactly at the steps of a request, in the shop's own shapes:
// two machines, each with its own print server, which the machine's programs reach on its local socket (the
// same path on both machines, each its own), and other machines by the machine's name; or two machines whose
// stations run as two different system users and print on one print server shared over the network, which
// shows each user the names of its own jobs only (CUPS' default job privacy). Four stations (two
// instances on each machine), each a process running the program's main window and its own tick, drain
// requests that come with each fault, while a station, at its claim, its check before the job, the job created,
// the job sent, the document confirmed, the ids or the mark, has its database session ended, is killed (its
// claims then settled by the other machine, or by anyone), meets a silent print server, has the request's row
// restored afterwards from a copy taken there, finds the product list held by another session, has its job
// purged at the server (and is killed at once), or has its print server killed in the middle of the document
// (the job's spool file kept, cut or removed) and started again, or is frozen (SIGSTOP) between its job's
// number and its document while a person at another user's station chooses "Imprimir de novo" for it (on the
// shared server only a job's owner or an administrator may withdraw it; there also with a job of the same claim on
// a print server that does not answer, where the refusal still keeps the claim), or has its print fail after its job was
// created (its server down, and up again once the print failed) and its program left open with its polling
// stopped while the program is started again at the other station of its machine (which takes the first name
// free there, the stopped station's perhaps), or, on the shared server,
// has its server killed before it wrote the job down, so that the job's number goes to the next job, another
// user's, or another program's. The frozen station wakes, or is killed, or stays frozen while an administrator
// cancels its job. Beside the queue, a person prints the shop's stock on a server the faults hit. Every server
// prints; the first machine's keeps its finished jobs, the second's keeps each for 30 s, and the shared one keeps
// none. Classes of faults switched in one list (classes[], FILA_MOBILE_FALHAS) add a machine whose clock is off
// by minutes or hours, the short-history server killed without a job whose document it took while it lists no
// finished job, a frozen station's database session ended, a withdrawal met by a reset or silence, and a queue
// stopped at the server with a job's document in it. Every run puts each kind of fault
// at each step it fits, and more drawn from the seed, in an order and on stations drawn from it. After each
// fault and at the end, the print servers' own record (every job they hold, and those a server printed, by its
// page log, by the product each request names) and the stations' logs show each request printed at most once,
// never marked printed without a job, and never refused wrongly; at the end every request printed exactly once
// or was refused with its reason, or waits shown in every station's window, where the test chooses as a person
// who looked at what came out of the printer ("Imprimir de novo" for one that did not print), and it then prints
// once; a claim put to that person which the server or the station's record could settle fails the run. A station that
// ends other than by the test's kill, or with a status other than 0 (a sanitizer's report), fails the run. The seed is
// printed; FILA_MOBILE_SEED replays the same faults at the same steps.
#include "controls/FuncoesUteis.h"
#include "dispatch/CatalogoModelos.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/report/JobAccount.h"
#include "platform/report/ServerJobs.h"
#include "shell/AtualizacaoBanco.h"
#include "shell/ConfiguracaoEtiqueta.h"
#include "shell/ModelosEtiqueta.h"
#include "shell/runs/PassosFila.h"
#include "tests/shell/BancoTeste.h"
#include "tests/support/IppFaultRelay.h"
#include "tests/support/Sockets.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>
#include <arpa/inet.h>
#include <cups/cups.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <algorithm>
#include <iostream>
#include <limits>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <tuple>
#include <variant>

#include <csignal>
#include <cstring>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

// How long after its claim's last check a station whose session ended may come back with a record it could not
// write (the stations' PrazoRegistroMobile): its claim is not read as "not printed" meanwhile.
constexpr int registroSegundos = 60;

// How much slower than an idle machine this one runs now (1 when idle): the test's own waits for the stations
// follow it, so a machine busy on every core makes a run slower, never a failure. The load per core, read anew at
// each wait.
double ritmo()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    const double carga = f.open(QIODevice::ReadOnly) ? f.readAll().split(' ').value(0).toDouble() : 0;
    return std::max(1.0, carga / std::max(1, QThread::idealThreadCount()));
}
qint64 noRitmo(qint64 ms)
{
    return qint64(ms * ritmo());
}

QString executar(const QString& programa, const QStringList& argumentos, int* codigo = nullptr)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(programa, argumentos);
    const bool terminou = p.waitForFinished(60000);
    if (codigo)
        *codigo = terminou && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromLocal8Bit(p.readAll());
}

// The process of a running program whose command line is `argumentos`; 0 when none.
qint64 processoCom(const QByteArrayList& argumentos)
{
    const QByteArray procurada = argumentos.join('\0') + '\0';
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile f(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (pid.toLongLong() > 0 && f.open(QIODevice::ReadOnly) && f.readAll() == procurada)
            return pid.toLongLong();
    }
    return 0;
}

// A machine of the shop and its print server: a cupsd whose queue prints (the PDF queue: its page log is the
// record of what printed) and keeps every finished job (`historico` "Yes"), none ("No", PreserveJobHistory No),
// or each for a time ("<seconds>": it forgets them by when they ended, not in the order it took them). A job
// counts printed once its server showed it printing or ended, so every queue prints. Each writes
// its jobs down as it takes them, so a scheduler killed and started again has what it had taken. The machine's
// own programs reach it on its local socket, in a folder of the machine's own; other machines at `host`:631,
// the port a machine's socket is asked on.
class Maquina {
public:
    Maquina(const QString& nome, const QString& pasta, const QString& host, const QString& fila, QByteArray historico)
        : m_nome(nome), m_pasta(pasta + u'/' + nome), m_host(host), m_fila(fila), m_historico(std::move(historico))
    {
    }
    ~Maquina()
    {
        falar();
        if (m_cupsd.state() != QProcess::NotRunning) {
            m_cupsd.terminate();
            if (!m_cupsd.waitForFinished(30000))
                m_cupsd.kill();
            m_cupsd.waitForFinished(30000);
        }
        // The scheduler that scripts/servers started is gone: only the queue's PDF settings are left to remove.
        QFile::remove(m_pasta + QStringLiteral("/cupsd.pid"));
        if (m_iniciado)
            executar(QStringLiteral("bash"), {testsupport::sourceDir() + QStringLiteral("/scripts/servers"),
                                              QStringLiteral("cups-stop"), m_pasta});
    }
    Maquina(const Maquina&) = delete;
    Maquina& operator=(const Maquina&) = delete;

    const QString& nome() const { return m_nome; }
    const QString& host() const { return m_host; }
    QString pastaSocket() const { return m_pasta + QStringLiteral("/socket"); }
    QByteArray servidor() const { return (m_host + QStringLiteral(":631")).toUtf8(); }

    // Empty when it started; else why not. `privado`: job names shown to their owners only, and a job withdrawn
    // by its owner or an administrator only (CUPS' default policy).
    QString iniciar(bool privado = false)
    {
        QDir().mkpath(pastaSocket());
        int codigo = -1;
        qputenv("CUPS_JOB_HISTORY", m_historico);
        const QString saida =
            executar(QStringLiteral("bash"),
                     {testsupport::sourceDir() + QStringLiteral("/scripts/servers"), QStringLiteral("cups-start"),
                      m_pasta, QString::number(testsupport::freePort()), m_fila},
                     &codigo);
        qunsetenv("CUPS_JOB_HISTORY");
        if (codigo != 0)
            return saida;
        m_iniciado = true;
        // Started again on the machine's socket and on the address other machines reach it at: a scheduler
        // takes new addresses only when it starts. It writes its queues down as it stops.
        const QString conf = m_pasta + QStringLiteral("/cups/etc/cupsd.conf");
        const QString arquivos = m_pasta + QStringLiteral("/cups/etc/cups-files.conf");
        const QByteArrayList comando = {"/usr/sbin/cupsd",       "-f", "-c",
                                        QFile::encodeName(conf), "-s", QFile::encodeName(arquivos)};
        if (const qint64 pid = processoCom(comando)) {
            ::kill(pid_t(pid), SIGTERM);
            for (int vez = 0; vez < 300 && ::kill(pid_t(pid), 0) == 0; ++vez)
                QThread::msleep(100);
        }
        QFile f(conf);
        if (!f.open(QIODevice::ReadOnly))
            return QStringLiteral("sem ") + conf;
        QByteArray texto = f.readAll();
        f.close();
        texto.replace("Allow from 127.0.0.1", "Allow from 127.0.0.0/8");
        if (privado)
            texto.replace("<Policy default>\n",
                          "<Policy default>\n  JobPrivateAccess default\n  JobPrivateValues default\n"
                          "  <Limit Cancel-Job CUPS-Authenticate-Job>\n    Require user @OWNER @SYSTEM\n"
                          "    Order deny,allow\n  </Limit>\n");
        texto.prepend("Listen " + m_host.toUtf8() + ":631\nListen " + QFile::encodeName(pastaSocket()) +
                      "/cups.sock\nDirtyCleanInterval 0\n");
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(texto) != texto.size())
            return QStringLiteral("sem ") + conf;
        f.close();
        return ligar();
    }

    // The scheduler killed in the middle of a job's document (`trabalho`), the job's spool file as it left it
    // (`spool` 0), cut to half its size (1) or removed (2), and started again; empty when it answers again.
    // `perdido`: the file was there (the server writes it once it took the whole document), and now holds part
    // of it or nothing: the server lost a document it had taken.
    QString derrubar(int trabalho, int spool, bool& perdido)
    {
        falar();
        m_cupsd.kill();
        m_cupsd.waitForFinished(30000);
        QFile documento(m_pasta + QStringLiteral("/cups/spool/d%1-001").arg(trabalho, 5, 10, QLatin1Char('0')));
        const bool tinha = documento.exists();
        if (tinha && spool == 1 && documento.open(QIODevice::ReadWrite))
            documento.resize(documento.size() / 2);
        else if (tinha && spool == 2)
            documento.remove();
        documento.close();
        perdido = tinha && spool != 0;
        return ligar();
    }

    // The scheduler killed before it wrote job `trabalho` down (as one killed within its 30 s of writing, by
    // default): its files put back as they were before that job, and started again with its queue stopped,
    // so that the next job, which takes the lost job's number, stays listed until habilitar(). Empty when it
    // answers again.
    QString perder(int trabalho)
    {
        pararFila(true);
        const QString erro = apagar(trabalho, true);
        if (erro.isEmpty())
            pararFila(true);
        return erro;
    }
    // The scheduler, its queue stopped with job `trabalho` and its document in it, killed before it wrote the job
    // down and started again without it (no later job takes its number); then its finished jobs gone, as a
    // short history lets them go (purged here at once rather than 30 s later), and its queue started again: it
    // lists no finished job, though it keeps them (`listaTerminados`: one ended meanwhile, the stock run's
    // perhaps). Empty when it answers again.
    QString esquecer(int trabalho, bool& listaTerminados)
    {
        const QString erro = apagar(trabalho, false);
        if (!erro.isEmpty())
            return erro;
        ipp_t* resposta = perguntar(IPP_OP_GET_JOBS, [](ipp_t* pedido) {
            ippAddString(pedido, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "completed");
            static const char* const quais[] = {"job-id", "time-at-completed"};
            ippAddStrings(pedido, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr, quais);
        });
        std::vector<std::pair<int, int>> terminados; // (end, number)
        for (ipp_attribute_t* a = resposta ? ippFirstAttribute(resposta) : nullptr; a; a = ippNextAttribute(resposta)) {
            const char* nome = ippGetName(a);
            if (nome && !std::strcmp(nome, "job-id"))
                terminados.emplace_back(0, ippGetInteger(a, 0));
            else if (nome && !std::strcmp(nome, "time-at-completed") && !terminados.empty())
                terminados.back().first = ippGetInteger(a, 0);
        }
        ippDelete(resposta);
        // Oldest end first, as a history that runs out lets them go: a station asking in the middle sees what such
        // a server could show, never a job kept beside a later-ended one gone.
        std::sort(terminados.begin(), terminados.end());
        for (const auto& t : terminados)
            expurgar(t.second);
        pararFila(false);
        listaTerminados = terminouAntes(std::numeric_limits<qint64>::max());
        return {};
    }

private:
    // The scheduler killed, job `trabalho`'s files put back as they were before it, and started again; its
    // number given to the next job where `darDeNovo` and no later job stands in the way.
    QString apagar(int trabalho, bool darDeNovo)
    {
        falar();
        m_cupsd.kill();
        m_cupsd.waitForFinished(30000);
        const QString spool = m_pasta + QStringLiteral("/cups/spool/");
        QFile::remove(spool + QStringLiteral("c%1").arg(trabalho, 5, 10, QLatin1Char('0')));
        for (const QString& d : QDir(spool).entryList({QStringLiteral("d%1-*").arg(trabalho, 5, 10, QLatin1Char('0'))}))
            QFile::remove(spool + d);
        QFile cache(m_pasta + QStringLiteral("/cups/cache/job.cache"));
        if (cache.open(QIODevice::ReadOnly)) {
            QString texto = QString::fromUtf8(cache.readAll());
            cache.close();
            texto.remove(QRegularExpression(QStringLiteral("<Job %1>.*?</Job>\n").arg(trabalho),
                                            QRegularExpression::DotMatchesEverythingOption));
            // Only jobs still in the spool count below: a finished job's history that ran out since the scheduler
            // last wrote its cache is still listed there, its control file gone.
            static const QRegularExpression bloco(QStringLiteral("<Job (\\d+)>.*?</Job>\n"),
                                                  QRegularExpression::DotMatchesEverythingOption);
            for (auto m = bloco.globalMatch(QString(texto)); m.hasNext();) {
                const QRegularExpressionMatch b = m.next();
                if (!QFile::exists(spool + QStringLiteral("c%1").arg(b.captured(1).toInt(), 5, 10, QLatin1Char('0'))))
                    texto.remove(b.captured(0));
            }
            // A job another station created after the lost one keeps its number: giving the lost number again
            // would then give that job's too, and the server would put a new job in its place. Lost only then.
            m_numeroDadoDeNovo = darDeNovo;
            static const QRegularExpression job(QStringLiteral("<Job (\\d+)>"));
            for (auto m = job.globalMatch(texto); m.hasNext();)
                if (m.next().captured(1).toInt() >= trabalho)
                    m_numeroDadoDeNovo = false;
            if (m_numeroDadoDeNovo)
                texto.replace(QRegularExpression(QStringLiteral("NextJobId \\d+")),
                              QStringLiteral("NextJobId %1").arg(trabalho));
            if (!cache.open(QIODevice::WriteOnly | QIODevice::Truncate))
                return QStringLiteral("sem ") + cache.fileName();
            cache.write(texto.toUtf8());
            // Older than the spool, as a killed scheduler's cache is: started again, it scans the spool for its
            // jobs (each finished one with its own end, purged when its history runs out) and takes only the next
            // number from the cache. A cache it took as it stands would bring back jobs in the states it last
            // wrote, which no scheduler's own restart shows.
            cache.flush();
            cache.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime);
            cache.close();
        }
        return ligar();
    }

public:
    // Whether it keeps finished jobs (for good or for a time).
    bool guardaTerminados() const { return m_historico != "No"; }
    // Its kind, as the run's summary names it.
    std::string historico() const
    {
        return m_historico == "No"    ? "sem histórico"
               : m_historico == "Yes" ? "com histórico"
                                      : "histórico de " + m_historico.toStdString() + " s";
    }
    // Whether the last lost job's number is given to the next job (no later job stood in the way).
    bool numeroDadoDeNovo() const { return m_numeroDadoDeNovo; }
    // A job of another program, which marks nothing, sent by another system user (daemon) with `lp`: what takes
    // a lost job's number on a shop's shared server as often as this program's own jobs do. Empty when it went.
    QString imprimirDeOutroPrograma(const QString& arquivo) const
    {
        QFile f(arquivo);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write("outro programa\n") <= 0)
            return QStringLiteral("sem ") + arquivo;
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        QProcess lp;
        lp.setProcessChannelMode(QProcess::MergedChannels);
        lp.setChildProcessModifier([] {
            if (::setgroups(0, nullptr) != 0 || ::setgid(1) != 0 || ::setuid(1) != 0)
                ::_exit(98);
        });
        lp.start(QStringLiteral("lp"), {QStringLiteral("-h"), QString::fromUtf8(servidor()), QStringLiteral("-d"), m_fila,
                                        QStringLiteral("-t"), QString::fromLatin1(nomeOutroPrograma), arquivo});
        if (!lp.waitForFinished(60000) || lp.exitStatus() != QProcess::NormalExit || lp.exitCode() != 0)
            return QStringLiteral("lp de outro usuário falhou: ") + QString::fromLocal8Bit(lp.readAll());
        return {};
    }
    static constexpr const char* nomeOutroPrograma = "outro programa";

    // The queue stopped (jobs kept, none printed) or started again.
    void pararFila(bool parada)
    {
        executar(parada ? QStringLiteral("/usr/sbin/cupsdisable") : QStringLiteral("/usr/sbin/cupsenable"),
                 {QStringLiteral("-h"), QStringLiteral("127.0.0.1:%1").arg(porta()), m_fila});
    }

    // What this server shows of job `numero` (its name and state), in any state; none when it does not know it
    // or (`respondeu` false) did not answer.
    std::optional<std::pair<QString, int>> trabalho(int numero, bool* respondeu = nullptr, bool* comecou = nullptr,
                                                    bool* comDocumento = nullptr) const
    {
        ipp_t* resposta = perguntar(IPP_OP_GET_JOB_ATTRIBUTES, [numero](ipp_t* pedido) {
            ippAddInteger(pedido, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", numero);
        });
        std::optional<std::pair<QString, int>> achado;
        if (respondeu)
            *respondeu = resposta && (ippGetStatusCode(resposta) <= IPP_STATUS_OK_EVENTS_COMPLETE ||
                                      ippGetStatusCode(resposta) == IPP_STATUS_ERROR_NOT_FOUND);
        if (resposta && ippGetStatusCode(resposta) <= IPP_STATUS_OK_EVENTS_COMPLETE) {
            ipp_attribute_t* nome = ippFindAttribute(resposta, "job-name", IPP_TAG_NAME);
            ipp_attribute_t* estado = ippFindAttribute(resposta, "job-state", IPP_TAG_ENUM);
            achado.emplace(nome ? QString::fromUtf8(ippGetString(nome, 0, nullptr)) : QString(),
                           estado ? ippGetInteger(estado, 0) : 0);
            if (comecou)
                *comecou = ippFindAttribute(resposta, "time-at-processing", IPP_TAG_INTEGER) != nullptr;
            if (comDocumento) {
                ipp_attribute_t* k = ippFindAttribute(resposta, "job-k-octets", IPP_TAG_INTEGER);
                *comDocumento = k && ippGetInteger(k, 0) > 0;
            }
        }
        ippDelete(resposta);
        return achado;
    }

    // The jobs this server has not finished (0 when it does not answer).
    int naFila() const
    {
        ipp_t* resposta = perguntar(IPP_OP_GET_JOBS, [](ipp_t* pedido) {
            ippAddString(pedido, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "job-id");
        });
        int n = 0;
        for (ipp_attribute_t* a = resposta ? ippFindAttribute(resposta, "job-id", IPP_TAG_INTEGER) : nullptr; a;
             a = ippFindNextAttribute(resposta, "job-id", IPP_TAG_INTEGER))
            ++n;
        ippDelete(resposta);
        return n;
    }

    // Whether this server still lists a job that ended before `segundos` (since the epoch): a job it took after
    // that and no longer knows was lost, as it forgets its jobs by when they ended.
    bool terminouAntes(qint64 segundos) const
    {
        ipp_t* resposta = perguntar(IPP_OP_GET_JOBS, [](ipp_t* pedido) {
            ippAddString(pedido, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "completed");
            ippAddString(pedido, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                         "time-at-completed");
        });
        bool achou = false;
        for (ipp_attribute_t* a = resposta ? ippFindAttribute(resposta, "time-at-completed", IPP_TAG_INTEGER) : nullptr;
             a && !achou; a = ippFindNextAttribute(resposta, "time-at-completed", IPP_TAG_INTEGER))
            achou = ippGetInteger(a, 0) > 0 && ippGetInteger(a, 0) < segundos;
        ippDelete(resposta);
        return achou;
    }

    // The scheduler killed (a restart, or the link cut), and started again later by levantar(), where it takes
    // up the jobs it wrote down.
    void cair()
    {
        falar();
        m_cupsd.kill();
        m_cupsd.waitForFinished(30000);
    }
    QString levantar() { return m_cupsd.state() == QProcess::NotRunning ? ligar() : QString(); }

    // The scheduler stopped (it writes down what it has) and started again writing its jobs down as a shop's does,
    // at most every 30 s (CUPS' default DirtyCleanInterval), or (`padrao` false) at once, as the test's others.
    QString anotarComPadrao(bool padrao)
    {
        falar();
        m_cupsd.terminate();
        if (!m_cupsd.waitForFinished(30000))
            m_cupsd.kill();
        m_cupsd.waitForFinished(30000);
        return limpezaPadrao(padrao) ? ligar() : QStringLiteral("sem cupsd.conf de ") + m_nome;
    }
    // The scheduler killed (SIGKILL) before it wrote down what it did in its last seconds, and started again writing
    // its jobs down at once: it takes up each job as it last wrote it (one it printed since, its files gone, it
    // aborts), and knows nothing of one it never wrote down.
    QString matarSemAnotar()
    {
        falar();
        m_cupsd.kill();
        m_cupsd.waitForFinished(30000);
        return limpezaPadrao(false) ? ligar() : QStringLiteral("sem cupsd.conf de ") + m_nome;
    }
    // Whether job `numero` printed here: the server shows it completed, or its page log has it (a server that keeps
    // no finished job forgets it at once).
    bool imprimiu(int numero) const
    {
        if (const auto t = trabalho(numero); t && t->second == IPP_JSTATE_COMPLETED)
            return true;
        QFile log(m_pasta + QStringLiteral("/cups/log/page_log"));
        const QRegularExpression linha(QStringLiteral("^\\S+ \\S+ %1 ").arg(numero), QRegularExpression::MultilineOption);
        return log.open(QIODevice::ReadOnly) && linha.match(QString::fromUtf8(log.readAll())).hasMatch();
    }

    // The finished jobs it lists now, each with its creation and end on its own clock, for a promise broken.
    std::string terminados() const
    {
        ipp_t* resposta = perguntar(IPP_OP_GET_JOBS, [](ipp_t* pedido) {
            ippAddString(pedido, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "completed");
            static const char* const quais[] = {"job-id", "job-state", "time-at-creation", "time-at-completed"};
            ippAddStrings(pedido, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 4, nullptr, quais);
        });
        if (!resposta)
            return " (não respondeu)";
        std::string texto, trabalho;
        const auto hora = [](int s) {
            return QDateTime::fromSecsSinceEpoch(s).toUTC().toString(QStringLiteral("HH:mm:ss")).toStdString();
        };
        // Each job's attributes after a separator (an attribute without a name), the last one's too.
        for (ipp_attribute_t* a = ippFirstAttribute(resposta);; a = ippNextAttribute(resposta)) {
            const char* nome = a ? ippGetName(a) : nullptr;
            if (!nome) {
                if (!trabalho.empty())
                    texto += "\n    trabalho" + trabalho;
                trabalho.clear();
                if (!a)
                    break;
                continue;
            }
            if (ippGetGroupTag(a) != IPP_TAG_JOB)
                continue;
            if (!std::strcmp(nome, "job-id"))
                trabalho += " " + std::to_string(ippGetInteger(a, 0));
            else if (!std::strcmp(nome, "job-state"))
                trabalho += " estado " + std::to_string(ippGetInteger(a, 0));
            else if (!std::strcmp(nome, "time-at-creation") && ippGetValueTag(a) == IPP_TAG_INTEGER)
                trabalho += " criado " + hora(ippGetInteger(a, 0));
            else if (!std::strcmp(nome, "time-at-completed") && ippGetValueTag(a) == IPP_TAG_INTEGER)
                trabalho += " terminado " + hora(ippGetInteger(a, 0));
        }
        ippDelete(resposta);
        return texto.empty() ? " nenhum" : texto;
    }
    // Jobs purged at this server (cancel -x): gone from its list, as if never sent; or, `expurgo` false,
    // cancelled there by an administrator (root).
    bool expurgar(int trabalho, bool expurgo = true)
    {
        ipp_t* resposta = perguntar(
            IPP_OP_CANCEL_JOB,
            [&](ipp_t* pedido) {
                ippAddInteger(pedido, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", trabalho);
                if (expurgo)
                    ippAddBoolean(pedido, IPP_TAG_OPERATION, "purge-job", 1);
            },
            "/jobs/");
        const bool feito = resposta && ippGetStatusCode(resposta) <= IPP_STATUS_OK_EVENTS_COMPLETE;
        ippDelete(resposta);
        return feito;
    }

    // The server silent, as one stopped with SIGSTOP, and back.
    void calar()
    {
        if (!std::exchange(m_calado, true))
            ::kill(pid_t(m_cupsd.processId()), SIGSTOP);
    }
    void falar()
    {
        if (std::exchange(m_calado, false))
            ::kill(pid_t(m_cupsd.processId()), SIGCONT);
    }

    // The jobs that printed or hold a document and were neither cancelled nor aborted, by number and name (its
    // product, "ESTRESSE <código>", where it names one: a job listed and then printed is one); none when the
    // server (on `servidor`: host and port, or a socket) did not answer.
    std::optional<std::set<std::pair<int, QString>>> trabalhos(const QByteArray& servidor) const
    {
        static const QRegularExpression produto(QStringLiteral("(ESTRESSE|ESTOQUE) \\d+"));
        const auto doProduto = [](const QString& nome) {
            const QRegularExpressionMatch m = produto.match(nome);
            return m.hasMatch()                                    ? m.captured(0)
                   : nome.contains(QLatin1String(nomeOutroPrograma)) ? QString::fromLatin1(nomeOutroPrograma)
                                                                      : nome;
        };
        const qsizetype doisPontos = servidor.lastIndexOf(':');
        const QByteArray host = servidor.startsWith('/') ? servidor : servidor.left(doisPontos);
        http_t* http =
            httpConnect2(host.constData(), servidor.startsWith('/') ? 0 : servidor.mid(doisPontos + 1).toInt(), nullptr,
                         AF_UNSPEC, HTTP_ENCRYPTION_IF_REQUESTED, 1, 30000, nullptr);
        if (!http)
            return std::nullopt;
        ipp_t* pedido = ippNewRequest(IPP_OP_GET_JOBS);
        const QByteArray uri = "ipp://localhost/printers/" + m_fila.toUtf8();
        ippAddString(pedido, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.constData());
        ippAddString(pedido, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
        ippAddString(pedido, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "all");
        static const char* const campos[] = {"job-id", "job-name", "job-state", "job-k-octets"};
        ippAddStrings(pedido, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 4, nullptr, campos);
        ipp_t* resposta = cupsDoRequest(http, pedido, "/");
        httpClose(http);
        if (!resposta || ippGetStatusCode(resposta) > IPP_STATUS_OK_EVENTS_COMPLETE) {
            ippDelete(resposta);
            return std::nullopt;
        }
        std::set<std::pair<int, QString>> nomes;
        QString nome;
        int numero = 0, estado = 0, octetos = 0;
        auto guardar = [&] {
            if (!nome.isEmpty() && estado != IPP_JSTATE_CANCELED && estado != IPP_JSTATE_ABORTED && octetos > 0)
                nomes.emplace(numero, doProduto(nome));
            nome.clear();
            numero = estado = octetos = 0;
        };
        for (ipp_attribute_t* a = ippFirstAttribute(resposta); a; a = ippNextAttribute(resposta)) {
            const QByteArray campo = ippGetName(a);
            if (campo.isEmpty())
                guardar();
            else if (campo == "job-id")
                numero = ippGetInteger(a, 0);
            else if (campo == "job-name")
                nome = QString::fromUtf8(ippGetString(a, 0, nullptr));
            else if (campo == "job-state")
                estado = ippGetInteger(a, 0);
            else if (campo == "job-k-octets")
                octetos = ippGetInteger(a, 0);
        }
        guardar();
        ippDelete(resposta);
        // What printed and was forgotten: the page log's lines ("fila usuário número [hora] total páginas ...
        // nome ..."), a job once however many lines.
        QFile log(m_pasta + QStringLiteral("/cups/log/page_log"));
        static const QRegularExpression linha(QStringLiteral("^\\S+ \\S+ (\\d+) \\[[^]]*\\] total \\d+ (.*)$"));
        if (log.open(QIODevice::ReadOnly))
            for (const QString& l : QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts))
                if (const QRegularExpressionMatch m = linha.match(l); m.hasMatch())
                    nomes.emplace(m.captured(1).toInt(), doProduto(m.captured(2)));
        return nomes;
    }
    std::optional<std::set<std::pair<int, QString>>> trabalhos() const { return trabalhos(servidor()); }

    // The labels of the stock run this server printed, by product ("ESTOQUE <código>"), by its page log: a job
    // once, no more than the pages of the document it printed. The log's total is not that alone: a job the server
    // runs again after it was stopped or killed while printing adds a line, and its pages to the total it had, as
    // a job listed and then printed is one job for the phone requests too; what this program sent twice is two
    // jobs, two numbers.
    std::map<QString, int> etiquetasDoEstoque() const
    {
        // Each job by its number, once however many lines: its product and the largest total a line gave it (a
        // job the server ran again, stopped or killed while it printed, has a line for each run).
        std::map<int, std::pair<QString, int>> linhas;
        QFile log(m_pasta + QStringLiteral("/cups/log/page_log"));
        static const QRegularExpression linha(
            QStringLiteral("^\\S+ \\S+ (\\d+) \\[[^]]*\\] total (\\d+) .*(ESTOQUE \\d+)"));
        if (log.open(QIODevice::ReadOnly))
            for (const QString& l : QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts))
                if (const QRegularExpressionMatch m = linha.match(l); m.hasMatch()) {
                    auto& [produto, total] = linhas[m.captured(1).toInt()];
                    produto = m.captured(3);
                    total = std::max(total, m.captured(2).toInt());
                }
        static const QRegularExpression folhas(QStringLiteral("^Pages:\\s+(\\d+)"),
                                               QRegularExpression::MultilineOption);
        std::map<QString, int> n;
        for (const auto& [numero, linhaDele] : linhas) {
            const auto& [produto, total] = linhaDele;
            int paginas = total;
            // No more than the pages of its document (the first of two jobs given one number was lost unprinted).
            const QStringList documentos = QDir(m_pasta + QStringLiteral("/pdf"))
                                               .entryList({QStringLiteral("*-job_%1.pdf").arg(numero)}, QDir::Files);
            if (documentos.size() == 1) {
                QProcess info;
                info.start(QStringLiteral("pdfinfo"), {m_pasta + QStringLiteral("/pdf/") + documentos.front()});
                if (info.waitForFinished(30000) && info.exitCode() == 0)
                    if (const QRegularExpressionMatch m = folhas.match(QString::fromUtf8(info.readAllStandardOutput()));
                        m.hasMatch())
                        paginas = std::min(paginas, m.captured(1).toInt());
            }
            n[produto] += paginas;
        }
        return n;
    }

private:
    // A question `operacao` about this server's queue, as this process's user, asked directly at `host`:631,
    // `completar` adding its own attributes; its answer (the caller deletes it), none when it did not answer.
    template <typename Completar>
    ipp_t* perguntar(ipp_op_t operacao, Completar completar, const char* recurso = "/") const
    {
        http_t* http = httpConnect2(m_host.toUtf8().constData(), 631, nullptr, AF_UNSPEC, HTTP_ENCRYPTION_IF_REQUESTED,
                                    1, 30000, nullptr);
        if (!http)
            return nullptr;
        ipp_t* pedido = ippNewRequest(operacao);
        const QByteArray uri = "ipp://localhost/printers/" + m_fila.toUtf8();
        ippAddString(pedido, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.constData());
        ippAddString(pedido, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
        completar(pedido);
        ipp_t* resposta = cupsDoRequest(http, pedido, recurso);
        httpClose(http);
        return resposta;
    }
    bool limpezaPadrao(bool padrao)
    {
        QFile f(m_pasta + QStringLiteral("/cups/etc/cupsd.conf"));
        if (!f.open(QIODevice::ReadOnly))
            return false;
        QByteArray texto = f.readAll();
        f.close();
        texto.replace("DirtyCleanInterval 0\n", "");
        if (!padrao)
            texto.prepend("DirtyCleanInterval 0\n");
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(texto) == texto.size();
    }
    int porta() const
    {
        QFile f(m_pasta + QStringLiteral("/cups/etc/cupsd.conf"));
        f.open(QIODevice::ReadOnly);
        static const QRegularExpression listen(QStringLiteral("^Listen 127\\.0\\.0\\.1:(\\d+)$"),
                                               QRegularExpression::MultilineOption);
        return listen.match(QString::fromUtf8(f.readAll())).captured(1).toInt();
    }
    bool atende() const
    {
        return trabalhos().has_value() && trabalhos(QFile::encodeName(pastaSocket()) + "/cups.sock").has_value();
    }

    // The scheduler started on the settings iniciar() wrote, and answering on both its addresses.
    QString ligar()
    {
        const QString conf = m_pasta + QStringLiteral("/cups/etc/cupsd.conf");
        const QString arquivos = m_pasta + QStringLiteral("/cups/etc/cups-files.conf");
        m_cupsd.setProcessChannelMode(QProcess::MergedChannels);
        m_cupsd.setStandardOutputFile(m_pasta + QStringLiteral("/cupsd.out"), QIODevice::Append);
        m_cupsd.start(QStringLiteral("/usr/sbin/cupsd"),
                      {QStringLiteral("-f"), QStringLiteral("-c"), conf, QStringLiteral("-s"), arquivos});
        if (!m_cupsd.waitForStarted(30000))
            return QStringLiteral("o cupsd de %1 não iniciou").arg(m_nome);
        for (int vez = 0; vez < 150 && !atende(); ++vez)
            QThread::msleep(200);
        if (!atende())
            return QStringLiteral("o cupsd de %1 não atendeu em %2:631 e no socket").arg(m_nome, m_host);
        return {};
    }

    QString m_nome;
    QString m_pasta;
    bool m_numeroDadoDeNovo = true;
    QString m_host;
    QString m_fila;
    QByteArray m_historico;
    bool m_iniciado = false;
    bool m_calado = false;
    QProcess m_cupsd;
};

// A station's machine, in a mount namespace of the station's own: the machine's local socket folder (`origem`,
// none on the shared server) mounted where every station looks for it, so that the same path names each
// machine's own server, as /run/cups does; `hosts` over /etc/hosts, so that names of the test's own (a print
// server that never answers) resolve, as a shop's name service would; and, `outroUsuario`, the station run as
// another system user (nobody: its own groups, ids and home).
std::function<void()> prepararEstacao(const QString& origem, const QString& destino, const QString& hosts,
                                      bool outroUsuario)
{
    return [origem = QFile::encodeName(origem), destino = QFile::encodeName(destino), hosts = QFile::encodeName(hosts),
            outroUsuario] {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            (!origem.isEmpty() && ::mount(origem.constData(), destino.constData(), nullptr, MS_BIND, nullptr) != 0) ||
            ::mount(hosts.constData(), "/etc/hosts", nullptr, MS_BIND, nullptr) != 0) {
            static const char erro[] = "estação: a máquina da estação não pôde ser montada\n";
            (void)!::write(STDERR_FILENO, erro, sizeof erro - 1);
            ::_exit(97);
        }
        if (outroUsuario && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)) {
            static const char erro[] = "estação: não pôde rodar como outro usuário do sistema\n";
            (void)!::write(STDERR_FILENO, erro, sizeof erro - 1);
            ::_exit(98);
        }
    };
}

// The faults, as the station process numbers them (EstacaoFilaMobileProcesso.cpp; numeroNaEstacao() for those after
// its 15), and the steps they hit.
enum Tipo {
    Conexao,
    Morte,
    Silencio,
    Restauro,
    Lista,
    Expurgo,
    ExpurgoMorte,
    Derrubada,
    Congelada,
    FalhaAberta,
    Reuso,
    CongeladaDoisServidores,
    // The kinds of the classes switched in classes[] below (the station process numbers them on).
    SessaoCongelada,
    HistoricoCurto,
    CongeladaSemResposta,
    FilaParada,
    MortoAposImprimir,
    Tipos
};
// The kinds every run puts at each step they fit; those after them come with their classes.
constexpr int TiposDeSempre = CongeladaDoisServidores + 1;
const char* const nomesTipo[] = {"sessão encerrada",
                                 "estação morta",
                                 "servidor calado",
                                 "linha restaurada",
                                 "lista em uso",
                                 "trabalho expurgado",
                                 "trabalho expurgado e estação morta",
                                 "servidor morto no documento",
                                 "estação congelada antes do documento, e \"Imprimir de novo\" em outra",
                                 "documento falhou (servidor fora do ar) com o programa deixado aberto",
                                 "servidor morto antes de anotar o trabalho (número dado de novo)",
                                 "estação congelada antes do documento, com outro trabalho da reserva num servidor "
                                 "calado, e \"Imprimir de novo\" em outra",
                                 "estação congelada antes do documento com a sua sessão do banco encerrada",
                                 "servidor de histórico curto morto com o documento na fila parada, sem lembrar o "
                                 "trabalho nem listar terminados",
                                 "estação congelada antes do documento, a retirada do seu trabalho sem resposta, e "
                                 "\"Imprimir de novo\" em outra",
                                 "fila parada no servidor com o documento do trabalho",
                                 "servidor morto segundos depois de imprimir o trabalho, antes de anotá-lo"};
static_assert(std::size(nomesTipo) == Tipos);

// The classes of faults that reach rules of the queue a fix may still have to meet: each switched on or off here
// and nowhere else. FILA_MOBILE_FALHAS replaces the list of those on by default: their names separated by commas,
// "todas" for every one, empty for none.
enum Classe { ClasseRelogio, ClasseHistoricoCurto, ClasseSessaoCongelada, ClasseRetiradaSemResposta, ClasseFilaParada,
              ClasseMortoAposImprimir, ClasseEstacaoLenta, Classes };
struct DescricaoClasse {
    const char* nome;
    bool padrao;
    const char* oQue;
};
constexpr DescricaoClasse classes[] = {
    {"relogio", true, "o relógio de uma máquina adiantado ou atrasado minutos ou horas (o seu fuso errado)"},
    {"historico-curto", true, "um servidor que guarda terminados 30 s morto sem lembrar um trabalho recebido"},
    {"sessao-congelada", true, "a sessão do banco de uma estação encerrada enquanto ela dorme antes do documento "
                               "(e, outra vez, ela acorda sem alcançar o banco até imprimir)"},
    {"retirada-sem-resposta", true, "a retirada do trabalho de uma estação congelada derrubada ou sem resposta"},
    {"fila-parada", true, "a fila parada no servidor com o documento de um trabalho"},
    {"morto-apos-imprimir", true, "um servidor que anota seus trabalhos a cada 30 s (o padrão do CUPS) morto segundos "
                                  "depois de imprimir um trabalho"},
    {"estacao-lenta", true, "estações da máquina cujo servidor guarda terminados 30 s com ticks lentos, alguns mais "
                            "lentos que esse histórico"},
};
static_assert(std::size(classes) == Classes);
// The class a kind belongs to (none: Classes, a kind every run has).
Classe classeDe(Tipo t)
{
    switch (t) {
    case SessaoCongelada:
        return ClasseSessaoCongelada;
    case HistoricoCurto:
        return ClasseHistoricoCurto;
    case CongeladaSemResposta:
        return ClasseRetiradaSemResposta;
    case FilaParada:
        return ClasseFilaParada;
    case MortoAposImprimir:
        return ClasseMortoAposImprimir;
    default:
        return Classes;
    }
}
// The classes on: the default, or FILA_MOBILE_FALHAS; an unknown name is the error returned.
std::variant<std::set<Classe>, QString> classesLigadas()
{
    std::set<Classe> ligadas;
    if (!qEnvironmentVariableIsSet("FILA_MOBILE_FALHAS")) {
        for (int c = 0; c < Classes; ++c)
            if (classes[c].padrao)
                ligadas.insert(Classe(c));
        return ligadas;
    }
    for (const QString& nome : qEnvironmentVariable("FILA_MOBILE_FALHAS").split(u',', Qt::SkipEmptyParts)) {
        const QString n = nome.trimmed();
        if (n == QLatin1String("todas")) {
            for (int c = 0; c < Classes; ++c)
                ligadas.insert(Classe(c));
            continue;
        }
        const auto c = std::find_if(std::begin(classes), std::end(classes),
                                    [&](const DescricaoClasse& d) { return n == QLatin1String(d.nome); });
        if (c == std::end(classes)) {
            QStringList conhecidas;
            for (const DescricaoClasse& d : classes)
                conhecidas << QString::fromLatin1(d.nome);
            return QStringLiteral("FILA_MOBILE_FALHAS: classe de falha desconhecida \"%1\" (há: todas, %2)")
                .arg(n, conhecidas.join(QStringLiteral(", ")));
        }
        ligadas.insert(Classe(c - std::begin(classes)));
    }
    return ligadas;
}
QString nomesClasses(const std::set<Classe>& ligadas)
{
    QStringList n;
    for (const Classe c : ligadas)
        n << QString::fromLatin1(classes[c].nome);
    return n.join(u',');
}
const char* const nomesPasso[] = {
    "reserva", "conferência", "trabalho criado", "trabalho enviado", "documento confirmado", "ids", "marca"};
// Whether the station is killed by the fault.
bool mata(Tipo t)
{
    return t == Morte || t == ExpurgoMorte;
}
// Whether the station is frozen before its document while a person elsewhere chooses.
bool congela(Tipo t)
{
    return t == Congelada || t == CongeladaDoisServidores || t == CongeladaSemResposta;
}
// Whether the fault stops its print server's queue at its job's number.
bool paraFila(Tipo t)
{
    return t == HistoricoCurto || t == FilaParada;
}
// Whether the fault goes on in steps of the test's own after the station that it hit ended and was started
// again.
bool seguePorFases(Tipo t)
{
    return t == Reuso || t == SessaoCongelada || t == FilaParada || t == HistoricoCurto || t == MortoAposImprimir;
}
constexpr int Passos = int(PassoFila::Marca) + 1;

struct Falha {
    PassoFila passo;
    Tipo tipo;
    int estacao = 0;
    int silencioMs = 0;        // the least time the server stays silent
    int spool = 0;             // a killed server's spool file of the job: kept, cut or removed
    bool outraMaquina = false; // a killed station's claims are settled by the other machine's stations
    bool disparada = false;
    qint64 pedido = 0;
    // Where a fault that runs in steps of the test's own stands (0: not yet begun), and since when.
    int fase = 0;
    QElapsedTimer naFase{};
    QString chave{};       // the claim's key as the fault found it
    bool parou = false;    // the station's polling stopped with an error
    qint64 inicioFase = 0; // on the run's clock
    int trabalho = 0;      // the job whose number the server gave again
    QString calado{};      // the claim's job on a silent server, put beside the frozen station's
    int decisora = -1;     // the station where the person chose
    QString avisoAntes{};
    qint64 outroVisto = 0; // an older request the window showed first, and when the person chose for it
    QElapsedTimer outroEm{};
    // After the person's choice, the frozen station: wakes (0); is killed and never wakes, and an administrator
    // then cancels its job at the server (1); or stays frozen while the administrator cancels it, and wakes once
    // the claim is settled (2). A server killed after it printed: its station goes on (0), or is frozen from its
    // document until the server is back (1).
    int despertar = 0;
    int trabalhoCongelado = 0; // the frozen station's job
    bool escolhaVista = false;
    bool escolhaFeita = false; // the person's choice on the frozen station's request was clicked
    // The answer the withdrawal of the frozen station's job gets (on the shared server, through the fault relay:
    // the server's own, an HTTP error, a reset or silence), and whether the server, once it refused, falls silent
    // while the person chooses again.
    testsupport::IppFaultRelay::Answer respostaRetirada{};
    // One request of a kind answered by the relay as a fault while this fault runs, on the shared server (none:
    // operation 0).
    int operacaoAvulsa = 0;
    testsupport::IppFaultRelay::Answer respostaAvulsa{};
    QString retirada{};
    bool calarDepois = false;
    // A lost job's number given to another system user's job, sent by another program (unmarked), rather than to
    // one of this program's.
    bool outroPrograma = false;
    // A station frozen with its session ended that, woken, reaches no database until its print ended: the record
    // of its job's document unwritten, while the other stations settle its claim.
    bool semRegistro = false;
};

// The fault's number for the station process (EstacaoFilaMobileProcesso.cpp).
int numeroNaEstacao(const Falha& f)
{
    return f.tipo == SessaoCongelada && f.semRegistro ? 16
           : f.tipo == MortoAposImprimir            ? 17 + f.despertar
                                                    : int(f.tipo);
}

QString nome(const Falha& f)
{
    return QStringLiteral("%1 em %2 (estação %3%4)")
        .arg(QString::fromUtf8(nomesTipo[f.tipo]), QString::fromUtf8(nomesPasso[int(f.passo)]))
        .arg(f.estacao)
        .arg(mata(f.tipo)          ? (f.outraMaquina ? QStringLiteral(", acertada pela outra máquina")
                                                     : QStringLiteral(", acertada por qualquer estação"))
             : f.tipo == Derrubada ? QStringLiteral(", documento no servidor %1")
                                         .arg(QStringList{"mantido", "cortado", "apagado"}.at(f.spool))
             : congela(f.tipo)     ? QStringList{QString(), QStringLiteral(", depois morta e o trabalho cancelado no "
                                                                           "servidor"),
                                             QStringLiteral(", o trabalho cancelado no servidor com ela congelada")}
                                     .at(f.despertar)
             : f.tipo == Reuso && f.outroPrograma ? QStringLiteral(", número dado a um trabalho de outro programa")
             : f.tipo == FilaParada && f.despertar == 1 ? QStringLiteral(", e a estação morta")
             : f.tipo == SessaoCongelada && f.semRegistro
                 ? QStringLiteral(", e acordada sem alcançar o banco até o fim da impressão")
             : f.tipo == MortoAposImprimir && f.despertar == 1
                 ? QStringLiteral(", a estação congelada até o servidor voltar")
                 : QString());
}

// What the fault relay in front of the shared print server answers: with a fault drawn from the seed (not from a
// clock), the next withdrawal, job list, job's question or document answered with 426, 401, a 5xx of a proxy in
// front of a busy scheduler, a reset or silence; the withdrawal of a frozen station's job answered as a fault
// chooses; and the whole server silent while a fault needs it. The relay asks from its own threads.
class FaltasDoRele {
public:
    using Resposta = testsupport::IppFaultRelay::Answer;

    Resposta escolher(const testsupport::IppFaultRelay::Request& r)
    {
        const std::lock_guard trava(m_trava);
        if (m_calado)
            return Resposta::silence();
        if (r.operation == IPP_OP_CANCEL_JOB && m_retirada && r.jobId == m_retirada->first)
            return m_retirada->second;
        if (m_umaVez && m_umaVez->first == r.operation && m_aleatorias) {
            ++m_dadas;
            return std::exchange(m_umaVez, std::nullopt)->second;
        }
        return Resposta::pass();
    }
    // The next request of `operacao` gets `resposta`.
    void umaVez(int operacao, Resposta resposta)
    {
        const std::lock_guard trava(m_trava);
        m_umaVez = std::pair{operacao, resposta};
    }
    static constexpr int operacoes[] = {IPP_OP_CANCEL_JOB, IPP_OP_GET_JOBS, IPP_OP_GET_JOB_ATTRIBUTES,
                                        IPP_OP_SEND_DOCUMENT};
    // One fault of the kinds a shop meets, drawn from `sorte`; `comServidor`: the server's own answer too.
    template <typename Sorte>
    static Resposta sortear(Sorte& sorte, bool comServidor = false)
    {
        static const Resposta respostas[] = {Resposta::http(500), Resposta::http(502), Resposta::http(503),
                                             Resposta::http(504), Resposta::http(426), Resposta::http(426),
                                             Resposta::http(401), Resposta::reset(),   Resposta::silence(),
                                             Resposta::pass()};
        return respostas[sorte() % (std::size(respostas) - (comServidor ? 0 : 1))];
    }
    static QString nome(const Resposta& r)
    {
        switch (r.kind) {
        case Resposta::Kind::Http:
            return QStringLiteral("HTTP %1").arg(r.status);
        case Resposta::Kind::Reset:
            return QStringLiteral("conexão derrubada");
        case Resposta::Kind::Close:
            return QStringLiteral("conexão fechada");
        case Resposta::Kind::Silence:
            return QStringLiteral("silêncio");
        default:
            return QStringLiteral("a resposta do próprio servidor");
        }
    }
    // The withdrawal of job `trabalho` answered with `r` (none: by the server).
    void retirada(std::optional<std::pair<int, Resposta>> r)
    {
        const std::lock_guard trava(m_trava);
        m_retirada = r;
    }
    void calar(bool calado)
    {
        const std::lock_guard trava(m_trava);
        m_calado = calado;
    }
    void aleatorias(bool sim)
    {
        const std::lock_guard trava(m_trava);
        m_aleatorias = sim;
    }
    int dadas() const
    {
        const std::lock_guard trava(m_trava);
        return m_dadas;
    }

private:
    mutable std::mutex m_trava;
    std::optional<std::pair<int, Resposta>> m_umaVez;
    std::optional<std::pair<int, Resposta>> m_retirada;
    bool m_calado = false;
    bool m_aleatorias = true;
    int m_dadas = 0;
};

// An EAN-13 of the shop's own prefix for product `n`.
QString barras(int n)
{
    const QString doze = QStringLiteral("789%1").arg(n, 9, 10, QLatin1Char('0'));
    int soma = 0;
    for (int i = 0; i < 12; ++i)
        soma += (doze.at(i).unicode() - '0') * (i % 2 ? 3 : 1);
    return doze + QString::number((10 - soma % 10) % 10);
}

// Each failure said again, shortened, as the test ends: a run's output is long, and a log kept only in part (a
// CI's tail) still shows what broke the promise after the stations' and servers' last lines.
class FalhasNoFim : public testing::EmptyTestEventListener {
public:
    static void instalar()
    {
        static const bool instalado = [] {
            testing::UnitTest::GetInstance()->listeners().Append(new FalhasNoFim);
            return true;
        }();
        (void)instalado;
    }
    void OnTestPartResult(const testing::TestPartResult& r) override
    {
        if (r.failed())
            m_falhas.push_back(std::string(r.file_name() ? r.file_name() : "?") + ":" +
                               std::to_string(r.line_number()) + ": " + std::string(r.message()).substr(0, 3000));
    }
    void OnTestEnd(const testing::TestInfo& t) override
    {
        for (const std::string& f : m_falhas)
            std::cout << "FALHOU " << t.name() << ": " << f << std::endl;
        m_falhas.clear();
    }

private:
    std::vector<std::string> m_falhas;
};

void drenarComFalhas(bool compartilhado)
{
    FalhasNoFim::instalar();
    REQUIRE_POSTGRES();
    REQUIRE_CUPS();
    quint32 semente = QRandomGenerator::global()->generate();
    if (qEnvironmentVariableIsSet("FILA_MOBILE_SEED")) {
        bool numero = false;
        semente = qEnvironmentVariable("FILA_MOBILE_SEED").trimmed().toUInt(&numero);
        ASSERT_TRUE(numero) << "FILA_MOBILE_SEED não é uma semente (um número de 0 a 4294967295): \""
                            << qEnvironmentVariable("FILA_MOBILE_SEED").toStdString() << "\"";
    }
    const auto lidas = classesLigadas();
    ASSERT_TRUE(std::holds_alternative<std::set<Classe>>(lidas)) << std::get<QString>(lidas).toStdString();
    const std::set<Classe> ligadas = std::get<std::set<Classe>>(lidas);
    QRandomGenerator sorte(semente);
    // The classes' own draws, apart, so that a seed draws the same for every other fault whichever are on.
    QRandomGenerator sorteClasses(semente ^ 0x9e3779b9u);

    // Each machine's clock off, or not, by minutes or hours either way (at least one machine's): its stations
    // and its stock run read the time shifted.
    qint64 desvioRelogio[2] = {0, 0};
    if (ligadas.count(ClasseRelogio)) {
        for (qint64& d : desvioRelogio) {
            const int tipo = int(sorteClasses.bounded(3));
            const qint64 sinal = sorteClasses.bounded(2) == 0 ? -1 : 1;
            d = tipo == 1 ? sinal * 60 * (5 + sorteClasses.bounded(55))
                : tipo == 2 ? sinal * (3600 * (1 + sorteClasses.bounded(12)) + 60 * sorteClasses.bounded(60))
                            : 0;
        }
        if (desvioRelogio[0] == 0 && desvioRelogio[1] == 0)
            desvioRelogio[sorteClasses.bounded(2)] = -60 * (11 + sorteClasses.bounded(20));
    }
    std::string relogios;
    for (int m = 0; m < 2; ++m)
        if (desvioRelogio[m] != 0)
            relogios += "; relógio da máquina " + std::to_string(m) + " " +
                        (desvioRelogio[m] < 0 ? "atrasado " : "adiantado ") +
                        std::to_string(std::abs(desvioRelogio[m]) / 60) + " min";
    // Stations of the machine whose server keeps finished jobs 30 s that tick slowly (a busy shop PC), each at an
    // interval drawn from the seed, one at least slower than that history: the claims they print are settled
    // late, their jobs forgotten by then. 0: the test's own pace.
    int tickLento[4] = {0, 0, 0, 0};
    std::string lentas;
    if (!compartilhado && ligadas.count(ClasseEstacaoLenta)) {
        // One slower than the history; the other at the test's pace or every 5 to 15 s, so that the faults that
        // wait for that machine to settle a claim are not all held up by it.
        QRandomGenerator sorteLentas(semente ^ 0x51ed270bu);
        const int lenta = 2 + int(sorteLentas.bounded(2));
        tickLento[lenta] = 31000 + int(sorteLentas.bounded(15001));
        tickLento[lenta ^ 1] = sorteLentas.bounded(2) == 0 ? 0 : 5000 + int(sorteLentas.bounded(10001));
        for (int i = 2; i < 4; ++i)
            if (tickLento[i] > 0)
                lentas += "; estação " + std::to_string(i) + " com tick de " + std::to_string(tickLento[i]) + " ms";
    }
    // FILA_MOBILE_PEDIDOS: at least this many requests in the run (the faults' own, and more between and after
    // them, with no fault of their own); not set, the faults' own.
    int pedidosAlvo = 0;
    if (qEnvironmentVariableIsSet("FILA_MOBILE_PEDIDOS")) {
        bool numero = false;
        pedidosAlvo = qEnvironmentVariable("FILA_MOBILE_PEDIDOS").trimmed().toInt(&numero);
        ASSERT_TRUE(numero && pedidosAlvo >= 0) << "FILA_MOBILE_PEDIDOS não é um número de pedidos: \""
                                                << qEnvironmentVariable("FILA_MOBILE_PEDIDOS").toStdString() << "\"";
    }
    relogios += lentas;
    if (pedidosAlvo > 0)
        relogios += " FILA_MOBILE_PEDIDOS=" + std::to_string(pedidosAlvo);
    std::cout << "FILA_MOBILE_SEED=" << semente << " FILA_MOBILE_FALHAS=" << nomesClasses(ligadas).toStdString()
              << relogios << std::endl;
    testing::Test::RecordProperty("FILA_MOBILE_SEED", std::to_string(semente));
    const std::string comSemente = " (FILA_MOBILE_SEED=" + std::to_string(semente) +
                                   " FILA_MOBILE_FALHAS=" + nomesClasses(ligadas).toStdString() + relogios + ")";

    // Each kind at each step, then a quarter as many again drawn from the seed. A copy taken at the claim, before
    // any check, restored after the print, is a pending request again as far as anyone can tell (a restore the
    // README names): the restore starts at the check. The product list is read right after the claim.
    // On the shared server, a copy taken after the check and before the job's number reached the claim is such a
    // restore too, for a station that cannot see the names of that user's jobs.
    // A job purged at the server: before its document (the document then finds no job), or with its station
    // killed at once, after the document went and before the server's word reached the claim. The server
    // killed while it takes a document; a station killed after the job's number and before its document.
    auto valida = [compartilhado, &ligadas](PassoFila passo, Tipo tipo) {
        if (classeDe(tipo) != Classes && !ligadas.count(classeDe(tipo)))
            return false;
        switch (tipo) {
        case Restauro:
            return passo > (compartilhado ? PassoFila::Conferencia : PassoFila::Reserva) &&
                   passo != PassoFila::TrabalhoCriado;
        case Lista:
            return passo == PassoFila::Reserva;
        case Expurgo:
            return passo == PassoFila::TrabalhoCriado;
        case ExpurgoMorte:
            return passo == PassoFila::TrabalhoCriado || passo == PassoFila::TrabalhoEnviado;
        case Derrubada:
            return passo == PassoFila::TrabalhoEnviado;
        case Congelada:
        case FalhaAberta:
            return passo == PassoFila::TrabalhoCriado;
        case Reuso:
        case CongeladaDoisServidores:
        case CongeladaSemResposta:
            return compartilhado && passo == PassoFila::TrabalhoCriado;
        // Only the second machine's own server keeps its finished jobs for a short time.
        case HistoricoCurto:
            return !compartilhado && passo == PassoFila::TrabalhoCriado;
        case SessaoCongelada:
        case FilaParada:
            return passo == PassoFila::TrabalhoCriado;
        case MortoAposImprimir:
            return passo == PassoFila::DocumentoConfirmado;
        case Morte:
            return true;
        default:
            return passo != PassoFila::TrabalhoCriado;
        }
    };
    std::vector<Falha> falhas;
    for (int passo = 0; passo < Passos; ++passo)
        for (int tipo = 0; tipo < TiposDeSempre; ++tipo)
            if (valida(PassoFila(passo), Tipo(tipo)))
                falhas.push_back({PassoFila(passo), Tipo(tipo)});
    // A killed station's claim with its job out and no ids is settled by asking the print server that took the
    // job: by the other machine, the ones the base set puts at each step.
    for (Falha& f : falhas)
        f.outraMaquina = mata(f.tipo);
    for (size_t extras = falhas.size() / 4; extras > 0;) {
        const Falha f{PassoFila(sorte.bounded(Passos)), Tipo(sorte.bounded(TiposDeSempre))};
        if (!valida(f.passo, f.tipo))
            continue;
        falhas.push_back(f);
        falhas.back().outraMaquina = sorte.bounded(2) == 0;
        --extras;
    }
    std::shuffle(falhas.begin(), falhas.end(), std::mt19937(semente));
    for (Falha& f : falhas) {
        f.estacao = int(sorte.bounded(4));
        f.silencioMs = 500 + int(sorte.bounded(2000));
        f.spool = int(sorte.bounded(3));
        f.despertar = int(sorte.bounded(3));
        f.outroPrograma = sorte.bounded(2) == 0;
        f.respostaRetirada = FaltasDoRele::sortear(sorte, true);
        // A withdrawal nothing answered is no refusal: the person's "Imprimir de novo" then stands, said as such,
        // and a frozen station that woke would still send its document. There the station never wakes, or its
        // job is cancelled at the server.
        if (f.despertar == 0 && (f.respostaRetirada.kind == testsupport::IppFaultRelay::Answer::Kind::Silence ||
                                 f.respostaRetirada.kind == testsupport::IppFaultRelay::Answer::Kind::Reset))
            f.despertar = 1 + int(f.respostaRetirada.kind == testsupport::IppFaultRelay::Answer::Kind::Reset);
        if (sorte.bounded(2) == 0) {
            f.operacaoAvulsa = FaltasDoRele::operacoes[sorte.bounded(quint32(std::size(FaltasDoRele::operacoes)))];
            f.respostaAvulsa = FaltasDoRele::sortear(sorte);
        }
        f.calarDepois = sorte.bounded(2) == 0;
        f.semRegistro = sorte.bounded(2) == 0;
    }
    for (Falha& f : falhas) {
        // On the shared server, a station of the first machine's user killed at a step leaves a claim that the
        // other user's stations settle, though the server hides that user's job names from them. A server killed
        // before it wrote a job down gives its number again: asked by a user from whom the server hides the new
        // job's name, it would pass for the lost one (the README says so), so the first machine's user meets it.
        if (compartilhado && ((mata(f.tipo) && f.outraMaquina) || f.tipo == Derrubada || f.tipo == FalhaAberta))
            f.estacao = int(sorte.bounded(2));
        // A station frozen before its document, whose job a station of the other user cannot withdraw (only
        // its owner or an administrator may): the first machine's, as root, is frozen; the person chooses at the
        // second's.
        if (compartilhado && congela(f.tipo))
            f.estacao = int(sorte.bounded(2));
        // The lost job is the second machine's user's; the next job, which takes its number, the first's, whose
        // name the server hides from the second's user.
        if (f.tipo == Reuso)
            f.estacao = 2 + int(sorte.bounded(2));
        // A row restored from before its job's number, once the job printed, is settled by the claim's key, which
        // only a server that keeps its finished jobs still knows (the README's case of a double print).
        if (!compartilhado && f.tipo == Restauro && f.passo == PassoFila::Conferencia)
            f.estacao = int(sorte.bounded(2));
    }

    // A person at a machine whose server prints runs the shop's stock beside the queue, started with a fault
    // that kills, stops or silences that server (one drawn from the seed, where there is one): each product's
    // labels print once at most, and the closing message counts none that did not print.
    const int maquinaEstoque = compartilhado ? int(sorte.bounded(2)) : 1;
    std::map<QString, int> estoque;
    for (int i = 0, n = 3 + int(sorte.bounded(3)); i < n; ++i)
        estoque[QStringLiteral("ESTOQUE %1").arg(901 + i)] = 2 + int(sorte.bounded(4));
    size_t estoqueEm = sorte.bounded(quint32(falhas.size()));
    {
        std::vector<size_t> noServidor;
        for (size_t i = 0; i < falhas.size(); ++i)
            if ((compartilhado || falhas[i].estacao / 2 == maquinaEstoque) &&
                (falhas[i].tipo == Derrubada || falhas[i].tipo == FalhaAberta || falhas[i].tipo == Reuso ||
                 falhas[i].tipo == Silencio))
                noServidor.push_back(i);
        if (!noServidor.empty())
            estoqueEm = noServidor[sorte.bounded(quint32(noServidor.size()))];
    }
    // The classes' faults, each at each step it fits, in places drawn from the seed.
    for (int passo = 0; passo < Passos; ++passo)
        for (int tipo = TiposDeSempre; tipo < Tipos; ++tipo) {
            if (!valida(PassoFila(passo), Tipo(tipo)))
                continue;
            Falha f{PassoFila(passo), Tipo(tipo)};
            f.estacao = int(sorteClasses.bounded(4));
            switch (f.tipo) {
            case HistoricoCurto: // on the second machine, whose server keeps finished jobs 30 s
                f.estacao = 2 + int(sorteClasses.bounded(2));
                break;
            case CongeladaSemResposta:
                // The first machine's user's job, which the other user's station may not withdraw, its withdrawal
                // answered by a reset or by silence; it wakes after the person chose.
                f.estacao = int(sorteClasses.bounded(2));
                f.respostaRetirada = sorteClasses.bounded(2) == 0 ? testsupport::IppFaultRelay::Answer::reset()
                                                                  : testsupport::IppFaultRelay::Answer::silence();
                break;
            case FilaParada: // the station that waits for its job in the stopped queue killed, or not
                f.despertar = int(sorteClasses.bounded(2));
                break;
            case MortoAposImprimir: // killed 1 to 6 s after the job printed; its station frozen meanwhile, or not
                f.silencioMs = 1000 + int(sorteClasses.bounded(5001));
                f.despertar = int(sorteClasses.bounded(2));
                break;
            default:
                break;
            }
            const size_t em = sorteClasses.bounded(quint32(falhas.size() + 1));
            falhas.insert(falhas.begin() + qsizetype(em), f);
            if (em <= estoqueEm)
                ++estoqueEm;
            // The frozen station whose session ended comes again, woken without reaching the database until its
            // print ended: its record unwritten while the others settle its claim. On the shared server the first
            // machine's user's, whose job the other user's stations may not withdraw.
            if (f.tipo == SessaoCongelada && !f.semRegistro) {
                Falha g = f;
                g.semRegistro = true;
                g.estacao = int(sorteClasses.bounded(compartilhado ? 2 : 4));
                const size_t outraEm = sorteClasses.bounded(quint32(falhas.size() + 1));
                falhas.insert(falhas.begin() + qsizetype(outraEm), g);
                if (outraEm <= estoqueEm)
                    ++estoqueEm;
            }
        }

    if (::geteuid() != 0) {
        if (testsupport::serversRequired())
            FAIL() << "os servidores de impressão das máquinas precisam de root";
        GTEST_SKIP() << "os servidores de impressão das máquinas precisam de root";
    }
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    // FILA_MOBILE_GUARDAR keeps the servers' folders and the stations' logs of a run, to read after it.
    pasta.setAutoRemove(!qEnvironmentVariableIsSet("FILA_MOBILE_GUARDAR"));
    // The print servers' filters run as lp.
    QFile::setPermissions(pasta.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                            QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    const QString fila = QStringLiteral("FilaMobileEstresse");
    // Each machine's server on an address of the loopback network of this run's own.
    QRandomGenerator& qualquer = *QRandomGenerator::global();
    const QString rede = QStringLiteral("127.%1.%2.").arg(1 + qualquer.bounded(254)).arg(1 + qualquer.bounded(254));
    const QString nomesMaquina[2] = {QStringLiteral("caixa"), QStringLiteral("balcao")};
    // The print servers, and each machine's: its own, or the one they share.
    std::vector<std::unique_ptr<Maquina>> maquinas;
    Maquina* servidorDe[2] = {};
    // The shared server keeps no finished job; the second machine's own keeps a finished job for 30 s; the first
    // machine's keeps them all.
    if (compartilhado) {
        maquinas.push_back(
            std::make_unique<Maquina>(QStringLiteral("servidor"), pasta.path(), rede + u'1', fila, "No"));
        servidorDe[0] = servidorDe[1] = maquinas[0].get();
    } else {
        for (int i = 0; i < 2; ++i) {
            maquinas.push_back(
                std::make_unique<Maquina>(nomesMaquina[i], pasta.path(), rede + QString::number(i + 1), fila,
                                          i == 0 ? QByteArray("Yes") : QByteArray("30")));
            servidorDe[i] = maquinas[i].get();
        }
    }
    for (auto& m : maquinas) {
        const QString erro = m->iniciar(compartilhado);
        ASSERT_TRUE(erro.isEmpty()) << m->nome().toStdString() << ": " << erro.toStdString();
    }
    // The stations reach the shared server through a relay that answers chosen requests itself; the test asks
    // the server directly.
    FaltasDoRele faltas;
    std::unique_ptr<testsupport::IppFaultRelay> rele;
    if (compartilhado) {
        rele = std::make_unique<testsupport::IppFaultRelay>(QString::fromUtf8(servidorDe[0]->servidor()));
        rele->choose([&faltas](const testsupport::IppFaultRelay::Request& r) { return faltas.escolher(r); });
    }
    const QString pastaMaquina = pasta.filePath(QStringLiteral("maquina"));
    QDir().mkpath(pastaMaquina);
    // A home of the other user's, and the logs it writes.
    const QString casa = pasta.filePath(QStringLiteral("casa"));
    QDir().mkpath(casa);
    const auto todos = QFile::Permissions(0x7777);
    QFile::setPermissions(casa, todos);
    // The stations' name service: the machine's own, and the name of a print server that takes connections and
    // never answers. A loopback address written in a claim is the claiming machine's own, which another machine
    // asks by that machine's name: the silent server is named, so that every station meets its silence.
    const QString enderecoCalado = rede + u'9';
    const QString nomeCalado = QStringLiteral("servidor-calado");
    const QString hosts = pasta.filePath(QStringLiteral("hosts"));
    {
        QFile sistema(QStringLiteral("/etc/hosts"));
        QFile f(hosts);
        ASSERT_TRUE(sistema.open(QIODevice::ReadOnly) && f.open(QIODevice::WriteOnly));
        f.write(sistema.readAll() + '\n' + enderecoCalado.toLatin1() + ' ' + nomeCalado.toLatin1() + '\n');
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    }
    {
        QProcess sonda;
        sonda.setChildProcessModifier(prepararEstacao(compartilhado ? QString() : maquinas[0]->pastaSocket(),
                                                      pastaMaquina, hosts, false));
        sonda.start(QStringLiteral("true"), {});
        sonda.waitForFinished(30000);
        if (sonda.exitCode() == 97) {
            if (testsupport::serversRequired())
                FAIL() << "as estações precisam de um espaço de montagem próprio (CAP_SYS_ADMIN)";
            GTEST_SKIP() << "as estações precisam de um espaço de montagem próprio (CAP_SYS_ADMIN)";
        }
    }

    testsupport::ScratchDatabase banco(testsupport::ServerKind::Postgres, QStringLiteral("shell_fila_estresse"));
    bancoteste::carregarEsquemaLoja(banco);
    const db::ConnectionSettings s = bancoteste::configuracoes(banco);
    db::Connection conexao(s);
    conexao.open();
    ASSERT_NE(AtualizarBancoDeDados(conexao, AtualizacoesPrograma()).situacao, ResultadoAtualizacao::Situacao::Falhou);
    // Every station prints the phone's requests directly on the queue of its machine's server.
    {
        db::Table configuracao(&conexao);
        AbrirConfiguracaoEtiqueta(configuracao);
        configuracao.edit();
        configuracao.fieldByName(QStringLiteral("etiquetamobile")).setValue(true);
        configuracao.fieldByName(QStringLiteral("modelo")).setValue(Modelo::Etiqueta65x1());
        configuracao.fieldByName(QStringLiteral("tipoimpressao")).setValue(ImpressaoDireta);
        configuracao.fieldByName(QStringLiteral("selecaoimpressora")).setValue(fila);
        configuracao.fieldByName(QStringLiteral("impressaounica")).setValue(true);
        configuracao.post();
        configuracao.applyUpdates();
    }
    const QString fim = pasta.filePath(QStringLiteral("fim"));
    // The stock: the shop's own products have none; the run's products are its only ones.
    conexao.execute(QStringLiteral("update produto set quantidade = null"));
    for (const auto& [produto, etiquetas] : estoque) {
        const int codigo = produto.section(u' ', 1).toInt();
        conexao.execute(QStringLiteral("insert into produto (codproduto, descricao, preco, unidademedida, quantidade) "
                                       "values (:p, :d, 2.5, 'UN', :q)"),
                        {{QStringLiteral("p"), codigo}, {QStringLiteral("d"), produto}, {QStringLiteral("q"), etiquetas}});
        conexao.execute(QStringLiteral("insert into codigobarra (codproduto, codigobarra) values (:p, :b)"),
                        {{QStringLiteral("p"), codigo}, {QStringLiteral("b"), barras(codigo)}});
    }

    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("FILA_PG_HOST"), s.host);
    ambiente.insert(QStringLiteral("FILA_PG_PORT"), QString::number(s.port));
    ambiente.insert(QStringLiteral("FILA_PG_USER"), s.user);
    ambiente.insert(QStringLiteral("FILA_PG_PASSWORD"), s.password);
    ambiente.insert(QStringLiteral("FILA_PG_DATABASE"), banco.name());
    // Times of a test: a claim of a station gone is settled after 3 s; a job is sent within 10 s of its check
    // (one slower is withdrawn, and its request printed again, once).
    ambiente.insert(QStringLiteral("FILA_PRAZO"), QStringLiteral("3"));
    ambiente.insert(QStringLiteral("FILA_ENVIO"), QStringLiteral("10"));
    // A claim not settled within 4 s is shown in the windows.
    ambiente.insert(QStringLiteral("FILA_AVISO"), QStringLiteral("4"));
    // A station whose session ended may come back with a record it could not write for a minute after its claim's
    // last check (a frozen station sleeps less).
    ambiente.insert(QStringLiteral("FILA_REGISTRO"), QString::number(registroSegundos));
    ambiente.insert(QStringLiteral("CUPS_SERVER"),
                    compartilhado ? rele->server() : pastaMaquina + QStringLiteral("/cups.sock"));
    // On the shared server, each machine reaches the server through the relay, at its own loopback.
    const QString hostDe[2] = {compartilhado ? rele->server().section(u':', 0, 0) : servidorDe[0]->host(),
                               compartilhado ? rele->server().section(u':', 0, 0) : servidorDe[1]->host()};
    ambiente.insert(QStringLiteral("ETIQUETA_MAQUINAS"),
                    QStringLiteral("%1=%2;%3=%4").arg(nomesMaquina[0], hostDe[0], nomesMaquina[1], hostDe[1]));
    ambiente.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QString programa = testsupport::binaryDir() + QStringLiteral("/tests/shell/estacao_fila_mobile");
    if (compartilhado) {
        // The other system user may not reach the build folder (a clone under a folder of mode 700): the stations
        // run a copy in this run's folder, which every user reaches.
        const QString copia = pasta.filePath(QStringLiteral("estacao_fila_mobile"));
        ASSERT_TRUE(QFile::copy(programa, copia)) << programa.toStdString();
        QFile::setPermissions(copia, QFile::Permissions(0x7555));
        programa = copia;
    }

    // Four stations, two instances on each machine.
    struct Estacao {
        int maquina = 0;
        std::unique_ptr<QProcess> processo;
        QByteArray saida;
        bool pausada = false;
        QString log;
        qint64 aviso = 0; // the request its window's notice shows
        QString textoAviso;
        qint64 avisoEm = 0; // when it said so, on the run's clock
        QString nomeFila;   // the name it holds in the queue ("<máquina>#<n>")
        qint64 decidida = 0;   // the last request the person's choice was clicked on
        qint64 descartada = 0; // the last request whose choice found the notice moved on, not made
        bool mortaPeloTeste = false; // killed frozen, never woken
    };
    Estacao estacoes[4];
    for (int i = 0; i < 4; ++i)
        estacoes[i].maquina = i / 2;
    int inicios = 0;
    // Once the faults are over, slow stations tick at the test's pace: the people who settle what waits are not
    // kept waiting for them.
    bool fimDasFalhas = false;
    auto iniciar = [&](int i) {
        Estacao& e = estacoes[i];
        const QString log = pasta.filePath(QStringLiteral("log%1").arg(inicios++));
        QDir().mkpath(log);
        QFile::setPermissions(log, todos);
        e.log = log;
        e.aviso = 0;
        e.textoAviso.clear();
        e.nomeFila.clear();
        QProcessEnvironment daMaquina = ambiente;
        daMaquina.insert(QStringLiteral("ETIQUETA_MAQUINA"), nomesMaquina[e.maquina]);
        daMaquina.insert(QStringLiteral("FILA_RELOGIO"), QString::number(desvioRelogio[e.maquina]));
        if (tickLento[i] > 0 && !fimDasFalhas)
            daMaquina.insert(QStringLiteral("FILA_TICK"), QString::number(tickLento[i]));
        e.processo = std::make_unique<QProcess>();
        e.processo->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        const bool outroUsuario = compartilhado && e.maquina == 1;
        if (outroUsuario) {
            daMaquina.insert(QStringLiteral("HOME"), casa);
            daMaquina.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        }
        e.processo->setChildProcessModifier(prepararEstacao(
            compartilhado ? QString() : servidorDe[e.maquina]->pastaSocket(), pastaMaquina, hosts, outroUsuario));
        e.processo->setProcessEnvironment(daMaquina);
        e.processo->start(programa, {log, fim});
        e.saida.clear();
        EXPECT_TRUE(e.processo->waitForStarted(int(noRitmo(30000)))) << programa.toStdString();
        if (e.pausada)
            e.processo->write("pausa\n");
    };
    auto pausar = [&](int i, bool pausa) {
        Estacao& e = estacoes[i];
        if (std::exchange(e.pausada, pausa) != pausa && e.processo && e.processo->state() == QProcess::Running)
            e.processo->write(pausa ? "pausa\n" : "segue\n");
    };
    // A station's end: by the test's kill, or with 0 (the polling stopped, or the end file); anything else
    // (a sanitizer's report, a crash) fails.
    auto conferirFim = [&](int i, bool morta) {
        QProcess& p = *estacoes[i].processo;
        if (morta)
            return;
        EXPECT_TRUE(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
            << "estação " << i << " terminou com " << (p.exitStatus() == QProcess::NormalExit ? "status " : "sinal ")
            << p.exitCode() << comSemente;
    };
    // The person who runs the stock: the program at a station of `maquinaEstoque`, as its user, on its server.
    std::unique_ptr<QProcess> estoqueProcesso;
    QByteArray estoqueSaida;
    QStringList fechamentos; // the stock run's closing messages
    auto iniciarEstoque = [&] {
        const QString log = pasta.filePath(QStringLiteral("log-estoque"));
        QDir().mkpath(log);
        QFile::setPermissions(log, todos);
        QProcessEnvironment daMaquina = ambiente;
        daMaquina.insert(QStringLiteral("ETIQUETA_MAQUINA"), nomesMaquina[maquinaEstoque]);
        daMaquina.insert(QStringLiteral("FILA_RELOGIO"), QString::number(desvioRelogio[maquinaEstoque]));
        daMaquina.insert(QStringLiteral("ESTOQUE_MODELO"), QStringLiteral("10cm Largura x 3cm  Altura = 1 Etiqueta"));
        const bool outroUsuario = compartilhado && maquinaEstoque == 1;
        if (outroUsuario) {
            daMaquina.insert(QStringLiteral("HOME"), casa);
            daMaquina.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        }
        estoqueProcesso = std::make_unique<QProcess>();
        estoqueProcesso->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        estoqueProcesso->setChildProcessModifier(
            prepararEstacao(compartilhado ? QString() : servidorDe[maquinaEstoque]->pastaSocket(), pastaMaquina, hosts,
                            outroUsuario));
        estoqueProcesso->setProcessEnvironment(daMaquina);
        estoqueProcesso->start(programa, {log, fim, QStringLiteral("estoque")});
        EXPECT_TRUE(estoqueProcesso->waitForStarted(30000)) << programa.toStdString();
        std::cout << "o estoque começa a imprimir em " << nomesMaquina[maquinaEstoque].toStdString() << std::endl;
    };
    // Its lines; once it ended, whether it ended well.
    auto ouvirEstoque = [&] {
        if (!estoqueProcesso)
            return true;
        const bool terminou = estoqueProcesso->state() == QProcess::NotRunning;
        estoqueProcesso->waitForReadyRead(0);
        estoqueSaida += estoqueProcesso->readAllStandardOutput();
        for (qsizetype fimLinha; (fimLinha = estoqueSaida.indexOf('\n')) >= 0;) {
            const QString linha = QString::fromUtf8(estoqueSaida.left(fimLinha));
            estoqueSaida.remove(0, fimLinha + 1);
            if (linha.startsWith(QLatin1String("estoque "))) {
                fechamentos << linha.mid(8);
                std::cout << linha.toStdString() << std::endl;
            } else if (linha.startsWith(QLatin1String("inesperado"))) {
                ADD_FAILURE() << "estoque: " << linha.toStdString() << comSemente;
            }
        }
        if (terminou) {
            EXPECT_TRUE(estoqueProcesso->exitStatus() == QProcess::NormalExit && estoqueProcesso->exitCode() == 0)
                << "a impressão do estoque terminou com "
                << (estoqueProcesso->exitStatus() == QProcess::NormalExit ? "status " : "sinal ")
                << estoqueProcesso->exitCode() << comSemente;
        }
        return terminou;
    };
    auto parar = [&] {
        if (estoqueProcesso && estoqueProcesso->state() != QProcess::NotRunning) {
            ADD_FAILURE() << "a impressão do estoque não terminou" << comSemente;
            estoqueProcesso->kill();
            estoqueProcesso->waitForFinished(30000);
        }
        for (auto& m : maquinas)
            m->falar();
        for (Estacao& e : estacoes)
            if (e.processo && e.processo->state() == QProcess::Running)
                ::kill(pid_t(e.processo->processId()), SIGCONT);
        QFile(fim).open(QIODevice::WriteOnly);
        for (int i = 0; i < 4; ++i) {
            QProcess* p = estacoes[i].processo.get();
            if (!p || p->state() == QProcess::NotRunning)
                continue;
            p->write("segue\n");
            if (!p->waitForFinished(120000)) {
                ADD_FAILURE() << "estação " << i << " não terminou" << comSemente;
                p->kill();
                p->waitForFinished(30000);
            } else {
                conferirFim(i, false);
            }
        }
    };
    const auto pararEstacoes = qScopeGuard(parar);
    for (int i = 0; i < 4; ++i)
        iniciar(i);

    // The phone's requests come a few at a time, each for a product of its own; one in ten cannot print as it
    // stands (no copies, or a button the program does not know).
    std::map<qint64, QString> pedidos;  // request -> the reason it is refused (empty: it prints)
    std::map<qint64, qint64> doProduto; // product -> request
    int produtos = 0;
    auto pedir = [&] {
        for (int n = 1 + int(sorte.bounded(3)); n > 0; --n) {
            const int produto = 1000 + ++produtos;
            conexao.execute(
                QStringLiteral("insert into produto (codproduto, descricao, preco, unidademedida) values "
                               "(:p, :d, 1.5, 'UN')"),
                {{QStringLiteral("p"), produto}, {QStringLiteral("d"), QStringLiteral("ESTRESSE %1").arg(produto)}});
            conexao.execute(QStringLiteral("insert into codigobarra (codproduto, codigobarra) values (:p, :b)"),
                            {{QStringLiteral("p"), produto}, {QStringLiteral("b"), barras(produto)}});
            const int tipo = int(sorte.bounded(20));
            const int qtd = tipo == 0 ? 0 : 1 + int(sorte.bounded(2));
            const QString botao = tipo == 1 ? QStringLiteral("Recusar") : QStringLiteral("BitBtn2");
            const qint64 codigo =
                conexao
                    .selectValue(
                        QStringLiteral("insert into imprimiretiquetamobile (codproduto, qtdimp, nomebotao) "
                                       "values (:p, :q, :b) returning codimpetiqueta"),
                        {{QStringLiteral("p"), produto}, {QStringLiteral("q"), qtd}, {QStringLiteral("b"), botao}})
                    .toLongLong();
            pedidos[codigo] = tipo == 0   ? QStringLiteral("quantidade 0 abaixo de 1")
                              : tipo == 1 ? QStringLiteral("botão desconhecido \"Recusar\"")
                                          : QString();
            doProduto[produto] = codigo;
        }
    };
    // Requests not done; `livres`: those no station claims, which the armed station can claim. A request counts
    // done once its job showed printing: new ones come while fewer than `maisQueAImpressora` jobs wait in the
    // servers' queues, so that a printer slowed by a busy machine is not left ever further behind.
    constexpr int maisQueAImpressora = 4;
    auto aImprimir = [&] {
        int n = 0;
        for (const auto& m : maquinas)
            n += m->naFila();
        return n;
    };
    auto pendentes = [&](bool livres = false) {
        return conexao
            .selectValue(QStringLiteral("select count(*) from imprimiretiquetamobile where not impresso") +
                         (livres ? QStringLiteral(" and reservaestacao is null") : QString()))
            .toInt();
    };

    // The promise as it stands: no request printed twice, none marked printed without its job, none refused
    // that could print, and every refused one refused with its reason; at the end, every request done.
    static const QRegularExpression nomeTrabalho(QStringLiteral("ESTRESSE (\\d+)"));
    static const QRegularExpression recusa(
        QStringLiteral("Pedido (\\d+) do produto \\d+, quantidade -?\\d+, botão \"[^\"]*\", não impresso: (.*)$"),
        QRegularExpression::MultilineOption);
    // Documents a killed server had taken and lost (machine, job, request): on a server that keeps no finished job,
    // each one a label the shop's server took whole, which the program counts, unless the server's record shows
    // that job.
    std::set<std::tuple<const Maquina*, int, qint64>> perdidos;
    // Those of them a person chose to print again, seeing nothing come out, while the claim did not record
    // that the server took the document: the new print is the request's one.
    std::set<std::tuple<const Maquina*, int, qint64>> reimpressos;
    // How many times each request printed, as the servers' record tells (none when a server did not answer);
    // `naImpressora` false: what a person sees come out of the printers (what printed, or waits in a queue with
    // its whole document), without the documents a server took and lost.
    auto impressoes = [&](bool naImpressora = false) -> std::optional<std::map<qint64, int>> {
        std::map<qint64, int> vezes;
        std::set<std::pair<const Maquina*, int>> vistos;
        for (const auto& m : maquinas) {
            const auto trabalhos = m->trabalhos();
            if (!trabalhos) {
                ADD_FAILURE() << m->nome().toStdString() << " não respondeu";
                return std::nullopt;
            }
            for (const auto& [numero, t] : *trabalhos) {
                if (t == QLatin1String(Maquina::nomeOutroPrograma) || t.startsWith(QLatin1String("ESTOQUE ")))
                    continue;
                const QRegularExpressionMatch r = nomeTrabalho.match(t);
                if (!r.hasMatch() || !doProduto.count(r.captured(1).toLongLong())) {
                    ADD_FAILURE() << t.toStdString();
                    return std::nullopt;
                }
                ++vezes[doProduto[r.captured(1).toLongLong()]];
                vistos.emplace(m.get(), numero);
            }
        }
        // A server that keeps its finished jobs would show one it printed: a document it lost there never
        // printed, and a request marked on the word of its acceptance alone is marked without a print.
        for (const auto& [m, numero, pedido] : perdidos)
            if (!naImpressora && !m->guardaTerminados() && !vistos.count({m, numero}) &&
                !reimpressos.count({m, numero, pedido}))
                ++vezes[pedido];
        return vezes;
    };
    // Why a claim put to a person could have been settled without one, if it could: the server still knows a job
    // of the claim (by its number and the request's product: printed, printing, waiting or withdrawn, it tells);
    // or a job is gone from the server, which answers, and the station's record says the server took its whole
    // document while the server keeps no finished job (it counts as printed), or the server had refused its
    // withdrawal (it ended there without its document: it did not print); or a station saw its job printed. A job
    // its server lost (it still keeps one that ended before the claim) may have printed before: a person's.
    auto acertavel = [&](qint64 pedido) -> QString {
        db::Query q(&conexao);
        q.setSql(QStringLiteral("select codproduto, reservaestacao, reservatrabalhos, reservadocumentos, "
                                "reservarecusados, coalesce(reservafatos, '') as fatos, "
                                "cast(extract(epoch from reservadoem) as bigint) as desde, "
                                "cast(extract(epoch from now()) as bigint) as agora from "
                                "imprimiretiquetamobile where codimpetiqueta = :p and not impresso"));
        q.paramByName(QStringLiteral("p")).setValue(pedido);
        q.open();
        if (q.isEmpty())
            return {};
        const QString produto =
            QStringLiteral("ESTRESSE %1").arg(q.fieldByName(QStringLiteral("codproduto")).asInteger());
        const QString estacao = q.fieldByName(QStringLiteral("reservaestacao")).asString();
        const QString documentos = q.fieldByName(QStringLiteral("reservadocumentos")).asString();
        const QString recusados = q.fieldByName(QStringLiteral("reservarecusados")).asString();
        const QStringList fatos = q.fieldByName(QStringLiteral("fatos")).asString().split(QStringLiteral(", "));
        const qint64 desde = q.fieldByName(QStringLiteral("desde")).asInteger();
        const qint64 agora = q.fieldByName(QStringLiteral("agora")).asInteger();
        const int m = estacao.startsWith(nomesMaquina[1] + u'#') ? 1 : 0;
        static const QRegularExpression entrada(QStringLiteral("^(.*)#(\\d+)"));
        for (const QString& t : q.fieldByName(QStringLiteral("reservatrabalhos"))
                                    .asString()
                                    .split(QStringLiteral(", "), Qt::SkipEmptyParts)) {
            const QRegularExpressionMatch e = entrada.match(t);
            if (!e.hasMatch())
                continue;
            const QRegularExpression registrado(
                QStringLiteral("(^|, )%1#%2(\\D|$)").arg(QRegularExpression::escape(e.captured(1)), e.captured(2)));
            if (t.startsWith(nomeCalado))
                continue;
            // A station saw it printed: printed, whatever its server says since.
            if (fatos.contains(t + QStringLiteral("=impresso")))
                return QStringLiteral("uma estação viu o trabalho %1 impresso").arg(t);
            // A station saw it ended after it started, or aborted with its whole document: a person's, whatever its
            // server says since (a server without history forgets it at once, as one that printed).
            if (fatos.contains(t + QStringLiteral("=interrompido")))
                continue;
            bool respondeu = false, comecou = false, comDocumento = false;
            const auto conhecido = servidorDe[m]->trabalho(e.captured(2).toInt(), &respondeu, &comecou, &comDocumento);
            // Ended by the server after the printer started it (cancelled in the middle), or aborted by it with its
            // whole document (at a restart after it printed, its time-at-processing kept or not): it may have
            // printed, and that is for a person to judge.
            const bool interrompido =
                conhecido && ((comecou && (conhecido->second == IPP_JSTATE_CANCELED ||
                                           conhecido->second == IPP_JSTATE_ABORTED)) ||
                              (comDocumento && conhecido->second == IPP_JSTATE_ABORTED));
            if (conhecido && conhecido->first.contains(produto) && !interrompido)
                return QStringLiteral("o servidor ainda conhece o trabalho %1 (estado %2)")
                    .arg(t)
                    .arg(conhecido->second);
            // Gone from a server that keeps no finished job, with the record that it took the whole document: the
            // record's word (a server that keeps finished jobs would still show a job it printed; one that keeps
            // them and lists none now may have lost it).
            if (respondeu && !conhecido && registrado.match(documentos).hasMatch() &&
                !servidorDe[m]->guardaTerminados() &&
                !servidorDe[m]->terminouAntes(std::numeric_limits<qint64>::max()))
                return QStringLiteral("a reserva registra que o servidor, que não guarda trabalhos terminados, recebeu "
                                      "o documento inteiro de %1")
                    .arg(t);
            // Refused and gone: it ended there without its document, unless its station sent the document after
            // all and could not write that down (it printed: nothing the stations know tells so). While that
            // station runs (frozen perhaps), its session may hold such a record: nothing tells then.
            // A station started again holds a name before it says which (frozen at its first job, it says
            // nothing): it may hold the claim's.
            const bool claimerRuns = std::any_of(std::begin(estacoes), std::end(estacoes), [&](const Estacao& d) {
                return (d.nomeFila == estacao || d.nomeFila.isEmpty()) && d.processo &&
                       d.processo->state() == QProcess::Running && !d.mortaPeloTeste;
            });
            const auto feitos = respondeu && !conhecido ? servidorDe[m]->trabalhos() : std::nullopt;
            // A station whose session ended may still come back with that record for a while after the claim's last
            // check.
            const bool deVolta = desde > 0 && agora - desde < registroSegundos;
            if (respondeu && !conhecido && !claimerRuns && !deVolta && registrado.match(recusados).hasMatch() &&
                !(feitos && feitos->count({e.captured(2).toInt(), produto})))
                return QStringLiteral("o servidor, que recusou retirar o trabalho %1, já não o conhece").arg(t);
        }
        return {};
    };
    // The person's choice for `pedido` from what came out of the printers ("Imprimir de novo" when nothing
    // did): a document a server took and lost, which the claim did not record, is printed again.
    auto olharImpressora = [&](qint64 pedido) -> std::optional<bool> {
        const std::optional<std::map<qint64, int>> saidas = impressoes(true);
        if (!saidas)
            return std::nullopt;
        const bool novo = !saidas->count(pedido) || saidas->at(pedido) == 0;
        if (novo) {
            const QString documentos =
                conexao
                    .selectValue(QStringLiteral("select coalesce(reservadocumentos, '') from imprimiretiquetamobile "
                                                "where codimpetiqueta = :p"),
                                 {{QStringLiteral("p"), pedido}})
                    .toString();
            for (const auto& p : perdidos)
                if (std::get<2>(p) == pedido &&
                    !QRegularExpression(QStringLiteral("#%1(\\D|$)").arg(std::get<1>(p))).match(documentos).hasMatch())
                    reimpressos.insert(p);
        }
        return novo;
    };
    // What the stations' logs say of a request, for a promise broken.
    auto historia = [&](qint64 pedido) {
        const QRegularExpression dele(QStringLiteral("^Erro *: .*[Pp]edido %1[ :,].*$").arg(pedido),
                                      QRegularExpression::MultilineOption);
        std::string texto;
        for (QDirIterator it(pasta.path(), {QStringLiteral("*.log")}, QDir::Files, QDirIterator::Subdirectories);
             it.hasNext();) {
            QFile f(it.next());
            if (!f.open(QIODevice::ReadOnly))
                continue;
            for (auto m = dele.globalMatch(QString::fromUtf8(f.readAll())); m.hasNext();)
                texto += "\n  " + QFileInfo(f.fileName()).dir().dirName().toStdString() + ": " +
                         m.next().captured(0).toStdString();
        }
        return texto;
    };
    // The requests marked printed.
    auto marcadosAgora = [&] {
        std::set<qint64> marcados;
        db::Query q(&conexao);
        q.setSql(QStringLiteral("select codimpetiqueta from imprimiretiquetamobile where impresso"));
        q.open();
        for (q.first(); !q.eof(); q.next())
            marcados.insert(q.fieldByName(QStringLiteral("codimpetiqueta")).asInteger());
        return marcados;
    };
    auto verificar = [&](bool final, const QString& depois) {
        SCOPED_TRACE(depois.toStdString() + comSemente);
        const std::set<qint64> marcados = marcadosAgora();
        const std::optional<std::map<qint64, int>> contadas = impressoes();
        ASSERT_TRUE(contadas.has_value());
        std::map<qint64, int> impressoes = *contadas;
        std::map<qint64, QString> recusados;
        for (QDirIterator it(pasta.path(), {QStringLiteral("*.log")}, QDir::Files, QDirIterator::Subdirectories);
             it.hasNext();) {
            QFile f(it.next());
            if (!f.open(QIODevice::ReadOnly))
                continue;
            const QString texto = QString::fromUtf8(f.readAll());
            for (auto r = recusa.globalMatch(texto); r.hasNext();) {
                const QRegularExpressionMatch m = r.next();
                recusados[m.captured(1).toLongLong()] = m.captured(2).trimmed();
            }
        }
        for (const auto& [pedido, motivo] : pedidos) {
            const int vezes = impressoes[pedido];
            const bool marcado = marcados.count(pedido) > 0;
            if (!motivo.isEmpty()) {
                EXPECT_EQ(vezes, 0) << "pedido recusado " << pedido << " impresso";
                EXPECT_TRUE(!marcado || recusados[pedido] == motivo)
                    << "pedido recusado " << pedido << " sem o motivo \"" << motivo.toStdString() << "\" no log";
                continue;
            }
            EXPECT_LE(vezes, 1) << "pedido " << pedido << " impresso " << vezes << " vezes" << historia(pedido)
                                << "\n  terminados que o servidor " << servidorDe[0]->nome().toStdString() << " lista:"
                                << servidorDe[0]->terminados()
                                << (servidorDe[1] != servidorDe[0]
                                        ? "\n  terminados que o servidor " + servidorDe[1]->nome().toStdString() +
                                              " lista:" + servidorDe[1]->terminados()
                                        : std::string());
            EXPECT_FALSE(recusados.count(pedido))
                << "pedido " << pedido << " recusado: " << recusados[pedido].toStdString();
            EXPECT_TRUE(!marcado || vezes > 0)
                << "pedido " << pedido << " marcado impresso sem trabalho" << historia(pedido);
        }
        EXPECT_TRUE(!final || marcados.size() == pedidos.size())
            << pedidos.size() - marcados.size() << " pedidos pendentes";
        for (const auto& [produto, etiquetas] : servidorDe[maquinaEstoque]->etiquetasDoEstoque())
            EXPECT_LE(etiquetas, estoque[produto]) << "estoque de " << produto.toStdString() << ": " << etiquetas
                                                   << " etiquetas impressas; " << fechamentos.join(u'\n').toStdString();
    };

    QElapsedTimer relogio, ultimoPasso;
    relogio.start();
    // One fault at a time: armed on its station while the others hold their ticks, so that it reaches the
    // step; it says when it hit the step and when it is over.
    std::optional<size_t> atual;
    QElapsedTimer calada;
    bool calado = false, falou = false, aguardaAcerto = false;
    auto todas = [&](bool pausa) {
        for (int i = 0; i < 4; ++i)
            pausar(i, pausa);
    };
    auto armar = [&] {
        const Falha& f = falhas[*atual];
        std::cout << relogio.elapsed() / 1000 << " s: armada a falha " << *atual << ": " << nome(f).toStdString()
                  << std::endl;
        for (int i = 0; i < 4; ++i)
            pausar(i, i != f.estacao);
        estacoes[f.estacao].processo->write(
            QStringLiteral("armar %1 %2 %3\n")
                .arg(*atual)
                .arg(int(f.passo))
                .arg(numeroNaEstacao(f))
                .toUtf8());
    };
    // Whether a station's log says the claim of `pedido` waits: nobody can tell whether it printed, or
    // (`recusa`) the server did not let this station withdraw its job (only the job's owner or an administrator
    // may).
    QElapsedTimer olhouLogs;
    auto aguardaNoLog = [&](qint64 pedido, bool recusa = false) {
        const QRegularExpression aguarda(QStringLiteral("pedido %1: reservado por [^\\n]*, aguarda: %2")
                                             .arg(pedido)
                                             .arg(recusa ? QStringLiteral("[^\\n]*não deixou")
                                                         : QStringLiteral("o servidor de impressão (não conhece mais|"
                                                                          "encerrou o trabalho|perdeu o trabalho)")));
        for (QDirIterator it(pasta.path(), {QStringLiteral("*.log")}, QDir::Files, QDirIterator::Subdirectories);
             it.hasNext();) {
            QFile f(it.next());
            if (f.open(QIODevice::ReadOnly) && aguarda.match(QString::fromUtf8(f.readAll())).hasMatch())
                return true;
        }
        return false;
    };
    // The key of the claim that holds `pedido` (empty: none holds it).
    auto chaveDe = [&](qint64 pedido) {
        return conexao
            .selectValue(QStringLiteral("select coalesce(reservachave, '') from imprimiretiquetamobile where "
                                        "codimpetiqueta = :p and not impresso and reservaestacao is not null"),
                         {{QStringLiteral("p"), pedido}})
            .toString();
    };
    // A claim whose jobs stand on two servers: beside the frozen station's job, which the other user's stations
    // may not withdraw, one on a print server that does not answer: its address takes connections and never
    // answers. The refusal keeps the claim whatever the person chooses, as the frozen job may still get its
    // document; taking silence for the claim's state would let the choice release a claim whose job may print.
    const int servidorCalado = compartilhado ? ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0) : -1;
    const auto fecharCalado = qScopeGuard([servidorCalado] {
        if (servidorCalado >= 0)
            ::close(servidorCalado);
    });
    if (compartilhado) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(631);
        ASSERT_EQ(::inet_pton(AF_INET, enderecoCalado.toLatin1().constData(), &a.sin_addr), 1);
        ASSERT_EQ(::bind(servidorCalado, reinterpret_cast<const sockaddr*>(&a), sizeof a), 0)
            << enderecoCalado.toStdString();
        ASSERT_EQ(::listen(servidorCalado, 64), 0);
    }
    auto juntarServidorCalado = [&](Falha& f) {
        f.calado = QStringLiteral("%1/%2#%3#999999")
                       .arg(nomeCalado + QStringLiteral(":631"), fila, QString::fromLatin1(report::newJobMark()));
        const int feitas = conexao.execute(
            QStringLiteral("update imprimiretiquetamobile set reservatrabalhos = :e || ', ' || reservatrabalhos "
                           "where codimpetiqueta = :p and not impresso and reservatrabalhos <> ''"),
            {{QStringLiteral("e"), f.calado}, {QStringLiteral("p"), f.pedido}});
        EXPECT_EQ(feitas, 1) << "pedido " << f.pedido << " sem trabalho na reserva" << comSemente;
    };
    // The silent server is gone with the fault: its job leaves the claim, if the claim still names it.
    auto tirarServidorCalado = [&](Falha& f) {
        if (f.calado.isEmpty())
            return;
        conexao.execute(QStringLiteral("update imprimiretiquetamobile set reservatrabalhos = "
                                       "replace(reservatrabalhos, :e || ', ', '') where codimpetiqueta = :p"),
                        {{QStringLiteral("e"), f.calado}, {QStringLiteral("p"), f.pedido}});
        f.calado.clear();
    };
    // A claim put to a person: a failure where the server or the station's record could settle it.
    std::set<qint64> postos;
    std::map<qint64, const Maquina*> postoEm; // the server of the claim put to the person
    // A window's word may come from a tick before what settles the claim reached the table: the person waits
    // (false) while the stations have a few ticks to settle it; one still put to the person then fails.
    std::map<qint64, QElapsedTimer> suspeitos;
    auto conferirPosto = [&](qint64 pedido) {
        if (postos.count(pedido))
            return true;
        const QString porque = acertavel(pedido);
        if (!porque.isEmpty()) {
            auto [suspeito, novo] = suspeitos.try_emplace(pedido);
            if (novo)
                suspeito->second.start();
            if (suspeito->second.elapsed() < noRitmo(15000))
                return false;
            ADD_FAILURE() << "pedido " << pedido << " posto para uma pessoa decidir, mas " << porque.toStdString()
                          << (atual ? " [" + nome(falhas[*atual]).toStdString() + "]" : std::string(" [no fim]"))
                          << comSemente;
        }
        postos.insert(pedido);
        const QString estacao =
            conexao
                .selectValue(QStringLiteral("select coalesce(reservaestacao, '') from imprimiretiquetamobile where "
                                            "codimpetiqueta = :p"),
                             {{QStringLiteral("p"), pedido}})
                .toString();
        postoEm[pedido] = servidorDe[estacao.startsWith(nomesMaquina[1] + u'#') ? 1 : 0];
        std::cout << relogio.elapsed() / 1000 << " s: pedido " << pedido << " posto para uma pessoa ("
                  << postoEm[pedido]->historico() << ", reservado por " << estacao.toStdString() << ")" << std::endl;
        return true;
    };
    auto terminar = [&] {
        Falha& f = falhas[*atual];
        tirarServidorCalado(f);
        servidorDe[estacoes[f.estacao].maquina]->falar();
        // A station frozen is woken, a queue stopped started again, whatever ended the fault.
        if (((congela(f.tipo) && (f.fase < 3 || f.fase == 4)) || (f.tipo == SessaoCongelada && f.fase < 2)) &&
            f.disparada && estacoes[f.estacao].processo && estacoes[f.estacao].processo->state() == QProcess::Running)
            ::kill(pid_t(estacoes[f.estacao].processo->processId()), SIGCONT);
        if (paraFila(f.tipo) && f.disparada)
            servidorDe[estacoes[f.estacao].maquina]->pararFila(false);
        if (f.tipo == Reuso && f.fase > 0)
            servidorDe[estacoes[f.estacao].maquina]->pararFila(false);
        // Not killed (its job never came to print): the server writes its jobs down at once again, and its station
        // wakes.
        if (f.tipo == MortoAposImprimir && f.fase < 3) {
            if (f.despertar == 1 && f.disparada && estacoes[f.estacao].processo &&
                estacoes[f.estacao].processo->state() == QProcess::Running)
                ::kill(pid_t(estacoes[f.estacao].processo->processId()), SIGCONT);
            const QString erro = servidorDe[estacoes[f.estacao].maquina]->anotarComPadrao(false);
            EXPECT_TRUE(erro.isEmpty()) << erro.toStdString() << comSemente;
        }
        if (f.tipo == FalhaAberta) {
            EXPECT_EQ(servidorDe[estacoes[f.estacao].maquina]->levantar().toStdString(), "");
        }
        atual.reset();
        calado = falou = aguardaAcerto = false;
        todas(false);
        verificar(false, QStringLiteral("depois de ") + nome(f));
    };
    // The faults that go on in steps of the test's own, once they hit their step.
    std::function<void()> seguirFase = [&] {
        Falha& f = falhas[*atual];
        Estacao& e = estacoes[f.estacao];
        // The claim the fault found is settled (marked printed, given back, or claimed again).
        const auto acertada = [&] { return f.chave.isEmpty() || chaveDe(f.pedido) != f.chave; };
        constexpr qint64 limite = 120 * 1000;
        if (congela(f.tipo) && f.fase == 1) {
            // Frozen between its job's number and its document: once another user's station (or the other
            // machine's) shows the request waiting, the person there looks at the printer and chooses. An older
            // one the window shows first the person settles first, the same way.
            for (int j = 0; j < 4; ++j) {
                Estacao& d = estacoes[j];
                if (d.maquina == e.maquina || !d.processo || d.aviso == 0)
                    continue;
                if (d.aviso != f.pedido) {
                    if (d.aviso == f.outroVisto && f.outroEm.elapsed() < noRitmo(10000))
                        return;
                    if (d.textoAviso.contains(QStringLiteral("não se sabe se ele foi impresso")) &&
                        !conferirPosto(d.aviso))
                        return;
                    const std::optional<bool> novo = olharImpressora(d.aviso);
                    if (!novo)
                        return;
                    d.processo->write(
                        QStringLiteral("decidir %1 %2\n").arg(d.aviso).arg(*novo ? "novo" : "impresso").toUtf8());
                    f.outroVisto = d.aviso;
                    f.outroEm.start();
                    return;
                }
                const std::optional<bool> novo = olharImpressora(f.pedido);
                if (!novo)
                    return;
                std::cout << relogio.elapsed() / 1000 << " s: pedido " << f.pedido << " mostrado na estação " << j
                          << " com a estação " << f.estacao << " congelada: " << d.textoAviso.toStdString()
                          << "; quem olhou a impressora escolhe "
                          << (*novo ? "imprimir de novo" : "deixar como impresso") << std::endl;
                d.processo->write(
                    QStringLiteral("decidir %1 %2\n").arg(f.pedido).arg(*novo ? "novo" : "impresso").toUtf8());
                f.decisora = j;
                f.avisoAntes = d.textoAviso;
                f.fase = 2;
                f.naFase.restart();
                return;
            }
            if (f.naFase.elapsed() > noRitmo(limite)) {
                ADD_FAILURE() << "pedido " << f.pedido << " da estação congelada não foi mostrado em outra máquina"
                              << comSemente;
                f.fase = 2;
            }
            return;
        }
        if (congela(f.tipo) && f.fase == 2 && !f.escolhaVista) {
            // The choice taken (the claim settled, or the choice clicked), or given time: the frozen station wakes,
            // and its document goes. A choice that found the notice moved on to another request was not made: the
            // person looks again once the request shows.
            Estacao& d = estacoes[f.decisora < 0 ? 0 : f.decisora];
            if (d.descartada == f.pedido && !acertada()) {
                d.descartada = 0;
                std::cout << relogio.elapsed() / 1000 << " s: a escolha do pedido " << f.pedido
                          << " não foi feita (a janela mostrava outro pedido): olha-se de novo" << std::endl;
                f.fase = 1;
                f.naFase.restart();
                return;
            }
            f.escolhaFeita = d.decidida == f.pedido;
            if (!acertada() && !f.escolhaFeita && f.naFase.elapsed() < noRitmo(20000))
                return;
            f.escolhaVista = true;
            // A job the server would not let that station withdraw (or whose withdrawal it answered with an
            // error, or not at all) may still get its document: the claim stays whatever the person chose, however
            // silent the claim's other server.
            // A withdrawal nothing answered (silence, a reset) is no refusal: the person's choice stands, and the
            // frozen station, late for its document, withdraws its job itself.
            const auto semResposta = [](const testsupport::IppFaultRelay::Answer& r) {
                return r.kind == testsupport::IppFaultRelay::Answer::Kind::Silence ||
                       r.kind == testsupport::IppFaultRelay::Answer::Kind::Reset;
            };
            // Nor may it where nothing answered the withdrawal (a reset, silence): the job may still print.
            if (compartilhado && (!semResposta(f.respostaRetirada) || f.tipo == CongeladaSemResposta) && acertada())
                ADD_FAILURE() << "pedido " << f.pedido << " acertado pela escolha de quem olhou a impressora, com o "
                              << "trabalho da estação congelada ainda sem documento no servidor, que não o retirou ("
                              << f.retirada.toStdString() << ") [" << nome(f).toStdString() << "]"
                              << historia(f.pedido) << comSemente;
            faltas.retirada(std::nullopt);
            if (compartilhado && f.calarDepois && !semResposta(f.respostaRetirada) && !acertada()) {
                // The server that refused falls silent, and the person chooses again: the refusal stands.
                std::cout << relogio.elapsed() / 1000 << " s: o servidor se cala e quem olhou a impressora escolhe "
                          << "imprimir de novo outra vez" << std::endl;
                faltas.calar(true);
                estacoes[f.decisora].processo->write(QStringLiteral("decidir %1 novo\n").arg(f.pedido).toUtf8());
                f.avisoAntes = d.textoAviso;
                f.fase = 5;
                f.naFase.restart();
                return;
            }
        }
        if (congela(f.tipo) && f.fase == 5) {
            const Estacao& d = estacoes[f.decisora];
            if (!acertada() && d.textoAviso == f.avisoAntes && f.naFase.elapsed() < noRitmo(20000))
                return;
            faltas.calar(false);
            if (acertada())
                ADD_FAILURE() << "pedido " << f.pedido << " acertado pela escolha de quem olhou a impressora enquanto o "
                              << "servidor que recusou retirar o trabalho da estação congelada não respondia"
                              << historia(f.pedido) << comSemente;
            f.fase = 2;
        }
        if (congela(f.tipo) && f.fase == 2) {
            if (f.despertar == 0) {
                std::cout << relogio.elapsed() / 1000 << " s: a estação " << f.estacao << " acorda" << std::endl;
                ::kill(pid_t(e.processo->processId()), SIGCONT);
                f.fase = 3;
                return;
            }
            // It never wakes (killed), or stays frozen, and an administrator cancels its job, which then never
            // prints: any station settles the claim from what the server says, whoever holds it and whether or
            // not that station lives.
            if (f.despertar == 1) {
                std::cout << relogio.elapsed() / 1000 << " s: a estação " << f.estacao << " é morta sem acordar"
                          << std::endl;
                e.mortaPeloTeste = true;
                ::kill(pid_t(e.processo->processId()), SIGKILL);
            }
            // The silent server's job leaves the claim first: while it stays, nothing can tell that the claim
            // did not print there.
            tirarServidorCalado(f);
            const bool cancelado = servidorDe[e.maquina]->expurgar(f.trabalhoCongelado, false);
            std::cout << relogio.elapsed() / 1000 << " s: o trabalho " << f.trabalhoCongelado << " da estação "
                      << f.estacao << (cancelado ? " cancelado" : " já não estava") << " no servidor" << std::endl;
            f.fase = 4;
            f.naFase.restart();
            f.inicioFase = relogio.elapsed();
            return;
        }
        if (congela(f.tipo) && f.fase == 4) {
            // A job its server says ended is the server's to settle: no person is asked (a window's word from a
            // tick that began before the cancel aside), and no station waits for the frozen one.
            QString janela;
            for (const Estacao& d : estacoes)
                if (d.processo && d.aviso == f.pedido) {
                    janela = d.textoAviso;
                    if (d.avisoEm > f.inicioFase + 3000 && janela.contains(QStringLiteral("não se sabe se ele foi")))
                        conferirPosto(f.pedido);
                }
            // On a server that keeps no finished job, a station frozen with its session open may have sent the
            // document and not yet written that down: the claim then waits for it (or a person), saying so.
            // Nor, where no person's choice was ever made on it, is a frozen station's claim that nothing withdrew
            // taken from it while its session lives: the window asks a person.
            const bool esperaACongelada =
                compartilhado && f.despertar == 2 &&
                (janela.contains(QStringLiteral("pode tê-lo enviado sem conseguir ainda gravar isso no banco")) ||
                 (!f.escolhaFeita && janela.contains(QStringLiteral("está com ele e ainda não terminou"))));
            if (!acertada() && !esperaACongelada && f.naFase.elapsed() < noRitmo(60000))
                return;
            if (!acertada() && !esperaACongelada)
                ADD_FAILURE() << "pedido " << f.pedido << " ainda reservado 60 s depois que o servidor cancelou o "
                              << "trabalho " << f.trabalhoCongelado << " da estação "
                              << (f.despertar == 1 ? "morta" : "congelada") << "; a janela diz: "
                              << janela.toStdString() << historia(f.pedido) << comSemente;
            if (f.despertar == 2) {
                std::cout << relogio.elapsed() / 1000 << " s: a estação " << f.estacao << " acorda" << std::endl;
                ::kill(pid_t(e.processo->processId()), SIGCONT);
                f.fase = 3;
                return;
            }
            terminar();
            return;
        }
        const auto marcado = [&] {
            return conexao
                       .selectValue(QStringLiteral("select count(*) from imprimiretiquetamobile where codimpetiqueta = "
                                                   ":p and impresso"),
                                    {{QStringLiteral("p"), f.pedido}})
                       .toInt() > 0;
        };
        if (f.tipo == MortoAposImprimir && f.fase == 1) {
            // Its job prints on a server that writes its jobs down every 30 s: once the server shows it printed,
            // the server is killed the drawn seconds later.
            if (!servidorDe[e.maquina]->imprimiu(f.trabalho)) {
                if (f.naFase.elapsed() < noRitmo(limite))
                    return;
                ADD_FAILURE() << "o trabalho " << f.trabalho << " do pedido " << f.pedido << " não foi impresso em "
                              << servidorDe[e.maquina]->nome().toStdString() << comSemente;
                terminar();
                return;
            }
            f.fase = 2;
            f.naFase.restart();
            return;
        }
        if (f.tipo == MortoAposImprimir && f.fase == 2) {
            if (f.naFase.elapsed() < f.silencioMs)
                return;
            const QString erro = servidorDe[e.maquina]->matarSemAnotar();
            EXPECT_TRUE(erro.isEmpty()) << erro.toStdString() << comSemente;
            bool comecou = false, comDocumento = false;
            const auto depois = servidorDe[e.maquina]->trabalho(f.trabalho, nullptr, &comecou, &comDocumento);
            std::cout << relogio.elapsed() / 1000 << " s: " << servidorDe[e.maquina]->nome().toStdString()
                      << " morto " << f.naFase.elapsed() << " ms depois de imprimir o trabalho " << f.trabalho
                      << " do pedido " << f.pedido << "; de volta, diz dele: "
                      << (!depois ? std::string("não o conhece")
                                  : "estado " + std::to_string(depois->second) + (comecou ? ", começado" : "") +
                                        (comDocumento ? ", com documento" : "") + " (" +
                                        depois->first.toStdString() + ")")
                      << std::endl;
            // Its station, frozen since its document went, wakes: nobody saw the job print.
            if (f.despertar == 1 && e.processo && e.processo->state() == QProcess::Running)
                ::kill(pid_t(e.processo->processId()), SIGCONT);
            f.fase = 3;
            f.naFase.restart();
            return;
        }
        if (f.tipo == MortoAposImprimir && f.fase == 3) {
            // Printed once: marked where a station saw it printed, else put to a person (who sees it printed).
            if (!marcado() && !aguardaNoLog(f.pedido) && f.naFase.elapsed() < noRitmo(60000))
                return;
            if (!marcado() && aguardaNoLog(f.pedido) && !conferirPosto(f.pedido))
                return;
            terminar();
            return;
        }
        // What is left, on the database's clock, of the time after the claim's last check in which its station
        // may come back with a record it could not write: the others keep the claim that long, no longer. A fault
        // whose station stays away longer than that would print twice by design, whatever the program does.
        const auto graca = [&] {
            return conexao
                .selectValue(QStringLiteral("select (extract(epoch from reservadoem + make_interval(secs => :s) - "
                                            "now()) * 1000)::bigint from imprimiretiquetamobile where "
                                            "codimpetiqueta = :p"),
                             {{QStringLiteral("s"), registroSegundos}, {QStringLiteral("p"), f.pedido}})
                .toLongLong();
        };
        if (f.tipo == SessaoCongelada && f.fase == 1) {
            // Its session gone, the other machine's stations (on the shared server, the other user's, whom the
            // server does not let withdraw its job) settle its claim, or keep it for the refusal: then it wakes
            // and sends its document, its record of it written on a session that is no more (a station that will
            // not reach the database wakes within the first half of that time, on a machine however slow).
            if (!acertada() && !aguardaNoLog(f.pedido, true) && f.naFase.elapsed() < noRitmo(20000) &&
                (!f.semRegistro || graca() > registroSegundos * 1000 / 2))
                return;
            // The others wait while it sends: what it leaves is theirs once its tick is over (on the shared
            // server, which keeps no finished job, its job may then be gone, printed, with nothing written of it).
            std::cout << relogio.elapsed() / 1000 << " s: a estação " << f.estacao << " acorda sem a sua sessão"
                      << (acertada() ? ", o pedido já acertado" : "") << std::endl;
            for (int j = 0; j < 4; ++j)
                pausar(j, j != f.estacao);
            ::kill(pid_t(e.processo->processId()), SIGCONT);
            f.fase = 2;
            return;
        }
        if (f.tipo == SessaoCongelada && f.fase == 5) {
            // Awake without its link, it sent its document and could not write that down. Once its job printed and
            // a server that keeps no finished job forgot it (or a while went by), the others settle its claim (a
            // station without its session, that may come back with the record), then its link comes back, the
            // others held from their ticks until it wrote its record: all of it well inside the time they keep its
            // claim for it.
            const bool sobraTempo = graca() > registroSegundos * 1000 / 4;
            if (!f.escolhaVista) {
                const int numero = chaveDe(f.pedido).isEmpty()
                                       ? 0
                                       : conexao
                                             .selectValue(QStringLiteral("select coalesce(reservatrabalhos, '') from "
                                                                         "imprimiretiquetamobile where codimpetiqueta "
                                                                         "= :p"),
                                                          {{QStringLiteral("p"), f.pedido}})
                                             .toString()
                                             .section(u'#', -1)
                                             .toInt();
                bool respondeu = false;
                const bool conhecido = numero > 0 && servidorDe[e.maquina]->trabalho(numero, &respondeu).has_value();
                if ((conhecido || !respondeu) && f.naFase.elapsed() < noRitmo(5000) && sobraTempo)
                    return;
                for (int j = 0; j < 4; ++j)
                    pausar(j, j == f.estacao);
                f.escolhaVista = true;
                f.naFase.restart();
                return;
            }
            if (f.naFase.elapsed() < noRitmo(6000) && sobraTempo)
                return;
            std::cout << relogio.elapsed() / 1000 << " s: a estação " << f.estacao << " volta a alcançar o banco"
                      << std::endl;
            for (int j = 0; j < 4; ++j)
                pausar(j, j != f.estacao);
            e.processo->write("ok\n");
            f.fase = 2;
            return;
        }
        if (f.tipo == SessaoCongelada && f.fase == 6) {
            // Back on the database, its record written at its next settling (or its claim settled by it): the
            // others go on.
            const QString documentos =
                conexao
                    .selectValue(QStringLiteral("select coalesce(reservadocumentos, '') from imprimiretiquetamobile "
                                                "where codimpetiqueta = :p"),
                                 {{QStringLiteral("p"), f.pedido}})
                    .toString();
            if (documentos.isEmpty() && !acertada() && f.naFase.elapsed() < noRitmo(30000))
                return;
            todas(false);
            f.fase = 3;
            f.naFase.restart();
            return;
        }
        if (f.tipo == SessaoCongelada && f.fase == 3) {
            // Whatever prints the request, it prints once: the fault is over once it is marked, or waits for a
            // person, or a minute went by.
            if (!marcado() && !aguardaNoLog(f.pedido) && f.naFase.elapsed() < noRitmo(60000))
                return;
            terminar();
            return;
        }
        if (f.tipo == FilaParada && f.fase == 1) {
            // A job that waits in its queue with its document is no job nobody can tell of: no window puts it to a
            // person, nor says that no station could learn whether it printed. Once a window showed it a while
            // (or half a minute went by), the queue starts again.
            bool mostrado = false;
            for (int j = 0; j < 4; ++j) {
                const Estacao& d = estacoes[j];
                if (!d.processo || d.aviso != f.pedido || d.avisoEm <= f.inicioFase)
                    continue;
                mostrado = true;
                if (d.textoAviso.contains(QStringLiteral("não se sabe se ele foi impresso")) ||
                    d.textoAviso.contains(QStringLiteral("nenhuma estação conseguiu saber")))
                    ADD_FAILURE() << "estação " << j << " diz do pedido " << f.pedido << ", cujo trabalho espera com o "
                                  << "documento na fila parada do servidor: " << d.textoAviso.toStdString()
                                  << " [" << nome(f).toStdString() << "]" << comSemente;
            }
            if (mostrado && !f.escolhaVista) {
                f.escolhaVista = true;
                f.naFase.restart();
            }
            if ((!f.escolhaVista || f.naFase.elapsed() < noRitmo(5000)) && relogio.elapsed() - f.inicioFase < noRitmo(30000))
                return;
            // Nothing of it has printed yet: a request marked now would stay marked had the server lost the job.
            if (marcado())
                ADD_FAILURE() << "pedido " << f.pedido << " marcado impresso enquanto o seu trabalho espera com o "
                              << "documento na fila parada do servidor [" << nome(f).toStdString() << "]" << comSemente;
            std::cout << relogio.elapsed() / 1000 << " s: a fila parada com o pedido " << f.pedido << " volta a imprimir"
                      << (mostrado ? "" : " (nenhuma janela o mostrou)") << std::endl;
            servidorDe[e.maquina]->pararFila(false);
            f.fase = 2;
            f.naFase.restart();
            return;
        }
        if ((f.tipo == FilaParada || f.tipo == HistoricoCurto) && f.fase == 2) {
            if (!marcado() && !aguardaNoLog(f.pedido) && f.naFase.elapsed() < noRitmo(60000))
                return;
            terminar();
            return;
        }
        if (f.tipo == FalhaAberta && f.fase == 1) {
            // The print failed after its job was created and the program stays open, its polling stopped: the
            // request is settled within the stated times, and no window says that station is still at it.
            const auto nomes = [&] {
                std::string n;
                for (const Estacao& d : estacoes)
                    n += (n.empty() ? "" : ", ") + d.nomeFila.toStdString();
                return n;
            };
            for (int j = 0; j < 4; ++j) {
                const Estacao& d = estacoes[j];
                if (j != f.estacao && d.aviso == f.pedido && d.avisoEm > f.inicioFase + 3000 &&
                    d.textoAviso.contains(QStringLiteral("ainda não terminou")))
                    ADD_FAILURE() << "estação " << j << " (" << d.nomeFila.toStdString() << ") diz da estação parada ("
                                  << e.nomeFila.toStdString() << "): " << d.textoAviso.toStdString()
                                  << "; nomes agora: " << nomes() << comSemente;
            }
            // Its job gone from a server that went down with it, and nothing showing whether its document got
            // through (another fault may have hit the same request first): the request rightly waits for a
            // person, who settles it at the end.
            const bool aUmaPessoa = !acertada() && aguardaNoLog(f.pedido);
            if (aUmaPessoa && !conferirPosto(f.pedido))
                return;
            if (!acertada() && !aUmaPessoa && f.naFase.elapsed() < noRitmo(limite))
                return;
            std::cout << relogio.elapsed() / 1000 << " s: pedido " << f.pedido << " da estação parada ("
                      << e.nomeFila.toStdString() << ") " << (aUmaPessoa ? "posto para uma pessoa" : "acertado")
                      << "; nomes agora: " << nomes() << std::endl;
            if (!acertada() && !aUmaPessoa)
                ADD_FAILURE() << "pedido " << f.pedido << " preso com a estação " << f.estacao
                              << ", que parou com o programa aberto" << comSemente;
            e.processo->write("reabrir\n");
            f.fase = 2;
            return;
        }
        if (f.tipo == Reuso && f.fase == 1) {
            // The first machine's user's stations print the next requests, until a job of theirs took the lost
            // job's number (or another program's job took it).
            // Its queue stays stopped until a job takes the number: the jobs waiting there (as many as the
            // printer's share, perhaps) never print meanwhile, so they do not hold the next request back.
            if (pendentes(true) == 0 && !f.outroPrograma)
                pedir();
            const auto novo = servidorDe[e.maquina]->trabalho(f.trabalho);
            const int produto = conexao
                                    .selectValue(QStringLiteral("select codproduto from imprimiretiquetamobile "
                                                                "where codimpetiqueta = :p"),
                                                 {{QStringLiteral("p"), f.pedido}})
                                    .toInt();
            const bool reusado = novo && !novo->first.contains(QStringLiteral("ESTRESSE %1").arg(produto));
            const bool dadoDeNovo = servidorDe[e.maquina]->numeroDadoDeNovo();
            if (dadoDeNovo && !reusado && f.naFase.elapsed() < noRitmo(limite))
                return;
            if (dadoDeNovo && !reusado)
                ADD_FAILURE() << "o servidor não deu de novo o número " << f.trabalho << comSemente;
            std::cout << relogio.elapsed() / 1000 << " s: o trabalho " << f.trabalho << " é agora "
                      << (novo ? novo->first.toStdString() : std::string("nenhum")) << std::endl;
            for (int j = 0; j < 4; ++j)
                pausar(j, estacoes[j].maquina != e.maquina);
            f.fase = 2;
            f.naFase.restart();
            return;
        }
        if (f.tipo == Reuso && f.fase == 2) {
            // The second machine's user's stations settle the lost job's claim while that number names the
            // other user's job.
            if (!acertada() && !aguardaNoLog(f.pedido) && f.naFase.elapsed() < noRitmo(30000))
                return;
            terminar();
        }
    };
    // The stations' lines, and a station that ended: started again (a killed one whose claims the other
    // machine settles, once they are settled).
    auto servir = [&] {
        QCoreApplication::processEvents();
        if (estoqueProcesso && ouvirEstoque())
            estoqueProcesso.reset();
        for (int i = 0; i < 4; ++i) {
            Estacao& e = estacoes[i];
            if (!e.processo)
                continue;
            // Known before its last lines are read: a killed station's "falha" comes first.
            const bool terminou = e.processo->state() == QProcess::NotRunning;
            e.processo->waitForReadyRead(0);
            e.saida += e.processo->readAllStandardOutput();
            for (qsizetype fimLinha; (fimLinha = e.saida.indexOf('\n')) >= 0;) {
                const QString linha = QString::fromUtf8(e.saida.left(fimLinha));
                e.saida.remove(0, fimLinha + 1);
                const QStringList p = linha.split(u' ');
                if (p[0] == QLatin1String("inesperado")) {
                    ADD_FAILURE() << "estação " << i << ": " << linha.toStdString() << comSemente;
                    continue;
                }
                if (p[0] == QLatin1String("devolvida")) {
                    ADD_FAILURE() << "estação " << i << ": a falha " << p.value(1).toStdString() << " caiu no pedido "
                                  << p.value(2).toStdString() << ", que a estação devolveu sem imprimir" << comSemente;
                    continue;
                }
                if (p[0] == QLatin1String("parada") || p[0] == QLatin1String("dito")) {
                    std::cout << "estação " << i << " " << linha.toStdString() << std::endl;
                    if (p[0] == QLatin1String("parada") && atual && falhas[*atual].estacao == i)
                        falhas[*atual].parou = true;
                    continue;
                }
                if (p[0] == QLatin1String("nome")) {
                    e.nomeFila = p.value(1);
                    continue;
                }
                if (p[0] == QLatin1String("pronta")) {
                    // The time a station of a machine whose clock is off reads is shifted as drawn (told a moment
                    // ago, read here later on a busy machine, by less than half the shift).
                    const qint64 desvio = desvioRelogio[e.maquina];
                    const qint64 lida = p.value(1).toLongLong();
                    const qint64 esperada = QDateTime::currentSecsSinceEpoch() + desvio;
                    EXPECT_TRUE(desvio == 0 || (lida > esperada - std::abs(desvio) / 2 && lida <= esperada + 5))
                        << "a estação " << i << " lê a hora " << lida << ", e não a da sua máquina (" << esperada
                        << ", o relógio desviado " << desvioRelogio[e.maquina] << " s)" << comSemente;
                    continue;
                }
                if (p[0] == QLatin1String("decidida") || p[0] == QLatin1String("descartada")) {
                    (p[0] == QLatin1String("decidida") ? e.decidida : e.descartada) = p.value(1).toLongLong();
                    continue;
                }
                if (p[0] == QLatin1String("aviso")) {
                    e.aviso = p.value(1).toLongLong();
                    e.textoAviso = linha.section(u' ', 2);
                    e.avisoEm = relogio.elapsed();
                    continue;
                }
                if (p.size() < 2 || !atual || p[1].toULongLong() != *atual)
                    continue;
                Falha& f = falhas[*atual];
                if (p[0] == QLatin1String("falha")) {
                    f.disparada = true;
                    f.pedido = p.value(2).toLongLong();
                    f.chave = chaveDe(f.pedido);
                    f.naFase.start();
                    if (congela(f.tipo)) {
                        f.fase = 1;
                        f.trabalhoCongelado =
                            conexao
                                .selectValue(QStringLiteral("select reservatrabalhos from imprimiretiquetamobile "
                                                            "where codimpetiqueta = :p"),
                                             {{QStringLiteral("p"), f.pedido}})
                                .toString()
                                .section(u'#', -1)
                                .toInt();
                    }
                    if (f.tipo == CongeladaDoisServidores)
                        juntarServidorCalado(f);
                    if (f.tipo == HistoricoCurto || f.tipo == FilaParada || f.tipo == SessaoCongelada)
                        f.fase = 0;
                    if (congela(f.tipo) && compartilhado) {
                        faltas.retirada(std::pair{f.trabalhoCongelado, f.respostaRetirada});
                        f.retirada = FaltasDoRele::nome(f.respostaRetirada);
                    }
                    std::cout << relogio.elapsed() / 1000 << " s: falha " << *atual << ": " << nome(f).toStdString()
                              << ", pedido " << f.pedido
                              << (f.retirada.isEmpty() ? std::string()
                                                       : ", retirada respondida com " + f.retirada.toStdString() +
                                                             (f.calarDepois ? ", e o servidor se cala depois" : ""))
                              << std::endl;
                    // The others go on, to settle what it leaves; when the other machine must settle a killed
                    // station's claims, its own machine's stations wait, and a station that restores a row
                    // claims the next request itself.
                    // A station frozen with its session ended leaves its claim to the other machine's (on the
                    // shared server, the other user's) stations; a stopped queue takes nobody else's job.
                    for (int j = 0; j < 4; ++j)
                        pausar(j, (mata(f.tipo) && f.outraMaquina && estacoes[j].maquina == e.maquina) ||
                                      ((f.tipo == Restauro || f.tipo == Reuso || f.tipo == FalhaAberta ||
                                        paraFila(f.tipo)) &&
                                       j != i) ||
                                      (f.tipo == SessaoCongelada && j != i && estacoes[j].maquina == e.maquina));
                } else if (p[0] == QLatin1String("feito")) {
                    // Its tick is over; a fault of steps goes on with them.
                    if (f.tipo == FalhaAberta) {
                        const QString erro = servidorDe[e.maquina]->levantar();
                        EXPECT_TRUE(erro.isEmpty()) << erro.toStdString() << comSemente;
                        todas(false);
                    }
                    if (f.tipo == FalhaAberta && f.parou) {
                        // Meanwhile the program is started again at the other station of that machine: it takes
                        // the first name free there, which may be the stopped station's.
                        if (const auto& outra = estacoes[f.estacao ^ 1].processo;
                            outra && outra->state() == QProcess::Running)
                            outra->write("sair\n");
                        f.fase = 1;
                        f.chave = chaveDe(f.pedido);
                        f.naFase.restart();
                        f.inicioFase = relogio.elapsed();
                    } else if (f.tipo == SessaoCongelada && f.fase == 2) {
                        // Awake, its tick over: the others settle what it left (once it wrote the record it could
                        // not write before).
                        if (!f.semRegistro)
                            todas(false);
                        f.fase = f.semRegistro ? 6 : 3;
                        f.naFase.restart();
                    } else if (f.tipo == HistoricoCurto) {
                        // Its claim is settled by a later look at the server: the fault is over then.
                        todas(false);
                        f.fase = 2;
                        f.naFase.restart();
                    } else if (f.tipo == FilaParada) {
                        // Its job waits with its document in the stopped queue; the station goes on, or is killed,
                        // and every station shows and settles what it can.
                        if (f.despertar == 1) {
                            std::cout << relogio.elapsed() / 1000 << " s: a estação " << f.estacao
                                      << " é morta com o trabalho do pedido " << f.pedido << " na fila parada"
                                      << std::endl;
                            e.mortaPeloTeste = true;
                            ::kill(pid_t(e.processo->processId()), SIGKILL);
                        }
                        todas(false);
                        f.fase = 1;
                        f.naFase.restart();
                        f.inicioFase = relogio.elapsed();
                    } else if (f.tipo == Reuso) {
                        f.fase = 1;
                        f.naFase.restart();
                        // The next job is another program's, of a third system user, or the first machine's
                        // stations'.
                        if (f.outroPrograma) {
                            const QString erro = servidorDe[e.maquina]->imprimirDeOutroPrograma(
                                pasta.filePath(QStringLiteral("outro.txt")));
                            EXPECT_TRUE(erro.isEmpty()) << erro.toStdString() << comSemente;
                        }
                        for (int j = 0; j < 4; ++j)
                            pausar(j, f.outroPrograma || estacoes[j].maquina == e.maquina);
                    } else {
                        terminar();
                    }
                } else if (p[0] == QLatin1String("calar")) {
                    servidorDe[e.maquina]->calar();
                    e.processo->write("ok\n");
                    calado = true;
                    calada.start();
                } else if (p[0] == QLatin1String("falar")) {
                    falou = true;
                } else if (p[0] == QLatin1String("expurgar")) {
                    const int trabalho = p.value(3).toInt();
                    EXPECT_TRUE(trabalho > 0 && servidorDe[e.maquina]->expurgar(trabalho))
                        << "trabalho " << trabalho << " não expurgado" << comSemente;
                    e.processo->write("ok\n");
                } else if (p[0] == QLatin1String("derrubar")) {
                    bool perdido = false;
                    const int trabalho = p.value(3).toInt();
                    const QString erro = servidorDe[e.maquina]->derrubar(trabalho, f.spool, perdido);
                    EXPECT_TRUE(erro.isEmpty()) << erro.toStdString() << comSemente;
                    if (perdido)
                        perdidos.emplace(servidorDe[e.maquina], trabalho, f.pedido);
                    e.processo->write("ok\n");
                } else if (p[0] == QLatin1String("sessao")) {
                    // Its queue's session ended while it sleeps before its document.
                    conexao.execute(QStringLiteral("select pg_terminate_backend(cast(:pid as integer), 60000)"),
                                    {{QStringLiteral("pid"), p.value(2).toLongLong()}});
                    std::cout << relogio.elapsed() / 1000 << " s: a sessão da estação " << i << " congelada encerrada"
                              << std::endl;
                    f.fase = 1;
                    f.naFase.restart();
                } else if (p[0] == QLatin1String("semregistro")) {
                    std::cout << relogio.elapsed() / 1000 << " s: a estação " << i << " enviou o documento do pedido "
                              << f.pedido << " sem alcançar o banco para registrá-lo" << std::endl;
                    f.escolhaVista = false;
                    f.fase = 5;
                    f.naFase.restart();
                } else if (p[0] == QLatin1String("parar")) {
                    servidorDe[e.maquina]->pararFila(true);
                    e.processo->write("ok\n");
                } else if (p[0] == QLatin1String("impresso")) {
                    // Its document taken: the test watches it print, then kills the server.
                    f.trabalho = p.value(3).toInt();
                    f.fase = 1;
                    f.naFase.restart();
                } else if (p[0] == QLatin1String("esquecer")) {
                    const int trabalho = p.value(3).toInt();
                    bool listaTerminados = false;
                    const QString erro = servidorDe[e.maquina]->esquecer(trabalho, listaTerminados);
                    EXPECT_TRUE(erro.isEmpty()) << erro.toStdString() << comSemente;
                    perdidos.emplace(servidorDe[e.maquina], trabalho, f.pedido);
                    std::cout << relogio.elapsed() / 1000 << " s: " << servidorDe[e.maquina]->nome().toStdString()
                              << " esqueceu o trabalho " << trabalho
                              << (listaTerminados ? ", mas já lista um terminado" : " e não lista terminados")
                              << std::endl;
                    e.processo->write("ok\n");
                } else if (p[0] == QLatin1String("cair")) {
                    servidorDe[e.maquina]->cair();
                    e.processo->write("ok\n");
                } else if (p[0] == QLatin1String("perder")) {
                    f.trabalho = p.value(3).toInt();
                    const QString erro = f.trabalho > 0 ? servidorDe[e.maquina]->perder(f.trabalho)
                                                        : QStringLiteral("sem número de trabalho");
                    EXPECT_TRUE(erro.isEmpty()) << erro.toStdString() << comSemente;
                    e.processo->write("ok\n");
                }
            }
            if (!terminou)
                continue;
            if (std::exchange(e.mortaPeloTeste, false)) {
                // Killed frozen: started again, a new instance; its fault goes on until its claim is settled.
                iniciar(i);
                if (atual && falhas[*atual].estacao == i && !falhas[*atual].disparada)
                    armar();
                continue;
            }
            const bool morta =
                atual && falhas[*atual].estacao == i && mata(falhas[*atual].tipo) && falhas[*atual].disparada;
            conferirFim(i, morta);
            if (morta && falhas[*atual].outraMaquina) {
                aguardaAcerto = true;
                e.processo.reset();
                continue;
            }
            iniciar(i);
            // A fault that hit it is over with it (a copy of a row it had not restored yet is gone), unless it
            // goes on in steps; one armed on it is armed again.
            if (atual && falhas[*atual].estacao == i && (falhas[*atual].disparada || morta)) {
                if (!seguePorFases(falhas[*atual].tipo) ||
                    (falhas[*atual].tipo != Reuso && falhas[*atual].fase == 0))
                    terminar();
            } else if (atual && falhas[*atual].estacao == i)
                armar();
        }
        if (calado && falou && calada.elapsed() >= falhas[*atual].silencioMs)
            terminar();
        // The killed station's claim is no longer its machine's: the other machine settled it, or found that
        // nobody can tell whether it printed (it then waits for a person, at the end), or that the server does not
        // let that user withdraw its job (its own machine's stations then settle it).
        if (aguardaAcerto && (!olhouLogs.isValid() || olhouLogs.elapsed() > 500)) {
            olhouLogs.start();
            const Falha& f = falhas[*atual];
            const int m = estacoes[f.estacao].maquina;
            // A station of its machine started meanwhile may have taken the killed one's free name, and with it
            // its claims, which the others then leave to that name's live holder: that station goes on.
            const QString dono = conexao
                                     .selectValue(QStringLiteral("select coalesce(reservaestacao, '') from "
                                                                 "imprimiretiquetamobile where codimpetiqueta = :p"),
                                                  {{QStringLiteral("p"), f.pedido}})
                                     .toString();
            for (int j = 0; j < 4; ++j)
                if (j != f.estacao && estacoes[j].pausada && !dono.isEmpty() && estacoes[j].nomeFila == dono &&
                    estacoes[j].processo && estacoes[j].processo->state() == QProcess::Running) {
                    std::cout << relogio.elapsed() / 1000 << " s: a estação " << j << " tomou o nome " << dono.toStdString()
                              << " da estação morta e segue, para acertar o pedido " << f.pedido << std::endl;
                    pausar(j, false);
                }
            if (conexao.selectValue(
                           QStringLiteral("select count(*) from imprimiretiquetamobile where codimpetiqueta = :p "
                                          "and not impresso and reservaestacao like :m"),
                           {{QStringLiteral("p"), f.pedido}, {QStringLiteral("m"), nomesMaquina[m] + u'#' + u'%'}})
                        .toInt() == 0 ||
                aguardaNoLog(f.pedido) || aguardaNoLog(f.pedido, true)) {
                if (aguardaNoLog(f.pedido) && !conferirPosto(f.pedido))
                    return;
                iniciar(f.estacao);
                terminar();
            }
        }
        if (atual && falhas[*atual].fase > 0)
            seguirFase();
    };

    // Nothing here waits for a time: each fault waits for its step, and its end. A fault that never comes to
    // an end within minutes is a queue that stopped, said as such.
    constexpr qint64 semProgresso = 5 * 60 * 1000;
    ultimoPasso.start();
    size_t proxima = 0;
    QElapsedTimer historicoAntes, semPedido;
    // A promise broken ends the run there, with what broke it.
    while ((proxima < falhas.size() || atual || int(pedidos.size()) < pedidosAlvo) && !testing::Test::HasFailure()) {
        servir();
        // Requests come with each fault, and while a station waits for one to reach its step (the fault's, or
        // its next claim, where it restores a row).
        if (atual && (!falhas[*atual].disparada || falhas[*atual].tipo == Restauro) && pendentes(true) == 0 &&
            aImprimir() < maisQueAImpressora)
            pedir();
        if (atual && ultimoPasso.elapsed() > semProgresso) {
            // What stood still: the claims as they are, the names sessions hold, and each station as the test
            // last heard it.
            std::string parado;
            {
                db::Query q(&conexao);
                q.setSql(QStringLiteral(
                    "select codimpetiqueta, reservaestacao, reservadoem::text as em, coalesce(reservatrabalhos, '') "
                    "as trabalhos, coalesce(reservadocumentos, '') as documentos from imprimiretiquetamobile where "
                    "not impresso and reservaestacao is not null order by codimpetiqueta"));
                q.open();
                for (q.first(); !q.eof(); q.next())
                    parado += "\n  pedido " + q.fieldByName(QStringLiteral("codimpetiqueta")).asString().toStdString() +
                              ": " + q.fieldByName(QStringLiteral("reservaestacao")).asString().toStdString() + " em " +
                              q.fieldByName(QStringLiteral("em")).asString().toStdString() + ", trabalhos " +
                              q.fieldByName(QStringLiteral("trabalhos")).asString().toStdString() + ", documentos " +
                              q.fieldByName(QStringLiteral("documentos")).asString().toStdString();
                // Each session that holds a name, with the name (the queue keys a name by the first four bytes
                // of its MD5) and what that session is doing: a killed station's session still holding its name
                // keeps its claims from the others.
                q.close();
                q.setSql(QStringLiteral(
                    "select coalesce((select n from unnest(string_to_array(:nomes, ',')) as n where ('x' || "
                    "substr(md5(n), 1, 8))::bit(32)::bigint = l.objid::bigint limit 1), l.objid::text) as nome, "
                    "l.pid, coalesce(a.application_name, '') as aplicacao, coalesce(a.state, '') as estado, "
                    "coalesce(a.wait_event_type || '/' || a.wait_event, '') as espera, "
                    "coalesce(a.backend_start::text, '') as desde, coalesce(a.state_change::text, '') as mudou, "
                    "coalesce(left(a.query, 100), '') as consulta from pg_locks l left join pg_stat_activity a "
                    "on a.pid = l.pid where l.locktype = 'advisory' and l.granted and l.database = (select oid "
                    "from pg_database where datname = current_database()) order by 1"));
                QStringList nomes;
                for (const QString& m : nomesMaquina)
                    for (int n = 1; n <= 9; ++n)
                        nomes << m + u'#' + QString::number(n);
                q.paramByName(QStringLiteral("nomes")).setText(nomes.join(u','));
                q.open();
                parado += "\n  sessões com trava de nome:";
                for (q.first(); !q.eof(); q.next()) {
                    const auto campo = [&](const char* c) {
                        return q.fieldByName(QLatin1String(c)).asString().toStdString();
                    };
                    parado += "\n    " + campo("nome") + ": sessão " + campo("pid") + " (" + campo("aplicacao") +
                              "), " + campo("estado") + ", espera " + campo("espera") + ", desde " + campo("desde") +
                              ", mudou " + campo("mudou") + ": " + campo("consulta");
                }
            }
            for (int i = 0; i < 4; ++i) {
                const Estacao& d = estacoes[i];
                parado += "\n  estação " + std::to_string(i) + " (" + d.nomeFila.toStdString() + ", processo " +
                          std::to_string(d.processo ? d.processo->processId() : 0) + "): " +
                          (!d.processo                                         ? "sem processo"
                           : d.processo->state() == QProcess::Running ? "rodando"
                                                                               : "terminada") +
                          (d.pausada ? ", pausada" : "") + ", janela: " + std::to_string(d.aviso) + " " +
                          d.textoAviso.left(200).toStdString();
            }
            ADD_FAILURE() << nome(falhas[*atual]).toStdString()
                          << (falhas[*atual].disparada ? " não terminou" : " não aconteceu") << comSemente << parado;
            if (aguardaAcerto)
                iniciar(falhas[*atual].estacao);
            terminar();
        }
        // The short-history server counts as one that keeps finished jobs once a station saw one listed there a
        // while after its end (as the README says): until a station did, which a busy machine may delay past the
        // fault's place in the run, requests go on and the fault waits.
        if (!atual && proxima < falhas.size() && falhas[proxima].tipo == HistoricoCurto &&
            conexao
                    .selectValue(QStringLiteral("select count(*) from servidorhistoricomobile where servidor like :m"),
                                 {{QStringLiteral("m"), nomesMaquina[1] + QStringLiteral("/%")}})
                    .toInt() == 0) {
            if (!historicoAntes.isValid())
                historicoAntes.start();
            if (historicoAntes.elapsed() < semProgresso) {
                if (pendentes(true) == 0 && aImprimir() < maisQueAImpressora)
                    pedir();
                QThread::msleep(100);
                continue;
            }
            ADD_FAILURE() << "nenhuma estação soube em 5 min que o servidor de " << nomesMaquina[1].toStdString()
                          << " guarda trabalhos terminados" << comSemente;
        }
        // Requests of their own between the faults, and after the last one, as many as FILA_MOBILE_PEDIDOS asks,
        // spread over the run.
        if (!atual && qint64(pedidos.size()) * qint64(falhas.size()) < qint64(pedidosAlvo) * qint64(proxima + 1)) {
            if (!semPedido.isValid())
                semPedido.start();
            if (pendentes(true) == 0 && aImprimir() < maisQueAImpressora) {
                pedir();
                semPedido.restart();
            } else if (semPedido.elapsed() > noRitmo(semProgresso)) {
                ADD_FAILURE() << "os pedidos não andam há " << semPedido.elapsed() / 1000 << " s (" << pendentes(true)
                              << " livres, " << aImprimir() << " na fila dos servidores)" << comSemente;
                break;
            }
            QThread::msleep(20);
            continue;
        }
        if (!atual && proxima < falhas.size()) {
            atual = proxima++;
            ultimoPasso.restart();
            // A server that writes its jobs down as a shop's does, every 30 s, from the job's creation to its kill.
            if (falhas[*atual].tipo == MortoAposImprimir) {
                const QString erro = servidorDe[estacoes[falhas[*atual].estacao].maquina]->anotarComPadrao(true);
                EXPECT_TRUE(erro.isEmpty()) << erro.toStdString() << comSemente;
            }
            pedir();
            armar();
            if (*atual == estoqueEm)
                iniciarEstoque();
            if (compartilhado && falhas[*atual].operacaoAvulsa)
                faltas.umaVez(falhas[*atual].operacaoAvulsa, falhas[*atual].respostaAvulsa);
        }
        QThread::msleep(20);
    }
    // The people who settle what waits are not kept waiting for slow stations.
    fimDasFalhas = true;
    for (const Estacao& e : estacoes)
        if (e.processo && e.processo->state() == QProcess::Running)
            e.processo->write("depressa\n");
    std::cout << pedidos.size() << " pedidos, " << falhas.size() << " falhas em " << relogio.elapsed() / 1000 << " s"
              << (compartilhado ? QStringLiteral(", %1 respostas do relé").arg(faltas.dadas()).toStdString() : "")
              << std::endl;
    faltas.aleatorias(false);
    faltas.calar(false);
    faltas.retirada(std::nullopt);
    if (testing::Test::HasFailure())
        return;
    for (const Falha& f : falhas)
        EXPECT_TRUE(f.disparada) << nome(f).toStdString() << comSemente;

    // Everything answers again: every request is settled, or shown waiting in every station's window, where a
    // person who looked at the printer (what came out, or waits in its queue with its whole document; not what
    // the servers or the claims record) chooses "Deixar como impresso" for one that printed and "Imprimir de
    // novo" for one that did not; it then prints once. A claim the server or the station's record could settle
    // is not one to put to a person.
    relogio.restart();
    qint64 escolhido = 0;
    QElapsedTimer escolha;
    int escolhas = 0;
    while (pendentes() > 0 && relogio.elapsed() < semProgresso && !testing::Test::HasFatalFailure()) {
        servir();
        // Shown alike in every window, and by one (the station that tried) as a request nobody can tell of.
        const qint64 mostrado = estacoes[0].aviso;
        const bool emTodas = mostrado > 0 &&
                             std::all_of(std::begin(estacoes), std::end(estacoes),
                                         [&](const Estacao& e) { return e.processo && e.aviso == mostrado; }) &&
                             std::any_of(std::begin(estacoes), std::end(estacoes), [&](const Estacao& e) {
                                 return e.textoAviso.contains(QStringLiteral("não se sabe se ele foi impresso"));
                             });
        const bool pendente =
            emTodas && conexao.selectValue(QStringLiteral("select count(*) from imprimiretiquetamobile where "
                                                          "codimpetiqueta = :p and not impresso"),
                                           {{QStringLiteral("p"), mostrado}})
                               .toInt() > 0;
        if (pendente && (mostrado != escolhido || escolha.elapsed() > noRitmo(10000))) {
            if (!estacoes[0].textoAviso.contains(QStringLiteral("não deixou")) && !conferirPosto(mostrado)) {
                QThread::msleep(50);
                continue;
            }
            const std::optional<bool> novo = olharImpressora(mostrado);
            if (!novo)
                break;
            std::cout << "pedido " << mostrado
                      << " aguarda em todas as estações: " << estacoes[0].textoAviso.toStdString() << "; "
                      << (*novo ? "nada saiu na impressora" : "saiu na impressora") << std::endl;
            estacoes[int(mostrado % 4)].processo->write(
                QStringLiteral("decidir %1 %2\n").arg(mostrado).arg(*novo ? "novo" : "impresso").toUtf8());
            escolhido = mostrado;
            escolha.start();
            ++escolhas;
        }
        QThread::msleep(50);
    }
    std::cout << "acertados em " << relogio.elapsed() / 1000 << " s, " << escolhas << " escolha(s) de quem olhou a "
              << "impressora" << std::endl;
    // The stock run's end, and what it counted printed against what its server printed, once the queue is done.
    relogio.restart();
    while (estoqueProcesso && relogio.elapsed() < semProgresso) {
        servir();
        QThread::msleep(50);
    }
    static const QRegularExpression conta(QStringLiteral("Etiquetas enviadas: ([\\d.]+) de ([\\d.]+)[. ]"));
    const QRegularExpressionMatch contadas = conta.match(fechamentos.value(fechamentos.size() - 1));
    EXPECT_TRUE(contadas.hasMatch()) << "o estoque terminou sem dizer quantas etiquetas enviou: "
                                     << fechamentos.join(u'\n').toStdString() << comSemente;
    const int enviadas = contadas.captured(1).remove(u'.').toInt();
    int impressasEstoque = 0;
    for (relogio.restart(); relogio.elapsed() < noRitmo(120000); QThread::msleep(500)) {
        impressasEstoque = 0;
        for (const auto& [produto, etiquetas] : servidorDe[maquinaEstoque]->etiquetasDoEstoque())
            impressasEstoque += etiquetas;
        if (impressasEstoque >= enviadas)
            break;
    }
    EXPECT_LE(enviadas, impressasEstoque) << "o estoque contou como enviadas etiquetas que não saíram: "
                                          << fechamentos.join(u'\n').toStdString() << comSemente;
    parar();
    verificar(true, QStringLiteral("no fim"));

    // What became of the requests on each kind of print server (where it printed, or whose claim was put to a
    // person): printed once, more than once, marked printed without printing, put to a person.
    const std::optional<std::map<qint64, int>> vezes = impressoes();
    const std::set<qint64> marcados = marcadosAgora();
    std::map<qint64, const Maquina*> ondeImprimiu;
    for (const auto& m : maquinas)
        for (const auto& [numero, t] : m->trabalhos().value_or(std::set<std::pair<int, QString>>()))
            if (const QRegularExpressionMatch r = nomeTrabalho.match(t); r.hasMatch() && doProduto.count(r.captured(1).toLongLong()))
                ondeImprimiu.try_emplace(doProduto[r.captured(1).toLongLong()], m.get());
    struct Resumo {
        int pedidos = 0, umaVez = 0, maisVezes = 0, marcadosSemImprimir = 0, aUmaPessoa = 0;
    };
    std::map<const Maquina*, Resumo> resumo;
    for (const auto& [pedido, motivo] : pedidos) {
        if (!motivo.isEmpty())
            continue;
        const Maquina* m = ondeImprimiu.count(pedido) ? ondeImprimiu[pedido]
                           : postoEm.count(pedido)    ? postoEm[pedido]
                                                      : nullptr;
        Resumo& r = resumo[m];
        const int n = vezes && vezes->count(pedido) ? vezes->at(pedido) : 0;
        ++r.pedidos;
        r.umaVez += n == 1;
        r.maisVezes += n > 1;
        r.marcadosSemImprimir += n == 0 && marcados.count(pedido);
        r.aUmaPessoa += postos.count(pedido) > 0;
    }
    for (const auto& [m, r] : resumo)
        std::cout << "resumo " << (m ? m->nome().toStdString() + " (" + m->historico() + ")" : std::string("sem servidor"))
                  << ": " << r.pedidos << " pedidos, " << r.umaVez << " impressos uma vez, " << r.maisVezes
                  << " impressos mais de uma vez, " << r.marcadosSemImprimir << " marcados sem imprimir, "
                  << r.aUmaPessoa << " postos para uma pessoa ("
                  << QString::number(r.pedidos ? 100.0 * r.aUmaPessoa / r.pedidos : 0.0, 'f', 1).toStdString()
                  << " %)" << std::endl;
}

TEST(FilaMobileEstresse, FourStationsOnTwoMachinesPrintEveryRequestExactlyOnceWhateverFailsAtEachStep)
{
    drenarComFalhas(false);
}

// The same on one print server shared over the network, the two machines' stations as two system users.
TEST(FilaMobileEstresse, StationsOfTwoSystemUsersOnOneSharedPrintServerPrintEveryRequestExactlyOnce)
{
    drenarComFalhas(true);
}

} // namespace
