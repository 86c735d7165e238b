// A station of the phone queue in a process of its own, for the test that drains the queue with several of them
// on two machines while faults come: the program's main window over the shop's database, whose own tick (the
// slot of `Timer1`) prints the requests on this machine's print server (CUPS_SERVER) and settles claims, with
// the dialogs a tick shows answered as nobody at the station would: the error that stops the polling is
// acknowledged, and the station then ends (with 0) as a person would start the program again. It runs until
// the file named by its last argument exists.
//
// The test puts its faults exactly at a step of a request (see PassosFila.h). It arms one by a line on this
// process's input, "armar <id> <passo> <tipo>" (the step's and the kind's numbers), and the next time this
// station reaches that step with a request that can print the fault happens there:
//  - 0, the connection: the queue's database session is ended; at the claim the station then stands still,
//    as one held by a dialog with its link dead, until another station settled its claim;
//  - 1, the process killed (SIGKILL), after "falha <id> <pedido>" on the output;
//  - 2, the print server silent: "calar <id>" asks the test to silence it, and the station goes on once it reads
//    "ok"; "falar <id>" says its tick is over;
//  - 3, the row restored: the request's row as it stands is copied, and written back once the station has
//    claimed its next request (after this one printed);
//  - 4, the product list in use: another session takes the product table for itself until the tick is over;
//  - 5, the job purged at the print server: "expurgar <id> <pedido> <trabalho>" (the job's number, as the claim
//    lists it) asks the test to purge it there, and the station goes on once it reads "ok";
//  - 6, the same, and then the process killed;
//  - 7, the print server killed: "derrubar <id> <pedido> <trabalho>" asks the test to kill the station's print
//    server and start it again, and the station goes on once it reads "ok";
//  - 8, the station frozen: the process stops itself (SIGSTOP) after "falha <id> <pedido>", and goes on where
//    the test wakes it (SIGCONT);
//  - 9, the print server down: "cair <id> <pedido> <trabalho>" asks the test to kill the station's print server
//    (it starts it again once the tick is over), and the station goes on once it reads "ok"; where the print
//    then fails and the polling stops, the program stays open (no tick) until the test's line "reabrir", when it
//    ends as a person would close it (the test may meanwhile start another station of that machine again, by
//    "sair": that one ends, and the test starts it, so that it takes the first name free);
//  - 10, the print server killed before it wrote its jobs down: "perder <id> <pedido> <trabalho>" asks the test
//    to kill it, put back its files as they were before that job, and start it again (the job's number is then
//    given to the next job), and the station goes on once it reads "ok".
//  - 12, the station frozen as 8, its queue's session first told as "sessao <id> <pid>" (the server process of
//    that session, which the test ends while the station sleeps);
//  - 13, the print server's queue stopped: "parar <id> <pedido>" at the job's number (the document then waits in
//    the stopped queue), and once the server confirmed the document "esquecer <id> <pedido> <trabalho>" asks the
//    test to kill that server and start it again without the job (as one killed before it wrote the job down),
//    its finished jobs gone as its short history would let them go, and its queue started again;
//  - 14, the station frozen as 8 (the test answers the withdrawal of its job with no answer at all);
//  - 15, the print server's queue stopped: "parar <id> <pedido>" at the job's number, so that its document waits
//    in the stopped queue until the test starts it again.
//  - 16, as 12, and woken, the station reaches no database (its link down, a fresh connection too) until its print
//    ended: the record of its job's document is not written; it then says "semregistro <id> <pedido>" and, once it
//    reads "ok", connects to the database again.
//  - 17, the print server killed after it printed the job: "impresso <id> <pedido> <trabalho>" once the server
//    confirmed the document tells the test the job, which it watches print and then kills the server; the station
//    goes on at once; 18, the same, the station then frozen (SIGSTOP, its follower too) until the test wakes it
//    once the server is back: nobody saw the job print.
// A fault at the claim that lets the station go on (the print server silent) must land on a request this
// station goes on to print: "devolvida <id> <pedido>" when its tick gave that request back before its check.
// "falha <id> <pedido>" says a fault happened, "feito <id>" that it is over, once the tick it hit ended (the
// killed process says nothing more; its test sees it end). "pausa" and "segue" stop and resume the ticks.
// "parada <texto>" says the tick stopped the polling with that error; "inesperado <texto>", a dialog nobody
// expected (closed). After each tick, "aviso <pedido> <texto>" says which request the window's notice of
// requests that wait shows, with its text, when it changed ("aviso 0" once it is gone); "decidir <pedido> novo"
// or "decidir <pedido> impresso" clicks "Imprimir de novo" (confirmed) or "Deixar como impresso" on it, as a
// person who looked at the printer, between ticks, while the notice shows that request, and says "decidida
// <pedido>" once clicked or "descartada <pedido>" where the notice had moved on. "nome <estação>" says
// the name this instance holds in the queue, when it changes.
//
// With a third argument "estoque" the process is a person at that machine who prints the shop's stock instead:
// "Estoque" clicked, "Sim" to what it asks (going on from where an earlier run stopped), and its closing message
// acknowledged and told as "estoque <texto>" (its lines joined by " | "); where that message offers to go on,
// "Estoque" again, three times at most; then it ends with 0.
//
// Arguments: log folder, end file[, "estoque"]. Environment: FILA_PG_HOST, FILA_PG_PORT, FILA_PG_USER, FILA_PG_PASSWORD,
// FILA_PG_DATABASE, FILA_PRAZO, FILA_ENVIO and FILA_AVISO (seconds), FILA_TICK (ms between ticks while no fault is
// armed on it, until the test's line "depressa": a slow, busy station; 150 when not set), CUPS_SERVER, ETIQUETA_MAQUINA,
// ETIQUETA_MAQUINAS, and FILA_RELOGIO: seconds this machine's clock is off (a shop PC set wrong, or with the
// right local time in a wrong time zone), which every clock reading of the process takes, Qt's and libcups'
// alike (the clocks that measure intervals stay as they are). "pronta <segundos>" says the time it reads.
#include "controls/FuncoesUteis.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/vcl/Forms.h"
#include "shell/ConfiguracaoEtiqueta.h"
#include "shell/ContextoAplicacao.h"
#include "shell/runs/FilaEtiquetaMobile.h"
#include "shell/runs/ImpressaoMobile.h"
#include "shell/runs/PassosFila.h"
#include "shell/TFImprimeEtiqueta.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dlfcn.h>
#include <poll.h>
#include <sys/time.h>
#include <unistd.h>

