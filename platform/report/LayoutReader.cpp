/*
 * Turns the JSON text of a label layout into a LayoutDefinition, checking each value it reads and
 * throwing LayoutError at the first problem. The error carries the source name and a JSON path
 * such as "pages[0].bands[1].objects[2] (Name)". LayoutReader::read builds one Reader per
 * document, whose document method walks the root, pages, bands and objects, then the rules,
 * through small typed getters that apply a default, a lower bound or a type check. The Reader
 * collects lower-cased object names, so names must be unique across the whole layout, and rules
 * are read only after every page. readFile registers the compiled-in layouts under ":/layouts"
 * before it opens a path.
 */
#include "platform/report/LayoutReader.h"

#include "platform/report/ReportError.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

// The resource file generated from forms/layouts (see platform/report/CMakeLists.txt) lives in this static
// library; calling its initialiser registers it and keeps the linker from dropping it.
static void initLayoutResources()
{
    // Q_INIT_RESOURCE has to be used outside any namespace, which is why this wrapper sits at file
    // scope instead of inside report.
    Q_INIT_RESOURCE(etiqueta_layouts);
}

namespace report {

namespace {

// The only value accepted for the root "format" key; any other text is refused before the rest of
// the document is read.
const QString kFormat = QStringLiteral("etiqueta-layout/1");

// Reading context: the file name for messages and the JSON path of the node being read.
class Reader {
public:
    // m_file is used only to label errors and the sourceFile of the result; the reader never opens
    // it.
    explicit Reader(const QString& fileName) : m_file(fileName) {}

    // Every validation failure goes through here. The reason is prefixed with the location, so
    // where "pages[0]" and why "x" give "pages[0]: x"; an empty location, used for root-level
    // problems, leaves the reason bare.
    [[noreturn]] void fail(const QString& where, const QString& why) const
    {
        throw LayoutError(m_file, where.isEmpty() ? why : QStringLiteral("%1: %2").arg(where, why));
    }

    // Rejects an object holding any key outside keys, naming the first unknown one met while
    // iterating. Missing keys are not checked here; the getters handle them. The allowed set is
    // rebuilt on each call.
    void allowOnly(const QJsonObject& o, const QString& where, std::initializer_list<const char*> keys) const
    {
        QSet<QString> allowed;
        for (const char* k : keys)
            allowed.insert(QString::fromLatin1(k));
        for (auto it = o.begin(); it != o.end(); ++it)
            if (!allowed.contains(it.key()))
                fail(where, QStringLiteral("chave desconhecida \"%1\"").arg(it.key()));
    }

    // A missing key arrives as an undefined value and fails here, which is how required sections
    // such as "when" are enforced.
    QJsonObject object(const QJsonValue& v, const QString& where) const
    {
        if (!v.isObject())
            fail(where, QStringLiteral("deveria ser um objeto JSON"));
        return v.toObject();
    }

    // As with object, an undefined value fails, so "pages", "bands", "objects" and "then" are
    // required wherever they are read through this.
    QJsonArray array(const QJsonValue& v, const QString& where) const
    {
        if (!v.isArray())
            fail(where, QStringLiteral("deveria ser uma lista"));
        return v.toArray();
    }

    // A missing key fails when required and otherwise yields fallback. A present key must hold a
    // JSON string; null is not treated as missing and fails as a non-string.
    QString string(const QJsonObject& o, const char* key, const QString& where, bool required,
                   const QString& fallback = {}) const
    {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined()) {
            if (required)
                fail(where, QStringLiteral("falta \"%1\"").arg(QLatin1String(key)));
            return fallback;
        }
        if (!v.isString())
            fail(where, QStringLiteral("\"%1\" deveria ser um texto").arg(QLatin1String(key)));
        return v.toString();
    }

