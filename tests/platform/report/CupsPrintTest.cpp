// A label printed through CUPS to the PDF queue arrives at the exact page size with its texts and a barcode
// that decodes where the layout puts it; an unknown printer or an absent server is refused with a message and
// prints nothing.
#include "CupsJobs.h"
#include "CupsRelay.h"
#include "ReportTestTools.h"

#include "platform/report/LayoutRegistry.h"
#include "platform/report/PrintQuestion.h"
#include "platform/report/PrintRoad.h"
#include "platform/report/PrintSink.h"
#include "platform/report/PrinterOutput.h"
#include "platform/report/ReportError.h"
#include "tests/support/Modal.h"
#include "tests/support/Servers.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QElapsedTimer>
#include <QFile>
#include <QPrintPreviewWidget>
#include <QScopeGuard>
#include <QSet>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QImage>
#include <QPageLayout>
#include <QRegularExpression>
#include <QApplication>
#include <QTest>
#include <QThread>
#include <QToolButton>
#include <cups/cups.h>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <thread>
#include <unistd.h>

using namespace report;
using namespace reporttest;

namespace {

class CupsPrint : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_CUPS();
        m_queue = *testsupport::cupsPdfQueue();
        // CUPS reads its server once per process, at the first call: set it before anything asks.
        qputenv("CUPS_SERVER", m_queue.server.toUtf8());
    }

    QSet<QString> pdfs() const { return pdfFiles(m_queue.outputDir); }

    // The new PDF whose name holds `title`, once cups-pdf has finished writing it.
    QString waitForPdf(const QSet<QString>& before, const QString& title, int timeoutMs = 60000) const
    {
        return reporttest::waitForPdf(m_queue.outputDir, before, title, timeoutMs);
    }

    // Prints the shelf label to `queue` and waits for its PDF; its path, empty (and a failure) when none came.
    QString printTo(Layout& gondola, const QString& queue) const
    {
        gondola.printOptions().printerName = queue;
        gondola.printOptions().showDialog = false;
        gondola.printOptions().copies = 1;
        const QSet<QString> before = pdfs();
        gondola.prepare();
        ScopedSentJobs sent;
        EXPECT_TRUE(gondola.print());
        // Known by its number (cups-pdf names the file "<title>-job_<number>.pdf"): the last PDF of the test
        // before may land after `before` was read.
        EXPECT_EQ(sent.jobs().size(), 1u);
        const QString pdf = sent.jobs().empty()
                                ? QString()
                                : waitForPdf(before, QStringLiteral("-job_%1.pdf").arg(sent.jobs().front().id));
        EXPECT_FALSE(pdf.isEmpty()) << "no PDF arrived in " << m_queue.outputDir.toStdString();
        return pdf;
    }

    // The shelf label of a product "PREVIA" for the PDF queue, shown in a preview whose print button opens the
    // print dialog.
    std::unique_ptr<Layout> previewedGondola()
    {
        auto gondola =
            Layout::fromFile(testsupport::fixturePath(QStringLiteral("report/layouts/Testes/Gondola100x29.json")));
        gondola->setDataSource(QStringLiteral("frxDBDataset1"), m_previa.get());
        gondola->printOptions().printerName = m_queue.queue;
        gondola->printOptions().showDialog = true;
        return gondola;
    }

    testsupport::CupsQueue m_queue;
    std::unique_ptr<MemoryDataSource> m_previa = productRow(QStringLiteral("PREVIA"), 2.5, QStringLiteral("7891234567895"));
};

// The preview's toolbar action of that caption (as Qt names it in English), triggered.
void triggerPreviewAction(QWidget* preview, const QString& caption)
{
    for (QAction* action : preview->findChildren<QAction*>())
        if (action->text().remove(u'&') == caption) {
            action->trigger();
            return;
        }
    ADD_FAILURE() << "the preview has no action " << caption.toStdString();
}

// Ctrl+P pressed in the preview, as a user without a mouse does: it opens the print dialog.
void pressCtrlP(QWidget* preview)
{
    QApplication::setActiveWindow(preview);
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : preview, Qt::Key_P, Qt::ControlModifier);
}

// What a job to `queue` says when the print server `server` does not answer: that, and what to check.
QString unanswered(const QString& queue, const QString& server)
{
    return QStringLiteral("Não foi possível imprimir em \"%1\": o CUPS não respondeu (%2). Verifique se o servidor de "
                          "impressão (CUPS) em %2 está funcionando e acessível a partir deste computador, e se a "
                          "impressora \"%1\" está ligada e conectada (cabo ou rede); depois imprima de novo.")
        .arg(queue, server);
}

// One page of `mm` with its title written on it.
PreparedReport sheet(const QString& title, const QSizeF& mm = {100, 29})
{
    PreparedReport report;
    report.layoutName = title;
    PreparedItem text;
    text.rectMm = QRectF(5, 5, 80, 10);
    text.text = title;
    text.color = Qt::black;
    report.pages.push_back({mm, {text}});
    return report;
}

// A page of `mm` whose ink is a black block over `inkMm`.
PreparedReport inked(const QString& title, const QSizeF& mm, const QRectF& inkMm)
{
    PreparedReport report;
    report.layoutName = title;
    PreparedItem block;
    block.rectMm = inkMm;
    block.fill = Qt::black;
    block.color = Qt::black;
    report.pages.push_back({mm, {block}});
    return report;
}

// Where an image's ink lies, in millimetres at `dpi`; empty without ink.
QRectF inkMm(const QImage& image, double dpi)
{
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                ink |= QRect(x, y, 1, 1);
    const double k = dpi / 25.4;
    return ink.isEmpty() ? QRectF() : QRectF(ink.x() / k, ink.y() / k, ink.width() / k, ink.height() / k);
}

// Threads of this process, and its sockets.
int threadCount()
{
    return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}
int socketCount()
{
    int sockets = 0;
    for (const QString& fd : QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::System | QDir::NoDotAndDotDot)) {
        char target[64] = {};
        const QByteArray path = "/proc/self/fd/" + fd.toLatin1();
        if (::readlink(path.constData(), target, sizeof target - 1) > 0 && qstrncmp(target, "socket:", 7) == 0)
            ++sockets;
    }
    return sockets;
}

} // namespace

