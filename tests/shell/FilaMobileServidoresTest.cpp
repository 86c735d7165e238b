// The phone queue in a shop where each machine has a print server of its own, each with a queue of the same
// name: a claim is settled only by the server that took its job. A station whose own server is another one
// asks that server, or, when it cannot reach it, leaves the claim and says so in the error log once; a queue
// the asked server does not have is an answer (no job there), a claim without its key or its time is given
// back, and a server that hides job names from this user is said to, not taken for one without the job.
// Server A is the test CUPS server; server B, with a queue of A's queue's name, is started here, and shows a
// job's name to nobody but its owner (JobPrivateValues).
#include "controls/FuncoesUteis.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/report/PreparedReport.h"
#include "platform/report/PrintSink.h"
#include "platform/report/ServerJobs.h"
#include "shell/AtualizacaoBanco.h"
#include "shell/runs/FilaEtiquetaMobile.h"
#include "shell/runs/PassosFila.h"
#include "shell/runs/SeguidorTrabalhosMobile.h"
#include "shell/runs/TrabalhosReservaMobile.h"
#include "tests/support/IppFaultRelay.h"
#include "tests/platform/report/CupsRelay.h"
#include "tests/platform/report/ReportTestTools.h"
#include "tests/shell/BancoTeste.h"
#include "tests/shell/ServidorCupsProprio.h"
#include "tests/support/Sockets.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QThread>
#include <QUuid>

#include <arpa/inet.h>
#include <csignal>
#include <cups/cups.h>
#include <atomic>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;


QString lpadmin() { return QStringLiteral("/usr/sbin/lpadmin"); }

// One station (one running program) on a machine: its own connection and what it keeps between ticks.
struct Estacao {
    Estacao(const db::ConnectionSettings& s, const QString& maquina) : conexao(s), verifica(&conexao), marca(&conexao)
    {
        conexao.open();
        estado.maquina = maquina;
        fila.emplace(conexao, verifica, marca, estado);
    }
    // A tick's settling with no time to wait for a station that is gone or a job on its way, then the wait for
    // what the print servers answer (taken at the next settling).
    void acertar()
    {
        fila->acertar(0s, 0s);
        ASSERT_TRUE(estado.aguardarServidor(60s));
    }
    // A tick's prints: every request it can claim goes to `impressora` on this process's print server. With
    // `confirmar`, the ticks after it, until the server showed each job it took printing or ended and the request
    // is marked (bounded).
    int drenar(const QString& impressora, bool confirmar = true)
    {
        int impressos = 0;
        while (const std::optional<PedidoEtiquetaMobile> p = fila->reservar(std::nullopt)) {
            fila->imprimirReservado([&] { return imprimir(impressora, p->codimpetiqueta); });
            ++impressos;
        }
        const auto aConfirmar = [&] {
            return std::any_of(estado.naoMarcados.begin(), estado.naoMarcados.end(),
                               [](const auto& r) { return r.second.enviada; });
        };
        QElapsedTimer relogio;
        relogio.start();
        while (confirmar && aConfirmar() && relogio.elapsed() < 60000) {
            acertar();
            QThread::msleep(100);
        }
        return impressos;
    }
    // One small label sent through the print road, where the queue checks its claim and keys the job.
    static std::optional<QString> imprimir(const QString& impressora, qint64 pedido)
    {
        auto folha = std::make_shared<report::PreparedReport>();
        folha->layoutName = QStringLiteral("servidores");
        report::PreparedItem item;
        item.rectMm = QRectF(5, 5, 80, 10);
        item.text = QStringLiteral("pedido %1").arg(pedido);
        item.color = Qt::black;
        folha->pages.push_back({QSizeF(100, 29), {item}});
        const report::ScopedJobTitle titulo(QStringLiteral("pedido %1").arg(pedido));
        report::PrintJob job;
        job.layoutName = folha->layoutName;
        job.options = {impressora, 1, false};
        job.report = folha;
        report::jobRecorder()->deliver(job);
        return std::nullopt;
    }

    db::Connection conexao;
    db::Query verifica;
    db::Query marca;
    EstacaoFilaMobile estado;
    std::optional<FilaEtiquetaMobile> fila;
};

// Something on a loopback port that is not a print server: it answers every request with "404 Not Found" (a
// web server or proxy at a print server's address), or starts an answer and sends one byte of it every half
// second, never ending it. Counts the connections their clients ended.
class ServidorFalso {
public:
    enum class Modo { NaoEncontrado, Gotejando };
    explicit ServidorFalso(Modo modo) : m_modo(modo), m_escuta(testsupport::listenOn(0))
    {
        sockaddr_in a{};
        socklen_t n = sizeof a;
        ::getsockname(m_escuta, reinterpret_cast<sockaddr*>(&a), &n);
        m_porta = ntohs(a.sin_port);
        m_linha = std::thread([this] { rodar(); });
    }
    ~ServidorFalso()
    {
        m_parar = true;
        m_linha.join();
        ::close(m_escuta);
    }
    ServidorFalso(const ServidorFalso&) = delete;
    ServidorFalso& operator=(const ServidorFalso&) = delete;

    QString endereco() const { return QStringLiteral("127.0.0.1:%1").arg(m_porta); }
    int encerradas() const { return m_encerradas; }
    int pedidos() const { return m_pedidos; }

private:
    struct Cliente {
        int fd;
        QByteArray lido;
        bool respondendo = false;
    };
    void rodar()
    {
        std::vector<Cliente> clientes;
        QElapsedTimer gota;
        gota.start();
        while (!m_parar) {
            std::vector<pollfd> fds{{m_escuta, POLLIN, 0}};
            for (const Cliente& c : clientes)
                fds.push_back({c.fd, POLLIN, 0});
            ::poll(fds.data(), fds.size(), 100);
            if (fds[0].revents & POLLIN) {
                const int fd = ::accept4(m_escuta, nullptr, nullptr, SOCK_CLOEXEC);
                if (fd >= 0)
                    clientes.push_back({fd, {}});
            }
            const bool pingar = gota.elapsed() >= 500;
            if (pingar)
                gota.restart();
            for (size_t i = 0; i < clientes.size(); ++i) {
                Cliente& c = clientes[i];
                bool fim = false;
                if (i + 1 < fds.size() && (fds[i + 1].revents & (POLLIN | POLLHUP | POLLERR))) {
                    char buffer[4096];
                    const ssize_t n = ::recv(c.fd, buffer, sizeof buffer, 0);
                    fim = n <= 0;
                    if (n > 0)
                        c.lido.append(buffer, n);
                }
                if (!fim && !c.respondendo && c.lido.contains("\r\n\r\n")) {
                    c.respondendo = true;
                    ++m_pedidos;
                    const QByteArray resposta =
                        m_modo == Modo::NaoEncontrado
                            ? QByteArrayLiteral("HTTP/1.1 404 Not Found\r\nContent-Type: text/html\r\n"
                                                "Content-Length: 9\r\nConnection: close\r\n\r\nNot Found")
                            : QByteArrayLiteral("HTTP/1.1 200 OK\r\nX-Espera: ");
                    fim = !testsupport::writeAll(c.fd, resposta.constData(), resposta.size());
                } else if (!fim && c.respondendo && m_modo == Modo::Gotejando && pingar) {
                    fim = !testsupport::writeAll(c.fd, "a", 1);
                }
                if (fim) {
                    ::close(c.fd);
                    ++m_encerradas;
                    clientes.erase(clientes.begin() + qsizetype(i));
                    fds.erase(fds.begin() + qsizetype(i) + 1);
                    --i;
                }
            }
        }
        for (const Cliente& c : clientes)
            ::close(c.fd);
    }

    Modo m_modo;
    int m_escuta;
    int m_porta = 0;
    std::atomic<bool> m_parar{false};
    std::atomic<int> m_encerradas{0};
    std::atomic<int> m_pedidos{0};
    std::thread m_linha;
};

// Which server a station asks about a line of `reservaimpressora`: the one written, unless it is the claiming
// machine's own (loopback, local socket) and the asking station is on another machine; a line of the earlier
// version (the queue's name alone) means the claiming machine's own server. None ("") when the claiming
// machine's own server is to be asked from another machine and that machine's name leads anywhere to the
// asking machine itself, or when the written port is no port.
TEST(DestinoDaReservaMobile, AMachinesOwnServerIsAskedByItsNameFromAnotherMachine)
{
    const QByteArray proprio = "[::1]:631";
    struct Caso {
        const char* entrada;
        const char* estacao;
        const char* servidor;
        const char* fila;
        const char* maquina = "caixa"; // the asking station's
    };
    const Caso casos[] = {
        {"127.0.0.1:631/Etiquetas", "caixa#1", "127.0.0.1:631", "Etiquetas"},
        {"127.0.0.1:631/Etiquetas", "CAIXA#2", "127.0.0.1:631", "Etiquetas"},
        {"127.0.0.1:8631/Etiquetas", "balcao#1", "balcao:8631", "Etiquetas"},
        {"localhost:631/Etiquetas", "balcao#1", "balcao:631", "Etiquetas"},
        {"[::1]:631/Etiquetas", "balcao#3", "balcao:631", "Etiquetas"},
        {"/run/cups/cups.sock/Etiquetas", "balcao#1", "balcao:631", "Etiquetas"},
        {"/run/cups/cups.sock/Etiquetas", "caixa#1", "/run/cups/cups.sock", "Etiquetas"},
        {"impressoras.loja:631/Etiquetas", "balcao#1", "impressoras.loja:631", "Etiquetas"},
        {"[fd00::5]:631/Etiquetas", "balcao#1", "[fd00::5]:631", "Etiquetas"},
        {"Etiquetas", "caixa#1", "[::1]:631", "Etiquetas"},
        {"Etiquetas/grande", "caixa#1", "[::1]:631", "Etiquetas"},
        {"Etiquetas", "balcao#1", "balcao:631", "Etiquetas"},
        {"127.0.0.1:631/Etiquetas", "localhost#1", "", "Etiquetas"},
        {"127.0.0.1:631/Etiquetas", "LocalHost.LocalDomain#2", "", "Etiquetas"},
        {"[::1]:8631/Etiquetas", "caixa.localhost#1", "", "Etiquetas"},
        {"/run/cups/cups.sock/Etiquetas", "127.0.1.1#1", "", "Etiquetas"},
        {"localhost:631/Etiquetas", "::1#1", "", "Etiquetas"},
        {"Etiquetas", "localhost#1", "", "Etiquetas"},
        {"impressoras.loja:631/Etiquetas", "localhost#1", "impressoras.loja:631", "Etiquetas"},
        {"127.0.0.1:631/Etiquetas", "localhost#2", "127.0.0.1:631", "Etiquetas", "localhost"},
        {"Etiquetas", "localhost#2", "[::1]:631", "Etiquetas", "LOCALHOST"},
        {"127.0.0.1:99999/EtiquetaPDF", "caixa#1", "", "EtiquetaPDF"},
        {"127.0.0.1:0/Etiquetas", "balcao#1", "", "Etiquetas"},
        {"impressoras.loja:65536/Etiquetas", "balcao#1", "", "Etiquetas"},
        {"127.0.0.1:65535/Etiquetas", "caixa#1", "127.0.0.1:65535", "Etiquetas"},
        {"127.0.0.1:1/Etiquetas", "balcao#1", "balcao:1", "Etiquetas"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.entrada) + " de " + c.estacao + " em " + c.maquina);
        const DestinoReservaMobile d = DestinoDaReservaMobile(QString::fromUtf8(c.entrada), QString::fromUtf8(c.estacao),
                                                              QString::fromUtf8(c.maquina), proprio);
        EXPECT_EQ(d.servidor, QByteArray(c.servidor));
        EXPECT_EQ(d.fila, QString::fromUtf8(c.fila));
        EXPECT_EQ(d.semConsulta.isEmpty(), !d.servidor.isEmpty()) << d.semConsulta.toStdString();
    }
}

// Machines the name service does not know (or two "machines" on one host) are named to their hosts by
// ETIQUETA_MAQUINAS; a machine the list leaves out is asked by its name; a station's machine is
// ETIQUETA_MAQUINA when set.
TEST(DestinoDaReservaMobile, TheEnvironmentNamesAMachinesHost)
{
    qputenv("ETIQUETA_MAQUINAS", " Balcao = 10.0.0.7 ;caixa-b=[::1];quebrado");
    qputenv("ETIQUETA_MAQUINA", "caixa-b");
    const auto limpa = qScopeGuard([] {
        qunsetenv("ETIQUETA_MAQUINAS");
        qunsetenv("ETIQUETA_MAQUINA");
    });
    const auto servidor = [](const char* entrada, const char* estacao) {
        return DestinoDaReservaMobile(QString::fromUtf8(entrada), QString::fromUtf8(estacao), QStringLiteral("caixa"),
                                      "[::1]:631")
            .servidor;
    };
    EXPECT_EQ(servidor("127.0.0.1:8631/Etiquetas", "balcao#1"), QByteArray("10.0.0.7:8631"));
    EXPECT_EQ(servidor("Etiquetas", "BALCAO#2"), QByteArray("10.0.0.7:631"));
    EXPECT_EQ(servidor("localhost:7001/Etiquetas", "caixa-b#1"), QByteArray("[::1]:7001"));
    EXPECT_EQ(servidor("127.0.0.1:631/Etiquetas", "deposito#1"), QByteArray("deposito:631"));
    // The written address of another server is asked as written.
    EXPECT_EQ(servidor("impressoras.loja:631/Etiquetas", "balcao#1"), QByteArray("impressoras.loja:631"));
    EXPECT_EQ(EstacaoFilaMobile().maquina, QStringLiteral("caixa-b"));
}

class FilaMobileServidoresTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!testsupport::cupsPdfQueue() || ::geteuid() != 0)
            return;
        const testsupport::CupsQueue a = *testsupport::cupsPdfQueue();
        pastaB = new QTemporaryDir;
        QFile::setPermissions(pastaB->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                  QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                                  QFile::ExeOther);
        const int porta = testsupport::freePort();
        int codigo = -1;
        const QString saida = reporttest::run(QStringLiteral("bash"),
                                              {testsupport::sourceDir() + QStringLiteral("/scripts/servers"),
                                               QStringLiteral("cups-start"), pastaB->path(), QString::number(porta),
                                               a.queue},
                                              &codigo);
        if (codigo != 0) {
            falhaB = saida;
            return;
        }
        // Job names shown to their owners only, and jobs cancelled by their owners and administrators only, as a
        // shop's server does by default.
        QFile conf(pastaB->filePath(QStringLiteral("cups/etc/cupsd.conf")));
        conf.open(QIODevice::ReadOnly);
        QByteArray texto = conf.readAll();
        conf.close();
        texto.replace("<Policy default>\n", "<Policy default>\n  JobPrivateAccess default\n  JobPrivateValues default\n"
                                             "  <Limit Cancel-Job>\n    Require user @OWNER @SYSTEM\n"
                                             "    Order deny,allow\n  </Limit>\n");
        conf.open(QIODevice::WriteOnly | QIODevice::Truncate);
        conf.write(texto);
        conf.close();
        servidorB = QStringLiteral("127.0.0.1:%1").arg(porta);
        // The scheduler reads its settings again on SIGHUP; its pid file may name the shell that started it, so
        // the process is found by its own settings file.
        const QByteArray arquivo = conf.fileName().toLocal8Bit();
        for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile linha(QStringLiteral("/proc/%1/cmdline").arg(pid));
            if (pid.toInt() > 0 && linha.open(QIODevice::ReadOnly) && linha.readAll().split('\0').contains(arquivo))
                ::kill(pid.toInt(), SIGHUP);
        }
        QElapsedTimer relogio;
        relogio.start();
        QThread::msleep(500);
        while (relogio.elapsed() < 20000 && !report::askJobsWithKey(servidorB.toUtf8(), a.queue, QStringLiteral("x")).answered())
            QThread::msleep(200);
    }
    static void TearDownTestSuite()
    {
        if (!pastaB)
            return;
        reporttest::run(QStringLiteral("bash"), {testsupport::sourceDir() + QStringLiteral("/scripts/servers"),
                                                 QStringLiteral("cups-stop"), pastaB->path()});
        delete pastaB;
        pastaB = nullptr;
    }

    void SetUp() override
    {
        REQUIRE_POSTGRES();
        REQUIRE_CUPS();
        if (servidorB.isEmpty()) {
            if (testsupport::serversRequired())
                FAIL() << "o segundo servidor CUPS não iniciou: " << falhaB.toStdString();
            GTEST_SKIP() << "sem o segundo servidor CUPS (roda como root): " << falhaB.toStdString();
        }
        filaA = *testsupport::cupsPdfQueue();
        servidorA = filaA.server;
        cupsAntes = qgetenv("CUPS_SERVER");
        banco = std::make_unique<testsupport::ScratchDatabase>(testsupport::ServerKind::Postgres,
                                                               QStringLiteral("shell_fila_servidores"));
        bancoteste::carregarEsquemaLoja(*banco);
        conexao = bancoteste::conectar(*banco);
        const ResultadoAtualizacao r = AtualizarBancoDeDados(*conexao, AtualizacoesPrograma());
        ASSERT_NE(r.situacao, ResultadoAtualizacao::Situacao::Falhou) << r.motivo.toStdString();
        ASSERT_TRUE(pastaLog.isValid());
        DefinirPastaLogErro(pastaLog.path());
    }
    void TearDown() override
    {
        // The jobs sent here land in the PDF queue's folder, which the next print test watches for its own.
        if (!servidorA.isEmpty()) {
            EXPECT_TRUE(reporttest::waitForNoPendingJobs(servidorA)) << "trabalhos ainda no servidor A";
        }
        DefinirAntesDaMarcaMobile({});
        DefinirPastaLogErro(QString());
        qputenv("CUPS_SERVER", cupsAntes);
    }

    qint64 pedir(qint64 codproduto = 101)
    {
        return conexao
            ->selectValue(QStringLiteral("insert into imprimiretiquetamobile (codproduto, qtdimp, nomebotao) "
                                         "values (:p, 1, 'BitBtn2') returning codimpetiqueta"),
                          {{"p", codproduto}})
            .toLongLong();
    }
    QVariant coluna(qint64 pedido, const char* nome)
    {
        return conexao->selectValue(
            QStringLiteral("select %1 from imprimiretiquetamobile where codimpetiqueta = :c").arg(QLatin1String(nome)),
            {{"c", pedido}});
    }
    std::unique_ptr<Estacao> estacao(const QString& maquina)
    {
        return std::make_unique<Estacao>(bancoteste::configuracoes(*banco), maquina);
    }
    // A station that dies: its session ends and the program never gets to anything after.
    void matar(std::unique_ptr<Estacao>& e)
    {
        const qint64 pid = e->conexao.serverProcessId();
        e->fila.reset();
        e.reset();
        conexao->execute(QStringLiteral("select pg_terminate_backend(:pid)"), {{"pid", pid}});
        QElapsedTimer relogio;
        relogio.start();
        while (conexao->selectValue(QStringLiteral("select count(*) from pg_stat_activity where pid = :p"), {{"p", pid}})
                       .toInt() > 0 &&
               relogio.elapsed() < 30000)
            QThread::msleep(10);
    }
    // `e` claims the next request and prints it on `impressora`, and dies once the server took its job, before
    // the job's id reached the table. The claim's key.
    QString imprimirEMorrer(std::unique_ptr<Estacao>& e, const QString& impressora)
    {
        const std::optional<PedidoEtiquetaMobile> p = e->fila->reservar(std::nullopt);
        EXPECT_TRUE(p);
        if (!p)
            return {};
        DefinirAntesDaMarcaMobile([](qint64) { throw std::runtime_error("estação encerrada"); });
        EXPECT_ANY_THROW(e->fila->imprimirReservado([&] { return Estacao::imprimir(impressora, p->codimpetiqueta); }));
        DefinirAntesDaMarcaMobile({});
        const QString chave = coluna(p->codimpetiqueta, "reservachave").toString();
        matar(e);
        return chave;
    }
    // Jobs with `chave` that hold their document and were not withdrawn, on `fila` of `servidor`.
    static int trabalhos(const QString& servidor, const QString& fila, const QString& chave)
    {
        const report::KeyAnswer r = report::askJobsWithKey(servidor.toUtf8(), fila, chave);
        EXPECT_TRUE(r.answered()) << r.failure.toStdString();
        return int(std::count_if(r.jobs.begin(), r.jobs.end(), [](const report::KeyedJob& j) {
            return j.hasDocument && j.state != report::JobFate::Cancelled;
        }));
    }
    // A job named `nome` on `fila` of `servidor`, sent by system user `usuario`.
    void trabalhoDe(const QString& servidor, const QString& fila, const QString& nome, const QString& usuario)
    {
        QFile texto(pastaLog.filePath(QStringLiteral("trabalho.txt")));
        ASSERT_TRUE(texto.open(QIODevice::WriteOnly));
        texto.write("etiqueta\n");
        texto.close();
        int codigo = -1;
        const QString saida =
            reporttest::run(QStringLiteral("lp"), {QStringLiteral("-h"), servidor, QStringLiteral("-d"), fila,
                                                   QStringLiteral("-U"), usuario, QStringLiteral("-t"), nome,
                                                   texto.fileName()},
                            &codigo);
        ASSERT_EQ(codigo, 0) << saida.toStdString();
    }
    // A job named `nome` created on `fila` of `servidor` by system user `usuario`, with a small document or
    // (as a station that died between creating it and sending its document leaves it) without one; its number.
    static int trabalhoCriado(const QString& servidor, const QString& fila, const QString& nome, const char* usuario,
                              bool comDocumento, const QByteArray& marca = {})
    {
        http_t* http = httpConnect2(servidor.section(u':', 0, 0).toUtf8().constData(), servidor.section(u':', 1).toInt(),
                                    nullptr, AF_UNSPEC, HTTP_ENCRYPTION_IF_REQUESTED, 1, 30000, nullptr);
        if (!http)
            return 0;
        const QByteArray uri = "ipp://localhost/printers/" + fila.toUtf8();
        ipp_t* pedido = ippNewRequest(IPP_OP_CREATE_JOB);
        ippAddString(pedido, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.constData());
        ippAddString(pedido, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, usuario);
        ippAddString(pedido, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, nome.toUtf8().constData());
        if (!marca.isEmpty())
            ippAddString(pedido, IPP_TAG_JOB, IPP_TAG_NAME, report::kJobMarkAttribute, nullptr, marca.constData());
        ipp_t* resposta = cupsDoRequest(http, pedido, "/");
        ipp_attribute_t* a = resposta ? ippFindAttribute(resposta, "job-id", IPP_TAG_INTEGER) : nullptr;
        const int id = a ? ippGetInteger(a, 0) : 0;
        ippDelete(resposta);
        if (id > 0 && comDocumento) {
            ipp_t* envio = ippNewRequest(IPP_OP_SEND_DOCUMENT);
            ippAddString(envio, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.constData());
            ippAddInteger(envio, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", id);
            ippAddString(envio, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, usuario);
            ippAddString(envio, IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr, "text/plain");
            ippAddBoolean(envio, IPP_TAG_OPERATION, "last-document", 1);
            QTemporaryFile texto;
            texto.open();
            texto.write("etiqueta\n");
            texto.flush();
            ippDelete(cupsDoFileRequest(http, envio, "/", texto.fileName().toLocal8Bit().constData()));
        }
        httpClose(http);
        return id;
    }
    // A job of another user's that printed and ended on `s` (bounded wait): a finished job its server keeps.
    static bool trabalhoTerminado(const testsupport::CupsQueue& s)
    {
        const int antigo = trabalhoCriado(s.server, s.queue, QStringLiteral("etiqueta antiga"), "outrousuario", true);
        if (antigo <= 0)
            return false;
        QElapsedTimer relogio;
        relogio.start();
        const auto terminou = [&] {
            const report::KeyAnswer r = report::askJobsByNumber(s.server.toUtf8(), s.queue, {antigo}, QString(), false);
            return r.answered() && r.jobs.size() == 1 && r.jobs[0].state == report::JobFate::Finished;
        };
        while (!terminou() && relogio.elapsed() < 60000)
            QThread::msleep(200);
        return terminou();
    }
    static QString chaveNova() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }
    // This station runs as system user "nobody", on this thread and on the threads that ask the servers: the
    // server hides other users' job names from it and lets it cancel no job of theirs. Undone by the guard.
    static auto comoOutroUsuario()
    {
        const QByteArray usuario = cupsUser();
        qputenv("CUPS_USER", "nobody");
        cupsSetUser("nobody");
        return qScopeGuard([usuario] {
            qunsetenv("ETIQUETA_MAQUINAS");
            qunsetenv("CUPS_USER");
            cupsSetUser(usuario.constData());
        });
    }
    // A request claimed by `estacao`, a station that is gone, an hour ago (or at no time), with its job sent
    // to `impressora`.
    qint64 reservaDeixada(const QString& estacao, const QVariant& chave, const QVariant& impressora, bool semHora = false)
    {
        const qint64 pedido = pedir();
        conexao->execute(QStringLiteral("update imprimiretiquetamobile set reservaestacao = :estacao, reservadoem = "
                                        "case when :semhora then null else now() - interval '1 hour' end, "
                                        "reservachave = :chave, reservaimpressora = :impressora "
                                        "where codimpetiqueta = :c"),
                         {{"estacao", estacao}, {"semhora", semHora}, {"chave", chave}, {"impressora", impressora},
                          {"c", pedido}});
        return pedido;
    }
    // Out of the way of the next case.
    void marcar(qint64 pedido)
    {
        conexao->execute(QStringLiteral("update imprimiretiquetamobile set impresso = true where codimpetiqueta = :c"),
                         {{"c", pedido}});
    }
    QString logDeErros()
    {
        QFile arquivo(CaminhoLogErro());
        return arquivo.open(QIODevice::ReadOnly) ? QString::fromUtf8(arquivo.readAll()) : QString();
    }
    qsizetype linhasDoLog(const QString& trecho) { return logDeErros().count(trecho); }

    static inline QTemporaryDir* pastaB = nullptr;
    static inline QString servidorB;
    static inline QString falhaB;
    testsupport::CupsQueue filaA;
    QString servidorA;
    QByteArray cupsAntes;
    std::unique_ptr<testsupport::ScratchDatabase> banco;
    std::unique_ptr<db::Connection> conexao;
    QTemporaryDir pastaLog;
};

// A station on machine M printed on M's server A and died after the server took its job, before the job's id
// reached the table. A station on another machine, whose own server B has a queue of the same name, cannot
// reach M's server (it listens on M's loopback only): it leaves the claim, says so once, and prints nothing.
// A station on M whose own server is B asks A for the job whose number the claim holds and marks the request:
// the request printed once, on A.
TEST_F(FilaMobileServidoresTest, AClaimIsSettledOnlyByTheServerThatTookItsJob)
{
    const qint64 pedido = pedir();
    qputenv("CUPS_SERVER", servidorA.toUtf8());
    // A machine whose name leads to an address where its print server does not listen.
    const QString m = QStringLiteral("deposito");
    qputenv("ETIQUETA_MAQUINAS", "deposito=127.0.0.2");
    const auto semMapa = qScopeGuard([] { qunsetenv("ETIQUETA_MAQUINAS"); });
    auto x = estacao(m);
    auto outraMaquina = estacao(QStringLiteral("balcao"));
    auto mesmaMaquina = estacao(m);
    x->acertar();
    mesmaMaquina->acertar(); // another instance on x's machine, running on
    const QString chave = imprimirEMorrer(x, filaA.queue);
    ASSERT_FALSE(chave.isEmpty());
    EXPECT_EQ(coluna(pedido, "reservaimpressora").toString(), servidorA + u'/' + filaA.queue);
    EXPECT_EQ(coluna(pedido, "reservaestacao").toString(), m + QStringLiteral("#1"));

    qputenv("CUPS_SERVER", servidorB.toUtf8());
    for (int tick = 0; tick < 3; ++tick) {
        outraMaquina->acertar();
        EXPECT_EQ(outraMaquina->drenar(filaA.queue), 0);
    }
    EXPECT_EQ(coluna(pedido, "reservaestacao").toString(), m + QStringLiteral("#1"));
    EXPECT_FALSE(coluna(pedido, "impresso").toBool());
    EXPECT_TRUE(logDeErros().contains(QStringLiteral("pedido %1: reservado por %2#1 em ").arg(pedido).arg(m)));
    EXPECT_EQ(linhasDoLog(QStringLiteral(", aguarda: o servidor de impressão que recebeu seus trabalhos não atende "
                                         "esta estação (o CUPS não respondeu (127.0.0.2:%1))")
                              .arg(servidorA.section(u':', 1))),
              1)
        << logDeErros().toStdString();

    for (int tick = 0; tick < 5 && !coluna(pedido, "impresso").toBool(); ++tick)
        mesmaMaquina->acertar();
    EXPECT_TRUE(coluna(pedido, "impresso").toBool());
    EXPECT_EQ(mesmaMaquina->drenar(filaA.queue), 0);
    EXPECT_TRUE(logDeErros().contains(QStringLiteral(", trabalhos %1/%2#").arg(servidorA, filaA.queue)))
        << logDeErros().toStdString();
    EXPECT_EQ(trabalhos(servidorA, filaA.queue, chave), 1);
    EXPECT_EQ(trabalhos(servidorB, filaA.queue, chave), 0);
}