    // Accepts JSON numbers only; numeric text or booleans fail. The bound is inclusive: with min
    // 0, a value of 0 passes and -0.5 fails. The fallback is returned as is and never compared
    // with min.
    double number(const QJsonObject& o, const char* key, const QString& where, bool required, double fallback = 0,
                  double min = -1e9) const
    {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined()) {
            if (required)
                fail(where, QStringLiteral("falta \"%1\"").arg(QLatin1String(key)));
            return fallback;
        }
        if (!v.isDouble())
            fail(where, QStringLiteral("\"%1\" deveria ser um número").arg(QLatin1String(key)));
        const double d = v.toDouble();
        if (d < min)
            fail(where, QStringLiteral("\"%1\" não pode ser menor que %2").arg(QLatin1String(key)).arg(min));
        return d;
    }

    // Has no required flag: a missing key yields fallback, and anything present other than true or
    // false fails.
    bool boolean(const QJsonObject& o, const char* key, const QString& where, bool fallback) const
    {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined())
            return fallback;
        if (!v.isBool())
            fail(where, QStringLiteral("\"%1\" deveria ser true ou false").arg(QLatin1String(key)));
        return v.toBool();
    }

    // A missing or null key yields fallback. The value must be a string starting with '#' that
    // QColor::fromString accepts, so "#ff0000" passes while "red" fails even though QColor parses
    // it; a non-string becomes empty text and fails.
    QColor colour(const QJsonObject& o, const char* key, const QString& where, const QColor& fallback) const
    {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined() || v.isNull())
            return fallback;
        const QString s = v.isString() ? v.toString() : QString();
        const QColor c = QColor::fromString(s);
        if (!c.isValid() || !s.startsWith(u'#'))
            fail(where, QStringLiteral("cor inválida em \"%1\" (use #rrggbb)").arg(QLatin1String(key)));
        return c;
    }

    LayoutDefinition document(const QByteArray& json);

private:
    // These are non-const because layoutObject, reached through page and band, records names in
    // m_objectNames.
    PageDefinition page(const QJsonObject& o, const QString& where);
    Band band(const QJsonObject& o, const QString& where);
    LayoutObject layoutObject(const QJsonObject& o, const QString& where);
    FrameSpec frame(const QJsonValue& v, const QString& where) const;
    FontStyle font(const QJsonValue& v, const QString& where) const;
    Condition condition(const QJsonValue& v, const QString& where) const;
    std::vector<RuleAction> actions(const QJsonValue& v, const QString& where) const;

    QString m_file;
    // Filled by layoutObject and consulted by actions; because the set spans the whole document,
    // the same name on two pages is still a repeat.
    QSet<QString> m_objectNames; // lower-cased, for uniqueness and rule checks
};

// Gives the text stored in Condition::values. Whole numbers lose their decimal part (3.0 gives
// "3"), other numbers keep up to 15 significant digits (2.5 gives "2.5"), booleans become "True"
// or "False", and null or anything else gives empty text.
QString valueText(const QJsonValue& v)
{
    if (v.isString())
        return v.toString();
    if (v.isBool())
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    if (v.isDouble()) {
        const double d = v.toDouble();
        if (d == double(qint64(d)))
            return QString::number(qint64(d));
        return QString::number(d, 'g', 15);
    }
    return {};
}

