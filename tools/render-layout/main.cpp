// Renders one label layout to a PDF file or a PNG image, filled with given variables and field values or with
// a product of the demo database: every dataset the program gives its layouts (DadosDemo.h). Any database
// error ends the tool with exit status 1; a problem that does not stop a job is printed as a warning. A tool
// for people designing layouts; the program itself never runs it.
//
//   render-layout --layout TFImprimeEtiqueta/frxREAN13Gondola --out gondola.pdf
//                 --field frxDBDataset1.descricao="ARROZ 5KG" --field frxDBDataset1.preco=21.9 --var TipoPreco=0
//                 --picture Picture1=logo.png
//   render-layout --file my.json --out my.png --dpi 203
//   render-layout --layout TFImprimeEtiqueta/frxREAN13Gondola --out g.png
//                 --db "host=127.0.0.1 port=54329 dbname=etiqueta_demo user=postgres" [--produto 42]
//                 [--slots 42,43,44]
//   render-layout --list
#include "platform/report/Layout.h"
#include "platform/report/LayoutRegistry.h"
#include "platform/report/MemoryDataSource.h"
#include "platform/report/ReportError.h"
#include "tools/render-layout/DadosDemo.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTextStream>

#include <map>
#include <memory>
#include <vector>

namespace {

// One stderr stream shared by every message; it is static, so it is built on first use, and each
// message ends with Qt::endl so it is flushed at once.
QTextStream& err()
{
    static QTextStream s(stderr);
    return s;
}

// "12,5" and "12.5" become numbers, so display formats apply; anything else stays text.
QVariant typedValue(const QString& text)
{
    bool ok = false;
    QString t = text;
    if (!t.contains(u'.') && t.count(u',') == 1)
        t.replace(u',', u'.');
    const double d = t.toDouble(&ok);
    // The original text decides the rest. Empty text stays text, and so does anything starting
    // with '0', such as "0123", "0.5" or even "0", so leading zeros of codes survive.
    if (ok && !text.isEmpty() && !text.startsWith(u'0'))
        return d;
    return text;
}

// The objects of one prepared page where they print, for tests that look at each object's own box.
bool writeObjects(const report::PreparedReport& prepared, int page, const QString& path)
{
    QFile file(path);
    // The page is a zero-based index. An out-of-range page and a file that cannot be opened give
    // the same message, and main then exits with status 1.
    if (page < 0 || size_t(page) >= prepared.pages.size() || !file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        err() << "render-layout: não foi possível gravar " << path << Qt::endl;
        return false;
    }
    QTextStream out(&file);
    // Tabs and newlines become spaces, so each item stays one line of exactly ten tab-separated
    // fields.
    auto clean = [](QString s) { return s.replace(u'\t', u' ').replace(u'\n', u' '); };
    for (const report::PreparedItem& item : prepared.pages[size_t(page)].items) {
        QRectF r = item.rectMm;
        // A line's own rect is not used: its box spans both endpoints and is widened by half the
        // stroke on every side. From (10,5) to (2,5) at 0.4 mm this gives x 1.8, y 4.8, width 8.4,
        // height 0.4.
        if (item.kind == report::ObjectKind::Line) {
            const double half = item.lineWidthMm / 2;
            r = QRectF(item.lineMm.p1(), item.lineMm.p2()).normalized().adjusted(-half, -half, half, half);
        }
        // The kind is written as its integer value. The symbology field is filled only for
        // barcodes and is empty for every other kind.
        out << int(item.kind) << '\t' << clean(item.name) << '\t' << r.x() << '\t' << r.y() << '\t' << r.width()
            << '\t' << r.height() << '\t' << item.rotation << '\t'
            << (item.kind == report::ObjectKind::Barcode ? report::symbologyName(item.symbology) : QString()) << '\t'
            << clean(item.barcodeData) << '\t' << clean(item.barcodeError) << '\n';
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // Defaults to the offscreen platform so the tool runs without a display; a platform the caller
    // already set is kept. It must be set before QApplication, which reads it when it is built.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Renders a label layout to PDF or PNG."));
    parser.addHelpOption();
    const QCommandLineOption layoutOpt(QStringLiteral("layout"), QStringLiteral("Compiled-in layout Owner/Name."),
                                       QStringLiteral("owner/name"));
    const QCommandLineOption fileOpt(QStringLiteral("file"), QStringLiteral("Layout file to read instead."),
                                     QStringLiteral("path"));
    const QCommandLineOption outOpt(QStringLiteral("out"), QStringLiteral("Output .pdf or .png."),
                                    QStringLiteral("path"));
    const QCommandLineOption dpiOpt(QStringLiteral("dpi"), QStringLiteral("Resolution of a PNG (default 300)."),
                                    QStringLiteral("dpi"), QStringLiteral("300"));
    const QCommandLineOption pageOpt(QStringLiteral("page"), QStringLiteral("Page of a PNG, from 1."),
                                     QStringLiteral("n"), QStringLiteral("1"));
    const QCommandLineOption varOpt(QStringLiteral("var"), QStringLiteral("Variable name=value."),
                                    QStringLiteral("name=value"));
    const QCommandLineOption pictureOpt(QStringLiteral("picture"), QStringLiteral("Picture object name=file."),
                                        QStringLiteral("name=file"));
    const QCommandLineOption fieldOpt(QStringLiteral("field"),
                                      QStringLiteral("Field dataset.field=value (one row per dataset)."),
                                      QStringLiteral("dataset.field=value"));
    const QCommandLineOption dbOpt(
        QStringLiteral("db"), QStringLiteral("PostgreSQL of the demo shop: \"host=.. port=.. dbname=.. user=..\"."),
        QStringLiteral("conninfo"));
    const QCommandLineOption productOpt(QStringLiteral("produto"),
                                        QStringLiteral("codproduto to print (default: the first)."),
                                        QStringLiteral("code"), QStringLiteral("0"));
    const QCommandLineOption slotsOpt(QStringLiteral("slots"),
                                      QStringLiteral("Products of the three slots, \"42,43,44\" (default: --produto)."),
                                      QStringLiteral("codes"));
    const QCommandLineOption searchOpt(QStringLiteral("layouts"),
                                       QStringLiteral("Extra folder laid out as <Owner>/<Name>.json."),
                                       QStringLiteral("folder"));
    const QCommandLineOption listOpt(QStringLiteral("list"), QStringLiteral("List the layouts known."));
    const QCommandLineOption objectsOpt(
        QStringLiteral("objetos"),
        QStringLiteral("Also write the page's objects as tab-separated lines: kind, name, left, top, width, height "
                       "(mm), rotation, symbology, barcode data, why the barcode was not drawn."),
        QStringLiteral("path"));
    parser.addOptions(
        {layoutOpt, fileOpt, outOpt, dpiOpt, pageOpt, varOpt, pictureOpt, fieldOpt, dbOpt, productOpt, slotsOpt,
         searchOpt, listOpt, objectsOpt});
    // Ends the process itself on --help or on an unknown option.
    parser.process(app);

    try {
        // Search folders are added before --list runs, so the listing includes layouts found in
        // them.
        for (const QString& folder : parser.values(searchOpt))
            report::LayoutRegistry::instance().addSearchPath(folder);
        if (parser.isSet(listOpt)) {
            QTextStream out(stdout);
            for (const QString& name : report::LayoutRegistry::instance().available())
                out << name << Qt::endl;
            return 0;
        }
        // Exactly one of --layout or --file must be given, together with --out. Usage errors exit
        // with status 2, while read and write errors use 1.
        if (parser.isSet(layoutOpt) == parser.isSet(fileOpt) || !parser.isSet(outOpt)) {
            err() << "render-layout: give --layout Owner/Name or --file path, and --out" << Qt::endl;
            return 2;
        }

        // The invoice-label window's layouts read its invoice line as frxDBDataset1.
        const bool linhaNF =
            parser.value(layoutOpt).section(u'/', 0, 0).compare(QLatin1String("TFEtiquetaNF"), Qt::CaseInsensitive) == 0;
        // fromFile owns a layout read from a file. A compiled-in layout is only pointed at through
        // the reference report::layout returns, so nothing frees it here.
        std::unique_ptr<report::Layout> fromFile;
        report::Layout* layout = nullptr;
        if (parser.isSet(fileOpt)) {
            fromFile = report::Layout::fromFile(parser.value(fileOpt));
            layout = fromFile.get();
        } else {
            const QString id = parser.value(layoutOpt);
            layout = &report::layout(id.section(u'/', 0, 0), id.section(u'/', 1));
        }

        renderlayout::Dados dados;
        QList<int> vagas;
        // "42, 43,,44" gives {42,43,44}: empty parts are dropped and the rest trimmed. A
        // non-number becomes 0, and with no --slots the list is empty, so lerDados uses the
        // product in every slot.
        for (const QString& codigo : parser.value(slotsOpt).split(u',', Qt::SkipEmptyParts))
            vagas << codigo.trimmed().toInt();
        QString erro;
        // The database is read only when --db is given, and any failure there ends the tool with
        // status 1.
        if (parser.isSet(dbOpt) &&
            !renderlayout::lerDados(parser.value(dbOpt), parser.value(productOpt).toInt(), vagas, linhaNF, dados, erro)) {
            err() << "render-layout: " << erro << Qt::endl;
            return 1;
        }
        // Applied after the database rows, so a --field overrides that field in the first row. The
        // value is everything after the first '=', so it may itself contain '='. The dataset is
        // the part before the first '.', so "ds.a.b" sets field "a.b" of ds.
        for (const QString& f : parser.values(fieldOpt)) {
            const QString target = f.section(u'=', 0, 0);
            const QString value = f.section(u'=', 1);
            if (!target.contains(u'.')) {
                err() << "render-layout: --field wants dataset.field=value: " << f << Qt::endl;
                return 2;
            }
            // A given value sets the dataset's first row.
            std::vector<renderlayout::Row>& dataset = dados.rows[target.section(u'.', 0, 0)];
            // A dataset with no row gets an empty one to hold the value.
            if (dataset.empty())
                dataset.emplace_back();
            dataset.front()[target.section(u'.', 1)] = typedValue(value);
        }
        // The sources are held in main's scope so they outlive prepare() and the export below.
        const auto sources = renderlayout::fontesDe(dados, *layout);
        for (const QString& v : parser.values(varOpt))
            layout->setVariable(v.section(u'=', 0, 0), typedValue(v.section(u'=', 1)));
        for (const QString& f : parser.values(pictureOpt))
            layout->object(f.section(u'=', 0, 0)).setPictureFile(f.section(u'=', 1));

        // Problems are only printed as warnings; they do not change the exit status.
        const report::PreparedReport& prepared = layout->prepare();
        for (const QString& problem : prepared.problems)
            err() << "aviso: " << problem << Qt::endl;

        // --page counts from 1. A non-number becomes 0, which gives index -1 and is rejected by
        // writeObjects. The objects file is written before the output, so a failure here leaves no
        // output.
        if (parser.isSet(objectsOpt) && !writeObjects(prepared, parser.value(pageOpt).toInt() - 1,
                                                      parser.value(objectsOpt)))
            return 1;

        const QString out = parser.value(outOpt);
        // The output type is picked only by a case-insensitive ".pdf" ending. Any other name is
        // rendered as an image, and QImage::save picks the image format from the extension.
        if (out.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) {
            layout->exportPdf(out);
        } else {
            // Renders the same zero-based page index that --objetos uses, at the --dpi resolution,
            // which defaults to 300.
            const QImage image = layout->renderPage(parser.value(pageOpt).toInt() - 1, parser.value(dpiOpt).toDouble());
            if (image.isNull() || !image.save(out)) {
                err() << "render-layout: não foi possível gravar " << out << Qt::endl;
                return 1;
            }
        }
        return 0;
    } catch (const report::Error& e) {
        err() << "render-layout: " << e.message() << Qt::endl;
        return 1;
    }
}
