#include "platform/vcl/IniFile.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using vcl::IniFile;

namespace {

class IniFileTest : public ::testing::Test {
protected:
    QString path(const QString& name = QStringLiteral("arquivo.ini")) const { return dir.filePath(name); }
    void writeBytes(const QByteArray& bytes, const QString& name = QStringLiteral("arquivo.ini")) const
    {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray readBytes(const QString& name = QStringLiteral("arquivo.ini")) const
    {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir;
};

TEST_F(IniFileTest, MissingFileGivesEveryReadersDefault)
{
    const IniFile ini(path());
    EXPECT_EQ(ini.readString("bd", "host", "127.0.0.1"), "127.0.0.1");
    EXPECT_EQ(ini.readInteger("PDVOFFLINE", "VERSAOBANCO", -1), -1);
    EXPECT_TRUE(ini.readBool("Etiqueta", "EtiquetaMobile", true));
    EXPECT_FALSE(ini.readBool("Etiqueta", "EtiquetaMobile", false));
    EXPECT_FALSE(ini.sectionExists("bd"));
    EXPECT_TRUE(ini.readSections().isEmpty());
}

TEST_F(IniFileTest, ReadsNamesWithoutCaseAndValuesAsWritten)
{
    writeBytes("; configuração da estação\n"
               "[BD]\n"
               "  Host =  192.168.0.10  \n"
               "nome=parvolino\n"
               "NOME=segundo\n"
               "[dadosbanco]\n"
               "senha=\"ab;c d\" \n"
               "login=  'postgres'\n"
               "caminho=C:\\Loja\\%PATH%\n"
               "vazio=\n"
               "[bd]\n"
               "host=ignored, only the first section counts\n");
    const IniFile ini(path());
    EXPECT_EQ(ini.readString("bd", "HOST", ""), "192.168.0.10");
    EXPECT_EQ(ini.readString("Bd", "nome", ""), "parvolino"); // the first of duplicate keys
    EXPECT_EQ(ini.readString("dadosbanco", "senha", ""), "ab;c d"); // one pair of quotes dropped, as Windows does
    EXPECT_EQ(ini.readString("dadosbanco", "login", ""), "postgres");
    EXPECT_EQ(ini.readString("dadosbanco", "caminho", ""), "C:\\Loja\\%PATH%"); // no escapes
    EXPECT_EQ(ini.readString("dadosbanco", "vazio", "x"), ""); // present but empty is not the default
    EXPECT_TRUE(ini.valueExists("DADOSBANCO", "Vazio"));
    EXPECT_FALSE(ini.valueExists("dadosbanco", "porta"));
}

TEST_F(IniFileTest, IntegersAndBooleansReadAsTheOriginalDid)
{
    struct Case {
        const char* text;
        int intFallback;
        int asInteger;
        bool boolFallback;
        bool asBool;
    };
    const Case cases[] = {
        {"1", 7, 1, false, true},
        {"0", 7, 0, true, false},
        {"-1", 7, -1, false, true},
        {" 2 ", 7, 2, false, true},
        {"true", 7, 7, false, false}, // not a number: the default
        {"true", 7, 7, true, true},
        {"false", 7, 7, true, true},
        {"0x1F", 7, 31, false, true},
        {"$10", 7, 16, false, true},
        {"12abc", 7, 7, false, false},
        {"", 7, 7, true, true},
        {"99999999999", 7, 7, false, false}, // out of range
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        writeBytes(QByteArray("[Etiqueta]\nEtiquetaMobile=") + c.text + "\n");
        const IniFile ini(path());
        EXPECT_EQ(ini.readInteger("etiqueta", "etiquetamobile", c.intFallback), c.asInteger);
        EXPECT_EQ(ini.readBool("Etiqueta", "EtiquetaMobile", c.boolFallback), c.asBool);
    }
    writeBytes("[n]\nf=2,5\ng=2.5\n");
    const IniFile ini(path());
    EXPECT_DOUBLE_EQ(ini.readFloat("n", "f", 0), 2.5);
    EXPECT_DOUBLE_EQ(ini.readFloat("n", "g", -1), -1); // a point is not the decimal separator
}

TEST_F(IniFileTest, WritesKeepOtherLinesAndReadBackAtOnce)
{
    writeBytes("; comentário\r\n"
               "[bd]\r\n"
               "host=srv\r\n"
               "\r\n"
               "[Etiqueta]\r\n"
               "destino=A1\r\n");
    IniFile writer(path());
    writer.writeBool("etiqueta", "EtiquetaMobile", true); // new key in an existing section
    writer.writeString("BD", "HOST", "novo");             // replaced in place
    writer.writeInteger("PDVOFFLINE", "VERSAOBANCO", 12);  // new section at the end
    writer.writeBool("condicao", "naotentaratualizar", false);
    EXPECT_EQ(readBytes(), QByteArray("; comentário\r\n"
                                      "[bd]\r\n"
                                      "HOST=novo\r\n"
                                      "\r\n"
                                      "[Etiqueta]\r\n"
                                      "destino=A1\r\n"
                                      "EtiquetaMobile=1\r\n"
                                      "\r\n"
                                      "[PDVOFFLINE]\r\n"
                                      "VERSAOBANCO=12\r\n"
                                      "\r\n"
                                      "[condicao]\r\n"
                                      "naotentaratualizar=0\r\n"));
    const IniFile reader(path()); // another object sees the file as it is on disk
    EXPECT_TRUE(reader.readBool("Etiqueta", "EtiquetaMobile", false));
    EXPECT_EQ(reader.readInteger("pdvoffline", "versaobanco", -1), 12);
    writer.writeBool("Etiqueta", "EtiquetaMobile", false);
    EXPECT_FALSE(reader.readBool("Etiqueta", "EtiquetaMobile", true));
}

TEST_F(IniFileTest, NewFileIsCreated)
{
    IniFile ini(path("novo.ini"));
    ini.writeString("Etiqueta", "destino", "Caixa ç 1");
    EXPECT_EQ(readBytes("novo.ini"), QByteArray("[Etiqueta]\ndestino=Caixa ç 1\n"));
}

TEST_F(IniFileTest, Latin1FileFromWindowsIsReadAndRewrittenAsUtf8)
{
    writeBytes("[Etiqueta]\r\ndestino=Padaria Jo\xe3o \x80\r\n");
    IniFile ini(path());
    EXPECT_EQ(ini.readString("Etiqueta", "destino", ""), QString::fromUtf8("Padaria João €"));
    ini.writeBool("Etiqueta", "EtiquetaMobile", true);
    EXPECT_EQ(readBytes(), QByteArray("[Etiqueta]\r\ndestino=Padaria João €\r\nEtiquetaMobile=1\r\n"));
    writeBytes("\xEF\xBB\xBF[Etiqueta]\ndestino=Jo\xc3\xa3o\n"); // UTF-8 with a BOM
    EXPECT_EQ(ini.readString("etiqueta", "destino", ""), QString::fromUtf8("João"));
}

TEST_F(IniFileTest, SectionListsAndDeletion)
{
    writeBytes("[a]\nx=1\nX=2\ny=3\n[B]\nz=4\n[A]\nw=5\n");
    IniFile ini(path());
    EXPECT_EQ(ini.readSections(), QStringList({"a", "B"}));
    EXPECT_EQ(ini.readSection("A"), QStringList({"x", "y"}));
    EXPECT_EQ(ini.readSectionValues("a"), QStringList({"x=1", "y=3"}));
    ini.deleteKey("a", "X");
    EXPECT_EQ(ini.readString("a", "x", "gone"), "gone");
    ini.eraseSection("a");
    EXPECT_EQ(readBytes(), QByteArray("[B]\nz=4\n"));
}

TEST_F(IniFileTest, FailedWritesThrowAndLeaveTheFileAlone)
{
    IniFile nowhere(dir.filePath("sem/pasta/arquivo.ini"));
    EXPECT_THROW(nowhere.writeString("bd", "host", "x"), vcl::IniFileError);

    writeBytes("[bd]\nhost=srv\n");
    IniFile ini(path());
    EXPECT_THROW(ini.writeString("bd", "host", "a\nb=c"), vcl::IniFileError);
    EXPECT_THROW(ini.writeString("bd", "ho=st", "x"), vcl::IniFileError);
    EXPECT_THROW(ini.writeString("b]d", "host", "x"), vcl::IniFileError);
    EXPECT_EQ(readBytes(), QByteArray("[bd]\nhost=srv\n"));
}

} // namespace

TEST_F(IniFileTest, EveryReadSeesTheFileAsItIsNowEvenWhenItChangesFast)
{
    // Rewritten in place, same size, within the same clock tick: the second text must still be read.
    const IniFile ini(path());
    for (int i = 0; i < 20; ++i) {
        const QByteArray valor = QByteArray::number(i % 10);
        {
            QFile f(path());
            ASSERT_TRUE(f.open(QIODevice::ReadWrite | QIODevice::Truncate));
            f.write("[bd]\nhost=servidor" + valor + "\n");
        }
        EXPECT_EQ(ini.readString("bd", "host", ""), "servidor" + QString::fromLatin1(valor));
    }
    // A write through another object is read back at once, and a file that went away reads as empty.
    IniFile(path()).writeString("bd", "porta", "5433");
    EXPECT_EQ(ini.readInteger("bd", "porta", 0), 5433);
    EXPECT_EQ(ini.readString("bd", "host", ""), "servidor9");
    QFile::remove(path());
    EXPECT_EQ(ini.readString("bd", "host", "nenhum"), "nenhum");
    EXPECT_FALSE(ini.sectionExists("bd"));
}

TEST_F(IniFileTest, LargeFileIsParsedOnceNotAtEveryRead)
{
    // A 10 MB file: start-up reads dozens of keys from it; each read must not parse it again.
    QByteArray texto = "[dadosbanco]\nhost=loja\n[lixo]\n";
    while (texto.size() < 10 * 1024 * 1024)
        texto += "chave" + QByteArray::number(texto.size()) + "=" + QByteArray(80, 'x') + "\n";
    texto += "[Etiqueta]\nEtiquetaMobile=1\n";
    writeBytes(texto);
    // Older than the moment a parse could be taken for a later write of the same size.
    QFile f(path());
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime));
    f.close();

