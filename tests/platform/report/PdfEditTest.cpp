// The edits of a job's PDF on real files from Qt's PDF writer, read back by qpdf, poppler, Ghostscript and the
// print server's own PDF filter: page boxes set page by page with the drawing where the box puts it, copies as
// collated pages sharing one content, the most copies a shop types as a small file, and unreadable input refused.
#include "platform/report/PdfEdit.h"
#include "ReportTestTools.h"
#include "platform/report/ReportError.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFWriter.hh>

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>

using namespace report;
using namespace reporttest;

namespace {

constexpr double ptPerMm = 72.0 / 25.4;

// Pages drawn by Qt's PDF writer at a label printer's 203 dpi, each of its own size: a black 10 x 5 mm block
// 1 mm in from the top-left corner, and the page's number as text below it; into `out`.
void drawQtPdf(QIODevice& out, const std::vector<QSizeF>& pagesMm)
{
    auto layout = [](const QSizeF& mm) {
        return QPageLayout(QPageSize(mm, QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                           QPageLayout::Portrait, QMarginsF());
    };
    {
        QPdfWriter writer(&out);
        writer.setResolution(203);
        writer.setPageLayout(layout(pagesMm.front()));
        QPainter painter(&writer);
        const double dots = 203 / 25.4;
        for (size_t i = 0; i < pagesMm.size(); ++i) {
            if (i > 0) {
                writer.setPageLayout(layout(pagesMm[i]));
                writer.newPage();
            }
            painter.fillRect(QRectF(1 * dots, 1 * dots, 10 * dots, 5 * dots), Qt::black);
            painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 8));
            painter.drawText(QPointF(2 * dots, 12 * dots), QStringLiteral("Página %1").arg(i + 1));
        }
    }
}

QByteArray qtPdf(const std::vector<QSizeF>& pagesMm)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    drawQtPdf(buffer, pagesMm);
    return buffer.data();
}

// A PDF as qpdf reads it; the bytes live as long as the document that reads them.
struct ReadPdf {
    explicit ReadPdf(QByteArray pdf) : bytes(std::move(pdf))
    {
        qpdf.processMemoryFile("teste.pdf", bytes.constData(), size_t(bytes.size()));
    }
    std::vector<QPDFObjectHandle> pages() { return qpdf.getAllPages(); }
    QByteArray written()
    {
        QPDFWriter writer(qpdf);
        writer.setOutputMemory();
        writer.write();
        auto out = writer.getBufferSharedPointer();
        return QByteArray(reinterpret_cast<const char*>(out->getBuffer()), qsizetype(out->getSize()));
    }
    QByteArray bytes;
    QPDF qpdf;
};

QRectF rectangle(QPDFObjectHandle box)
{
    const auto r = box.getArrayAsRectangle();
    return QRectF(QPointF(r.llx, r.lly), QPointF(r.urx, r.ury));
}

void expectSameRect(const QRectF& got, const QRectF& want)
{
    EXPECT_NEAR(got.x(), want.x(), 1e-4);
    EXPECT_NEAR(got.y(), want.y(), 1e-4);
    EXPECT_NEAR(got.width(), want.width(), 1e-4);
    EXPECT_NEAR(got.height(), want.height(), 1e-4);
}

QString saved(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        ADD_FAILURE() << "cannot write " << path.toStdString();
    return path;
}

// Page `page` (from 1) as poppler renders it, in black and white.
QImage popplerPage(const QString& pdf, int page, int dpi)
{
    QTemporaryDir dir;
    const QString prefix = dir.filePath(QStringLiteral("p"));
    run(QStringLiteral("pdftoppm"),
        {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"), QStringLiteral("-singlefile"),
         QStringLiteral("-aa"), QStringLiteral("no"), QStringLiteral("-aaVector"), QStringLiteral("no"),
         QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page), pdf, prefix});
    return QImage(prefix + QStringLiteral(".png"));
}

