// The error log: record layout, rotation at 20 MiB, the LOG folder and its screenshots, passwords kept out,
// and the EAN-13 check digit.
#include "controls/FuncoesUteis.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Errors.h"
#include "tests/support/Modal.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Each test logs into its own temporary folder with the clock fixed, so timestamps and screenshot
// names are predictable. TearDown puts back the default folder and the real clock for the tests
// that follow.
class LogErroTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pasta.isValid());
        DefinirPastaLogErro(pasta.path());
        rtl::setFixedNow(QDateTime(QDate(2026, 3, 7), QTime(9, 5, 4)));
    }
    void TearDown() override
    {
        DefinirPastaLogErro(QString());
        rtl::setFixedNow(QDateTime());
    }
    QByteArray lerLog() const
    {
        QFile f(CaminhoLogErro());
        // A log that does not exist, or cannot be opened, reads as empty.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QTemporaryDir pasta;
};

// The 70-hyphen line that opens and closes every record.
const QByteArray hifens(70, '-');

// A text from the database that holds line breaks cannot write a record, or a line, of its own: in a field its
// further lines stay indented under it, controls are escaped; escaped for the log, it is one line.
TEST_F(LogErroTest, TextFromOutsideCannotForgeLinesOfTheLog)
{
    // The forged text holds CR LF, a lone LF, a lone CR, a full separator line, an ESC sequence
    // and U+2028, each of which could pose as a new line or record.
    const QString forjado = QStringLiteral("BitBtn9\r\n2026-01-01 Erro : forjado\n%1\rData / Hora : 01/01/2026\x1b[2J\u2028fim")
                                .arg(QString(70, u'-'));
    GravarLogFuncao(QStringLiteral("Etiqueta Mobile"), QStringLiteral("pedido 1, botão ") + forjado, false, false);
    // The same text is logged twice: raw in the first record, passed through EscaparParaLog in the
    // second.
    GravarLogFuncao(QStringLiteral("Etiqueta Mobile"), QStringLiteral("pedido 2, botão ") + EscaparParaLog(forjado),
                    false, false);
    const QStringList linhas = QString::fromUtf8(lerLog()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    const QString hifensTexto = QString::fromLatin1(hifens);
    for (const QString& linha : linhas) {
        // Each line must be a separator, a header or field line, or a continuation indented by 14
        // spaces. No line may keep ESC, U+2028 or a stray CR.
        EXPECT_TRUE(linha == hifensTexto || linha.startsWith(QStringLiteral("Data / Hora : 07/03/2026")) ||
                    linha.startsWith(QStringLiteral("Função      : ")) ||
                    linha.startsWith(QStringLiteral("Erro        : ")) || linha.startsWith(QString(14, u' ')))
            << linha.toStdString();
        EXPECT_FALSE(linha.contains(QChar(0x1b)) || linha.contains(QChar(0x2028)) || linha.contains(u'\r'));
    }
    // Two records give exactly four separators, so the forged hyphen run never stands as a line of
    // its own.
    EXPECT_EQ(linhas.count(hifensTexto), 4);
    EXPECT_TRUE(linhas.contains(
        QStringLiteral("Erro        : pedido 2, botão BitBtn9\\r\\n2026-01-01 Erro : forjado\\n%1\\rData / Hora : "
                       "01/01/2026\\u{1b}[2J\\u{2028}fim")
            .arg(QString(70, u'-'))));
    // Backslashes are doubled and tabs become \t. Accented letters and plain text pass through
    // unchanged.
    EXPECT_EQ(EscaparParaLog(QStringLiteral("C:\\caminho\tcom\ttab")), QStringLiteral("C:\\\\caminho\\tcom\\ttab"));
    EXPECT_EQ(EscaparParaLog(QStringLiteral("Pão de queijo 500g")), QStringLiteral("Pão de queijo 500g"));
}

TEST_F(LogErroTest, RecordsAreAppendedLineByLineWithLabels)
{
    EXPECT_EQ(QFileInfo(CaminhoLogErro()).absolutePath(), pasta.path());
    GravarLog(QStringLiteral("Etiquetas"), QStringLiteral("  "), QStringLiteral("Imprimir"),
              QStringLiteral("Erro de Conexão\r\nservidor fora"), false, false);
    GravarLogFuncao(QStringLiteral(" \t"), QString(), false, false);

    // The blank Tabela and the whitespace-only function name are left out, while Erro is written
    // even when empty. The continuation indent of 14 spaces equals the width of "Erro        : ".
    const QByteArray esperado = hifens + "\r\n"
                                "Data / Hora : 07/03/2026 09:05:04\r\n"
                                "Modulo      : Etiquetas\r\n"
                                "Função      : Imprimir\r\n"
                                // a message's further lines under its field
                                "Erro        : Erro de Conexão\r\n              servidor fora\r\n" +
                                hifens + "\r\n" + hifens + "\r\n"
                                "Data / Hora : 07/03/2026 09:05:04\r\n"
                                "Erro        : \r\n" +
                                hifens + "\r\n";
    EXPECT_EQ(lerLog(), esperado); // UTF-8, CR LF, blank values left out, Erro always present
    // The screenshot folder exists even when no screenshot was asked for.
    EXPECT_TRUE(QFileInfo(QDir(pasta.path()).filePath(QStringLiteral("LOG"))).isDir());
}

TEST_F(LogErroTest, ValuesAreWrittenUntrimmed)
{
    GravarLog(QStringLiteral(" Mod "), QStringLiteral("produto "), QString(), QStringLiteral(" x "), false, false);
    const QByteArray log = lerLog();
    EXPECT_TRUE(log.contains("Modulo      :  Mod \r\n"));
    EXPECT_TRUE(log.contains("Tabela      : produto \r\n"));
    EXPECT_TRUE(log.contains("Erro        :  x \r\n"));
}

TEST_F(LogErroTest, PasswordsNeverReachTheLog)
{
    // Only the secret values go. host, dbname, user and port remain, "password=" keeps its key
    // with *** as the value, and the quoted Senha value and the URL's password vanish.
    GravarLogFuncao(QStringLiteral("Conexao Banco de Dados"),
                    QStringLiteral("Erro de Conexão com o Banco de Dados\r\nhost=10.0.0.5 dbname=loja user=etq "
                                   "password=Segr3d0 port=5432; Senha: 'a b c'; postgres://etq:xyz9@db/loja"),
                    false, false);
    const QString log = QString::fromUtf8(lerLog());
    EXPECT_FALSE(log.contains(QStringLiteral("Segr3d0")));
    EXPECT_FALSE(log.contains(QStringLiteral("a b c")));
    EXPECT_FALSE(log.contains(QStringLiteral("xyz9")));
    EXPECT_TRUE(log.contains(QStringLiteral("dbname=loja user=etq password=*** port=5432")));
}

TEST_F(LogErroTest, RotatesAtExactlyTwentyMebibytes)
{
    struct Caso {
        qint64 tamanho;
        bool roda;
    };
    // 20971520 is 20 × 1024 × 1024. One byte below it, the record is appended and the old ".1"
    // file is left alone. At exactly that size, the full log replaces ".1" and the new record
    // starts a fresh file.
    for (const Caso c : {Caso{20971520 - 1, false}, Caso{20971520, true}}) {
        QFile::remove(CaminhoLogErro());
        QFile antigo(CaminhoLogErro() + QStringLiteral(".1"));
        ASSERT_TRUE(antigo.open(QIODevice::WriteOnly));
        antigo.write("geração anterior");
        antigo.close();
        {
            QFile log(CaminhoLogErro());
            ASSERT_TRUE(log.open(QIODevice::WriteOnly));
            ASSERT_TRUE(log.resize(c.tamanho));
        }
        GravarLogFuncao(QStringLiteral("f"), QStringLiteral("novo"), false, false);
        const QByteArray log = lerLog();
        if (c.roda) {
            EXPECT_TRUE(log.startsWith(hifens)); // the next record starts a new log
            EXPECT_EQ(QFileInfo(CaminhoLogErro() + QStringLiteral(".1")).size(), c.tamanho);
        } else {
            EXPECT_GT(log.size(), c.tamanho);
            EXPECT_EQ(QFileInfo(CaminhoLogErro() + QStringLiteral(".1")).size(), qint64(strlen("geração anterior")));
        }
    }
}

TEST_F(LogErroTest, ALogThatCannotBeWrittenIsAnError)
{
    // A directory at the log's path makes the write fail, which must surface as LogErroFalhou.
    QDir().mkpath(CaminhoLogErro()); // a folder in the log's place
    EXPECT_THROW(GravarLogFuncao(QStringLiteral("f"), QStringLiteral("e"), true, false), LogErroFalhou);
}

TEST_F(LogErroTest, ScreenshotOfTheProgramsWindowsIsSavedUnderLog)
{
    QWidget janela;
    janela.setStyleSheet(QStringLiteral("background: rgb(200, 30, 40);"));
    // A solid-colour window, so the screenshot's centre pixel can be checked against a known
    // colour.
    janela.setGeometry(50, 60, 320, 200);
    janela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));

    GravarLog(QStringLiteral("uPrincipal"), QString(), QString(), QStringLiteral("falha"), false, true);
    GravarLogFuncao(QStringLiteral("Conexao Banco de Dados"), QStringLiteral("falha"), false, true);

    const QString pastaLog = QDir(pasta.path()).filePath(QStringLiteral("LOG"));
    // Screenshot names are the module, an underscore, then the day-month-year and
    // hour-minute-second of the fixed clock. GravarLogFuncao passes no module, so its name starts
    // with the underscore.
    const QString foto = QDir(pastaLog).filePath(QStringLiteral("uPrincipal_07-03-2026_09-05-04.bmp"));
    const QString semModulo = QDir(pastaLog).filePath(QStringLiteral("_07-03-2026_09-05-04.bmp"));
    const QString log = QString::fromUtf8(lerLog());
    // The Foto line comes directly before the Erro line and holds the full path of the screenshot.
    EXPECT_TRUE(log.contains(QStringLiteral("Foto        : ") + foto + QStringLiteral("\r\nErro        : falha")));
    EXPECT_TRUE(log.contains(QStringLiteral("Foto        : ") + semModulo));

    QFile bmp(foto);
    ASSERT_TRUE(bmp.open(QIODevice::ReadOnly));
    const QByteArray cabecalho = bmp.read(30);
    EXPECT_TRUE(cabecalho.startsWith("BM"));
    // Bytes 28 to 29 of a BMP header hold the bits per pixel; the screenshot is a 24-bit BMP.
    EXPECT_EQ(quint8(cabecalho.at(28)), 24); // bits per pixel
    const QImage imagem(foto);
    // The image covers the whole window frame, not only its client area.
    EXPECT_EQ(imagem.size(), janela.frameGeometry().size());
    EXPECT_EQ(imagem.pixelColor(imagem.width() / 2, imagem.height() / 2), QColor(200, 30, 40));

    janela.hide();
    // With no visible window, CapturarTela returns false.
    EXPECT_FALSE(CapturarTela(QDir(pastaLog).filePath(QStringLiteral("vazio.bmp"))));
}

