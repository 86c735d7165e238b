// A station of the phone queue in a process of its own, for the test that drains the queue with several of them
// while faults come: it settles, claims and prints each request as the window's tick does, one small label per
// request sent to the print server through the program's print road (the claim's key in the job's name, the
// claim checked just before the job), and after any error starts over at its next round, as the tick does at
// the next tick. A request whose button is "Recusar" is refused as a label with bars of one dot. It runs until
// the file named by its last argument exists.
//
// The test puts its faults exactly at a step of a request (see PassosFila.h). It arms one by a line on this
// process's input, "armar <id> <passo> <tipo>" (the step's and the kind's numbers), and the next time this
// station reaches that step with a request that prints the fault happens there:
//  - 0, the connection: this station's database session is ended; at the claim the station then stands still,
//    as one held by a dialog with its link dead, until another station settled its claim;
//  - 1, the process killed (SIGKILL), after "falha <id>" on the output;
//  - 2, the print server silent: "calar <id>" asks the test to silence it, and the station goes on once it reads
//    "ok"; "falar <id>" says its print at that step is over;
//  - 3, the row restored: the request's row as it stands is copied, and written back once the station has
//    claimed its next request (after this one printed).
// "feito <id>" says the fault is over, once the print of the request it hit ended (the killed process says
// nothing more; its test sees it end).
//
// Arguments: machine name, printer, log folder, end file. Environment: FILA_PG_HOST, FILA_PG_PORT, FILA_PG_USER,
// FILA_PG_PASSWORD, FILA_PG_DATABASE, FILA_PRAZO and FILA_ENVIO (seconds), CUPS_SERVER.
#include "controls/FuncoesUteis.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/report/PrintSink.h"
#include "platform/report/ReportError.h"
#include "shell/FilaEtiquetaMobile.h"
#include "shell/PassosFila.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QThread>

#include <csignal>
#include <cstdio>
#include <poll.h>
#include <unistd.h>