// The first column and the first row with ink, in pixels; (-1, -1) for a blank image.
QPoint firstInk(const QImage& image)
{
    int left = -1, top = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                if (top < 0)
                    top = y;
                if (left < 0 || x < left)
                    left = x;
            }
    return {left, top};
}

QString pageText(const QString& pdf, int page)
{
    return run(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                             QString::number(page), pdf, QStringLiteral("-")})
        .simplified();
}

QString errorOf(const std::function<void()>& edit)
{
    try {
        edit();
    } catch (const Error& e) {
        return e.message();
    }
    return {};
}

const std::vector<QSizeF> threeSizes{{60, 40}, {100, 29}, {106, 20}};

// pdf::checkWhole on a document, as it reads a file.
void checkWhole(const QByteArray& pdf)
{
    QByteArray bytes = pdf;
    QBuffer file(&bytes);
    file.open(QIODevice::ReadOnly);
    pdf::checkWhole(file);
}

} // namespace

// Each page takes its own rectangle (whole points, exact points, a crop), a CropBox follows its MediaBox, and
// nothing of the drawing changes: the content streams are Qt's bytes. poppler reads the sizes back.
TEST(PdfPageBoxes, EachPageTakesItsRectangleAndKeepsItsContent)
{
    ReadPdf withCrop(qtPdf(threeSizes));
    {
        QPDFObjectHandle second = withCrop.pages()[1];
        second.replaceKey("/CropBox", second.getKey("/MediaBox"));
    }
    const QByteArray source = withCrop.written();
    const std::vector<QRectF> qtBoxes = pdf::pageBoxes(source);
    ASSERT_EQ(qtBoxes.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(qtBoxes[i].topLeft(), QPointF(0, 0));
        EXPECT_NEAR(qtBoxes[i].width(), threeSizes[i].width() * ptPerMm, 1);
        EXPECT_NEAR(qtBoxes[i].height(), threeSizes[i].height() * ptPerMm, 1);
    }

    const std::vector<QRectF> boxes{QRectF(0, 0, 170, 113), QRectF(0, 0, 100 * ptPerMm, 29 * ptPerMm),
                                    QRectF(0, 0, 286, 20 * ptPerMm)};
    const QByteArray out = pdf::withPageBoxes(source, boxes);
    ReadPdf before(source), after(out);
    auto pagesBefore = before.pages(), pagesAfter = after.pages();
    ASSERT_EQ(pagesAfter.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        expectSameRect(rectangle(pagesAfter[i].getKey("/MediaBox")), boxes[i]);
        EXPECT_EQ(pagesAfter[i].hasKey("/CropBox"), i == 1);
        if (i == 1)
            expectSameRect(rectangle(pagesAfter[i].getKey("/CropBox")), boxes[i]);
        const auto rawBefore = pagesBefore[i].getKey("/Contents").getRawStreamData();
        const auto rawAfter = pagesAfter[i].getKey("/Contents").getRawStreamData();
        ASSERT_GT(rawBefore->getSize(), 0u);
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(rawAfter->getBuffer()), qsizetype(rawAfter->getSize())),
                  QByteArray(reinterpret_cast<const char*>(rawBefore->getBuffer()), qsizetype(rawBefore->getSize())));
    }
    const std::vector<QRectF> readBack = pdf::pageBoxes(out);
    for (size_t i = 0; i < 3; ++i)
        expectSameRect(readBack[i], boxes[i]);

    QTemporaryDir dir;
    const QString info =
        run(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                        QStringLiteral("3"), saved(dir, QStringLiteral("b.pdf"), out)});
    QStringList sizes;
    for (auto it = QRegularExpression(QStringLiteral("Page +\\d+ size: +(\\S+) x (\\S+) pts")).globalMatch(info);
         it.hasNext();) {
        const auto m = it.next();
        sizes << m.captured(1) + QLatin1Char('x') + m.captured(2);
    }
    EXPECT_EQ(sizes, QStringList({"170x113", "283.465x82.2047", "286x56.6929"})) << info.toStdString();

    // An empty list leaves the document as it was.
    EXPECT_EQ(pdf::withPageBoxes(source, {}), source);
}

