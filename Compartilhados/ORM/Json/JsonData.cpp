/*
 * Parses JSON text into TJsonData documents and writes them back as text. TJsonParser walks the
 * QString's UTF-16 buffer with one index. It reads a top-level object or array and recurses
 * through LerValor for nested values. Nested containers become TJsonData documents held in
 * Variants, and scalars become Variants directly. The parser fills the document's FVKind, FNames
 * and FValues itself, and FromJson resets the document on failure so no partial parse survives.
 * Beyond strict JSON, it accepts unquoted member names followed by ':' or '=', and any character
 * after a backslash.
 */
#include "Compartilhados/ORM/Json/JsonData.h"

#include "Compartilhados/ORM/Json/JsonBrObject.h"
#include "Compartilhados/ORM/vxErro.h"

#include <charconv>

// Recursive reader over the UTF-16 text. It reports failure by its result and never throws; nesting is
// bounded so hostile input cannot exhaust the stack.
class TJsonParser {
public:
    // Keeps a raw pointer into the QString's buffer, so the string must outlive the parser and
    // stay unmodified; FromJson keeps the parser local for that reason.
    explicit TJsonParser(const QString& json)
        : FJson(reinterpret_cast<const char16_t*>(json.constData())), FJsonLength(json.size())
    {
    }

    bool LerDocumento(TJsonData& doc)
    {
        PulaBrancos();
        // Empty or blank text fails, and so does a top level that is not { or [; a scalar such as
        // 5 or "x" is not a document.
        if (FIndex >= FJsonLength)
            return false;
        if (FJson[FIndex] == u'{')
            return LerObjeto(doc, 1);
        if (FJson[FIndex] == u'[')
            return LerArray(doc, 1);
        return false;
    }

private:
    const char16_t* FJson;
    qsizetype FJsonLength;
    qsizetype FIndex = 0;

    void PulaBrancos()
    {
        // Every code unit up to 32 counts as white space, control characters included.
        while (FIndex < FJsonLength && FJson[FIndex] <= 32)
            ++FIndex;
    }

    bool LerValor(Variant& out, int profundidade)
    {
        PulaBrancos();
        if (FIndex >= FJsonLength)
            return false;
        // profundidade is the depth of the container being read. Nested containers are read at
        // depth + 1, and LerArray and LerObjeto reject any depth above TJsonData::MaxProfundidade.
        const char16_t c = FJson[FIndex];
        switch (c) {
        case u'"': {
            QString s;
            if (!LerString(s))
                return false;
            out = Variant(std::move(s));
            return true;
        }
        case u'[': {
            TJsonData doc;
            if (!LerArray(doc, profundidade + 1))
                return false;
            out = Variant(std::move(doc));
            return true;
        }
        case u'{': {
            TJsonData doc;
            if (!LerObjeto(doc, profundidade + 1))
                return false;
            out = Variant(std::move(doc));
            return true;
        }
        case u't':
            return LerPalavra(u"true", Variant(true), out);
        case u'f':
            return LerPalavra(u"false", Variant(false), out);
        case u'n':
            return LerPalavra(u"null", Variant::Null(), out);
        default:
            if (c == u'-' || (c >= u'0' && c <= u'9'))
                return LerNumero(out);
            return false;
        }
    }

    bool LerPalavra(std::u16string_view palavra, const Variant& valor, Variant& out)
    {
        // The remaining length is checked before comparing, so a text that ends in "tru" fails
        // instead of reading past the buffer.
        if (FJsonLength - FIndex < qsizetype(palavra.size()) ||
            std::u16string_view(FJson + FIndex, palavra.size()) != palavra)
            return false;
        FIndex += qsizetype(palavra.size());
        out = valor;
        return true;
    }

