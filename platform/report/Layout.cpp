#include "platform/report/Layout.h"

#include "platform/report/DisplayFormat.h"
#include "platform/report/LayoutReader.h"
#include "platform/report/PageRenderer.h"
#include "platform/report/PrinterOutput.h"
#include "platform/report/ReportError.h"
#include "platform/report/TextFitting.h"
#include "platform/report/TextTemplate.h"

#include <QLoggingCategory>
#include <QMutex>
#include <QScopeGuard>
#include <algorithm>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace report {

Q_LOGGING_CATEGORY(lcReport, "etiqueta.report")

namespace {

// Labels of one batch repeat the same barcodes: keep the last encodings.
class BarcodeCache {
public:
    std::shared_ptr<const BarcodeGeometry> get(Symbology s, const QString& data, bool text, QString* why)
    {
        const Key key{int(s), text, data};
        {
            QMutexLocker lock(&m_mutex);
            const auto it = m_entries.constFind(key);
            if (it != m_entries.constEnd()) {
                if (why)
                    *why = it->reason;
                return it->geometry;
            }
        }
        Entry e;
        e.geometry = Barcode::encode(s, data, text, &e.reason);
        if (why)
            *why = e.reason;
        QMutexLocker lock(&m_mutex);
        if (m_entries.size() > 512)
            m_entries.clear();
        m_entries.insert(key, e);
        return e.geometry;
    }

private:
    struct Key {
        int symbology;
        bool text;
        QString data;
        bool operator==(const Key&) const = default;
        friend size_t qHash(const Key& k, size_t seed = 0) { return qHashMulti(seed, k.symbology, k.text, k.data); }
    };
    struct Entry {
        std::shared_ptr<const BarcodeGeometry> geometry;
        QString reason;
    };
    QMutex m_mutex;
    QHash<Key, Entry> m_entries;
};

BarcodeCache& barcodeCache()
{
    static BarcodeCache cache;
    return cache;
}

// A label whose barcode holds data its symbology cannot encode is wrong: it is neither printed nor previewed.
// Every page is looked at first, so that pages few enough to keep are kept by this pass for the print's next.
void refuseInvalidBarcodes(const PreparedPages& pages)
{
    std::optional<BarcodeError> refused;
    pages.forEach([&refused](const PreparedPage& page) {
        for (const PreparedItem& item : page.items)
            if (item.barcodeInvalid && !refused)
                refused.emplace(item.name, item.barcodeData, item.barcodeError);
    });
    if (refused)
        throw *refused;
}

struct Override {
    std::optional<bool> visible;
    std::optional<double> fontSize;
};

// Shrunk down to a readable floor at most; what still does not fit ends in "…" where it is cut, so nothing is lost
// unseen below the box or past its edge, nor a word broken across two lines. `text` is the whole text; the item's
// font holds the size it starts from.
void fitText(PreparedItem& item, const LayoutObject& obj, const Override& ov, const QString& text)
{
    item.text = text;
    if (!obj.shrinkToFit() || item.text.isEmpty())
        return;
    const double floor = obj.minFontSize() > 0 ? obj.minFontSize() : TextFitting::defaultMinimumSize;
    item.font.size = PageRenderer::fittingFontSize(item.text, item.font, item.rectMm, item.wordWrap, item.rotation,
                                                   std::min(floor, item.font.size));
    // A website has no blank to wrap at: rather than cut it, its lines may break after its dots.
    if (item.wordWrap && !PageRenderer::fits(item.text, item.font, item.rectMm, item.wordWrap, item.rotation)) {
        const QString quebravel = TextFitting::breakableAfterDots(item.text);
        FontStyle fonte = item.font;
        fonte.size = obj.font().size;
        if (ov.fontSize)
            fonte.size = *ov.fontSize;
        fonte.size = PageRenderer::fittingFontSize(quebravel, fonte, item.rectMm, item.wordWrap, item.rotation,
                                                   std::min(floor, fonte.size));
        if (quebravel != item.text && PageRenderer::fits(quebravel, fonte, item.rectMm, item.wordWrap, item.rotation)) {
            item.text = quebravel;
            item.font = fonte;
        }
    }
    item.text = PageRenderer::elidedToFit(item.text, item.font, item.rectMm, item.wordWrap, item.rotation);
}

bool compareValues(const QString& left, Condition::Op op, const QString& right)
{
    const auto l = numericValue(QVariant(left));
    const auto r = numericValue(QVariant(right));
    int cmp;
    if (l && r)
        cmp = (*l < *r) ? -1 : (*l > *r ? 1 : 0);
    else
        cmp = left.compare(right);
    switch (op) {
    case Condition::Op::Equal:
        return cmp == 0;
    case Condition::Op::NotEqual:
        return cmp != 0;
    case Condition::Op::Less:
        return cmp < 0;
    case Condition::Op::LessEqual:
        return cmp <= 0;
    case Condition::Op::Greater:
        return cmp > 0;
    case Condition::Op::GreaterEqual:
        return cmp >= 0;
    default:
        return false;
    }
}

bool evaluate(const Condition& c, const TemplateScope& scope)
{
    QString subject;
    switch (c.subject) {
    case Condition::Subject::All:
        for (const Condition& child : c.children)
            if (!evaluate(child, scope))
                return false;
        return true;
    case Condition::Subject::Any:
        for (const Condition& child : c.children)
            if (evaluate(child, scope))
                return true;
        return false;
    case Condition::Subject::Not:
        return !evaluate(c.children.front(), scope);
    case Condition::Subject::Variable: {
        const auto v = scope.variables ? scope.variables->value(c.operand) : std::nullopt;
        subject = v ? displayText(*v) : QString();
        break;
    }
    case Condition::Subject::Field: {
        const auto v = referenceValue(c.operand, scope);
        subject = v ? displayText(*v) : QString();
        break;
    }
    case Condition::Subject::Length:
        subject = QString::number(expandTemplate(c.operand, QString(), scope).size());
        break;
    case Condition::Subject::Text:
        subject = expandTemplate(c.operand, QString(), scope);
        break;
    }
    switch (c.op) {
    case Condition::Op::Empty:
        return subject.trimmed().isEmpty();
    case Condition::Op::NotEmpty:
        return !subject.trimmed().isEmpty();
    case Condition::Op::StartsWith:
        return subject.trimmed().startsWith(c.values.value(0));
    case Condition::Op::In:
    case Condition::Op::NotIn: {
        bool found = false;
        for (const QString& v : c.values)
            found = found || compareValues(subject, Condition::Op::Equal, v);
        return c.op == Condition::Op::In ? found : !found;
    }
    default:
        return compareValues(subject, c.op, c.values.value(0));
    }
}

} // namespace

