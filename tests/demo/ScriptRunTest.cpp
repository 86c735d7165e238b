// scripts/run as a new user meets it, run as root from a fresh demo folder: it brings up the demo database, a
// label printer (a CUPS queue writing PDFs) and the shop's settings pointing at it, and says so in one line; a
// second run reuses all of it; the main window on that demo prints a shelf label as a PDF of its exact size in
// the folder the line names; a machine whose scheduler already has printers gets the demo's queue beside them,
// and --parar takes away only what the demo added.
#include "dispatch/BlocosGondola.h"
#include "platform/report/Layout.h"
#include "platform/report/PreparedReport.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/Numbers.h"
#include "platform/vcl/Forms.h"
#include "shell/ContextoAplicacao.h"
#include "shell/ModelosEtiqueta.h"
#include "shell/TDMConexao.h"
#include "shell/TFImprimeEtiqueta.h"
#include "tests/platform/report/ReportTestTools.h"
#include "tests/support/Modal.h"
#include "tests/support/Servers.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QToolButton>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <sys/file.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <optional>

namespace {

const QString Fila = QStringLiteral("Etiquetadora_Loja");

// What the last line of scripts/run announces.
struct Anuncio {
    QString banco, host, usuario, senhaArquivo, impressora, cups, pastaPdf;
    int porta = 0;
    bool operator==(const Anuncio&) const = default;
};

std::optional<Anuncio> lerAnuncio(const QString& saida)
{
    static const QRegularExpression linha(QStringLiteral(
        "^run: demonstração pronta: banco (\\w+) em ([0-9.]+):(\\d+) \\(usuário (\\w+), senha em ([^)]+)\\), "
        "impressora (\\S+) no CUPS (.+), PDFs em ([^;]+); para parar os servidores: scripts/run --parar$"));
    const QStringList linhas = saida.split(u'\n', Qt::SkipEmptyParts);
    if (linhas.isEmpty())
        return std::nullopt;
    const auto m = linha.match(linhas.last());
    if (!m.hasMatch())
        return std::nullopt;
    return Anuncio{m.captured(1), m.captured(2), m.captured(4), m.captured(5),
                   m.captured(6), m.captured(7), m.captured(8), m.captured(3).toInt()};
}

int portaLivre()
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    const bool ok = s >= 0 && ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
                    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &n) == 0;
    if (s >= 0)
        ::close(s);
    return ok ? ntohs(a.sin_port) : 0;
}

struct Execucao {
    int codigo = -1;
    QString saida, erro;
};

Execucao executar(const QString& programa, const QStringList& argumentos, const QProcessEnvironment& ambiente,
                  int limiteMs)
{
    QProcess p;
    p.setProcessEnvironment(ambiente);
    p.start(programa, argumentos);
    if (!p.waitForFinished(limiteMs)) {
        p.kill();
        p.waitForFinished();
        return {-1, {}, programa + QStringLiteral(" não terminou")};
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// A connection to the announced demo database, closed and removed with the object.
class BancoDemo {
public:
    explicit BancoDemo(const Anuncio& a)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), nome_);
        db.setHostName(a.host);
        db.setPort(a.porta);
        db.setUserName(a.usuario);
        db.setDatabaseName(a.banco);
        QFile senha(a.senhaArquivo);
        if (senha.open(QIODevice::ReadOnly))
            db.setPassword(QString::fromUtf8(senha.readAll()).trimmed());
        aberto_ = db.open();
        erro_ = db.lastError().text();
    }
    ~BancoDemo()
    {
        QSqlDatabase::database(nome_, false).close();
        QSqlDatabase::removeDatabase(nome_);
    }
    bool aberto() const { return aberto_; }
    const QString& erro() const { return erro_; }
    // The first row of a statement, column by column (empty when it fails or has no row).
    QVariantList linha(const QString& sql)
    {
        QSqlQuery q(QSqlDatabase::database(nome_));
        QVariantList r;
        if (!q.exec(sql)) {
            ADD_FAILURE() << sql.toStdString() << ": " << q.lastError().text().toStdString();
            return r;
        }
        if (q.next())
            for (int i = 0; i < q.record().count(); ++i)
                r << q.value(i);
        return r;
    }

private:
    QString nome_ = QStringLiteral("demo_run_%1").arg(quintptr(this));
    bool aberto_ = false;
    QString erro_;
};

