// The statements of the main window's queries and of the model catalogue's query, kept in one place: the
// window builds its datasets from this table, and the tests prepare and run every entry against a shop
// database. Parameters are written ":name" and always reach the server bound.
#pragma once

#include "platform/db/Query.h"

#include <QList>
#include <QString>
#include <functional>

struct ConsultaJanela {
    QString nome; // component name ("ZQuery1", "QProduto2", "Produto7EtiquetaA4")
    QString sql;
    // True for statements that change rows (updates, deletes); they are run, never opened.
    bool comando = false;
};

// Every query and statement of the main window, one entry per component (the members of a family, such as
// QProduto1 to QProduto3, each have their own entry with the same text). The settings table
// `tabimprimeetiqueta` and the print-log table `TabRelImpressaoEtiqueta` are tables, not listed here.
const QList<ConsultaJanela>& ConsultasJanelaPrincipal();

// The statement of one component of the main window; empty when there is none of that name.
QString ComandoJanelaPrincipal(const QString& nome);

// How the product list (ZQuery1) is read on a large shop: in ranges of the product code at once, cut between the
// smallest and the largest code of `produto`.
db::PartedRead LeituraListaProdutos();

// Runs `leitura` (an opening or a new reading of the product list on `conexao`, on the window's thread) waiting
// a few seconds at most for the product table while another operation on the server holds it (a VACUUM FULL, a
// price import). Then it throws db::Error with TabelaProdutosEmUso(): a list already shown stays as it was.
void LerListaProdutos(db::Connection& conexao, const std::function<void()>& leitura);
QString TabelaProdutosEmUso();

// `QInformacoesNutricionaisBalanca` of the model catalogue.
QString ComandoInformacoesNutricionaisBalanca();
