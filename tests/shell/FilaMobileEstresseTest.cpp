// The phone queue's promise held against faults put exactly at the steps of a request: three stations, each a
// process of its own (two of them on one machine), drain requests that keep coming, while a station, at its
// claim, its check before the job, the job sent, the document confirmed, the ids or the mark, has its database
// session ended, is killed and started again, meets a silent print server, or has the request's row restored
// afterwards from a copy taken there. Every run puts each kind of fault at each step, in an order and on
// stations drawn from the seed. At the end the print server's own record (every job it holds on the queue, by
// name) shows each request printed exactly once, or refused with its reason in a station's log. The seed is
// printed; FILA_MOBILE_SEED replays the same faults at the same steps.
#include "controls/FuncoesUteis.h"
#include "platform/db/Connection.h"
#include "shell/AtualizacaoBanco.h"
#include "shell/PassosFila.h"
#include "tests/platform/report/CupsRelay.h"
#include "tests/shell/BancoTeste.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>
#include <cups/cups.h>
#include <iostream>
#include <map>
#include <random>

namespace {

QString executar(const QString& programa, const QStringList& argumentos)
{
    QProcess p;
    p.start(programa, argumentos);
    p.waitForFinished(30000);
    return QString::fromLocal8Bit(p.readAllStandardOutput() + p.readAllStandardError());
}

// A queue of the test server that takes jobs and keeps them, stopped: the server's record of what was sent,
// without printing it.
class FilaParada {
public:
    explicit FilaParada(const testsupport::CupsQueue& pdf)
        : m_servidor(pdf.server), m_nome(QStringLiteral("FilaMobileEstresse%1").arg(QCoreApplication::applicationPid()))
    {
        const QString dispositivo =
            executar(QStringLiteral("lpstat"), {QStringLiteral("-h"), m_servidor, QStringLiteral("-v"), pdf.queue})
                .section(QStringLiteral(": "), 1)
                .trimmed();
        executar(QStringLiteral("lpadmin"),
                 {QStringLiteral("-h"), m_servidor, QStringLiteral("-p"), m_nome, QStringLiteral("-E"),
                  QStringLiteral("-v"), dispositivo, QStringLiteral("-P"),
                  QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd")});
        executar(QStringLiteral("cupsdisable"), {QStringLiteral("-h"), m_servidor, m_nome});
    }
    ~FilaParada() { executar(QStringLiteral("lpadmin"), {QStringLiteral("-h"), m_servidor, QStringLiteral("-x"), m_nome}); }
    const QString& nome() const { return m_nome; }

    // Jobs that hold a document and were neither cancelled nor aborted, by name.
    std::optional<QStringList> trabalhos() const
    {
        http_t* http = httpConnect2(m_servidor.section(u':', 0, 0).toUtf8().constData(),
                                    m_servidor.section(u':', 1).toInt(), nullptr, AF_UNSPEC,
                                    HTTP_ENCRYPTION_IF_REQUESTED, 1, 5000, nullptr);
        if (!http)
            return std::nullopt;
        ipp_t* pedido = ippNewRequest(IPP_OP_GET_JOBS);
        const QByteArray uri = "ipp://localhost/printers/" + m_nome.toUtf8();
        ippAddString(pedido, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.constData());
        ippAddString(pedido, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
        ippAddString(pedido, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "all");
        static const char* const campos[] = {"job-id", "job-name", "job-state", "job-k-octets"};
        ippAddStrings(pedido, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 4, nullptr, campos);
        ipp_t* resposta = cupsDoRequest(http, pedido, "/");
        httpClose(http);
        if (!resposta)
            return std::nullopt;
        QStringList nomes;
        QString nome;
        int estado = 0, octetos = 0;
        auto guardar = [&] {
            if (!nome.isEmpty() && estado != IPP_JSTATE_CANCELED && estado != IPP_JSTATE_ABORTED && octetos > 0)
                nomes << nome;
            nome.clear();
            estado = octetos = 0;
        };
        for (ipp_attribute_t* a = ippFirstAttribute(resposta); a; a = ippNextAttribute(resposta)) {
            const QByteArray campo = ippGetName(a);
            if (campo.isEmpty())
                guardar();
            else if (campo == "job-name")
                nome = QString::fromUtf8(ippGetString(a, 0, nullptr));
            else if (campo == "job-state")
                estado = ippGetInteger(a, 0);
            else if (campo == "job-k-octets")
                octetos = ippGetInteger(a, 0);
        }
        guardar();
        ippDelete(resposta);
        return nomes;
    }

private:
    QString m_servidor;
    QString m_nome;
};

// The faults, as the station process numbers them (EstacaoFilaMobileProcesso.cpp), and the steps they hit.
enum Tipo { Conexao, Morte, Silencio, Restauro, Tipos };
const char* const nomesTipo[] = {"sessão encerrada", "estação morta", "servidor calado", "linha restaurada"};
const char* const nomesPasso[] = {"reserva", "conferência", "trabalho enviado", "documento confirmado", "ids",
                                  "marca"};
constexpr int Passos = int(PassoFila::Marca) + 1;

struct Falha {
    PassoFila passo;
    Tipo tipo;
    int estacao;
    int silencioMs; // the least time the server stays silent
    bool disparada = false;
};

QString nome(const Falha& f)
{
    return QStringLiteral("%1 em %2 (estação %3)")
        .arg(QString::fromUtf8(nomesTipo[f.tipo]), QString::fromUtf8(nomesPasso[int(f.passo)]))
        .arg(f.estacao);
}

TEST(FilaMobileEstresse, ThreeStationsPrintEveryRequestExactlyOnceWhateverFailsAtEachStep)
{
    REQUIRE_POSTGRES();
    REQUIRE_CUPS();
    const quint32 semente = qEnvironmentVariableIsSet("FILA_MOBILE_SEED")
                                ? qEnvironmentVariable("FILA_MOBILE_SEED").toUInt()
                                : QRandomGenerator::global()->generate();
    std::cout << "FILA_MOBILE_SEED=" << semente << std::endl;
    RecordProperty("FILA_MOBILE_SEED", std::to_string(semente));
    QRandomGenerator sorte(semente);

    // Each kind at each step; a copy taken at the claim, before any check, restored after the print, is a
    // pending request again as far as anyone can tell, so the restore starts at the check.
    std::vector<Falha> falhas;
    for (int passo = 0; passo < Passos; ++passo)
        for (int tipo = 0; tipo < Tipos; ++tipo)
            if (tipo != Restauro || PassoFila(passo) != PassoFila::Reserva)
                falhas.push_back({PassoFila(passo), Tipo(tipo), 0, 0});
    std::shuffle(falhas.begin(), falhas.end(), std::mt19937(semente));
    for (Falha& f : falhas) {
        f.estacao = int(sorte.bounded(3));
        f.silencioMs = 1000 + int(sorte.bounded(3000));
    }

    testsupport::ScratchDatabase banco(testsupport::ServerKind::Postgres, QStringLiteral("shell_fila_estresse"));
    bancoteste::carregarEsquemaLoja(banco);
    const db::ConnectionSettings s = bancoteste::configuracoes(banco);
    db::Connection conexao(s);
    conexao.open();
    ASSERT_NE(AtualizarBancoDeDados(conexao, AtualizacoesPrograma()).situacao,
              ResultadoAtualizacao::Situacao::Falhou);

    const FilaParada fila(*testsupport::cupsPdfQueue());
    reporttest::CupsRelay relay(testsupport::cupsPdfQueue()->server);
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const QString fim = pasta.filePath(QStringLiteral("fim"));

    // Three stations: two instances on one machine and one on another.
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("FILA_PG_HOST"), s.host);
    ambiente.insert(QStringLiteral("FILA_PG_PORT"), QString::number(s.port));
    ambiente.insert(QStringLiteral("FILA_PG_USER"), s.user);
    ambiente.insert(QStringLiteral("FILA_PG_PASSWORD"), s.password);
    ambiente.insert(QStringLiteral("FILA_PG_DATABASE"), banco.name());
    // Times of a test: a claim of a station gone is settled after 8 s; a job is sent within 30 s of its check.
    ambiente.insert(QStringLiteral("FILA_PRAZO"), QStringLiteral("8"));
    ambiente.insert(QStringLiteral("FILA_ENVIO"), QStringLiteral("30"));
    ambiente.insert(QStringLiteral("CUPS_SERVER"), relay.server());
    ambiente.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const QString programa = testsupport::binaryDir() + QStringLiteral("/tests/shell/estacao_fila_mobile");
    const QString maquinas[] = {QStringLiteral("caixa"), QStringLiteral("caixa"), QStringLiteral("balcao")};
    std::unique_ptr<QProcess> estacoes[3];
    QByteArray saidas[3];
    int inicios = 0;
    auto iniciar = [&](int i) {
        const QString log = pasta.filePath(QStringLiteral("log%1").arg(inicios++));
        QDir().mkpath(log);
        estacoes[i] = std::make_unique<QProcess>();
        estacoes[i]->setProcessEnvironment(ambiente);
        estacoes[i]->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        estacoes[i]->start(programa, {maquinas[i], fila.nome(), log, fim});
        saidas[i].clear();
        ASSERT_TRUE(estacoes[i]->waitForStarted(10000)) << programa.toStdString();
    };
    // Each station ends its round first: a job of one still printing is in the record read afterwards.
    auto parar = [&] {
        relay.forward();
        QFile(fim).open(QIODevice::WriteOnly);
        for (auto& e : estacoes) {
            if (e && e->state() != QProcess::NotRunning && !e->waitForFinished(60000))
                e->kill();
            if (e)
                e->waitForFinished(5000);
        }
    };
    const auto pararEstacoes = qScopeGuard(parar);
    for (int i = 0; i < 3; ++i)
        iniciar(i);

    // The phone's requests keep coming, a few at a time, while the faults do; one in twenty is a label refused
    // as it stands.
    std::map<qint64, bool> pedidos; // request -> refused
    auto pedir = [&](int quantos) {
        for (int n = 0; n < quantos; ++n) {
            const bool recusar = sorte.bounded(20) == 0;
            const qint64 codigo =
                conexao
                    .selectValue(QStringLiteral("insert into imprimiretiquetamobile (codproduto, qtdimp, nomebotao) "
                                                "values (101, 1, :b) returning codimpetiqueta"),
                                 {{QStringLiteral("b"), recusar ? QStringLiteral("Recusar") : QStringLiteral("BitBtn2")}})
                    .toLongLong();
            pedidos[codigo] = recusar;
        }
    };
    auto pendentes = [&] {
        return conexao.selectValue(QStringLiteral("select count(*) from imprimiretiquetamobile where not impresso"))
            .toInt();
    };

    // One fault at a time: armed on its station, which says when it hit its step and when it is over.
    size_t proxima = 0;
    std::optional<size_t> atual;
    QElapsedTimer armada, calada;
    bool calado = false, falou = false;
    auto terminar = [&] {
        atual.reset();
        calado = falou = false;
    };
    auto armar = [&] {
        const Falha& f = falhas[*atual];
        estacoes[f.estacao]->write(
            QStringLiteral("armar %1 %2 %3\n").arg(*atual).arg(int(f.passo)).arg(int(f.tipo)).toUtf8());
        armada.start();
    };
    // The stations' lines, and a station ended: started again.
    auto servir = [&] {
        QCoreApplication::processEvents();
        for (int i = 0; i < 3; ++i) {
            QProcess& e = *estacoes[i];
            // Known before its last lines are read: a killed station's "falha" comes first.
            const bool terminou = e.state() == QProcess::NotRunning;
            e.waitForReadyRead(0);
            saidas[i] += e.readAllStandardOutput();
            for (qsizetype fimLinha; (fimLinha = saidas[i].indexOf('\n')) >= 0;) {
                const QStringList linha = QString::fromUtf8(saidas[i].left(fimLinha)).split(u' ');
                saidas[i].remove(0, fimLinha + 1);
                if (linha.size() != 2 || !atual || linha[1].toULongLong() != *atual)
                    continue;
                Falha& f = falhas[*atual];
                if (linha[0] == QLatin1String("falha")) {
                    f.disparada = true;
                    std::cout << "falha " << *atual << ": " << nome(f).toStdString() << std::endl;
                } else if (linha[0] == QLatin1String("feito")) {
                    terminar();
                } else if (linha[0] == QLatin1String("calar")) {
                    relay.freeze();
                    e.write("ok\n");
                    calado = true;
                    calada.start();
                } else if (linha[0] == QLatin1String("falar")) {
                    falou = true;
                }
            }
            if (!terminou)
                continue;
            const bool morta = atual && falhas[*atual].estacao == i && falhas[*atual].tipo == Morte &&
                               falhas[*atual].disparada;
            if (!morta)
                ADD_FAILURE() << "estação " << i << " terminou: " << e.exitCode() << " (seed " << semente << ")";
            iniciar(i);
            if (morta)
                terminar();
            else if (atual && falhas[*atual].estacao == i)
                armar();
        }
        if (calado && ((falou && calada.elapsed() >= falhas[*atual].silencioMs) || calada.elapsed() > 60000)) {
            relay.forward();
            terminar();
        }
    };

    QElapsedTimer relogio, pedidosRelogio;
    relogio.start();
    pedidosRelogio.start();
    while ((proxima < falhas.size() || atual) && !testing::Test::HasFatalFailure()) {
        servir();
        if (pedidosRelogio.elapsed() >= 300) {
            if (pendentes() < 6)
                pedir(3);
            pedidosRelogio.restart();
        }
        if (atual && !calado && armada.elapsed() > 90000) {
            ADD_FAILURE() << nome(falhas[*atual]).toStdString() << " não aconteceu (seed " << semente << ")";
            terminar();
        }
        if (!atual && proxima < falhas.size()) {
            atual = proxima++;
            armar();
        }
        QThread::msleep(20);
    }
    relay.forward();
    std::cout << pedidos.size() << " pedidos, falhas em " << relogio.elapsed() / 1000 << " s" << std::endl;
    for (const Falha& f : falhas)
        EXPECT_TRUE(f.disparada) << nome(f).toStdString() << " (seed " << semente << ")";

    // Everything answers again: every request is settled.
    relogio.restart();
    int restam = -1;
    while (relogio.elapsed() < 150000 && !testing::Test::HasFatalFailure()) {
        servir();
        if ((restam = pendentes()) == 0)
            break;
        QThread::msleep(200);
    }
    EXPECT_EQ(restam, 0) << "requests left pending (seed " << semente << ")";
    std::cout << "acertados em " << relogio.elapsed() / 1000 << " s" << std::endl;

    parar();

    // What the print server holds, and what the stations' logs say of the refused ones.
    const std::optional<QStringList> trabalhos = fila.trabalhos();
    ASSERT_TRUE(trabalhos.has_value());
    std::map<qint64, int> impressoes;
    static const QRegularExpression nomeTrabalho(QStringLiteral("^pedido (\\d+) "));
    for (const QString& t : *trabalhos) {
        const QRegularExpressionMatch m = nomeTrabalho.match(t);
        ASSERT_TRUE(m.hasMatch()) << t.toStdString();
        ++impressoes[m.captured(1).toLongLong()];
    }
    QString logs;
    for (QDirIterator it(pasta.path(), {QStringLiteral("*.log")}, QDir::Files, QDirIterator::Subdirectories);
         it.hasNext();) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly))
            logs += QString::fromUtf8(f.readAll());
    }
    for (const auto& [pedido, recusado] : pedidos) {
        if (recusado) {
            EXPECT_EQ(impressoes[pedido], 0) << "refused request " << pedido << " printed (seed " << semente << ")";
            EXPECT_TRUE(logs.contains(QStringLiteral("Pedido %1 do produto 101, quantidade 1, botão \"Recusar\", não "
                                                     "impresso: barras de 1 ponto")
                                          .arg(pedido)))
                << "request " << pedido << " (seed " << semente << ")";
        } else {
            EXPECT_EQ(impressoes[pedido], 1) << "request " << pedido << " (seed " << semente << ")";
        }
    }
    EXPECT_EQ(conexao.selectValue(QStringLiteral("select count(*) from imprimiretiquetamobile")).toLongLong(),
              qint64(pedidos.size()));
}

} // namespace