// The machine's clock off by FILA_RELOGIO seconds: these definitions stand before the C library's for every
// library of the process (the program's own lookup scope comes first), so Qt, libstdc++ and libcups read the
// shifted time; the monotonic clocks timers use are left alone.
namespace {
time_t desvioRelogio()
{
    static const time_t desvio = [] {
        const char* v = std::getenv("FILA_RELOGIO");
        return v ? time_t(std::strtoll(v, nullptr, 10)) : time_t(0);
    }();
    return desvio;
}
bool relogioDeParede(clockid_t relogio)
{
    return relogio == CLOCK_REALTIME || relogio == CLOCK_REALTIME_COARSE;
}
} // namespace

extern "C" __attribute__((visibility("default"))) int clock_gettime(clockid_t relogio, struct timespec* agora) noexcept
{
    using Original = int (*)(clockid_t, struct timespec*);
    static const auto original = reinterpret_cast<Original>(::dlsym(RTLD_NEXT, "clock_gettime"));
    const int r = original(relogio, agora);
    if (r == 0 && relogioDeParede(relogio))
        agora->tv_sec += desvioRelogio();
    return r;
}

extern "C" __attribute__((visibility("default"))) int gettimeofday(struct timeval* agora, void* zona) noexcept
{
    struct timespec t {};
    const int r = clock_gettime(CLOCK_REALTIME, &t);
    if (r == 0) {
        agora->tv_sec = t.tv_sec;
        agora->tv_usec = suseconds_t(t.tv_nsec / 1000);
    }
    if (zona)
        std::memset(zona, 0, sizeof(struct timezone));
    return r;
}