Layout::Layout(LayoutDefinition definition) : m_design(std::move(definition)), m_def(m_design)
{
    for (PageDefinition& page : m_def.pages)
        for (Band& band : page.bands)
            for (LayoutObject& obj : band.objects)
                m_objects.insert(obj.name().toLower(), &obj);
    for (size_t p = 0; p < m_def.pages.size(); ++p)
        for (size_t b = 0; b < m_def.pages[p].bands.size(); ++b)
            for (size_t o = 0; o < m_def.pages[p].bands[b].objects.size(); ++o)
                m_twins.emplace_back(&m_def.pages[p].bands[b].objects[o], &m_design.pages[p].bands[b].objects[o]);
    clearVariables();
}

void Layout::restoreDesign()
{
    // Pages prepared for a job are not the next job's: printing again prepares afresh.
    m_preparedForJob = false;
    // Every time, not only after an object was handed out: code may keep a pointer from an earlier job and
    // change the object through it. The copy is cheap: texts and pictures are shared, not copied.
    for (const auto& [working, design] : m_twins)
        *working = *design;
    m_options = PrintOptions();
}

void Layout::beginJob()
{
    restoreDesign();
    clearVariables();
}

std::unique_ptr<Layout> Layout::fromFile(const QString& path)
{
    return std::make_unique<Layout>(LayoutReader::readFile(path));
}