// The boxes set as Qt writes the file are those withPageBoxes sets afterwards (exact and whole points), on the
// same content, in a file whose cross-reference table qpdf reads without repairing it and poppler sizes alike.
// Sizes that are not the pages' (another page's, one page too many) leave Qt's boxes and say so.
TEST(PdfPageBoxes, SetAsQtWritesThePagesAsAfterwards)
{
    const std::vector<QSizeF> exact{{170, 113}, {100 * ptPerMm, 29 * ptPerMm}, {106 * ptPerMm, 20 * ptPerMm}};
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    pdf::ExactPageSizes sizes(buffer, exact);
    sizes.open(QIODevice::WriteOnly);
    drawQtPdf(sizes, threeSizes);
    ASSERT_TRUE(sizes.allSet());

    const QByteArray plain = qtPdf(threeSizes);
    std::vector<QRectF> boxes;
    for (const QSizeF& pt : exact)
        boxes.emplace_back(QPointF(0, 0), pt);
    ReadPdf afterwards(pdf::withPageBoxes(plain, boxes)), onTheWay(buffer.data());
    auto want = afterwards.pages(), got = onTheWay.pages();
    EXPECT_FALSE(onTheWay.qpdf.anyWarnings());
    ASSERT_EQ(got.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        expectSameRect(rectangle(got[i].getKey("/MediaBox")), rectangle(want[i].getKey("/MediaBox")));
        EXPECT_FALSE(got[i].hasKey("/CropBox"));
        const auto rawWant = want[i].getKey("/Contents").getRawStreamData();
        const auto rawGot = got[i].getKey("/Contents").getRawStreamData();
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(rawGot->getBuffer()), qsizetype(rawGot->getSize())),
                  QByteArray(reinterpret_cast<const char*>(rawWant->getBuffer()), qsizetype(rawWant->getSize())));
    }
    QTemporaryDir dir;
    const QString info =
        run(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                        QStringLiteral("3"), saved(dir, QStringLiteral("e.pdf"), buffer.data())});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page +2 size: +283.465 x 82.2047 pts"))))
        << info.toStdString();
    EXPECT_FALSE(info.contains(QStringLiteral("Syntax Error"))) << info.toStdString();
    EXPECT_EQ(errorOf([&] { checkWhole(buffer.data()); }), QString());

    struct Case {
        const char* name;
        std::vector<QSizeF> given;
        double secondWidth; // what page 2's box then says
    };
    const Case notThePages[] = {
        {"another page's size first: every box stays Qt's", {exact[1], exact[0], exact[2]}, 283},
        {"one size too many: the pages set, the count short", {exact[0], exact[1], exact[2], exact[2]},
         exact[1].width()},
    };
    for (const Case& c : notThePages) {
        SCOPED_TRACE(c.name);
        QBuffer other;
        other.open(QIODevice::WriteOnly);
        pdf::ExactPageSizes wrong(other, c.given);
        wrong.open(QIODevice::WriteOnly);
        drawQtPdf(wrong, threeSizes);
        EXPECT_FALSE(wrong.allSet());
        const std::vector<QRectF> kept = pdf::pageBoxes(other.data());
        ASSERT_EQ(kept.size(), 3u);
        EXPECT_NEAR(kept[1].width(), c.secondWidth, 1e-4);
    }
}

