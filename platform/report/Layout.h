// A label layout at run time: its objects, variables, dataset bindings and print options. The design read from
// the file is never written: code changes working copies of the objects and options, which go back to the
// design when a job ends (print, printCopies, showPreview, exportPdf) and when a job begins (beginJob), so a
// count, a moved object or a hidden one never reaches a later job. prepare() fills the pages from the
// datasets' rows and the variables; print() and showPreview() send them on.
#pragma once

#include "platform/report/DataSource.h"
#include "platform/report/LayoutDefinition.h"
#include "platform/report/PreparedPages.h"
#include "platform/report/PreparedReport.h"
#include "platform/report/PrintSink.h"
#include "platform/report/Variables.h"
#include "platform/rtl/DateTime.h"

#include <QHash>
#include <QImage>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace report {

class Layout {
public:
    explicit Layout(LayoutDefinition definition);
    // Reads a layout file (tests, the developer tool); throws LayoutError.
    static std::unique_ptr<Layout> fromFile(const QString& path);

    Layout(const Layout&) = delete;
    Layout& operator=(const Layout&) = delete;

    const QString& name() const { return m_design.name; }
    // The design as the file has it, whatever the job under way has changed.
    const LayoutDefinition& definition() const { return m_design; }

    // Starts a job from the design: objects and print options as the file has them, and the variables back
    // to the values the file declares. Dataset bindings stay.
    void beginJob();

    // ---- Variables (names without regard to case; values are data, printed as they stand) ----
    void setVariable(const QString& name, const QVariant& value);
    QVariant variable(const QString& name) const;
    bool hasVariable(const QString& name) const { return m_variables.contains(name); }
    // Back to the values the layout file declares; variables added by code are removed.
    void clearVariables();
    const Variables& variables() const { return m_variables; }

    // ---- Datasets ----
    // Binds a dataset name of the layout to a source (not owned); nullptr removes the binding. Names the
    // layout does not bind fall back to the process-wide registry (registerDataSource).
    void setDataSource(const QString& name, DataSource* source);
    DataSource* dataSource(const QString& name) const;

    // ---- Objects ----
    // The job's working copies, back to the design when the job ends. Found without regard to case; nullptr
    // when the layout has no such object.
    LayoutObject* findObject(const QString& name);
    // Same, but a missing object throws report::Error naming it and the layout.
    LayoutObject& object(const QString& name);
    std::vector<LayoutObject*> objects();

    // ---- Jobs ----
    // The job's options (printer, copies, dialog), back to the design's when the job ends.
    PrintOptions& printOptions() { return m_options; }
    const PrintOptions& printOptions() const { return m_options; }
    // Replaces this layout's output (normally the process-wide recorder, else the printer); nullptr = default.
    void setSink(PrintSink* sink) { m_sink = sink; }

    // Fills the pages afresh, dropping the pages prepared before.
    const PreparedReport& prepare();
    // The pages of the last prepare(), or of the last print or export that made its own where they were few
    // enough to keep whole (also once its job ended); nullptr before the first and after a job too large to
    // keep.
    const PreparedReport* preparedReport() const { return m_prepared.get(); }
    // The job's pages made afresh as a print goes through them, from the layout and its datasets as they are
    // at each pass (see PreparedPages); the layout must outlive them and stay as it is meanwhile.
    PreparedPages jobPages();
    // Prints the pages prepared in this job (without them, each page made as the print reaches it, none held
    // longer than it is looked at) with the print options.
    // False when nothing was printed: copies below 1, or the print dialog cancelled.
    // Throws report::Error for an unknown printer, report::BarcodeError (nothing sent) for a barcode whose data
    // its symbology cannot encode; a barcode without data draws nothing and prints.
    bool print();
    // Prints `copies` copies of the layout in as few jobs as its pages allow. Without `beforeEachCopy` it is
    // prepared once and sent as one job. With it, the hook runs before each copy is prepared (copy number
    // from 1) and consecutive copies whose pages come out alike go as one job; a copy that differs starts
    // the next job, in order. Each job carries its copies times the copies option, as printing each copy
    // with print() would. `afterEachJob` gets the copies of each job once it is sent (also when the print
    // dialog was cancelled). When a copy fails, the copies before it are still sent, then the error goes on.
    // Returns the copies sent; a count below 1 prepares and sends nothing. A copy with an invalid barcode is
    // not sent (report::BarcodeError).
    int printCopies(int copies, const std::function<void(int copy)>& beforeEachCopy = {},
                    const std::function<void(int copies)>& afterEachJob = {});
    // Prepares afresh and throws report::BarcodeError, the layout back to its design, for a barcode whose data
    // its symbology cannot encode: a job that would be refused is refused before anything is asked.
    void checkBarcodes();
    // Prepares afresh and shows the modal print preview. True when the user printed from it. An invalid
    // barcode shows nothing (report::BarcodeError).
    bool showPreview();
    // The pages prepared in this job (without them, each page made and written in turn) as a PDF file; a page
    // of the last pages prepared as an image at `dpi`.
    void exportPdf(const QString& path);
    QImage renderPage(int pageIndex, double dpi);

private:
    struct Binding {
        QString name;
        DataSource* source = nullptr;
    };

    // The rules that touch a band and the objects each sets, worked out once a pass of a job.
    struct BandRules;
    using RulesOfBands = std::map<const Band*, BandRules>;

    void loadPictures();
    // Every page of the job in order, each handed whole to `take` (false: no more pages wanted).
    void makePages(const std::function<bool(PreparedPage&)>& take, QStringList& problems);
    bool makePagesOf(const PageDefinition& page, const std::function<bool(PreparedPage&)>& take,
                     QStringList& problems, RulesOfBands& rules);
    BandRules& rulesOf(const Band& band, RulesOfBands& rules) const;
    void emitObjects(const Band& band, BandRules& rules, Distance dx, Distance dy, int page, int row,
                     PreparedPage& target, QStringList& problems);
    PrintSink* sink() const;
    void ensurePrepared();
    bool printPrepared(const std::shared_ptr<const PreparedReport>& pages, int copies);
    // Objects and options back to the design (variables stay): what ends every job.
    void restoreDesign();

    LayoutDefinition m_design; // as read; never written (pictures named by path are loaded into it once)
    LayoutDefinition m_def;    // the working copy the job changes and prepare() reads
    std::vector<std::pair<LayoutObject*, LayoutObject*>> m_twins; // (working, design), same order
    Variables m_variables;
    QHash<QString, Binding> m_bindings;      // key: lower-cased name
    QHash<QString, LayoutObject*> m_objects; // key: lower-cased name
    PrintOptions m_options;
    PrintSink* m_sink = nullptr;
    std::shared_ptr<const PreparedReport> m_prepared;
    std::optional<rtl::TDateTime> m_moment; // while a job's pages are made: the moment they print
    bool m_preparedForJob = false; // m_prepared was prepared in the job under way
};

} // namespace report