TEST_F(CupsPrint, GondolaLabelArrivesAtTheExactPageSize)
{
    auto produto = productRow(QStringLiteral("CAFE TORRADO 500G"), 15.49, QStringLiteral("7891234567895"), 4321);
    // The worked example of docs/layouts.md, a 100 x 29 mm shelf label.
    auto gondola =
        Layout::fromFile(testsupport::fixturePath(QStringLiteral("report/layouts/Testes/Gondola100x29.json")));
    gondola->setDataSource(QStringLiteral("frxDBDataset1"), produto.get());
    const QString pdf = printTo(*gondola, m_queue.queue);
    ASSERT_FALSE(pdf.isEmpty());

    EXPECT_EQ(pdfPageCount(pdf), 1);
    // We hand CUPS a 283.46 x 82.2 pt page and ask for that media; the PDF queue passes it through PostScript,
    // which keeps whole points, so what lands may be up to half a point smaller.
    const QSizeF size = pdfPageSizePt(pdf);
    EXPECT_NEAR(size.width(), 283.46, 0.6);
    EXPECT_NEAR(size.height(), 82.2, 0.6);

    // The queue re-encodes fonts so their text cannot be extracted; compare the ink of every text object with
    // the page drawn directly instead: the same texts at the same places.
    const QImage arrived = pdfPageImage(pdf, 150);
    const QImage drawn = gondola->renderPage(0, 150);
    int texts = 0;
    for (const PreparedItem& item : gondola->preparedReport()->pages.front().items) {
        if (item.kind != ObjectKind::Text || item.text.isEmpty())
            continue;
        ++texts;
        SCOPED_TRACE(item.text.toStdString());
        const QImage a = cropMm(arrived, 150, item.rectMm);
        const QImage b = cropMm(drawn, 150, item.rectMm);
        EXPECT_GT(inkPixels(b), 20);
        EXPECT_GT(inkAgreement(a, b), 0.97);
        EXPECT_GT(inkAgreement(b, a), 0.97);
    }
    EXPECT_EQ(texts, 5); // description, price, unit, code, date
    const QImage page = pdfPageImage(pdf, 300);
    EXPECT_TRUE(decode(cropMm(page, 300, QRectF(0, 9, 41, 20))).contains(QStringLiteral("EAN-13:7891234567895")));
    EXPECT_TRUE(decode(cropMm(page, 300, QRectF(41, 0, 59, 29))).isEmpty());
    if (!HasFailure())
        QFile::remove(pdf);
}

// A printer draws whole dots: the PDF a queue gets is drawn at the queue's resolution, so each barcode module
// is the same number of its dots. Rasterised as the printer would (no antialiasing) at 203 dpi (a queue that
// says so) and at 300 (the PDF queue's driver default), every bar and space of the symbol is a whole number of
// one module's width.
TEST_F(CupsPrint, BarcodeModulesAreWholeDotsAtTheQueuesResolution)
{
    const QString device = run(QStringLiteral("lpstat"), {QStringLiteral("-h"), m_queue.server, QStringLiteral("-v"),
                                                         m_queue.queue})
                               .section(QStringLiteral(": "), 1)
                               .trimmed();
    ASSERT_FALSE(device.isEmpty());
    const QString fila203 = m_queue.queue + QStringLiteral("-203");
    run(QStringLiteral("lpadmin"), {QStringLiteral("-h"), m_queue.server, QStringLiteral("-p"), fila203,
                                    QStringLiteral("-E"), QStringLiteral("-v"), device, QStringLiteral("-P"),
                                    QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd"), QStringLiteral("-o"),
                                    QStringLiteral("printer-resolution-default=203dpi")});
    struct Remove {
        QString server, queue;
        ~Remove() { run(QStringLiteral("lpadmin"), {QStringLiteral("-h"), server, QStringLiteral("-x"), queue}); }
    } remove{m_queue.server, fila203};

    auto produto = productRow(QStringLiteral("CAFE TORRADO 500G"), 15.49, QStringLiteral("7891234567895"), 4321);
    auto gondola =
        Layout::fromFile(testsupport::fixturePath(QStringLiteral("report/layouts/Testes/Gondola100x29.json")));
    gondola->setDataSource(QStringLiteral("frxDBDataset1"), produto.get());
    for (const auto& [fila, dpi] : {std::pair{fila203, 203}, std::pair{m_queue.queue, 300}}) {
        SCOPED_TRACE(dpi);
        EXPECT_EQ(PrinterOutput::printerResolution(fila), dpi);
        const QString pdf = printTo(*gondola, fila);
        ASSERT_FALSE(pdf.isEmpty());
        QRectF caixa;
        for (const PreparedItem& item : gondola->preparedReport()->pages.front().items)
            if (item.kind == ObjectKind::Barcode)
                caixa = item.rectMm;
        const QImage img = cropMm(pdfPageImage(pdf, dpi, false), dpi, caixa);
        const BarInk m = measureBars(img);
        ASSERT_GT(m.module, 0);
        EXPECT_GE(m.module, dpi == 203 ? 2 : 3);
        const std::vector<int> larguras = barRuns(img, m);
        EXPECT_EQ(larguras.size(), 59u); // an EAN-13: 30 bars, 29 spaces
        for (int w : larguras)
            EXPECT_TRUE(w % m.module == 0 && w <= 4 * m.module)
                << "a bar or space of " << w << " dots where a module is " << m.module;
        if (!HasFailure())
            QFile::remove(pdf);
    }
}

// A queue whose driver knows paper sizes takes a size within 5 points of one of them for that paper: the
// 215 x 280 mm A4 sheet of the composers came out as US Letter. Each page arrives at its own size.
TEST_F(CupsPrint, PagesNearAStandardPaperArriveAtTheirOwnSize)
{
    const QSizeF tamanhos[] = {{215, 280}, {210, 296}};
    for (const QSizeF& mm : tamanhos) {
        const QString titulo = QStringLiteral("Folha%1x%2").arg(mm.width()).arg(mm.height());
        SCOPED_TRACE(titulo.toStdString());
        const PreparedReport folha = sheet(titulo, mm);

        const QSet<QString> before = pdfs();
        PrinterOutput::print(folha, PrintOptions{m_queue.queue, 1, false});
        const QString pdf = waitForPdf(before, titulo);
        ASSERT_FALSE(pdf.isEmpty()) << "no PDF arrived in " << m_queue.outputDir.toStdString();
        const QSizeF size = pdfPageSizePt(pdf);
        EXPECT_NEAR(size.width(), mm.width() * 72 / 25.4, 0.6);
        EXPECT_NEAR(size.height(), mm.height() * 72 / 25.4, 0.6);
        if (!HasFailure())
            QFile::remove(pdf);
    }
}