TEST_F(LogErroTest, WithoutAWindowTheRecordHasNoPhotoLine)
{
    GravarLog(QStringLiteral("../../fora"), QString(), QString(), QStringLiteral("falha"), false, true);
    EXPECT_FALSE(lerLog().contains("Foto"));
    // No window is shown, so no screenshot is taken: the record has no Foto line and no .bmp
    // appears in the folder.
    EXPECT_TRUE(QDir(pasta.path()).entryList(QStringList{QStringLiteral("*.bmp")}, QDir::Files).isEmpty());
}

TEST_F(LogErroTest, ShownErrorIsAPressEscAlert)
{
    testsupport::ModalAnswerer dialogs;
    // The alert must be a dialog named TFAlerta with no buttons, which is closed with Escape. The
    // test fails if it does not show up.
    dialogs.expect().expectName(QStringLiteral("TFAlerta")).pressKey(Qt::Key_Escape);
    GravarLogFuncao(QStringLiteral("Conexao Banco de Dados"), QStringLiteral("Erro de Conexão"), true, false);
    EXPECT_TRUE(dialogs.last().buttons.isEmpty());
    EXPECT_TRUE(dialogs.last().labels.contains(QStringLiteral("Erro de Conexão")));
    EXPECT_TRUE(lerLog().contains("Erro de Conex")); // written before it is shown
}

