// scripts/run as a new user meets it, run as root from a fresh demo folder: it brings up the demo database, a
// label printer (a CUPS queue writing PDFs) and the shop's settings pointing at it, and says so in one line; a
// second run reuses all of it; the main window on that demo prints a shelf label as a PDF of its exact size in
// the folder the line names; a machine whose scheduler already has printers gets the demo's queue beside them,
// and --parar takes away only what the demo added. The same as an ordinary user with sudo, from a fresh copy of
// the sources in a closed home; and the test servers of two folders of one name keep apart.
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
#include "tests/support/Sockets.h"
#include "tests/platform/report/ReportTestTools.h"
#include "tests/support/Modal.h"
#include "tests/support/Servers.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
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
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <iostream>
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
        portaPg_ = testsupport::freePort();
        portaCups_ = testsupport::freePort();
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
    static QString clientConf() { return base_->filePath(QStringLiteral(".cups/client.conf")); }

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
        // The demo names its scheduler in ~/.cups/client.conf: this suite's home, not the machine's root's (the
        // compiler cache stays the one of the build).
        e.insert(QStringLiteral("HOME"), base_->path());
        if (!e.contains(QStringLiteral("CCACHE_DIR")))
            e.insert(QStringLiteral("CCACHE_DIR"), reporttest::run(QStringLiteral("ccache"), {"-k", "cache_dir"}).trimmed());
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
            "SELECT selecaoimpressora, selecaoimpressoraoferta, modelo, tipoimpressao, pesquisarprodutoporcodigobarra "
            "FROM imprimeetiqueta ORDER BY codimprimeetiqueta LIMIT 1"));
        ASSERT_EQ(c.size(), 5);
        EXPECT_EQ(c[0].toString(), impressora);
        EXPECT_EQ(c[1].toString(), impressora);
        EXPECT_EQ(c[2].toString(), ModeloPadrao);
        EXPECT_EQ(c[3].toString(), ImpressaoDireta);
        EXPECT_TRUE(c[4].toBool()); // its users scan into the pickers' codes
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
    // The build's closing line counts the steps its progress counted (ninja's own).
    QString passos = QStringLiteral("0");
    static const QRegularExpression progresso(QStringLiteral("^\\[(\\d+)/"));
    for (const QString& linha : linhasDe(testsupport::binaryDir() + QStringLiteral("/compilacao-demo.log")))
        if (const auto m = progresso.match(linha); m.hasMatch())
            passos = m.captured(1);
    const auto resumo = QRegularExpression(QStringLiteral("run: compilado em \\d+ s \\((\\S+) passos")).match(ultimoErro_);
    ASSERT_TRUE(resumo.hasMatch()) << ultimoErro_.toStdString();
    EXPECT_EQ(resumo.captured(1), passos);

    // The database answers only with the announced password, and holds the shop.
    BancoDemo banco(*a);
    ASSERT_TRUE(banco.aberto()) << banco.erro().toStdString();
    EXPECT_EQ(banco.linha(QStringLiteral("SELECT count(*) FROM produto")).value(0).toInt(), 300);
    confereConfiguracao(banco, Fila);
    // The labels made around the shop's logo print the demo shop's, drawn into the demo's folder.
    const QString logo = banco
                             .linha(QStringLiteral("SELECT imagemproduto FROM imprimeetiqueta "
                                                   "ORDER BY codimprimeetiqueta LIMIT 1"))
                             .value(0)
                             .toString();
    EXPECT_EQ(logo, demoDir() + QStringLiteral("/logo-loja.png"));
    const QImage imagem(logo);
    EXPECT_FALSE(imagem.isNull()) << logo.toStdString();
    EXPECT_GT(imagem.width(), 2 * imagem.height());

    filaAceitaTrabalho(a->cups, Fila, a->pastaPdf, QStringLiteral("aceita-trabalho"));

    // The program started alone (no CUPS_SERVER) finds the demo's scheduler where libcups looks by itself.
    EXPECT_EQ(linhasDe(clientConf()).filter(QRegularExpression(QStringLiteral("^ServerName "))),
              QStringList{QStringLiteral("ServerName ") + a->cups});
    {
        QProcessEnvironment sozinho = QProcessEnvironment::systemEnvironment();
        sozinho.remove(QStringLiteral("CUPS_SERVER"));
        sozinho.insert(QStringLiteral("HOME"), base_->path());
        const QSet<QString> antes = reporttest::pdfFiles(a->pastaPdf);
        QProcess lp;
        lp.setProcessEnvironment(sozinho);
        lp.start(QStringLiteral("lp"), {"-d", Fila, "-t", "programa-sozinho", ini()});
        ASSERT_TRUE(lp.waitForFinished(30000));
        EXPECT_EQ(lp.exitCode(), 0) << lp.readAllStandardError().toStdString();
        EXPECT_FALSE(reporttest::waitForPdf(a->pastaPdf, antes, QStringLiteral("programa-sozinho")).isEmpty());
    }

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
    // The PDF writer names the file after the job: the model and the product, not the layout's inner name.
    EXPECT_TRUE(QFileInfo(pdf).fileName().startsWith(QStringLiteral("10cm_Largura_x_3cm_Altura"))) << pdf.toStdString();
    EXPECT_FALSE(QFileInfo(pdf).fileName().contains(QStringLiteral("frx"))) << pdf.toStdString();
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
    // The machine's scheduler is found without the file: the demo's own address is gone with its scheduler.
    EXPECT_FALSE(QFileInfo::exists(clientConf()));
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