LayoutDefinition Reader::document(const QByteArray& json)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    // The parser's byte offset goes into the message so a syntax error can be found in the file.
    if (error.error != QJsonParseError::NoError)
        fail({}, QStringLiteral("JSON inválido na posição %1: %2").arg(error.offset).arg(error.errorString()));
    if (!doc.isObject())
        fail({}, QStringLiteral("o arquivo deveria conter um objeto JSON"));
    const QJsonObject root = doc.object();
    // Unknown root keys are refused before "format" is checked, and "format" itself is required.
    allowOnly(root, QStringLiteral("raiz"), {"format", "name", "title", "datasets", "variables", "pages", "rules"});
    const QString format = string(root, "format", QStringLiteral("raiz"), true);
    if (format != kFormat)
        fail({}, QStringLiteral("formato \"%1\" desconhecido (esperado \"%2\")").arg(format, kFormat));

    LayoutDefinition def;
    def.sourceFile = m_file;
    def.name = string(root, "name", QStringLiteral("raiz"), true);
    // Whitespace-only names are refused as well; "title" is optional and stays empty when absent.
    if (def.name.trimmed().isEmpty())
        fail({}, QStringLiteral("\"name\" vazio"));
    def.title = string(root, "title", QStringLiteral("raiz"), false);

    if (root.contains(QLatin1String("datasets"))) {
        const QJsonArray list = array(root.value(QLatin1String("datasets")), QStringLiteral("datasets"));
        for (int i = 0; i < list.size(); ++i) {
            // Each entry must be a non-empty string; repeated names are not merged here.
            if (!list[i].isString() || list[i].toString().isEmpty())
                fail(QStringLiteral("datasets[%1]").arg(i), QStringLiteral("deveria ser um nome"));
            def.datasets << list[i].toString();
        }
    }
    if (root.contains(QLatin1String("variables"))) {
        const QJsonObject vars = object(root.value(QLatin1String("variables")), QStringLiteral("variables"));
        for (auto it = vars.begin(); it != vars.end(); ++it) {
            const QJsonValue v = it.value();
            // Variables hold scalars only. Null becomes an empty QString, whole numbers become
            // qint64 and others double, so 4 gives qint64 4 and 4.5 stays 4.5.
            if (v.isObject() || v.isArray())
                fail(QStringLiteral("variables.%1").arg(it.key()),
                     QStringLiteral("valor deveria ser texto, número ou booleano"));
            QVariant value;
            if (v.isString())
                value = v.toString();
            else if (v.isBool())
                value = v.toBool();
            else if (v.isDouble())
                value = (v.toDouble() == double(qint64(v.toDouble()))) ? QVariant(qint64(v.toDouble()))
                                                                       : QVariant(v.toDouble());
            else
                value = QString();
            def.variables.emplace_back(it.key(), value);
        }
    }

    const QJsonArray pages = array(root.value(QLatin1String("pages")), QStringLiteral("pages"));
    // "pages" is required by array; an empty list is refused separately.
    if (pages.isEmpty())
        fail(QStringLiteral("pages"), QStringLiteral("o layout não tem páginas"));
    for (int i = 0; i < pages.size(); ++i) {
        const QString where = QStringLiteral("pages[%1]").arg(i);
        def.pages.push_back(page(object(pages[i], where), where));
    }
    // Each data band's dataset is appended unless already listed, ignoring case, so explicit
    // "datasets" entries keep their spelling and come first: ["Itens"] plus a band on "itens"
    // stays ["Itens"].
    for (const PageDefinition& p : def.pages)
        for (const Band& b : p.bands)
            if (b.kind == BandKind::Data && !def.datasets.contains(b.dataset, Qt::CaseInsensitive))
                def.datasets << b.dataset;

    // Rules are read last so that actions can check object names against the complete
    // m_objectNames set.
    if (root.contains(QLatin1String("rules"))) {
        const QJsonArray rules = array(root.value(QLatin1String("rules")), QStringLiteral("rules"));
        for (int i = 0; i < rules.size(); ++i) {
            const QString where = QStringLiteral("rules[%1]").arg(i);
            const QJsonObject r = object(rules[i], where);
            allowOnly(r, where, {"when", "then", "else"});
            Rule rule;
            rule.when = condition(r.value(QLatin1String("when")), where + QStringLiteral(".when"));
            rule.then = actions(r.value(QLatin1String("then")), where + QStringLiteral(".then"));
            // "else" is read only when present; otherwise keeps its default.
            if (r.contains(QLatin1String("else")))
                rule.otherwise = actions(r.value(QLatin1String("else")), where + QStringLiteral(".else"));
            def.rules.push_back(std::move(rule));
        }
    }
    return def;
}