// The claim's job went to a queue that only A has, through a way to A that goes silent; the settling
// station's own server B does not know that queue. While A is silent the claim waits (said once in the log),
// nothing prints; once A answers, its job is found and the request marked.
TEST_F(FilaMobileServidoresTest, AClaimWhoseQueueTheStationsServerLacksIsSettledOnceItsServerAnswers)
{
    const QString soA = QStringLiteral("FilaMobileSoA%1").arg(QCoreApplication::applicationPid());
    const QString dispositivo =
        reporttest::run(QStringLiteral("lpstat"), {QStringLiteral("-h"), servidorA, QStringLiteral("-v"), filaA.queue})
            .section(QStringLiteral(": "), 1)
            .trimmed();
    int codigo = -1;
    reporttest::run(lpadmin(),
                    {QStringLiteral("-h"), servidorA, QStringLiteral("-p"), soA, QStringLiteral("-E"), QStringLiteral("-v"),
                     dispositivo, QStringLiteral("-P"), QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd")},
                    &codigo);
    ASSERT_EQ(codigo, 0);
    const auto semFila = qScopeGuard(
        [&] { reporttest::run(lpadmin(), {QStringLiteral("-h"), servidorA, QStringLiteral("-x"), soA}); });
    // Kept at the server, not printed: the record is what counts.
    reporttest::run(QStringLiteral("/usr/sbin/cupsdisable"), {QStringLiteral("-h"), servidorA, soA});

    reporttest::CupsRelay caminho(servidorA);
    const qint64 pedido = pedir();
    qputenv("CUPS_SERVER", caminho.server().toUtf8());
    auto x = estacao(QStringLiteral("caixa"));
    auto y = estacao(QStringLiteral("caixa"));
    x->acertar();
    y->acertar();
    const QString chave = imprimirEMorrer(x, soA);
    ASSERT_FALSE(chave.isEmpty());
    EXPECT_EQ(coluna(pedido, "reservaimpressora").toString(), caminho.server() + u'/' + soA);

    caminho.freeze();
    qputenv("CUPS_SERVER", servidorB.toUtf8());
    for (int tick = 0; tick < 3; ++tick) {
        y->acertar();
        EXPECT_EQ(y->drenar(filaA.queue), 0);
    }
    EXPECT_FALSE(coluna(pedido, "impresso").toBool());
    EXPECT_EQ(coluna(pedido, "reservaestacao").toString(), QStringLiteral("caixa#1"));
    EXPECT_EQ(linhasDoLog(QStringLiteral("pedido %1: reservado por caixa#1 em ").arg(pedido)), 1)
        << logDeErros().toStdString();
    EXPECT_EQ(linhasDoLog(QStringLiteral("não atende esta estação (o CUPS não respondeu (%1))").arg(caminho.server())), 1)
        << logDeErros().toStdString();

    caminho.forward();
    // Kept in its stopped queue with its document: not printed yet, and the claim waits until it prints.
    for (int tick = 0; tick < 3; ++tick)
        y->acertar();
    EXPECT_FALSE(coluna(pedido, "impresso").toBool());
    EXPECT_FALSE(coluna(pedido, "reservaestacao").isNull());
    reporttest::run(QStringLiteral("/usr/sbin/cupsenable"), {QStringLiteral("-h"), servidorA, soA});
    for (int tick = 0; tick < 120 && !coluna(pedido, "impresso").toBool(); ++tick) {
        y->acertar();
        QThread::msleep(250);
    }
    EXPECT_TRUE(coluna(pedido, "impresso").toBool());
    EXPECT_EQ(y->drenar(filaA.queue), 0);
    EXPECT_EQ(trabalhos(servidorA, soA, chave), 1);
}

// Claims the settling cannot ask about as they stand, each on its own request, of a station of this machine
// that is gone: without a key, without a time, on a queue the server it names does not have, and one written
// by an earlier version (the queue's name alone).
TEST_F(FilaMobileServidoresTest, ClaimsWithoutKeyTimeOrQueueAreGivenBackAndTheLogSaysWhatTheServerTold)
{
    qputenv("CUPS_SERVER", servidorA.toUtf8());
    const QString chaveAntiga = chaveNova();
    trabalhoDe(servidorA, filaA.queue, QStringLiteral("pedido ") + chaveAntiga, QStringLiteral("root"));
    struct Caso {
        const char* nome;
        QVariant chave;
        bool semHora;
        QVariant impressora;
        bool impresso; // marked printed (else given back)
        QString dito;
    };
    const Caso casos[] = {
        {"chave vazia", QString(""), false, servidorA + u'/' + filaA.queue, false,
         QStringLiteral("liberado (a reserva não tem chave: o servidor de impressão não pode ser consultado)")},
        {"sem hora", chaveNova(), true, QVariant(), false,
         QStringLiteral("em (sem hora), liberado (nenhum trabalho enviado)")},
        {"fila que o servidor não tem", chaveNova(), false,
         servidorA + QStringLiteral("/FilaQueNaoExiste"), false,
         QStringLiteral("liberado (a fila FilaQueNaoExiste não existe no servidor de impressão %1)").arg(servidorA)},
        {"versão anterior", chaveAntiga, false, filaA.queue, true,
         QStringLiteral("achados no servidor de impressão pela chave da reserva: marcado impresso")},
    };
    auto y = estacao(QStringLiteral("caixa"));
    y->acertar(); // caixa#1
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        QFile::remove(CaminhoLogErro());
        const qint64 pedido = reservaDeixada(QStringLiteral("caixa#7"), c.chave, c.impressora, c.semHora);
        for (int tick = 0; tick < 5 && !coluna(pedido, "reservaestacao").isNull(); ++tick)
            y->acertar();
        EXPECT_TRUE(coluna(pedido, "reservaestacao").isNull());
        EXPECT_EQ(coluna(pedido, "impresso").toBool(), c.impresso);
        const QString log = logDeErros();
        EXPECT_TRUE(log.contains(QStringLiteral("pedido %1: reservado por caixa#7 em ").arg(pedido))) << log.toStdString();
        EXPECT_TRUE(log.contains(c.dito)) << log.toStdString();
        if (!c.impresso)
            marcar(pedido);
    }
}

// Claims of a station that is gone, whose server cannot tell this station whether their job is there: one
// that hides the job names from this system user (as CUPS does by default for a request from another host),
// anything at the claim's address that answers HTTP 404 rather than the print server's own answer (for a claim
// whose jobs were listed, and for one whose check passed before any job number was written), the own
// server of a machine called "localhost" (from another machine that name is the asking machine itself, whose
// server is not the one that took the job), and a port that is no port. Each claim is left as it is, the
// log says why once, and nothing is printed again at any tick.
TEST_F(FilaMobileServidoresTest, ClaimsWhoseServerCannotTellThisStationWaitAndNothingPrintsTwice)
{
    qputenv("CUPS_SERVER", servidorA.toUtf8());
    const QString chaveOculta = chaveNova();
    trabalhoDe(servidorB, filaA.queue, QStringLiteral("pedido ") + chaveOculta, QStringLiteral("outrousuario"));
    // The server shows another user's job by name until it has printed.
    QElapsedTimer relogio;
    relogio.start();
    while (report::askJobsWithKey(servidorB.toUtf8(), filaA.queue, chaveOculta).hiddenNames == 0 &&
           relogio.elapsed() < 60000)
        QThread::msleep(200);
    ASSERT_GT(report::askJobsWithKey(servidorB.toUtf8(), filaA.queue, chaveOculta).hiddenNames, 0);
    ServidorFalso naoEncontrado(ServidorFalso::Modo::NaoEncontrado);
    struct Caso {
        const char* nome;
        QString estacao;
        QString chave;
        QString impressora;
        QString dito;
        QVariant trabalhos = QVariant(); // "" for a claim whose check passed and no job's number was written
    };
    const Caso casos[] = {
        {"nomes ocultos", QStringLiteral("caixa#7"), chaveOculta, servidorB + u'/' + filaA.queue,
         QStringLiteral(", aguarda: o servidor de impressão %1 não mostra a este usuário do sistema o nome de ")
             .arg(servidorB)},
        {"HTTP 404", QStringLiteral("caixa#7"), chaveNova(), naoEncontrado.endereco() + u'/' + filaA.queue,
         QStringLiteral(", aguarda: o servidor de impressão que recebeu seus trabalhos não atende esta estação (")},
        // Its job may be there, the row restored from a copy taken before the number was written.
        {"HTTP 404, conferida e sem número", QStringLiteral("caixa#7"), chaveNova(),
         naoEncontrado.endereco() + u'/' + filaA.queue,
         QStringLiteral(", aguarda: o servidor de impressão que conferiu a reserva não atende esta estação ("),
         QStringLiteral("")},
        {"máquina chamada localhost", QStringLiteral("localhost#1"), chaveNova(), servidorA + u'/' + filaA.queue,
         QStringLiteral(", aguarda: o servidor de impressão que recebeu seus trabalhos é o da própria máquina da "
                        "estação, chamada \"localhost\"")},
        {"porta 99999", QStringLiteral("caixa#7"), chaveNova(), QStringLiteral("127.0.0.1:99999/") + filaA.queue,
         QStringLiteral(", aguarda: o servidor de impressão escrito na reserva, 127.0.0.1:99999, tem porta fora de 1 "
                        "a 65535 e não é consultado")},
    };
    // The settling station is on another machine, which reaches machine "caixa" at this host.
    qputenv("ETIQUETA_MAQUINAS", "caixa=127.0.0.1");
    const auto semMapa = qScopeGuard([] { qunsetenv("ETIQUETA_MAQUINAS"); });
    auto y = estacao(QStringLiteral("balcao"));
    y->acertar();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        QFile::remove(CaminhoLogErro());
        const qint64 pedido = reservaDeixada(c.estacao, c.chave, c.impressora);
        if (!c.trabalhos.isNull())
            conexao->execute(QStringLiteral("update imprimiretiquetamobile set reservatrabalhos = :t where "
                                            "codimpetiqueta = :c"),
                             {{"t", c.trabalhos}, {"c", pedido}});
        for (int tick = 0; tick < 3; ++tick) {
            y->acertar();
            EXPECT_EQ(y->drenar(filaA.queue), 0);
        }
        EXPECT_EQ(coluna(pedido, "reservaestacao").toString(), c.estacao);
        EXPECT_EQ(coluna(pedido, "reservachave").toString(), c.chave);
        EXPECT_FALSE(coluna(pedido, "impresso").toBool());
        EXPECT_EQ(linhasDoLog(QStringLiteral("pedido %1: reservado por %2 em ").arg(pedido).arg(c.estacao)), 1)
            << logDeErros().toStdString();
        EXPECT_TRUE(logDeErros().contains(c.dito)) << logDeErros().toStdString();
        marcar(pedido);
    }
    EXPECT_GT(naoEncontrado.pedidos(), 0);
}

// Claims of a station that is gone, on a server that hides the names of other users' jobs from this station (as
// CUPS does for a remote root, or for staff logged in as different users): each claim's jobs are known by the
// numbers written into it as the server created them, before their documents went, which the server tells
// every host. No number: nothing was sent, given back and printed once. A job without its document: withdrawn,
// given back, printed once. A job with its document: marked, not printed again. One the server no longer knows
// while it keeps older finished jobs was lost there, whatever the claim records: given back, printed once.
TEST_F(FilaMobileServidoresTest, ClaimsOnAServerThatHidesJobNamesAreSettledByTheirJobNumbers)
{
    qputenv("CUPS_SERVER", servidorA.toUtf8());
    const QString destino = servidorB + u'/' + filaA.queue;
    const QString chaveImpressa = chaveNova(), chaveVazia = chaveNova();
    const int impresso =
        trabalhoCriado(servidorB, filaA.queue, QStringLiteral("pedido ") + chaveImpressa, "outrousuario", true);
    const int vazio =
        trabalhoCriado(servidorB, filaA.queue, QStringLiteral("pedido ") + chaveVazia, "outrousuario", false);
    ASSERT_GT(impresso, 0);
    ASSERT_GT(vazio, 0);
    // The server shows another user's job by name until it has printed.
    QElapsedTimer relogio;
    relogio.start();
    while (report::askJobsWithKey(servidorB.toUtf8(), filaA.queue, chaveImpressa).hiddenNames == 0 &&
           relogio.elapsed() < 60000)
        QThread::msleep(200);
    ASSERT_GT(report::askJobsWithKey(servidorB.toUtf8(), filaA.queue, chaveImpressa).hiddenNames, 0);
    // Still listed a while after it ended, the printed job shows that this server keeps finished jobs.
    QThread::sleep(report::kKeptFinishedSecs + 1);
    struct Caso {
        const char* nome;
        QString chave;
        QString trabalhos;
        bool marcado;
        QString dito;
        QString documentos = {};
        bool aguarda = false;
    };
    const Caso casos[] = {
        {"nenhum trabalho criado", chaveNova(), QStringLiteral(""), false,
         QStringLiteral(", liberado (nenhum trabalho criado no servidor de impressão: nada foi enviado)")},
        {"trabalho sem documento", chaveVazia, QStringLiteral("%1#%2").arg(destino).arg(vazio), false,
         QStringLiteral(", liberado (seus trabalhos %1#%2 não foram impressos").arg(destino).arg(vazio)},
        {"trabalho impresso", chaveImpressa, QStringLiteral("%1#%2").arg(destino).arg(impresso), true,
         QStringLiteral(", trabalhos %1#%2: marcado impresso").arg(destino).arg(impresso)},
        // This server keeps finished jobs, but none that ended before the claim's jobs went: one it no longer
        // knows, which nothing showed printing, may have printed and been purged, or been lost; even with its
        // whole document recorded it waits for a person, named.
        {"trabalho que o servidor não conhece mais, com o documento", chaveNova(), destino + QStringLiteral("#999999"),
         false,
         QStringLiteral(", aguarda: o servidor de impressão não conhece mais o trabalho %1#999999 (recebeu o "
                        "documento inteiro) (o servidor guarda trabalhos terminados e não guarda este: perdeu ou "
                        "apagou o que tinha), e nada mostrou")
             .arg(destino),
         destino + QStringLiteral("#999999"), true},
        {"trabalho que o servidor não conhece mais, sem registro do documento", chaveNova(),
         destino + QStringLiteral("#999998"), false,
         QStringLiteral(", aguarda: o servidor de impressão não conhece mais o trabalho %1#999998 (o servidor guarda "
                        "trabalhos terminados e não guarda este: perdeu ou apagou o que tinha), e nada mostrou")
             .arg(destino),
         QString(), true},
    };
    qputenv("ETIQUETA_MAQUINAS", "caixa=127.0.0.1");
    const auto semMapa = qScopeGuard([] { qunsetenv("ETIQUETA_MAQUINAS"); });
    auto y = estacao(QStringLiteral("balcao"));
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const qint64 pedido = reservaDeixada(QStringLiteral("caixa#7"), c.chave, destino);
        conexao->execute(
            QStringLiteral("update imprimiretiquetamobile set reservatrabalhos = :t, reservadocumentos = :d "
                           "where codimpetiqueta = :c"),
            {{"t", c.trabalhos}, {"d", c.documentos}, {"c", pedido}});
        for (int tick = 0; tick < 5 && !coluna(pedido, "reservaestacao").isNull() && !logDeErros().contains(c.dito);
             ++tick)
            y->acertar();
        EXPECT_EQ(coluna(pedido, "reservaestacao").isNull(), !c.aguarda) << logDeErros().toStdString();
        EXPECT_EQ(coluna(pedido, "impresso").toBool(), c.marcado);
        EXPECT_TRUE(logDeErros().contains(c.dito)) << logDeErros().toStdString();
        EXPECT_EQ(y->drenar(filaA.queue), c.marcado || c.aguarda ? 0 : 1);
        marcar(pedido);
    }
    const report::KeyAnswer retirado = report::askJobsByNumber(servidorB.toUtf8(), filaA.queue, {vazio}, chaveVazia, false);
    ASSERT_EQ(retirado.jobs.size(), 1u);
    EXPECT_EQ(retirado.jobs[0].state, report::JobFate::Cancelled);
}