// ---- An ordinary user ---------------------------------------------------------------------------------------

// The user's login shell (runuser -l: the user's own PATH, without /usr/sbin; no CUPS_SERVER), in the copy of
// the sources in its home.
QStringList comoUsuario(const QString& usuario, const QString& comando)
{
    return {QStringLiteral("-l"), usuario, QStringLiteral("-c"), QStringLiteral("cd ~/ImprimeEtiqueta && ") + comando};
}

// The process of `usuario` whose program is `exe`; 0 when there is none.
pid_t processoDe(const QString& exe)
{
    const QDir proc(QStringLiteral("/proc"));
    for (const QString& pid : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (pid.toInt() > 0 && QFileInfo(proc.filePath(pid + QStringLiteral("/exe"))).symLinkTarget() == exe)
            return pid.toInt();
    return 0;
}

// scripts/run as an ordinary user meets it, from a fresh copy of the sources in a home of mode 700, with sudo:
// it builds in that copy, comes up on the first and on a later run, its program reaches the demo's printer
// without being pointed at it, and with the window open --parar and a new run still work. Run as root, the
// suite makes the user (and its sudo rule) and takes them away afterwards.
class DemoUsuarioComum : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (::geteuid() != 0 || !QFileInfo::exists(QStringLiteral("/usr/bin/sudo")))
            return;
        usuario_ = QStringLiteral("etqdemo%1").arg(::getpid());
        home_ = QStringLiteral("/home/") + usuario_;
        int codigo = -1;
        reporttest::run(QStringLiteral("useradd"), {"-m", "-d", home_, "-s", "/bin/bash", usuario_}, &codigo);
        if (codigo != 0) {
            usuario_.clear();
            return;
        }
        QFile::setPermissions(home_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile regra(sudoers());
        if (regra.open(QIODevice::WriteOnly))
            regra.write(usuario_.toUtf8() + " ALL=(ALL) NOPASSWD:ALL\n");
        regra.close();
        regra.setPermissions(QFile::ReadOwner | QFile::ReadGroup);
        // A fresh clone: the sources as they stand (tracked and new files, not the build).
        reporttest::run(QStringLiteral("bash"),
                        {"-c", QStringLiteral("cd \"$1\" && git ls-files -co --exclude-standard -z | tar --null -T - -cf - | "
                                              "runuser -u \"$2\" -- sh -c 'mkdir -p ~/ImprimeEtiqueta && tar -xf - -C ~/ImprimeEtiqueta'"),
                         "copia", testsupport::sourceDir(), usuario_},
                        &codigo);
        copiado_ = codigo == 0;
        // The user's build starts from a copy of the compiler cache this build filled (the user cannot reach
        // it, nor this build's folder): compiling the demo anew would take minutes on busy cores.
        const QString daCompilacao = qEnvironmentVariableIsSet("CCACHE_DIR")
                                         ? qEnvironmentVariable("CCACHE_DIR")
                                         : reporttest::run(QStringLiteral("ccache"), {"-k", "cache_dir"}).trimmed();
        if (!daCompilacao.isEmpty() && QFileInfo(daCompilacao).isDir()) {
            const QString doUsuario = home_ + QStringLiteral("/.cache/ccache");
            QDir().mkpath(doUsuario);
            reporttest::run(QStringLiteral("cp"), {"-a", daCompilacao + QStringLiteral("/."), doUsuario});
            reporttest::run(QStringLiteral("chown"), {"-R", usuario_ + u':', home_ + QStringLiteral("/.cache")});
        }
        portaPg_ = testsupport::freePort();
        portaCups_ = testsupport::freePort();
    }
    static void TearDownTestSuite()
    {
        if (usuario_.isEmpty())
            return;
        if (programa_ > 0) {
            ::kill(programa_, SIGTERM);
            programa_ = 0;
        }
        if (janela_) {
            janela_->waitForFinished(10000);
            janela_.reset();
        }
        run({QStringLiteral("--parar")});
        reporttest::run(QStringLiteral("userdel"), {"-r", usuario_});
        QFile::remove(sudoers());
        usuario_.clear();
    }
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "cria um usuário e muda o CUPS: roda como root";
        if (!QFileInfo::exists(QStringLiteral("/usr/bin/sudo")))
            GTEST_SKIP() << "sudo não instalado (scripts/deps o instala)";
        ASSERT_FALSE(usuario_.isEmpty()) << "não foi possível criar o usuário de teste";
        ASSERT_TRUE(copiado_) << "não foi possível copiar os fontes para " << home_.toStdString();
    }

    static QString sudoers() { return QStringLiteral("/etc/sudoers.d/") + usuario_; }
    static QString variaveis()
    {
        QString v = QStringLiteral("DEMO_PG_PORT=%1 DEMO_CUPS_PORT=%2 JOBS=4 QT_QPA_PLATFORM=offscreen ")
                        .arg(portaPg_)
                        .arg(portaCups_);
        // Compiled with the flags of this build, the cache copied from it serves the user's build.
        if (const QString werror = qEnvironmentVariable("ETIQUETA_WERROR"); werror == QLatin1String("ON"))
            v += QStringLiteral("ETIQUETA_WERROR=ON ");
        return v;
    }
    static Execucao run(const QStringList& argumentos)
    {
        return executar(QStringLiteral("runuser"),
                        comoUsuario(usuario_, variaveis() + QStringLiteral("scripts/run ") + argumentos.join(u' ')),
                        QProcessEnvironment::systemEnvironment(), 30 * 60 * 1000);
    }
    // A job sent as the user from its login shell, as the program started from a shortcut sends it: libcups
    // finds the server by itself. Returns the PDF that lands.
    static QString imprimirSozinho(const QString& pastaPdf, const QString& titulo)
    {
        const QSet<QString> antes = reporttest::pdfFiles(pastaPdf);
        const Execucao lp = executar(
            QStringLiteral("runuser"),
            comoUsuario(usuario_, QStringLiteral("echo ETIQUETA | lp -d %1 -t %2").arg(Fila, titulo)),
            QProcessEnvironment::systemEnvironment(), 60000);
        EXPECT_EQ(lp.codigo, 0) << lp.erro.toStdString();
        return reporttest::waitForPdf(pastaPdf, antes, titulo);
    }

    static inline QString usuario_, home_;
    static inline bool copiado_ = false;
    static inline int portaPg_ = 0, portaCups_ = 0;
    static inline std::optional<Anuncio> anuncio_;
    static inline std::unique_ptr<QProcess> janela_;
    static inline pid_t programa_ = 0;
};