QString lpstat(const QString& servidor, const QStringList& argumentos)
{
    return reporttest::run(QStringLiteral("lpstat"), QStringList{"-h", servidor} + argumentos);
}

// A job sent straight to the queue arrives as a one-page PDF in the folder, readable by others and writable by its
// owner only.
void filaAceitaTrabalho(const QString& servidor, const QString& fila, const QString& pasta, const QString& titulo)
{
    EXPECT_TRUE(lpstat(servidor, {"-a", fila}).contains(QStringLiteral("accepting requests")));
    QTemporaryDir tmp;
    const QString texto = tmp.filePath(QStringLiteral("teste.txt"));
    QFile f(texto);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("ETIQUETA DE TESTE\n");
    f.close();
    const QSet<QString> antes = reporttest::pdfFiles(pasta);
    int codigo = -1;
    reporttest::run(QStringLiteral("lp"), {"-h", servidor, "-d", fila, "-t", titulo, texto}, &codigo);
    ASSERT_EQ(codigo, 0);
    const QString pdf = reporttest::waitForPdf(pasta, antes, titulo);
    ASSERT_FALSE(pdf.isEmpty()) << "nenhum PDF chegou em " << pasta.toStdString();
    EXPECT_EQ(reporttest::pdfPageCount(pdf), 1);
    const QFile::Permissions modo = QFileInfo(pdf).permissions();
    EXPECT_TRUE(modo.testFlag(QFile::ReadOther)) << pdf.toStdString();
    EXPECT_FALSE(modo.testFlag(QFile::WriteOther) || modo.testFlag(QFile::WriteGroup)) << pdf.toStdString();
}

// The lines of a file (empty when it cannot be read).
QStringList linhasDe(const QString& caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

class DemoRun : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (::geteuid() != 0)
            return;
        base_ = std::make_unique<QTemporaryDir>();
        // The server's user (postgres) and the filters' user (lp) go through this folder.
        QFile::setPermissions(base_->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                                 QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
        portaPg_ = portaLivre();
        portaCups_ = portaLivre();
        // The user's own password file already holds a line of another server: it must stay.
        QFile pgpass(pgpassArquivo());
        if (pgpass.open(QIODevice::WriteOnly)) {
            pgpass.write("outroservidor:5432:*:alguem:segredo\n");
            pgpass.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        }
    }
    static void TearDownTestSuite()
    {
        if (base_)
            run({QStringLiteral("--parar")});
        base_.reset();
        anuncio_.reset();
    }
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "scripts/run changes CUPS: these tests run as root";
    }

    static QString demoDir() { return base_->filePath(QStringLiteral("demo")); }
    static QString ini() { return base_->filePath(QStringLiteral("arquivo.ini")); }
    static QString pgpassArquivo() { return base_->filePath(QStringLiteral("pgpass")); }

    // scripts/run with this suite's folders and ports; CUPS_SERVER as given (empty: none, as on a fresh machine).
    static Execucao run(const QStringList& argumentos, const QString& cupsServer = {})
    {
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(QStringLiteral("DEMO_DIR"), demoDir());
        e.insert(QStringLiteral("DEMO_PG_DIR"), base_->filePath(QStringLiteral("pg")));
        e.insert(QStringLiteral("DEMO_PG_PORT"), QString::number(portaPg_));
        e.insert(QStringLiteral("DEMO_CUPS_PORT"), QString::number(portaCups_));
        e.insert(QStringLiteral("DEMO_INI"), ini());
        e.insert(QStringLiteral("BUILD_DIR"), testsupport::binaryDir());
        e.insert(QStringLiteral("TMPDIR"), base_->path());
        e.insert(QStringLiteral("JOBS"), QStringLiteral("2"));
        e.insert(QStringLiteral("PGPASSFILE"), pgpassArquivo());
        e.remove(QStringLiteral("PGPASSWORD"));
        e.remove(QStringLiteral("CUPS_SERVER"));
        if (!cupsServer.isEmpty())
            e.insert(QStringLiteral("CUPS_SERVER"), cupsServer);
        return executar(QStringLiteral("bash"),
                        QStringList{testsupport::sourceDir() + QStringLiteral("/scripts/run")} + argumentos, e,
                        30 * 60 * 1000);
    }

    // A demo run that must succeed and announce itself; the announcement is kept for the next tests.
    static std::optional<Anuncio> subir(const QString& cupsServer = {})
    {
        const Execucao e =
            run({QStringLiteral("--sem-janela"), QStringLiteral("--produtos"), QStringLiteral("300")}, cupsServer);
        ultimoErro_ = e.erro;
        EXPECT_EQ(e.codigo, 0) << e.saida.right(3000).toStdString() << e.erro.right(3000).toStdString();
        anuncio_ = lerAnuncio(e.saida);
        EXPECT_TRUE(anuncio_.has_value()) << "última linha: " << e.saida.right(400).toStdString();
        return anuncio_;
    }

    static void confereConfiguracao(BancoDemo& banco, const QString& impressora)
    {
        const QVariantList c = banco.linha(QStringLiteral(
            "SELECT selecaoimpressora, selecaoimpressoraoferta, modelo, tipoimpressao FROM imprimeetiqueta "
            "ORDER BY codimprimeetiqueta LIMIT 1"));
        ASSERT_EQ(c.size(), 4);
        EXPECT_EQ(c[0].toString(), impressora);
        EXPECT_EQ(c[1].toString(), impressora);
        EXPECT_EQ(c[2].toString(), ModeloPadrao);
        EXPECT_EQ(c[3].toString(), ImpressaoDireta);
    }

    static inline std::unique_ptr<QTemporaryDir> base_;
    static inline int portaPg_ = 0;
    static inline int portaCups_ = 0;
    static inline std::optional<Anuncio> anuncio_;
    static inline QString ultimoErro_; // standard error of the last run
};

