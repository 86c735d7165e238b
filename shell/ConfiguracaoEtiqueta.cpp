/*
 * Opens the label settings table ordered by key and leaves the cursor on its first row. On an
 * empty table it appends, posts and applies one default row, then moves to it.
 */
#include "shell/ConfiguracaoEtiqueta.h"

#include "shell/ModelosEtiqueta.h"

void AbrirConfiguracaoEtiqueta(db::Table& tabela)
{
    tabela.close();
    tabela.setTableName(QStringLiteral("imprimeetiqueta"));
    // The first row is the settings row: order by key so every station takes the same one.
    tabela.setOrderFields(QStringLiteral("codimprimeetiqueta"));
    tabela.setCachedUpdates(true);
    tabela.open();
    if (!tabela.isEmpty()) {
        tabela.first();
        return;
    }
    tabela.append();
    // Each default is written only when the appended row still has that field empty.
    if (tabela.fieldByName(QStringLiteral("modelo")).asString().isEmpty())
        tabela.fieldByName(QStringLiteral("modelo")).setValue(ModeloPadrao);
    if (tabela.fieldByName(QStringLiteral("tipoimpressao")).asString().isEmpty())
        tabela.fieldByName(QStringLiteral("tipoimpressao")).setValue(ImpressaoDireta);
    tabela.post();
    try {
        tabela.applyUpdates();
    } catch (...) {
        // A failed apply drops the cached insert, so the table is not left holding an unsent row,
        // and the same error still propagates.
        tabela.cancelUpdates();
        throw;
    }
    tabela.first();
}
