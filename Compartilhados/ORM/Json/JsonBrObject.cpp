/*
 * Converts mapped entity objects and lists to JSON text and fills them back from parsed TJsonData
 * documents. Writing runs Escreve → EscreveValor for each property, appending to one shared output
 * string and recursing for nested objects and lists. Reading runs JsonToObject → PreencheObjeto →
 * AtribuirPropriedade, matching each member name against per-class property metadata.
 * ObterPropMeta builds that metadata once per TvxMetaClasse and keeps it in a mutex-guarded static
 * hash that is never erased, so the references it hands out stay valid. The value helpers
 * (StringToJson, ValueToJson, the DynArray writers) are also used by TJsonData::ToJson.
 */
#include "Compartilhados/ORM/Json/JsonBrObject.h"

#include "Compartilhados/ORM/Json/JsonBrUtils.h"
#include "Compartilhados/ORM/vxErro.h"
#include "platform/rtl/Numbers.h"
#include "platform/rtl/Text.h"

#include <QHash>
#include <QMutex>

namespace {

// Variant type codes as the original's JSON errors name them.
int CodigoTipoVariant(const Variant& v)
{
    // Each Variant kind maps to a fixed integer that DocumentoOuErro puts in its error text; a
    // kind not listed falls through to 0.
    switch (v.tipo()) {
    case Variant::Tipo::Empty:
        return 0;
    case Variant::Tipo::Null:
        return 1;
    case Variant::Tipo::Integer:
        return 3;
    case Variant::Tipo::Double:
        return 5;
    case Variant::Tipo::Currency:
        return 6;
    case Variant::Tipo::DataHora:
        return 7;
    case Variant::Tipo::Boolean:
        return 11;
    case Variant::Tipo::Int64:
        return 20;
    case Variant::Tipo::String:
        return 258;
    case Variant::Tipo::Bytes:
        return 8209;
    case Variant::Tipo::Json:
        return 272;
    }
    return 0;
}

// Returns the document held in a Variant, or throws EJsonBrException with the kind code. Callers
// use it where a nested object or array must be present, so a scalar in that place aborts the
// read; inside AtribuirPropriedade the exception reaches FalhaSetValue.
const TJsonData& DocumentoOuErro(const Variant& v)
{
    const TJsonData* doc = v.json();
    if (!doc)
        throw EJsonBrException(QStringLiteral("JSONBrVariantData.Data(%1<>JSONVariant)").arg(CodigoTipoVariant(v)));
    return *doc;
}

// FormatJsonDate gives empty text for a serial of 0, which is written as the bare literal null;
// any other serial is written as quoted text, such as "yyyy-mm-dd hh:nn:ss" when it has a time of
// day.
void EscreveData(QString& out, rtl::TDateTime serial)
{
    const QString texto = FormatJsonDate(serial);
    if (texto.isEmpty()) {
        out += QLatin1String("null");
    } else {
        out += QLatin1Char('"');
        out += texto;
        out += QLatin1Char('"');
    }
}

// Builds "[a, b, c]" by calling item on each element and joining the results with a comma and a
// space; an empty list gives "[]". Works for any list with size() and operator[].
template <class L, class F>
QString ArrayTexto(const L& lista, F&& item)
{
    QString out(QLatin1Char('['));
    for (qsizetype i = 0; i < lista.size(); ++i) {
        if (i > 0)
            out += QLatin1String(", ");
        out += item(lista[i]);
    }
    out += QLatin1Char(']');
    return out;
}

// The pieces of an array text that is not a document: brackets and quotes dropped, split at commas.
QStringList PecasDeArray(const Variant& valor)
{
    QString texto = valor.toString();
    texto.remove(QLatin1Char('[')).remove(QLatin1Char(']')).remove(QLatin1Char('"'));
    // Text that is blank after stripping gives no pieces rather than one empty piece, so "[]"
    // reads as an empty list.
    if (rtl::trim(texto).isEmpty())
        return {};
    QStringList pecas = texto.split(QLatin1Char(','));
    // Only leading blanks are trimmed: "[1, 2]" becomes "1, 2", which splits into "1" and " 2" and
    // then into "1" and "2".
    for (auto& p : pecas)
        p = rtl::trimLeft(p);
    return pecas;
}

double DoubleComPonto(const QString& texto)
{
    bool ok = false;
    const double v = rtl::trim(texto).toDouble(&ok);
    if (!ok)
        throw EvxErro(QStringLiteral("'%1' não é um valor de ponto flutuante válido").arg(texto));
    return v;
}

} // namespace