extern "C" __attribute__((visibility("default"))) time_t time(time_t* agora) noexcept
{
    struct timespec t {};
    clock_gettime(CLOCK_REALTIME, &t);
    if (agora)
        *agora = t.tv_sec;
    return t.tv_sec;
}

namespace {

void dizer(const QString& linha)
{
    const QByteArray l = linha.toUtf8() + '\n';
    (void)!::write(STDOUT_FILENO, l.constData(), size_t(l.size()));
}

// One line of the test's, waiting at most `ms` (-1: for as long as it takes). Empty when none came.
QString ouvir(int ms)
{
    static QByteArray guardado;
    for (;;) {
        if (const qsizetype fim = guardado.indexOf('\n'); fim >= 0) {
            const QString linha = QString::fromUtf8(guardado.left(fim));
            guardado.remove(0, fim + 1);
            return linha;
        }
        pollfd p{STDIN_FILENO, POLLIN, 0};
        if (::poll(&p, 1, ms) <= 0)
            return {};
        char buffer[256];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) // the test is gone
            std::_Exit(3);
        guardado.append(buffer, n);
    }
}

// The faults the test arms, each at its step; one at a time.
class Falhas {
public:
    Falhas(db::ConnectionSettings s, TFImprimeEtiqueta& janela) : m_settings(std::move(s)), m_janela(janela)
    {
        m_settings.applicationName = QStringLiteral("estacao estresse falhas");
    }

    bool pausada() const { return m_pausada; }
    // A fault waits for its step here: the station ticks at the test's pace, however slow it is otherwise.
    bool armada() const { return m_armada.has_value(); }
    // "depressa": the station ticks at the test's pace from now on.
    bool depressa() const { return m_depressa; }
    // "sair": the program ends as a person closes it, to be started again.
    bool sair() const { return m_sair; }
    // The polling stopped after a fault that leaves the program open: it stays, without ticks, until
    // "reabrir".
    bool ficaAberta() const { return m_ficaAberta && !m_reabrir; }

    // A person's choices the test sent, taken between ticks: the request and whether to print it again.
    std::vector<std::pair<qint64, bool>> decisoes() { return std::exchange(m_decisoes, {}); }
    bool decisoesEsperando() const { return !m_decisoes.empty(); }

    // The test's lines that came; "ok" is waited for where a fault needs it.
    void ler()
    {
        for (QString linha = ouvir(0); !linha.isEmpty(); linha = ouvir(0))
            tratar(linha);
    }

