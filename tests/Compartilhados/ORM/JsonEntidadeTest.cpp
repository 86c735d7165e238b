// Entity JSON: the exact text the writer produces (keys, order, numbers, dates, null) and what the reader takes
// back, with round trips entity -> JSON -> entity and entity -> gzip text -> entity for every property kind.
#include "Compartilhados/ORM/Json/JsonBr.h"
#include "Compartilhados/ORM/vxCodificacao.h"
#include "Compartilhados/ORM/vxErro.h"
#include "platform/rtl/DateTime.h"
#include "tests/Compartilhados/ORM/EntidadesDeTeste.h"

#include <gtest/gtest.h>
#include <thread>

namespace {

// The exact text for a default TTodosOsTipos. Numbers are 0, dates and Nullables are null, text
// and blob are "", lists are [], and object properties that were never created are null.
const char* const JsonVazio =
    "{\"Inteiro\":0,\"Grande\":0,\"Ativo\":false,\"Real\":0,\"Preco\":0,\"Dia\":null,\"Hora\":null,"
    "\"Momento\":null,\"Texto\":\"\",\"Livre\":null,\"Foto\":\"\",\"NTexto\":null,\"NAtivo\":null,"
    "\"NInteiro\":null,\"NGrande\":null,\"NReal\":null,\"NPreco\":null,\"NDia\":null,\"NHora\":null,"
    "\"NMomento\":null,\"Nomes\":[],\"Numeros\":[],\"Grandes\":[],\"Reais\":[],\"Item\":null,\"Itens\":null}";

const char* const JsonCheio =
    "{\"Inteiro\":-5,\"Grande\":5000000000,\"Ativo\":true,\"Real\":0.1,\"Preco\":12.34,\"Dia\":\"2024-03-05\","
    "\"Hora\":\"1899-12-30 18:00:00\",\"Momento\":\"2024-03-05 12:00:00\",\"Texto\":\"a\\nb \\\"c\\\" á\","
    "\"Livre\":\"livre\",\"Foto\":\"AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8gISIjJCUmJygpKissLS4vMDEyMzQ1Njc4\\r\\n"
    "OTo7PD0+P0BBQkNERUZHSElKS0xNTk9QUVJTVFVWV1hZWltcXV5fYGFiYw==\",\"NTexto\":\"\",\"NAtivo\":false,"
    "\"NInteiro\":0,\"NGrande\":-5000000000,\"NReal\":2.5,\"NPreco\":1.2345,\"NDia\":\"2023-12-31\","
    "\"NHora\":\"1899-12-30 06:00:00\",\"NMomento\":\"2024-01-02 03:04:05\",\"Nomes\":[\"a\", \"b, c\"],"
    "\"Numeros\":[1, -2],\"Grandes\":[5000000000, -1],\"Reais\":[1.5, -0.25],"
    "\"Item\":{\"Codigo\":7,\"Nome\":\"sete\"},\"Itens\":[{\"Codigo\":1,\"Nome\":\"um\"}, {\"Codigo\":2,\"Nome\":\"\"}]}";

// Every property set to a value that shows its text form; object properties created.
std::unique_ptr<TTodosOsTipos> todosCheio()
{
    auto t = std::make_unique<TTodosOsTipos>();
    t->Inteiro = -5;
    t->Grande = 5000000000LL;
    t->Ativo = true;
    t->Real = 0.1;
    // A raw value of 123400 is written as 12.34, and 12345 below as 1.2345, so the raw value
    // counts ten-thousandths.
    t->Preco = rtl::Currency::fromRaw(123400);
    t->Dia = TData(rtl::encodeDate(2024, 3, 5));
    t->Hora = THora(0.75);
    // 45356.5 is noon on 2024-03-05, the same day as Dia, written as "2024-03-05 12:00:00".
    t->Momento = TDataHora(45356.5);
    t->Texto = QStringLiteral("a\nb \"c\" á");
    t->Livre = Variant(QStringLiteral("livre"));
    QByteArray bytes;
    // The bytes 0..99 give a base64 text long enough to show the line break.
    for (int i = 0; i < 100; ++i)
        bytes.append(char(i));
    t->Foto.SetBytes(bytes);
    // A Nullable set to an empty QString holds a value and is written as "", not null; NAtivo
    // false and NInteiro 0 are likewise written, not nulled.
    t->NTexto = QString();
    t->NAtivo = false;
    t->NInteiro = 0;
    t->NGrande = -5000000000LL;
    t->NReal = 2.5;
    t->NPreco = rtl::Currency::fromRaw(12345);
    t->NDia = TData(rtl::encodeDate(2023, 12, 31));
    t->NHora = THora(0.25);
    t->NMomento = TDataHora(rtl::encodeDate(2024, 1, 2) + rtl::encodeTime(3, 4, 5));
    t->Nomes = QStringList{"a", "b, c"};
    t->Numeros = {1, -2};
    t->Grandes = {5000000000LL, -1};
    t->Reais = {1.5, -0.25};
    t->Item = std::make_unique<TItemTeste>();
    t->Item->Codigo = 7;
    t->Item->Nome = QStringLiteral("sete");
    t->Itens = std::make_unique<TObjectList<TItemTeste>>();
    auto um = t->Itens->Add();
    um->Codigo = 1;
    um->Nome = QStringLiteral("um");
    // Add() with no argument returns a new element already in the list; the second item's Nome
    // stays "".
    t->Itens->Add()->Codigo = 2;
    return t;
}

// A new entity with its object properties created, as an entity's constructor would.
std::unique_ptr<TTodosOsTipos> todosVazioComObjetos()
{
    // The reader fills object properties that exist but never creates them, so round-trip targets
    // need Item and Itens created beforehand.
    auto t = std::make_unique<TTodosOsTipos>();
    t->Item = std::make_unique<TItemTeste>();
    t->Itens = std::make_unique<TObjectList<TItemTeste>>();
    return t;
}

// For NDia, HasValue is compared as well as Value; for NHora and NMomento only Value() is
// compared.
void esperaIguais(const TTodosOsTipos& a, const TTodosOsTipos& b)
{
    EXPECT_EQ(a.Inteiro, b.Inteiro);
    EXPECT_EQ(a.Grande, b.Grande);
    EXPECT_EQ(a.Ativo, b.Ativo);
    EXPECT_EQ(a.Real, b.Real);
    EXPECT_EQ(a.Preco, b.Preco);
    EXPECT_EQ(double(a.Dia), double(b.Dia));
    EXPECT_DOUBLE_EQ(double(a.Hora), double(b.Hora));
    EXPECT_DOUBLE_EQ(double(a.Momento), double(b.Momento));
    EXPECT_EQ(a.Texto, b.Texto);
    EXPECT_EQ(a.Livre, b.Livre);
    EXPECT_EQ(a.Foto.ToBytes(), b.Foto.ToBytes());
    EXPECT_EQ(a.NTexto, b.NTexto);
    EXPECT_EQ(a.NAtivo, b.NAtivo);
    EXPECT_EQ(a.NInteiro, b.NInteiro);
    EXPECT_EQ(a.NGrande, b.NGrande);
    EXPECT_EQ(a.NReal, b.NReal);
    EXPECT_EQ(a.NPreco, b.NPreco);
    EXPECT_EQ(a.NDia.HasValue(), b.NDia.HasValue());
    EXPECT_EQ(double(a.NDia.Value()), double(b.NDia.Value()));
    EXPECT_DOUBLE_EQ(double(a.NHora.Value()), double(b.NHora.Value()));
    EXPECT_DOUBLE_EQ(double(a.NMomento.Value()), double(b.NMomento.Value()));
    EXPECT_EQ(a.Nomes, b.Nomes);
    EXPECT_EQ(a.Numeros, b.Numeros);
    EXPECT_EQ(a.Grandes, b.Grandes);
    EXPECT_EQ(a.Reais, b.Reais);
    ASSERT_TRUE(a.Item && b.Item);
    EXPECT_EQ(a.Item->Codigo, b.Item->Codigo);
    EXPECT_EQ(a.Item->Nome, b.Item->Nome);
    ASSERT_TRUE(a.Itens && b.Itens);
    ASSERT_EQ(a.Itens->Count(), b.Itens->Count());
    for (int i = 0; i < a.Itens->Count(); ++i) {
        EXPECT_EQ((*a.Itens)[i]->Codigo, (*b.Itens)[i]->Codigo);
        EXPECT_EQ((*a.Itens)[i]->Nome, (*b.Itens)[i]->Nome);
    }
}

// Fills every field except campo1, campo2 and Updated_at, so the expected text shows how empty
// text and an unset date are written.
std::unique_ptr<TCodigoBarra> codigoBarra(int codigo)
{
    auto cb = std::make_unique<TCodigoBarra>();
    cb->Empresa_id = 1;
    cb->Codcodigobarra = codigo;
    cb->Codproduto = 42;
    cb->Codigobarra = QStringLiteral("7891234567895");
    cb->Fatorbaixa = 1;
    cb->Indicedesconto = 2.5;
    cb->Status = QStringLiteral("ativo");
    cb->Created_at = TDataHora(rtl::encodeDate(2024, 3, 5) + rtl::encodeTime(10, 20, 30));
    return cb;
}

} // namespace