// "Imprimir de novo" on a request whose claim waits withdraws the claim's jobs first, at the server that took
// them. A job still without its document (its station stood still before sending it, and may send it yet) is
// withdrawn: the request is given back and prints once. A job the server holds with its document cannot be
// withdrawn: the request is marked printed instead, and the person is told.
TEST_F(FilaMobileServidoresTest, PrintingAgainWithdrawsTheClaimsJobsFirstAndAJobWithItsDocumentMakesItPrinted)
{
    qputenv("CUPS_SERVER", servidorA.toUtf8());
    qputenv("ETIQUETA_MAQUINAS", "caixa=127.0.0.1");
    const auto semMapa = qScopeGuard([] { qunsetenv("ETIQUETA_MAQUINAS"); });
    const QString destino = servidorB + u'/' + filaA.queue;
    auto y = estacao(QStringLiteral("balcao"));
    for (const bool comDocumento : {false, true}) {
        SCOPED_TRACE(comDocumento ? "com documento" : "sem documento");
        const QString chave = chaveNova();
        const int trabalho =
            trabalhoCriado(servidorB, filaA.queue, QStringLiteral("pedido ") + chave, "outrousuario", comDocumento);
        ASSERT_GT(trabalho, 0);
        const qint64 pedido = reservaDeixada(QStringLiteral("caixa#7"), chave, destino);
        conexao->execute(
            QStringLiteral("update imprimiretiquetamobile set reservatrabalhos = :t where codimpetiqueta = :c"),
            {{"t", QStringLiteral("%1#%2").arg(destino).arg(trabalho)}, {"c", pedido}});
        const std::vector<PedidoMobileParado> parados = y->fila->parados(0s);
        const auto parado = std::find_if(parados.begin(), parados.end(),
                                         [&](const PedidoMobileParado& p) { return p.codimpetiqueta == pedido; });
        ASSERT_NE(parado, parados.end());
        QString dito;
        EXPECT_TRUE(y->fila->decidirParado(*parado, true, &dito));
        EXPECT_EQ(coluna(pedido, "impresso").toBool(), comDocumento);
        EXPECT_EQ(dito.isEmpty(), !comDocumento) << dito.toStdString();
        const report::KeyAnswer depois =
            report::askJobsByNumber(servidorB.toUtf8(), filaA.queue, {trabalho}, chave, false);
        ASSERT_EQ(depois.jobs.size(), 1u);
        EXPECT_EQ(depois.jobs[0].state == report::JobFate::Cancelled, !comDocumento);
        EXPECT_EQ(y->drenar(filaA.queue), comDocumento ? 0 : 1);
        marcar(pedido);
    }
}

// The claim is taken from the station in the instant after its check (another station settled it while this
// one's link was down): the job the server has just created cannot have its number written into the claim, so
// it is withdrawn before its document goes, and nothing of it prints.
TEST_F(FilaMobileServidoresTest, AJobWhoseNumberCannotBeWrittenIntoTheClaimIsWithdrawnBeforeItsDocument)
{
    qputenv("CUPS_SERVER", servidorA.toUtf8());
    const qint64 pedido = pedir();
    auto x = estacao(QStringLiteral("caixa"));
    const std::optional<PedidoEtiquetaMobile> p = x->fila->reservar(std::nullopt);
    ASSERT_TRUE(p);
    const QString chave = coluna(pedido, "reservachave").toString();
    DefinirPassosFila([&](PassoFila passo, qint64) {
        if (passo == PassoFila::Conferencia)
            conexao->execute(QStringLiteral("update imprimiretiquetamobile set reservaestacao = null, reservadoem = "
                                            "null, reservachave = null, reservaimpressora = null, reservatrabalhos = "
                                            "null where codimpetiqueta = :c"),
                             {{"c", pedido}});
    });
    const auto semPassos = qScopeGuard([] { DefinirPassosFila({}); });
    EXPECT_EQ(x->fila->imprimirReservado([&] { return Estacao::imprimir(filaA.queue, pedido); }),
              DesfechoPedidoMobile::Perdido);
    const report::KeyAnswer r = report::askJobsWithKey(servidorA.toUtf8(), filaA.queue, chave);
    ASSERT_TRUE(r.answered()) << r.failure.toStdString();
    ASSERT_EQ(r.jobs.size(), 1u);
    EXPECT_EQ(r.jobs[0].state, report::JobFate::Cancelled);
    EXPECT_FALSE(r.jobs[0].hasDocument);
    EXPECT_FALSE(coluna(pedido, "impresso").toBool());
}

// A server that answers a byte now and then holds the question about its own claim, never the questions about
// two stale claims on another server: both are given back, and print, while that answer still trickles.
TEST_F(FilaMobileServidoresTest, AServerThatTricklesItsAnswerHoldsNoOtherServersClaims)
{
    qputenv("CUPS_SERVER", servidorA.toUtf8());
    ServidorFalso lento(ServidorFalso::Modo::Gotejando);
    const qint64 noLento = reservaDeixada(QStringLiteral("caixa#7"), chaveNova(), lento.endereco() + u'/' + filaA.queue);
    const qint64 primeiro = reservaDeixada(QStringLiteral("caixa#7"), chaveNova(), servidorA + u'/' + filaA.queue);
    const qint64 segundo = reservaDeixada(QStringLiteral("caixa#7"), chaveNova(), servidorA + u'/' + filaA.queue);
    auto y = estacao(QStringLiteral("caixa"));
    const auto liberados = [&] {
        return coluna(primeiro, "reservaestacao").isNull() && coluna(segundo, "reservaestacao").isNull();
    };
    QElapsedTimer relogio;
    relogio.start();
    // Settled at the tick after their answers came; the slow server's question has begun by then.
    while (!liberados() && lento.encerradas() == 0 && relogio.elapsed() < 120000) {
        y->fila->acertar(0s, 0s);
        QThread::msleep(50);
    }
    EXPECT_TRUE(liberados());
    EXPECT_EQ(lento.encerradas(), 0) << "a resposta lenta terminou antes";
    EXPECT_EQ(lento.pedidos(), 1);
    EXPECT_EQ(y->drenar(filaA.queue), 2);
    EXPECT_EQ(coluna(noLento, "reservaestacao").toString(), QStringLiteral("caixa#7"));
}

// A server that lost its jobs (killed before it wrote them down) gives a lost job's number again, here to a job
// of another system user whose name it hides, or to another program's job, which holds no mark. Each job this
// program sends carries its own mark, which the server shows every user, and the claim keeps it beside the number:
// a number whose job has another mark, or none, is not the claim's job, which the server lost; this server keeps
// finished jobs and still lists older ones, so the claim is given back and prints once, even where the station
// recorded that the server took its document. The same mark is the claim's job however the server hides its name.
// On a server that keeps no finished job nothing tells a lost job from a printed one: "Imprimir de novo" honours
// the station's record there, and the person is told.
TEST_F(FilaMobileServidoresTest, AJobNumberGivenAgainIsNotTheClaimsJobAndTheRecordCountsOnEveryPath)
{
    qputenv("CUPS_SERVER", servidorA.toUtf8());
    qputenv("ETIQUETA_MAQUINAS", "caixa=127.0.0.1");
    const QString destino = servidorB + u'/' + filaA.queue;
    // A finished job older than the others: the server keeps finished jobs, and forgets its oldest first.
    ASSERT_GT(trabalhoCriado(servidorB, filaA.queue, QStringLiteral("etiqueta mais antiga"), "outrousuario", true), 0);
    const auto volta = comoOutroUsuario();
    const QByteArray marcaDoOutro = report::newJobMark();
    const int reusado = trabalhoCriado(servidorB, filaA.queue, QStringLiteral("etiqueta de outro programa"),
                                       "outrousuario", true, marcaDoOutro);
    ASSERT_GT(reusado, 0);
    // Another program's job, without a mark, waiting for its document: never taken for the claim's, nor withdrawn.
    const int semMarca =
        trabalhoCriado(servidorB, filaA.queue, QStringLiteral("trabalho sem marca"), "outrousuario", false);
    ASSERT_GT(semMarca, 0);
    // The server shows another user's job by name until it has printed; then a name that does not tell is no
    // longer there to tell the job apart.
    const auto oculto = [&] {
        const report::KeyAnswer r =
            report::askJobsByNumber(servidorB.toUtf8(), filaA.queue, {reusado}, chaveNova(), false);
        return r.answered() && r.jobs.size() == 1 && r.jobs[0].state != report::JobFate::Gone;
    };
    QElapsedTimer relogio;
    relogio.start();
    while (!oculto() && relogio.elapsed() < 60000)
        QThread::msleep(200);
    ASSERT_TRUE(oculto());
    const QByteArray minha = report::newJobMark();
    const auto entrada = [&](const QString& onde, const QByteArray& marca, int numero) {
        return QStringLiteral("%1#%2#%3").arg(onde, QString::fromLatin1(marca)).arg(numero);
    };
    // Another job at its number: the server no longer knows the claim's job, and nothing showed it printing (nor
    // does any finished job the server keeps prove it lost): named, it waits for a person.
    const QString perdeu = QStringLiteral(", aguarda: o servidor de impressão não conhece mais o trabalho %1 (o número "
                                          "dele foi dado a outro trabalho)");
    struct Caso {
        const char* nome;
        QString trabalhos;
        QString documentos;
        bool marcado;
        QString dito;
    };
    const Caso casos[] = {
        {"número dado a outro trabalho", entrada(destino, minha, reusado), QString(), false,
         perdeu.arg(entrada(destino, minha, reusado))},
        {"número dado a outro trabalho, documento registrado", entrada(destino, minha, reusado),
         entrada(destino, minha, reusado), false, perdeu.arg(entrada(destino, minha, reusado))},
        {"número de um trabalho sem marca", entrada(destino, minha, semMarca), QString(), false,
         perdeu.arg(entrada(destino, minha, semMarca))},
        {"a mesma marca, nome oculto", entrada(destino, marcaDoOutro, reusado), QString(), true,
         QStringLiteral(", trabalhos %1: marcado impresso").arg(entrada(destino, marcaDoOutro, reusado))},
    };
    auto y = estacao(QStringLiteral("balcao"));
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        QFile::remove(CaminhoLogErro());
        const qint64 pedido = reservaDeixada(QStringLiteral("caixa#7"), chaveNova(), destino);
        conexao->execute(
            QStringLiteral("update imprimiretiquetamobile set reservatrabalhos = :t, reservadocumentos = :d "
                           "where codimpetiqueta = :c"),
            {{"t", c.trabalhos}, {"d", c.documentos}, {"c", pedido}});
        for (int tick = 0; tick < 60 && !coluna(pedido, "reservaestacao").isNull() && !logDeErros().contains(c.dito);
             ++tick) {
            y->acertar();
            QThread::msleep(250);
        }
        EXPECT_EQ(coluna(pedido, "impresso").toBool(), c.marcado);
        EXPECT_EQ(coluna(pedido, "reservaestacao").isNull(), c.marcado);
        EXPECT_TRUE(logDeErros().contains(c.dito)) << logDeErros().toStdString();
        EXPECT_EQ(y->drenar(filaA.queue), 0);
        marcar(pedido);
    }
    const report::KeyAnswer outro =
        report::askJobsByNumber(servidorB.toUtf8(), filaA.queue, {semMarca}, QString(), false);
    ASSERT_EQ(outro.jobs.size(), 1u);
    EXPECT_EQ(outro.jobs[0].state, report::JobFate::Waiting) << "o trabalho do outro programa foi retirado";

    // "Imprimir de novo" on a claim whose job a server without job history no longer knows and whose document the
    // record holds.
    const testsupport::ServidorCupsProprio semHistorico(false, QStringLiteral("FilaServidoresSemHistorico"));
    ASSERT_TRUE(semHistorico.ligado());
    const QString destinoSemHistorico = semHistorico.fila().server + u'/' + semHistorico.fila().queue;
    const qint64 pedido = reservaDeixada(QStringLiteral("caixa#7"), chaveNova(), destinoSemHistorico);
    conexao->execute(QStringLiteral("update imprimiretiquetamobile set reservatrabalhos = :t, reservadocumentos = :t "
                                    "where codimpetiqueta = :c"),
                     {{"t", entrada(destinoSemHistorico, minha, 999997)}, {"c", pedido}});
    const std::vector<PedidoMobileParado> parados = y->fila->parados(0s);
    const auto parado = std::find_if(parados.begin(), parados.end(),
                                     [&](const PedidoMobileParado& p) { return p.codimpetiqueta == pedido; });
    ASSERT_NE(parado, parados.end());
    QString dito;
    EXPECT_TRUE(y->fila->decidirParado(*parado, true, &dito));
    EXPECT_TRUE(coluna(pedido, "impresso").toBool());
    EXPECT_TRUE(dito.contains(QStringLiteral("não foi liberado para imprimir de novo: o servidor de impressão recebeu o "
                                             "documento inteiro da etiqueta dele")))
        << dito.toStdString();
    EXPECT_EQ(y->drenar(filaA.queue), 0);
}

