// Values moving between properties, dataset fields and variants, and what counts as an empty value.
#include "Compartilhados/ORM/vxErro.h"
#include "platform/rtl/DateTime.h"
#include "tests/Compartilhados/ORM/EntidadesDeTeste.h"

#include <QDateTime>
#include <QSqlField>
#include <gtest/gtest.h>

namespace {

// Dereferences the metadata lookup directly, so every name passed in must be a property that
// TTodosOsTipos declares.
const TvxPropriedade& propTodos(const char* nome)
{
    return *TTodosOsTipos::Meta().PropriedadePorNome(QLatin1String(nome));
}

// Builds a field named "f" of the given type. An invalid QVariant leaves the value unset, which is
// how nulo() produces the null fields used in these tests.
QSqlField campo(QMetaType::Type tipo, const QVariant& valor)
{
    QSqlField f(QStringLiteral("f"), QMetaType(tipo));
    if (valor.isValid())
        f.setValue(valor);
    return f;
}

QSqlField nulo(QMetaType::Type tipo) { return campo(tipo, QVariant()); }

} // namespace

// Feeds single fields into plain (non-Nullable) properties of one entity and checks which inputs
// assign a value, which coerce and which throw.
TEST(PropriedadeValores, PlainValuesFromFields)
{
    TTodosOsTipos t;
    const bool pg = true;
    auto de = [&](const char* nome, const QSqlField& f) { propTodos(nome).SetValueFromField(pg, f, &t); };

    // Inteiro starts at 9 so the next two reads can show that blank text and a null field both
    // leave the old value in place.
    t.Inteiro = 9;
    de("Inteiro", campo(QMetaType::QString, QStringLiteral(" ")));
    EXPECT_EQ(t.Inteiro, 9) << "blank text assigns nothing";
    de("Inteiro", nulo(QMetaType::Int));
    EXPECT_EQ(t.Inteiro, 9) << "null assigns nothing";
    // "12a" does not parse as a whole number, and the property becomes 0 instead of keeping 12.
    // This differs from the blank and null cases above.
    de("Inteiro", campo(QMetaType::QString, QStringLiteral("12a")));
    EXPECT_EQ(t.Inteiro, 0) << "text that is no number gives 0";
    de("Inteiro", campo(QMetaType::QString, QStringLiteral("12")));
    EXPECT_EQ(t.Inteiro, 12);
    // A 64-bit field whose value fits in 32 bits is accepted into the 32-bit Inteiro.
    de("Inteiro", campo(QMetaType::LongLong, qint64(77)));
    EXPECT_EQ(t.Inteiro, 77);
    // 5000000000 is beyond the 32-bit range, so Grande must carry it unchanged.
    de("Grande", campo(QMetaType::LongLong, qint64(5000000000LL)));
    EXPECT_EQ(t.Grande, 5000000000LL);

    struct Booleano { QSqlField campo; bool esperado; };
    // A null Bool field is expected to give false. Because each case is primed with the opposite
    // value, this means a null does assign here, unlike the null read into Inteiro.
    const Booleano booleanos[] = {
        {campo(QMetaType::QString, QStringLiteral("false")), false}, {campo(QMetaType::QString, QStringLiteral("0")), false},
        {nulo(QMetaType::Bool), false}, {campo(QMetaType::QString, QStringLiteral("S")), true},
        {campo(QMetaType::Bool, true), true}, {campo(QMetaType::Bool, false), false},
        {campo(QMetaType::Int, 1), true},
    };
    for (const auto& b : booleanos) {
        // Priming with the opposite of the expected result makes a read that assigns nothing fail
        // the check instead of passing by chance.
        t.Ativo = !b.esperado;
        de("Ativo", b.campo);
        EXPECT_EQ(t.Ativo, b.esperado) << b.campo.value().toString().toStdString();
    }

    // Real starts at 1 so the blank read can show that nothing was assigned.
    t.Real = 1;
    de("Real", campo(QMetaType::QString, QStringLiteral("  ")));
    EXPECT_EQ(t.Real, 1.0);
    // Text with a decimal comma, "2,5", is read as 2.5.
    de("Real", campo(QMetaType::QString, QStringLiteral("2,5")));
    EXPECT_EQ(t.Real, 2.5);
    de("Real", campo(QMetaType::Double, 0.125));
    EXPECT_EQ(t.Real, 0.125);
    // Unparseable text throws EvxErro for Real, whereas Inteiro turned non-numeric text into 0.
    EXPECT_THROW(de("Real", campo(QMetaType::QString, QStringLiteral("x"))), EvxErro);

    de("Dia", campo(QMetaType::QDate, QDate(2024, 3, 5)));
    EXPECT_EQ(double(t.Dia), rtl::encodeDate(2024, 3, 5));
    de("Momento", campo(QMetaType::QDateTime, QDateTime(QDate(2024, 3, 5), QTime(12, 0))));
    EXPECT_EQ(double(t.Momento), 45356.5);

    // A numeric field becomes its decimal text. A null text field then sets Texto to "" instead of
    // keeping "5".
    de("Texto", campo(QMetaType::Int, 5));
    EXPECT_EQ(t.Texto, "5");
    de("Texto", nulo(QMetaType::QString));
    EXPECT_EQ(t.Texto, "");

    // FotoBytea: the field's bytes as one line of base64; Pfx: the text read as 8-bit.
    propTodos("Texto").SetValueFromField(pg, campo(QMetaType::QByteArray, QByteArray("abc")), &t, false, true, false);
    // The fifth argument set true turns the bytes "abc" into base64 "YWJj".
    EXPECT_EQ(t.Texto, "YWJj");
    // With only the last flag set, the accented text arrives unchanged.
    propTodos("Texto").SetValueFromField(pg, campo(QMetaType::QString, QStringLiteral("Açaí")), &t, false, false, true);
    EXPECT_EQ(t.Texto, "Açaí");
}