TEST(JsonEntidade, WritesEveryKindInItsFixedForm)
{
    EXPECT_EQ(TTodosOsTipos().ToJSON(), QString::fromUtf8(JsonVazio));
    EXPECT_EQ(todosCheio()->ToJSON(), QString::fromUtf8(JsonCheio));

    // Mapped keys: lower-cased columns, members joined without blanks, no ClassName member.
    EXPECT_EQ(codigoBarra(5)->ToJSON(),
              "{\"empresa_id\":1,\"codcodigobarra\":5,\"codproduto\":42,\"codigobarra\":\"7891234567895\","
              "\"fatorbaixa\":1,\"indicedesconto\":2.5,\"campo1\":\"\",\"campo2\":\"\",\"status\":\"ativo\","
              "\"created_at\":\"2024-03-05 10:20:30\",\"updated_at\":null}");

    TItemTeste item;
    item.Codigo = 3;
    // With the second argument true, ClassName comes first; a null object gives "null".
    EXPECT_EQ(TJsonBr::ObjectToJsonString(&item, true), "{\"ClassName\":\"TItemTeste\",\"Codigo\":3,\"Nome\":\"\"}");
    EXPECT_EQ(TJsonBr::ObjectToJsonString(nullptr), "null");
}

TEST(JsonEntidade, ListsAreJoinedByCommaAndBlank)
{
    TObjectList<TCodigoBarra> lista;
    EXPECT_EQ(TJsonBr::ObjectListToJsonString(lista), "[]");
    lista.Add(codigoBarra(1));
    lista.Add(codigoBarra(2));
    EXPECT_EQ(TJsonBr::ObjectListToJsonString(lista), "[" + lista[0]->ToJSON() + ", " + lista[1]->ToJSON() + "]");

    // JsonToObjectList returns an empty list for "[]" but null for text that is not an array. An
    // array of non-objects throws EJsonBrException.
    auto lidos = TJsonBr::JsonToObjectList<TCodigoBarra>(TJsonBr::ObjectListToJsonString(lista));
    ASSERT_TRUE(lidos);
    ASSERT_EQ(lidos->Count(), 2);
    EXPECT_EQ((*lidos)[1]->ToJSON(), lista[1]->ToJSON());

    auto vazia = TJsonBr::JsonToObjectList<TCodigoBarra>(QStringLiteral("[]"));
    ASSERT_TRUE(vazia);
    EXPECT_EQ(vazia->Count(), 0);
    EXPECT_FALSE(TJsonBr::JsonToObjectList<TCodigoBarra>(QStringLiteral("{}")));
    EXPECT_FALSE(TJsonBr::JsonToObjectList<TCodigoBarra>(QStringLiteral("nada")));
    try {
        TJsonBr::JsonToObjectList<TCodigoBarra>(QStringLiteral("[1]"));
        FAIL();
    } catch (const EJsonBrException& e) {
        EXPECT_EQ(e.Message(), "JSONBrVariantData.Data(20<>JSONVariant)");
    }
}

