// "Estoque" through CUPS: a product's stock label arrives at the PDF queue at the layout's 40 x 40 mm with its
// barcode readable by zbar; the whole shop's run, asked first, keeps only a few jobs ahead of the printer, says
// why a paused queue does not print, and cancelled it takes those the printer has not started off the server
// again, as its closing message counts (a job cancelled at the server apart). On a printer that reads slowly a
// large stock goes in small jobs, and a cancel at any moment lets at most the job being printed come out. A
// print server silent for a while, or during a document's send, is waited for and every label prints once, also
// when the run ends first and the next one goes on from there; a single label left in a paused queue is said in
// the run's words.
#include "dispatch/CatalogoModelos.h"
#include "platform/report/PrintQuestion.h"
#include "platform/report/PrinterOutput.h"
#include "platform/report/ServerJobs.h"
#include "platform/report/SendingNotice.h"
#include "shell/Aplicacao.h"
#include "shell/ModelosEtiqueta.h"
#include "tests/dispatch/FilaCups.h"
#include "tests/dispatch/LojaTeste.h"
#include "tests/platform/report/CupsRelay.h"
#include "tests/platform/report/ReportTestTools.h"
#include "tests/shell/ServidorCupsProprio.h"
#include "tests/support/Modal.h"
#include "tests/support/Sockets.h"
#include "ui_TFImprimeEtiqueta.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <cups/cups.h>
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTemporaryFile>
#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <random>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// A queue of its own on the test server, removed at the end with whatever it holds: on the PDF queue's device
// with its driver, or (given a device of its own) a raw queue that hands each job to it as it came.
class FilaTeste {
public:
    FilaTeste(const testsupport::CupsQueue& pdf, const QString& sufixo, QString dispositivo = {})
        : m_servidor(pdf.server), m_nome(pdf.queue + sufixo)
    {
        // A run that failed before its end may have left this queue with jobs: they go with it.
        remover();
        QStringList args{QStringLiteral("-h"), m_servidor, QStringLiteral("-p"), m_nome, QStringLiteral("-E"),
                         QStringLiteral("-v")};
        if (dispositivo.isEmpty()) {
            dispositivo = reporttest::run(QStringLiteral("lpstat"),
                                          {QStringLiteral("-h"), m_servidor, QStringLiteral("-v"), pdf.queue})
                              .section(QStringLiteral(": "), 1)
                              .trimmed();
            EXPECT_FALSE(dispositivo.isEmpty());
            args << dispositivo << QStringLiteral("-P") << QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd");
        } else {
            args << dispositivo;
        }
        reporttest::run(QStringLiteral("/usr/sbin/lpadmin"), args);
    }
    ~FilaTeste() { remover(); }
    FilaTeste(const FilaTeste&) = delete;
    FilaTeste& operator=(const FilaTeste&) = delete;

    const QString& nome() const { return m_nome; }

    // Paused at the server, as an administrator does with a reason; and started again.
    void parar(const QString& motivo) const { admin("cupsdisable", {QStringLiteral("-r"), motivo}); }
    void ligar() const { admin("cupsenable", {}); }
    // Cancels a job at the server, as an administrator does.
    void cancelarNoServidor(int id) const
    {
        reporttest::run(QStringLiteral("cancel"), {QStringLiteral("-h"), m_servidor, QString::number(id)});
    }

    // The jobs not finished (their number and title), in the order they came; with `todos`, the finished ones
    // the server keeps too.
    std::vector<std::pair<int, QString>> ativos(bool todos = false) const
    {
        http_t* http =
            httpConnect2(m_servidor.section(u':', 0, 0).toUtf8().constData(), m_servidor.section(u':', 1).toInt(),
                         nullptr, AF_UNSPEC, HTTP_ENCRYPTION_IF_REQUESTED, 1, 30000, nullptr);
        if (!http) {
            ADD_FAILURE() << "no answer from " << m_servidor.toStdString();
            return {};
        }
        cups_job_t* trabalhos = nullptr;
        const int n = cupsGetJobs2(http, &trabalhos, m_nome.toUtf8().constData(), 0,
                                   todos ? CUPS_WHICHJOBS_ALL : CUPS_WHICHJOBS_ACTIVE);
        std::vector<std::pair<int, QString>> lidos;
        for (int i = 0; i < n; ++i)
            lidos.emplace_back(trabalhos[i].id, QString::fromUtf8(trabalhos[i].title));
        cupsFreeJobs(n, trabalhos);
        httpClose(http);
        std::sort(lidos.begin(), lidos.end());
        return lidos;
    }
    // Whether the server still knows the job `id` once it ended (it keeps finished jobs for a while, as a
    // shop's server does by default).
    bool lembra(int id) const
    {
        const QString terminados = reporttest::run(
            QStringLiteral("lpstat"), {QStringLiteral("-h"), m_servidor, QStringLiteral("-W"), QStringLiteral("completed"),
                                       QStringLiteral("-o"), m_nome});
        return terminados.contains(QStringLiteral("%1-%2 ").arg(m_nome).arg(id));
    }
    // The titles of the jobs the printer finished, in the order they came.
    QStringList impressos() const
    {
        http_t* http =
            httpConnect2(m_servidor.section(u':', 0, 0).toUtf8().constData(), m_servidor.section(u':', 1).toInt(),
                         nullptr, AF_UNSPEC, HTTP_ENCRYPTION_IF_REQUESTED, 1, 30000, nullptr);
        if (!http) {
            ADD_FAILURE() << "no answer from " << m_servidor.toStdString();
            return {};
        }
        cups_job_t* trabalhos = nullptr;
        const int n = cupsGetJobs2(http, &trabalhos, m_nome.toUtf8().constData(), 0, CUPS_WHICHJOBS_COMPLETED);
        std::vector<std::pair<int, QString>> lidos;
        for (int i = 0; i < n; ++i)
            if (trabalhos[i].state == IPP_JSTATE_COMPLETED)
                lidos.emplace_back(trabalhos[i].id, QString::fromUtf8(trabalhos[i].title));
        cupsFreeJobs(n, trabalhos);
        httpClose(http);
        std::sort(lidos.begin(), lidos.end());
        QStringList t;
        for (const auto& [id, titulo] : lidos)
            t << titulo;
        return t;
    }
    // The titles of the jobs not finished (with `todos`, of every job the server keeps), in the order they came.
    QStringList titulos(bool todos = false) const
    {
        QStringList t;
        for (const auto& [id, titulo] : ativos(todos))
            t << titulo;
        return t;
    }

private:
    void admin(const char* comando, QStringList args) const
    {
        args.prepend(m_servidor);
        args.prepend(QStringLiteral("-h"));
        args << m_nome;
        reporttest::run(QStringLiteral("/usr/sbin/") + QString::fromLatin1(comando), args);
    }
    void remover() const
    {
        int codigo = 0; // absent the first time
        reporttest::run(QStringLiteral("/usr/sbin/lpadmin"), {QStringLiteral("-h"), m_servidor, QStringLiteral("-x"), m_nome},
                        &codigo);
    }

    QString m_servidor;
    QString m_nome;
};

// A queue that takes jobs and prints none (stopped, out of paper): each job sent waits there.
class FilaParada : public FilaTeste {
public:
    explicit FilaParada(const testsupport::CupsQueue& pdf) : FilaTeste(pdf, QStringLiteral("-estoque-parada"))
    {
        parar(QStringLiteral("sem papel"));
    }
};

using Relogio = std::chrono::steady_clock;

// A label printer behind a socket that reads a few kB a second. CUPS's socket backend hands it each job on a
// connection of its own and waits for it to close that connection, so the job stays "processing" at the
// server while its bytes trickle in, as on a real printer. A connection read to its end is one job's
// document; a connection closed by the server before its end is a job cut in the middle.
class ImpressoraLenta {
public:
    struct Documento {
        Relogio::time_point inicio, fim;
        QByteArray bytes;
        bool inteiro() const { return bytes.trimmed().endsWith("%%EOF"); }
        // The labels on it: its pages (none for a cut one).
        int etiquetas() const
        {
            if (!inteiro())
                return 0;
            QTemporaryFile f;
            if (!f.open() || f.write(bytes) != bytes.size())
                return -1;
            f.close();
            return reporttest::pdfPageCount(f.fileName());
        }
    };

    explicit ImpressoraLenta(int bytesPorSegundo) : m_velocidade(bytesPorSegundo)
    {
        m_escuta = ::socket(AF_INET, SOCK_STREAM, 0);
        // Little room in between: the bytes the server sent are soon the bytes read.
        const int pouco = 4096;
        ::setsockopt(m_escuta, SOL_SOCKET, SO_RCVBUF, &pouco, sizeof pouco);
        sockaddr_in endereco{};
        endereco.sin_family = AF_INET;
        endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t tamanho = sizeof endereco;
        if (::bind(m_escuta, reinterpret_cast<sockaddr*>(&endereco), tamanho) != 0 || ::listen(m_escuta, 4) != 0 ||
            ::getsockname(m_escuta, reinterpret_cast<sockaddr*>(&endereco), &tamanho) != 0)
            ADD_FAILURE() << "no socket for the slow printer";
        m_porta = ntohs(endereco.sin_port);
        m_leitor = std::thread([this] { ler(); });
    }
    ~ImpressoraLenta()
    {
        m_parar = true;
        m_leitor.join();
        ::close(m_escuta);
    }
    ImpressoraLenta(const ImpressoraLenta&) = delete;
    ImpressoraLenta& operator=(const ImpressoraLenta&) = delete;

