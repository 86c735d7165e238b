// Reads the file of the program's statements (tests/fixtures/demo/statements.sql) and turns their
// ":name" parameters into the server's "$n" form, so each statement can be prepared as it stands.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace demoteste {

struct Comando {
    QString nome;  // dataset or statement component
    QString sql;   // as written, without the final ';'
    int linha = 0; // line of its "-- @" header
};

// A statement starts at a line "-- @ Name" and runs to the first line that ends with ";". Throws
// std::runtime_error when a header opens before the previous statement ended, or the file ends inside one.
QList<Comando> lerComandos(const QString& texto);

// ":name" -> "$n" (a repeated name keeps its number); "::type", quoted texts, quoted names and
// comments are left alone. `nomes` receives the parameter names in number order.
QString paraPosicionais(const QString& sql, QStringList* nomes = nullptr);

} // namespace demoteste