// Where a rectangle puts Qt's drawing, as the header promises the print code: the same page, the drawing moved
// right and down, centred on a larger page, cut to its left part. The block drawn 1 mm from Qt's top-left corner
// is looked for on poppler's 254 dpi rendering (10 pixels a millimetre).
TEST(PdfPageBoxes, ARectanglePlacesTheDrawingAsTheHeaderSays)
{
    const QByteArray source = qtPdf({{60, 40}});
    const QRectF qt = pdf::pageBoxes(source).front();
    const double W = qt.width(), H = qt.height();
    struct Case {
        const char* name;
        QRectF box;
        QPointF inkMm; // the block's top-left corner on the page
        QSizeF pageMm;
    };
    const double dx = 3 * ptPerMm, dy = 2 * ptPerMm;
    const Case cases[] = {
        {"as drawn", QRectF(0, 0, W, H), {1, 1}, {W / ptPerMm, H / ptPerMm}},
        {"moved 3 mm right, 2 mm down", QRectF(-dx, dy, W, H), {4, 3}, {W / ptPerMm, H / ptPerMm}},
        {"centred on a page 20 x 10 pt larger",
         QRectF((W - (W + 20)) / 2, (H - (H + 10)) / 2, W + 20, H + 10),
         {1 + 10 / ptPerMm, 1 + 5 / ptPerMm},
         {(W + 20) / ptPerMm, (H + 10) / ptPerMm}},
        {"its left 20 mm only", QRectF(0, 0, 20 * ptPerMm, H), {1, 1}, {20, H / ptPerMm}},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = saved(dir, QStringLiteral("p.pdf"), pdf::withPageBoxes(source, {c.box}));
        const QImage page = popplerPage(file, 1, 254);
        EXPECT_NEAR(page.width(), c.pageMm.width() * 10, 1.5);
        EXPECT_NEAR(page.height(), c.pageMm.height() * 10, 1.5);
        const QPoint ink = firstInk(page);
        EXPECT_NEAR(ink.x(), c.inkMm.x() * 10, 1.5);
        EXPECT_NEAR(ink.y(), c.inkMm.y() * 10, 1.5);
    }
}

