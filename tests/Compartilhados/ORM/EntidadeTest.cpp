// The entity base (JSON, gzip text and dated files in the data folder) and the two sync envelopes.
#include "Compartilhados/ORM/AtualizacaoApp.h"
#include "Compartilhados/ORM/PageResult.h"
#include "Compartilhados/ORM/vxErro.h"
#include "platform/rtl/DateTime.h"
#include "tests/Compartilhados/ORM/EntidadesDeTeste.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

// Each test starts and ends with an empty data folder, so files written by one test never reach
// another. The clock is fixed at 2024-03-05 14:07:31, which pins the date part of every saved file
// name.
class EntidadeArquivos : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Test mode is switched on before the folder is first removed, and switched off only after
        // the last removal.
        QStandardPaths::setTestModeEnabled(true);
        QDir(PastaDeDadosDasEntidades()).removeRecursively();
        // With this instant, SaveToFile("config") yields "config_05_03_2024-14_07.json":
        // day_month_year-hour_minute. The 31 seconds never appear, so two saves in the same minute
        // share a name.
        rtl::setFixedNow(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 31)));
    }
    void TearDown() override
    {
        // Passing a null QDateTime undoes the clock pinned in SetUp.
        rtl::setFixedNow(QDateTime());
        QDir(PastaDeDadosDasEntidades()).removeRecursively();
        QStandardPaths::setTestModeEnabled(false);
    }

    // Reads a file from the data folder by its bare name. EXPECT_TRUE is used because ASSERT
    // cannot appear in a function that returns a value. A failed open yields an empty array, so
    // the caller's comparison fails as well.
    static QByteArray conteudo(const QString& arquivo)
    {
        QFile f(QDir(PastaDeDadosDasEntidades()).filePath(arquivo));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << arquivo.toStdString();
        return f.readAll();
    }
};

// Barcode entity with only its code and status set; every other field keeps its default value.
std::unique_ptr<TCodigoBarra> codigoBarra(int codigo, const QString& status = QStringLiteral("ativo"))
{
    auto cb = std::make_unique<TCodigoBarra>();
    cb->Codcodigobarra = codigo;
    cb->Status = status;
    return cb;
}

} // namespace

TEST_F(EntidadeArquivos, SaveToFileWritesADatedUtf8FileInTheDataFolder)
{
    // "Pão" checks that a non-ASCII status is written as UTF-8: the file holds ToJSON() in UTF-8
    // followed by CRLF.
    auto cb = codigoBarra(1, QStringLiteral("Pão"));
    EXPECT_EQ(cb->SaveToFile(QStringLiteral("config")), "config_05_03_2024-14_07.json");
    EXPECT_EQ(conteudo("config_05_03_2024-14_07.json"), cb->ToJSON().toUtf8() + "\r\n");

    cb->Status = QStringLiteral("outro");
    // A second save within the same minute returns the same name and replaces the earlier content
    // instead of adding a new file.
    EXPECT_EQ(cb->SaveToFile(QStringLiteral("config")), "config_05_03_2024-14_07.json") << "same minute";
    EXPECT_EQ(conteudo("config_05_03_2024-14_07.json"), cb->ToJSON().toUtf8() + "\r\n") << "overwritten";
    // A percent sign and a blank are kept as they are in the base name.
    EXPECT_EQ(cb->SaveToFile(QStringLiteral("10% off")), "10% off_05_03_2024-14_07.json");

    // Names that could leave the folder throw EvxErro: a parent reference, forward slash,
    // backslash, or ".." on its own.
    for (const char* nome : {"../fora", "pasta/config", "pasta\\config", ".."}) {
        EXPECT_THROW(cb->SaveToFile(QLatin1String(nome)), EvxErro) << nome;
    }
    // Confirms the rejected "../fora" left no file next to the data folder.
    EXPECT_FALSE(QFile::exists(QDir(PastaDeDadosDasEntidades()).filePath("../fora_05_03_2024-14_07.json")));

    // Read back by LoadFromFile.
    TCodigoBarra lido;
    // LoadFromFile takes a full path, whereas SaveToFile takes a base name and returns the dated
    // name.
    lido.LoadFromFile(QDir(PastaDeDadosDasEntidades()).filePath("config_05_03_2024-14_07.json"));
    EXPECT_EQ(lido.Status, "outro");
}