    QString dispositivo() const { return QStringLiteral("socket://127.0.0.1:%1").arg(m_porta); }
    void velocidade(int bytesPorSegundo) { m_velocidade = bytesPorSegundo; }
    std::vector<Documento> documentos() const
    {
        const std::lock_guard trava(m_trava);
        return m_documentos;
    }
    bool lendo() const { return m_lendo; }

private:
    // Connections are taken as they come, each stamped with the moment the server opened it (the server
    // opens the next while a cut one is still being read), and read one after the other.
    void ler()
    {
        std::deque<std::pair<int, Relogio::time_point>> esperando;
        int conexao = -1;
        Documento d;
        char bloco[65536];
        while (!m_parar) {
            pollfd p[2] = {{m_escuta, POLLIN, 0}, {conexao, POLLIN, 0}};
            if (::poll(p, conexao >= 0 ? 2 : 1, 50) < 0)
                continue;
            if (p[0].revents & POLLIN) {
                const int nova = ::accept(m_escuta, nullptr, nullptr);
                if (nova >= 0)
                    esperando.emplace_back(nova, Relogio::now());
            }
            if (conexao < 0 && !esperando.empty()) {
                conexao = esperando.front().first;
                d = Documento{esperando.front().second, {}, {}};
                esperando.pop_front();
                m_lendo = true;
                continue;
            }
            if (conexao < 0 || !(p[1].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            const size_t porVez = size_t(std::max(1, m_velocidade.load() / 20));
            const ssize_t n = ::recv(conexao, bloco, std::min(sizeof bloco, porVez), 0);
            if (n > 0) {
                d.bytes.append(bloco, qsizetype(n));
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                continue;
            }
            ::close(conexao);
            conexao = -1;
            d.fim = Relogio::now();
            const std::lock_guard trava(m_trava);
            m_documentos.push_back(std::move(d));
            m_lendo = !esperando.empty();
        }
        if (conexao >= 0)
            ::close(conexao);
        for (const auto& [c, quando] : esperando)
            ::close(c);
    }

    int m_escuta = -1;
    quint16 m_porta = 0;
    std::atomic<int> m_velocidade;
    std::atomic<bool> m_parar{false};
    std::atomic<bool> m_lendo{false};
    mutable std::mutex m_trava;
    std::vector<Documento> m_documentos;
    std::thread m_leitor;
};

// What the slow printer printed around a cancel: labels of the documents it ended before it, of those it was
// reading then, of those the server started after it (and how many documents it read after it); and the
// documents cut in the middle among the last two kinds. A document that ends within the time the cancel takes
// to reach the server (a busy machine's event loop, a round trip) counts as ended before it: the next job may
// start in that time, before anything can stop it.
constexpr std::chrono::milliseconds ReacaoAoCancelar{500};
struct AposCancelar {
    int antes = 0, emCurso = 0, depois = 0, cortados = 0;
    int documentosDepois = 0; // read in part or whole after the cancel
};
AposCancelar apurar(const std::vector<ImpressoraLenta::Documento>& documentos, Relogio::time_point cancelamento,
                    size_t primeiro = 0)
{
    AposCancelar a;
    for (size_t i = primeiro; i < documentos.size(); ++i) {
        const ImpressoraLenta::Documento& d = documentos[i];
        if (d.fim <= cancelamento + ReacaoAoCancelar) {
            a.antes += d.etiquetas();
            continue;
        }
        if (!d.inteiro())
            ++a.cortados;
        ++a.documentosDepois;
        if (d.inicio <= cancelamento)
            a.emCurso += d.etiquetas();
        else
            a.depois += d.etiquetas();
    }
    return a;
}

// Each document as the printer read it, in milliseconds from the cancel: for a failure's message.
std::string linhaDoTempo(const std::vector<ImpressoraLenta::Documento>& documentos, Relogio::time_point cancelamento,
                         size_t primeiro)
{
    std::string texto;
    const auto ms = [&](Relogio::time_point t) {
        return std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(t - cancelamento).count());
    };
    for (size_t i = primeiro; i < documentos.size(); ++i)
        texto += "[" + ms(documentos[i].inicio) + ", " + ms(documentos[i].fim) + "] " +
                 std::to_string(documentos[i].etiquetas()) + (documentos[i].inteiro() ? "" : " cortado") + "\n";
    return texto;
}

// Waits (a minute at most) until the queue has no job left and the printer read its last one.
bool esvaziar(const FilaTeste& fila, const ImpressoraLenta& impressora)
{
    QElapsedTimer relogio;
    relogio.start();
    while (relogio.elapsed() < 60000) {
        if (fila.ativos().empty() && !impressora.lendo())
            return true;
        QTest::qWait(100);
    }
    return false;
}

// Once the queue has no job left (a minute at most), the titles of the jobs it printed since it had printed
// `antes`, in order of title.
QStringList impressosDesde(const FilaTeste& fila, const QStringList& antes)
{
    QElapsedTimer relogio;
    relogio.start();
    while (!fila.ativos().empty() && relogio.elapsed() < 60000)
        QTest::qWait(100);
    QStringList impressos = fila.impressos().mid(int(antes.size()));
    impressos.sort();
    return impressos;
}

// The closing message of a cancelled run, in numbers.
struct Fim {
    int enviadas = -1, impressas = -1, sairao = -1, retiradas = -1, canceladas = 0, semRegistro = 0;
};
Fim lerFim(const QString& aviso)
{
    static const QRegularExpression re(
        QString::fromUtf8("^Impressão do estoque cancelada. Etiquetas enviadas: ([\\d.]+) de [\\d.]+.\n"
                          "Já impressas: (\\d+). Ainda sairão na impressora: (\\d+). Retiradas da fila: (\\d+).( "
                          "Canceladas no servidor: (\\d+).)?( Sem registro no servidor: (\\d+) \\(.*\\).)?$"));
    const QRegularExpressionMatch m = re.match(aviso);
    if (!m.hasMatch())
        return {};
    return {m.captured(1).remove(u'.').toInt(), m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt(),
            m.captured(6).toInt(), m.captured(8).toInt()};
}

// The closing message's count of labels whose jobs the server forgot before they were seen printing.
QString semRegistro(int etiquetas)
{
    return QString::fromUtf8(" Sem registro no servidor: %1 (o servidor não as conhece mais: impressas ou "
                             "canceladas lá).")
        .arg(etiquetas);
}

// A person watching the progress window: once its text passes each step's test, that step's action runs on it,
// the steps in order. It looks a few times a second while the run works or waits for the printer.
class Vigia : public QObject {
public:
    struct Passo {
        std::function<bool(const QString& texto)> quando;
        std::function<void(QWidget* janela)> fazer;
    };
    explicit Vigia(std::vector<Passo> passos) : m_passos(std::move(passos))
    {
        QObject::connect(&m_relogio, &QTimer::timeout, this, [this] { olhar(); });
        m_relogio.start(20);
    }
    size_t feitos() const { return m_feito; }

private:
    void olhar()
    {
        QWidget* janela = QApplication::activeModalWidget();
        if (m_feito >= m_passos.size() || !janela || janela->objectName() != QStringLiteral("ProgressoEstoque"))
            return;
        const QString texto = janela->findChild<QLabel*>(QStringLiteral("lblProgresso"))->text();
        if (!m_passos[m_feito].quando(texto))
            return;
        // Counted first: the action may spin the event loop.
        const size_t passo = m_feito++;
        m_passos[passo].fazer(janela);
    }

    std::vector<Passo> m_passos;
    size_t m_feito = 0;
    QTimer m_relogio;
};

bool aguardando(const QString& texto)
{
    return texto.contains(QStringLiteral("Aguardando a impressora"));
}

// The run keeps a few jobs ahead of a printer that prints: it says so, without calling it a wait.
bool imprimindo(const QString& texto)
{
    return texto.contains(QString::fromUtf8("A impressora está imprimindo: "));
}

void clicarCancelar(QWidget* janela)
{
    QTest::mouseClick(janela->findChild<QPushButton*>(QStringLiteral("btnCancelar")), Qt::LeftButton);
}

// The labels sent that the progress window shows.
int enviadas(const QString& texto)
{
    static const QRegularExpression etiquetas(QStringLiteral("Etiquetas enviadas: (\\d+) de"));
    return etiquetas.match(texto).captured(1).toInt();
}

// A click on "Estoque" with the progress window left to the test's own watcher, "Sim" to what the run asks first
// and "OK" to its closing message: whether each came.
bool rodarEstoque(testsupport::ModalAnswerer& dialogos, QToolButton* estoque)
{
    dialogos.leaveToCode(QStringLiteral("ProgressoEstoque"));
    dialogos.expect().clickButton(QStringLiteral("Sim"));
    dialogos.expect().clickButton(QStringLiteral("OK"));
    QTest::mouseClick(estoque, Qt::LeftButton);
    return dialogos.done();
}


// The gondola label the stock runs print, one a product.
const QString Gondola10x3 = QStringLiteral("10cm Largura x 3cm  Altura = 1 Etiqueta");

// The shop, its stock emptied, set to print the stock on the gondola label with no barcode to choose, on the
// queue `fila` (on the PDF queue when empty). Its "Estoque" button.
QToolButton* estoqueNaGondola(lojateste::Loja& loja, const lojateste::FilaCups& cups, const QString& fila = {})
{
    loja.conexao().execute(QStringLiteral("UPDATE produto SET quantidade = 0"));
    loja.configurar(QStringLiteral("selecionarcodigoimpressaoestoque"), false);
    cups.ligar(loja, Gondola10x3, std::nullopt);
    if (!fila.isEmpty())
        loja.configurar(QStringLiteral("selecaoimpressora"), fila);
    QToolButton* estoque = loja.janela().ui->BitBtnImprimirEstoque;
    estoque->setEnabled(true);
    return estoque;
}

// The shop's stock made of the products `valores` ("(codproduto, descricao, preco, quantidade), ..."), codes from
// 1001, in place of those a run before put there.
void estoqueDe(lojateste::Loja& loja, const QString& valores)
{
    loja.conexao().execute(QStringLiteral("DELETE FROM produto WHERE codproduto > 1000"));
    loja.conexao().execute(QStringLiteral("INSERT INTO produto (codproduto, descricao, preco, quantidade) VALUES ") +
                           valores);
}

// The shop prints `produtos` items of one gondola label each on the stopped queue. Its "Estoque" button.
QToolButton* naFilaParada(lojateste::Loja& loja, const lojateste::FilaCups& fila, const FilaTeste& parada, int produtos)
{
    QToolButton* estoque = estoqueNaGondola(loja, fila, parada.nome());
    loja.conexao().execute(QStringLiteral("INSERT INTO produto (codproduto, descricao, preco, quantidade) "
                                          "SELECT g, 'ITEM ' || g, 2.5, 1 FROM generate_series(1001, 1000 + :n) g"),
                           {{QStringLiteral("n"), produtos}});
    return estoque;
}

// A stock run of ten products on a stopped queue of a print server of its own (`historico`: the server keeps
// finished jobs), CUPS_SERVER naming that server while it lives.
struct ParadaNoProprio {
    ParadaNoProprio(bool historico, const char* nomeLoja)
        : servidor(historico), parada(servidor.fila()), loja(QString::fromLatin1(nomeLoja)),
          estoque(naFilaParada(loja, cups, parada, 10)), antes(qgetenv("CUPS_SERVER"))
    {
        qputenv("CUPS_SERVER", servidor.fila().server.toUtf8());
    }
    ~ParadaNoProprio() { qputenv("CUPS_SERVER", antes); }
    ParadaNoProprio(const ParadaNoProprio&) = delete;
    ParadaNoProprio& operator=(const ParadaNoProprio&) = delete;

    const lojateste::FilaCups cups;
    const testsupport::ServidorCupsProprio servidor;
    const FilaParada parada;
    lojateste::Loja loja;
    QToolButton* const estoque;
    const QByteArray antes;
};

// A run over a stopped queue: someone cancels its second job at the server while it waits with three there;
// the run sends its next one and is cancelled waiting again. Its closing message, and whether the server
// still knew the job cancelled there afterwards.
QString cancelarUmNoServidor(const FilaParada& parada, QToolButton* estoque, bool& lembrado)
{
    Vigia vigia({{aguardando,
                  [&](QWidget*) {
                      const auto ativos = parada.ativos();
                      ASSERT_EQ(ativos.size(), 3u);
                      parada.cancelarNoServidor(ativos[1].first);
                      lembrado = parada.lembra(ativos[1].first);
                  }},
                 {[&](const QString& t) { return aguardando(t) && enviadas(t) == 4; }, clicarCancelar}});
    testsupport::ModalAnswerer dialogos;
    EXPECT_TRUE(rodarEstoque(dialogos, estoque));
    EXPECT_EQ(vigia.feitos(), 2u);
    EXPECT_EQ(parada.titulos(), QStringList());
    return dialogos.shown().isEmpty() ? QString() : dialogos.shown().last().text;
}

} // namespace