// Three pages of different sizes four times over: twelve pages in the order 1 2 3 1 2 3 ..., every copy of a page
// pointing at that page's one content stream and resources, with its box; a link stays on the first copy only.
// CUPS's own first filter for a PDF job takes all twelve pages.
TEST(PdfCopies, PagesRepeatCollatedSharingTheirContent)
{
    ReadPdf linked(qtPdf(threeSizes));
    {
        QPDFObjectHandle first = linked.pages()[0];
        QPDFObjectHandle link = linked.qpdf.makeIndirectObject(QPDFObjectHandle::parse(
            "<< /Type /Annot /Subtype /Link /Rect [0 0 10 10] /Border [0 0 0] /A << /S /URI /URI (https://x) >> >>"));
        link.replaceKey("/P", first);
        first.replaceKey("/Annots", QPDFObjectHandle::newArray(std::vector<QPDFObjectHandle>{link}));
    }
    const QByteArray source = linked.written();
    const QByteArray out = pdf::withCopies(source, 4);
    ReadPdf read(out);
    auto pages = read.pages();
    ASSERT_EQ(pages.size(), 12u);
    std::set<QPDFObjGen> contents, resources, pageObjects;
    for (size_t i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE(i);
        QPDFObjectHandle original = pages[i % 3];
        EXPECT_TRUE(pages[i].getKey("/Contents").isIndirect());
        EXPECT_EQ(pages[i].getKey("/Contents").getObjGen(), original.getKey("/Contents").getObjGen());
        EXPECT_TRUE(pages[i].getKey("/Resources").isIndirect());
        EXPECT_EQ(pages[i].getKey("/Resources").getObjGen(), original.getKey("/Resources").getObjGen());
        EXPECT_EQ(rectangle(pages[i].getKey("/MediaBox")), rectangle(original.getKey("/MediaBox")));
        // Qt gives every page an empty /Annots; only the originals keep theirs.
        EXPECT_EQ(pages[i].hasKey("/Annots"), i < 3);
        contents.insert(pages[i].getKey("/Contents").getObjGen());
        resources.insert(pages[i].getKey("/Resources").getObjGen());
        pageObjects.insert(pages[i].getObjGen());
    }
    EXPECT_EQ(contents.size(), 3u);
    EXPECT_EQ(resources.size(), 3u);
    EXPECT_EQ(pageObjects.size(), 12u); // a page object of its own for each copy
    EXPECT_EQ(pages[0].getKey("/Annots").getArrayNItems(), 1);

    QTemporaryDir dir;
    const QString file = saved(dir, QStringLiteral("c.pdf"), out);
    EXPECT_EQ(pdfPageCount(file), 12);
    for (int page = 1; page <= 12; ++page)
        EXPECT_EQ(pageText(file, page), QStringLiteral("Página %1").arg((page - 1) % 3 + 1)) << page;

    // One copy, or a count below one, is the document as it came.
    EXPECT_EQ(pdf::withCopies(source, 1), source);
    EXPECT_EQ(pdf::withCopies(source, 0), source);
    // qpdf's document is whole to the job's own look, and the same edit from file to file makes the same pages.
    EXPECT_EQ(errorOf([&] { checkWhole(out); }), QString());
    {
        QByteArray in = source, edited;
        QBuffer from(&in), to(&edited);
        from.open(QIODevice::ReadOnly);
        to.open(QIODevice::WriteOnly);
        pdf::writeEdited(from, to, {}, 4);
        ReadPdf again(edited);
        auto copies = again.pages();
        ASSERT_EQ(copies.size(), pages.size());
        for (size_t i = 0; i < copies.size(); ++i)
            EXPECT_EQ(copies[i].getKey("/Contents").getObjGen(), pages[i].getKey("/Contents").getObjGen()) << i;
    }

    // CUPS's first filter for a PDF job, as the scheduler runs it: job, user, title, copies, options, file.
    const QString pdftopdf = QStringLiteral("/usr/lib/cups/filter/pdftopdf");
    if (!QFile::exists(pdftopdf))
        return;
    QProcess filter;
    filter.setStandardOutputFile(dir.filePath(QStringLiteral("filtrado.pdf")));
    filter.setStandardErrorFile(QProcess::nullDevice());
    filter.start(pdftopdf, {QStringLiteral("1"), QStringLiteral("teste"), QStringLiteral("etiquetas"),
                            QStringLiteral("1"), QString(), file});
    ASSERT_TRUE(filter.waitForFinished(60000));
    EXPECT_EQ(filter.exitCode(), 0);
    EXPECT_EQ(pdfPageCount(dir.filePath(QStringLiteral("filtrado.pdf"))), 12);
}

// The most copies a shop types, of a 100 x 30 mm shelf label in the print server's whole points: a file of about
// a hundred and fifty bytes a copy, which poppler and Ghostscript read to its last page, drawn as the first.
TEST(PdfCopies, NineThousandNineHundredNinetyNineShelfLabelsStayASmallFileEveryReaderTakes)
{
    const QByteArray label = pdf::withPageBoxes(qtPdf({{100, 30}}), {QRectF(0, 0, 283, 85)});
    QElapsedTimer took;
    took.start();
    const QByteArray out = pdf::withCopies(label, 9999);
    const qint64 ms = took.elapsed();
    RecordProperty("ms", int(ms));
    RecordProperty("bytes", int(out.size()));
    EXPECT_LT(out.size(), label.size() + 9999 * 150);

    QTemporaryDir dir;
    const QString file = saved(dir, QStringLiteral("9999.pdf"), out);
    EXPECT_EQ(pdfPageCount(file), 9999);
    const QImage first = popplerPage(file, 1, 203), last = popplerPage(file, 9999, 203);
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(first.size(), QSize(798, 240)); // 283 x 85 pt at 203 dpi
    EXPECT_EQ(last.convertToFormat(QImage::Format_Grayscale8), first.convertToFormat(QImage::Format_Grayscale8));

    const QString ghostscript = dir.filePath(QStringLiteral("gs.png"));
    int exitCode = -1;
    run(QStringLiteral("gs"),
        {QStringLiteral("-q"), QStringLiteral("-dSAFER"), QStringLiteral("-dBATCH"), QStringLiteral("-dNOPAUSE"),
         QStringLiteral("-sDEVICE=pnggray"), QStringLiteral("-r203"), QStringLiteral("-dFirstPage=9999"),
         QStringLiteral("-dLastPage=9999"), QStringLiteral("-o"), ghostscript, file},
        &exitCode);
    EXPECT_EQ(exitCode, 0);
    const QImage gsLast(ghostscript);
    EXPECT_EQ(gsLast.size(), first.size());
    EXPECT_GT(inkAgreement(gsLast, first), 0.99);
}

