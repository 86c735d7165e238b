// Reads the first worksheet of a workbook row by row, cells addressed by the titles of the first row.
// .xlsx files are read directly (the zip archive, the sheet, shared strings and styles); a cell whose number
// format is a date format reads as a date. Row 1 holds the titles; records are rows 2 to the last used row.
#pragma once

#include "Compartilhados/ORM/Variant.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>

// One cell value and its conversions.
class TvxExcelField {
public:
    explicit TvxExcelField(const Variant& value) : FValue(value) {}
    const Variant& Value() const { return FValue; }
    bool IsNull() const { return FValue.isNullOrEmpty(); }
    // "" when null; numbers with the decimal comma, Booleans "True"/"False", dates "dd/mm/yyyy[ hh:nn:ss]".
    QString AsString() const;
    qint64 AsInteger() const;          // 0 when the text is no decimal integer
    double AsFloat() const;            // the text read with the decimal comma; 0 when it is no number
    bool AsBoolean() const;            // "true", "yes" or "1" in any case
    rtl::TDateTime AsDateTime() const; // the date of a date cell; 0 for anything else

private:
    Variant FValue;
};

class TvxExcelReader {
public:
    // Opens the workbook and stands on row 2. A missing file or one that is no workbook raises EvxErro.
    explicit TvxExcelReader(const QString& AFileName);
    ~TvxExcelReader();
    TvxExcelReader(const TvxExcelReader&) = delete;
    TvxExcelReader& operator=(const TvxExcelReader&) = delete;

    void First() { FCurrentRow = 2; }
    void Next() { ++FCurrentRow; }
    bool Eof() const { return FCurrentRow > FRowCount; }
    bool FieldExists(const QString& AName) const;
    // The cell of that column in the current row, or nullptr when no column has that title. The object is
    // valid until the next FieldByName call or the reader's end.
    TvxExcelField* FieldByName(const QString& AName);

    int RowCount() const { return FRowCount; }
    int ColCount() const { return FColCount; }
    int CurrentRow() const { return FCurrentRow; }
    const QStringList& Header() const { return FHeader; }
    // Value of a cell (1-based row and column); Empty outside the used range.
    Variant Cell(int row, int col) const;

private:
    void CarregarCabecalho();

    int FRowCount = 0;
    int FColCount = 0;
    int FCurrentRow = 2;
    QStringList FHeader;
    std::unique_ptr<TvxExcelField> FLastField;
    QHash<quint64, Variant> FCells; // (row << 32 | col), 1-based; only cells that hold a value
};
