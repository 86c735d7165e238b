// The catalogue of every label layout of the program (shell/layouts/catalogo.tsv, compiled in): which form
// or data module owns it, the size of its first page and the report datasets it reads. Layout files are
// designed one by one; the catalogue says what each must be, so a file that disagrees is caught by a test
// instead of printing on the wrong paper.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

struct LayoutCatalogo {
    QString dono;        // "TFImprimeEtiqueta" or "TDMModelosEtiqueta"
    QString nome;        // component name ("frxREAN13Gondola")
    double largura = 0;  // page width in mm (0 = the layout has no page)
    double altura = 0;   // page height in mm
    QStringList datasets; // report datasets; "FImprimeEtiqueta.x" is the main window's x seen from a module
};

// Every row, in the file's order. Throws std::runtime_error when the compiled-in file is unreadable or a row
// is malformed (a build fault, never a shop's).
const QList<LayoutCatalogo>& CatalogoLayouts();
// The row of (owner, name), names compared exactly; null when the catalogue has none.
const LayoutCatalogo* LayoutDoCatalogo(const QString& dono, const QString& nome);
// Reads catalogue text (tab-separated; '#' starts a comment line). Throws std::runtime_error naming the line.
QList<LayoutCatalogo> LerCatalogoLayouts(const QString& texto);