    void passo(PassoFila passo, qint64 pedido)
    {
        ler();
        try {
            if (m_copia && passo == PassoFila::Reserva && pedido != m_copia->pedido)
                restaurar();
            if (m_naReserva && passo == PassoFila::Conferencia && pedido == m_naReserva->second)
                m_naReserva.reset();
            // The second half of a fault that hit this request's job's number: once its document is confirmed.
            if (m_esquecer && passo == PassoFila::DocumentoConfirmado && pedido == m_esquecer->second) {
                const int id = std::exchange(m_esquecer, std::nullopt)->first;
                dizer(QStringLiteral("esquecer %1 %2 %3").arg(id).arg(pedido).arg(ultimoTrabalho(pedido)));
                aguardarOk();
                return;
            }
            // Its print ended without the record of its document: its link comes back once the test says so.
            if (m_semRegistro && passo == PassoFila::Trabalhos && pedido == m_semRegistro->second) {
                const int id = std::exchange(m_semRegistro, std::nullopt)->first;
                dizer(QStringLiteral("semregistro %1 %2").arg(id).arg(pedido));
                aguardarOk();
                // Its link back: connected anew, as a station whose network came back.
                m_janela.ConexaoFilaMobile->setSettings(m_fila);
                m_janela.ConexaoFilaMobile->open();
                return;
            }
            // A request refused as it stands reaches no job: the fault waits for one that prints.
            if (!m_armada || m_armada->passo != passo || !imprimivel(pedido))
                return;
            const Armada a = *std::exchange(m_armada, std::nullopt);
            dizer(QStringLiteral("falha %1 %2").arg(a.id).arg(pedido));
            switch (a.tipo) {
            case 0:
                encerrarConexao(passo, pedido);
                m_aoFimDoTick = a.id;
                break;
            case 1:
                std::raise(SIGKILL);
                break;
            case 2:
                if (passo == PassoFila::Reserva)
                    m_naReserva = std::pair{a.id, pedido};
                dizer(QStringLiteral("calar %1").arg(a.id));
                aguardarOk();
                m_calada = a.id;
                break;
            case 3:
                copiar(pedido, a.id);
                break;
            case 4:
                travarProdutos();
                m_aoFimDoTick = a.id;
                break;
            case 5:
            case 6:
                dizer(QStringLiteral("expurgar %1 %2 %3").arg(a.id).arg(pedido).arg(ultimoTrabalho(pedido)));
                aguardarOk();
                if (a.tipo == 6)
                    std::raise(SIGKILL);
                m_aoFimDoTick = a.id;
                break;
            case 7:
            case 9:
                dizer(QStringLiteral("%1 %2 %3 %4")
                          .arg(a.tipo == 9 ? QStringLiteral("cair") : QStringLiteral("derrubar"))
                          .arg(a.id)
                          .arg(pedido)
                          .arg(ultimoTrabalho(pedido)));
                aguardarOk();
                m_ficaAberta = a.tipo == 9;
                m_aoFimDoTick = a.id;
                break;
            case 12:
            case 16:
                dizer(QStringLiteral("sessao %1 %2").arg(a.id).arg(m_janela.ConexaoFilaMobile->serverProcessId()));
                if (a.tipo == 16) {
                    // Its link down when it wakes: every connection fails, as at an address nothing answers.
                    m_fila = m_janela.ConexaoFilaMobile->settings();
                    db::ConnectionSettings semRede = m_fila;
                    semRede.host = QStringLiteral("127.0.0.1");
                    semRede.port = 1;
                    semRede.connectTimeoutSeconds = 2;
                    m_janela.ConexaoFilaMobile->setSettings(semRede);
                    m_semRegistro = std::pair{a.id, pedido};
                }
                [[fallthrough]];
            case 8:
            case 11:
            case 14:
                std::raise(SIGSTOP);
                m_aoFimDoTick = a.id;
                break;
            case 13:
            case 15:
                dizer(QStringLiteral("parar %1 %2").arg(a.id).arg(pedido));
                aguardarOk();
                if (a.tipo == 13)
                    m_esquecer = std::pair{a.id, pedido};
                m_aoFimDoTick = a.id;
                break;
            case 10:
                dizer(QStringLiteral("perder %1 %2 %3").arg(a.id).arg(pedido).arg(ultimoTrabalho(pedido)));
                aguardarOk();
                m_aoFimDoTick = a.id;
                break;
            case 17:
            case 18:
                dizer(QStringLiteral("impresso %1 %2 %3").arg(a.id).arg(pedido).arg(ultimoTrabalho(pedido)));
                if (a.tipo == 18)
                    std::raise(SIGSTOP);
                break;
            }
        } catch (const std::exception& e) {
            std::fprintf(stderr, "falha no passo %d: %s\n", int(passo), e.what());
        }
    }

    // The tick a fault hit is over: the next fault comes on what it left, not into it. `parou`: the polling
    // stopped.
    void tickTerminado(bool parou)
    {
        // Left open only where the tick the fault hit stopped the polling.
        if (!parou)
            m_ficaAberta = false;
        m_esquecer.reset();
        if (m_naReserva) {
            dizer(QStringLiteral("devolvida %1 %2").arg(m_naReserva->first).arg(m_naReserva->second));
            m_naReserva.reset();
        }
        if (m_travada) {
            try {
                lado().rollback();
            } catch (const std::exception& e) {
                std::fprintf(stderr, "lista liberada: %s\n", e.what());
            }
            m_travada = false;
        }
        if (m_calada)
            dizer(QStringLiteral("falar %1").arg(*std::exchange(m_calada, std::nullopt)));
        if (m_aoFimDoTick)
            dizer(QStringLiteral("feito %1").arg(*std::exchange(m_aoFimDoTick, std::nullopt)));
    }

private:
    struct Armada {
        int id;
        PassoFila passo;
        int tipo;
    };
    struct Copia {
        int id;
        qint64 pedido;
        QVariantMap colunas;
    };