// Reads into Nullable properties with the first argument false. A null field clears the value, and
// any non-null field sets one, 0, false and "" included.
TEST(PropriedadeValores, NullablesFromFieldsAndVariants)
{
    TTodosOsTipos t;
    auto de = [&](const char* nome, const QSqlField& f) { propTodos(nome).SetValueFromField(false, f, &t); };

    // A field holding 0 gives NInteiro a held 0; it does not leave it without a value.
    de("NInteiro", campo(QMetaType::Int, 0));
    EXPECT_TRUE(t.NInteiro.HasValue());
    EXPECT_EQ(t.NInteiro.Value(), 0);
    de("NInteiro", nulo(QMetaType::Int));
    EXPECT_FALSE(t.NInteiro.HasValue());
    de("NGrande", campo(QMetaType::LongLong, qint64(-5000000000LL)));
    EXPECT_EQ(t.NGrande.Value(), -5000000000LL);
    // Only the state after the second read is checked: an empty text field leaves NTexto holding a
    // value.
    de("NTexto", campo(QMetaType::QString, QString()));
    de("NTexto", campo(QMetaType::QString, QStringLiteral("")));
    EXPECT_TRUE(t.NTexto.HasValue());
    de("NAtivo", campo(QMetaType::Bool, false));
    EXPECT_TRUE(t.NAtivo.HasValue());
    EXPECT_FALSE(t.NAtivo.Value());
    // ISO text "2024-03-05" in a string field is accepted as a date for NDia.
    de("NDia", campo(QMetaType::QString, QStringLiteral("2024-03-05")));
    EXPECT_EQ(double(t.NDia.Value()), rtl::encodeDate(2024, 3, 5));
    de("NMomento", campo(QMetaType::QDateTime, QDateTime(QDate(2024, 3, 5), QTime(12, 0))));
    EXPECT_EQ(double(t.NMomento.Value()), 45356.5);
    de("NMomento", nulo(QMetaType::QDateTime));
    EXPECT_FALSE(t.NMomento.HasValue());

    const auto& nInteiro = propTodos("NInteiro");
    // The lenient path turns the text "12" into 12, and Variant::Null clears the value.
    nInteiro.SetNullableFromVariant(&t, Variant(QStringLiteral("12")));
    EXPECT_EQ(t.NInteiro.Value(), 12) << "numbers in text are read leniently";
    nInteiro.SetNullableFromVariant(&t, Variant::Null());
    EXPECT_FALSE(t.NInteiro.HasValue());
    // "05/03/2024" is read day first, giving 5 March.
    propTodos("NDia").SetNullableFromVariant(&t, Variant(QStringLiteral("05/03/2024")));
    EXPECT_EQ(double(t.NDia.Value()), rtl::encodeDate(2024, 3, 5));
    // An unparseable date clears NDia instead of throwing. By contrast, the next check expects an
    // integer variant into NTexto to throw EInvalidCast.
    propTodos("NDia").SetNullableFromVariant(&t, Variant(QStringLiteral("lixo")));
    EXPECT_FALSE(t.NDia.HasValue()) << "no date is no value";
    EXPECT_THROW(propTodos("NTexto").SetNullableFromVariant(&t, Variant(5)), EInvalidCast) << "texts convert strictly";
}