void Layout::setVariable(const QString& name, const QVariant& value)
{
    m_variables.set(name, value);
}

QVariant Layout::variable(const QString& name) const
{
    return m_variables.value(name).value_or(QVariant());
}

void Layout::clearVariables()
{
    m_variables.clear();
    for (const auto& [name, value] : m_design.variables)
        m_variables.set(name, value);
}

void Layout::setDataSource(const QString& name, DataSource* source)
{
    if (source)
        m_bindings.insert(name.toLower(), Binding{name, source});
    else
        m_bindings.remove(name.toLower());
}

DataSource* Layout::dataSource(const QString& name) const
{
    const auto it = m_bindings.constFind(name.toLower());
    if (it != m_bindings.constEnd())
        return it->source;
    return registeredDataSource(name);
}

LayoutObject* Layout::findObject(const QString& name)
{
    return m_objects.value(name.toLower(), nullptr);
}

LayoutObject& Layout::object(const QString& name)
{
    if (LayoutObject* o = findObject(name))
        return *o;
    throw Error(QStringLiteral("O layout \"%1\" não tem o objeto \"%2\".").arg(m_def.name, name));
}

std::vector<LayoutObject*> Layout::objects()
{
    std::vector<LayoutObject*> out;
    for (PageDefinition& page : m_def.pages)
        for (Band& band : page.bands)
            for (LayoutObject& obj : band.objects)
                out.push_back(&obj);
    return out;
}

void Layout::loadPictures()
{
    for (const auto& [working, design] : m_twins) {
        if (working->kind() != ObjectKind::Picture || !working->picturePending())
            continue;
        // A picture the file names by path is read once, into the design, and shared by every job after.
        if (design->picturePending() && design->pictureFile() == working->pictureFile()) {
            design->loadPendingPicture();
            working->takePicture(*design);
        } else {
            working->loadPendingPicture();
        }
    }
}

const PreparedReport& Layout::prepare()
{
    loadPictures();
    auto out = std::make_shared<PreparedReport>();
    out->layoutName = m_def.name;
    makePages(
        [&out](PreparedPage& page) {
            out->pages.push_back(std::move(page));
            return true;
        },
        out->problems);
    for (const QString& problem : std::as_const(out->problems))
        qCWarning(lcReport).noquote() << m_def.name << ":" << problem;
    m_prepared = std::move(out);
    m_preparedForJob = true;
    return *m_prepared;
}

PreparedPages Layout::jobPages()
{
    auto logged = std::make_shared<bool>(false);
    // Every pass prints the moment the job began: a page made again a second later is the same page.
    const rtl::TDateTime now = rtl::now();
    return PreparedPages(m_def.name, [this, logged, now](const std::function<bool(PreparedPage&)>& take,
                                                         QStringList& problems) {
        loadPictures();
        m_moment = now;
        const auto clock = qScopeGuard([this] { m_moment.reset(); });
        makePages(take, problems);
        // Said once for the job, not at each pass.
        if (!std::exchange(*logged, true))
            for (const QString& problem : std::as_const(problems))
                qCWarning(lcReport).noquote() << m_def.name << ":" << problem;
    });
}

struct Layout::BandRules {
    // What an outcome of a rule sets: on the band's objects of that name (lower-cased, as code names them).
    struct Sets {
        std::vector<size_t> objects;
        std::optional<bool> visible;
        std::optional<double> fontSize;
    };
    struct Touching {
        const Condition* when = nullptr;
        std::vector<Sets> then, otherwise;
        // A condition on the layout's variables alone holds or not for the whole pass: asked once.
        bool onVariables = false;
        std::optional<bool> holds;
    };
    std::vector<Touching> rules;
};