TEST_F(CupsPrint, UnknownPrinterIsAnErrorAndNothingPrints)
{
    auto produto = productRow(QStringLiteral("NADA"), 1, QStringLiteral("7891234567895"));
    auto gondola =
        Layout::fromFile(testsupport::fixturePath(QStringLiteral("report/layouts/Testes/Gondola100x29.json")));
    gondola->setDataSource(QStringLiteral("frxDBDataset1"), produto.get());
    gondola->printOptions().printerName = QStringLiteral("Zebra-Inexistente");
    gondola->printOptions().showDialog = false;

    const QSet<QString> before = pdfs();
    try {
        gondola->print();
        FAIL() << "an unknown printer must be refused";
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), PrinterOutput::unknownPrinterMessage(QStringLiteral("Zebra-Inexistente")));
        EXPECT_TRUE(e.message().contains(QStringLiteral("Zebra-Inexistente")));
    }
    // An empty printer name with the dialog off is refused too: never the system's default.
    gondola->printOptions().printerName.clear();
    gondola->printOptions().showDialog = false; // a new job: its options start from the design
    EXPECT_THROW(gondola->print(), Error);

    // Sent by the print road without the check before (a queue removed meanwhile), the server's own word says
    // the same.
    const PreparedReport& pages = gondola->prepare();
    try {
        PrintRoad::toPrinter(pages, QStringLiteral("Zebra-Inexistente"), 1);
        FAIL() << "CUPS must refuse an unknown queue";
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), PrinterOutput::unknownPrinterMessage(QStringLiteral("Zebra-Inexistente")));
    }
    // No server where the settings say: the job is not lost silently, and goes to no other server.
    const QByteArray server = qgetenv("CUPS_SERVER");
    qputenv("CUPS_SERVER", "127.0.0.1:1");
    try {
        PrintRoad::toPrinter(pages, m_queue.queue, 1);
        ADD_FAILURE() << "a job to a server that is not there must fail";
    } catch (const Error& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Não foi possível imprimir em \"%1\"").arg(m_queue.queue)))
            << e.what();
    }
    qputenv("CUPS_SERVER", server);
    QThread::msleep(1500);
    EXPECT_EQ(pdfs(), before);
}

TEST_F(CupsPrint, PreviewIsModalAndItsPrintButtonOffersTheJobsPrinter)
{
    const auto gondola = previewedGondola();

    const QSet<QString> before = pdfs();
    int previewPages = 0;
    QString offeredPrinter;
    testsupport::ModalAnswerer dialogs(10000);
    dialogs.expect().expectName(QStringLiteral("QPrintPreviewDialog")).run([&](QWidget* preview) {
        if (auto* widget = preview->findChild<QPrintPreviewWidget*>())
            previewPages = widget->pageCount();
        triggerPreviewAction(preview, QStringLiteral("Print")); // opens the print dialog, answered below
    });
    dialogs.expect()
        .run([&](QWidget* printDialog) {
            if (auto* printers = printDialog->findChild<QComboBox*>(QStringLiteral("printers")))
                offeredPrinter = printers->currentText();
        })
        .close();
    dialogs.expect().expectName(QStringLiteral("QPrintPreviewDialog")).close();
    gondola->showPreview();
    EXPECT_TRUE(dialogs.waitDone());

    EXPECT_EQ(previewPages, 1);
    EXPECT_EQ(offeredPrinter, m_queue.queue);
    QThread::msleep(1000);
    EXPECT_EQ(pdfs(), before); // the print dialog was cancelled: nothing printed
}

// A preview prints from the keyboard: Ctrl+P, or Tab to its print button and Space (the butcher labels always
// preview, so a shop without a mouse at hand still prints them). Each opens the print dialog, here cancelled.
TEST_F(CupsPrint, PreviewPrintsByCtrlPAndTabReachesItsPrintButton)
{
    const auto gondola = previewedGondola();

    int printDialogs = 0;
    bool tabReachedPrint = false;
    testsupport::ModalAnswerer dialogs(15000);
    const auto cancelPrint = [&] { dialogs.expect().run([&](QWidget*) { ++printDialogs; }).close(); };
    dialogs.expect().expectName(QStringLiteral("QPrintPreviewDialog")).run([&](QWidget* preview) {
        pressCtrlP(preview);
    });
    cancelPrint();
    dialogs.expect().expectName(QStringLiteral("QPrintPreviewDialog")).run([&](QWidget* preview) {
        QApplication::setActiveWindow(preview);
        for (int i = 0; i < 30 && !tabReachedPrint; ++i) {
            QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : preview;
            auto* button = qobject_cast<QToolButton*>(focus);
            tabReachedPrint = button && button->defaultAction() &&
                              button->defaultAction()->text().remove(u'&') == QLatin1String("Print");
            if (tabReachedPrint)
                QTest::keyClick(button, Qt::Key_Space);
            else
                QTest::keyClick(focus, Qt::Key_Tab);
        }
    });
    cancelPrint();
    dialogs.expect().expectName(QStringLiteral("QPrintPreviewDialog")).close();
    gondola->showPreview();
    EXPECT_TRUE(dialogs.waitDone());
    EXPECT_TRUE(tabReachedPrint);
    EXPECT_EQ(printDialogs, 2);
}