TEST(JsonEntidade, RoundTripsThroughJsonAndGzipText)
{
    const auto origem = todosCheio();

    auto lido = todosVazioComObjetos();
    EXPECT_TRUE(TJsonBr::Objeto().JsonToObject(lido.get(), origem->ToJSON()));
    esperaIguais(*origem, *lido);
    // Writing the re-read entity gives the same text, so no value changes over a round trip.
    EXPECT_EQ(lido->ToJSON(), origem->ToJSON());

    auto doGzip = todosVazioComObjetos();
    doGzip->ParseGzip(origem->ToGzip());
    esperaIguais(*origem, *doGzip);

    // Empty values come back empty: nulls clear Nullables, a date of 0 stays 0.
    auto limpo = todosCheio();
    // Clearing Itens first keeps the comparison independent of how reading an array treats
    // elements already in the list.
    limpo->Itens->Clear();
    const QString vazioComObjetos = todosVazioComObjetos()->ToJSON();
    limpo->Parse(vazioComObjetos);
    EXPECT_EQ(limpo->ToJSON(), vazioComObjetos);
}

TEST(JsonEntidade, ReaderMatchesKeysByColumnIgnoringCase)
{
    TCodigoBarra cb;
    cb.Fatorbaixa = 9;
    const auto& json = TJsonBr::Objeto();
    // Keys are matched by column, ignoring case, and unknown keys are skipped. Of "Status" and
    // "status", the later one wins, and null sets a date to 0.
    EXPECT_TRUE(json.JsonToObject(&cb, QStringLiteral("{\"CODPRODUTO\":7,\"desconhecida\":1,\"Status\":\"a\","
                                                       "\"status\":\"b\",\"created_at\":null}")));
    EXPECT_EQ(cb.Codproduto, 7);
    EXPECT_EQ(cb.Status, "b") << "a key given twice: the later value stays";
    EXPECT_EQ(cb.Fatorbaixa, 9) << "properties that no key names keep their value";
    EXPECT_EQ(double(cb.Created_at), 0.0);

    // Integer properties ignore null; numbers in text are read leniently.
    EXPECT_TRUE(json.JsonToObject(&cb, QStringLiteral("{\"codproduto\":null,\"fatorbaixa\":\"12\"}")));
    EXPECT_EQ(cb.Codproduto, 7);
    EXPECT_EQ(cb.Fatorbaixa, 12);

    // An array, non-JSON text or a null target returns false; the text "null" returns true and
    // changes nothing.
    EXPECT_FALSE(json.JsonToObject(&cb, QStringLiteral("[]")));
    EXPECT_FALSE(json.JsonToObject(&cb, QStringLiteral("texto")));
    EXPECT_FALSE(json.JsonToObject(nullptr, QStringLiteral("{}")));
    EXPECT_TRUE(json.JsonToObject(&cb, QStringLiteral("null")));
    EXPECT_EQ(cb.Codproduto, 7);

    // A nil object property stays nil; no object is created for it.
    TTodosOsTipos t;
    // Values for Item and Itens are dropped because both are nil in a plain TTodosOsTipos.
    EXPECT_TRUE(json.JsonToObject(&t, QStringLiteral("{\"Item\":{\"Codigo\":1},\"Itens\":[{\"Codigo\":2}]}")));
    EXPECT_FALSE(t.Item);
    EXPECT_FALSE(t.Itens);

    // An empty Nullable is written as null, and null read into it leaves it empty.
    t.NInteiro = 5;
    EXPECT_TRUE(json.JsonToObject(&t, QStringLiteral("{\"NInteiro\":null}")));
    EXPECT_FALSE(t.NInteiro.HasValue());
}