TEST_F(EntidadeArquivos, LoadFromFileReadsUtf8OrWhatTheByteOrderMarkSays)
{
    const QString pasta = PastaDeDadosDasEntidades();
    const QString json = QStringLiteral("{\"status\":\"Feijão\"}");
    struct Caso { const char* nome; QByteArray bytes; };
    // A UTF-16 byte order mark followed by the QString's own UTF-16 code units; the reader must
    // choose the encoding from the mark.
    QByteArray utf16 = QByteArray("\xFF\xFE");
    utf16.append(reinterpret_cast<const char*>(json.utf16()), json.size() * 2);
    const Caso casos[] = {
        {"utf8.json", json.toUtf8()},
        {"bom.json", "\xEF\xBB\xBF" + json.toUtf8()},
        {"utf16.json", utf16},
    };
    // The same JSON is written as plain UTF-8, as UTF-8 with a BOM, and as UTF-16; all three must
    // yield "Feijão".
    for (const auto& c : casos) {
        QFile f(QDir(pasta).filePath(c.nome));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        f.close();
        TCodigoBarra cb;
        cb.LoadFromFile(f.fileName());
        EXPECT_EQ(cb.Status, "Feijão") << c.nome;
    }
    TCodigoBarra cb;
    // A path that does not exist throws instead of leaving the entity unchanged.
    EXPECT_THROW(cb.LoadFromFile(QDir(pasta).filePath("nao-existe.json")), EvxErro);
}

TEST(Entidade, ParseAndGzipText)
{
    auto cb = codigoBarra(3);
    const QString antes = cb->ToJSON();
    // An entity's ToJSON() carries no ClassName member, unlike ObjectToJsonString with its flag
    // set.
    EXPECT_FALSE(antes.startsWith("{\"ClassName\""));
    // Null, blank-only, non-JSON and array text are all ignored by both Parse and ParseGzip; the
    // written JSON must stay byte for byte as before.
    for (const QString& nada : {QString(), QStringLiteral("  \r\n"), QStringLiteral("texto"), QStringLiteral("[]")}) {
        cb->Parse(nada);
        cb->ParseGzip(nada);
        EXPECT_EQ(cb->ToJSON(), antes) << nada.toStdString();
    }

    // Text that is not gzip text is parsed as it is.
    cb->ParseGzip(QStringLiteral("{\"status\":\"plano\"}"));
    EXPECT_EQ(cb->Status, "plano");

    TCodigoBarra doGzip;
    // The gzip text written by one entity is read back into a fresh one, carrying code 9 and
    // status "gz".
    doGzip.ParseGzip(codigoBarra(9, QStringLiteral("gz"))->ToGzip());
    EXPECT_EQ(doGzip.Codcodigobarra, 9);
    EXPECT_EQ(doGzip.Status, "gz");
}

TEST(PageResult, WritesItemsThenTheCounts)
{
    TPageResult<TCodigoBarra> pagina;
    // The key order is items, limit, offset, total_items, has_next_page; an empty page writes
    // "items":[].
    EXPECT_EQ(pagina.ToJSON(), "{\"items\":[],\"limit\":0,\"offset\":0,\"total_items\":0,\"has_next_page\":false}");
    pagina.Items()->Add(codigoBarra(1));
    pagina.Items()->Add(codigoBarra(2));
    pagina.Limit = 300;
    // Only Limit and TotalItems are set; offset stays 0 and has_next_page stays false in the
    // expected text.
    pagina.TotalItems = 2;
    const QString json = pagina.ToJSON();
    // Items are joined by comma and blank, exactly as each item's own ToJSON() writes it.
    EXPECT_EQ(json, "{\"items\":[" + (*pagina.Items())[0]->ToJSON() + ", " + (*pagina.Items())[1]->ToJSON() +
                        "],\"limit\":300,\"offset\":0,\"total_items\":2,\"has_next_page\":false}");

    TPageResult<TCodigoBarra> lida;
    // Reading the gzip text rebuilds both items and the counts, since the rewritten JSON matches
    // the original.
    lida.ParseGzip(pagina.ToGzip());
    EXPECT_EQ(lida.ToJSON(), json);
    EXPECT_EQ(lida.Items()->Count(), 2);
}