// The print dialog a preview opens, from the keyboard: Alt+C puts the cursor in its copies (folded away under
// "Opções >>", on a tab), the number selected, and "3" typed there prints three copies.
TEST_F(CupsPrint, PreviewPrintDialogReachesItsCopiesByAltC)
{
    const QString titulo = QStringLiteral("CopiasAltC%1").arg(QCoreApplication::applicationPid());
    const auto gondola = previewedGondola();

    const QSet<QString> before = pdfs();
    QString focoAposAltC, selecionado;
    testsupport::ModalAnswerer dialogs(15000);
    dialogs.expect().expectName(QStringLiteral("QPrintPreviewDialog")).run([&](QWidget* preview) {
        pressCtrlP(preview);
    });
    dialogs.expect().expectName(QStringLiteral("QPrintDialog")).run([&](QWidget* dialogo) {
        QApplication::setActiveWindow(dialogo);
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : dialogo, Qt::Key_C, Qt::AltModifier);
        QWidget* foco = QApplication::focusWidget();
        focoAposAltC = foco ? foco->objectName() : QString();
        if (auto* copias = qobject_cast<QSpinBox*>(foco)) {
            if (auto* texto = copias->findChild<QLineEdit*>())
                selecionado = texto->selectedText();
            QTest::keyClicks(copias, QStringLiteral("3"));
        }
        static_cast<QDialog*>(dialogo)->accept(); // printed, the preview closes
    });
    {
        const ScopedJobTitle named(titulo);
        gondola->showPreview();
    }
    EXPECT_TRUE(dialogs.waitDone());
    EXPECT_EQ(focoAposAltC.toStdString(), "copies");
    EXPECT_EQ(selecionado.toStdString(), "1");
    const QString pdf = waitForPdf(before, titulo);
    ASSERT_FALSE(pdf.isEmpty()) << "no PDF arrived in " << m_queue.outputDir.toStdString();
    EXPECT_EQ(pdfPageCount(pdf), 3);
    if (!HasFailure())
        QFile::remove(pdf);
}

// The user's own settings for a queue (lpoptions: a held job, a priority) go with the job as lp sends them,
// under the job's own page size, copies and scaling; a queue's instance ("Fila/instancia", as the printer lists
// offer it) prints with the instance's settings.
TEST_F(CupsPrint, TheUsersQueueSettingsGoWithTheJobUnderItsOwn)
{
    QTemporaryDir home;
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral(".cups")));
    QFile lpoptions(home.filePath(QStringLiteral(".cups/lpoptions")));
    ASSERT_TRUE(lpoptions.open(QIODevice::WriteOnly));
    const QByteArray againstTheJobs = " copies=3 media=iso_a4_210x297mm PageSize=A4 fit-to-page=true\n";
    lpoptions.write("Dest " + m_queue.queue.toUtf8() + " job-hold-until=indefinite job-priority=33" + againstTheJobs);
    lpoptions.write("Dest " + m_queue.queue.toUtf8() + "/grande job-hold-until=indefinite job-priority=77" +
                    againstTheJobs);
    lpoptions.close();

    const QString pid = QString::number(QCoreApplication::applicationPid());
    const struct {
        QString printer, title;
        int priority;
    } jobs[] = {{m_queue.queue, QStringLiteral("Fila") + pid, 33},
                {m_queue.queue + QStringLiteral("/grande"), QStringLiteral("Instancia") + pid, 77}};
    const QSet<QString> before = pdfs();
    QStringList errors;
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", home.path().toUtf8());
    // libcups reads the user's settings on each thread once: a thread of its own reads these.
    std::thread([&] {
        for (const auto& job : jobs)
            try {
                const ScopedJobTitle title(job.title);
                PrinterOutput::print(sheet(job.title), PrintOptions{job.printer, 1, false});
            } catch (const Error& e) {
                errors << e.message();
            }
    }).join();
    qputenv("HOME", oldHome);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();

    for (const auto& job : jobs) {
        SCOPED_TRACE(job.printer.toStdString());
        const ServerJob held = serverJob(m_queue, job.title);
        const auto cancel = qScopeGuard([&] { ippDelete(askServer(m_queue, IPP_OP_CANCEL_JOB, held.id)); });
        EXPECT_EQ(held.state, int(IPP_JSTATE_HELD));
        EXPECT_EQ(held.holdUntil, QStringLiteral("indefinite"));
        EXPECT_EQ(held.priority, job.priority);
        EXPECT_EQ(held.copies, 1);
        if (held.id == 0)
            continue;
        // Let go, it prints at the job's page size, not the settings' A4.
        ippDelete(askServer(m_queue, IPP_OP_RELEASE_JOB, held.id));
        const QString pdf = waitForPdf(before, job.title);
        ASSERT_FALSE(pdf.isEmpty()) << "no PDF arrived in " << m_queue.outputDir.toStdString();
        const QSizeF size = pdfPageSizePt(pdf);
        EXPECT_NEAR(size.width(), 283.46, 0.6);
        EXPECT_NEAR(size.height(), 82.2, 0.6);
        if (!HasFailure())
            QFile::remove(pdf);
    }
}

// A print server that has stopped (refuses connections) or hangs (accepts them and never answers, as a
// scheduler stopped with SIGSTOP) is named in the message within seconds, whether its queue was found before
// or not; nothing prints.
TEST_F(CupsPrint, AServerThatDoesNotAnswerIsNamedWithinSeconds)
{
    const struct {
        const char* name;
        bool knownBefore;
        void (CupsRelay::*fail)();
    } cases[] = {
        {"stopped, queue known", true, &CupsRelay::close},
        {"stopped, first job", false, &CupsRelay::close},
        {"hangs, queue known", true, &CupsRelay::freeze},
        {"hangs, first job", false, &CupsRelay::freeze},
    };
    const QByteArray server = qgetenv("CUPS_SERVER");
    const auto restore = qScopeGuard([&] { qputenv("CUPS_SERVER", server); });
    const QSet<QString> before = pdfs();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CupsRelay relay(m_queue.server);
        qputenv("CUPS_SERVER", relay.server().toUtf8());
        if (c.knownBefore) {
            ASSERT_NO_THROW(PrinterOutput::requirePrinter(m_queue.queue));
        }
        (relay.*c.fail)();
        QElapsedTimer clock;
        clock.start();
        try {
            PrinterOutput::print(sheet(QStringLiteral("SemResposta")), PrintOptions{m_queue.queue, 1, false});
            ADD_FAILURE() << "a job to a server that does not answer must fail";
        } catch (const Error& e) {
            EXPECT_EQ(e.message(), unanswered(m_queue.queue, relay.server()));
        }
        EXPECT_LT(clock.elapsed(), 60000);
    }
    // Nor does asking for the system's default printer wait for it: there is none to be had.
    CupsRelay frozen(m_queue.server);
    frozen.freeze();
    qputenv("CUPS_SERVER", frozen.server().toUtf8());
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(PrinterOutput::defaultPrinterName().isEmpty());
    EXPECT_LT(clock.elapsed(), 60000);
    QThread::msleep(1000);
    EXPECT_TRUE(waitForPdf(before, QStringLiteral("SemResposta"), 500).isEmpty());
}