TEST(JsonEntidade, ConversionErrorsNameTheProperty)
{
    struct Caso { const char* json; const char* propriedade; };
    // Each case must throw EvxErro whose message begins with the property name. 5000000000 does
    // not fit qint32, Numeros is given as a string, Reais holds a non-number, and Item is given a
    // number.
    const Caso casos[] = {
        {"{\"Inteiro\":\"abc\"}", "Inteiro"},
        {"{\"Inteiro\":5000000000}", "Inteiro"},
        {"{\"Real\":\"x\"}", "Real"},
        {"{\"NInteiro\":\"x\"}", "NInteiro"},
        {"{\"Numeros\":\"[1, a]\"}", "Numeros"},
        {"{\"Reais\":[1.5, \"x\"]}", "Reais"},
        {"{\"Item\":5}", "Item"},
    };
    for (const auto& c : casos) {
        // A fresh entity each time, with objects created, so that Item's case reaches the
        // conversion instead of being skipped as nil.
        auto t = todosVazioComObjetos();
        try {
            TJsonBr::Objeto().JsonToObject(t.get(), QString::fromUtf8(c.json));
            ADD_FAILURE() << c.json;
        } catch (const EvxErro& e) {
            EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Erro no SetValue() da propriedade [%1]\r\n")
                                                   .arg(QLatin1String(c.propriedade))))
                << e.Message().toStdString();
        }
    }
}