TEST(PropriedadeValores, SetValueFromVariant)
{
    TTodosOsTipos t;
    auto set = [&](const char* nome, const Variant& v) { propTodos(nome).SetValueFromVariant(&t, v); };

    set("Grande", Variant(qint64(5000000000LL)));
    EXPECT_EQ(t.Grande, 5000000000LL) << "64-bit properties keep 64 bits";
    set("Grande", Variant(QStringLiteral("-9000000000")));
    EXPECT_EQ(t.Grande, -9000000000LL);
    t.Inteiro = 3;
    set("Inteiro", Variant::Null());
    EXPECT_EQ(t.Inteiro, 3) << "an empty text assigns nothing";
    // 5000000000 cannot go into the 32-bit Inteiro. The expected EvxErro message starts with a
    // prefix that names the property and ends in CR LF, and FAIL() marks the test failed if
    // nothing is thrown.
    try {
        set("Inteiro", Variant(qint64(5000000000LL)));
        FAIL();
    } catch (const EvxErro& e) {
        EXPECT_TRUE(e.Message().startsWith("Erro no SetValue() da propriedade [Inteiro]\r\n")) << e.Message().toStdString();
    }
    EXPECT_THROW(set("Real", Variant(QStringLiteral("abc"))), EvxErro);

    set("Texto", Variant(12));
    EXPECT_EQ(t.Texto, "12");
    set("Texto", Variant::Null());
    EXPECT_EQ(t.Texto, "");
    set("Ativo", Variant(QStringLiteral("true")));
    EXPECT_TRUE(t.Ativo);
    set("Real", Variant(QString()));
    EXPECT_EQ(t.Real, 0.0);
    set("Momento", Variant(QStringLiteral("2024-03-05 12:00:00")));
    EXPECT_EQ(double(t.Momento), 45356.5);
    set("Momento", Variant::FromDateTime(45000.25));
    EXPECT_EQ(double(t.Momento), 45000.25);
    set("Foto", Variant(QStringLiteral("YW\r\nJj")));
    EXPECT_EQ(t.Foto.ToBytes(), "abc");
    EXPECT_EQ(t.Foto.ToString(), "YW\r\nJj");
    set("NPreco", Variant(2.5));
    EXPECT_EQ(t.NPreco.Value(), rtl::Currency::fromRaw(25000));
    set("Livre", Variant(true));
    EXPECT_EQ(t.Livre, Variant(true));
}

TEST(PropriedadeValores, EmptyValues)
{
    TTodosOsTipos t;
    // The Nullables hold 0, false and an empty QString, so the table can show that a held value is
    // never empty.
    t.NInteiro = 0;
    t.NAtivo = false;
    t.NTexto = QString();
    // vazio is what IsEmptyValue should return and nuloOuVazio is what IsNullOrEmpty should
    // return. The plain defaults Inteiro, Texto, Real and Momento are empty but not null-or-empty.
    // Ativo is neither, even at its default.
    struct Caso { const char* nome; bool vazio; bool nuloOuVazio; };
    const Caso casos[] = {
        {"Inteiro", true, false},   {"Texto", true, false},   {"Real", true, false},   {"Momento", true, false},
        {"Ativo", false, false},    {"NReal", true, true},    {"NDia", true, true},
        // A Nullable that holds a value is that value, 0 and "" included; only no value (or no date) is empty.
        {"NInteiro", false, false}, {"NAtivo", false, false}, {"NTexto", false, false},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(propTodos(c.nome).IsEmptyValue(&t), c.vazio) << c.nome;
        EXPECT_EQ(propTodos(c.nome).IsNullOrEmpty(&t), c.nuloOuVazio) << c.nome;
    }
    // TData(0) is held as a value, yet IsNullOrEmpty still reports it.
    t.NDia = TData(0);
    EXPECT_TRUE(propTodos("NDia").IsNullOrEmpty(&t)) << "a date of 0 is no date";
    t.NInteiro = 5;
    t.Inteiro = 5;
    EXPECT_FALSE(propTodos("NInteiro").IsEmptyValue(&t));
    EXPECT_FALSE(propTodos("Inteiro").IsEmptyValue(&t));

    // On a null entity pointer, GetValueOrNull returns an empty Variant instead of reading a
    // field.
    EXPECT_TRUE(propTodos("Inteiro").GetValueOrNull(nullptr).isEmpty());
    EXPECT_TRUE(propTodos("NInteiro").GetNullableVariant(&t) == Variant(5));
    // GetNullableVariant gives Variant(5) for a Nullable that holds 5, and an empty Variant for a
    // plain property.
    EXPECT_TRUE(propTodos("Inteiro").GetNullableVariant(&t).isEmpty());
    EXPECT_TRUE(propTodos("NReal").GetValueOrNull(&t).isNull());
}