TEST_F(DemoUsuarioComum, PrimeiraVezCompilaSobeEOProgramaSozinhoImprime)
{
    QElapsedTimer relogio;
    relogio.start();
    const Execucao e = run({QStringLiteral("--sem-janela"), QStringLiteral("--produtos"), QStringLiteral("300")});
    ASSERT_EQ(e.codigo, 0) << e.saida.right(3000).toStdString() << e.erro.right(3000).toStdString();
    std::cout << "[ info ] primeira execução como usuário comum: " << relogio.elapsed() / 1000 << " s\n";
    anuncio_ = lerAnuncio(e.saida);
    ASSERT_TRUE(anuncio_) << "última linha: " << e.saida.right(400).toStdString();
    const QString demo = home_ + QStringLiteral("/.local/share/ImprimeEtiqueta/demo");
    EXPECT_EQ(anuncio_->pastaPdf, demo + QStringLiteral("/pdf"));
    EXPECT_EQ(anuncio_->cups, QStringLiteral("127.0.0.1:%1").arg(portaCups_));
    // The lp user passes through the closed home (an ACL: the group bits show its x), and nothing more.
    EXPECT_EQ(QFileInfo(home_).permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther |
                                                 QFile::WriteOther | QFile::ExeOther),
              QFile::Permissions());

    // Started alone, without CUPS_SERVER, the user's programs find the demo's printer.
    const QString pdf = imprimirSozinho(anuncio_->pastaPdf, QStringLiteral("sozinho"));
    ASSERT_FALSE(pdf.isEmpty()) << "nenhum PDF chegou em " << anuncio_->pastaPdf.toStdString();
    EXPECT_EQ(QFileInfo(pdf).owner(), usuario_);
}