TEST_F(DemoRun, PrimeiraVezSobeBancoImpressoraEConfiguracao)
{
    ASSERT_NE(portaPg_, 0);
    ASSERT_NE(portaCups_, 0);
    const auto a = subir();
    ASSERT_TRUE(a);
    EXPECT_EQ(a->banco, QStringLiteral("etiqueta_demo"));
    EXPECT_EQ(a->host, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(a->porta, portaPg_);
    EXPECT_EQ(a->impressora, Fila);
    EXPECT_EQ(a->cups, QStringLiteral("127.0.0.1:%1").arg(portaCups_));
    EXPECT_EQ(a->pastaPdf, demoDir() + QStringLiteral("/pdf"));
    EXPECT_TRUE(ultimoErro_.contains(QStringLiteral("carregando o banco de demonstração (300 produtos)")));

    // The database answers only with the announced password, and holds the shop.
    BancoDemo banco(*a);
    ASSERT_TRUE(banco.aberto()) << banco.erro().toStdString();
    EXPECT_EQ(banco.linha(QStringLiteral("SELECT count(*) FROM produto")).value(0).toInt(), 300);
    confereConfiguracao(banco, Fila);

    filaAceitaTrabalho(a->cups, Fila, a->pastaPdf, QStringLiteral("aceita-trabalho"));

    QFile f(ini());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString texto = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(texto.contains(QStringLiteral("nome=etiqueta_demo\n"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("porta=%1\n").arg(portaPg_))) << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("senha"))) << texto.toStdString();

    // The password where libpq looks by itself, beside the line that was there; the file stays the owner's.
    QFile senha(a->senhaArquivo);
    ASSERT_TRUE(senha.open(QIODevice::ReadOnly));
    EXPECT_EQ(linhasDe(pgpassArquivo()),
              (QStringList{QStringLiteral("outroservidor:5432:*:alguem:segredo"),
                           QStringLiteral("127.0.0.1:%1:*:postgres:%2")
                               .arg(portaPg_)
                               .arg(QString::fromUtf8(senha.readAll()).trimmed())}));
    EXPECT_EQ(QFileInfo(pgpassArquivo()).permissions() & 0x0077, QFile::Permissions());
    EXPECT_EQ(QFileInfo(pgpassArquivo()).permissions() & 0x7000, QFile::ReadOwner | QFile::WriteOwner);

    // The scheduler's folder lies in the demo's, not in /tmp.
    const QStringList estado = linhasDe(demoDir() + QStringLiteral("/estado"));
    const QStringList pasta = estado.filter(QRegularExpression(QStringLiteral("^CUPS_PASTA=")));
    ASSERT_EQ(pasta.size(), 1) << estado.join(' ').toStdString();
    EXPECT_TRUE(pasta[0].startsWith(QStringLiteral("CUPS_PASTA=") + demoDir() + u'/')) << pasta[0].toStdString();
}