// ---- Value texts ----------------------------------------------------------------------------------------------

namespace {

// Appends the JSON string literal of a text to out.
void AcrescentaString(QString& out, QStringView texto)
{
    // First finds where escaping is first needed and appends everything before that point in one
    // call, so text with nothing to escape is copied whole.
    const QChar* d = texto.data();
    const qsizetype n = texto.size();
    qsizetype primeiro = 0;
    while (primeiro < n) {
        const char16_t c = d[primeiro].unicode();
        if (c < 32 || c == u'"' || c == u'\\')
            break;
        ++primeiro;
    }
    out += QLatin1Char('"');
    out.append(d, primeiro);
    static const char hex[] = "0123456789ABCDEF";
    for (qsizetype i = primeiro; i < n; ++i) {
        const char16_t c = d[i].unicode();
        switch (c) {
        case u'\b':
            out += QLatin1String("\\b");
            break;
        case u'\t':
            out += QLatin1String("\\t");
            break;
        case u'\n':
            out += QLatin1String("\\n");
            break;
        case u'\f':
            out += QLatin1String("\\f");
            break;
        case u'\r':
            out += QLatin1String("\\r");
            break;
        case u'"':
            out += QLatin1String("\\\"");
            break;
        case u'\\':
            out += QLatin1String("\\\\");
            break;
        default:
            if (c < 32) {
                out += QLatin1String("\\u00");
                out += QLatin1Char(hex[c >> 4]);
                out += QLatin1Char(hex[c & 15]);
            } else {
                out += d[i];
            }
        }
    }
    out += QLatin1Char('"');
}

} // namespace

QString TJsonBrObject::StringToJson(const QString& AText)
{
    QString out;
    // The reservation covers the text plus its two quotes, which is the exact size when nothing
    // needs escaping.
    out.reserve(AText.size() + 2);
    AcrescentaString(out, AText);
    return out;
}

QString TJsonBrObject::ValueToJson(const Variant& AValue)
{
    switch (AValue.tipo()) {
    case Variant::Tipo::Json:
        // A document writes itself through TJsonData::ToJson, which calls back into ValueToJson
        // for each of its values.
        return AValue.json()->ToJson();
    case Variant::Tipo::Empty:
    case Variant::Tipo::Null:
        return QStringLiteral("null");
    case Variant::Tipo::DataHora: {
        QString out;
        EscreveData(out, AValue.toDateTime());
        return out;
    }
    case Variant::Tipo::Boolean:
        return AValue.toBoolean() ? QStringLiteral("true") : QStringLiteral("false");
    case Variant::Tipo::Integer:
    case Variant::Tipo::Int64:
        // Both integer widths go through toInt64, so every digit is kept.
        return QString::number(AValue.toInt64());
    case Variant::Tipo::Double:
        return NumeroParaJson(AValue.toDouble());
    case Variant::Tipo::Currency:
        return NumeroParaJson(AValue.toCurrency());
    case Variant::Tipo::String:
        return StringToJson(AValue.stringRef());
    case Variant::Tipo::Bytes:
        // Bytes are written as a JSON string of their toString text.
        return StringToJson(AValue.toString());
    }
    return QStringLiteral("null");
}

// A parse failure leaves an undefined document inside the Variant instead of raising. The bare
// text null becomes an object flagged as null (see TJsonData::Init).
Variant TJsonBrObject::JsonVariant(const QString& AJson) { return Variant(TJsonData(AJson)); }

Variant TJsonBrObject::JsonVariant(const QList<Variant>& AValues)
{
    TJsonData doc;
    // Builds an array document that holds copies of the given values and has no names.
    doc.InitFrom(AValues);
    return Variant(std::move(doc));
}