TEST_F(DemoUsuarioComum, ComAJanelaAbertaPararEIniciarDeNovo)
{
    ASSERT_TRUE(anuncio_) << "a primeira execução falhou";
    janela_ = std::make_unique<QProcess>();
    janela_->start(QStringLiteral("runuser"), comoUsuario(usuario_, variaveis() + QStringLiteral("scripts/run")));
    const QString exe = home_ + QStringLiteral("/ImprimeEtiqueta/build/bin/ImprimeEtiqueta");
    for (int i = 0; i < 600 && !programa_; ++i) {
        QThread::msleep(100);
        programa_ = processoDe(exe);
    }
    ASSERT_GT(programa_, 0) << "o programa não abriu: " << janela_->readAllStandardError().toStdString();
    // Neither lock of the start is held by the program.
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(programa_));
    for (const QString& fd : fds.entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System))
        EXPECT_FALSE(QFileInfo(fds.filePath(fd)).symLinkTarget().endsWith(QStringLiteral("/.uso")))
            << fd.toStdString() << " " << QFileInfo(fds.filePath(fd)).symLinkTarget().toStdString();

    const Execucao parar = run({QStringLiteral("--parar")});
    EXPECT_EQ(parar.codigo, 0) << parar.erro.toStdString();
    EXPECT_TRUE(parar.saida.contains(QStringLiteral("parados"))) << parar.saida.toStdString();
    // A later run starts the scheduler again in the folders it made its own (root's) the first time.
    const Execucao denovo = run({QStringLiteral("--sem-janela")});
    ASSERT_EQ(denovo.codigo, 0) << denovo.saida.right(2000).toStdString() << denovo.erro.right(3000).toStdString();
    EXPECT_EQ(lerAnuncio(denovo.saida), anuncio_);
    EXPECT_FALSE(denovo.erro.contains(QStringLiteral("já está em uso"))) << denovo.erro.toStdString();
    EXPECT_FALSE(imprimirSozinho(anuncio_->pastaPdf, QStringLiteral("depois")).isEmpty());
    // What the scheduler says stays readable by the user.
    const QStringList estado = linhasDe(home_ + QStringLiteral("/.local/share/ImprimeEtiqueta/demo/estado"));
    const QStringList pasta = estado.filter(QRegularExpression(QStringLiteral("^CUPS_PASTA=")));
    ASSERT_EQ(pasta.size(), 1);
    int codigo = -1;
    reporttest::run(QStringLiteral("runuser"),
                    {"-u", usuario_, "--", "test", "-r", pasta[0].mid(11) + QStringLiteral("/cups/log/error_log")}, &codigo);
    EXPECT_EQ(codigo, 0);

    ::kill(programa_, SIGTERM);
    programa_ = 0;
    EXPECT_TRUE(janela_->waitForFinished(20000));
}

// The targets scripts/run builds, as it names them.
QStringList alvosDaDemonstracao()
{
    static const QRegularExpression alvos(QStringLiteral("scripts/build\" --target ([\\w -]+?) 2>&1"));
    for (const QString& linha : linhasDe(testsupport::sourceDir() + QStringLiteral("/scripts/run")))
        if (const auto m = alvos.match(linha); m.hasMatch())
            return m.captured(1).split(u' ', Qt::SkipEmptyParts);
    return {};
}