// The second run finds the cluster, the shop and the printer of the first: nothing is made anew, and a choice
// made in the settings meanwhile stays.
TEST_F(DemoRun, SegundaVezReaproveitaTudo)
{
    ASSERT_TRUE(anuncio_) << "a primeira execução falhou";
    const Anuncio primeira = *anuncio_;
    {
        BancoDemo banco(primeira);
        ASSERT_TRUE(banco.aberto()) << banco.erro().toStdString();
        banco.linha(QStringLiteral("CREATE TABLE feito_na_primeira_vez (x integer)"));
        banco.linha(QStringLiteral("UPDATE imprimeetiqueta SET tipoimpressaooferta = 'Visualizar Impressão'"));
    }
    const auto a = subir();
    ASSERT_TRUE(a);
    EXPECT_EQ(*a, primeira);
    EXPECT_FALSE(ultimoErro_.contains(QStringLiteral("carregando o banco")));

    BancoDemo banco(*a);
    ASSERT_TRUE(banco.aberto()) << banco.erro().toStdString();
    EXPECT_EQ(banco.linha(QStringLiteral("SELECT to_regclass('feito_na_primeira_vez') IS NOT NULL")).value(0).toBool(),
              true);
    EXPECT_EQ(banco.linha(QStringLiteral("SELECT tipoimpressaooferta FROM imprimeetiqueta")).value(0).toString(),
              VisualizarImpressao);
    EXPECT_EQ(banco.linha(QStringLiteral("SELECT count(*) FROM produto")).value(0).toInt(), 300);
    confereConfiguracao(banco, Fila);
    EXPECT_TRUE(lpstat(a->cups, {"-a", Fila}).contains(QStringLiteral("accepting requests")));
    EXPECT_EQ(linhasDe(pgpassArquivo()).size(), 2); // its own line replaced, not added again
}