QString TJsonBrObject::DynArrayStringToJson(const QStringList& AValue)
{
    return ArrayTexto(AValue, [](const QString& s) { return StringToJson(s); });
}

QString TJsonBrObject::DynArrayIntegerToJson(const QList<qint32>& AValue)
{
    return ArrayTexto(AValue, [](qint32 v) { return QString::number(v); });
}

// 64-bit integers are written with all their digits, never through a double.
QString TJsonBrObject::DynArrayInt64ToJson(const QList<qint64>& AValue)
{
    return ArrayTexto(AValue, [](qint64 v) { return QString::number(v); });
}

QString TJsonBrObject::DynArrayDoubleToJson(const QList<double>& AValue)
{
    return ArrayTexto(AValue, [](double v) { return NumeroParaJson(v); });
}

// ---- Metadata -------------------------------------------------------------------------------------------------

const QList<TJsonBrObject::TPropMeta>& TJsonBrObject::ObterPropMeta(const TvxMetaClasse& meta)
{
    static QMutex lock;
    // The cache is keyed by the address of the TvxMetaClasse, and no entry is ever removed.
    static QHash<const TvxMetaClasse*, std::shared_ptr<const QList<TPropMeta>>> cache;
    {
        // The lock is held only for the lookup. The list is built outside the lock, so two threads
        // may build the same class at once; the first one to store its list wins, as below.
        QMutexLocker locker(&lock);
        auto it = cache.constFind(&meta);
        if (it != cache.constEnd())
            return **it;
    }
    auto lista = std::make_shared<QList<TPropMeta>>();
    for (const auto& p : meta.Propriedades) {
        TPropMeta m;
        m.Prop = &p;
        // The key is escaped and followed by ':' once here, so the writer appends it for each
        // object without escaping again; for example, key Nome gives "Nome": with the quotes.
        m.NomeJson = StringToJson(p.JsonKey()) + QLatin1Char(':');
        m.Kind = p.Tipo;
        const QString alias = p.FieldAlias();
        // Reading key: the field alias when it is set, otherwise the PostgreSQL column name.
        m.ChaveLeitura = alias.isEmpty() ? p.ColumnNamePg() : alias;
        lista->append(std::move(m));
    }
    // Marks each property whose reading key equals another property's key, ignoring case. The
    // reader then skips its positional fast match and scans the whole list, so the earliest
    // property with that key wins. This quadratic pass runs once per class.
    for (qsizetype i = 0; i < lista->size(); ++i)
        for (qsizetype j = 0; j < lista->size(); ++j)
            if (i != j && (*lista)[i].ChaveLeitura.compare((*lista)[j].ChaveLeitura, Qt::CaseInsensitive) == 0)
                (*lista)[i].ChaveUnica = false;
    QMutexLocker locker(&lock);
    // A list already stored by another thread stays: callers may hold references to it.
    auto it = cache.constFind(&meta);
    if (it == cache.constEnd())
        it = cache.insert(&meta, std::move(lista));
    // The reference points into a list owned by a shared_ptr stored in a hash that never erases,
    // so it stays valid after the lock is released.
    return **it;
}

// ---- Writer ---------------------------------------------------------------------------------------------------

QString TJsonBrObject::ObjectToJson(const TvxObjeto* AObject, bool AStoreClassName) const
{
    QString out;
    Escreve(out, AObject, AStoreClassName);
    return out;
}

