// The phone queue's promise held against faults: three stations, each a process of its own (two of them on one
// machine), drain a few hundred requests that keep coming, while at random moments a station's connection is
// ended, a station is killed and started again, the database refuses every connection for a while, the print
// server goes silent after taking a document, and the table is restored from a copy taken that instant. At
// the end the print server's own record (every job it holds on the queue, by name) shows each request printed
// exactly once, or refused with its reason in a station's log. The seed is printed; FILA_MOBILE_SEED replays it.
#include "controls/FuncoesUteis.h"
#include "platform/db/Connection.h"
#include "shell/AtualizacaoBanco.h"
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

TEST(FilaMobileEstresse, ThreeStationsPrintEveryRequestExactlyOnceWhateverFails)
{
    REQUIRE_POSTGRES();
    REQUIRE_CUPS();
    const quint32 semente = qEnvironmentVariableIsSet("FILA_MOBILE_SEED")
                                ? qEnvironmentVariable("FILA_MOBILE_SEED").toUInt()
                                : QRandomGenerator::global()->generate();
    std::cout << "FILA_MOBILE_SEED=" << semente << std::endl;
    RecordProperty("FILA_MOBILE_SEED", std::to_string(semente));
    QRandomGenerator sorte(semente);

    testsupport::ScratchDatabase banco(testsupport::ServerKind::Postgres, QStringLiteral("shell_fila_estresse"));
    bancoteste::carregarEsquemaLoja(banco);
    const db::ConnectionSettings s = bancoteste::configuracoes(banco);
    db::Connection conexao(s);
    conexao.open();
    ASSERT_NE(AtualizarBancoDeDados(conexao, AtualizacoesPrograma()).situacao,
              ResultadoAtualizacao::Situacao::Falhou);
    auto aceitarConexoes = [&](bool aceita) {
        db::ConnectionSettings postgres = s;
        postgres.database = QStringLiteral("postgres");
        db::Connection c(postgres);
        c.open();
        c.execute(QStringLiteral("ALTER DATABASE \"%1\" ALLOW_CONNECTIONS %2")
                      .arg(banco.name(), aceita ? QStringLiteral("true") : QStringLiteral("false")));
    };
    const auto aceitaNoFim = qScopeGuard([&] { aceitarConexoes(true); });
    // Every station's session, or the newest one only.
    auto encerrarSessoes = [&](bool todas) {
        conexao.execute(QStringLiteral("select pg_terminate_backend(pid) from pg_stat_activity where datname = "
                                       "current_database() and application_name = 'estacao estresse' %1")
                            .arg(todas ? QString()
                                       : QStringLiteral("order by backend_start desc limit 1")));
    };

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
    int inicios = 0;
    auto iniciar = [&](int i) {
        const QString log = pasta.filePath(QStringLiteral("log%1").arg(inicios++));
        QDir().mkpath(log);
        estacoes[i] = std::make_unique<QProcess>();
        estacoes[i]->setProcessEnvironment(ambiente);
        estacoes[i]->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        estacoes[i]->start(programa, {maquinas[i], fila.nome(), log, fim});
        ASSERT_TRUE(estacoes[i]->waitForStarted(10000)) << programa.toStdString();
    };
    const auto pararEstacoes = qScopeGuard([&] {
        QFile(fim).open(QIODevice::WriteOnly);
        for (auto& e : estacoes) {
            if (e && !e->waitForFinished(20000))
                e->kill();
            if (e)
                e->waitForFinished(5000);
        }
    });
    for (int i = 0; i < 3; ++i)
        iniciar(i);

    // The phone's requests keep coming while the faults do; one in twenty is a label refused as it stands.
    constexpr int total = 300;
    std::map<qint64, bool> pedidos; // request -> refused
    auto pedir = [&](int quantos) {
        for (int n = 0; n < quantos && int(pedidos.size()) < total; ++n) {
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
    // Each fault twice, and a few more drawn at random, in an order drawn too; requests come between them.
    std::vector<int> sequencia;
    for (int falta = 0; falta < 5; ++falta)
        sequencia.insert(sequencia.end(), {falta, falta});
    for (int extra = 0; extra < 4; ++extra)
        sequencia.push_back(sorte.bounded(6)); // 5: none
    std::shuffle(sequencia.begin(), sequencia.end(), std::mt19937(semente));
    QStringList faltas;
    for (const int falta : sequencia) {
        pedir(total / int(sequencia.size()));
        QThread::msleep(200 + sorte.bounded(800));
        switch (falta) {
        case 0: { // a connection ended under a running station
            faltas << QStringLiteral("conexão encerrada");
            encerrarSessoes(sorte.bounded(2) == 0);
            break;
        }
        case 1: { // a station killed, started again a moment later
            const int i = sorte.bounded(3);
            faltas << QStringLiteral("estação %1 morta").arg(i);
            estacoes[i]->kill();
            estacoes[i]->waitForFinished(5000);
            QThread::msleep(sorte.bounded(1500));
            iniciar(i);
            break;
        }
        case 2: { // the database away for a while
            faltas << QStringLiteral("banco fora");
            aceitarConexoes(false);
            encerrarSessoes(true);
            QThread::msleep(500 + sorte.bounded(2000));
            aceitarConexoes(true);
            break;
        }
        case 3: { // the print server silent once it took a document
            faltas << QStringLiteral("servidor de impressão calado");
            relay.silentAfterDocument(sorte.bounded(3) != 0);
            QThread::msleep(1000 + sorte.bounded(3000));
            relay.forward();
            break;
        }
        case 4: { // the table restored from a copy taken this instant
            faltas << QStringLiteral("tabela restaurada");
            db::Transaction t(conexao);
            conexao.execute(QStringLiteral("create temp table copia on commit drop as select * from "
                                           "imprimiretiquetamobile"));
            conexao.execute(QStringLiteral("delete from imprimiretiquetamobile"));
            conexao.execute(QStringLiteral("insert into imprimiretiquetamobile select * from copia"));
            t.commit();
            break;
        }
        default:
            break;
        }
    }
    pedir(total);
    std::cout << "faltas: " << faltas.join(QStringLiteral(", ")).toStdString() << std::endl;

    // Everything answers again: every request is settled.
    relay.forward();
    QElapsedTimer relogio;
    relogio.start();
    int pendentes = -1;
    while (relogio.elapsed() < 150000) {
        pendentes = conexao.selectValue(QStringLiteral("select count(*) from imprimiretiquetamobile where not impresso"))
                        .toInt();
        if (pendentes == 0)
            break;
        QThread::msleep(500);
    }
    EXPECT_EQ(pendentes, 0) << "requests left pending (seed " << semente << ")";

    // What the print server holds, and what the stations' logs say of the refused ones.
    const std::optional<QStringList> trabalhos = fila.trabalhos();
    ASSERT_TRUE(trabalhos.has_value());
    std::map<qint64, int> impressoes;
    static const QRegularExpression nome(QStringLiteral("^pedido (\\d+) "));
    for (const QString& t : *trabalhos) {
        const QRegularExpressionMatch m = nome.match(t);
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
    EXPECT_EQ(conexao.selectValue(QStringLiteral("select count(*) from imprimiretiquetamobile")).toInt(), total);
}

} // namespace