PageDefinition Reader::page(const QJsonObject& o, const QString& where)
{
    allowOnly(o, where, {"name", "width", "height", "columns", "columnWidth", "columnGap", "dataBottom", "bands"});
    PageDefinition p;
    // "name" defaults to "Page1".
    p.name = string(o, "name", where, false, QStringLiteral("Page1"));
    // Width and height are required; min 0 still admits 0, so the check below rules out a
    // zero-sized page.
    p.width = Distance::mm(number(o, "width", where, true, 0, 0));
    p.height = Distance::mm(number(o, "height", where, true, 0, 0));
    if (p.width.toMm() <= 0 || p.height.toMm() <= 0)
        fail(where, QStringLiteral("largura e altura da página devem ser maiores que zero"));
    // At least 1, truncated toward zero, so 2.7 gives 2 columns. columnWidth, columnGap and
    // dataBottom default to 0 mm and cannot be negative.
    p.columns = int(number(o, "columns", where, false, 1, 1));
    p.columnWidth = Distance::mm(number(o, "columnWidth", where, false, 0, 0));
    p.columnGap = Distance::mm(number(o, "columnGap", where, false, 0, 0));
    p.dataBottom = Distance::mm(number(o, "dataBottom", where, false, 0, 0));
    // An empty "bands" list is accepted.
    const QJsonArray bands = array(o.value(QLatin1String("bands")), where + QStringLiteral(".bands"));
    for (int i = 0; i < bands.size(); ++i) {
        const QString w = QStringLiteral("%1.bands[%2]").arg(where).arg(i);
        p.bands.push_back(band(object(bands[i], w), w));
    }
    return p;
}

Band Reader::band(const QJsonObject& o, const QString& where)
{
    allowOnly(o, where, {"kind", "name", "dataset", "top", "height", "objects"});
    Band b;
    // Must be exactly lower-case "page", "data" or "summary".
    const QString kind = string(o, "kind", where, true);
    if (kind == QLatin1String("page"))
        b.kind = BandKind::Page;
    else if (kind == QLatin1String("data"))
        b.kind = BandKind::Data;
    else if (kind == QLatin1String("summary"))
        b.kind = BandKind::Summary;
    else
        fail(where, QStringLiteral("tipo de faixa \"%1\" desconhecido (page, data ou summary)").arg(kind));
    b.name = string(o, "name", where, false);
    b.top = Distance::mm(number(o, "top", where, false, 0, 0));
    // Data bands need a non-empty dataset and a strictly positive height.
    if (b.kind == BandKind::Data) {
        b.dataset = string(o, "dataset", where, true);
        if (b.dataset.isEmpty())
            fail(where, QStringLiteral("faixa de dados sem \"dataset\""));
        b.height = Distance::mm(number(o, "height", where, true, 0, 0));
        if (b.height.toMm() <= 0)
            fail(where, QStringLiteral("faixa de dados com altura zero"));
    } else {
        // Other bands may not name a dataset; height is required for summary bands and optional (0
        // mm) for page bands.
        if (o.contains(QLatin1String("dataset")))
            fail(where, QStringLiteral("só faixas de dados têm \"dataset\""));
        b.height = Distance::mm(number(o, "height", where, b.kind == BandKind::Summary, 0, 0));
    }
    // Every band needs an "objects" list, which may be empty.
    const QJsonArray objects = array(o.value(QLatin1String("objects")), where + QStringLiteral(".objects"));
    for (int i = 0; i < objects.size(); ++i) {
        const QString w = QStringLiteral("%1.objects[%2]").arg(where).arg(i);
        b.objects.push_back(layoutObject(object(objects[i], w), w));
    }
    return b;
}

FrameSpec Reader::frame(const QJsonValue& v, const QString& where) const
{
    FrameSpec f;
    // A missing or null frame returns the FrameSpec defaults untouched.
    if (v.isUndefined() || v.isNull())
        return f;
    const QJsonObject o = object(v, where);
    allowOnly(o, where, {"sides", "width", "color"});
    const QJsonValue sides = o.value(QLatin1String("sides"));
    // "sides" is one string or a list, and a missing key means "all". Entries add up, so
    // ["left","top"] sets two sides; list items that are not strings become empty text and fail as
    // unknown sides.
    QStringList list;
    if (sides.isString())
        list << sides.toString();
    else if (sides.isArray())
        for (const QJsonValue& s : sides.toArray())
            list << s.toString();
    else
        list << QStringLiteral("all");
    for (const QString& s : list) {
        if (s == QLatin1String("all"))
            f.left = f.top = f.right = f.bottom = true;
        else if (s == QLatin1String("left"))
            f.left = true;
        else if (s == QLatin1String("top"))
            f.top = true;
        else if (s == QLatin1String("right"))
            f.right = true;
        else if (s == QLatin1String("bottom"))
            f.bottom = true;
        else
            fail(where, QStringLiteral("lado de moldura \"%1\" desconhecido").arg(s));
    }
    // Line width defaults to 0.2 mm and colour to black.
    f.width = Distance::mm(number(o, "width", where, false, 0.2, 0));
    f.color = colour(o, "color", where, Qt::black);
    return f;
}