TEST(EstoqueCups, AStockLabelArrivesAtItsSizeWithItsBarcode)
{
    REQUIRE_POSTGRES();
    REQUIRE_CUPS();
    const lojateste::FilaCups fila;
    lojateste::Loja loja(QStringLiteral("shell_estoque_cups"));
    loja.conexao().execute(QStringLiteral("UPDATE produto SET quantidade = 0"));
    loja.conexao().execute(QStringLiteral("UPDATE produto SET quantidade = 1 WHERE codproduto = 101"));
    loja.configurar(QStringLiteral("selecionarcodigoimpressaoestoque"), false);
    fila.ligar(loja, QStringLiteral("4cm Largura x 4cm Altura = 1 Etiqueta MOD 10"), std::nullopt);

    const QString pdf = fila.pdfDe(QStringLiteral("frxREAN133POR1ComPreco"), [&] {
        testsupport::ModalAnswerer dialogos;
        dialogos.leaveToCode(QStringLiteral("ProgressoEstoque"));
        dialogos.expect().clickButton(QStringLiteral("Sim"));
        dialogos.expect().clickButton(QStringLiteral("OK"));
        loja.janela().BitBtnImprimirEstoqueClick();
        EXPECT_TRUE(dialogos.done());
    });
    ASSERT_FALSE(pdf.isEmpty()) << fila.semPdf();
    EXPECT_EQ(reporttest::pdfPageCount(pdf), 1);
    const QSizeF tamanho = reporttest::pdfPageSizePt(pdf); // 40 mm = 113.39 pt
    EXPECT_NEAR(tamanho.width(), 113.39, 0.6);
    EXPECT_NEAR(tamanho.height(), 113.39, 0.6);
    EXPECT_EQ(reporttest::decode(reporttest::pdfPageImage(pdf, 300)),
              QStringList{QStringLiteral("EAN-13:") + lojateste::BarrasCafe});
    if (!HasFailure())
        QFile::remove(pdf);
}

namespace {

// The preview's print button, answered in its print dialog with `copias` copies to the printer it shows, or to
// `arquivo` when one is given. `titulo` (when given) hears the preview's caption.
void imprimirDaPrevia(testsupport::ModalAnswerer& dialogos, int copias, const QString& arquivo, QString* titulo)
{
    dialogos.expect().expectName(QStringLiteral("QPrintPreviewDialog")).run([titulo](QWidget* previa) {
        if (titulo)
            *titulo = previa->windowTitle();
        for (QAction* acao : previa->findChildren<QAction*>()) {
            const QString texto = acao->text().remove(u'&');
            if (texto == QLatin1String("Print") || texto == QPrintPreviewDialog::tr("Print")) {
                acao->trigger();
                break;
            }
        }
    });
    dialogos.expect().run([copias, arquivo](QWidget* dialogo) {
        auto* impressoras = dialogo->findChild<QComboBox*>(QStringLiteral("printers"));
        auto* quantas = dialogo->findChild<QSpinBox*>(QStringLiteral("copies"));
        ASSERT_TRUE(impressoras && quantas);
        if (!arquivo.isEmpty()) {
            impressoras->setCurrentIndex(impressoras->count() - 1); // "Print to File (PDF)"
            dialogo->findChild<QLineEdit*>(QStringLiteral("filename"))->setText(arquivo);
        }
        quantas->setValue(copias);
        qobject_cast<QDialog*>(dialogo)->accept();
    });
}

} // namespace

// A run in preview mode counts what the user printed from each preview: nothing from one closed unprinted, the
// copies chosen in its print dialog from another, and those written to a file apart. The preview, and the job
// printed from it, are titled by model and product, with no count.
TEST(EstoqueCups, APreviewRunCountsTheCopiesChosenAndWhereTheyWent)
{
    REQUIRE_POSTGRES();
    REQUIRE_CUPS();
    const lojateste::FilaCups fila;
    lojateste::Loja loja(QStringLiteral("shell_estoque_previa"));
    estoqueNaGondola(loja, fila);
    loja.conexao().execute(QStringLiteral("UPDATE produto SET quantidade = 5 WHERE codproduto = 101"));
    loja.conexao().execute(QStringLiteral("UPDATE produto SET quantidade = 6 WHERE codproduto = 103"));
    loja.conexao().execute(QStringLiteral("UPDATE produto SET quantidade = 4 WHERE codproduto = 104"));
    loja.configurar(QStringLiteral("tipoimpressao"), VisualizarImpressao);
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("sabonete.pdf"));

    // In the stock list's order: coffee, bread, soap.
    QString titulo;
    testsupport::ModalAnswerer dialogos;
    dialogos.expect().clickButton(QStringLiteral("Sim"));
    dialogos.expect().expectName(QStringLiteral("QPrintPreviewDialog")).close();
    dialogos.expect().expectName(QStringLiteral("ProgressoEstoque")).pressKey(Qt::Key_Return);
    imprimirDaPrevia(dialogos, 2, {}, &titulo);
    dialogos.expect().expectName(QStringLiteral("ProgressoEstoque")).pressKey(Qt::Key_Return);
    imprimirDaPrevia(dialogos, 3, arquivo, nullptr);
    dialogos.expect().clickButton(QStringLiteral("OK"));
    const QString pdf = fila.pdfDe(QStringLiteral("PAO"), [&] {
        loja.janela().BitBtnImprimirEstoqueClick();
        EXPECT_TRUE(dialogos.done());
    });
    EXPECT_EQ(dialogos.shown().last().text.toStdString(),
              "Impressão do estoque concluída. Etiquetas enviadas: 2 de 15. Gravadas em arquivo: 3.");
    EXPECT_EQ(titulo.toStdString(), "Visualizar Impressão - 10cm Largura x 3cm Altura = 1 Etiqueta - PAO FRANCES KG");
    ASSERT_FALSE(pdf.isEmpty()) << fila.semPdf();
    EXPECT_EQ(reporttest::pdfPageCount(pdf), 2);
    EXPECT_EQ(reporttest::pdfPageCount(arquivo), 3);
    if (!HasFailure())
        QFile::remove(pdf);
}