TEST(JsonEntidade, JsonNameIsWrittenButNotReadBack)
{
    class TComJson : public TvxEntidade {
    public:
        QString Codigo;
        static const TvxMetaClasse& Meta()
        {
            // The Campo maps Codigo to column codbarra and adds the fifth argument " Codigo ",
            // which ToJSON writes trimmed as the key.
            static const TvxMetaClasse meta =
                TvxMeta<TComJson>(QStringLiteral("TComJson"), {})
                    .Prop<&TComJson::Codigo>(QStringLiteral("Codigo"),
                                             Campo(QStringLiteral("codbarra"), QStringLiteral("codbarra"), {}, {},
                                                   QStringLiteral(" Codigo ")));
            return meta;
        }
        const TvxMetaClasse* MetaClasse() const override { return &Meta(); }
    };
    TComJson e;
    e.Codigo = QStringLiteral("x");
    EXPECT_EQ(e.ToJSON(), "{\"Codigo\":\"x\"}");
    TComJson lido;
    lido.Parse(e.ToJSON());
    // Reading back the written key "Codigo" fills nothing, because keys are matched to columns;
    // "CODBARRA" does fill it.
    EXPECT_EQ(lido.Codigo, "") << "keys are read by column, the JSON name plays no part";
    lido.Parse(QStringLiteral("{\"CODBARRA\":\"y\"}"));
    EXPECT_EQ(lido.Codigo, "y");
}

TEST(JsonEntidade, ThreadsShareTheKeyCache)
{
    // A class no other test writes, so its keys are first built while the threads race for them.
    class TConcorrente : public TvxEntidade {
    public:
        qint32 Numero = 0;
        QString Nome;
        static const TvxMetaClasse& Meta()
        {
            static const TvxMetaClasse meta = TvxMeta<TConcorrente>(QStringLiteral("TConcorrente"), {})
                                                  .Prop<&TConcorrente::Numero>(QStringLiteral("Numero"))
                                                  .Prop<&TConcorrente::Nome>(QStringLiteral("Nome"));
            return meta;
        }
        const TvxMetaClasse* MetaClasse() const override { return &Meta(); }
    };
    // Eight threads each parse and write 200 times. Each thread writes only its own slot of
    // textos, so the vector needs no lock; join makes all writes visible before the checks.
    std::vector<QString> textos(8);
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&textos, i] {
            for (int n = 0; n < 200; ++n) {
                TConcorrente c;
                c.Numero = i;
                c.Parse(QStringLiteral("{\"nome\":\"t%1\"}").arg(i));
                textos[size_t(i)] = c.ToJSON();
            }
        });
    for (auto& t : threads)
        t.join();
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(textos[size_t(i)], QStringLiteral("{\"Numero\":%1,\"Nome\":\"t%1\"}").arg(i));
}