// A job of N copies is N labels in the PDF the queue writes, and N pages in the print server's page log, the
// count a shop reads.
TEST_F(CupsPrint, CopiesArePagesOfTheJobAndOfThePageLog)
{
    const QString titulo = QStringLiteral("Copias%1").arg(QCoreApplication::applicationPid());
    const QSet<QString> before = pdfs();
    {
        const ScopedJobTitle named(titulo);
        PrinterOutput::print(sheet(titulo), PrintOptions{m_queue.queue, 3, false});
    }
    const QString pdf = waitForPdf(before, titulo);
    ASSERT_FALSE(pdf.isEmpty()) << "no PDF arrived in " << m_queue.outputDir.toStdString();
    EXPECT_EQ(pdfPageCount(pdf), 3);
    // "queue user job-id date-time total num-sheets ...": the line of this job says 3.
    const QString log = qEnvironmentVariable("ETIQUETA_SERVERS_DIR") + QStringLiteral("/cups/log/page_log");
    QString linha;
    for (int i = 0; i < 100 && linha.isEmpty(); ++i, QThread::msleep(100)) {
        QFile f(log);
        if (f.open(QIODevice::ReadOnly))
            for (const QString& l : QString::fromUtf8(f.readAll()).split(u'\n'))
                if (l.contains(titulo))
                    linha = l;
    }
    EXPECT_TRUE(linha.contains(QStringLiteral(" total 3 "))) << linha.toStdString();
    if (!HasFailure())
        QFile::remove(pdf);
}

// A job's document goes to the server from its file a piece at a time: one of several pieces (a batch) arrives
// whole.
TEST_F(CupsPrint, ABatchWhoseDocumentGoesInPiecesArrivesWhole)
{
    const QString titulo = QStringLiteral("Lote%1").arg(QCoreApplication::applicationPid());
    constexpr int pages = 1000;
    PreparedReport batch;
    batch.layoutName = titulo;
    for (int i = 1; i <= pages; ++i)
        batch.pages.push_back(sheet(QStringLiteral("%1 etiqueta %2").arg(titulo).arg(i)).pages.front());
    ASSERT_GT(PrinterOutput::printerPdf(batch, 300, 1).size(), 2 * 256 * 1024) << "a document of one or two pieces";
    const QSet<QString> before = pdfs();
    {
        const ScopedJobTitle named(titulo);
        PrinterOutput::print(batch, PrintOptions{m_queue.queue, 1, false});
    }
    const QString pdf = waitForPdf(before, titulo, 180000);
    ASSERT_FALSE(pdf.isEmpty()) << "no PDF arrived in " << m_queue.outputDir.toStdString();
    // What the server's filters made of it, every page there (a document cut short is refused by them).
    EXPECT_EQ(pdfPageCount(pdf), pages);
    if (!HasFailure())
        QFile::remove(pdf);
}

// Qt's preview and print dialog ask the print server on the window's thread with no time limit of ours: for a
// server that accepts connections and never answers, neither opens, and the message names it within seconds,
// as the printer lists do. A server that refuses the connection fails Qt at once: the preview still opens
// there (without the printer), to be looked at.
TEST_F(CupsPrint, PreviewAndPrintDialogDoNotWaitForASilentServer)
{
    const QByteArray server = qgetenv("CUPS_SERVER");
    const auto restore = qScopeGuard([&] { qputenv("CUPS_SERVER", server); });
    CupsRelay relay(m_queue.server);
    relay.freeze();
    qputenv("CUPS_SERVER", relay.server().toUtf8());
    const QString silent = QStringLiteral("o CUPS não respondeu (%1)").arg(relay.server());
    const struct {
        const char* name;
        std::function<void()> open;
        QString message;
    } cases[] = {
        {"preview",
         [&] {
             PrinterOutput::preview(sheet(QStringLiteral("Previa")), PrintOptions{m_queue.queue, 1, true});
         },
         QStringLiteral("Não foi possível visualizar a impressão: ") + silent},
        {"print dialog",
         [&] {
             PrinterOutput::print(sheet(QStringLiteral("Dialogo")), PrintOptions{m_queue.queue, 1, true});
         },
         QStringLiteral("Não foi possível imprimir em \"%1\": ").arg(m_queue.queue) + silent},
        {"print dialog, no printer",
         [&] {
             PrinterOutput::print(sheet(QStringLiteral("Dialogo")), PrintOptions{QString(), 1, true});
         },
         QStringLiteral("Não foi possível imprimir: ") + silent},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::ModalAnswerer none(2000); // nothing may open
        QElapsedTimer clock;
        clock.start();
        try {
            c.open();
            ADD_FAILURE() << "nothing may open for a server that does not answer";
        } catch (const Error& e) {
            EXPECT_EQ(e.message(), c.message);
        }
        EXPECT_LT(clock.elapsed(), 60000);
    }
    QElapsedTimer clock;
    clock.start();
    QString failure;
    EXPECT_TRUE(PrinterOutput::printerNames(&failure).isEmpty());
    EXPECT_EQ(failure, QStringLiteral("Não foi possível listar as impressoras: ") + silent);
    EXPECT_LT(clock.elapsed(), 60000);

    relay.close();
    testsupport::ModalAnswerer dialogs(10000);
    dialogs.expect().expectName(QStringLiteral("QPrintPreviewDialog")).close();
    EXPECT_NO_THROW(PrinterOutput::preview(sheet(QStringLiteral("Previa")), PrintOptions{m_queue.queue, 1, true}));
    EXPECT_TRUE(dialogs.waitDone());
}