// On a server where only a job's owner or an administrator may cancel it (CUPS's default policy), a station of
// another system user cannot withdraw a job that waits for its document (its station stood still between the
// job's number and its document, and may wake). Neither a person's choice nor the settling gives the claim back
// then: it stays, and the person and the window are told which job, at which server, and what settles it. Once
// the job is withdrawn at the server, the settling gives the claim back and the request prints once.
TEST_F(FilaMobileServidoresTest, AWithdrawalTheServerRefusesKeepsTheClaim)
{
    qputenv("CUPS_SERVER", servidorA.toUtf8());
    qputenv("ETIQUETA_MAQUINAS", "caixa=127.0.0.1");
    const QByteArray usuario = cupsUser();
    const auto volta = comoOutroUsuario();
    const QString destino = servidorB + u'/' + filaA.queue;
    const QString chave = chaveNova();
    const QByteArray marca = report::newJobMark();
    const int trabalho =
        trabalhoCriado(servidorB, filaA.queue, QStringLiteral("pedido ") + chave, "outrousuario", false, marca);
    ASSERT_GT(trabalho, 0);
    const qint64 pedido = reservaDeixada(QStringLiteral("caixa#7"), chave, destino);
    conexao->execute(QStringLiteral("update imprimiretiquetamobile set reservatrabalhos = :t where codimpetiqueta = :c"),
                     {{"t", QStringLiteral("%1#%2#%3").arg(destino, QString::fromLatin1(marca)).arg(trabalho)},
                      {"c", pedido}});
    const QString recusa = QStringLiteral("o trabalho %1 da fila %2 no servidor de impressão %3 espera o documento da "
                                          "etiqueta, e o servidor não deixou esta estação retirá-lo")
                               .arg(QString::number(trabalho), filaA.queue, servidorB);
    auto y = estacao(QStringLiteral("balcao"));
    const auto parado = [&] {
        const std::vector<PedidoMobileParado> parados = y->fila->parados(0s);
        const auto p = std::find_if(parados.begin(), parados.end(),
                                    [&](const PedidoMobileParado& p) { return p.codimpetiqueta == pedido; });
        return p == parados.end() ? std::optional<PedidoMobileParado>() : std::optional(*p);
    };
    for (const bool deNovo : {true, false}) {
        SCOPED_TRACE(deNovo ? "imprimir de novo" : "deixar como impresso");
        const std::optional<PedidoMobileParado> p = parado();
        ASSERT_TRUE(p);
        QString dito;
        EXPECT_FALSE(y->fila->decidirParado(*p, deNovo, &dito));
        EXPECT_TRUE(dito.contains(recusa)) << dito.toStdString();
        EXPECT_EQ(coluna(pedido, "reservachave").toString(), chave);
        EXPECT_FALSE(coluna(pedido, "impresso").toBool());
    }
    for (int tick = 0; tick < 3; ++tick) {
        y->acertar();
        EXPECT_EQ(y->drenar(filaA.queue), 0);
    }
    EXPECT_EQ(coluna(pedido, "reservachave").toString(), chave);
    ASSERT_TRUE(parado());
    EXPECT_TRUE(parado()->motivo.contains(recusa)) << parado()->motivo.toStdString();
    EXPECT_TRUE(logDeErros().contains(QStringLiteral(", aguarda: ") + recusa)) << logDeErros().toStdString();
    // Written into the claim, for any station that finds the job gone later.
    EXPECT_EQ(coluna(pedido, "reservarecusados").toString(),
              QStringLiteral("%1#%2#%3").arg(destino, QString::fromLatin1(marca)).arg(trabalho));

    // Withdrawn at the server by one who may.
    cupsSetUser(usuario.constData());
    const report::KeyAnswer retirado =
        report::askJobsByNumber(servidorB.toUtf8(), filaA.queue, {trabalho}, chave, true, {marca});
    ASSERT_EQ(retirado.jobs.size(), 1u);
    EXPECT_EQ(retirado.jobs[0].state, report::JobFate::Withdrawn);
    for (int tick = 0; tick < 5 && !coluna(pedido, "reservaestacao").isNull(); ++tick)
        y->acertar();
    EXPECT_TRUE(coluna(pedido, "reservaestacao").isNull()) << logDeErros().toStdString();
    EXPECT_EQ(y->drenar(filaA.queue), 1);
}

// A claim whose jobs stand on two servers: one refuses to withdraw a job that waits for its document, the other
// does not answer. The refusal keeps the claim whatever the person chooses, and the window names it: the job may
// still get its document, and the silent server may never say anything.
TEST_F(FilaMobileServidoresTest, ARefusalKeepsTheClaimBesideASilentServer)
{
    qputenv("CUPS_SERVER", servidorA.toUtf8());
    qputenv("ETIQUETA_MAQUINAS", "caixa=127.0.0.1");
    const auto volta = comoOutroUsuario();
    const QByteArray marca = report::newJobMark();
    const int trabalho = trabalhoCriado(servidorB, filaA.queue, QStringLiteral("etiqueta parada"), "outrousuario",
                                        false, marca);
    ASSERT_GT(trabalho, 0);
    reporttest::CupsRelay mudo(servidorA);
    mudo.close();
    const QString destino = servidorB + u'/' + filaA.queue;
    const qint64 pedido = reservaDeixada(QStringLiteral("caixa#7"), chaveNova(), destino);
    // The silent server's job was refused its withdrawal before: that refusal stays beside the new one.
    const QString calado =
        QStringLiteral("%1/%2#%3#4242").arg(mudo.server(), filaA.queue, QString::fromLatin1(report::newJobMark()));
    const QString recusadoB = QStringLiteral("%1#%2#%3").arg(destino, QString::fromLatin1(marca)).arg(trabalho);
    conexao->execute(QStringLiteral("update imprimiretiquetamobile set reservatrabalhos = :t, reservarecusados = :r "
                                    "where codimpetiqueta = :c"),
                     {{"t", calado + QStringLiteral(", ") + recusadoB}, {"r", calado}, {"c", pedido}});
    const QString recusa = QStringLiteral("o trabalho %1 da fila %2 no servidor de impressão %3 espera o documento da "
                                          "etiqueta, e o servidor não deixou esta estação retirá-lo")
                               .arg(QString::number(trabalho), filaA.queue, servidorB);
    auto y = estacao(QStringLiteral("balcao"));
    const std::vector<PedidoMobileParado> parados = y->fila->parados(0s);
    const auto parado = std::find_if(parados.begin(), parados.end(),
                                     [&](const PedidoMobileParado& p) { return p.codimpetiqueta == pedido; });
    ASSERT_NE(parado, parados.end());
    QString dito;
    EXPECT_FALSE(y->fila->decidirParado(*parado, true, &dito));
    EXPECT_TRUE(dito.contains(recusa)) << dito.toStdString();
    EXPECT_FALSE(coluna(pedido, "reservaestacao").isNull());
    for (int tick = 0; tick < 5 && !logDeErros().contains(recusa); ++tick)
        y->acertar();
    const std::vector<PedidoMobileParado> depois = y->fila->parados(0s);
    const auto motivo = std::find_if(depois.begin(), depois.end(),
                                     [&](const PedidoMobileParado& p) { return p.codimpetiqueta == pedido; });
    ASSERT_NE(motivo, depois.end());
    EXPECT_TRUE(motivo->motivo.contains(recusa)) << motivo->motivo.toStdString();
    EXPECT_TRUE(motivo->motivo.contains(QStringLiteral("4242 da fila %1 no servidor de impressão %2, que agora não "
                                                       "atende esta estação")
                                            .arg(filaA.queue, mudo.server())))
        << motivo->motivo.toStdString();
    EXPECT_EQ(coluna(pedido, "reservarecusados").toString(), calado + QStringLiteral(", ") + recusadoB);
    EXPECT_EQ(y->drenar(filaA.queue), 0);
    marcar(pedido);
}

// A job whose withdrawal its server refused, on a server that cannot be asked now: the refusal stands on that
// silence. Neither choice of a person releases or marks the claim (the job may still get its document, and print),
// and the window names the server and why; the claim, held by a station that still runs, is settled by another
// station once the server answers that the job ended.
TEST_F(FilaMobileServidoresTest, ARefusalStandsWhileItsServerIsSilentAndAnyStationSettlesItOnceTheJobEnded)
{
    qputenv("CUPS_SERVER", servidorA.toUtf8());
    qputenv("ETIQUETA_MAQUINAS", "caixa=127.0.0.1");
    const auto semMapa = qScopeGuard([] { qunsetenv("ETIQUETA_MAQUINAS"); });
    reporttest::CupsRelay mudo(servidorA);
    mudo.close();
    const QString entrada =
        QStringLiteral("%1/%2#%3#4343").arg(mudo.server(), filaA.queue, QString::fromLatin1(report::newJobMark()));
    auto x = estacao(QStringLiteral("caixa"));
    x->fila->parados(0s); // takes its name, and holds it while the test runs
    auto y = estacao(QStringLiteral("balcao"));
    const qint64 pedido = reservaDeixada(x->fila->estacao(), chaveNova(), entrada.section(u'#', 0, 0));
    conexao->execute(QStringLiteral("update imprimiretiquetamobile set reservatrabalhos = :t, reservarecusados = :t "
                                    "where codimpetiqueta = :c"),
                     {{"t", entrada}, {"c", pedido}});
    const QString calado = QStringLiteral("4343 da fila %1 no servidor de impressão %2, que agora não atende esta "
                                          "estação (")
                               .arg(filaA.queue, mudo.server());
    for (const bool deNovo : {true, false}) {
        SCOPED_TRACE(deNovo ? "imprimir de novo" : "deixar como impresso");
        const std::vector<PedidoMobileParado> parados = y->fila->parados(0s);
        const auto p = std::find_if(parados.begin(), parados.end(),
                                    [&](const PedidoMobileParado& p) { return p.codimpetiqueta == pedido; });
        ASSERT_NE(p, parados.end());
        QString dito;
        EXPECT_FALSE(y->fila->decidirParado(*p, deNovo, &dito));
        EXPECT_TRUE(dito.contains(calado)) << dito.toStdString();
        EXPECT_FALSE(coluna(pedido, "reservaestacao").isNull());
        EXPECT_FALSE(coluna(pedido, "impresso").toBool());
    }
    for (int tick = 0; tick < 3; ++tick)
        y->acertar();
    EXPECT_FALSE(coluna(pedido, "reservaestacao").isNull());
    EXPECT_TRUE(logDeErros().contains(calado)) << logDeErros().toStdString();
    EXPECT_EQ(coluna(pedido, "reservarecusados").toString(), entrada);

    // The server answers again, and no longer knows the job (its number was never this server's: gone, as a job
    // cancelled there is on a server without history). Its station still runs, and may have sent the job's document
    // without writing its record yet: the claim stays with it. Once it is gone, another station settles it.
    const testsupport::ServidorCupsProprio semHistorico(false, QStringLiteral("FilaRecusaCalada"));
    ASSERT_TRUE(semHistorico.ligado());
    const QString deVolta = QStringLiteral("%1/%2#%3#999995")
                                .arg(semHistorico.fila().server, semHistorico.fila().queue,
                                     QString::fromLatin1(report::newJobMark()));
    conexao->execute(QStringLiteral("update imprimiretiquetamobile set reservatrabalhos = :t, reservarecusados = :t, "
                                    "reservadoem = now() where codimpetiqueta = :c"),
                     {{"t", deVolta}, {"c", pedido}});
    for (int tick = 0; tick < 3; ++tick)
        y->acertar();
    EXPECT_FALSE(coluna(pedido, "reservaestacao").isNull());
    EXPECT_TRUE(logDeErros().contains(QStringLiteral("continua ativa e pode tê-lo enviado"))) << logDeErros().toStdString();
    // Its session ended: it may be coming back with the record, until its claim's last check is PrazoRegistroMobile
    // old.
    matar(x);
    for (int tick = 0; tick < 2; ++tick)
        y->acertar();
    EXPECT_FALSE(coluna(pedido, "reservaestacao").isNull());
    EXPECT_TRUE(logDeErros().contains(QStringLiteral("perdeu a sessão com o banco"))) << logDeErros().toStdString();
    conexao->execute(QStringLiteral("update imprimiretiquetamobile set reservadoem = now() - make_interval(secs => :s) "
                                    "where codimpetiqueta = :c"),
                     {{"s", qint64(PrazoRegistroMobile.count()) + 1}, {"c", pedido}});
    for (int tick = 0; tick < 5 && !coluna(pedido, "reservaestacao").isNull(); ++tick)
        y->acertar();
    EXPECT_TRUE(coluna(pedido, "reservaestacao").isNull()) << logDeErros().toStdString();
    EXPECT_FALSE(coluna(pedido, "impresso").toBool());
    EXPECT_EQ(y->drenar(filaA.queue), 1);
}

// A request whose job its print server took is not marked printed then: the server may still lose the job (it dies
// before writing it down, or an administrator purges it). The claim stays, with its job, until the server shows the
// job printing or ended, and the station's own ticks mark it then.
TEST_F(FilaMobileServidoresTest, ARequestIsMarkedPrintedOnlyOnceItsServerShowsItsJobPrintingOrEnded)
{
    const testsupport::ServidorCupsProprio comHistorico(true, QStringLiteral("FilaMarcaVista"));
    ASSERT_TRUE(comHistorico.ligado());
    const testsupport::CupsQueue& s = comHistorico.fila();
    qputenv("CUPS_SERVER", s.server.toUtf8());
    auto y = estacao(QStringLiteral("balcao"));
    const auto trabalhoDoPedido = [&](qint64 pedido) {
        return coluna(pedido, "reservatrabalhos").toString().section(u'#', -1).toInt();
    };

    const qint64 impresso = pedir();
    ASSERT_EQ(y->drenar(s.queue, false), 1);
    EXPECT_FALSE(coluna(impresso, "impresso").toBool());
    EXPECT_EQ(coluna(impresso, "reservaestacao").toString(), y->fila->estacao());
    EXPECT_GT(trabalhoDoPedido(impresso), 0);
    for (int tick = 0; tick < 60 && !coluna(impresso, "impresso").toBool(); ++tick) {
        y->acertar();
        QThread::msleep(500);
    }
    EXPECT_TRUE(coluna(impresso, "impresso").toBool()) << logDeErros().toStdString();
}

// A job seen waiting for its document whose withdrawal its server refused, and gone since from a server that keeps
// no finished job (cancelled there, or ended for want of its document): the claim records the refusal, so any
// station gives the claim back and it prints once, unless the claim also records that the server took the job's
// whole document.
TEST_F(FilaMobileServidoresTest, ARefusedJobGoneFromAServerWithoutHistoryPrintedNothing)
{
    qputenv("CUPS_SERVER", servidorA.toUtf8());
    qputenv("ETIQUETA_MAQUINAS", "caixa=127.0.0.1");
    const auto semMapa = qScopeGuard([] { qunsetenv("ETIQUETA_MAQUINAS"); });
    const testsupport::ServidorCupsProprio semHistorico(false, QStringLiteral("FilaRecusaSemHistorico"));
    ASSERT_TRUE(semHistorico.ligado());
    const QString destino = semHistorico.fila().server + u'/' + semHistorico.fila().queue;
    const QString entrada = QStringLiteral("%1#%2#999996").arg(destino, QString::fromLatin1(report::newJobMark()));
    const struct {
        const char* nome;
        QString documentos;
        bool marcado;
        QString dito;
    } casos[] = {
        {"recusado e sumido", QString(), false, QStringLiteral(", liberado (seus trabalhos %1 não foram impressos")},
        {"recusado e sumido, documento registrado", entrada, true,
         QStringLiteral(", trabalhos %1 (o servidor não o conhece mais; recebeu o documento inteiro): marcado impresso")},
    };
    auto y = estacao(QStringLiteral("balcao"));
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const qint64 pedido = reservaDeixada(QStringLiteral("caixa#7"), chaveNova(), destino);
        conexao->execute(QStringLiteral("update imprimiretiquetamobile set reservatrabalhos = :t, reservarecusados = :t, "
                                        "reservadocumentos = :d where codimpetiqueta = :c"),
                         {{"t", entrada}, {"d", c.documentos}, {"c", pedido}});
        const QString dito = c.dito.arg(entrada);
        for (int tick = 0; tick < 5 && !coluna(pedido, "reservaestacao").isNull(); ++tick)
            y->acertar();
        EXPECT_TRUE(coluna(pedido, "reservaestacao").isNull());
        EXPECT_EQ(coluna(pedido, "impresso").toBool(), c.marcado);
        EXPECT_TRUE(logDeErros().contains(dito)) << logDeErros().toStdString();
        EXPECT_EQ(y->drenar(filaA.queue), c.marcado ? 0 : 1);
    }
}