TEST(PageResult, ItemsOwnership)
{
    TPageResult<TCodigoBarra> pagina;
    // Items() hands out a raw pointer to the list the page owns.
    TObjectList<TCodigoBarra>* antiga = pagina.Items();
    antiga->Add(codigoBarra(1));
    // Wrapping that same pointer in a unique_ptr and handing it back must not free or replace the
    // list: the pointer and the count stay the same.
    pagina.SetItems(std::unique_ptr<TObjectList<TCodigoBarra>>(antiga));
    EXPECT_EQ(pagina.Items(), antiga) << "handing back the same list changes nothing";
    EXPECT_EQ(pagina.Items()->Count(), 1);

    auto nova = std::make_unique<TObjectList<TCodigoBarra>>();
    nova->Add(codigoBarra(7));
    // A different list replaces the old one; only its single item, code 7, remains.
    pagina.SetItems(std::move(nova));
    ASSERT_EQ(pagina.Items()->Count(), 1);
    EXPECT_EQ((*pagina.Items())[0]->Codcodigobarra, 7);
}

TEST(AtualizacaoApp, ParseAndWrittenForm)
{
    QHash<QString, QString> params;
    params.insert(QStringLiteral("atualizacao"),
                  QStringLiteral("{\"dataInicio\":\"2024-03-05 10:20:30\",\"pagina\":2,\"empresa_id\":9,"
                                 "\"dados\":[{\"codcodigobarra\":1}],\"QTDREGISTROS\":40}"));
    // Parse reads the "atualizacao" entry of the parameters. The second argument, 4, overrides the
    // empresa_id of 9 found in the JSON.
    auto env = TAtualizacaoApp<TCodigoBarra>::Parse(params, 4);
    // "2024-03-05 10:20:30" is read as the date serial plus the time fraction.
    EXPECT_DOUBLE_EQ(double(env->DataInicio), rtl::encodeDate(2024, 3, 5) + rtl::encodeTime(10, 20, 30));
    EXPECT_EQ(env->Pagina, 2);
    EXPECT_EQ(env->Empresa_id, 4) << "the company given wins";
    // "QTDREGISTROS" in upper case still fills QtdRegistros.
    EXPECT_EQ(env->QtdRegistros, 40);
    // The "dados" array in the text is not loaded; Dados stays null until the caller creates it.
    EXPECT_FALSE(env->Dados) << "no list is created by the reader";

    // Keys are written in lower case, an unset maxdate and a null Dados appear as null, and
    // qtdpagina defaults to 0.
    EXPECT_EQ(env->ToJSON(), "{\"datainicio\":\"2024-03-05 10:20:30\",\"maxdate\":null,\"pagina\":2,"
                             "\"empresa_id\":4,\"dados\":null,\"qtdpagina\":0,\"qtdregistros\":40}");

    env->Dados = std::make_unique<TObjectList<TCodigoBarra>>();
    env->Dados->Add(codigoBarra(5));
    // Once Dados exists, its items are written inside "dados" in place of null.
    EXPECT_TRUE(env->ToJSON().contains("\"dados\":[" + (*env->Dados)[0]->ToJSON() + "],\"qtdpagina\":0"));

    // Text that is not JSON leaves zero values and the company given.
    params[QStringLiteral("atualizacao")] = QStringLiteral("não é json");
    // Text that is not JSON does not throw; the result has zero values plus the company passed in.
    auto vazio = TAtualizacaoApp<TCodigoBarra>::Parse(params, 4);
    EXPECT_EQ(vazio->Pagina, 0);
    EXPECT_EQ(vazio->Empresa_id, 4);

    // Parameters without the "atualizacao" entry throw EvxErro.
    EXPECT_THROW(TAtualizacaoApp<TCodigoBarra>::Parse({}, 1), EvxErro);
}