TEST(LogErroCaminho, DefaultsBesideTheExecutable)
{
    DefinirPastaLogErro(QString());
    // With no folder set, the log sits beside the executable and uses its base name with a ".log"
    // extension.
    EXPECT_EQ(CaminhoLogErro(), QDir(QCoreApplication::applicationDirPath())
                                    .filePath(QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName() +
                                              QStringLiteral(".log")));
}

TEST(DigitoEAN13, MatchesTheGs1CheckDigit)
{
    struct Caso {
        const char* codigo;
        const char* digito;
    };
    const Caso casos[] = {
        {"629104150021", "3"},     // GS1's check digit calculator example
        {"400638133393", "1"},     // 4006381333931
        {"978030640615", "7"},     // ISBN 978-0-306-40615-7
        {"012345678901", "2"},
        {"000000000000", "0"},
        {"000000000307", "0"},     // a sum that is a multiple of 10 gives 0, never 10
        {"789100031550", "7"},     // 7891000315507, a Brazilian product
        {"6291041500213999", "3"}, // characters after the twelfth are not read
    };
    for (const auto& c : casos)
        EXPECT_EQ(DigitoEAN13(QString::fromLatin1(c.codigo)), QString::fromLatin1(c.digito)) << c.codigo;
}

TEST(DigitoEAN13, RejectsWhatIsNotTwelveDigits)
{
    // A letter, a space, a short code and an empty string each throw rtl::ConvertError.
    for (const char* codigo : {"62910415002A", "6291 4150021", "12345", ""})
        EXPECT_THROW(DigitoEAN13(QString::fromLatin1(codigo)), rtl::ConvertError) << codigo;
}

} // namespace