// What a station learns of a claim's job from its server is written with the claim and never un-learned: a job whose
// number another job took is not the claim's, and stays so once that other job ended and a server without job
// history forgot it (the claim's record of its document then proves nothing). Every station reads it, one with no
// memory of the claim too.
TEST_F(FilaMobileServidoresTest, AFactLearnedOfAClaimsJobIsNeverUnlearned)
{
    qputenv("CUPS_SERVER", servidorA.toUtf8());
    const testsupport::ServidorCupsProprio semHistorico(false, QStringLiteral("FilaFatos"));
    ASSERT_TRUE(semHistorico.ligado());
    const testsupport::CupsQueue& s = semHistorico.fila();
    const int outro = trabalhoCriado(s.server, s.queue, QStringLiteral("trabalho de outro programa"), "outrousuario",
                                     false, report::newJobMark());
    ASSERT_GT(outro, 0);
    const QString entrada =
        QStringLiteral("%1/%2#%3#%4").arg(s.server, s.queue, QString::fromLatin1(report::newJobMark())).arg(outro);
    const qint64 pedido = reservaDeixada(QStringLiteral("balcao#7"), chaveNova(), s.server + u'/' + s.queue);
    conexao->execute(QStringLiteral("update imprimiretiquetamobile set reservatrabalhos = :t, reservadocumentos = :t "
                                    "where codimpetiqueta = :c"),
                     {{"t", entrada}, {"c", pedido}});
    auto y = estacao(QStringLiteral("balcao"));
    for (int tick = 0; tick < 10 && !coluna(pedido, "reservafatos").toString().contains(u'='); ++tick)
        y->acertar();
    EXPECT_EQ(coluna(pedido, "reservafatos").toString(), entrada + QStringLiteral("=outro"));
    EXPECT_TRUE(logDeErros().contains(QStringLiteral("(o número dele foi dado a outro trabalho)")))
        << logDeErros().toStdString();

    // The other job ends, and the server forgets it.
    int codigo = -1;
    const QString saida = reporttest::run(
        QStringLiteral("cancel"), {QStringLiteral("-h"), s.server, QStringLiteral("-U"), QStringLiteral("outrousuario"),
                                   QString::number(outro)},
        &codigo);
    ASSERT_EQ(codigo, 0) << saida.toStdString();
    QElapsedTimer relogio;
    relogio.start();
    const auto esquecido = [&] {
        const report::KeyAnswer r = report::askJobsByNumber(s.server.toUtf8(), s.queue, {outro}, QString(), false);
        return r.answered() && r.jobs.size() == 1 && r.jobs[0].state == report::JobFate::Gone && !r.jobs[0].otherJob;
    };
    while (!esquecido() && relogio.elapsed() < 30000)
        QThread::msleep(100);
    ASSERT_TRUE(esquecido());
    auto z = estacao(QStringLiteral("balcao"));
    for (int tick = 0; tick < 3; ++tick) {
        z->acertar();
        y->acertar();
    }
    EXPECT_FALSE(coluna(pedido, "impresso").toBool()) << logDeErros().toStdString();
    EXPECT_FALSE(coluna(pedido, "reservaestacao").isNull());
    EXPECT_EQ(y->drenar(filaA.queue), 0);
}

// The facts of a claim's jobs are merged, never rewritten: what one station learned of one job survives the news
// another settling writes of another job. Here a job another station saw cancelled, now forgotten by a server
// without history, beside a job of the same claim waiting in a stopped queue, whose creation time is learned: lose
// the first fact, and once the second job ends the first one's record would count it printed.
TEST_F(FilaMobileServidoresTest, AFactOfOneJobSurvivesTheNewsOfAnother)
{
    const testsupport::ServidorCupsProprio semHistorico(false, QStringLiteral("FilaFatosJuntos"));
    ASSERT_TRUE(semHistorico.ligado());
    const testsupport::CupsQueue& s = semHistorico.fila();
    qputenv("CUPS_SERVER", s.server.toUtf8());
    int codigo = -1;
    const QString saida =
        reporttest::run(QStringLiteral("cupsdisable"), {QStringLiteral("-h"), s.server, s.queue}, &codigo);
    ASSERT_EQ(codigo, 0) << saida.toStdString();
    const QByteArray marca = report::newJobMark();
    const int esperando = trabalhoCriado(s.server, s.queue, QStringLiteral("etiqueta"), cupsUser(), true, marca);
    ASSERT_GT(esperando, 0);
    const QString cancelado =
        QStringLiteral("%1/%2#%3#999992").arg(s.server, s.queue, QString::fromLatin1(report::newJobMark()));
    const QString naFila =
        QStringLiteral("%1/%2#%3#%4").arg(s.server, s.queue, QString::fromLatin1(marca)).arg(esperando);
    const qint64 pedido = reservaDeixada(QStringLiteral("balcao#7"), chaveNova(), s.server + u'/' + s.queue);
    conexao->execute(QStringLiteral("update imprimiretiquetamobile set reservatrabalhos = :t, reservadocumentos = :t, "
                                    "reservafatos = :f where codimpetiqueta = :c"),
                     {{"t", cancelado + QStringLiteral(", ") + naFila},
                      {"f", cancelado + QStringLiteral("=cancelado")},
                      {"c", pedido}});
    auto y = estacao(QStringLiteral("balcao"));
    for (int tick = 0; tick < 3; ++tick)
        y->acertar();
    const QString fatos = coluna(pedido, "reservafatos").toString();
    EXPECT_TRUE(fatos.startsWith(cancelado + QStringLiteral("=cancelado, ") + naFila + QStringLiteral("=criado@")))
        << fatos.toStdString();
    EXPECT_FALSE(coluna(pedido, "impresso").toBool()) << logDeErros().toStdString();
    EXPECT_FALSE(coluna(pedido, "reservaestacao").isNull());
}

// A print server once seen listing a finished job keeps finished jobs: once it lists none (restarted without its
// spool, or purged), a job it no longer knows was lost or purged there, and the claim's record that it took the
// job's document does not make the request printed. A person decides, told what is known.
TEST_F(FilaMobileServidoresTest, AServerKnownToKeepFinishedJobsThatListsNoneSettlesNothingByTheRecord)
{
    const testsupport::ServidorCupsProprio comHistorico(true, QStringLiteral("FilaHistoricoVisto"));
    ASSERT_TRUE(comHistorico.ligado());
    const testsupport::CupsQueue& s = comHistorico.fila();
    qputenv("CUPS_SERVER", s.server.toUtf8());
    auto y = estacao(QStringLiteral("balcao"));
    // Its requests print; once one ended, a settling that asks about a later one sees it listed.
    const auto historicoVisto = [&] {
        return conexao->selectValue(QStringLiteral("select count(*) from servidorhistoricomobile")).toInt() > 0;
    };
    for (int vez = 0; vez < 5 && !historicoVisto(); ++vez) {
        const qint64 impresso = pedir();
        ASSERT_EQ(y->drenar(s.queue), 1);
        EXPECT_TRUE(coluna(impresso, "impresso").toBool()) << logDeErros().toStdString();
        // A finished job counts as history once it is still listed a while after its end.
        if (!historicoVisto())
            QThread::sleep(report::kKeptFinishedSecs + 1);
    }
    EXPECT_EQ(conexao->selectValue(QStringLiteral("select string_agg(servidor, ',') from servidorhistoricomobile"))
                  .toString(),
              QStringLiteral("balcao/") + s.server);

    // Its spool cleared by an administrator: it lists no finished job now.
    comHistorico.parar();
    QDir spool(QFileInfo(s.outputDir).path() + QStringLiteral("/cups/spool"));
    for (const QString& arquivo : spool.entryList({QStringLiteral("c*"), QStringLiteral("d*")}, QDir::Files))
        ASSERT_TRUE(spool.remove(arquivo));
    QFile::remove(QFileInfo(s.outputDir).path() + QStringLiteral("/cups/cache/job.cache"));
    ASSERT_TRUE(comHistorico.ligar());
    const QString entrada =
        QStringLiteral("%1/%2#%3#999990").arg(s.server, s.queue, QString::fromLatin1(report::newJobMark()));
    const qint64 pedido = reservaDeixada(QStringLiteral("balcao#7"), chaveNova(), s.server + u'/' + s.queue);
    conexao->execute(QStringLiteral("update imprimiretiquetamobile set reservatrabalhos = :t, reservadocumentos = :t "
                                    "where codimpetiqueta = :c"),
                     {{"t", entrada}, {"c", pedido}});
    const QString dito = QStringLiteral("o servidor guarda trabalhos terminados e não guarda este");
    for (int tick = 0; tick < 10 && !logDeErros().contains(dito); ++tick)
        y->acertar();
    EXPECT_TRUE(logDeErros().contains(dito)) << logDeErros().toStdString();
    EXPECT_FALSE(coluna(pedido, "impresso").toBool());
    EXPECT_FALSE(coluna(pedido, "reservaestacao").isNull());
}

// "Lost" is proven by the print server's own clock: a finished job it keeps that ended before the job was created
// there. The claim's check time is the database's clock, which may be minutes or hours off the print server's
// (and a station's): never compared with it. A claim whose check reads 20 minutes ahead, on a server that keeps a
// job ended a moment ago, is not taken for lost; once the job's creation there is known (a fact a station learned),
// the same server's times prove it. Lost or not, the server may have printed it first: a person decides, told so.
TEST_F(FilaMobileServidoresTest, LostIsProvenByThePrintServersOwnClock)
{
    const testsupport::ServidorCupsProprio comHistorico(true, QStringLiteral("FilaUmRelogio"));
    ASSERT_TRUE(comHistorico.ligado());
    const testsupport::CupsQueue& s = comHistorico.fila();
    qputenv("CUPS_SERVER", s.server.toUtf8());
    ASSERT_TRUE(trabalhoTerminado(s));
    auto y = estacao(QStringLiteral("balcao"));
    y->fila->parados(0s); // takes its name
    const QString entrada =
        QStringLiteral("%1/%2#%3#999991").arg(s.server, s.queue, QString::fromLatin1(report::newJobMark()));
    const qint64 pedido = reservaDeixada(y->fila->estacao(), chaveNova(), s.server + u'/' + s.queue);
    conexao->execute(QStringLiteral("update imprimiretiquetamobile set reservatrabalhos = :t, reservadocumentos = :t, "
                                    "reservadoem = now() + interval '20 minutes' where codimpetiqueta = :c"),
                     {{"t", entrada}, {"c", pedido}});
    for (int tick = 0; tick < 5; ++tick)
        y->acertar();
    EXPECT_FALSE(coluna(pedido, "reservaestacao").isNull()) << logDeErros().toStdString();
    EXPECT_FALSE(coluna(pedido, "impresso").toBool());
    EXPECT_FALSE(logDeErros().contains(QStringLiteral("o servidor de impressão perdeu o trabalho")));

    // Created there after the kept job ended: lost, and waits for a person.
    const qint64 criado = QDateTime::currentSecsSinceEpoch() + 5;
    conexao->execute(QStringLiteral("update imprimiretiquetamobile set reservafatos = :f where codimpetiqueta = :c"),
                     {{"f", entrada + QStringLiteral("=criado@") + QString::number(criado)}, {"c", pedido}});
    for (int tick = 0; tick < 5; ++tick)
        y->acertar();
    EXPECT_FALSE(coluna(pedido, "reservaestacao").isNull()) << logDeErros().toStdString();
    EXPECT_TRUE(logDeErros().contains(QStringLiteral("o servidor de impressão perdeu o trabalho")))
        << logDeErros().toStdString();
    EXPECT_EQ(y->drenar(s.queue), 0);
}

// The print server's own time for a job (its creation there) is written into the claim's facts as the server takes
// the job's document, before any station asks about it: a server killed before it wrote the job down (here before it
// printed it: its queue stopped), which keeps a job that ended earlier, proves the loss by its one clock. Whether it
// printed the job before it died nothing it keeps tells: the request waits for a person, told so.
TEST_F(FilaMobileServidoresTest, TheServersOwnTimeForAJobIsKeptAsItTakesTheDocument)
{
    const testsupport::ServidorCupsProprio comHistorico(true, QStringLiteral("FilaHoraAceito"));
    ASSERT_TRUE(comHistorico.ligado());
    const testsupport::CupsQueue& s = comHistorico.fila();
    qputenv("CUPS_SERVER", s.server.toUtf8());
    ASSERT_TRUE(trabalhoTerminado(s));
    // The server writes its jobs down 30 s after a change: the old one is on its disk before ours comes.
    QThread::msleep(35000);
    // Its queue stopped: the job waits there with its document, and the server dies before it printed it.
    int parada = -1;
    const QString ditoParada =
        reporttest::run(QStringLiteral("cupsdisable"), {QStringLiteral("-h"), s.server, s.queue}, &parada);
    ASSERT_EQ(parada, 0) << ditoParada.toStdString();

    auto y = estacao(QStringLiteral("balcao"));
    const qint64 pedido = pedir();
    const std::optional<PedidoEtiquetaMobile> p = y->fila->reservar(std::nullopt);
    ASSERT_TRUE(p);
    EXPECT_EQ(y->fila->imprimirReservado([&] { return Estacao::imprimir(s.queue, p->codimpetiqueta); }),
              DesfechoPedidoMobile::Impresso);
    const QString trabalho = coluna(pedido, "reservatrabalhos").toString();
    const int numero = trabalho.section(u'#', -1).toInt();
    ASSERT_GT(numero, 0) << trabalho.toStdString();
    const report::KeyAnswer r = report::askJobsByNumber(s.server.toUtf8(), s.queue, {numero}, QString(), false);
    ASSERT_TRUE(r.answered() && r.jobs.size() == 1 && r.jobs[0].createdAt > 0) << r.failure.toStdString();
    EXPECT_EQ(coluna(pedido, "reservafatos").toString(),
              trabalho + QStringLiteral("=criado@") + QString::number(r.jobs[0].createdAt));

    // Killed before it wrote the job down, and started again: it keeps the old job, not this one.
    comHistorico.matar();
    ASSERT_TRUE(comHistorico.ligar());
    QElapsedTimer relogio;
    relogio.start();
    const auto esquecido = [&] {
        const report::KeyAnswer e = report::askJobsByNumber(s.server.toUtf8(), s.queue, {numero}, QString(), false);
        return e.answered() && e.jobs.size() == 1 && e.jobs[0].state == report::JobFate::Gone;
    };
    while (!esquecido() && relogio.elapsed() < 30000)
        QThread::msleep(100);
    ASSERT_TRUE(esquecido());
    for (int tick = 0; tick < 5; ++tick)
        y->acertar();
    EXPECT_FALSE(coluna(pedido, "reservaestacao").isNull()) << logDeErros().toStdString();
    EXPECT_TRUE(logDeErros().contains(QStringLiteral("o servidor de impressão perdeu o trabalho")))
        << logDeErros().toStdString();
    EXPECT_EQ(y->drenar(s.queue), 0);
}