// scripts/run builds the program and the demo's tools, not the whole tree: what it builds brings the care
// pictures the composition tags load from beside the executable (IMAGENS/ETIQUETA), or no composition tag
// prints on the demo.
TEST(ListaDaDemonstracao, OQueADemonstracaoCompilaTrazAsImagensDeCuidado)
{
    const QString build = testsupport::binaryDir();
    if (!QFileInfo::exists(build + QStringLiteral("/build.ninja")))
        GTEST_SKIP() << "a build without ninja";
    const QStringList alvos = alvosDaDemonstracao();
    ASSERT_TRUE(alvos.contains(QStringLiteral("ImprimeEtiqueta"))) << alvos.join(u' ').toStdString();
    int codigo = -1;
    const QString comandos =
        reporttest::run(QStringLiteral("ninja"), QStringList{"-C", build, "-t", "commands"} + alvos, &codigo);
    ASSERT_EQ(codigo, 0);
    const QString pasta = QDir(build + QStringLiteral("/bin")).filePath(QStringLiteral("IMAGENS/ETIQUETA"));
    bool compoe = false;
    for (const QString& comando : comandos.split(u'\n'))
        compoe = compoe || (comando.contains(QStringLiteral("simbolos-cuidado")) && comando.contains(pasta + u' '));
    EXPECT_TRUE(compoe) << "no step of " << alvos.join(u' ').toStdString() << " writes " << pasta.toStdString();
}

// Two server sets in folders of the same name (two clones' test runs) keep apart: each writes into its own PDF
// folder, and stopping one leaves the other's cups-pdf settings.
TEST(ServidoresDeTeste, DuasPastasDeMesmoNomeNaoSeMisturam)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "o CUPS de teste roda como root";
    QTemporaryDir base;
    const QString pastas[] = {base.filePath(QStringLiteral("a/servidores")), base.filePath(QStringLiteral("b/servidores"))};
    const int portas[] = {testsupport::freePort(), testsupport::freePort()};
    const QString servers = testsupport::sourceDir() + QStringLiteral("/scripts/servers");
    QString instancias[2];
    qputenv("PDF_UMASK", "0022"); // PDFs writable by their owner only, as filaAceitaTrabalho wants
    const auto semMascara = qScopeGuard([] { qunsetenv("PDF_UMASK"); });
    for (int i = 0; i < 2; ++i) {
        int codigo = -1;
        QDir().mkpath(pastas[i]);
        QFile::setPermissions(base.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ExeGroup |
                                               QFile::ExeOther);
        for (const char* sub : {"a", "b"})
            QFile::setPermissions(base.filePath(QLatin1String(sub)), QFile::ReadOwner | QFile::WriteOwner |
                                                                         QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
        const QString saida = reporttest::run(
            QStringLiteral("bash"), {servers, "cups-start", pastas[i], QString::number(portas[i]), "FilaTeste"}, &codigo);
        ASSERT_EQ(codigo, 0) << saida.toStdString();
        instancias[i] = linhasDe(pastas[i] + QStringLiteral("/cups-pdf-instance")).value(0);
    }
    const auto pararTodos = qScopeGuard([&] {
        for (const QString& p : pastas)
            reporttest::run(QStringLiteral("bash"), {servers, "cups-stop", p});
    });
    EXPECT_NE(instancias[0], instancias[1]);
    filaAceitaTrabalho(QStringLiteral("127.0.0.1:%1").arg(portas[1]), QStringLiteral("FilaTeste"),
                       pastas[1] + QStringLiteral("/pdf"), QStringLiteral("na-segunda"));
    EXPECT_TRUE(reporttest::pdfFiles(pastas[0] + QStringLiteral("/pdf")).isEmpty());

    reporttest::run(QStringLiteral("bash"), {servers, "cups-stop", pastas[0]});
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/etc/cups/cups-pdf-%1.conf").arg(instancias[0])));
    EXPECT_TRUE(QFileInfo::exists(QStringLiteral("/etc/cups/cups-pdf-%1.conf").arg(instancias[1])));
    filaAceitaTrabalho(QStringLiteral("127.0.0.1:%1").arg(portas[1]), QStringLiteral("FilaTeste"),
                       pastas[1] + QStringLiteral("/pdf"), QStringLiteral("depois-de-parar-a-outra"));
}

} // namespace