void TJsonBrObject::Escreve(QString& out, const TvxObjeto* AObject, bool AStoreClassName)
{
    // nil writes null both at the top level and for a nested object property.
    if (!AObject) {
        out += QLatin1String("null");
        return;
    }
    // Lists are checked before metadata. A TvxListaObjetos writes its items as an array, each one
    // through Escreve again, so an item may itself be a list or null.
    if (auto lista = dynamic_cast<const TvxListaObjetos*>(AObject)) {
        out += QLatin1Char('[');
        for (int i = 0; i < lista->Count(); ++i) {
            if (i > 0)
                out += QLatin1String(", ");
            const qsizetype inicio = out.size();
            Escreve(out, lista->ItemObjeto(i), AStoreClassName);
            // The first item tells roughly how long the others are: one allocation for the whole list.
            if (i == 0 && lista->Count() > 1) {
                // Example: if the first of 1001 items took 200 characters, the estimate is
                // (200+2)*1000*9/8 = 227250 more characters. The +2 covers the ", " separator, the
                // 9/8 adds an eighth of slack, and the total is capped at 64M characters.
                const qsizetype estimativa = (out.size() - inicio + 2) * (lista->Count() - 1) * 9 / 8;
                out.reserve(out.size() + qMin<qsizetype>(estimativa, 64 << 20));
            }
        }
        out += QLatin1Char(']');
        return;
    }
    const TvxMetaClasse* meta = AObject->MetaClasse();
    // An object whose class has no metadata is written as null.
    if (!meta) {
        out += QLatin1String("null");
        return;
    }
    const auto& props = ObterPropMeta(*meta);
    out += QLatin1Char('{');
    bool primeiro = true;
    if (AStoreClassName) {
        // With AStoreClassName set, the class name comes first as a "ClassName" member, ahead of
        // all mapped properties.
        out += QLatin1String("\"ClassName\":\"") + meta->Nome + QLatin1Char('"');
        primeiro = false;
    }
    for (const auto& m : props) {
        if (!primeiro)
            out += QLatin1Char(',');
        primeiro = false;
        out += m.NomeJson;
        // Any std::exception from reading a property is rethrown as EvxErro, which carries the
        // property name and the cause's message.
        try {
            EscreveValor(out, *m.Prop, AObject, AStoreClassName);
        } catch (const std::exception& e) {
            throw EvxErro(
                QStringLiteral("Erro no GetValue() da propriedade [%1]\r\n%2").arg(m.Prop->Nome, MensagemDaExcecao(e)));
        }
    }
    out += QLatin1Char('}');
}

void TJsonBrObject::EscreveValor(QString& out, const TvxPropriedade& prop, const TvxObjeto* AObject,
                                 bool AStoreClassName)
{
    // Kinds stored directly are read through prop.Ref<T> and appended without building a Variant;
    // every kind not listed goes through GetValueOrNull in the default branch.
    switch (prop.Tipo) {
    case TvxTipo::Integer:
        out += QString::number(prop.Ref<qint32>(AObject));
        return;
    case TvxTipo::Int64:
        out += QString::number(prop.Ref<qint64>(AObject));
        return;
    case TvxTipo::Boolean:
        out += prop.Ref<bool>(AObject) ? QLatin1String("true") : QLatin1String("false");
        return;
    case TvxTipo::Double:
        out += NumeroParaJson(prop.Ref<double>(AObject));
        return;
    case TvxTipo::Currency:
        out += NumeroParaJson(prop.Ref<rtl::Currency>(AObject));
        return;
    case TvxTipo::String:
        AcrescentaString(out, prop.Ref<QString>(AObject));
        return;
    case TvxTipo::Blob:
        // Blob contents are written as a JSON string of their ToString text.
        AcrescentaString(out, prop.Ref<TBlob>(AObject).ToString());
        return;
    case TvxTipo::Objeto:
        // Nested objects recurse with the same AStoreClassName, so class names appear at every
        // level or at none.
        Escreve(out, prop.Objeto(AObject), AStoreClassName);
        return;
    case TvxTipo::ArrayString:
        out += DynArrayStringToJson(prop.Ref<QStringList>(AObject));
        return;
    case TvxTipo::ArrayInteger:
        out += DynArrayIntegerToJson(prop.Ref<QList<qint32>>(AObject));
        return;
    case TvxTipo::ArrayInt64:
        out += DynArrayInt64ToJson(prop.Ref<QList<qint64>>(AObject));
        return;
    case TvxTipo::ArrayDouble:
        out += DynArrayDoubleToJson(prop.Ref<QList<double>>(AObject));
        return;
    default: {
        // Calendar values, variants and Nullables: through their variant; a date of 0 is null.
        const Variant v = prop.GetValueOrNull(AObject);
        // Dates found here are written through EscreveData rather than ValueToJson.
        if (v.tipo() == Variant::Tipo::DataHora)
            EscreveData(out, v.toDateTime());
        else
            out += ValueToJson(v);
        return;
    }
    }
}