// The record that the server took a job's whole document is never assumed written: the station's session died while
// it stood still before the document, and the record goes in on a fresh connection.
TEST_F(FilaMobileServidoresTest, ARecordWhoseSessionDiedIsWrittenOnAFreshConnection)
{
    qputenv("CUPS_SERVER", servidorA.toUtf8());
    auto y = estacao(QStringLiteral("balcao"));
    const qint64 pedido = pedir();
    const qint64 sessao = y->conexao.serverProcessId();
    DefinirPassosFila([&](PassoFila passo, qint64) {
        if (passo == PassoFila::TrabalhoEnviado)
            conexao->execute(QStringLiteral("select pg_terminate_backend(:pid)"), {{"pid", sessao}});
    });
    const auto semPassos = qScopeGuard([] { DefinirPassosFila({}); });
    const std::optional<PedidoEtiquetaMobile> p = y->fila->reservar(std::nullopt);
    ASSERT_TRUE(p);
    EXPECT_EQ(y->fila->imprimirReservado([&] { return Estacao::imprimir(filaA.queue, p->codimpetiqueta); }),
              DesfechoPedidoMobile::Impresso);
    DefinirPassosFila({});
    const QString trabalhos = coluna(pedido, "reservatrabalhos").toString();
    EXPECT_FALSE(trabalhos.isEmpty());
    EXPECT_EQ(coluna(pedido, "reservadocumentos").toString(), trabalhos);
}

// A withdrawal nothing answered withdrew nothing: the job waiting at that server may still print. "Deixar como
// impresso" stands; "Imprimir de novo" keeps the claim, and the person is told which server, why, and that the job
// may still print. The claim keeps that as it keeps a refusal: any station leaves it while the server is silent,
// saying that no server refused it, either choice keeps it, and once the server answers and no longer knows the job
// (never recorded as taken whole, its station gone), the claim is given back and prints once.
TEST_F(FilaMobileServidoresTest, AWithdrawalNothingAnsweredIsKeptWithTheClaimAsARefusal)
{
    qputenv("CUPS_SERVER", servidorA.toUtf8());
    reporttest::CupsRelay mudo(servidorA);
    mudo.close();
    auto y = estacao(QStringLiteral("balcao"));
    const auto deixada = [&](QString& entrada) {
        entrada = QStringLiteral("%1/%2#%3#4344").arg(mudo.server(), filaA.queue,
                                                      QString::fromLatin1(report::newJobMark()));
        const qint64 pedido = reservaDeixada(QStringLiteral("balcao#7"), chaveNova(), entrada.section(u'#', 0, 0));
        conexao->execute(
            QStringLiteral("update imprimiretiquetamobile set reservatrabalhos = :t where codimpetiqueta = :c"),
            {{"t", entrada}, {"c", pedido}});
        return pedido;
    };
    const auto parado = [&](qint64 pedido) {
        const std::vector<PedidoMobileParado> parados = y->fila->parados(0s);
        const auto p = std::find_if(parados.begin(), parados.end(),
                                    [&](const PedidoMobileParado& p) { return p.codimpetiqueta == pedido; });
        return p == parados.end() ? std::optional<PedidoMobileParado>() : std::optional(*p);
    };
    QString entrada, dito;
    {
        const qint64 pedido = deixada(entrada);
        const std::optional<PedidoMobileParado> p = parado(pedido);
        ASSERT_TRUE(p);
        EXPECT_TRUE(y->fila->decidirParado(*p, false, &dito));
        EXPECT_TRUE(coluna(pedido, "impresso").toBool());
    }
    const qint64 pedido = deixada(entrada);
    std::optional<PedidoMobileParado> p = parado(pedido);
    ASSERT_TRUE(p);
    EXPECT_FALSE(y->fila->decidirParado(*p, true, &dito));
    EXPECT_TRUE(dito.contains(mudo.server())) << dito.toStdString();
    EXPECT_TRUE(dito.contains(QStringLiteral("ainda pode sair na impressora"))) << dito.toStdString();
    EXPECT_FALSE(coluna(pedido, "reservaestacao").isNull());
    EXPECT_EQ(coluna(pedido, "reservarecusados").toString(), entrada);
    p = parado(pedido);
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->motivo.contains(QStringLiteral("ainda pode sair na impressora"))) << p->motivo.toStdString();

    // Settled while the server stays silent: kept, in words that name no refusal.
    for (int tick = 0; tick < 2; ++tick)
        y->acertar();
    EXPECT_FALSE(coluna(pedido, "reservaestacao").isNull());
    p = parado(pedido);
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->motivo.contains(QStringLiteral("não respondeu quando uma estação tentou retirar"))) << p->motivo.toStdString();
    EXPECT_TRUE(p->motivo.contains(QStringLiteral("ainda pode sair na impressora"))) << p->motivo.toStdString();
    EXPECT_FALSE(p->motivo.contains(QStringLiteral("não deixou"))) << p->motivo.toStdString();
    EXPECT_FALSE(y->fila->decidirParado(*p, false, &dito));
    EXPECT_FALSE(coluna(pedido, "impresso").toBool());
    EXPECT_TRUE(dito.contains(QStringLiteral("não foi alterado"))) << dito.toStdString();

    // The server answers, and knows the job no more: it printed nothing, and the request prints once.
    mudo.forward();
    for (int tick = 0; tick < 5 && !coluna(pedido, "reservaestacao").isNull(); ++tick)
        y->acertar();
    EXPECT_TRUE(coluna(pedido, "reservaestacao").isNull()) << logDeErros().toStdString();
    EXPECT_EQ(y->drenar(filaA.queue), 1);
    EXPECT_TRUE(coluna(pedido, "impresso").toBool());
}

// A claim settled by its key (a restored row, an earlier build's claim) goes through the one rule: a job waiting
// with its document in a stopped queue has not printed; the claim stays, and the window says it waits in the queue,
// nothing for a person. Once the queue prints, the request is marked.
TEST_F(FilaMobileServidoresTest, AClaimSettledByItsKeyWaitsForAJobInAStoppedQueue)
{
    const testsupport::ServidorCupsProprio proprio(true, QStringLiteral("FilaParadaChave"));
    ASSERT_TRUE(proprio.ligado());
    const testsupport::CupsQueue& s = proprio.fila();
    qputenv("CUPS_SERVER", s.server.toUtf8());
    int codigo = -1;
    QString saida = reporttest::run(QStringLiteral("cupsdisable"), {QStringLiteral("-h"), s.server, s.queue}, &codigo);
    ASSERT_EQ(codigo, 0) << saida.toStdString();
    const QString chave = chaveNova();
    ASSERT_GT(trabalhoCriado(s.server, s.queue, QStringLiteral("etiqueta ") + chave, cupsUser(), true), 0);
    const qint64 pedido = reservaDeixada(QStringLiteral("balcao#7"), chave, s.server + u'/' + s.queue);
    conexao->execute(QStringLiteral("update imprimiretiquetamobile set reservatrabalhos = '' where codimpetiqueta = :c"),
                     {{"c", pedido}});
    auto y = estacao(QStringLiteral("balcao"));
    for (int tick = 0; tick < 3; ++tick)
        y->acertar();
    EXPECT_FALSE(coluna(pedido, "impresso").toBool());
    EXPECT_FALSE(coluna(pedido, "reservaestacao").isNull());
    const std::vector<PedidoMobileParado> parados = y->fila->parados(0s);
    const auto p = std::find_if(parados.begin(), parados.end(),
                                [&](const PedidoMobileParado& p) { return p.codimpetiqueta == pedido; });
    ASSERT_NE(p, parados.end());
    EXPECT_TRUE(p->naFila);
    EXPECT_TRUE(p->motivo.contains(QStringLiteral("espera na fila"))) << p->motivo.toStdString();

    saida = reporttest::run(QStringLiteral("cupsenable"), {QStringLiteral("-h"), s.server, s.queue}, &codigo);
    ASSERT_EQ(codigo, 0) << saida.toStdString();
    for (int tick = 0; tick < 60 && !coluna(pedido, "impresso").toBool(); ++tick) {
        y->acertar();
        QThread::msleep(250);
    }
    EXPECT_TRUE(coluna(pedido, "impresso").toBool()) << logDeErros().toStdString();
}

// A claim whose job the print server ended after the printer had started it (cancelled in the middle; or aborted by
// a server started again after it printed, which found its files gone) may have printed: it is neither given back
// nor marked, whatever the station's record says, and the window says what the server did, for a person to judge.
TEST_F(FilaMobileServidoresTest, AClaimWhoseJobTheServerEndedAfterItStartedWaitsForAPerson)
{
    const testsupport::ServidorCupsProprio proprio(true, QStringLiteral("FilaInterrompida"));
    ASSERT_TRUE(proprio.ligado());
    const testsupport::CupsQueue& s = proprio.fila();
    qputenv("CUPS_SERVER", s.server.toUtf8());
    // A printer on the network that takes the job's connection and never reads it through.
    const int impressora = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const auto fechar = qScopeGuard([impressora] { ::close(impressora); });
    sockaddr_in endereco{};
    endereco.sin_family = AF_INET;
    endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(impressora, reinterpret_cast<const sockaddr*>(&endereco), sizeof endereco), 0);
    ASSERT_EQ(::listen(impressora, 4), 0);
    socklen_t tamanho = sizeof endereco;
    ASSERT_EQ(::getsockname(impressora, reinterpret_cast<sockaddr*>(&endereco), &tamanho), 0);
    int codigo = -1;
    const QString saida = reporttest::run(
        QStringLiteral("/usr/sbin/lpadmin"),
        {QStringLiteral("-h"), s.server, QStringLiteral("-p"), s.queue, QStringLiteral("-v"),
         QStringLiteral("socket://127.0.0.1:%1").arg(ntohs(endereco.sin_port))},
        &codigo);
    ASSERT_EQ(codigo, 0) << saida.toStdString();
    const QString chave = chaveNova();
    const QByteArray marca = report::newJobMark();
    const int trabalho = trabalhoCriado(s.server, s.queue, QStringLiteral("pedido ") + chave, cupsUser(), true, marca);
    ASSERT_GT(trabalho, 0);
    const auto estado = [&] {
        const report::KeyAnswer r = report::askJobsByNumber(s.server.toUtf8(), s.queue, {trabalho}, chave, false, {marca});
        return r.answered() && r.jobs.size() == 1 ? r.jobs[0].state : report::JobFate::Unknown;
    };
    QElapsedTimer relogio;
    relogio.start();
    while (estado() != report::JobFate::Printing && relogio.elapsed() < 60000)
        QThread::msleep(100);
    ASSERT_EQ(estado(), report::JobFate::Printing);
    const QString cancelado = reporttest::run(
        QStringLiteral("cancel"), {QStringLiteral("-h"), s.server, s.queue + u'-' + QString::number(trabalho)}, &codigo);
    ASSERT_EQ(codigo, 0) << cancelado.toStdString();
    relogio.restart();
    while (estado() != report::JobFate::Cancelled && relogio.elapsed() < 60000)
        QThread::msleep(100);
    ASSERT_EQ(estado(), report::JobFate::Cancelled);

    const QString destino = s.server + u'/' + s.queue;
    const QString entrada = QStringLiteral("%1#%2#%3").arg(destino, QString::fromLatin1(marca)).arg(trabalho);
    const qint64 pedido = reservaDeixada(QStringLiteral("balcao#7"), chave, destino);
    conexao->execute(QStringLiteral("update imprimiretiquetamobile set reservatrabalhos = :t, reservadocumentos = :t "
                                    "where codimpetiqueta = :c"),
                     {{"t", entrada}, {"c", pedido}});
    auto y = estacao(QStringLiteral("balcao"));
    for (int tick = 0; tick < 3; ++tick)
        y->acertar();
    EXPECT_FALSE(coluna(pedido, "reservaestacao").isNull()) << logDeErros().toStdString();
    EXPECT_FALSE(coluna(pedido, "impresso").toBool());
    EXPECT_TRUE(coluna(pedido, "reservafatos").toString().contains(entrada + QStringLiteral("=interrompido")))
        << coluna(pedido, "reservafatos").toString().toStdString();
    const std::vector<PedidoMobileParado> parados = y->fila->parados(0s);
    const auto p = std::find_if(parados.begin(), parados.end(),
                                [&](const PedidoMobileParado& p) { return p.codimpetiqueta == pedido; });
    ASSERT_NE(p, parados.end());
    EXPECT_TRUE(p->motivo.contains(QStringLiteral("encerrou o trabalho %1 (cancelado ou abortado lá) depois que a "
                                                  "impressora começou a imprimi-lo").arg(entrada)))
        << p->motivo.toStdString();
    marcar(pedido);
}

// A station whose database session ended a moment ago (a Wi-Fi that dropped) is not gone: it may have sent its job's
// document after the server refused another station its withdrawal, and hold the record it could not write yet.
// Another station leaves the claim, saying until when that station may come back with it, and the record, once
// written, makes the request printed: it never reads as "not printed" meanwhile. (One whose claim was checked longer
// ago than that is gone: ARefusedJobGoneFromAServerWithoutHistoryPrintedNothing.)
TEST_F(FilaMobileServidoresTest, AStationWhoseSessionEndedAMomentAgoKeepsItsClaimAndItsRecord)
{
    qputenv("CUPS_SERVER", servidorA.toUtf8());
    qputenv("ETIQUETA_MAQUINAS", "caixa=127.0.0.1");
    const auto semMapa = qScopeGuard([] { qunsetenv("ETIQUETA_MAQUINAS"); });
    const testsupport::ServidorCupsProprio semHistorico(false, QStringLiteral("FilaSemSessao"));
    ASSERT_TRUE(semHistorico.ligado());
    const QString destino = semHistorico.fila().server + u'/' + semHistorico.fila().queue;
    const QString entrada = QStringLiteral("%1#%2#999995").arg(destino, QString::fromLatin1(report::newJobMark()));
    const qint64 pedido = reservaDeixada(QStringLiteral("caixa#7"), chaveNova(), destino);
    conexao->execute(QStringLiteral("update imprimiretiquetamobile set reservadoem = now(), reservatrabalhos = :t, "
                                    "reservarecusados = :t where codimpetiqueta = :c"),
                     {{"t", entrada}, {"c", pedido}});
    auto y = estacao(QStringLiteral("balcao"));
    for (int tick = 0; tick < 3; ++tick)
        y->acertar();
    EXPECT_FALSE(coluna(pedido, "reservaestacao").isNull()) << logDeErros().toStdString();
    EXPECT_TRUE(logDeErros().contains(QStringLiteral("a estação caixa#7, que o reservou, perdeu a sessão com o banco")))
        << logDeErros().toStdString();
    const std::vector<PedidoMobileParado> parados = y->fila->parados(0s);
    const auto p = std::find_if(parados.begin(), parados.end(),
                                [&](const PedidoMobileParado& p) { return p.codimpetiqueta == pedido; });
    ASSERT_NE(p, parados.end());
    EXPECT_TRUE(p->motivo.contains(QStringLiteral("perdeu a sessão"))) << p->motivo.toStdString();

    // Back, it writes its record: printed, never printed again.
    conexao->execute(
        QStringLiteral("update imprimiretiquetamobile set reservadocumentos = :t where codimpetiqueta = :c"),
        {{"t", entrada}, {"c", pedido}});
    for (int tick = 0; tick < 3 && !coluna(pedido, "impresso").toBool(); ++tick)
        y->acertar();
    EXPECT_TRUE(coluna(pedido, "impresso").toBool()) << logDeErros().toStdString();
    EXPECT_EQ(y->drenar(filaA.queue), 0);
}