namespace {

// Whether a condition reads the layout's variables and nothing else (no field, text or page): it comes out the
// same for every row of a pass, as nothing sets a variable while pages are made.
bool onVariablesAlone(const Condition& c)
{
    switch (c.subject) {
    case Condition::Subject::Variable:
        return true;
    case Condition::Subject::All:
    case Condition::Subject::Any:
    case Condition::Subject::Not:
        return std::all_of(c.children.begin(), c.children.end(), onVariablesAlone);
    default:
        return false;
    }
}

} // namespace

Layout::BandRules& Layout::rulesOf(const Band& band, RulesOfBands& rules) const
{
    if (const auto known = rules.find(&band); known != rules.end())
        return known->second;
    BandRules& made = rules[&band];
    for (const Rule& rule : m_def.rules) {
        bool touchesBand = false;
        for (const auto* list : {&rule.then, &rule.otherwise})
            for (const RuleAction& a : *list)
                for (const LayoutObject& o : band.objects)
                    touchesBand = touchesBand || o.name().compare(a.object, Qt::CaseInsensitive) == 0;
        if (!touchesBand)
            continue;
        BandRules::Touching touching;
        touching.when = &rule.when;
        touching.onVariables = onVariablesAlone(rule.when);
        for (const auto& [actions, sets] : {std::pair{&rule.then, &touching.then},
                                            std::pair{&rule.otherwise, &touching.otherwise}})
            for (const RuleAction& a : *actions) {
                BandRules::Sets set{{}, a.visible, a.fontSize};
                const QString named = a.object.toLower();
                for (size_t i = 0; i < band.objects.size(); ++i)
                    if (band.objects[i].name().toLower() == named)
                        set.objects.push_back(i);
                sets->push_back(std::move(set));
            }
        made.rules.push_back(std::move(touching));
    }
    return made;
}

void Layout::makePages(const std::function<bool(PreparedPage&)>& take, QStringList& problems)
{
    RulesOfBands rules;
    for (const PageDefinition& page : m_def.pages)
        if (!makePagesOf(page, take, problems, rules))
            return;
}

bool Layout::makePagesOf(const PageDefinition& page, const std::function<bool(PreparedPage&)>& take,
                         QStringList& problems, RulesOfBands& rules)
{
    // One page at a time: the page under way is handed over whole, its page band on it, as soon as the rows
    // move on to the next.
    PreparedPage current;
    current.sizeMm = QSizeF(page.width.toMm(), page.height.toMm());
    int number = 1;
    // Page bands go under the rows, on every page of this page's run.
    auto finish = [&]() {
        PreparedPage pageBand;
        pageBand.sizeMm = current.sizeMm;
        for (const Band& band : page.bands)
            if (band.kind == BandKind::Page)
                emitObjects(band, rulesOf(band, rules), Distance(), band.top, number, -1, pageBand, problems);
        auto& items = current.items;
        items.insert(items.begin(), std::make_move_iterator(pageBand.items.begin()),
                     std::make_move_iterator(pageBand.items.end()));
        const bool more = take(current);
        current = PreparedPage();
        current.sizeMm = pageBand.sizeMm;
        ++number;
        return more;
    };

    const Distance bottom = page.dataBottom.toMm() > 0 ? page.dataBottom : page.height;
    const int columns = std::max(1, page.columns);
    const Distance columnWidth = page.columnWidth.toMm() > 0
                                     ? page.columnWidth
                                     : (page.width - page.columnGap * (columns - 1)) / double(columns);
    bool flowStarted = false;
    Distance y;
    int column = 0;

    for (const Band& band : page.bands) {
        if (band.kind != BandKind::Data)
            continue;
        DataSource* ds = dataSource(band.dataset);
        if (!ds) {
            problems << QStringLiteral("dataset \"%1\" não ligado ao layout").arg(band.dataset);
            continue;
        }
        if (!ds->isOpen())
            continue;
        if (!flowStarted || y < band.top) {
            y = std::max(y, band.top);
            flowStarted = true;
        }
        column = 0;
        for (int row = 0, rows = ds->rowCount(); row < rows; ++row) {
            if (column == 0 && y + band.height > bottom + Distance::mm(0.001) && y > band.top) {
                if (!finish())
                    return false;
                y = band.top;
            }
            const Distance x = (columnWidth + page.columnGap) * column;
            emitObjects(band, rulesOf(band, rules), x, y, number, row, current, problems);
            if (++column == columns) {
                column = 0;
                y += band.height;
            }
        }
        if (column != 0) {
            column = 0;
            y += band.height;
        }
    }

    for (const Band& band : page.bands) {
        if (band.kind != BandKind::Summary)
            continue;
        Distance top = flowStarted ? std::max(y, band.top) : band.top;
        if (top + band.height > bottom + Distance::mm(0.001) && top > band.top) {
            if (!finish())
                return false;
            top = band.top;
        }
        emitObjects(band, rulesOf(band, rules), Distance(), top, number, -1, current, problems);
        y = top + band.height;
    }
    return finish();
}