    void aguardarOk()
    {
        for (QString linha = ouvir(-1); linha != QLatin1String("ok"); linha = ouvir(-1))
            tratar(linha);
        // Lines read with the "ok" are kept in ouvir's buffer, and stdin's notifier never fires for them: taken now,
        // or a "segue" among them would leave this station paused.
        ler();
    }

    // The number of the last job the claim of `pedido` lists.
    int ultimoTrabalho(qint64 pedido)
    {
        const QString lista =
            lado()
                .selectValue(
                    QStringLiteral("select reservatrabalhos from imprimiretiquetamobile where codimpetiqueta = :p"),
                    {{QStringLiteral("p"), pedido}})
                .toString();
        return lista.section(u'#', -1).toInt();
    }

    void tratar(const QString& linha)
    {
        const QStringList p = linha.split(u' ');
        if (p.size() == 3 && p[0] == QLatin1String("decidir"))
            m_decisoes.push_back({p[1].toLongLong(), p[2] == QLatin1String("novo")});
        else if (p.size() == 4 && p[0] == QLatin1String("armar"))
            m_armada = Armada{p[1].toInt(), PassoFila(p[2].toInt()), p[3].toInt()};
        else if (linha == QLatin1String("pausa"))
            m_pausada = true;
        else if (linha == QLatin1String("segue"))
            m_pausada = false;
        else if (linha == QLatin1String("reabrir"))
            m_reabrir = true;
        else if (linha == QLatin1String("sair"))
            m_sair = true;
        else if (linha == QLatin1String("depressa"))
            m_depressa = true;
    }

    // A session of the test's own, which the faults do not end.
    db::Connection& lado()
    {
        if (!m_lado) {
            m_lado = std::make_unique<db::Connection>(m_settings);
            m_lado->open();
        }
        return *m_lado;
    }

    bool imprimivel(qint64 pedido)
    {
        return lado()
                   .selectValue(QStringLiteral("select count(*) from imprimiretiquetamobile where codimpetiqueta = :p "
                                               "and qtdimp >= 1 and nomebotao = 'BitBtn2'"),
                                {{QStringLiteral("p"), pedido}})
                   .toInt() > 0;
    }

    void encerrarConexao(PassoFila passo, qint64 pedido)
    {
        const QString chave =
            lado()
                .selectValue(
                    QStringLiteral("select reservachave from imprimiretiquetamobile where codimpetiqueta = :p"),
                    {{QStringLiteral("p"), pedido}})
                .toString();
        // Waits until the session is gone, so that its lock on the station's name is free.
        lado().execute(QStringLiteral("select pg_terminate_backend(cast(:pid as integer), 60000)"),
                       {{QStringLiteral("pid"), m_janela.ConexaoFilaMobile->serverProcessId()}});
        if (passo != PassoFila::Reserva)
            return;
        while (lado()
                   .selectValue(QStringLiteral("select count(*) from imprimiretiquetamobile where codimpetiqueta = :p "
                                               "and not impresso and reservachave = :k"),
                                {{QStringLiteral("p"), pedido}, {QStringLiteral("k"), chave}})
                   .toInt() > 0) {
            if (const QString linha = ouvir(200); !linha.isEmpty())
                tratar(linha);
        }
        ler();
    }

    void copiar(qint64 pedido, int id)
    {
        db::Query q(&lado());
        q.setSql(QStringLiteral("select impresso, reservaestacao, reservadoem::text as reservadoem, reservachave, "
                                "reservaimpressora, reservatrabalhos, reservadocumentos, reservarecusados "
                                "from imprimiretiquetamobile "
                                "where codimpetiqueta = :p"));
        q.paramByName(QStringLiteral("p")).setValue(pedido);
        q.open();
        Copia c{id, pedido, {}};
        for (const char* campo : {"impresso", "reservaestacao", "reservadoem", "reservachave", "reservaimpressora",
                                  "reservatrabalhos", "reservadocumentos", "reservarecusados"})
            c.colunas.insert(QLatin1String(campo), q.fieldByName(QLatin1String(campo)).value());
        m_copia = std::move(c);
    }

