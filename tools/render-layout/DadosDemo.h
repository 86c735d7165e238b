// The rows render-layout fills a layout with, read from a shop database: every dataset the program's windows
// give their layouts, for one product. Kept apart from the tool so that the layout tests fill a layout in
// their own process exactly as the tool does.
#pragma once

#include "platform/report/Layout.h"
#include "platform/report/MemoryDataSource.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <map>
#include <memory>
#include <vector>

namespace renderlayout {

// Rows of each dataset, field name -> value.
using Row = std::map<QString, QVariant>;

struct Dados {
    std::map<QString, std::vector<Row>> rows;
    // Columns of the datasets whose query returned no row: an empty dataset still knows its fields.
    std::map<QString, QStringList> colunasVazias;
};

// Reads product `codproduto` (0: the first) of the shop at `conninfo` ("host=.. port=.. dbname=.. user=..") into
// `dados`: the product list row (for the invoice-label window's layouts, `linhaNF`, the product's first
// purchase invoice line) and every other dataset of the program, the slots taking `vagas` (default: the product
// in each). False, with the reason in `erro`, when the database cannot be read: any statement that fails is an
// error, so a shop without the program's tables is reported, not drawn half empty.
bool lerDados(const QString& conninfo, int codproduto, QList<int> vagas, bool linhaNF, Dados& dados, QString& erro);
// The same through a connection already open, which stays open: a test reads many products in one session.
bool lerDados(QSqlDatabase& db, int codproduto, QList<int> vagas, bool linhaNF, Dados& dados, QString& erro);

// One data source per dataset of `dados`, set on `layout`. Keep them alive while the layout prepares.
std::vector<std::unique_ptr<report::MemoryDataSource>> fontesDe(const Dados& dados, report::Layout& layout);

} // namespace renderlayout
