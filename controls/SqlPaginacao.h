// The SQL side of the pager, apart from any widget or server: search terms, the filter they give (every
// term a bound parameter, every identifier a field origin of the pager's own list), where the filter and the
// ORDER BY go in the designed statement, and the page figures and page-button numbers.
#pragma once

#include "platform/db/FieldType.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace paginacao {

// What a field's type allows to search and how the condition is written.
enum class GrupoCampo { Texto, Numero, Booleano, Data, Nenhum };
GrupoCampo grupoDoTipo(db::FieldType tipo);

// A field of the paged query as the filter sees it.
struct CampoPesquisa {
    QString legenda; // display label without sort arrows
    QString origem;  // the column as the statement names it ("p.descricao")
    db::FieldType tipo = db::FieldType::Unknown;
    bool visivel = true;
};

// The display label without the sort arrows that the grid appends to titles.
QString LegendaSemSetas(const QString& legenda);

// The search text split into terms: at every '*' and every run of white space; text between two '|' keeps
// its blanks. Empty terms are dropped.
QStringList SepararTermos(const QString& texto);

// A number term: its whole-number reading is not 0, or its decimal reading (decimal comma) is not 0, or it is
// exactly "0". `valor` gets the number to bind (integer, or exact currency, or double).
bool TermoNumero(const QString& termo, QVariant* valor = nullptr);
// "SIM", "NÃO", "NAO", "TRUE", "FALSE" (a to z compared as capitals).
bool TermoBooleano(const QString& termo, bool* valor = nullptr);
// A date ("dd/mm/yyyy"), a date and time, or (for time fields) a time, read here with Brazilian settings.
bool TermoData(const QString& termo, db::FieldType tipo, QVariant* valor = nullptr);

// The filter of one search: the condition text (with ":name" parameters) and the values to bind.
struct Filtro {
    QString texto;
    QList<QPair<QString, QVariant>> parametros;
    bool vazio() const { return texto.isEmpty(); }
};

// Conditions for every term in every visible field that `campoPesquisar` names ("Todos": every one), by
// the field's type and the operator ("Contém", "Igual", "Maior", "Maior ou Igual", "Menor",
// "Menor ou Igual", "Entre", or empty). Parameter names start with `prefixo`.
Filtro MontarFiltro(const QList<CampoPesquisa>& campos, const QString& textoPesquisar, const QString& campoPesquisar,
                    const QString& operador, const QString& prefixo = QStringLiteral("pag_termo_"));

// The designed statement with the filter added to its top-level WHERE (the existing condition kept whole in
// parentheses) or as a new WHERE, before any GROUP BY / HAVING / ORDER BY / LIMIT of its own.
QString AplicarFiltro(const QString& sql, const QString& filtro);
// The statement with its top-level ORDER BY replaced by `ordem` (or one added before its LIMIT/OFFSET).
QString DefinirOrderBy(const QString& sql, const QString& ordem);
// The statement without its top-level ORDER BY (for counting).
QString SemOrderBy(const QString& sql);

// Splits "p.descricao DESC" into the origin and the direction ("ASC", "DESC" or empty).
QPair<QString, QString> SepararOrdenacao(const QString& ordem);

struct Figuras {
    int paginaTotal = 0;
    int registroInicial = 0;
    int registroFinal = 0;
};
Figuras CalcularFiguras(int totalRegistros, int paginaAtual, int itensPorPagina);
// Number shown by page button `botao` (1..5) on page `pagina` of `total`; 0 or less: an empty button.
int NumeroBotao(int botao, int pagina, int total);

QString TextoTotalRegistros(int inicial, int final, int total);
QString TextoTotalPagina(int pagina, int total);

} // namespace paginacao