    bool LerNumero(Variant& out)
    {
        const qsizetype inicio = FIndex;
        // Collects any run of digits, signs, '.', 'e' and 'E'; from_chars below decides whether
        // the run is valid.
        while (FIndex < FJsonLength) {
            const char16_t c = FJson[FIndex];
            if ((c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.' || c == u'e' || c == u'E')
                ++FIndex;
            else
                break;
        }
        const qsizetype n = FIndex - inicio;
        // A run of more than 400 characters fails, so the copy always fits the 401-byte buffer.
        if (n > 400)
            return false;
        char buffer[401];
        for (qsizetype i = 0; i < n; ++i)
            buffer[i] = char(FJson[inicio + i]);
        const char* fim = buffer + n;
        qint64 inteiro = 0;
        // A run that fits qint64 and uses every character becomes an Int64 variant: "12" gives 12.
        // "12.5", "1e3" and integers too large for qint64 fall through to the double parse.
        auto r = std::from_chars(buffer, fim, inteiro);
        if (r.ec == std::errc() && r.ptr == fim) {
            out = Variant(inteiro);
            return true;
        }
        double real = 0;
        // from_chars does not depend on the locale, so only '.' is a decimal point; a leading '+'
        // fails both parses.
        auto rr = std::from_chars(buffer, fim, real);
        if (rr.ec == std::errc() && rr.ptr == fim) {
            out = Variant(real);
            return true;
        }
        return false;
    }

    static int Hex(char16_t c)
    {
        if (c >= u'0' && c <= u'9')
            return c - u'0';
        if (c >= u'a' && c <= u'f')
            return c - u'a' + 10;
        if (c >= u'A' && c <= u'F')
            return c - u'A' + 10;
        return -1;
    }

    // At the opening quote. A bad \u escape or a text that ends inside the string fails the value.
    bool LerString(QString& out)
    {
        ++FIndex;
        qsizetype inicio = FIndex;
        // Fast path: a string with no escapes is copied in one piece from the buffer.
        while (FIndex < FJsonLength && FJson[FIndex] != u'"' && FJson[FIndex] != u'\\')
            ++FIndex;
        if (FIndex >= FJsonLength)
            return false;
        if (FJson[FIndex] == u'"') {
            out = QString(reinterpret_cast<const QChar*>(FJson + inicio), FIndex - inicio);
            ++FIndex;
            return true;
        }
        out = QString(reinterpret_cast<const QChar*>(FJson + inicio), FIndex - inicio);
        while (FIndex < FJsonLength) {
            const char16_t c = FJson[FIndex];
            if (c == u'"') {
                ++FIndex;
                return true;
            }
            if (c != u'\\') {
                inicio = FIndex;
                while (FIndex < FJsonLength && FJson[FIndex] != u'"' && FJson[FIndex] != u'\\')
                    ++FIndex;
                out.append(reinterpret_cast<const QChar*>(FJson + inicio), FIndex - inicio);
                continue;
            }
            if (++FIndex >= FJsonLength)
                return false;
            // Escapes not listed below keep the escaped character itself, so \/ gives / and \q
            // gives q.
            const char16_t e = FJson[FIndex++];
            switch (e) {
            case u'b':
                out.append(QChar(u'\b'));
                break;
            case u'f':
                out.append(QChar(u'\f'));
                break;
            case u'n':
                out.append(QChar(u'\n'));
                break;
            case u'r':
                out.append(QChar(u'\r'));
                break;
            case u't':
                out.append(QChar(u'\t'));
                break;
            case u'u': {
                if (FJsonLength - FIndex < 4)
                    return false;
                int code = 0;
                for (int i = 0; i < 4; ++i) {
                    const int h = Hex(FJson[FIndex + i]);
                    if (h < 0)
                        return false;
                    code = code * 16 + h;
                }
                FIndex += 4;
                out.append(QChar(char16_t(code)));
                break;
            }
            default:
                out.append(QChar(e));
                break;
            }
        }
        // Reached when the text ends before the closing quote.
        return false;
    }

    bool LerArray(TJsonData& doc, int profundidade)
    {
        if (profundidade > TJsonData::MaxProfundidade)
            return false;
        ++FIndex; // '['
        // The kind is set before the elements are read, so a document that fails partway still
        // says array until FromJson resets it.
        doc.FVKind = jtkArray;
        PulaBrancos();
        // An empty array closes at once. A trailing comma such as [1,] fails, because LerValor
        // then finds no value.
        if (FIndex < FJsonLength && FJson[FIndex] == u']') {
            ++FIndex;
            return true;
        }
        for (;;) {
            Variant v;
            if (!LerValor(v, profundidade))
                return false;
            doc.FValues.append(std::move(v));
            PulaBrancos();
            if (FIndex >= FJsonLength)
                return false;
            // After each element only ']' or ',' may follow.
            const char16_t c = FJson[FIndex++];
            if (c == u']')
                return true;
            if (c != u',')
                return false;
        }
    }

    static bool InicioNome(char16_t c)
    {
        return c == u'$' || c == u'_' || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
    }
    static bool ParteNome(char16_t c)
    {
        return c == u'_' || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
    }

    bool LerNome(QString& nome)
    {
        PulaBrancos();
        if (FIndex >= FJsonLength)
            return false;
        // A quoted name without escapes takes the fast path. Otherwise LerString decodes it,
        // starting from the opening quote.
        if (FJson[FIndex] == u'"') {
            qsizetype fim = FIndex + 1;
            while (fim < FJsonLength && FJson[fim] != u'"' && FJson[fim] != u'\\')
                ++fim;
            if (fim < FJsonLength && FJson[fim] == u'"') { // no escapes: the text between the quotes
                nome = Nome(FIndex + 1, fim - FIndex - 1);
                FIndex = fim + 1;
            } else if (!LerString(nome)) {
                return false;
            }
            PulaBrancos();
            return FIndex < FJsonLength && FJson[FIndex++] == u':';
        }
        // An unquoted name must be followed directly by ':' or '=', with no blank in between:
        // {id:1} and {id=1} read, but {id :1} fails.
        if (!InicioNome(FJson[FIndex]))
            return false;
        const qsizetype inicio = FIndex++;
        while (FIndex < FJsonLength && ParteNome(FJson[FIndex]))
            ++FIndex;
        if (FIndex >= FJsonLength || (FJson[FIndex] != u':' && FJson[FIndex] != u'='))
            return false;
        nome = Nome(inicio, FIndex - inicio);
        ++FIndex;
        return true;
    }

    // Lists of entities repeat the same member names in every object: a name already seen is shared instead
    // of allocated again.
    QString Nome(qsizetype inicio, qsizetype tamanho)
    {
        // A linear search over at most 64 remembered names; a name outside that set is allocated
        // each time it appears.
        const QStringView nome(FJson + inicio, tamanho);
        for (const QString& visto : FNomesVistos)
            if (visto.size() == tamanho && QStringView(visto) == nome)
                return visto;
        QString novo = nome.toString();
        if (FNomesVistos.size() < 64)
            FNomesVistos.append(novo);
        return novo;
    }
    QList<QString> FNomesVistos;

    bool LerObjeto(TJsonData& doc, int profundidade)
    {
        if (profundidade > TJsonData::MaxProfundidade)
            return false;
        ++FIndex; // '{'
        doc.FVKind = jtkObject;
        PulaBrancos();
        if (FIndex < FJsonLength && FJson[FIndex] == u'}') {
            ++FIndex;
            return true;
        }
        for (;;) {
            QString nome;
            if (!LerNome(nome))
                return false;
            Variant v;
            if (!LerValor(v, profundidade))
                return false;
            // Name and value are appended together, keeping FNames and FValues aligned by index.
            doc.FNames.append(std::move(nome));
            doc.FValues.append(std::move(v));
            PulaBrancos();
            if (FIndex >= FJsonLength)
                return false;
            const char16_t c = FJson[FIndex++];
            if (c == u'}')
                return true;
            if (c != u',')
                return false;
        }
    }
};

void TJsonData::Init()
{
    FVKind = jtkUndefined;
    FNull = false;
    FNames.clear();
    FValues.clear();
}

void TJsonData::Init(const QString& json)
{
    if (FromJson(json))
        return;
    Init();
    // Only the exact text null, with no surrounding blanks, gets this treatment; any other failure
    // leaves an undefined document.
    if (json == QLatin1String("null")) {
        // The single word null reads as an object without members.
        FVKind = jtkObject;
        FNull = true;
    }
}

void TJsonData::InitFrom(const QList<Variant>& values)
{
    Init();
    FVKind = jtkArray;
    FValues = values;
}

bool TJsonData::FromJson(const QString& json)
{
    // Reset before parsing so the parser appends to empty lists, and again on failure so no
    // partial members remain.
    Init();
    TJsonParser parser(json);
    if (parser.LerDocumento(*this))
        return true;
    Init();
    return false;
}

QString TJsonData::ToJson() const
{
    // An undefined document writes null. An object flagged null writes {}, since FNull is not
    // consulted here.
    if (FVKind == jtkUndefined)
        return QStringLiteral("null");
    QString out;
    out.reserve(16 + FValues.size() * 16);
    out += FVKind == jtkObject ? QLatin1Char('{') : QLatin1Char('[');
    for (qsizetype i = 0; i < FValues.size(); ++i) {
        if (i > 0)
            out += QLatin1String(", ");
        if (FVKind == jtkObject) {
            // Names are escaped through StringToJson, and members are separated by a comma and a
            // space.
            out += TJsonBrObject::StringToJson(FNames[i]);
            out += QLatin1Char(':');
        }
        out += TJsonBrObject::ValueToJson(FValues[i]);
    }
    out += FVKind == jtkObject ? QLatin1Char('}') : QLatin1Char(']');
    return out;
}

// Exact, case-sensitive match; when a name repeats, the first occurrence wins.
int TJsonData::NameIndex(const QString& name) const { return int(FNames.indexOf(name)); }

Variant TJsonData::Value(const QString& name) const
{
    const int i = NameIndex(name);
    // A missing name gives Null, which cannot be told apart from a member whose value is null.
    return i < 0 ? Variant::Null() : FValues[i];
}

void TJsonData::AddValue(const Variant& value)
{
    // An undefined document becomes an array on its first AddValue.
    if (FVKind == jtkObject)
        throw EJsonBrException(QStringLiteral("AddValue() over object"));
    FVKind = jtkArray;
    FValues.append(value);
}

void TJsonData::AddNameValue(const QString& name, const Variant& value)
{
    if (FVKind == jtkArray)
        throw EJsonBrException(QStringLiteral("AddNameValue(%1) over array").arg(name));
    FVKind = jtkObject;
    // Adding a member clears the null flag, so the document writes as a normal object.
    FNull = false;
    FNames.append(name);
    FValues.append(value);
}

void TJsonData::SetValue(const QString& name, const Variant& value)
{
    if (name.isEmpty())
        throw EJsonBrException(QStringLiteral("Unexpected Value['']"));
    const int i = NameIndex(name);
    // In an object, replaces the first member with that name. Otherwise it appends through
    // AddNameValue, which throws for an array and turns an undefined document into an object.
    if (i >= 0 && FVKind == jtkObject)
        FValues[i] = value;
    else
        AddNameValue(name, value);
}