// What cannot be read is refused with a message, by both edits and whatever the count (one copy, no boxes to
// set): nothing that qpdf would have to guess at reaches a printer. Boxes that do not fit the pages are refused.
TEST(PdfEditErrors, UnreadableInputAndWrongBoxesAreRefused)
{
    const QByteArray good = qtPdf(threeSizes);
    // The first object's entry in the cross-reference table points beside it ("xref", "0 N", the free entry, it).
    QByteArray badOffsets = good;
    const qsizetype table = good.lastIndexOf("\nxref\n");
    ASSERT_GT(table, 0);
    const qsizetype entry = good.indexOf('\n', good.indexOf('\n', table + 6) + 1) + 1;
    badOffsets.replace(entry, 10, "0000000099");
    const struct {
        const char* name;
        QByteArray bytes;
    } inputs[] = {
        {"empty", QByteArray()},
        {"text", QByteArrayLiteral("isto não é um PDF\n")},
        {"half a PDF", good.left(good.size() / 2)},
        {"a PDF whose last bytes are lost", good.left(good.size() - 40)},
        {"a wrong cross-reference entry", badOffsets},
    };
    ASSERT_NE(badOffsets, good);
    for (const auto& input : inputs) {
        SCOPED_TRACE(input.name);
        for (const QString& message :
             {errorOf([&] { pdf::withPageBoxes(input.bytes, std::vector<QRectF>(3, QRectF(0, 0, 100, 100))); }),
              errorOf([&] { pdf::withPageBoxes(input.bytes, {}); }), errorOf([&] { pdf::withCopies(input.bytes, 3); }),
              errorOf([&] { pdf::withCopies(input.bytes, 1); }), errorOf([&] { checkWhole(input.bytes); }),
              errorOf([&] {
                  QByteArray in = input.bytes, out;
                  QBuffer from(&in), to(&out);
                  from.open(QIODevice::ReadOnly);
                  to.open(QIODevice::WriteOnly);
                  pdf::writeEdited(from, to, {}, 2);
              })})
            EXPECT_TRUE(message.startsWith(QStringLiteral("Não foi possível ler o PDF das etiquetas (")))
                << message.toStdString();
    }
    EXPECT_EQ(errorOf([&] { checkWhole(good); }), QString());

    EXPECT_EQ(errorOf([&] {
                  pdf::withPageBoxes(good, {QRectF(0, 0, 10, 10), QRectF(0, 0, 10, 10)});
              }),
              QStringLiteral("O PDF das etiquetas tem 3 página(s), mas foram dados os tamanhos de 2."));
    const std::vector<QRectF> flat{QRectF(0, 0, 10, 10), QRectF(0, 0, 283.46, 0), QRectF(0, 0, 10, 10)};
    EXPECT_EQ(errorOf([&] { pdf::withPageBoxes(good, flat); }),
              QStringLiteral("Tamanho inválido para a página 2 do PDF das etiquetas: 283,46 x 0,00 pt."));
    const std::vector<QRectF> notANumber{QRectF(0, 0, 10, 10), QRectF(0, 0, 10, 10), QRectF(0, 0, 10, std::nan(""))};
    EXPECT_FALSE(errorOf([&] { pdf::withPageBoxes(good, notANumber); }).isEmpty());
}