namespace {

std::shared_ptr<const report::PreparedReport> folha(const QString& texto)
{
    auto folha = std::make_shared<report::PreparedReport>();
    folha->layoutName = QStringLiteral("estresse");
    report::PreparedItem item;
    item.rectMm = QRectF(5, 5, 80, 10);
    item.text = texto;
    item.color = Qt::black;
    folha->pages.push_back({QSizeF(100, 29), {item}});
    return folha;
}

void dizer(const QString& linha)
{
    const QByteArray l = linha.toUtf8() + '\n';
    (void)!::write(STDOUT_FILENO, l.constData(), size_t(l.size()));
}

// One line of the test's, waiting at most `ms` (-1: for as long as it takes). Empty when none came.
QString ouvir(int ms)
{
    static QByteArray guardado;
    QElapsedTimer relogio;
    relogio.start();
    for (;;) {
        if (const qsizetype fim = guardado.indexOf('\n'); fim >= 0) {
            const QString linha = QString::fromUtf8(guardado.left(fim));
            guardado.remove(0, fim + 1);
            return linha;
        }
        const int resta = ms < 0 ? -1 : std::max(0, ms - int(relogio.elapsed()));
        pollfd p{STDIN_FILENO, POLLIN, 0};
        if (::poll(&p, 1, resta) <= 0)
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
    Falhas(db::ConnectionSettings s, db::Connection& conexao) : m_settings(std::move(s)), m_conexao(conexao)
    {
        m_settings.applicationName = QStringLiteral("estacao estresse falhas");
    }

    void passo(PassoFila passo, qint64 pedido)
    {
        for (QString linha = ouvir(0); !linha.isEmpty(); linha = ouvir(0)) {
            const QStringList p = linha.split(u' ');
            if (p.size() == 4 && p[0] == QLatin1String("armar"))
                m_armada = {p[1].toInt(), PassoFila(p[2].toInt()), p[3].toInt()};
        }
        try {
            if (m_copia && passo == PassoFila::Reserva && pedido != m_copia->pedido)
                restaurar();
            // A request refused as it stands reaches no job: the fault waits for one that prints.
            if (!m_armada || m_armada->passo != passo || recusado(pedido))
                return;
            const Armada a = *std::exchange(m_armada, std::nullopt);
            dizer(QStringLiteral("falha %1").arg(a.id));
            switch (a.tipo) {
            case 0:
                encerrarConexao(passo, pedido);
                m_encerrada = a.id;
                break;
            case 1:
                std::raise(SIGKILL);
                break;
            case 2:
                dizer(QStringLiteral("calar %1").arg(a.id));
                while (ouvir(-1) != QLatin1String("ok")) {
                }
                m_calada = a.id;
                break;
            case 3:
                copiar(pedido, a.id);
                break;
            }
        } catch (const std::exception& e) {
            std::fprintf(stderr, "falha no passo %d: %s\n", int(passo), e.what());
        }
    }

    // The print of the request a fault hit is over: the next fault comes on what it left, not into it.
    void impressaoTerminada()
    {
        if (m_calada)
            dizer(QStringLiteral("falar %1").arg(*std::exchange(m_calada, std::nullopt)));
        if (m_encerrada)
            dizer(QStringLiteral("feito %1").arg(*std::exchange(m_encerrada, std::nullopt)));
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

    // A session of the test's own, which the faults do not end.
    db::Connection& lado()
    {
        if (!m_lado || !m_lado->ping()) {
            m_lado = std::make_unique<db::Connection>(m_settings);
            m_lado->open();
        }
        return *m_lado;
    }

    bool recusado(qint64 pedido)
    {
        return lado()
                   .selectValue(QStringLiteral("select nomebotao from imprimiretiquetamobile where codimpetiqueta = :p"),
                                {{QStringLiteral("p"), pedido}})
                   .toString() == QLatin1String("Recusar");
    }

    void encerrarConexao(PassoFila passo, qint64 pedido)
    {
        const QString chave =
            lado().selectValue(QStringLiteral("select reservachave from imprimiretiquetamobile where codimpetiqueta = :p"),
                             {{QStringLiteral("p"), pedido}})
                .toString();
        // Waits until the session is gone, so that its lock on the station's name is free.
        lado().execute(QStringLiteral("select pg_terminate_backend(cast(:pid as integer), 10000)"),
                     {{QStringLiteral("pid"), m_conexao.serverProcessId()}});
        if (passo != PassoFila::Reserva)
            return;
        QElapsedTimer relogio;
        relogio.start();
        while (relogio.elapsed() < 90000 &&
               lado().selectValue(QStringLiteral("select count(*) from imprimiretiquetamobile where codimpetiqueta = :p "
                                               "and not impresso and reservachave = :k"),
                                {{QStringLiteral("p"), pedido}, {QStringLiteral("k"), chave}})
                       .toInt() > 0)
            QThread::msleep(200);
    }

    void copiar(qint64 pedido, int id)
    {
        db::Query q(&lado());
        q.setSql(QStringLiteral("select impresso, reservaestacao, reservadoem::text as reservadoem, reservachave, "
                                "reservaimpressora, reservatrabalhos from imprimiretiquetamobile "
                                "where codimpetiqueta = :p"));
        q.paramByName(QStringLiteral("p")).setValue(pedido);
        q.open();
        Copia c{id, pedido, {}};
        for (const char* campo :
             {"impresso", "reservaestacao", "reservadoem", "reservachave", "reservaimpressora", "reservatrabalhos"})
            c.colunas.insert(QLatin1String(campo), q.fieldByName(QLatin1String(campo)).value());
        m_copia = std::move(c);
    }

    void restaurar()
    {
        QVariantMap params = m_copia->colunas;
        params.insert(QStringLiteral("p"), m_copia->pedido);
        lado().execute(QStringLiteral("update imprimiretiquetamobile set impresso = :impresso, reservaestacao = "
                                    ":reservaestacao, reservadoem = cast(:reservadoem as timestamptz), reservachave = "
                                    ":reservachave, reservaimpressora = :reservaimpressora, reservatrabalhos = "
                                    ":reservatrabalhos where codimpetiqueta = :p"),
                     params);
        dizer(QStringLiteral("feito %1").arg(std::exchange(m_copia, std::nullopt)->id));
    }

    db::ConnectionSettings m_settings;
    db::Connection& m_conexao;
    std::optional<Armada> m_armada;
    std::optional<int> m_calada;
    std::optional<int> m_encerrada;
    std::optional<Copia> m_copia;
    std::unique_ptr<db::Connection> m_lado;
};

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 5)
        return 2;
    const QString maquina = QString::fromLocal8Bit(argv[1]);
    const QString impressora = QString::fromLocal8Bit(argv[2]);
    DefinirPastaLogErro(QString::fromLocal8Bit(argv[3]));
    const QString fim = QString::fromLocal8Bit(argv[4]);

    db::ConnectionSettings s;
    s.host = qEnvironmentVariable("FILA_PG_HOST");
    s.port = qEnvironmentVariableIntValue("FILA_PG_PORT");
    s.user = qEnvironmentVariable("FILA_PG_USER");
    s.password = qEnvironmentVariable("FILA_PG_PASSWORD");
    s.database = qEnvironmentVariable("FILA_PG_DATABASE");
    s.applicationName = QStringLiteral("estacao estresse");
    s.connectTimeoutSeconds = 3;
    const std::chrono::seconds prazo(qEnvironmentVariableIntValue("FILA_PRAZO"));
    const std::chrono::seconds envio(qEnvironmentVariableIntValue("FILA_ENVIO"));

    EstacaoFilaMobile estacao;
    estacao.maquina = maquina;
    db::Connection conexao(s);
    db::Query verifica(&conexao);
    db::Query marca(&conexao);
    Falhas falhas(s, conexao);
    DefinirPassosFila([&](PassoFila passo, qint64 pedido) { falhas.passo(passo, pedido); });
    while (!QFile::exists(fim)) {
        try {
            conexao.open();
            FilaEtiquetaMobile fila(conexao, verifica, marca, estacao);
            fila.acertar(prazo, envio);
            while (const std::optional<PedidoEtiquetaMobile> pedido = fila.reservar(std::nullopt)) {
                const DesfechoPedidoMobile desfecho = fila.imprimirReservado([&]() -> std::optional<QString> {
                    if (pedido->nomebotao == QLatin1String("Recusar"))
                        throw report::RefusedLabel(QStringLiteral("barras de 1 ponto"));
                    const report::ScopedJobTitle titulo(QStringLiteral("pedido %1").arg(pedido->codimpetiqueta));
                    report::PrintJob job;
                    job.layoutName = QStringLiteral("estresse");
                    job.options = {impressora, 1, false};
                    job.report = folha(job.title);
                    report::jobRecorder()->deliver(job);
                    return std::nullopt;
                });
                falhas.impressaoTerminada();
                if (desfecho == DesfechoPedidoMobile::Incerto || QFile::exists(fim))
                    break;
            }
        } catch (const std::exception& e) {
            falhas.impressaoTerminada();
            std::fprintf(stderr, "%s: %s\n", qPrintable(estacao.nome), e.what());
        }
        // The test's lines are read at the steps; one that armed a fault is kept until then.
        QThread::msleep(150);
    }
    return 0;
}
