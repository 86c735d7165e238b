// Texts with references in square brackets: [dataset."field"] (or [dataset.field]), [variable], and the
// built-ins [Date], [Time], [Page], [Line], [Sum(dataset."field")], [Count(dataset)]. Values replace their
// references once and are never read again, so a value holding brackets or quotes prints as it stands.
// Brackets that hold no reference ("[ 10% ]") are printed as written.
#pragma once

#include "platform/report/Variables.h"
#include "platform/rtl/DateTime.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

namespace report {

class DataSource;

// What references are resolved against while a page is prepared.
struct TemplateScope {
    const Variables* variables = nullptr;
    std::function<DataSource*(const QString&)> dataSource; // nullptr when the layout has no such dataset
    int page = 1;
    int line = 0; // row number within the data band, from 1
    // While a data band is filled: its dataset and the row being printed. Every other dataset is read at
    // its current row.
    QString bandDataset;
    int bandRow = -1;
    QStringList* problems = nullptr; // unknown names are reported here
    // The moment [Date] and [Time] print; none: the clock's when each is read. A job's pages made again for each
    // pass of its print print the same moment every time.
    std::optional<rtl::TDateTime> now;
};

// The text with every reference replaced by its value's display text (`format` applied to each value).
// `references` counts the references replaced, `filled` those whose text holds a letter or a digit (not blanks,
// nor the bare mask of a date or time left empty).
QString expandTemplate(const QString& templ, const QString& format, const TemplateScope& scope,
                       int* references = nullptr, int* filled = nullptr);

// The value of one reference, as written between the brackets ("frxDBDataset1.\"preco\"", "TipoPreco").
// nullopt when it names nothing.
std::optional<QVariant> referenceValue(const QString& reference, const TemplateScope& scope);

} // namespace report