// A print server named by its IPv6 address, with its port or on the default one (IPP_PORT here), in brackets or
// bare, lists its printers and takes the job; one that does not answer is named as it was given.
TEST_F(CupsPrint, APrintServerNamedByItsIPv6AddressPrints)
{
    std::unique_ptr<CupsRelay> relay;
    try {
        relay = std::make_unique<CupsRelay>(m_queue.server, true);
    } catch (const std::runtime_error&) {
        GTEST_SKIP() << "no IPv6 loopback on this machine";
    }
    const QByteArray server = qgetenv("CUPS_SERVER");
    const auto restore = qScopeGuard([&] {
        qputenv("CUPS_SERVER", server);
        qunsetenv("IPP_PORT");
    });
    qputenv("IPP_PORT", QByteArray::number(relay->port()));
    const QSet<QString> before = pdfs();
    for (const QString& named : {relay->server(), QStringLiteral("[::1]"), QStringLiteral("::1")}) {
        SCOPED_TRACE(named.toStdString());
        qputenv("CUPS_SERVER", named.toUtf8());
        QString failure;
        EXPECT_TRUE(PrinterOutput::printerNames(&failure).contains(m_queue.queue)) << failure.toStdString();
        const QString title = QStringLiteral("IPv6") + QString::number(named.size());
        const ScopedJobTitle job(title);
        try {
            PrinterOutput::print(sheet(title), PrintOptions{m_queue.queue, 1, false});
        } catch (const Error& e) {
            ADD_FAILURE() << e.what();
            continue;
        }
        EXPECT_FALSE(waitForPdf(before, title).isEmpty());
    }

    relay->freeze();
    qputenv("CUPS_SERVER", relay->server().toUtf8());
    try {
        PrinterOutput::print(sheet(QStringLiteral("IPv6Parado")), PrintOptions{m_queue.queue, 1, false});
        ADD_FAILURE() << "a job to a server that does not answer must fail";
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), unanswered(m_queue.queue, relay->server()));
    }
}

// Label printers whose drivers say what they print, their jobs held on the test server to be read back: a
// 4-inch queue (its widest paper is "prc_1_102x165mm", 4 x 6.5 in) prints the 106 mm three-across strip drawn to
// 100.92 mm whole on 101.6 mm paper and refuses a label drawn over 102 mm; the IntelliBar driver (2.03 mm
// unprinted top and bottom) refuses a drawing its border would cut, and moves one that fits clear of it.
TEST_F(CupsPrint, WhatIsDrawnDecidesWhatFitsTheQueue)
{
    const QString pid = QString::number(QCoreApplication::applicationPid());
    const QString fourInch = QStringLiteral("Zebra4pol") + pid, intelliBar = QStringLiteral("IntelliBar") + pid;
    auto lpadmin = [&](const QStringList& args) {
        return run(QStringLiteral("/usr/sbin/lpadmin"), QStringList{QStringLiteral("-h"), m_queue.server} + args);
    };
    const auto remove = qScopeGuard([&] {
        for (const QString& q : {fourInch, intelliBar})
            lpadmin({QStringLiteral("-x"), q});
    });
    // The sample ZPL driver's PPD with only its papers, and its custom sizes, up to 4 inches wide.
    lpadmin({QStringLiteral("-p"), fourInch, QStringLiteral("-E"), QStringLiteral("-v"), QStringLiteral("file:///dev/null"),
             QStringLiteral("-m"), QStringLiteral("drv:///sample.drv/zebra.ppd")});
    QTemporaryDir dir;
    const QString ppd = dir.filePath(QStringLiteral("4pol.ppd"));
    {
        const QString all = run(QStringLiteral("curl"), {QStringLiteral("-sf"),
                                                         QStringLiteral("http://%1/printers/%2.ppd").arg(m_queue.server, fourInch)});
        ASSERT_TRUE(all.contains(QStringLiteral("w288h468"))) << "no 4 x 6.5 in paper in the sample PPD";
        static const QRegularExpression sized(QStringLiteral("^\\*(PageSize|PageRegion|ImageableArea|PaperDimension) ([^/:]+)"));
        static const QRegularExpression width(QStringLiteral("^w(\\d+)h\\d+$"));
        QStringList kept;
        for (QString line : all.split(u'\n')) {
            const auto m = sized.match(line);
            if (m.hasMatch()) {
                const auto w = width.match(m.captured(2));
                if (!w.hasMatch() || w.captured(1).toInt() > 288)
                    continue;
            }
            if (line.startsWith(QLatin1String("*DefaultPageSize:")) || line.startsWith(QLatin1String("*DefaultPageRegion:")) ||
                line.startsWith(QLatin1String("*DefaultImageableArea:")) || line.startsWith(QLatin1String("*DefaultPaperDimension:")))
                line = line.section(u':', 0, 0) + QStringLiteral(": w288h468");
            if (line.startsWith(QLatin1String("*MaxMediaWidth:")) || line.startsWith(QLatin1String("*ParamCustomPageSize Width:")))
                line.replace(QLatin1String("576"), QLatin1String("288"));
            kept << line;
        }
        QFile f(ppd);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kept.join(u'\n').toLatin1());
    }
    lpadmin({QStringLiteral("-p"), fourInch, QStringLiteral("-P"), ppd, QStringLiteral("-o"),
             QStringLiteral("job-hold-until-default=indefinite")});
    lpadmin({QStringLiteral("-p"), intelliBar, QStringLiteral("-E"), QStringLiteral("-v"), QStringLiteral("file:///dev/null"),
             QStringLiteral("-m"), QStringLiteral("drv:///sample.drv/intelbar.ppd"), QStringLiteral("-o"),
             QStringLiteral("job-hold-until-default=indefinite")});

    const struct {
        const char* name;
        QString queue;
        QSizeF page;
        QRectF ink;
        QSizeF paperPt;   // of the job's document, when it prints
        QRectF inkWithin; // where its ink must lie, when it prints
        QStringList said; // in the refusal, when it does not
    } cases[] = {
        {"106 mm strip, 4-inch queue", fourInch, {106, 20}, QRectF(2, 1, 98.92, 18), {288, 57},
         QRectF(1.8, 0.8, 99.3, 18.4), {}},
        {"102 mm label, 4-inch queue", fourInch, {102, 29}, QRectF(0, 0, 102, 29), {}, {},
         {QStringLiteral("até 101,6 mm de largura"), QStringLiteral("0,4 mm na largura")}},
        {"drawing in the IntelliBar's border", intelliBar, {100, 29}, QRectF(1, 1, 98, 27), {}, {},
         // As the driver paints it: on 82 points (28.93 mm) and a dot beyond the program's own ink.
         {QStringLiteral("sem imprimir 2,03 mm em cima e 2,03 mm embaixo"), QStringLiteral("2,4 mm no comprimento")}},
        {"drawing moved clear of the IntelliBar's border", intelliBar, {100, 29}, QRectF(1, 0.5, 98, 19.5), {283, 82},
         QRectF(0.8, 2.0, 98.4, 19.9), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString title = QStringLiteral("Cabe%1").arg(QString::fromLatin1(c.name).left(8).remove(u' ')) + pid;
        const ScopedJobTitle named(title);
        const ScopedSentJobs sent;
        try {
            PrinterOutput::print(inked(title, c.page, c.ink), PrintOptions{c.queue, 1, false});
            EXPECT_TRUE(c.said.isEmpty()) << "a label the queue would cut must be refused";
        } catch (const Error& e) {
            EXPECT_FALSE(c.said.isEmpty()) << e.what();
            for (const QString& s : c.said)
                EXPECT_TRUE(e.message().contains(s)) << e.what();
        }
        if (!c.said.isEmpty()) {
            EXPECT_TRUE(sent.jobs().empty());
            continue;
        }
        ASSERT_EQ(sent.jobs().size(), 1u);
        const int id = sent.jobs().front().id;
        const testsupport::CupsQueue queue{m_queue.server, c.queue, QString()};
        const auto cancel = qScopeGuard([&] { ippDelete(askServer(queue, IPP_OP_CANCEL_JOB, id)); });
        const QString document = dir.filePath(title + QStringLiteral(".pdf"));
        ASSERT_TRUE(jobDocument(queue, id, document));
        EXPECT_EQ(pdfPageSizePt(document), c.paperPt);
        const QRectF ink = inkMm(pdfPageImage(document, 300, false), 300);
        EXPECT_TRUE(c.inkWithin.contains(ink)) << ink.x() << ' ' << ink.y() << ' ' << ink.right() << ' ' << ink.bottom();
    }
}