// ---- Reader ---------------------------------------------------------------------------------------------------

bool TJsonBrObject::JsonToObject(TvxObjeto* AObject, const QString& AJson) const
{
    // A nil target fails at once.
    if (!AObject)
        return false;
    const TJsonData doc(AJson);
    // jtkUndefined means the text parsed as neither an object, nor an array, nor the word null.
    if (doc.Kind() == jtkUndefined)
        return false;
    // The word null parses as an object flagged null and counts as success without touching the
    // object.
    if (doc.EhNull())
        return true;
    return PreencheObjeto(AObject, doc);
}

bool TJsonBrObject::PreencheListaDeTexto(TvxListaObjetos& lista, const QString& AJson)
{
    const TJsonData doc(AJson);
    // Only an array is accepted here. PreencheObjeto would accept an object document for a list
    // and change nothing, so that case is rejected first.
    if (doc.Kind() != jtkArray)
        return false;
    return PreencheObjeto(&lista, doc);
}

bool TJsonBrObject::PreencheObjeto(TvxObjeto* AObject, const TJsonData& doc)
{
    if (!AObject)
        return false;
    auto lista = dynamic_cast<TvxListaObjetos*>(AObject);
    if (doc.Kind() == jtkObject) {
        const TvxMetaClasse* meta = AObject->MetaClasse();
        // An object document given to a list, or to an object whose class has no metadata, is
        // accepted and ignored.
        if (lista || !meta)
            return true;
        const auto& props = ObterPropMeta(*meta);
        const auto& nomes = doc.Names();
        const auto& valores = doc.Values();
        // Checks length first, then exact equality, then a case-insensitive compare; the length
        // test rejects most mismatches cheaply.
        auto casa = [](const TPropMeta& m, const QString& nome) {
            return m.ChaveLeitura.size() == nome.size() &&
                   (m.ChaveLeitura == nome || m.ChaveLeitura.compare(nome, Qt::CaseInsensitive) == 0);
        };
        // Members usually come in property order (the writer's): the property after the last one matched is
        // tried first, when no other property answers to the same key.
        qsizetype proxima = 0;
        // Example: with properties A, B, C and members a, b, c, member a matches props[0] and sets
        // proxima to 1, then b matches props[1] on its first compare, and so on. A member out of
        // order falls back to a scan from the start.
        for (qsizetype i = 0; i < nomes.size(); ++i) {
            const QString& nome = nomes[i];
            qsizetype achada = -1;
            if (proxima < props.size() && props[proxima].ChaveUnica && casa(props[proxima], nome)) {
                achada = proxima;
            } else {
                for (qsizetype k = 0; k < props.size(); ++k)
                    if (casa(props[k], nome)) {
                        achada = k;
                        break;
                    }
            }
            // A member that matches no property is skipped without error.
            if (achada < 0)
                continue;
            // Members are applied in document order, so a repeated member overwrites the value set
            // by an earlier one.
            AtribuirPropriedade(*props[achada].Prop, AObject, valores[i]);
            proxima = achada + 1;
        }
        return true;
    }
    // Array documents fill only lists. Each element must itself be a document (DocumentoOuErro
    // throws otherwise). It gets a fresh item from NovoItem, and that item is appended only after
    // it fills. The first failing item stops the loop and leaves the earlier items in the list.
    if (doc.Kind() == jtkArray) {
        if (!lista)
            return false;
        for (const Variant& elemento : doc.Values()) {
            const TJsonData& filho = DocumentoOuErro(elemento);
            std::unique_ptr<TvxObjeto> item = lista->NovoItem();
            if (!PreencheObjeto(item.get(), filho))
                return false;
            lista->AdicionaObjeto(std::move(item));
        }
        return true;
    }
    // Any other kind of document, such as an undefined one, is a failure.
    return false;
}