// A record the station kept for its settling (neither connection could write it as the server took the document)
// goes with the job's creation time on its server's clock, in one write: one is never kept without the other.
TEST_F(FilaMobileServidoresTest, ARecordKeptForTheSettlingIsWrittenWithTheJobsCreationTime)
{
    qputenv("CUPS_SERVER", servidorA.toUtf8());
    qputenv("CUPS_JOB_HISTORY", "Yes");
    const testsupport::ServidorCupsProprio parada(true, QStringLiteral("FilaRegistroGuardado"));
    qunsetenv("CUPS_JOB_HISTORY");
    ASSERT_TRUE(parada.ligado());
    const testsupport::CupsQueue& s = parada.fila();
    qputenv("CUPS_SERVER", s.server.toUtf8());
    // The queue stopped: the job waits with its document, and nothing settles the claim meanwhile.
    int codigo = -1;
    const QString saida = reporttest::run(QStringLiteral("cupsdisable"), {QStringLiteral("-h"), s.server, s.queue}, &codigo);
    ASSERT_EQ(codigo, 0) << saida.toStdString();
    // A write of the facts alone fails as the server takes the document (the link lost between two writes): the
    // record and the creation time land together.
    conexao->execute(QStringLiteral(
        "create function so_com_registro() returns trigger language plpgsql as $$ begin "
        "if new.reservafatos is distinct from old.reservafatos and new.reservadocumentos is not distinct from "
        "old.reservadocumentos then raise exception 'conexão perdida'; end if; return new; end $$"));
    conexao->execute(QStringLiteral("create trigger so_com_registro before update on imprimiretiquetamobile for each "
                                    "row execute function so_com_registro()"));
    auto y = estacao(QStringLiteral("balcao"));
    const qint64 pedido = pedir();
    const std::optional<PedidoEtiquetaMobile> p = y->fila->reservar(std::nullopt);
    ASSERT_TRUE(p);
    y->fila->imprimirReservado([&] { return Estacao::imprimir(s.queue, p->codimpetiqueta); });
    conexao->execute(QStringLiteral("drop trigger so_com_registro on imprimiretiquetamobile"));
    const auto it = y->estado.naoMarcados.find(pedido);
    ASSERT_NE(it, y->estado.naoMarcados.end());
    const QString documentos = it->second.documentos;
    const QString fatos = it->second.fatos;
    ASSERT_TRUE(fatos.contains(QStringLiteral("=criado@"))) << fatos.toStdString();
    EXPECT_EQ(coluna(pedido, "reservadocumentos").toString(), documentos);
    EXPECT_EQ(coluna(pedido, "reservafatos").toString(), fatos);

    // Kept for the settling instead (neither write went), it goes the same way.
    conexao->execute(QStringLiteral("update imprimiretiquetamobile set reservadocumentos = '', reservafatos = '' "
                                    "where codimpetiqueta = :c"),
                     {{"c", pedido}});
    it->second.documentosPorGravar = true;
    y->fila->acertar(0s, 0s);
    EXPECT_EQ(coluna(pedido, "reservadocumentos").toString(), documentos);
    EXPECT_TRUE(coluna(pedido, "reservafatos").toString().contains(fatos)) << coluna(pedido, "reservafatos").toString().toStdString();
    reporttest::run(QStringLiteral("cupsenable"), {QStringLiteral("-h"), s.server, s.queue});
    for (int tick = 0; tick < 60 && !coluna(pedido, "impresso").toBool(); ++tick) {
        y->acertar();
        QThread::msleep(250);
    }
    EXPECT_TRUE(coluna(pedido, "impresso").toBool()) << logDeErros().toStdString();
}

// A station that ends (its program closed) with a record it could not write yet writes it as it goes: else no station
// could ever tell that its job printed, and a server that keeps no finished job would leave it to be printed again.
TEST_F(FilaMobileServidoresTest, AStationThatEndsWritesTheRecordItKept)
{
    qputenv("CUPS_SERVER", servidorA.toUtf8());
    auto y = estacao(QStringLiteral("balcao"));
    const qint64 pedido = pedir();
    const std::optional<PedidoEtiquetaMobile> p = y->fila->reservar(std::nullopt);
    ASSERT_TRUE(p);
    y->fila->imprimirReservado([&] { return Estacao::imprimir(filaA.queue, p->codimpetiqueta); });
    const auto it = y->estado.naoMarcados.find(pedido);
    ASSERT_NE(it, y->estado.naoMarcados.end());
    const QString documentos = it->second.documentos;
    ASSERT_FALSE(documentos.isEmpty());
    conexao->execute(QStringLiteral("update imprimiretiquetamobile set reservadocumentos = '' where codimpetiqueta = :c"),
                     {{"c", pedido}});
    it->second.documentosPorGravar = true;
    y.reset();
    EXPECT_EQ(coluna(pedido, "reservadocumentos").toString(), documentos);
    marcar(pedido);
}

// A station that writes the record of its job's document and finds its claim no longer its own (settled by another
// station while it could not write) writes nothing, takes nothing as done, and says in the log what became of the
// request: as the print server says it took the document, and when it writes a record it kept at its settling.
TEST_F(FilaMobileServidoresTest, ARecordWrittenAfterItsClaimWasSettledElsewhereSaysWhatBecameOfTheRequest)
{
    qputenv("CUPS_SERVER", servidorA.toUtf8());
    auto y = estacao(QStringLiteral("balcao"));
    const qint64 pedido = pedir();
    const auto liberar = [&] {
        conexao->execute(QStringLiteral("update imprimiretiquetamobile set reservaestacao = null, reservadoem = null, "
                                        "reservachave = null, reservaimpressora = null, reservatrabalhos = null, "
                                        "reservadocumentos = null, reservarecusados = null, reservafatos = null "
                                        "where codimpetiqueta = :c"),
                         {{"c", pedido}});
    };
    DefinirPassosFila([&](PassoFila passo, qint64) {
        if (passo == PassoFila::TrabalhoEnviado)
            liberar();
    });
    const auto semPassos = qScopeGuard([] { DefinirPassosFila({}); });
    const std::optional<PedidoEtiquetaMobile> p = y->fila->reservar(std::nullopt);
    ASSERT_TRUE(p);
    y->fila->imprimirReservado([&] { return Estacao::imprimir(filaA.queue, p->codimpetiqueta); });
    DefinirPassosFila({});
    const QString dito = QStringLiteral("Pedido %1 do produto 101, quantidade 1, botão \"BitBtn2\": o servidor de "
                                        "impressão recebeu o documento inteiro do trabalho")
                             .arg(pedido);
    EXPECT_TRUE(logDeErros().contains(QRegularExpression(
        QRegularExpression::escape(dito) + QStringLiteral(" \\d+, e esta estação não tem mais a reserva dele: outra "
                                                          "estação liberou a reserva para imprimi-lo de novo"))))
        << logDeErros().toStdString();
    EXPECT_TRUE(coluna(pedido, "reservadocumentos").isNull());

    // The same record kept for the station's settling (its writes failed), and the request marked elsewhere since.
    const auto it = y->estado.naoMarcados.find(pedido);
    ASSERT_NE(it, y->estado.naoMarcados.end());
    it->second.documentosPorGravar = true;
    marcar(pedido);
    y->acertar();
    EXPECT_TRUE(logDeErros().contains(QStringLiteral("que não conseguiu gravar isso no banco a tempo, não tem mais a "
                                                     "reserva dele: outra estação já o marcou como impresso")))
        << logDeErros().toStdString();
    EXPECT_FALSE(y->estado.naoMarcados.count(pedido));
}

// A claim is given back in one statement that checks everything it was decided on: a record, a refusal or a fact
// another station writes while the person's choice asks the print server (after the row was read) keeps the claim,
// for the next settling to read.
TEST_F(FilaMobileServidoresTest, AGiveBackStopsAtARecordRefusalOrFactWrittenAfterTheRowWasRead)
{
    qputenv("CUPS_SERVER", servidorA.toUtf8());
    qputenv("ETIQUETA_MAQUINAS", "caixa=127.0.0.1");
    const auto semMapa = qScopeGuard([] { qunsetenv("ETIQUETA_MAQUINAS"); });
    testsupport::IppFaultRelay rele(servidorB);
    const QString destino = rele.server() + u'/' + filaA.queue;
    auto y = estacao(QStringLiteral("balcao"));
    const db::ConnectionSettings ajustes = bancoteste::configuracoes(*banco);
    for (const char* escrito : {"reservadocumentos", "reservarecusados", "reservafatos"}) {
        SCOPED_TRACE(escrito);
        const QByteArray marca = report::newJobMark();
        const QString chave = chaveNova();
        const int trabalho = trabalhoCriado(servidorB, filaA.queue, QStringLiteral("pedido ") + chave, "outrousuario",
                                            false, marca);
        ASSERT_GT(trabalho, 0);
        const QString entrada = QStringLiteral("%1#%2#%3").arg(destino, QString::fromLatin1(marca)).arg(trabalho);
        const qint64 pedido = reservaDeixada(QStringLiteral("caixa#7"), chaveNova(), destino);
        conexao->execute(
            QStringLiteral("update imprimiretiquetamobile set reservatrabalhos = :t where codimpetiqueta = :c"),
            {{"t", entrada}, {"c", pedido}});
        const std::vector<PedidoMobileParado> parados = y->fila->parados(0s);
        const auto parado = std::find_if(parados.begin(), parados.end(),
                                         [&](const PedidoMobileParado& p) { return p.codimpetiqueta == pedido; });
        ASSERT_NE(parado, parados.end());
        // Another station writes, as the choice asks the server about the job.
        std::atomic<bool> escreveu = false;
        const QString valor = QString::fromLatin1(escrito) == QLatin1String("reservafatos")
                                  ? entrada + QStringLiteral("=imprimindo")
                                  : entrada;
        rele.choose([&](const testsupport::IppFaultRelay::Request& r) {
            if (r.operation == IPP_OP_GET_JOB_ATTRIBUTES && !escreveu.exchange(true)) {
                db::Connection outra(ajustes);
                outra.open();
                outra.execute(QStringLiteral("update imprimiretiquetamobile set %1 = :v where codimpetiqueta = :c")
                                  .arg(QLatin1String(escrito)),
                              {{"v", valor}, {"c", pedido}});
            }
            return testsupport::IppFaultRelay::Answer::pass();
        });
        QString dito;
        EXPECT_FALSE(y->fila->decidirParado(*parado, true, &dito)) << dito.toStdString();
        rele.passAll();
        EXPECT_TRUE(escreveu);
        EXPECT_FALSE(coluna(pedido, "reservaestacao").isNull()) << "devolvido apesar do que foi escrito depois";
        marcar(pedido);
    }
}

// The station that sent a job follows it to its end apart from its ticks: a tick that comes late, after a server
// that keeps finished jobs 10 s forgot the printed job, finds the fact written that the job printed, and the server
// noted as one that keeps finished jobs (seen listing the job a while after its end). With that noted, a job such a
// server no longer knows and never was seen printing is not made printed by the station's record alone.
TEST_F(FilaMobileServidoresTest, TheSendingStationFollowsItsJobToItsEndApartFromItsTicks)
{
    qputenv("CUPS_JOB_HISTORY", "10");
    const testsupport::ServidorCupsProprio curto(true, QStringLiteral("FilaHistoricoCurto"));
    qunsetenv("CUPS_JOB_HISTORY");
    ASSERT_TRUE(curto.ligado());
    const testsupport::CupsQueue& s = curto.fila();
    qputenv("CUPS_SERVER", s.server.toUtf8());
    auto y = estacao(QStringLiteral("balcao"));
    const qint64 pedido = pedir();
    const std::optional<PedidoEtiquetaMobile> p = y->fila->reservar(std::nullopt);
    ASSERT_TRUE(p);
    // Followed from the job's creation, before its document goes: a print a silent server holds up there leaves the
    // follower asking meanwhile.
    bool seguidoAoCriar = false;
    DefinirPassosFila([&](PassoFila passo, qint64 qual) {
        if (passo == PassoFila::TrabalhoCriado && qual == pedido)
            seguidoAoCriar = y->estado.seguidor().segue(pedido);
    });
    const auto semPassos = qScopeGuard([] { DefinirPassosFila({}); });
    y->fila->imprimirReservado([&] { return Estacao::imprimir(s.queue, p->codimpetiqueta); });
    EXPECT_TRUE(seguidoAoCriar);
    const std::vector<reservamobile::TrabalhoCriado> criados =
        reservamobile::trabalhosCriados(coluna(pedido, "reservatrabalhos").toString());
    ASSERT_EQ(criados.size(), 1u);
    // No tick until the server forgot the job.
    const auto esquecido = [&] {
        const report::KeyAnswer r =
            report::askJobsByNumber(s.server.toUtf8(), s.queue, {criados[0].numero}, QString(), false);
        return r.answered() && r.jobs.size() == 1 && r.jobs[0].state == report::JobFate::Gone;
    };
    QElapsedTimer relogio;
    relogio.start();
    while (!esquecido() && relogio.elapsed() < 120000)
        QThread::msleep(200);
    ASSERT_TRUE(esquecido()) << "o servidor não esqueceu o trabalho";
    EXPECT_TRUE(coluna(pedido, "reservafatos").toString().contains(criados[0].texto + QStringLiteral("=impresso")))
        << coluna(pedido, "reservafatos").toString().toStdString();
    EXPECT_EQ(conexao->selectValue(QStringLiteral("select count(*) from servidorhistoricomobile where servidor like :s"),
                                   {{"s", QStringLiteral("%") + s.server}})
                  .toInt(),
              1);
    for (int tick = 0; tick < 3 && !coluna(pedido, "impresso").toBool(); ++tick)
        y->acertar();
    EXPECT_TRUE(coluna(pedido, "impresso").toBool()) << logDeErros().toStdString();

    // A job of a claim that server lost (killed before it wrote it down), recorded as taken whole: a person decides.
    const QString destino = s.server + u'/' + s.queue;
    const QString entrada = QStringLiteral("%1#%2#999994").arg(destino, QString::fromLatin1(report::newJobMark()));
    const qint64 perdido = reservaDeixada(QStringLiteral("balcao#7"), chaveNova(), destino);
    conexao->execute(QStringLiteral("update imprimiretiquetamobile set reservatrabalhos = :t, reservadocumentos = :t "
                                    "where codimpetiqueta = :c"),
                     {{"t", entrada}, {"c", perdido}});
    for (int tick = 0; tick < 3; ++tick)
        y->acertar();
    EXPECT_FALSE(coluna(perdido, "impresso").toBool()) << logDeErros().toStdString();
    EXPECT_FALSE(coluna(perdido, "reservaestacao").isNull());
    marcar(perdido);
}

} // namespace