// A server that goes silent once the job's document is on its way (the document swallowed, the job left at
// 0 bytes): the job is not counted as sent, the message says the server did not confirm it, and the job is
// withdrawn where the server still answers, so nothing prints later unannounced.
TEST_F(CupsPrint, AJobWhoseDocumentTheServerNeverConfirmedIsNotPrinted)
{
    const QByteArray server = qgetenv("CUPS_SERVER");
    const auto restore = qScopeGuard([&] { qputenv("CUPS_SERVER", server); });
    CupsRelay relay(m_queue.server);
    qputenv("CUPS_SERVER", relay.server().toUtf8());
    ASSERT_NO_THROW(PrinterOutput::requirePrinter(m_queue.queue));
    relay.swallowDocuments();
    const QString title = QStringLiteral("Engolido%1").arg(QCoreApplication::applicationPid());
    const QSet<QString> before = pdfs();
    const ScopedJobTitle named(title);
    const ScopedSentJobs sent;
    QElapsedTimer clock;
    clock.start();
    try {
        PrinterOutput::print(sheet(title), PrintOptions{m_queue.queue, 1, false});
        ADD_FAILURE() << "a job the server never confirmed must not count as printed";
    } catch (const Error& e) {
        EXPECT_TRUE(e.message().startsWith(
            QStringLiteral("Não foi possível imprimir em \"%1\": o CUPS não confirmou o recebimento do trabalho ")
                .arg(m_queue.queue)))
            << e.what();
        EXPECT_TRUE(e.message().endsWith(QStringLiteral("ele foi cancelado e nada foi impresso"))) << e.what();
    }
    EXPECT_LT(clock.elapsed(), 60000);
    EXPECT_TRUE(sent.jobs().empty());
    relay.close();
    EXPECT_TRUE(waitForPdf(before, title, 3000).isEmpty());
}

// Printers looked up on a server that accepts connections and never answers: each call gives up within the
// limit, and six of them leave at most one more thread and a few more sockets (a thread each, never ending,
// and their connections, piled up before).
TEST_F(CupsPrint, LookupsOnASilentServerDoNotPileUpThreadsOrConnections)
{
    const QByteArray server = qgetenv("CUPS_SERVER");
    const auto restore = qScopeGuard([&] { qputenv("CUPS_SERVER", server); });
    PrinterOutput::printerNames(); // the lookup worker, if there is one, is there before counting
    CupsRelay relay(m_queue.server);
    relay.freeze();
    qputenv("CUPS_SERVER", relay.server().toUtf8());
    const int threads = threadCount(), sockets = socketCount();
    for (int i = 0; i < 6; ++i) {
        QElapsedTimer clock;
        clock.start();
        EXPECT_THROW(PrinterOutput::requirePrinter(m_queue.queue + QString::number(i)), Error);
        EXPECT_LT(clock.elapsed(), 60000);
    }
    EXPECT_LE(threadCount() - threads, 1);
    EXPECT_LE(socketCount() - sockets, 3);
}

// The preview's print button takes the job's road: its print dialog's "print to file" writes the job the
// printer would get, with its copies as pages and its page in the printer's whole points.
TEST_F(CupsPrint, PreviewPrintButtonPrintsToFileAsTheJobWouldBe)
{
    const auto gondola = previewedGondola();
    gondola->printOptions().copies = 3;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("previa.pdf"));

    testsupport::ModalAnswerer dialogs(15000);
    dialogs.expect().expectName(QStringLiteral("QPrintPreviewDialog")).run([&](QWidget* preview) {
        triggerPreviewAction(preview, QStringLiteral("Print"));
    });
    dialogs.expect().run([&](QWidget* printDialog) {
        auto* printers = printDialog->findChild<QComboBox*>(QStringLiteral("printers"));
        auto* name = printDialog->findChild<QLineEdit*>(QStringLiteral("filename"));
        ASSERT_TRUE(printers && name);
        printers->setCurrentIndex(printers->count() - 1); // "Print to File (PDF)"
        name->setText(file);
        qobject_cast<QDialog*>(printDialog)->accept();
    });
    EXPECT_TRUE(gondola->showPreview());
    EXPECT_TRUE(dialogs.waitDone());
    ASSERT_TRUE(QFile::exists(file));
    EXPECT_EQ(pdfPageCount(file), 3);
    EXPECT_EQ(pdfPageSizePt(file), QSizeF(283, 82));
    EXPECT_TRUE(decode(pdfPageImage(file, 300)).contains(QStringLiteral("EAN-13:7891234567895")));
}