FontStyle Reader::font(const QJsonValue& v, const QString& where) const
{
    FontStyle f;
    // Only a missing font keeps the defaults; null reaches object() and fails.
    if (v.isUndefined())
        return f;
    const QJsonObject o = object(v, where);
    allowOnly(o, where, {"family", "size", "bold", "italic", "underline"});
    // Family and size fall back to FontStyle's own values, so an object giving only "bold" keeps
    // them; the size check below applies to that fallback too.
    f.family = string(o, "family", where, false, f.family);
    f.size = number(o, "size", where, false, f.size, 0);
    if (f.size <= 0)
        fail(where, QStringLiteral("tamanho de fonte deve ser maior que zero"));
    f.bold = boolean(o, "bold", where, false);
    f.italic = boolean(o, "italic", where, false);
    f.underline = boolean(o, "underline", where, false);
    return f;
}

LayoutObject Reader::layoutObject(const QJsonObject& o, const QString& where)
{
    const QString type = string(o, "type", where, true);
    const QString name = string(o, "name", where, true);
    // Names are compared lower-cased, so "Logo" and "logo" clash anywhere in the document.
    if (name.trimmed().isEmpty())
        fail(where, QStringLiteral("objeto sem nome"));
    // e.g. "pages[0].bands[1].objects[2] (Logo)", used for every later message about this object.
    const QString here = QStringLiteral("%1 (%2)").arg(where, name);
    if (m_objectNames.contains(name.toLower()))
        fail(here, QStringLiteral("nome de objeto repetido"));
    m_objectNames.insert(name.toLower());

    ObjectKind kind;
    // Each type has its own key list, so "font" on a picture or "rotation" on a line fails as an
    // unknown key.
    if (type == QLatin1String("text")) {
        kind = ObjectKind::Text;
        allowOnly(o, here,
                  {"type", "name", "left", "top", "width", "height", "visible", "rotation", "color", "fill", "frame",
                   "text", "format", "font", "align", "valign", "wordWrap", "shrinkToFit", "minFontSize", "grow"});
    } else if (type == QLatin1String("picture")) {
        kind = ObjectKind::Picture;
        allowOnly(o, here,
                  {"type", "name", "left", "top", "width", "height", "visible", "rotation", "fill", "frame", "image",
                   "file", "keepAspect"});
    } else if (type == QLatin1String("barcode")) {
        kind = ObjectKind::Barcode;
        allowOnly(o, here,
                  {"type", "name", "left", "top", "width", "height", "visible", "rotation", "color", "fill", "frame",
                   "symbology", "data", "showText"});
    } else if (type == QLatin1String("line")) {
        kind = ObjectKind::Line;
        allowOnly(o, here, {"type", "name", "left", "top", "width", "height", "visible", "color", "lineWidth"});
    } else if (type == QLatin1String("rect")) {
        kind = ObjectKind::Rectangle;
        allowOnly(o, here, {"type", "name", "left", "top", "width", "height", "visible", "rotation", "fill", "frame"});
    } else if (type == QLatin1String("ellipse")) {
        kind = ObjectKind::Ellipse;
        allowOnly(o, here, {"type", "name", "left", "top", "width", "height", "visible", "color", "lineWidth"});
    } else {
        // fail never returns, so kind is set whenever the code below runs.
        fail(here,
             QStringLiteral("tipo de objeto \"%1\" desconhecido (text, picture, barcode, line, rect, ellipse)").arg(type));
    }

    LayoutObject obj(kind, name);
    // Lines accept negative width and height down to -1e6 mm; every other kind needs a
    // non-negative size. "left" and "top" are required and may be negative.
    const double minSize = kind == ObjectKind::Line ? -1e6 : 0;
    obj.setBox({Distance::mm(number(o, "left", here, true)), Distance::mm(number(o, "top", here, true)),
                Distance::mm(number(o, "width", here, true, 0, minSize)),
                Distance::mm(number(o, "height", here, true, 0, minSize))});
    // Common properties: visible defaults to true, rotation to 0, colour to black and fill to an
    // invalid QColor. Keys a kind's list excludes were refused above, so these reads return their
    // defaults for that kind.
    obj.setVisible(boolean(o, "visible", here, true));
    obj.setRotation(number(o, "rotation", here, false, 0));
    obj.setColor(colour(o, "color", here, Qt::black));
    obj.setFill(colour(o, "fill", here, QColor()));
    obj.setFrame(frame(o.value(QLatin1String("frame")), here + QStringLiteral(".frame")));

    switch (kind) {
    case ObjectKind::Text: {
        // Defaults: empty template and format, left and top alignment, word wrap on, shrinkToFit
        // off, minFontSize and grow 0.
        obj.setTextTemplate(string(o, "text", here, false));
        obj.setDisplayFormat(string(o, "format", here, false));
        obj.setFont(font(o.value(QLatin1String("font")), here + QStringLiteral(".font")));
        const QString align = string(o, "align", here, false, QStringLiteral("left"));
        if (align == QLatin1String("left"))
            obj.setHAlign(HAlign::Left);
        else if (align == QLatin1String("center"))
            obj.setHAlign(HAlign::Center);
        else if (align == QLatin1String("right"))
            obj.setHAlign(HAlign::Right);
        else if (align == QLatin1String("justify"))
            obj.setHAlign(HAlign::Justify);
        else
            fail(here, QStringLiteral("alinhamento \"%1\" desconhecido").arg(align));
        const QString valign = string(o, "valign", here, false, QStringLiteral("top"));
        if (valign == QLatin1String("top"))
            obj.setVAlign(VAlign::Top);
        else if (valign == QLatin1String("center"))
            obj.setVAlign(VAlign::Center);
        else if (valign == QLatin1String("bottom"))
            obj.setVAlign(VAlign::Bottom);
        else
            fail(here, QStringLiteral("alinhamento vertical \"%1\" desconhecido").arg(valign));
        obj.setWordWrap(boolean(o, "wordWrap", here, true));
        obj.setShrinkToFit(boolean(o, "shrinkToFit", here, false));
        obj.setMinFontSize(number(o, "minFontSize", here, false, 0, 0));
        obj.setGrowMm(number(o, "grow", here, false, 0, 0));
        break;
    }
    case ObjectKind::Picture: {
        obj.setKeepAspect(boolean(o, "keepAspect", here, true));
        const QString image = string(o, "image", here, false);
        if (!image.isEmpty()) {
            // Decoding stops on any non-base64 character; an empty result, or bytes QImage cannot
            // load, fail.
            const QByteArray bytes = QByteArray::fromBase64(image.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
            QImage img;
            if (bytes.isEmpty() || !img.loadFromData(bytes))
                fail(here, QStringLiteral("\"image\" não é uma imagem em base64 válida"));
            obj.setPicture(img);
        }
        // The path is stored, not loaded here. Giving both "image" and "file" fails, and that is
        // checked only after the image has been decoded.
        const QString file = string(o, "file", here, false);
        if (!file.isEmpty()) {
            if (!image.isEmpty())
                fail(here, QStringLiteral("use \"image\" ou \"file\", não os dois"));
            obj.setPicturePath(file);
        }
        break;
    }
    case ObjectKind::Barcode: {
        const QString sym = string(o, "symbology", here, true);
        // An empty result means the name is unknown and is refused. "symbology" is required,
        // "data" optional, and showText defaults to true.
        const auto symbology = symbologyFromName(sym);
        if (!symbology)
            fail(here, QStringLiteral("tipo de código de barras \"%1\" desconhecido").arg(sym));
        obj.setSymbology(*symbology);
        obj.setBarcodeExpression(string(o, "data", here, false));
        obj.setShowText(boolean(o, "showText", here, true));
        break;
    }
    case ObjectKind::Line:
    case ObjectKind::Ellipse:
        // Stroke width defaults to 0.2 mm and cannot be negative; rectangles take nothing beyond
        // the common properties.
        obj.setLineWidth(Distance::mm(number(o, "lineWidth", here, false, 0.2, 0)));
        break;
    case ObjectKind::Rectangle:
        break;
    }
    return obj;
}

Condition Reader::condition(const QJsonValue& v, const QString& where) const
{
    // A condition is either a combinator (all, any, not) or a leaf with one subject and one
    // operator.
    const QJsonObject o = object(v, where);
    Condition c;
    static const std::pair<const char*, Condition::Op> ops[] = {
        {"=", Condition::Op::Equal},     {"<>", Condition::Op::NotEqual},
        {"<", Condition::Op::Less},      {"<=", Condition::Op::LessEqual},
        {">", Condition::Op::Greater},   {">=", Condition::Op::GreaterEqual},
        {"in", Condition::Op::In},       {"notIn", Condition::Op::NotIn},
        {"empty", Condition::Op::Empty}, {"notEmpty", Condition::Op::NotEmpty},
        {"startsWith", Condition::Op::StartsWith}};

    // allowOnly with just the one key makes combinators exclusive, so an object with both "all"
    // and "any" fails. "not" takes one condition object; "all" and "any" take a non-empty list of
    // them, each read recursively.
    auto children = [&](const char* key, Condition::Subject subject) {
        allowOnly(o, where, {key});
        c.subject = subject;
        if (subject == Condition::Subject::Not) {
            c.children.push_back(condition(o.value(QLatin1String(key)), where + QStringLiteral(".not")));
            return;
        }
        const QJsonArray list = array(o.value(QLatin1String(key)), where + u'.' + QLatin1String(key));
        if (list.isEmpty())
            fail(where, QStringLiteral("lista de condições vazia"));
        for (int i = 0; i < list.size(); ++i)
            c.children.push_back(condition(list[i], QStringLiteral("%1.%2[%3]").arg(where, QLatin1String(key)).arg(i)));
    };
    if (o.contains(QLatin1String("all"))) {
        children("all", Condition::Subject::All);
        return c;
    }
    if (o.contains(QLatin1String("any"))) {
        children("any", Condition::Subject::Any);
        return c;
    }
    if (o.contains(QLatin1String("not"))) {
        children("not", Condition::Subject::Not);
        return c;
    }

    // Exactly one of variable, field, length and text must appear, and its value becomes the
    // operand; e.g. {"field": "itens.codigo", "=": "A1"}.
    int subjects = 0;
    static const std::pair<const char*, Condition::Subject> subjectKeys[] = {{"variable", Condition::Subject::Variable},
                                                                             {"field", Condition::Subject::Field},
                                                                             {"length", Condition::Subject::Length},
                                                                             {"text", Condition::Subject::Text}};
    for (const auto& [key, subject] : subjectKeys) {
        if (o.contains(QLatin1String(key))) {
            ++subjects;
            c.subject = subject;
            c.operand = string(o, key, where, true);
        }
    }
    if (subjects != 1)
        fail(where, QStringLiteral("a condição precisa de exatamente um entre variable, field, length e text"));
    // Only the presence of a dot is checked, as in dataset.field.
    if (c.subject == Condition::Subject::Field && !c.operand.contains(u'.'))
        fail(where, QStringLiteral("\"field\" deve ser dataset.campo"));

    // Operators are counted the same way, and c.op comes from the one found.
    int opCount = 0;
    for (const auto& [key, op] : ops) {
        const QJsonValue rhs = o.value(QLatin1String(key));
        if (rhs.isUndefined())
            continue;
        ++opCount;
        c.op = op;
        // "in" and "notIn" need a list, each item converted by valueText; an empty list is
        // accepted.
        if (op == Condition::Op::In || op == Condition::Op::NotIn) {
            for (const QJsonValue& item : array(rhs, where + u'.' + QLatin1String(key)))
                c.values << valueText(item);
        } else if (op == Condition::Op::Empty || op == Condition::Op::NotEmpty) {
            // These take a boolean, and false inverts the operator: {"empty": false} is stored as
            // NotEmpty and {"notEmpty": false} as Empty.
            if (!rhs.isBool())
                fail(where, QStringLiteral("\"%1\" deveria ser true").arg(QLatin1String(key)));
            if (!rhs.toBool())
                c.op = op == Condition::Op::Empty ? Condition::Op::NotEmpty : Condition::Op::Empty;
        } else {
            // Comparisons take one scalar; null becomes empty text through valueText.
            if (rhs.isObject() || rhs.isArray())
                fail(where, QStringLiteral("\"%1\" deveria ter um valor simples").arg(QLatin1String(key)));
            c.values << valueText(rhs);
        }
    }
    if (opCount != 1)
        fail(where,
             QStringLiteral(
                 "a condição precisa de exatamente um operador (=, <>, <, <=, >, >=, in, notIn, empty, notEmpty, "
                 "startsWith)"));
    // Combinator keys returned earlier, so this last pass refuses any key that is neither a
    // subject nor an operator.
    for (auto it = o.begin(); it != o.end(); ++it) {
        bool known = false;
        for (const auto& [key, subject] : subjectKeys)
            known = known || it.key() == QLatin1String(key);
        for (const auto& [key, op] : ops)
            known = known || it.key() == QLatin1String(key);
        if (!known)
            fail(where, QStringLiteral("chave desconhecida \"%1\"").arg(it.key()));
    }
    return c;
}

std::vector<RuleAction> Reader::actions(const QJsonValue& v, const QString& where) const
{
    std::vector<RuleAction> out;
    const QJsonArray list = array(v, where);
    for (int i = 0; i < list.size(); ++i) {
        const QString w = QStringLiteral("%1[%2]").arg(where).arg(i);
        const QJsonObject o = object(list[i], w);
        allowOnly(o, w, {"object", "visible", "fontSize"});
        RuleAction a;
        a.object = string(o, "object", w, true);
        // The lookup is lower-cased, so an action may spell the name in any case; it relies on
        // rules being read after all pages.
        if (!m_objectNames.contains(a.object.toLower()))
            fail(w, QStringLiteral("objeto \"%1\" não existe no layout").arg(a.object));
        // "visible" and "fontSize" are each optional, but an action must give one of them, and
        // fontSize must be above zero.
        if (o.contains(QLatin1String("visible")))
            a.visible = boolean(o, "visible", w, true);
        if (o.contains(QLatin1String("fontSize"))) {
            a.fontSize = number(o, "fontSize", w, true, 0, 0);
            if (*a.fontSize <= 0)
                fail(w, QStringLiteral("tamanho de fonte deve ser maior que zero"));
        }
        if (!a.visible && !a.fontSize)
            fail(w, QStringLiteral("a ação não muda nada (use visible ou fontSize)"));
        out.push_back(a);
    }
    return out;
}

} // namespace

LayoutDefinition LayoutReader::read(const QByteArray& json, const QString& fileName)
{
    // A fresh Reader per call means object names from an earlier document never count against this
    // one.
    Reader reader(fileName);
    return reader.document(json);
}

void LayoutReader::registerResources()
{
    // A function-local static is initialised once even with concurrent callers, so the resource is
    // registered only on the first call.
    static const bool once = (initLayoutResources(), true);
    Q_UNUSED(once);
}

LayoutDefinition LayoutReader::readFile(const QString& path)
{
    // Registration comes first so that a ":/layouts/..." path can be opened.
    registerResources();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw LayoutError(path, QStringLiteral("não foi possível abrir o arquivo (%1)").arg(file.errorString()));
    return read(file.readAll(), path);
}

} // namespace report