    void restaurar()
    {
        QVariantMap params = m_copia->colunas;
        params.insert(QStringLiteral("p"), m_copia->pedido);
        lado().execute(
            QStringLiteral("update imprimiretiquetamobile set impresso = :impresso, reservaestacao = "
                           ":reservaestacao, reservadoem = cast(:reservadoem as timestamptz), reservachave = "
                           ":reservachave, reservaimpressora = :reservaimpressora, reservatrabalhos = "
                           ":reservatrabalhos, reservadocumentos = :reservadocumentos, reservarecusados = "
                           ":reservarecusados where codimpetiqueta = :p"),
            params);
        dizer(QStringLiteral("feito %1").arg(std::exchange(m_copia, std::nullopt)->id));
    }

    void travarProdutos()
    {
        lado().beginTransaction();
        m_travada = true;
        lado().execute(QStringLiteral("lock table produto in access exclusive mode"));
    }

    db::ConnectionSettings m_settings;
    TFImprimeEtiqueta& m_janela;
    std::optional<Armada> m_armada;
    std::optional<int> m_calada;
    std::optional<std::pair<int, qint64>> m_naReserva; // a claim-step fault and its request, until its check
    std::optional<std::pair<int, qint64>> m_esquecer;  // a fault's second half and its request, until its document
    std::optional<std::pair<int, qint64>> m_semRegistro; // a fault that keeps the link down, until its print ended
    db::ConnectionSettings m_fila;                       // the queue's connection as it was before
    std::optional<int> m_aoFimDoTick;
    std::optional<Copia> m_copia;
    bool m_travada = false;
    bool m_pausada = false;
    bool m_depressa = false;
    bool m_ficaAberta = false;
    bool m_reabrir = false;
    bool m_sair = false;
    std::vector<std::pair<qint64, bool>> m_decisoes;
    std::unique_ptr<db::Connection> m_lado;
};

QString semMnemonico(QString texto)
{
    return texto.remove(u'&');
}

// The dialog a tick shows: the error that stops the polling is acknowledged; any other is unexpected here.
void responder(QWidget* dialogo)
{
    QStringList textos;
    for (const QLabel* l : dialogo->findChildren<QLabel*>())
        if (l->isVisible() && !l->text().isEmpty())
            textos << l->text();
    const QString texto = textos.join(u' ').simplified();
    // A person's "Imprimir de novo": confirmed; and what the window says when it could not be done so (the
    // request left as it was, or marked printed, and why).
    const bool escolha = texto.startsWith(QLatin1String("Imprimir de novo o pedido ")) ||
                         texto.contains(QStringLiteral(" não foi liberado para imprimir de novo: ")) ||
                         (texto.startsWith(QLatin1String("O pedido ")) &&
                          texto.contains(QStringLiteral(" do celular não foi alterado: ")));
    for (QAbstractButton* b : dialogo->findChildren<QAbstractButton*>()) {
        const QString botao = semMnemonico(b->text());
        if (escolha && b->isVisible() && (botao == QLatin1String("Sim") || botao == QLatin1String("OK"))) {
            if (!texto.startsWith(QLatin1String("Imprimir de novo")))
                dizer(QStringLiteral("dito ") + texto);
            b->click();
            return;
        }
    }
    if (texto.endsWith(QLatin1String(" Erro ao verificar etiquetas Mobile"))) {
        for (QAbstractButton* b : dialogo->findChildren<QAbstractButton*>()) {
            if (b->isVisible() && semMnemonico(b->text()) == QLatin1String("OK")) {
                dizer(QStringLiteral("parada ") + texto);
                b->click();
                return;
            }
        }
    }
    dizer(QStringLiteral("inesperado ") + dialogo->metaObject()->className() + u' ' + texto);
    dialogo->close();
}