void Layout::emitObjects(const Band& band, BandRules& rules, Distance dx, Distance dy, int page, int row,
                         PreparedPage& target, QStringList& problems)
{
    TemplateScope scope;
    scope.variables = &m_variables;
    // A band's references name one or two datasets: the last one found is not looked up again.
    scope.dataSource = [this, lastName = QString(), last = static_cast<DataSource*>(nullptr),
                        found = false](const QString& name) mutable {
        if (!found || name != lastName) {
            last = dataSource(name);
            lastName = name;
            found = true;
        }
        return last;
    };
    scope.page = page;
    scope.line = row + 1;
    if (row >= 0) {
        scope.bandDataset = band.dataset;
        scope.bandRow = row;
    }
    scope.problems = &problems;
    scope.now = m_moment;

    // Rules decide visibility and font sizes for this band at these rows, on top of what code has set: each
    // object's, by its place in the band.
    std::vector<Override> overrides(rules.rules.empty() ? 0 : band.objects.size());
    for (BandRules::Touching& rule : rules.rules) {
        const bool holds = rule.holds ? *rule.holds : evaluate(*rule.when, scope);
        if (rule.onVariables)
            rule.holds = holds;
        for (const BandRules::Sets& set : holds ? rule.then : rule.otherwise)
            for (const size_t i : set.objects) {
                if (set.visible)
                    overrides[i].visible = set.visible;
                if (set.fontSize)
                    overrides[i].fontSize = set.fontSize;
            }
    }

    // Texts that grew: their box as laid out and how much they grew; objects under them move down as much.
    struct Crescimento {
        QRectF caixa;
        double mm;
    };
    std::vector<Crescimento> crescimentos;
    // The texts as laid out, to fit them again in a box narrowed for a barcode's quiet zone.
    struct Texto {
        size_t index;
        const LayoutObject* obj;
        QString text;
        FontStyle font;
        Override ov;
    };
    std::vector<Texto> textos;
    textos.reserve(band.objects.size());
    target.items.reserve(target.items.size() + band.objects.size());
    const size_t primeiro = target.items.size();

    for (size_t index = 0; index < band.objects.size(); ++index) {
        const LayoutObject& obj = band.objects[index];
        const Override ov = overrides.empty() ? Override() : overrides[index];
        if (!ov.visible.value_or(obj.isVisible()))
            continue;

        PreparedItem item;
        item.kind = obj.kind();
        item.name = obj.name();
        item.rectMm = obj.box().translated(dx, dy).toRectMm();
        const QRectF caixaOriginal = item.rectMm;
        for (const Crescimento& c : crescimentos)
            if (caixaOriginal.top() >= c.caixa.bottom() - 0.01 && caixaOriginal.left() < c.caixa.right() &&
                caixaOriginal.right() > c.caixa.left())
                item.rectMm.translate(0, c.mm);
        item.rotation = obj.rotation();
        item.color = obj.color();
        item.fill = obj.fill();
        item.frame = obj.frame();

        switch (obj.kind()) {
        case ObjectKind::Text: {
            int references = 0, filled = 0;
            item.text = obj.textIsTemplate()
                            ? expandTemplate(obj.text(), obj.displayFormat(), scope, &references, &filled)
                            : obj.text();
            // A caption whose values all came out empty ("Lote: ", "Validade:  dias", "Hora:   :  ") is not printed.
            if (references > 0 && filled == 0 && !item.text.trimmed().isEmpty())
                continue;
            item.font = obj.font();
            if (ov.fontSize)
                item.font.size = *ov.fontSize;
            item.hAlign = obj.hAlign();
            item.vAlign = obj.vAlign();
            item.wordWrap = obj.wordWrap();
            if (obj.growMm() > 0 && !item.text.isEmpty()) {
                double cresceu = 0;
                while (cresceu < obj.growMm() &&
                       !PageRenderer::fits(item.text, item.font, item.rectMm, item.wordWrap, item.rotation)) {
                    const double passo = std::min(0.5, obj.growMm() - cresceu);
                    item.rectMm.setHeight(item.rectMm.height() + passo);
                    cresceu += passo;
                }
                if (cresceu > 0)
                    crescimentos.push_back({caixaOriginal, cresceu});
            }
            textos.push_back({target.items.size(), &obj, item.text, item.font, ov});
            fitText(item, obj, ov, textos.back().text);
            break;
        }
        case ObjectKind::Barcode: {
            const QString data =
                obj.barcodeDataIsTemplate() ? expandTemplate(obj.barcodeData(), QString(), scope) : obj.barcodeData();
            item.barcodeData = data.trimmed();
            item.symbology = obj.symbology();
            item.showText = obj.showText();
            item.barcode = barcodeCache().get(item.symbology, item.barcodeData, item.showText, &item.barcodeError);
            // An empty code draws nothing, as an empty text does: a label of a product without one is normal.
            if (!item.barcode && item.barcodeData.isEmpty()) {
                qCDebug(lcReport).noquote() << obj.name() << ":" << item.barcodeError;
            } else if (!item.barcode) {
                problems << QStringLiteral("%1: %2").arg(obj.name(), item.barcodeError);
                // Data the symbology refuses makes the label wrong (room for the bars is the printer's to say).
                item.barcodeInvalid = true;
            }
            break;
        }
        case ObjectKind::Picture:
            item.picture = obj.picture();
            item.pictureFile = obj.pictureFile();
            item.keepAspect = obj.keepAspect();
            if (item.picture.isNull())
                qCDebug(lcReport).noquote() << obj.name() << ": sem imagem, nada desenhado";
            break;
        case ObjectKind::Line:
            item.lineMm =
                QLineF(item.rectMm.topLeft(), item.rectMm.topLeft() + QPointF(obj.width().toMm(), obj.height().toMm()));
            item.lineWidthMm = obj.lineWidth().toMm();
            break;
        case ObjectKind::Ellipse:
            item.lineWidthMm = obj.lineWidth().toMm();
            break;
        case ObjectKind::Rectangle:
            break;
        }
        target.items.push_back(std::move(item));
    }

    // Texts beside a barcode leave it the blank its quiet zones need, whatever they say this time.
    for (const auto& [index, box] : PageRenderer::clearBesideBarcodes(target, primeiro)) {
        for (const Texto& t : textos)
            if (t.index == index) {
                PreparedItem& item = target.items[index];
                item.rectMm = box;
                item.font = t.font;
                fitText(item, *t.obj, t.ov, t.text);
            }
    }
}

