// A label layout at run time: its objects, variables, dataset bindings and print options, which keep their
// state from one job to the next, as the program's label blocks expect. prepare() fills the pages from the
// datasets' rows and the variables; print() and showPreview() send them on.
#pragma once

#include "platform/report/DataSource.h"
#include "platform/report/LayoutDefinition.h"
#include "platform/report/PreparedReport.h"
#include "platform/report/PrintSink.h"
#include "platform/report/Variables.h"

#include <QHash>
#include <QImage>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace report {

class Layout {
public:
    explicit Layout(LayoutDefinition definition);
    // Reads a layout file (tests, the developer tool); throws LayoutError.
    static std::unique_ptr<Layout> fromFile(const QString& path);

    Layout(const Layout&) = delete;
    Layout& operator=(const Layout&) = delete;

    const QString& name() const { return m_def.name; }
    const LayoutDefinition& definition() const { return m_def; }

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
    // Found without regard to case; nullptr when the layout has no such object.
    LayoutObject* findObject(const QString& name);
    // Same, but a missing object throws report::Error naming it and the layout.
    LayoutObject& object(const QString& name);
    std::vector<LayoutObject*> objects();

    // ---- Jobs ----
    PrintOptions& printOptions() { return m_options; }
    const PrintOptions& printOptions() const { return m_options; }
    // Replaces this layout's output (normally the process-wide recorder, else the printer); nullptr = default.
    void setSink(PrintSink* sink) { m_sink = sink; }

    // Fills the pages afresh, dropping the pages prepared before.
    const PreparedReport& prepare();
    // The pages of the last prepare(); nullptr before the first.
    const PreparedReport* preparedReport() const { return m_prepared.get(); }
    // Prints the prepared pages (preparing first when nothing is prepared) with the print options.
    // False when nothing was printed: copies below 1, or the print dialog cancelled.
    // Throws report::Error for an unknown printer.
    bool print();
    // Prints `copies` copies of the layout in as few jobs as its pages allow. Without `beforeEachCopy` it is
    // prepared once and sent as one job. With it, the hook runs before each copy is prepared (copy number
    // from 1) and consecutive copies whose pages come out alike go as one job; a copy that differs starts
    // the next job, in order. Each job carries its copies times the copies option, as printing each copy
    // with print() would. `afterEachJob` gets the copies of each job once it is sent (also when the print
    // dialog was cancelled). When a copy fails, the copies before it are still sent, then the error goes on.
    // Returns the copies sent; a count below 1 prepares and sends nothing.
    int printCopies(int copies, const std::function<void(int copy)>& beforeEachCopy = {},
                    const std::function<void(int copies)>& afterEachJob = {});
    // Prepares afresh and shows the modal print preview. True when the user printed from it.
    bool showPreview();
    // The prepared pages (preparing first when needed) as a PDF file, or one page as an image at `dpi`.
    void exportPdf(const QString& path);
    QImage renderPage(int pageIndex, double dpi);

private:
    struct Binding {
        QString name;
        DataSource* source = nullptr;
    };

    void preparePage(const PageDefinition& page, PreparedReport& out);
    void emitObjects(const Band& band, Distance dx, Distance dy, int page, int row, PreparedPage& target,
                     PreparedReport& out);
    PrintSink* sink() const;
    void ensurePrepared();
    bool printPrepared(const std::shared_ptr<const PreparedReport>& pages, int copies);

    LayoutDefinition m_def;
    Variables m_variables;
    QHash<QString, Binding> m_bindings;      // key: lower-cased name
    QHash<QString, LayoutObject*> m_objects; // key: lower-cased name
    PrintOptions m_options;
    PrintSink* m_sink = nullptr;
    std::shared_ptr<const PreparedReport> m_prepared;
};

} // namespace report