// The stock run, as a person at the station prints it: see the top of this file.
int imprimirEstoque(TFImprimeEtiqueta& janela)
{
    QString fechamento;
    QTimer dialogos;
    dialogos.setInterval(50);
    QObject::connect(&dialogos, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal->objectName() == QLatin1String("ProgressoEstoque"))
            return;
        QStringList textos;
        for (const QLabel* l : modal->findChildren<QLabel*>())
            if (l->isVisible() && !l->text().isEmpty())
                textos << l->text();
        const QString texto = textos.join(u' ');
        const auto botao = [&](const QString& nome) -> QAbstractButton* {
            for (QAbstractButton* b : modal->findChildren<QAbstractButton*>())
                if (b->isVisible() && semMnemonico(b->text()) == nome)
                    return b;
            return nullptr;
        };
        if (QAbstractButton* sim = botao(QStringLiteral("Sim"))) {
            sim->click();
        } else if (texto.contains(QStringLiteral("Impressão do estoque"))) {
            // Its button may not be shown yet: the next look clicks it.
            if (QAbstractButton* ok = botao(QStringLiteral("OK"))) {
                fechamento = texto;
                ok->click();
            }
        } else {
            dizer(QStringLiteral("inesperado ") + modal->metaObject()->className() + u' ' + texto.simplified());
            modal->close();
        }
    });
    dialogos.start();
    // The stock's model (ESTOQUE_MODELO) in the settings this program holds, the queue's left as they are.
    db::Table& configuracao = janela.tabimprimeetiqueta;
    configuracao.edit();
    configuracao.fieldByName(QStringLiteral("modelo")).setValue(qEnvironmentVariable("ESTOQUE_MODELO"));
    configuracao.post();
    for (int vez = 0; vez < 4; ++vez) {
        fechamento.clear();
        janela.BitBtnImprimirEstoqueClick();
        dizer(QStringLiteral("estoque ") + QString(fechamento).replace(u'\n', QStringLiteral(" | ")));
        if (!fechamento.contains(QStringLiteral("Continuar de onde parou?")))
            break;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // The window is not shown: a dialog closed is no reason to end; the station ends where it says so.
    QApplication::setQuitOnLastWindowClosed(false);
    if (argc != 3 && !(argc == 4 && QByteArray(argv[3]) == "estoque"))
        return 2;
    DefinirPastaLogErro(QString::fromLocal8Bit(argv[1]));
    const QString fim = QString::fromLocal8Bit(argv[2]);

    db::ConnectionSettings s;
    s.host = qEnvironmentVariable("FILA_PG_HOST");
    s.port = qEnvironmentVariableIntValue("FILA_PG_PORT");
    s.user = qEnvironmentVariable("FILA_PG_USER");
    s.password = qEnvironmentVariable("FILA_PG_PASSWORD");
    s.database = qEnvironmentVariable("FILA_PG_DATABASE");
    s.applicationName = QStringLiteral("estacao estresse");
    DefinirPrazosFila({std::chrono::seconds(qEnvironmentVariableIntValue("FILA_PRAZO")),
                       std::chrono::seconds(qEnvironmentVariableIntValue("FILA_ENVIO")),
                       std::chrono::seconds(qEnvironmentVariableIntValue("FILA_AVISO")),
                       qEnvironmentVariableIsSet("FILA_REGISTRO")
                           ? std::chrono::seconds(qEnvironmentVariableIntValue("FILA_REGISTRO"))
                           : std::chrono::seconds(PrazoRegistroMobile)});

    // The program's start as the shop's tests make it: the connection, the settings row, the product list.
    ContextoAplicacao contexto;
    contexto.ZConnection1.setSettings(s);
    contexto.ZConnection1.open();
    AbrirConfiguracaoEtiqueta(contexto.tabimprimeetiqueta);
    contexto.definirConectado(true);
    TFImprimeEtiqueta janela(&contexto);
    vcl::bindFormVariable(FImprimeEtiqueta, &janela);
    janela.AbrirListaProdutos();

    if (argc == 4)
        return imprimirEstoque(janela);

    Falhas falhas(s, janela);
    DefinirPassosFila([&](PassoFila passo, qint64 pedido) { falhas.passo(passo, pedido); });

    QSocketNotifier entrada(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&entrada, &QSocketNotifier::activated, [&] { falhas.ler(); });

    // The window's tick is its timer's slot, run here more often than a shop's 5 s and held by "pausa"; the
    // timer itself stays on as the window's sign that the polling goes on. A tick waits in a dialog or paints
    // its waiting window on the event loop: no tick starts inside another.
    QTimer& polling = *janela.Timer1;
    polling.setInterval(24 * 3600 * 1000);
    polling.start();
    bool noTick = false;
    // The request the notice of requests that wait shows, told to the test when it changes.
    qint64 avisado = 0;
    QString avisadoTexto;
    const auto avisar = [&] {
        const auto* texto = janela.findChild<QLabel*>(QStringLiteral("TextoPedidosMobile"));
        const bool visivel = texto && texto->isVisibleTo(&janela);
        const QString agora = visivel ? texto->text() : QString();
        if (agora == avisadoTexto)
            return;
        avisadoTexto = agora;
        static const QRegularExpression numero(QStringLiteral("^O pedido (\\d+) do celular"));
        avisado = numero.match(agora).captured(1).toLongLong();
        dizer(QStringLiteral("aviso %1 %2").arg(avisado).arg(QString(agora).replace(u'\n', u' ')));
    };
    // The name this instance holds in the queue, told to the test when it changes.
    QString nomeDito;
    const auto dizerNome = [&] {
        const QString nome = EstacaoFilaDaJanela(janela).nome;
        if (nome != std::exchange(nomeDito, nome))
            dizer(QStringLiteral("nome ") + nome);
    };
    QTimer ticks;
    ticks.setInterval(150);
    const qint64 intervalo = qEnvironmentVariableIsSet("FILA_TICK") ? qEnvironmentVariableIntValue("FILA_TICK") : 150;
    QElapsedTimer desdeTick;
    QObject::connect(&ticks, &QTimer::timeout, &app, [&] {
        if (noTick)
            return;
        // A slow station ticks at its own interval, its first tick too (a station started again settles its old
        // claims late), unless a fault waits for its step here, a person's choice waits for its click, or its end
        // was asked for.
        if (!QFile::exists(fim) && !falhas.sair() && !falhas.armada() && !falhas.decisoesEsperando() &&
            !falhas.depressa() && polling.isActive() && desdeTick.isValid() && desdeTick.elapsed() < intervalo)
            return;
        // The polling stopped: the program has to start again (unless it is left open).
        if (!QFile::exists(fim) && !polling.isActive() && falhas.ficaAberta())
            return;
        if (QFile::exists(fim) || !polling.isActive() || falhas.sair()) {
            app.exit(0);
            return;
        }
        if (falhas.pausada())
            return;
        noTick = true;
        desdeTick.start();
        janela.Timer1Timer();
        noTick = false;
        falhas.tickTerminado(!polling.isActive());
        dizerNome();
        avisar();
        for (const auto& [pedido, deNovo] : falhas.decisoes()) {
            // The notice moved on: the choice is not made, and the test is told, to look and choose again.
            if (avisado != pedido) {
                dizer(QStringLiteral("descartada %1").arg(pedido));
                continue;
            }
            auto* botao = janela.findChild<QAbstractButton*>(deNovo ? QStringLiteral("ImprimirPedidoMobileDeNovo")
                                                                    : QStringLiteral("DeixarPedidoMobile"));
            if (botao)
                botao->click();
            dizer(QStringLiteral("%1 %2").arg(botao ? u"decidida" : u"descartada").arg(pedido));
            avisar();
        }
    });
    QTimer dialogos;
    dialogos.setInterval(50);
    QObject::connect(&dialogos, &QTimer::timeout, &app, [&] {
        if (QWidget* modal = QApplication::activeModalWidget())
            responder(modal);
    });
    dialogos.start();
    if (intervalo > 150)
        desdeTick.start();
    ticks.start();
    dizer(QStringLiteral("pronta %1").arg(QDateTime::currentSecsSinceEpoch()));
    const int codigo = app.exec();
    DefinirPassosFila({});
    return codigo;
}