PrintSink* Layout::sink() const
{
    return m_sink ? m_sink : jobRecorder();
}

void Layout::ensurePrepared()
{
    if (!m_prepared || !m_preparedForJob)
        prepare();
}

bool Layout::print()
{
    // However the job leaves, the layout goes back to its design for the next one.
    const auto fim = qScopeGuard([this] { restoreDesign(); });
    // Pages prepared for this job print as they are; a recording sink takes them whole.
    if ((m_prepared && m_preparedForJob) || sink() || m_options.copies < 1) {
        ensurePrepared();
        return printPrepared(m_prepared, m_options.copies);
    }
    // Otherwise they are made as the print goes through them, so a batch never lies whole in memory.
    const PreparedPages pages = jobPages();
    const auto kept = qScopeGuard([&] { m_prepared = pages.kept(); });
    refuseInvalidBarcodes(pages);
    return PrinterOutput::print(pages, m_options);
}

bool Layout::printPrepared(const std::shared_ptr<const PreparedReport>& pages, int copies)
{
    if (copies < 1)
        return false;
    refuseInvalidBarcodes(*pages);
    PrintOptions options = m_options;
    options.copies = copies;
    if (PrintSink* s = sink()) {
        s->deliver(PrintJob{JobKind::Print, m_def.name, options, pages});
        return true;
    }
    return PrinterOutput::print(*pages, options);
}