// A second demo started on the same folder while the first is still coming up is told who holds it, and
// touches nothing.
TEST_F(DemoRun, SegundaDemonstracaoAoMesmoTempoDizQuemUsa)
{
    ASSERT_TRUE(anuncio_) << "a demonstração não subiu";
    const int fd = ::open((demoDir() + QStringLiteral("/.uso")).toLocal8Bit().constData(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    const Execucao e = run({QStringLiteral("--sem-janela")});
    ::close(fd);
    EXPECT_NE(e.codigo, 0);
    EXPECT_TRUE(e.erro.contains(QStringLiteral("já está em uso por outra demonstração"))) << e.erro.toStdString();
    EXPECT_FALSE(e.erro.contains(QStringLiteral("não iniciou"))) << e.erro.toStdString();
    BancoDemo banco(*anuncio_);
    EXPECT_TRUE(banco.aberto()) << banco.erro().toStdString();
}

// The main window on the demo as a shortcut starts it: no password in the environment, only the password file
// scripts/run wrote. "Imprimir" with one copy (and, for a product on offer, the price the user picks); returns the
// one PDF that lands in the demo's folder.
QString imprimirNaJanela(const Anuncio& a, const QString& ini, const QString& pgpass, qint64 produto, const QString& barras,
                         const QString& escolhaPreco, QStringList* textosImpressos = nullptr)
{
    // CUPS reads its server once, at the first call.
    qputenv("CUPS_SERVER", a.cups.toUtf8());
    qunsetenv("PGPASSWORD");
    qputenv("PGPASSFILE", pgpass.toUtf8());
    auto contexto = std::make_unique<ContextoAplicacao>();
    contexto->caminhoArquivoIni = ini;
    auto janela = std::make_unique<TFImprimeEtiqueta>(contexto.get());
    janela->show();
    QApplication::setActiveWindow(janela.get());
    janela->FormShow();
    QString pdf;
    [&] {
        ASSERT_TRUE(janela->LocalizarProduto(produto, barras)) << "a janela não abriu a lista (senha?)";
        const QSet<QString> antes = reporttest::pdfFiles(a.pastaPdf);
        {
            testsupport::ModalAnswerer dialogos;
            if (!escolhaPreco.isEmpty()) // asked before the copies
                dialogos.expect().clickButton(escolhaPreco);
            dialogos.expect()
                .expectName(QStringLiteral("FQtdEtiqueta"))
                .typeText(QStringLiteral("1"))
                .clickButton(QStringLiteral("OK"));
            auto* imprimir = janela->findChild<QToolButton*>(QStringLiteral("BitBtn2"));
            ASSERT_NE(imprimir, nullptr);
            QTest::mouseClick(imprimir, Qt::LeftButton);
            EXPECT_TRUE(dialogos.waitDone());
        }
        // The label is the product the user was on, and the list stays there.
        EXPECT_EQ(janela->ZQuery1->fieldByName(QStringLiteral("codproduto")).asInteger(), produto);
        pdf = reporttest::waitForPdf(a.pastaPdf, antes, QString());
        ASSERT_FALSE(pdf.isEmpty()) << "nenhum PDF chegou em " << a.pastaPdf.toStdString();
        QThread::sleep(3); // a second copy would be on its way by now
        EXPECT_EQ(reporttest::pdfFiles(a.pastaPdf) - antes, QSet<QString>{pdf});
        // The PDF writer keeps no text to read back: the texts come from the pages the shelf label printed.
        if (textosImpressos) {
            const report::PreparedReport* r = blocos::LayoutJanela(QStringLiteral("frxREAN13Gondola")).preparedReport();
            ASSERT_NE(r, nullptr);
            for (const report::PreparedPage& p : r->pages)
                for (const report::PreparedItem& i : p.items)
                    if (i.kind == report::ObjectKind::Text)
                        *textosImpressos << i.text;
        }
    }();
    janela.reset();
    contexto.reset();
    vcl::freeForm(DMConexao);
    qunsetenv("PGPASSFILE");
    return pdf;
}

// "Imprimir" on a product: the shelf label lands as one PDF of 100 x 29 mm whose EAN-13 reads back.
TEST_F(DemoRun, ImprimirNaJanelaGeraOPdfDaEtiqueta)
{
    ASSERT_TRUE(anuncio_) << "a demonstração não subiu";
    const Anuncio a = *anuncio_;
    qint64 produto = 0;
    QString barras;
    {
        BancoDemo banco(a);
        ASSERT_TRUE(banco.aberto()) << banco.erro().toStdString();
        const QVariantList p = banco.linha(QStringLiteral(
            "SELECT p.codproduto, cb.codigobarra FROM produto p JOIN codigobarra cb ON cb.codproduto = p.codproduto "
            "WHERE p.preco > 0 AND NOT coalesce(p.promocao, false) AND length(cb.codigobarra) = 13 "
            "AND coalesce(cb.fatorbaixa, 1) <= 1 ORDER BY p.codproduto, cb.codcodigobarra LIMIT 1"));
        ASSERT_EQ(p.size(), 2);
        produto = p[0].toLongLong();
        barras = p[1].toString();
    }
    const QString pdf = imprimirNaJanela(a, ini(), pgpassArquivo(), produto, barras, QString());
    ASSERT_FALSE(pdf.isEmpty());
    EXPECT_EQ(reporttest::pdfPageCount(pdf), 1);
    const QSizeF tamanho = reporttest::pdfPageSizePt(pdf); // 100 x 29 mm
    EXPECT_NEAR(tamanho.width(), 283.46, 0.6);
    EXPECT_NEAR(tamanho.height(), 82.20, 0.6);
    EXPECT_TRUE(reporttest::decode(reporttest::pdfPageImage(pdf, 300)).contains(QStringLiteral("EAN-13:") + barras))
        << barras.toStdString();
}

// A user prints the shelf label of a product on offer and picks "Promoção": the label shows the lower price, the
// one the list shows; "Antigo" shows the price before the promotion.
TEST_F(DemoRun, PromocaoImprimeOPrecoMenor)
{
    ASSERT_TRUE(anuncio_) << "a demonstração não subiu";
    const Anuncio a = *anuncio_;
    qint64 produto = 0;
    QString barras;
    rtl::Currency promocional, antigo;
    {
        BancoDemo banco(a);
        ASSERT_TRUE(banco.aberto()) << banco.erro().toStdString();
        const QVariantList p = banco.linha(QStringLiteral(
            "SELECT p.codproduto, cb.codigobarra, p.preco::text, pp.precoantigo::text FROM produto p "
            "JOIN codigobarra cb ON cb.codproduto = p.codproduto "
            "JOIN promocaoproduto pp ON pp.codproduto = p.codproduto "
            "JOIN promocao pr ON pr.codpromocao = pp.codpromocao AND pr.status AND pr.tipopromocao = 'Normal' "
            "WHERE p.promocao AND length(cb.codigobarra) = 13 AND coalesce(cb.fatorbaixa, 1) <= 1 "
            // "Imprimir" takes the product's first row again: with one barcode, the label is the EAN-13 one.
            "AND (SELECT count(*) FROM codigobarra c2 WHERE c2.codproduto = p.codproduto) = 1 "
            "ORDER BY p.codproduto, cb.codcodigobarra LIMIT 1"));
        ASSERT_EQ(p.size(), 4);
        produto = p[0].toLongLong();
        barras = p[1].toString();
        promocional = rtl::Currency::fromString(p[2].toString().replace(u'.', u','));
        antigo = rtl::Currency::fromString(p[3].toString().replace(u'.', u','));
    }
    ASSERT_LT(promocional, antigo);
    const QString textoPromocional = rtl::formatNumber(promocional, 2);
    const QString textoAntigo = rtl::formatNumber(antigo, 2);
    const struct {
        const char* escolha;
        QString mostra, esconde;
    } casos[] = {{"Promoção", textoPromocional, textoAntigo}, {"Antigo", textoAntigo, textoPromocional}};
    for (const auto& c : casos) {
        QStringList textos;
        const QString pdf =
            imprimirNaJanela(a, ini(), pgpassArquivo(), produto, barras, QString::fromUtf8(c.escolha), &textos);
        ASSERT_FALSE(pdf.isEmpty()) << c.escolha;
        const QString lidos = reporttest::decode(reporttest::pdfPageImage(pdf, 300)).join(u' ');
        EXPECT_TRUE(lidos.contains(QStringLiteral("EAN-13:") + barras)) << lidos.toStdString() << " / " << barras.toStdString();
        const QString texto = textos.join(u'\n');
        // A whole price ("8,90" is no part of "18,90").
        const auto mostra = [&texto](const QString& preco) {
            return texto.contains(QRegularExpression(QStringLiteral("(^|[^0-9.,])") +
                                                     QRegularExpression::escape(preco) + QStringLiteral("($|[^0-9])")));
        };
        EXPECT_TRUE(mostra(c.mostra)) << c.escolha << ": " << texto.toStdString();
        EXPECT_FALSE(mostra(c.esconde)) << c.escolha << ": " << texto.toStdString();
    }
}

// A machine whose scheduler already runs (here the tests' own, standing for it) keeps its printers: the demo adds
// its queue beside them and stops its own scheduler; --parar removes the demo's queue and stops the database.
TEST_F(DemoRun, AgendadorDaMaquinaGanhaAFilaSemPerderAsSuas)
{
    REQUIRE_CUPS();
    ASSERT_TRUE(anuncio_) << "a demonstração não subiu";
    const testsupport::CupsQueue maquina = *testsupport::cupsPdfQueue();
    const QString proprio = anuncio_->cups;

    const auto a = subir(maquina.server);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->cups, maquina.server);
    EXPECT_EQ(a->impressora, Fila);
    const QString dispositivos = lpstat(maquina.server, {"-v"});
    EXPECT_TRUE(dispositivos.contains(QStringLiteral("device for %1:").arg(maquina.queue)))
        << dispositivos.toStdString();
    EXPECT_TRUE(dispositivos.contains(QStringLiteral("device for %1: cups-pdf:/etiquetademo").arg(Fila)))
        << dispositivos.toStdString();
    EXPECT_FALSE(lpstat(proprio, {"-r"}).contains(QStringLiteral("is running")));
    filaAceitaTrabalho(maquina.server, Fila, a->pastaPdf, QStringLiteral("na-maquina"));
    {
        BancoDemo banco(*a);
        ASSERT_TRUE(banco.aberto()) << banco.erro().toStdString();
        confereConfiguracao(banco, Fila);
    }

    const Execucao parar = run({QStringLiteral("--parar")}, maquina.server);
    EXPECT_EQ(parar.codigo, 0) << parar.erro.toStdString();
    EXPECT_TRUE(parar.saida.contains(QStringLiteral("parados"))) << parar.saida.toStdString();
    const QString depois = lpstat(maquina.server, {"-v"});
    EXPECT_TRUE(depois.contains(QStringLiteral("device for %1:").arg(maquina.queue))) << depois.toStdString();
    EXPECT_FALSE(depois.contains(Fila)) << depois.toStdString();
    EXPECT_FALSE(BancoDemo(*a).aberto());
}

} // namespace