// One click on "Estoque" over the whole shop, as a person at the counter: "Não" sends nothing to the server.
// "Sim" sends a few jobs ahead of the printer, never the whole shop: on a stopped queue the run waits for it
// with three labels there, and "Cancelar" takes them off the server again; the closing message says so. With
// the printer going, the labels it printed are counted as printed, those still waiting are withdrawn.
TEST(EstoqueCups, CancelWithdrawsTheRunsJobsThePrinterHasNotStarted)
{
    REQUIRE_POSTGRES();
    REQUIRE_CUPS();
    const lojateste::FilaCups fila;
    const FilaParada parada(*testsupport::cupsPdfQueue());
    lojateste::Loja loja(QStringLiteral("shell_estoque_parada"));
    QToolButton* estoque = naFilaParada(loja, fila, parada, 60);

    {
        testsupport::ModalAnswerer dialogos;
        dialogos.expect().clickButton(QString::fromUtf8("Não"));
        QTest::mouseClick(estoque, Qt::LeftButton);
        ASSERT_TRUE(dialogos.done());
        EXPECT_TRUE(dialogos.shown().at(0).text.contains(QString::fromUtf8("dá 60 etiquetas")));
    }
    EXPECT_TRUE(parada.titulos().isEmpty());

    {
        // The printer stopped: three jobs go, then the run waits for it, saying why, until cancelled.
        QStringList naEspera;
        QString texto;
        Vigia vigia({{aguardando, [&](QWidget* janela) {
                          naEspera = parada.titulos();
                          const QLabel* rotulo = janela->findChild<QLabel*>(QStringLiteral("lblProgresso"));
                          texto = rotulo->text();
                          // The whole text readable: wrapped at the label's width, the label whole inside the
                          // window, the window on the screen.
                          EXPECT_TRUE(rotulo->wordWrap());
                          EXPECT_GE(rotulo->height(), rotulo->heightForWidth(rotulo->width()));
                          EXPECT_TRUE(janela->rect().contains(QRect(rotulo->mapTo(janela, QPoint()), rotulo->size())));
                          EXPECT_TRUE(janela->screen()->availableGeometry().contains(janela->frameGeometry()));
                          EXPECT_LE(janela->frameGeometry().width(), 1366);
                          clicarCancelar(janela);
                      }}});
        testsupport::ModalAnswerer dialogos;
        ASSERT_TRUE(rodarEstoque(dialogos, estoque));
        EXPECT_EQ(vigia.feitos(), 1u);
        EXPECT_EQ(naEspera, QStringList({QStringLiteral("10cm Largura x 3cm Altura = 1 Etiqueta - ITEM 1001"),
                                         QStringLiteral("10cm Largura x 3cm Altura = 1 Etiqueta - ITEM 1002"),
                                         QStringLiteral("10cm Largura x 3cm Altura = 1 Etiqueta - ITEM 1003")}));
        EXPECT_TRUE(texto.endsWith(QString::fromUtf8("Aguardando a impressora: 3 etiquetas na fila.\nA fila \"%1\" "
                                                     "está parada no servidor: alguém a pausou lá.\nTexto do "
                                                     "servidor, como ele o escreveu: \"sem papel\".\nResolva o que impede a impressão e "
                                                     "retome a fila no servidor, ou Cancelar.")
                                       .arg(parada.nome())))
            << texto.toStdString();
        EXPECT_EQ(parada.titulos(), QStringList());
        EXPECT_EQ(dialogos.shown().last().text,
                  QString::fromUtf8("Impressão do estoque cancelada. Etiquetas enviadas: 3 de 60.\n"
                                    "Já impressas: 0. Ainda sairão na impressora: 0. Retiradas da fila: 3."));
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }

    {
        // Someone cancels the run's second job at the server: its place goes to the run's next job, and it is
        // not counted printed.
        bool lembrado = false;
        const QString aviso = cancelarUmNoServidor(parada, estoque, lembrado);
        EXPECT_TRUE(lembrado); // this server keeps finished jobs
        EXPECT_EQ(aviso.toStdString(), "Impressão do estoque cancelada. Etiquetas enviadas: 4 de 60.\nJá impressas: 0. "
                                       "Ainda sairão na impressora: 0. Retiradas da fila: 3. Canceladas no servidor: 1.");
    }

    {
        // The printer goes on (another person started it) and stops again after ten labels or more.
        int antesDeParar = 0;
        Vigia vigia({{aguardando, [&](QWidget*) { parada.ligar(); }},
                     {[](const QString& t) { return enviadas(t) >= 10; },
                      [&](QWidget*) { parada.parar(QStringLiteral("sem papel")); }},
                     // Waiting for the stopped printer with jobs of the run on it.
                     {[&](const QString& t) { return aguardando(t) && !parada.titulos().isEmpty(); },
                      [&](QWidget* janela) {
                          antesDeParar = int(parada.titulos().size());
                          clicarCancelar(janela);
                      }}});
        testsupport::ModalAnswerer dialogos(90000);
        ASSERT_TRUE(rodarEstoque(dialogos, estoque));
        EXPECT_EQ(vigia.feitos(), 3u);
        EXPECT_EQ(parada.titulos(), QStringList());
        const QString aviso = dialogos.shown().last().text;
        static const QRegularExpression fim(
            QString::fromUtf8("^Impressão do estoque cancelada. Etiquetas enviadas: (\\d+) de 60.\n"
                              "Já impressas: (\\d+). Ainda sairão na impressora: 0. Retiradas da fila: (\\d+).$"));
        const QRegularExpressionMatch m = fim.match(aviso);
        ASSERT_TRUE(m.hasMatch()) << aviso.toStdString();
        EXPECT_GE(m.captured(1).toInt(), 10);
        EXPECT_EQ(m.captured(1).toInt(), m.captured(2).toInt() + m.captured(3).toInt());
        EXPECT_EQ(m.captured(3).toInt(), antesDeParar);
        EXPECT_GE(antesDeParar, 1);
        EXPECT_LE(antesDeParar, 3);
    }

    // A queue the server does not know: its message after the count, and nothing left open.
    loja.configurar(QStringLiteral("selecaoimpressora"), QStringLiteral("Fila-Que-Nao-Existe"));
    {
        testsupport::ModalAnswerer dialogos;
        ASSERT_TRUE(rodarEstoque(dialogos, estoque));
        EXPECT_EQ(dialogos.shown().last().text,
                  QString::fromUtf8("Impressão do estoque interrompida por um erro. Etiquetas enviadas: 0 de 60.\n\n") +
                      report::PrinterOutput::unknownPrinterMessage(QStringLiteral("Fila-Que-Nao-Existe")));
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

// A single label printed from the main window onto a queue paused at the server prints nothing until the queue
// goes on: the user is told so, in the stock run's words, with what to do. On a queue that prints nothing is said.
TEST(EstoqueCups, ASingleLabelLeftInAPausedQueueIsSaidInTheStockRunsWords)
{
    REQUIRE_POSTGRES();
    REQUIRE_CUPS();
    const lojateste::FilaCups cups;
    const FilaParada parada(*testsupport::cupsPdfQueue());
    lojateste::Loja loja(QStringLiteral("shell_etiqueta_fila_parada"));
    cups.ligar(loja, Modelo::Etiqueta65x1());
    loja.configurar(QStringLiteral("selecaoimpressora"), parada.nome());
    ASSERT_TRUE(loja.irPara(lojateste::CodCafe));
    report::setWaitingNotice(AvisarEtiquetasNaFila);
    const auto semAviso = qScopeGuard([] { report::setWaitingNotice({}); });
    {
        testsupport::ModalAnswerer dialogos;
        dialogos.expect().clickButton(QStringLiteral("OK"));
        loja.janela().BitBtn2Click();
        ASSERT_TRUE(dialogos.done());
        ASSERT_EQ(dialogos.shown().size(), 1);
        EXPECT_EQ(dialogos.shown().first().text.toStdString(),
                  QString::fromUtf8("Aguardando a impressora: 1 etiqueta na fila.\nA fila \"%1\" está parada no "
                                    "servidor: alguém a pausou lá.\nTexto do servidor, como ele o escreveu: \"sem papel\".\nResolva o que "
                                    "impede a impressão e retome a fila no servidor.\nA etiqueta fica na fila e sai "
                                    "quando ela for retomada.")
                      .arg(parada.nome())
                      .toStdString());
        EXPECT_EQ(parada.titulos().size(), 1);
    }
    parada.ligar();
    {
        testsupport::ModalAnswerer nenhum;
        loja.janela().BitBtn2Click();
        EXPECT_TRUE(nenhum.shown().isEmpty()) << nenhum.shown().first().text.toStdString();
    }
}

// On a server that keeps no finished job, a job of the run cancelled there before it printed is gone as a
// printed one would be: the closing message counts it apart, not as printed.
TEST(EstoqueCups, AJobGoneFromAServerWithoutHistoryIsNotCountedPrinted)
{
    REQUIRE_POSTGRES();
    REQUIRE_CUPS();
    const ParadaNoProprio l(false, "shell_estoque_sem_historico");
    ASSERT_TRUE(l.servidor.ligado());

    bool lembrado = true;
    const QString aviso = cancelarUmNoServidor(l.parada, l.estoque, lembrado);
    EXPECT_FALSE(lembrado); // gone at once, as a printed job would be
    EXPECT_EQ(aviso.toStdString(),
              (QString::fromUtf8("Impressão do estoque cancelada. Etiquetas enviadas: 4 de 10.\nJá impressas: 0. Ainda "
                                 "sairão na impressora: 0. Retiradas da fila: 3.") +
               semRegistro(1))
                  .toStdString());
}

// The print server restarts while the run waits for the printer: the run asks it again, saying it does not
// answer, and once it is back goes on to its end, every label sent once and counted.
TEST(EstoqueCups, ARunRidesOutAPrintServerRestart)
{
    REQUIRE_POSTGRES();
    REQUIRE_CUPS();
    const ParadaNoProprio l(true, "shell_estoque_reinicio");
    ASSERT_TRUE(l.servidor.ligado());

    // Three labels wait at the stopped queue when the server stops; it comes back once the run said it does not
    // answer, and someone starts the queue.
    QString semResposta;
    Vigia vigia({{aguardando, [&](QWidget*) { l.servidor.parar(); }},
                 {[](const QString& t) { return t.contains(QString::fromUtf8("Sem resposta do servidor")); },
                  [&](QWidget* janela) {
                      semResposta = janela->findChild<QLabel*>(QStringLiteral("lblProgresso"))->text();
                      l.servidor.ligar();
                      l.parada.ligar();
                  }}});
    testsupport::ModalAnswerer dialogos(120000);
    ASSERT_TRUE(rodarEstoque(dialogos, l.estoque));
    EXPECT_EQ(vigia.feitos(), 2u);
    EXPECT_TRUE(semResposta.endsWith(QString::fromUtf8("\nSem resposta do servidor de impressão: o CUPS não respondeu "
                                                       "(%1).\nA impressão continua quando ele responder (espera até 1 "
                                                       "minuto sem resposta).\nVerifique se o servidor de impressão "
                                                       "(CUPS) em %1 está funcionando e acessível a partir deste "
                                                       "computador, ou Cancelar.")
                                         .arg(l.servidor.fila().server)))
        << semResposta.toStdString();
    EXPECT_EQ(dialogos.shown().last().text.toStdString(),
              "Impressão do estoque concluída. Etiquetas enviadas: 10 de 10.");
    QStringList titulos = l.parada.titulos(true);
    titulos.sort();
    QStringList esperados;
    for (int i = 1001; i <= 1010; ++i)
        esperados << QStringLiteral("10cm Largura x 3cm Altura = 1 Etiqueta - ITEM %1").arg(i);
    EXPECT_EQ(titulos, esperados);
}

// What the run shows while a queue does not print: why, in plain words, the server's own message, and what to do
// (the window's "Cancelar" the other way out).
TEST(EstoqueCups, TheWaitSaysWhyTheQueueStopsAndWhatToDo)
{
    const QString fila = QStringLiteral("Etiquetadora_Loja");
    const QString parada = QString::fromUtf8("A fila \"Etiquetadora_Loja\" está parada no servidor: ");
    const struct {
        const char* caso;
        report::QueueState estado;
        QString texto;
    } casos[] = {
        {"sem papel", {true, false, true, {"media-empty-error"}, "sem papel"},
         parada + QString::fromUtf8("a impressora está sem papel.\nTexto do servidor, como ele o escreveu: \"sem "
                                    "papel\".\nColoque papel e retome a fila, ou Cancelar.")},
        // The print server's own English messages in plain words, not said twice; another one as the server has
        // it, marked so.
        {"pausada sem motivo escrito", {true, false, true, {"paused"}, "Paused"},
         parada + QString::fromUtf8("alguém a pausou lá.\nResolva o que impede a impressão e retome a fila no "
                                    "servidor, ou Cancelar.")},
        {"parada, mensagem conhecida", {true, false, true, {}, "The printer is not responding."},
         parada.chopped(2) + QString::fromUtf8(".\nO servidor diz: a impressora não está respondendo.\n"
                                               "Confira a impressora e retome a fila no servidor, ou Cancelar.")},
        {"pausada, mensagem desconhecida", {true, false, true, {"paused"}, "Printer on fire"},
         parada + QString::fromUtf8("alguém a pausou lá.\nTexto do servidor, como ele o escreveu: \"Printer on "
                                    "fire\".\nResolva o que impede a impressão e retome a fila no servidor, ou "
                                    "Cancelar.")},
        // The pause says only that someone stopped it; what stopped the printer says what to do.
        {"pausada e papel preso", {true, false, true, {"paused", "media-jam-error"}, {}},
         parada + QString::fromUtf8("alguém a pausou lá; o papel enroscou na impressora.\n"
                                    "Retire o papel preso e retome a fila, ou Cancelar.")},
        {"tampa aberta, ainda imprimindo", {true, false, false, {"cover-open-warning"}, {}},
         QString::fromUtf8("A fila \"Etiquetadora_Loja\" informa: a tampa da impressora está aberta.\n"
                           "Feche a tampa e retome a fila, ou Cancelar.")},
        {"motivo sem tradução", {true, false, true, {"fuser-over-temp-warning"}, {}},
         parada + QString::fromUtf8("o servidor informa \"fuser-over-temp-warning\".\n"
                                    "Confira a impressora e retome a fila no servidor, ou Cancelar.")},
        {"imprimindo", {true, false, false, {}, {}}, {}},
        // The backend waiting for the printer to finish the job it prints, and a report of nothing wrong.
        {"imprimindo um trabalho", {true, false, false, {"cups-waiting-for-job-completed", "other-report"}, {}}, {}},
        {"impressora desligada", {true, false, false, {"cups-waiting-for-job-completed", "offline-report"}, {}},
         QString::fromUtf8("A fila \"Etiquetadora_Loja\" informa: a impressora está desligada ou desconectada.\n"
                           "Ligue a impressora, confira o cabo ou a rede e retome a fila, ou Cancelar.")},
        {"sem resposta", {false, true, false, {}, {}}, {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        EXPECT_EQ(c.estado.describe(fila).toStdString(), c.texto.toStdString());
    }
}

// The print server stops answering for good while the run waits for the printer: the run waits for it a minute
// at most, saying so, then ends with its count, what to check and how to go on. Followed once the server is back,
// the rest prints and every label is printed once in all, as the server's list of printed jobs shows. Cancelled
// just then, the jobs it could not withdraw are said to be still coming.
TEST(EstoqueCups, AServerThatStopsAnsweringEndsTheRunWithItsCount)
{
    REQUIRE_POSTGRES();
    REQUIRE_CUPS();
    const lojateste::FilaCups fila;
    const FilaParada parada(*testsupport::cupsPdfQueue());
    lojateste::Loja loja(QStringLiteral("shell_estoque_mudo"));
    naFilaParada(loja, fila, parada, 20);
    const QByteArray antes = qgetenv("CUPS_SERVER");
    const auto devolver = qScopeGuard([&] { qputenv("CUPS_SERVER", antes); });

    for (const bool cancelar : {false, true}) {
        SCOPED_TRACE(cancelar);
        reporttest::CupsRelay relay(testsupport::cupsPdfQueue()->server);
        relay.forward();
        qputenv("CUPS_SERVER", relay.server().toUtf8());
        const QString mudo = QStringLiteral("o CUPS não respondeu (%1)").arg(relay.server());

        QElapsedTimer relogio;
        // The jobs waiting at the server once it goes silent: "1, 2 e 3".
        QStringList numeros;
        const auto naFila = [&] {
            return numeros.mid(0, numeros.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" e ") + numeros.last();
        };
        Vigia vigia({{aguardando, [&](QWidget* janela) {
                          for (const auto& [id, titulo] : parada.ativos())
                              numeros << QString::number(id);
                          relay.freeze();
                          relogio.start();
                          if (cancelar)
                              clicarCancelar(janela);
                      }}});
        testsupport::ModalAnswerer dialogos;
        ASSERT_TRUE(rodarEstoque(dialogos, loja.janela().ui->BitBtnImprimirEstoque));
        EXPECT_EQ(vigia.feitos(), 1u);
        EXPECT_LT(relogio.elapsed(), 180000); // the run's minute, not libcups's endless wait
        EXPECT_EQ(dialogos.shown().last().text,
                  cancelar ? QString::fromUtf8("Impressão do estoque cancelada. Etiquetas enviadas: 3 de 20.\n"
                                               "Já impressas: 0. Ainda sairão na impressora: 3. Retiradas da fila: 0.\n"
                                               "Nem todas puderam ser retiradas da fila: %1.")
                                 .arg(mudo)
                           : QString::fromUtf8("Impressão do estoque interrompida por um erro. Etiquetas enviadas: 3 "
                                               "de 20.\nAinda na fila do servidor, sem confirmação de impressão: 3 "
                                               "etiquetas.\n\nNão foi possível continuar a impressão em \"%1\": %2, e "
                                               "1 minuto se passou sem resposta. Verifique se o servidor de impressão "
                                               "(CUPS) em %3 está funcionando e acessível a partir deste computador, e "
                                               "se a impressora \"%1\" está ligada e conectada (cabo ou rede).\nPara "
                                               "continuar sem repetir etiquetas, clique em \"Estoque\" de novo nesta "
                                               "estação, sem fechar o programa, e responda \"Sim\" a \"Continuar de "
                                               "onde parou?\": sairão só as que faltam, 17 etiquetas (17 produtos), a "
                                               "começar pela etiqueta 1 de 1 do produto 1004 - ITEM 1004. Antes, os "
                                               "trabalhos %4 em \"%1\" (3 etiquetas), que o servidor de impressão não "
                                               "confirmou, são conferidos: os que o servidor tem ou imprimiu contam; os "
                                               "outros são retirados e vão de novo; os que ninguém souber dizer são "
                                               "informados e não contam.")
                                 .arg(parada.nome(), mudo, relay.server(), naFila()));
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        // The server heard of no cancel: the jobs wait there.
        EXPECT_EQ(parada.titulos().size(), 3);
        if (cancelar)
            continue;

        // As the closing message says, once the server answers and the queue goes on again.
        const QStringList antesDeSeguir = parada.impressos();
        relay.forward();
        parada.ligar();
        testsupport::ModalAnswerer seguir(120000);
        ASSERT_TRUE(rodarEstoque(seguir, loja.janela().ui->BitBtnImprimirEstoque));
        EXPECT_TRUE(seguir.shown().first().text.contains(QString::fromUtf8("Continuar de onde parou?")));
        // The three jobs that waited are counted once the server says they hold their documents: as sent before
        // the interruption, once in the whole run.
        EXPECT_EQ(seguir.shown().last().text.toStdString(),
                  "Impressão do estoque concluída. Etiquetas enviadas: 20 de 20 (3 antes da interrupção, 17 agora).");
        QStringList esperados;
        for (int i = 1001; i <= 1020; ++i)
            esperados << QStringLiteral("10cm Largura x 3cm Altura = 1 Etiqueta - ITEM %1").arg(i);
        EXPECT_EQ(impressosDesde(parada, antesDeSeguir), esperados);
        parada.parar(QStringLiteral("sem papel"));
    }
}

// The print server goes silent in the middle of a run that prints: for 12 s, or for 2 s while a document is on its
// way, the document lost or whole. The run waits for it, saying what it waits for, what to check and Cancelar,
// and once it answers goes on: a job left without its document is withdrawn and sent again, one holding it is
// counted. Every label prints once, and the run ends with all of them sent.
TEST(EstoqueCups, ARunRidesOutAServerOutageAndASendItDidNotConfirm)
{
    REQUIRE_POSTGRES();
    REQUIRE_CUPS();
    const lojateste::FilaCups cups;
    const FilaTeste fila(*testsupport::cupsPdfQueue(), QStringLiteral("-estoque-queda"));
    lojateste::Loja loja(QStringLiteral("shell_estoque_queda"));
    constexpr int produtos = 20;
    QToolButton* estoque = naFilaParada(loja, cups, fila, produtos);
    const QByteArray antes = qgetenv("CUPS_SERVER");
    const auto devolver = qScopeGuard([&] { qputenv("CUPS_SERVER", antes); });
    QStringList esperados;
    for (int i = 1001; i <= 1000 + produtos; ++i)
        esperados << QStringLiteral("10cm Largura x 3cm Altura = 1 Etiqueta - ITEM %1").arg(i);

    const struct {
        const char* caso;
        int apos; // labels sent when the server goes silent
        std::function<void(reporttest::CupsRelay&)> calar;
        int voltaMs;     // after the run said the server does not answer (the outage: after it began)
        bool descontado; // the outage is timed from its beginning
    } casos[] = {
        {"servidor parado por 12 s", 5, [](reporttest::CupsRelay& r) { r.freeze(); }, 12000, true},
        // Right after the first job: the next one goes without a look at the server, which refuses it.
        {"servidor fora do ar ao enviar", 1, [](reporttest::CupsRelay& r) { r.close(); }, 2000, false},
        {"reinício durante o envio, documento perdido", 5,
         [](reporttest::CupsRelay& r) { r.silentAfterDocument(false); }, 2000, false},
        {"reinício durante o envio, documento inteiro", 5,
         [](reporttest::CupsRelay& r) { r.silentAfterDocument(true); }, 2000, false},
        // The document's connection goes silent, the others answer: the job is withdrawn at once.
        {"documento sem resposta", 5, [](reporttest::CupsRelay& r) { r.swallowDocuments(); }, 2000, false},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        const QStringList antesDoCaso = fila.impressos();
        reporttest::CupsRelay relay(testsupport::cupsPdfQueue()->server);
        relay.forward();
        qputenv("CUPS_SERVER", relay.server().toUtf8());
        QObject contexto;
        QString semResposta;
        const auto voltar = [&] { QTimer::singleShot(caso.voltaMs, &contexto, [&] { relay.forward(); }); };
        Vigia vigia({{[&](const QString& t) { return enviadas(t) >= caso.apos; },
                      [&](QWidget*) {
                          caso.calar(relay);
                          if (caso.descontado)
                              voltar();
                      }},
                     {[](const QString& t) { return t.contains(QString::fromUtf8("Sem resposta do servidor")); },
                      [&](QWidget* janela) {
                          semResposta = janela->findChild<QLabel*>(QStringLiteral("lblProgresso"))->text();
                          if (!caso.descontado)
                              voltar();
                      }}});
        testsupport::ModalAnswerer dialogos(180000);
        ASSERT_TRUE(rodarEstoque(dialogos, estoque));
        EXPECT_EQ(vigia.feitos(), 2u);
        EXPECT_TRUE(semResposta.contains(QString::fromUtf8("(espera até 1 minuto sem resposta).\nVerifique se o servidor "
                                                           "de impressão (CUPS) em %1 está funcionando e acessível a "
                                                           "partir deste computador, ou Cancelar.")
                                             .arg(relay.server())))
            << semResposta.toStdString();
        EXPECT_EQ(dialogos.shown().last().text.toStdString(),
                  QString::fromUtf8("Impressão do estoque concluída. Etiquetas enviadas: %1 de %1.")
                      .arg(produtos)
                      .toStdString());
        // Every label printed once.
        EXPECT_EQ(impressosDesde(fila, antesDoCaso), esperados);
        EXPECT_TRUE(fila.ativos().empty());
        if (HasFailure())
            break;
    }
}

namespace {

// Bytes a second the slow printer reads: a 10-label job of the gondola label takes it a few seconds.
constexpr int Lenta = 6000;
// The labels of one job of the run: all that may still print once the run is cancelled.
constexpr int EtiquetasPorTrabalho = 10;

// The seed of a test's random draw: the one `variavel` names, to replay a run, else a new one; printed and recorded
// so that a failure can be replayed.
quint32 sementeDoSorteio(const char* variavel)
{
    const QByteArray dada = qgetenv(variavel);
    const quint32 semente = dada.isEmpty() ? std::random_device{}() : dada.toUInt();
    std::printf("%s=%u\n", variavel, semente);
    ::testing::Test::RecordProperty(variavel, std::to_string(semente));
    return semente;
}

// A shop printing the gondola label on a slow printer of its own.
struct LojaLenta {
    explicit LojaLenta(const char* nome)
        : impressora(Lenta), fila(*testsupport::cupsPdfQueue(), QStringLiteral("-estoque-lenta"), impressora.dispositivo()),
          loja(QString::fromLatin1(nome))
    {
        estoqueNaGondola(loja, cups, fila.nome());
    }
    void estoque(const QString& valores) { estoqueDe(loja, valores); }

    const lojateste::FilaCups cups;
    ImpressoraLenta impressora;
    FilaTeste fila;
    lojateste::Loja loja;
};

} // namespace

// A product of 160 labels on a printer that reads a few kB a second: its labels go in small jobs, a few ahead of
// the printer; cancelled while the printer works on one, that job ends whole and nothing else prints. The
// closing message counts what the printer printed.
TEST(EstoqueCups, ALargeStockOnASlowPrinterStopsWithinOneJobOfTheCancel)
{
    REQUIRE_POSTGRES();
    REQUIRE_CUPS();
    LojaLenta l("shell_estoque_lenta");
    l.estoque(QStringLiteral("(1001, 'ITEM GRANDE', 2.5, 160)"));

    Relogio::time_point cancelamento;
    QString naEspera;
    QStringList titulos;
    // Ahead of the printer, which read one job whole and works on the next.
    Vigia vigia({{[&](const QString& t) {
                      return imprimindo(t) && !l.impressora.documentos().empty() && l.impressora.lendo();
                  },
                  [&](QWidget* janela) {
                      naEspera = janela->findChild<QLabel*>(QStringLiteral("lblProgresso"))->text();
                      titulos = l.fila.titulos();
                      cancelamento = Relogio::now();
                      clicarCancelar(janela);
                  }}});
    testsupport::ModalAnswerer dialogos(120000);
    ASSERT_TRUE(rodarEstoque(dialogos, l.loja.janela().ui->BitBtnImprimirEstoque));
    ASSERT_EQ(vigia.feitos(), 1u);
    ASSERT_TRUE(esvaziar(l.fila, l.impressora));

    // Three jobs of ten at the server while the printer works: the one it prints and two behind it.
    static const QRegularExpression naFila(QString::fromUtf8("^[^\\n]*\\n[^\\n]*\\nA impressora está imprimindo: (\\d+) etiquetas na fila.$"));
    const int ahead = naFila.match(naEspera).captured(1).toInt();
    EXPECT_GE(ahead, EtiquetasPorTrabalho) << naEspera.toStdString();
    EXPECT_LE(ahead, 3 * EtiquetasPorTrabalho) << naEspera.toStdString();
    EXPECT_LE(titulos.size(), 3);
    const AposCancelar impresso = apurar(l.impressora.documentos(), cancelamento);
    EXPECT_GE(impresso.antes, EtiquetasPorTrabalho);
    EXPECT_LE(impresso.documentosDepois, 1);
    EXPECT_LE(impresso.emCurso + impresso.depois, EtiquetasPorTrabalho);
    EXPECT_EQ(impresso.cortados, 0);
    const Fim fim = lerFim(dialogos.shown().last().text);
    ASSERT_GE(fim.enviadas, 0) << dialogos.shown().last().text.toStdString();
    EXPECT_EQ(fim.impressas + fim.sairao + fim.retiradas, fim.enviadas);
    EXPECT_EQ(fim.impressas + fim.sairao, impresso.antes + impresso.emCurso + impresso.depois);
    EXPECT_LE(fim.sairao, EtiquetasPorTrabalho);
    EXPECT_LT(fim.enviadas, 160);
}

// The promise of a stock run on a printer: whatever the moment and the way it is cancelled ("Cancelar", Escape,
// its close box, the main window's close box), with the queue paused at the server and started again
// meanwhile, what prints after the cancel is at most the one job the printer had started, never cut, and the
// closing message counts what printed. Random sequences; ESTOQUE_SEMENTE=<n> replays one.
TEST(EstoqueCups, ACancelStopsTheSlowPrinterWithinOneJobWhateverTheMoment)
{
    REQUIRE_POSTGRES();
    REQUIRE_CUPS();
    LojaLenta l("shell_estoque_promessa");
    const quint32 semente = sementeDoSorteio("ESTOQUE_SEMENTE");
    SCOPED_TRACE("ESTOQUE_SEMENTE=" + std::to_string(semente));
    std::mt19937 sorteio(semente);
    const auto entre = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(sorteio); };
    const struct {
        const char* nome;
        std::function<void(QWidget* progresso)> cancelar;
    } modos[] = {
        {"Cancelar", clicarCancelar},
        {"Escape", [](QWidget* progresso) { QTest::keyClick(progresso, Qt::Key_Escape); }},
        {"fechar", [](QWidget* progresso) { progresso->close(); }},
        {"janela", [&](QWidget*) { l.loja.janela().close(); }},
    };

    for (int rodada = 0; rodada < 4; ++rodada) {
        // A product large enough that the run is still sending when it is cancelled, and a few small ones.
        QStringList valores;
        const int produtos = entre(1, 4);
        for (int i = 0; i < produtos; ++i)
            valores << QStringLiteral("(%1, 'ITEM %1', 2.5, %2)").arg(1001 + i).arg(i == 0 ? entre(60, 160) : entre(1, 25));
        l.estoque(valores.join(u','));
        const auto& modo = modos[entre(0, 3)];
        const int cancelarMs = entre(0, 4000);
        const int pararMs = entre(-4000, cancelarMs); // below 0: the queue is not paused
        const int ligarMs = entre(pararMs, cancelarMs + 1000);
        const std::string sequencia = QStringLiteral("rodada %1: %2 produtos, \"%3\" aos %4 ms, fila parada de %5 a %6 ms")
                                          .arg(rodada)
                                          .arg(produtos)
                                          .arg(QString::fromLatin1(modo.nome))
                                          .arg(cancelarMs)
                                          .arg(pararMs)
                                          .arg(ligarMs)
                                          .toStdString();
        std::printf("%s\n", sequencia.c_str());
        SCOPED_TRACE(sequencia);
        const size_t primeiro = l.impressora.documentos().size();

        QElapsedTimer relogio;
        Relogio::time_point cancelamento;
        const auto depois = [&](int ms) { return [&relogio, ms](const QString&) { return relogio.elapsed() >= ms; }; };
        std::vector<Vigia::Passo> passos{{[&](const QString&) { return true; }, [&](QWidget*) { relogio.start(); }}};
        if (pararMs >= 0) {
            passos.push_back({depois(pararMs), [&](QWidget*) { l.fila.parar(QStringLiteral("sem papel")); }});
            if (ligarMs < cancelarMs)
                passos.push_back({depois(ligarMs), [&](QWidget*) { l.fila.ligar(); }});
        }
        passos.push_back({depois(cancelarMs), [&](QWidget* progresso) {
                              cancelamento = Relogio::now();
                              modo.cancelar(progresso);
                          }});
        const size_t quantos = passos.size();
        Vigia vigia(std::move(passos));
        const bool janela = QString::fromLatin1(modo.nome) == QStringLiteral("janela");
        testsupport::ModalAnswerer dialogos(120000);
        dialogos.leaveToCode(QStringLiteral("ProgressoEstoque"));
        dialogos.expect().clickButton(QStringLiteral("Sim"));
        if (janela)
            dialogos.expect().clickButton(QStringLiteral("Sim")); // "Cancelar e sair?"
        dialogos.expect().clickButton(QStringLiteral("OK"));
        l.loja.janela().BitBtnImprimirEstoqueClick();
        ASSERT_TRUE(dialogos.done());
        ASSERT_EQ(vigia.feitos(), quantos);
        l.fila.ligar();
        ASSERT_TRUE(esvaziar(l.fila, l.impressora));

        // After the cancel the printer prints one job at most, the one the server had started (the printer
        // may get its first bytes only after the cancel), never cut. A pause at the server stops the job being
        // printed and starts it again from its beginning once the queue goes on: the printer may then be
        // reading, at the cancel, the stopped one's last bytes besides it.
        const AposCancelar impresso = apurar(l.impressora.documentos(), cancelamento, primeiro);
        const std::string linha = linhaDoTempo(l.impressora.documentos(), cancelamento, primeiro);
        EXPECT_LE(impresso.depois, EtiquetasPorTrabalho) << linha;
        if (pararMs < 0) {
            EXPECT_LE(impresso.documentosDepois, 1) << linha;
            EXPECT_LE(impresso.emCurso + impresso.depois, EtiquetasPorTrabalho) << linha;
            EXPECT_EQ(impresso.cortados, 0) << linha;
        }
        const Fim fim = lerFim(dialogos.shown().last().text);
        ASSERT_GE(fim.enviadas, 0) << dialogos.shown().last().text.toStdString();
        EXPECT_EQ(fim.impressas + fim.sairao + fim.retiradas, fim.enviadas);
        EXPECT_LE(fim.sairao, EtiquetasPorTrabalho);
        if (pararMs < 0) {
            EXPECT_EQ(fim.impressas + fim.sairao, impresso.antes + impresso.emCurso + impresso.depois) << linha;
        }
        if (HasFailure())
            break;
    }
}

namespace {

// A queue of the PDF printer whose driver leaves `margemPt` points unprinted on every side of every paper, as a
// label printer with a wide border does.
class FilaComBorda : public FilaTeste {
public:
    FilaComBorda(const testsupport::CupsQueue& pdf, int margemPt) : FilaTeste(pdf, QStringLiteral("-estoque-borda"))
    {
        QFile original(QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd"));
        EXPECT_TRUE(original.open(QIODevice::ReadOnly));
        QByteArray ppd = original.readAll();
        EXPECT_TRUE(ppd.contains("*HWMargins: 0 0 0 0"));
        const QByteArray m = QByteArray::number(margemPt);
        ppd.replace("*HWMargins: 0 0 0 0", "*HWMargins: " + m + ' ' + m + ' ' + m + ' ' + m);
        // Each paper's printable area, the border taken off it.
        static const QRegularExpression area(QStringLiteral("^(\\*ImageableArea [^:]+: \")([\\d.]+) ([\\d.]+) ([\\d.]+) ([\\d.]+)\"$"));
        QStringList linhas = QString::fromLatin1(ppd).split(u'\n');
        for (QString& linha : linhas)
            if (const QRegularExpressionMatch a = area.match(linha); a.hasMatch())
                linha = QStringLiteral("%1%2 %3 %4 %5\"")
                            .arg(a.captured(1))
                            .arg(a.captured(2).toDouble() + margemPt)
                            .arg(a.captured(3).toDouble() + margemPt)
                            .arg(a.captured(4).toDouble() - margemPt)
                            .arg(a.captured(5).toDouble() - margemPt);
        ppd = linhas.join(u'\n').toLatin1();
        const QString caminho = m_pasta.filePath(QStringLiteral("borda.ppd"));
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write(ppd) == ppd.size());
        f.close();
        reporttest::run(QStringLiteral("/usr/sbin/lpadmin"),
                        {QStringLiteral("-h"), pdf.server, QStringLiteral("-p"), nome(), QStringLiteral("-P"), caminho});
    }

private:
    QTemporaryDir m_pasta;
};

} // namespace

// A stock run on a queue whose border cuts the labels' texts is one print: asked once for all its products and
// jobs, naming the model as the shop chose it; "Não" leaves those labels out, the run goes on to its end and
// its closing message counts them, with no second box repeating the question.
TEST(EstoqueCups, AQueueThatCutsTheLabelIsAskedAboutOnceAndNaoLeavesThemOut)
{
    REQUIRE_POSTGRES();
    REQUIRE_CUPS();
    const lojateste::FilaCups fila;
    const FilaComBorda borda(*testsupport::cupsPdfQueue(), 36); // 12,7 mm each side
    lojateste::Loja loja(QStringLiteral("shell_estoque_borda"));
    estoqueNaGondola(loja, fila, borda.nome());
    estoqueDe(loja, QStringLiteral("(1001, 'ITEM 1001', 2.5, 20), (1002, 'ITEM 1002', 3.5, 3), (1003, 'ITEM 1003', 4.5, 2)"));
    const QString& modelo = Gondola10x3;

    QStringList perguntas;
    const report::ScopedPrintQuestion nao([&](const QString& p) {
        perguntas << p;
        return false;
    });
    testsupport::ModalAnswerer dialogos;
    dialogos.leaveToCode(QStringLiteral("ProgressoEstoque"));
    dialogos.expect().clickButton(QStringLiteral("Sim"));
    dialogos.expect().clickButton(QStringLiteral("OK"));
    loja.janela().BitBtnImprimirEstoqueClick();
    EXPECT_TRUE(dialogos.done());
    ASSERT_EQ(perguntas.size(), 1);
    const QString pergunta = perguntas.front();
    EXPECT_TRUE(pergunta.contains(QStringLiteral("do modelo \"%1\" sairia cortada").arg(modelo))) << pergunta.toStdString();
    EXPECT_TRUE(pergunta.endsWith(QStringLiteral("Imprimir assim mesmo?"))) << pergunta.toStdString();
    ASSERT_EQ(dialogos.shown().size(), 2);
    const QString fim = dialogos.shown().at(1).text;
    EXPECT_TRUE(fim.startsWith(QString::fromUtf8("Impressão do estoque concluída. Etiquetas enviadas: 0 de 25.\n"
                                                 "Deixadas de fora pela resposta \"Não\": 25.")))
        << fim.toStdString();
    for (const char* produto : {"1001 - ITEM 1001: ", "1002 - ITEM 1002: ", "1003 - ITEM 1003: "})
        EXPECT_TRUE(fim.contains(QString::fromUtf8(produto) + QString::fromUtf8("não impresso a seu pedido")))
            << produto << "\n" << fim.toStdString();
    EXPECT_TRUE(borda.titulos().isEmpty());
}

// The print server goes silent for good while the run's first job's document is on its way, the document lost
// or whole: the run waits its minute and ends, saying that going on asks about that job first. "Continuar de onde
// parou?" does so, waiting in its window while the server is still silent (a minute at most, then it ends as
// before); once it answers, a job found without its document is withdrawn and its labels print with the rest,
// one holding it counts. Every label reaches the printer once.
TEST(EstoqueCups, GoingOnAsksAboutAJobTheServerDidNotConfirm)
{
    REQUIRE_POSTGRES();
    REQUIRE_CUPS();
    const struct {
        const char* loja;
        bool inteiro; // the document reached the server
    } casos[] = {{"shell_estoque_perdido", false}, {"shell_estoque_inteiro", true}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.loja);
        LojaLenta l(caso.loja);
        l.impressora.velocidade(1 << 20);
        l.estoque(
            QStringLiteral("(1001, 'ITEM 1001', 2.5, 10), (1002, 'ITEM 1002', 2.5, 10), (1003, 'ITEM 1003', 2.5, 10)"));
        const QByteArray antes = qgetenv("CUPS_SERVER");
        const auto devolver = qScopeGuard([&] { qputenv("CUPS_SERVER", antes); });
        reporttest::CupsRelay relay(testsupport::cupsPdfQueue()->server);
        qputenv("CUPS_SERVER", relay.server().toUtf8());
        QToolButton* estoque = l.loja.janela().ui->BitBtnImprimirEstoque;

        relay.silentAfterDocument(caso.inteiro);
        testsupport::ModalAnswerer dialogos(180000);
        ASSERT_TRUE(rodarEstoque(dialogos, estoque));
        const std::vector<std::pair<int, QString>> enviado = l.fila.ativos(true);
        ASSERT_EQ(enviado.size(), 1u);
        const QString trabalho =
            QString::fromUtf8("o trabalho %1 em \"%2\" (10 etiquetas), que o servidor de impressão não confirmou, é "
                              "conferido: se o servidor o tem ou o imprimiu, conta; se não, é retirado e vai de novo; "
                              "se ninguém souber dizer, é informado e não conta.")
                .arg(enviado[0].first)
                .arg(l.fila.nome());
        const QString falta =
            QString::fromUtf8("20 etiquetas (2 produtos), a começar pela etiqueta 1 de 10 do produto 1002 - ITEM 1002");
        const QString fim = dialogos.shown().last().text;
        EXPECT_TRUE(fim.startsWith(QString::fromUtf8(
            "Impressão do estoque interrompida por um erro. Etiquetas enviadas: 0 de 30.\nEnviadas ao servidor, que "
            "não confirmou se o trabalho as recebeu (confira a fila da impressora antes de imprimir de novo): 10 "
            "etiquetas.")))
            << fim.toStdString();
        EXPECT_TRUE(fim.endsWith(QString::fromUtf8(": sairão só as que faltam, %1. Antes, %2").arg(falta, trabalho)))
            << fim.toStdString();

        if (!caso.inteiro) {
            // Going on while the server stays silent: the run waits its minute again and ends saying the same, the
            // job still to be asked about and nothing printed, nor left out.
            testsupport::ModalAnswerer mudo(180000);
            ASSERT_TRUE(rodarEstoque(mudo, estoque));
            EXPECT_TRUE(mudo.shown().last().text.endsWith(
                QString::fromUtf8(": sairão só as que faltam, %1. Antes, %2").arg(falta, trabalho)))
                << mudo.shown().last().text.toStdString();
            EXPECT_EQ(l.fila.ativos(), enviado);
            EXPECT_TRUE(l.impressora.documentos().empty());
        }

        // Going on while the server is still silent: the window says what the run waits for, and the server
        // answers.
        relay.freeze();
        QString espera;
        Vigia vigia({{[](const QString& t) { return t.contains(QString::fromUtf8("Sem resposta do servidor")); },
                      [&](QWidget* janela) {
                          espera = janela->findChild<QLabel*>(QStringLiteral("lblProgresso"))->text();
                          relay.forward();
                      }}});
        testsupport::ModalAnswerer seguir(120000);
        ASSERT_TRUE(rodarEstoque(seguir, estoque));
        EXPECT_EQ(vigia.feitos(), 1u);
        EXPECT_TRUE(seguir.shown().first().text.contains(
            QString::fromUtf8("Faltam %1. Antes, %2\n\nContinuar de onde parou?").arg(falta, trabalho)))
            << seguir.shown().first().text.toStdString();
        EXPECT_TRUE(espera.contains(QString::fromUtf8("O servidor não confirmou o trabalho %1 (10 etiquetas). Quando "
                                                      "ele responder, o trabalho é conferido")
                                        .arg(enviado[0].first)))
            << espera.toStdString();
        // The whole run's count, each label once: the job the server took whole went before the interruption.
        EXPECT_EQ(seguir.shown().last().text.toStdString(),
                  caso.inteiro ? "Impressão do estoque concluída. Etiquetas enviadas: 30 de 30 (10 antes da interrupção, "
                                 "20 agora)."
                               : "Impressão do estoque concluída. Etiquetas enviadas: 30 de 30.");

        // The pages the printer read, by the job that carried them: each label once.
        EXPECT_TRUE(esvaziar(l.fila, l.impressora));
        const QStringList titulos = l.fila.impressos();
        const std::vector<ImpressoraLenta::Documento> documentos = l.impressora.documentos();
        ASSERT_EQ(size_t(titulos.size()), documentos.size());
        std::map<QString, int> paginas;
        for (size_t i = 0; i < documentos.size(); ++i)
            paginas[titulos[int(i)].section(QStringLiteral(" - "), -1)] += documentos[i].etiquetas();
        const std::map<QString, int> esperadas{
            {QStringLiteral("ITEM 1001"), 10}, {QStringLiteral("ITEM 1002"), 10}, {QStringLiteral("ITEM 1003"), 10}};
        EXPECT_EQ(paginas, esperadas);
        EXPECT_TRUE(l.fila.ativos().empty());
        if (HasFailure())
            break;
    }
}

namespace {

// The labels of each product the print server's page log shows printed (the pages of each job it finished, by the
// product its name carries).
std::map<std::string, int> etiquetasNoLog(const testsupport::ServidorCupsProprio& servidor)
{
    static const QRegularExpression linha(QStringLiteral(" total (\\d+) .* - (ITEM \\d+) "));
    std::map<std::string, int> n;
    for (const QString& l : servidor.impressos())
        if (const QRegularExpressionMatch m = linha.match(l); m.hasMatch())
            n[m.captured(2).toStdString()] += m.captured(1).toInt();
    return n;
}

// Waits (two minutes at most) until the server's queue holds no job it has not finished.
bool filaVazia(const testsupport::ServidorCupsProprio& servidor)
{
    QElapsedTimer relogio;
    relogio.start();
    while (relogio.elapsed() < 120000) {
        int codigo = -1;
        const QString ativos = reporttest::run(
            QStringLiteral("lpstat"), {QStringLiteral("-h"), servidor.fila().server, QStringLiteral("-o"), servidor.fila().queue},
            &codigo);
        if (codigo == 0 && ativos.trimmed().isEmpty())
            return true;
        QTest::qWait(250);
    }
    return false;
}

// The labels of each product a closing message names as nobody can account for (those of jobs the server no
// longer knows and never showed printing): "Confira na impressora: 1001 - ITEM 1001: 5 etiquetas; ...".
std::map<std::string, int> naoContadas(const QString& aviso)
{
    static const QRegularExpression linha(QString::fromUtf8("Sem como saber se saíram, e não contadas: .*Confira na "
                                                            "impressora: (.*)\\.$"),
                                          QRegularExpression::MultilineOption);
    static const QRegularExpression produto(QString::fromUtf8("\\d+ - (ITEM \\d+)(?:, código de barras \\d+)?: (\\d+) "
                                                             "etiqueta"));
    std::map<std::string, int> n;
    for (const QString& item : linha.match(aviso).captured(1).split(QStringLiteral("; "), Qt::SkipEmptyParts))
        if (const QRegularExpressionMatch m = produto.match(item); m.hasMatch())
            n[m.captured(1).toStdString()] += m.captured(2).toInt();
    return n;
}

} // namespace

// The print server killed -9 in the middle of a run, before it wrote down the jobs it took (it writes them 30 s
// after a change): once it is back it has forgotten them, lists no older job to tell by, and gives their numbers
// again to the run's next jobs. A server with job history comes back within the run's minute; one without comes
// back once the run ended, the closing message's way to go on then followed (or, when the run sent nothing, the
// run started again). Its queue waits until it is killed (started again, it prints), so that no job ends in the
// instant before. No label prints twice; each one prints or is named as nobody can account for; the count is
// what printed, never the whole run unless the whole run printed. Random moments; ESTOQUE_QUEDA_SEMENTE=<n>
// replays one.
TEST(EstoqueCups, APrintServerKilledMidRunLosesNoLabel)
{
    REQUIRE_POSTGRES();
    REQUIRE_CUPS();
    const quint32 semente = sementeDoSorteio("ESTOQUE_QUEDA_SEMENTE");
    SCOPED_TRACE("ESTOQUE_QUEDA_SEMENTE=" + std::to_string(semente));
    std::mt19937 sorteio(semente);
    const auto entre = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(sorteio); };

    const lojateste::FilaCups cups;
    lojateste::Loja loja(QStringLiteral("shell_estoque_derrubado"));
    QToolButton* estoque = estoqueNaGondola(loja, cups);
    const QByteArray antes = qgetenv("CUPS_SERVER");
    const auto devolver = qScopeGuard([&] { qputenv("CUPS_SERVER", antes); });
    const auto estoqueDeEtiquetas = [&](const std::map<std::string, int>& etiquetas) {
        QStringList valores;
        for (const auto& [produto, n] : etiquetas)
            valores << QStringLiteral("(%1, '%2', 2.5, %3)")
                           .arg(QString::fromStdString(produto).section(u' ', 1).toInt())
                           .arg(QString::fromStdString(produto))
                           .arg(n);
        estoqueDe(loja, valores.join(u','));
    };
    // "Estoque", "Sim" to what it asks first (the whole shop, or going on), and its closing message.
    const auto imprimir = [&]() -> QString {
        testsupport::ModalAnswerer dialogos(240000);
        EXPECT_TRUE(rodarEstoque(dialogos, estoque));
        return dialogos.shown().isEmpty() ? QString() : dialogos.shown().last().text;
    };

    for (int rodada = 0; rodada < 2; ++rodada) {
        // Back within the run the first time, killed while the run sends its first jobs (the one it sends then
        // takes the number of a job it lost); back once the run ended the second, on a server without history.
        const bool depoisDoFim = rodada == 1;
        const testsupport::ServidorCupsProprio servidor(!depoisDoFim);
        ASSERT_TRUE(servidor.ligado());
        loja.configurar(QStringLiteral("selecaoimpressora"), servidor.fila().queue);
        qputenv("CUPS_SERVER", servidor.fila().server.toUtf8());
        std::map<std::string, int> etiquetas;
        int total = 0;
        for (int i = 0, n = entre(4, 7); i < n; ++i)
            total += etiquetas["ITEM " + std::to_string(1001 + i)] = entre(5, 15);
        estoqueDeEtiquetas(etiquetas);
        // Any moment from the window's first showing on: before the run's first job as well as after.
        const int quedaMs = entre(0, 1500);
        const int voltaMs = entre(1000, 20000);
        const std::string sequencia =
            QStringLiteral("rodada %1: %2 produtos, %3 etiquetas; servidor %4 morto aos %5 ms, de volta %6")
                .arg(rodada)
                .arg(etiquetas.size())
                .arg(total)
                .arg(depoisDoFim ? QStringLiteral("sem histórico") : QStringLiteral("com histórico"))
                .arg(quedaMs)
                .arg(depoisDoFim ? QStringLiteral("após o fim da impressão") : QStringLiteral("%1 ms depois").arg(voltaMs))
                .toStdString();
        std::printf("%s\n", sequencia.c_str());
        SCOPED_TRACE(sequencia);
        reporttest::run(QStringLiteral("/usr/sbin/cupsdisable"),
                        {QStringLiteral("-h"), servidor.fila().server, servidor.fila().queue});
        // Once the run shows its window, the server dies in the middle of whatever the run is sending.
        std::thread queda;
        Vigia vigia({{[](const QString&) { return true; }, [&](QWidget*) {
                          queda = std::thread([&] {
                              std::this_thread::sleep_for(std::chrono::milliseconds(quedaMs));
                              servidor.matar();
                              if (!depoisDoFim) {
                                  std::this_thread::sleep_for(std::chrono::milliseconds(voltaMs));
                                  servidor.ligar();
                              }
                          });
                      }}});
        QStringList avisos{imprimir()};
        if (queda.joinable())
            queda.join();
        if (depoisDoFim) {
            ASSERT_TRUE(servidor.ligar());
        }
        // Going on as the closing message says; a run that sent nothing left nothing to go on with, and is
        // started again.
        for (int vez = 0; vez < 3; ++vez) {
            const QString& ultimo = avisos.last();
            if (!ultimo.contains(QString::fromUtf8("Continuar de onde parou?")) &&
                !(ultimo.startsWith(QString::fromUtf8("Impressão do estoque interrompida")) &&
                  ultimo.contains(QStringLiteral("Etiquetas enviadas: 0 de "))))
                break;
            avisos << imprimir();
        }
        ASSERT_TRUE(filaVazia(servidor));

        // No label printed twice, each one printed or named, and the count is what printed.
        const std::string todos = avisos.join(u'\n').toStdString();
        const std::map<std::string, int> impressas = etiquetasNoLog(servidor);
        // A run gone on with names again what the one before it named: each run's last message, once.
        std::map<std::string, int> nomeadas;
        for (qsizetype i = 0; i < avisos.size(); ++i)
            if (i + 1 == avisos.size() || !avisos[i].contains(QString::fromUtf8("Continuar de onde parou?")))
                for (const auto& [produto, n] : naoContadas(avisos[i]))
                    nomeadas[produto] += n;
        int totalImpressas = 0;
        for (const auto& [produto, n] : etiquetas) {
            const int impressasDele = impressas.count(produto) ? impressas.at(produto) : 0;
            const int nomeadasDele = nomeadas.count(produto) ? nomeadas.at(produto) : 0;
            totalImpressas += impressasDele;
            EXPECT_LE(impressasDele, n) << produto << "\n" << todos;
            EXPECT_GE(impressasDele + nomeadasDele, n) << produto << "\n" << todos;
        }
        const QString fim = avisos.last();
        EXPECT_TRUE(fim.startsWith(QString::fromUtf8("Impressão do estoque concluída."))) << todos;
        static const QRegularExpression conta(QStringLiteral("Etiquetas enviadas: (\\d+) de (\\d+)\\."));
        const QRegularExpressionMatch m = conta.match(fim);
        ASSERT_TRUE(m.hasMatch()) << todos;
        int nomeadasNoFim = 0;
        for (const auto& [produto, n] : naoContadas(fim))
            nomeadasNoFim += n;
        // The whole run, gone on with or not, counts each of its labels once or names it; what it counts printed.
        EXPECT_EQ(m.captured(1).toInt() + nomeadasNoFim, m.captured(2).toInt()) << todos;
        EXPECT_LE(m.captured(1).toInt(), totalImpressas) << todos;
        if (nomeadas.empty()) {
            EXPECT_EQ(impressas, etiquetas) << todos;
        }
        if (HasFailure())
            break;
    }
}

namespace {

// The numbers of the jobs the server holds unfinished on `fila`, oldest first.
std::vector<int> numerosNaFila(const testsupport::CupsQueue& fila)
{
    std::vector<int> numeros;
    const QString ativos =
        reporttest::run(QStringLiteral("lpstat"), {QStringLiteral("-h"), fila.server, QStringLiteral("-o"), fila.queue});
    static const QRegularExpression linha(QStringLiteral("^\\S+-(\\d+)\\s"), QRegularExpression::MultilineOption);
    for (QRegularExpressionMatchIterator i = linha.globalMatch(ativos); i.hasNext();)
        numeros.push_back(i.next().captured(1).toInt());
    std::sort(numeros.begin(), numeros.end());
    return numeros;
}

} // namespace

// The print server killed -9 while the run waits for its stopped queue, before it wrote the run's jobs down: started
// again, it has forgotten them and gives their numbers to another program's jobs (`lp`'s, of the same user, held).
// The cancel then asks about each job by number and mark, as every look of the run does: the other program's jobs
// are not the run's and stay at the server, and the run's labels are named as nobody can account for, each line
// with the product and the barcode its labels carry, never counted withdrawn.
TEST(EstoqueCups, ACancelLeavesTheJobsThatTookTheRunsNumbers)
{
    REQUIRE_POSTGRES();
    REQUIRE_CUPS();
    const lojateste::FilaCups cups;
    lojateste::Loja loja(QStringLiteral("shell_estoque_cancela_numero"));
    QToolButton* estoque = estoqueNaGondola(loja, cups);
    estoqueDe(loja, QStringLiteral("(1001, 'ITEM 1001', 2.5, 5), (1002, 'ITEM 1002', 2.5, 5), (1003, 'ITEM 1003', 2.5, 5)"));
    // ITEM 1001 has two barcodes: a row of labels for each.
    loja.conexao().execute(QStringLiteral("INSERT INTO codigobarra (codproduto, codigobarra) VALUES "
                                          "(1001, '7891000100011'), (1001, '7891000100028'), (1002, '7891000100035')"));
    const testsupport::ServidorCupsProprio servidor(true);
    ASSERT_TRUE(servidor.ligado());
    loja.configurar(QStringLiteral("selecaoimpressora"), servidor.fila().queue);
    const QByteArray antes = qgetenv("CUPS_SERVER");
    const auto devolver = qScopeGuard([&] { qputenv("CUPS_SERVER", antes); });
    qputenv("CUPS_SERVER", servidor.fila().server.toUtf8());
    reporttest::run(QStringLiteral("/usr/sbin/cupsdisable"),
                    {QStringLiteral("-h"), servidor.fila().server, servidor.fila().queue});
    QTemporaryFile documento;
    ASSERT_TRUE(documento.open());
    documento.write("outro programa\n");
    documento.flush();

    std::vector<int> daImpressao, doOutro;
    Vigia vigia({{aguardando, [&](QWidget* janela) {
                      daImpressao = numerosNaFila(servidor.fila());
                      servidor.matar();
                      servidor.ligar();
                      // Another program's jobs, held, take the numbers the server gives again.
                      for (int i = 0; i < 8 && (doOutro.empty() || doOutro.back() < daImpressao.back()); ++i) {
                          const QString saida = reporttest::run(
                              QStringLiteral("lp"), {QStringLiteral("-h"), servidor.fila().server, QStringLiteral("-d"),
                                                     servidor.fila().queue, QStringLiteral("-H"),
                                                     QStringLiteral("indefinite"), documento.fileName()});
                          doOutro.push_back(saida.section(u'-', -1).section(u' ', 0, 0).toInt());
                      }
                      clicarCancelar(janela);
                  }}});
    testsupport::ModalAnswerer dialogos(180000);
    ASSERT_TRUE(rodarEstoque(dialogos, estoque));
    ASSERT_EQ(vigia.feitos(), 1u);
    ASSERT_EQ(daImpressao.size(), 3u);
    // The server forgot the run's jobs: each of their numbers is now one of the other program's.
    for (const int n : daImpressao)
        ASSERT_NE(std::find(doOutro.begin(), doOutro.end(), n), doOutro.end())
            << n << " (o servidor guardou os trabalhos da impressão)";

    EXPECT_EQ(numerosNaFila(servidor.fila()), doOutro);
    const QString aviso = dialogos.shown().last().text;
    EXPECT_TRUE(aviso.startsWith(
        QString::fromUtf8("Impressão do estoque cancelada. Etiquetas enviadas: 0 de 20.\nSem como saber se saíram, e "
                          "não contadas: 15 etiquetas, dos trabalhos %1, %2 e %3 em \"%4\" (15 etiquetas), que o "
                          "servidor de impressão não confirmou e não conhece mais. Confira na impressora: ")
            .arg(daImpressao[0])
            .arg(daImpressao[1])
            .arg(daImpressao[2])
            .arg(servidor.fila().queue)))
        << aviso.toStdString();
    for (const char* linha : {"1001 - ITEM 1001, código de barras 7891000100011: 5 etiquetas",
                              "1001 - ITEM 1001, código de barras 7891000100028: 5 etiquetas",
                              "1002 - ITEM 1002, código de barras 7891000100035: 5 etiquetas"})
        EXPECT_TRUE(aviso.contains(QString::fromUtf8(linha))) << linha << "\n" << aviso.toStdString();
    EXPECT_TRUE(aviso.endsWith(QString::fromUtf8("\nJá impressas: 0. Ainda sairão na impressora: 0. Retiradas da fila: 0.")))
        << aviso.toStdString();
    reporttest::run(QStringLiteral("cancel"), {QStringLiteral("-h"), servidor.fila().server, QStringLiteral("-a"),
                                               servidor.fila().queue});
}