int Layout::printCopies(int copies, const std::function<void(int)>& beforeEachCopy,
                        const std::function<void(int)>& afterEachJob)
{
    // However the job leaves, the layout goes back to its design for the next one.
    const auto fim = qScopeGuard([this] { restoreDesign(); });
    if (copies < 1)
        return 0;
    int sent = 0;
    std::shared_ptr<const PreparedReport> pending;
    int pendingCopies = 0;
    auto send = [&] {
        if (!pending)
            return;
        const std::shared_ptr<const PreparedReport> pages = std::exchange(pending, nullptr);
        const int n = std::exchange(pendingCopies, 0);
        // The layout's own count per copy, as print() gives each one; never past what an int holds.
        const qint64 total = qint64(n) * m_options.copies;
        printPrepared(pages, int(std::min<qint64>(total, std::numeric_limits<int>::max())));
        sent += n;
        if (afterEachJob)
            afterEachJob(n);
    };
    try {
        if (!beforeEachCopy) {
            prepare();
            pending = m_prepared;
            pendingCopies = copies;
        }
        for (int copy = 1; beforeEachCopy && copy <= copies; ++copy) {
            beforeEachCopy(copy);
            prepare();
            if (pending && samePages(*pending, *m_prepared)) {
                ++pendingCopies;
                continue;
            }
            send();
            pending = m_prepared;
            pendingCopies = 1;
        }
        send();
    } catch (...) {
        // What was prepared before the failure prints, as it would have copy by copy; an error of that
        // job is the one that goes on, since it came first.
        send();
        throw;
    }
    return sent;
}

void Layout::checkBarcodes()
{
    try {
        prepare();
        // Pages prepared ahead of the questions are not the job's: what is answered may change them, so the
        // job prepares its own.
        m_preparedForJob = false;
        refuseInvalidBarcodes(*m_prepared);
    } catch (...) {
        restoreDesign();
        throw;
    }
}

bool Layout::showPreview()
{
    // However the job leaves, the layout goes back to its design for the next one.
    const auto fim = qScopeGuard([this] { restoreDesign(); });
    prepare();
    refuseInvalidBarcodes(*m_prepared);
    if (PrintSink* s = sink())
        return s->deliverPreview(PrintJob{JobKind::Preview, m_def.name, m_options, m_prepared});
    return PrinterOutput::preview(*m_prepared, m_options);
}

void Layout::exportPdf(const QString& path)
{
    // However the job leaves, the layout goes back to its design for the next one.
    const auto fim = qScopeGuard([this] { restoreDesign(); });
    if (m_prepared && m_preparedForJob) {
        PrinterOutput::writePdf(*m_prepared, path);
        return;
    }
    // Each page written as it is made: a batch of thousands of labels never lies whole in memory.
    const PreparedPages pages = jobPages();
    const auto kept = qScopeGuard([&] { m_prepared = pages.kept(); });
    PrinterOutput::writePdf(pages, path);
}

QImage Layout::renderPage(int pageIndex, double dpi)
{
    // The pages of the last job stay to be looked at after it ended.
    if (!m_prepared)
        prepare();
    if (pageIndex < 0 || pageIndex >= int(m_prepared->pages.size()))
        return {};
    return PageRenderer::toImage(m_prepared->pages[size_t(pageIndex)], dpi);
}

} // namespace report