void TJsonBrObject::AtribuirPropriedade(const TvxPropriedade& prop, TvxObjeto* AObject, const Variant& valor)
{
    // Every exception raised while converting or storing a value is passed to prop.FalhaSetValue
    // together with the property.
    try {
        switch (prop.Tipo) {
        case TvxTipo::Integer:
            // A value that is null, empty or has empty text leaves an integer field unchanged.
            // Boolean, Double and Currency are instead reset to false or zero.
            if (!valor.isNullOrEmpty() && !valor.toString().isEmpty())
                prop.Ref<qint32>(AObject) = valor.toInt32();
            return;
        case TvxTipo::Int64:
            if (!valor.isNullOrEmpty() && !valor.toString().isEmpty())
                prop.Ref<qint64>(AObject) = valor.toInt64();
            return;
        case TvxTipo::Boolean:
            prop.Ref<bool>(AObject) = !valor.isNullOrEmpty() && valor.toBoolean();
            return;
        case TvxTipo::Double:
            prop.Ref<double>(AObject) = valor.isNullOrEmpty() ? 0.0 : valor.toDouble();
            return;
        case TvxTipo::Currency:
            prop.Ref<rtl::Currency>(AObject) = valor.isNullOrEmpty() ? rtl::Currency() : valor.toCurrency();
            return;
        case TvxTipo::Data:
        case TvxTipo::Hora:
        case TvxTipo::DataHora:
            *static_cast<rtl::TDateTime*>(prop.FEndereco(AObject)) =
                valor.isNullOrEmpty() ? 0.0 : ParseJsonDate(valor.toString());
            return;
        case TvxTipo::String:
            // Strings take the variant's toString text whatever the value's kind.
            prop.Ref<QString>(AObject) = valor.toString();
            return;
        case TvxTipo::Variant:
            prop.Ref<Variant>(AObject) = valor;
            return;
        case TvxTipo::Blob:
            prop.Ref<TBlob>(AObject).ToStringBytes(valor.toString());
            return;
        case TvxTipo::Nullable:
            prop.SetNullableFromVariant(AObject, valor);
            return;
        case TvxTipo::Objeto: {
            // null leaves the object as it is, so an envelope written with a nil list reads back.
            if (valor.isNullOrEmpty())
                return;
            const TJsonData& doc = DocumentoOuErro(valor);
            if (TvxObjeto* atual = prop.Objeto(AObject))
                PreencheObjeto(atual, doc);
            return;
        }
        case TvxTipo::ArrayString: {
            QStringList lista;
            // A parsed array document keeps each element: strings as they are, other elements as
            // their JSON text, so the number 5 gives "5". Any other value, such as a string
            // holding "[a, b]", is split by PecasDeArray.
            if (const TJsonData* doc = valor.json(); doc && doc->Kind() == jtkArray) {
                for (const Variant& e : doc->Values())
                    lista.append(e.tipo() == Variant::Tipo::String ? e.stringRef() : ValueToJson(e));
            } else {
                lista = PecasDeArray(valor);
            }
            prop.Ref<QStringList>(AObject) = lista;
            return;
        }
        case TvxTipo::ArrayInteger: {
            QList<qint32> lista;
            // Integer arrays are built from the pieces of the value's text; a piece that
            // rtl::strToInt rejects ends in FalhaSetValue.
            for (const QString& p : PecasDeArray(valor))
                lista.append(rtl::strToInt(p));
            prop.Ref<QList<qint32>>(AObject) = lista;
            return;
        }
        case TvxTipo::ArrayInt64: {
            QList<qint64> lista;
            for (const QString& p : PecasDeArray(valor))
                lista.append(rtl::strToInt64(p));
            prop.Ref<QList<qint64>>(AObject) = lista;
            return;
        }
        case TvxTipo::ArrayDouble: {
            QList<double> lista;
            // A piece that is not a number with '.' raises EvxErro, which the catch below passes
            // to FalhaSetValue.
            for (const QString& p : PecasDeArray(valor))
                lista.append(DoubleComPonto(p));
            prop.Ref<QList<double>>(AObject) = lista;
            return;
        }
        // Any other property kind is left as it is.
        default:
            return;
        }
    } catch (const std::exception& e) {
        prop.FalhaSetValue(e);
    }
}

// Lets a document fill an object or a list directly, under the same rules as PreencheObjeto.
bool TJsonData::ToObject(TvxObjeto* object) const { return TJsonBrObject::PreencheObjeto(object, *this); }