    // The cache asks the clock each time it reads the file, and only then.
    int leituras = 0;
    IniFile::setClockForTests(
        [&] {
            ++leituras;
            return QDateTime::currentMSecsSinceEpoch() * 1000000;
        },
        {});
    struct Devolver {
        ~Devolver() { IniFile::setClockForTests({}, {}); }
    } devolver;

    const IniFile ini(path());
    EXPECT_EQ(ini.readString("dadosbanco", "host", ""), "loja");
    EXPECT_EQ(leituras, 1);
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(ini.readString("DadosBanco", "HOST", ""), "loja");
        EXPECT_TRUE(ini.readBool("etiqueta", "etiquetamobile", false));
        EXPECT_EQ(ini.readInteger("etiqueta", "falta", 7), 7);
    }
    EXPECT_EQ(leituras, 1);
    // Another object on the same file shares the parse.
    EXPECT_EQ(IniFile(path()).readString("dadosbanco", "host", ""), "loja");
    EXPECT_EQ(leituras, 1);
}

TEST_F(IniFileTest, SameSizeEditInTheTickOfARead_IsSeenLaterAndKeptByTheNextWrite)
{
    // A kernel with coarse file times: every write of this test gets the same stamp, and the reads run on a
    // clock the test moves.
    const qint64 carimbo = 1'700'000'000'000'000'000;
    qint64 agora = carimbo;
    IniFile::setClockForTests([&] { return agora; }, [&](const QString&) { return carimbo; });
    struct Devolver {
        ~Devolver() { IniFile::setClockForTests({}, {}); }
    } devolver;

    writeBytes("[bd]\nhost=servidorA\n");
    const IniFile ini(path());
    agora += 1'000'000; // read in the tick the file was written in
    EXPECT_EQ(ini.readString("bd", "host", ""), "servidorA");
    {
        // Edited in place by someone else in the same tick: same size, same inode, same stamp.
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.write("[bd]\nhost=servidorB\n");
    }
    agora += 5'000'000'000; // read again well after
    EXPECT_EQ(ini.readString("bd", "host", ""), "servidorB");
    IniFile(path()).writeString("bd", "porta", "5433");
    EXPECT_EQ(readBytes(), QByteArray("[bd]\nhost=servidorB\nporta=5433\n"));
}