// The preview's page setup offers the label's own size: a 10 x 3 cm label is a custom page of 100 x 30 mm (it
// offered "Letter", 215,9 x 279,4 mm), and a label of a standard size is offered by its name.
TEST_F(CupsPrint, PreviewPageSetupOffersTheLabelsOwnSize)
{
    const struct {
        QSizeF mm;
        bool standard;
    } cases[] = {{{100, 30}, false}, {{105, 148}, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mm.width());
        QString size;
        bool custom = false;
        int unit = -1;
        QSizeF shownMm;
        testsupport::ModalAnswerer dialogs(15000);
        dialogs.expect().expectName(QStringLiteral("QPrintPreviewDialog")).run([&](QWidget* preview) {
            triggerPreviewAction(preview, QStringLiteral("Page setup")); // opens the page setup, read below
        });
        dialogs.expect()
            .expectName(QStringLiteral("QPageSetupDialog"))
            .run([&](QWidget* setup) {
                auto* sizes = setup->findChild<QComboBox*>(QStringLiteral("pageSizeCombo"));
                auto* units = setup->findChild<QComboBox*>(QStringLiteral("unitCombo"));
                auto* width = setup->findChild<QDoubleSpinBox*>(QStringLiteral("pageWidth"));
                auto* height = setup->findChild<QDoubleSpinBox*>(QStringLiteral("pageHeight"));
                ASSERT_TRUE(sizes && units && width && height);
                size = sizes->currentText();
                custom = !sizes->currentData().isValid();
                unit = units->currentData().toInt();
                shownMm = QSizeF(width->value(), height->value());
            })
            .close();
        dialogs.expect().expectName(QStringLiteral("QPrintPreviewDialog")).close();
        EXPECT_NO_THROW(PrinterOutput::preview(sheet(QStringLiteral("Pagina"), c.mm), PrintOptions{m_queue.queue, 1, true}));
        EXPECT_TRUE(dialogs.waitDone());
        EXPECT_EQ(custom, !c.standard) << size.toStdString();
        EXPECT_EQ(unit, int(QPageLayout::Millimeter)) << size.toStdString();
        EXPECT_EQ(shownMm, c.mm) << size.toStdString();
    }
}

// The server goes silent while the preview is open: its print button says so within seconds (it waited
// minutes in Qt's printer on the window's thread), closing the preview; nothing prints.
TEST_F(CupsPrint, PreviewPrintButtonDoesNotWaitForAServerGoneSilent)
{
    const QByteArray server = qgetenv("CUPS_SERVER");
    const auto restore = qScopeGuard([&] { qputenv("CUPS_SERVER", server); });
    CupsRelay relay(m_queue.server);
    qputenv("CUPS_SERVER", relay.server().toUtf8());
    const QString title = QStringLiteral("PreviaMuda%1").arg(QCoreApplication::applicationPid());
    const ScopedJobTitle named(title);
    const QSet<QString> before = pdfs();
    QElapsedTimer clock;
    testsupport::ModalAnswerer dialogs(30000);
    dialogs.expect().expectName(QStringLiteral("QPrintPreviewDialog")).run([&](QWidget* preview) {
        relay.freeze();
        clock.start();
        triggerPreviewAction(preview, QStringLiteral("Print"));
    });
    try {
        PrinterOutput::preview(sheet(title), PrintOptions{m_queue.queue, 1, true});
        ADD_FAILURE() << "the print button must say the server did not answer";
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Não foi possível imprimir em \"%1\": o CUPS não respondeu (%2)")
                                   .arg(m_queue.queue, relay.server()));
    }
    EXPECT_LT(clock.elapsed(), 60000);
    EXPECT_TRUE(dialogs.waitDone());
    relay.close();
    EXPECT_TRUE(waitForPdf(before, title, 1000).isEmpty());
}

namespace {

// A 16 x 20 mm tag whose 15 mm box no readable Code 128 of 13 digits fits at any printer's dots (bars of 0.127 mm
// and their least quiet zones take 17.9 mm).
std::unique_ptr<Layout> tagWithoutRoom()
{
    auto layout = layoutFromJson(R"({"format": "etiqueta-layout/1", "name": "estreita", "pages": [{"width": 16,
        "height": 20, "bands": [{"kind": "page", "objects": [
        {"type": "text", "name": "Preco", "left": 0.5, "top": 0.5, "width": 15, "height": 3, "text": "R$ 9,90",
         "font": {"family": "Arial", "size": 8}},
        {"type": "barcode", "name": "Barras", "left": 0.5, "top": 4, "width": 15, "height": 12,
         "symbology": "code128", "data": "7896543002020", "showText": true}]}]}]})");
    return layout;
}

} // namespace

// The preview asks what the print would ask before it opens: declined, it never opens and says nothing was
// printed; accepted, it shows the label the print would send.
TEST_F(CupsPrint, PreviewAsksWhatThePrintWouldAskAndNeverShowsARefusedLabel)
{
    auto layout = tagWithoutRoom();
    const PreparedReport& report = layout->prepare();
    QStringList asked;
    {
        ScopedPrintQuestion no([&](const QString& q) {
            asked << q;
            return false;
        });
        testsupport::ModalAnswerer none(2000); // nothing may open
        try {
            PrinterOutput::preview(report, PrintOptions{m_queue.queue, 1, true});
            ADD_FAILURE() << "the preview opened for a label the print refuses";
        } catch (const RefusedLabel& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("7896543002020"))) << e.message().toStdString();
            EXPECT_TRUE(e.message().endsWith(QStringLiteral("Nada foi impresso."))) << e.message().toStdString();
        }
    }
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked.front().contains(QStringLiteral("O código de barras 7896543002020 não cabe nesta etiqueta"))) << asked.front().toStdString();

    ScopedPrintQuestion yes([](const QString&) { return true; });
    testsupport::ModalAnswerer dialogs(15000);
    dialogs.expect().expectName(QStringLiteral("QPrintPreviewDialog")).close();
    EXPECT_NO_THROW(PrinterOutput::preview(report, PrintOptions{m_queue.queue, 1, true}));
    EXPECT_TRUE(dialogs.waitDone());
}
