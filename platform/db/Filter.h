// The local filter of a dataset: a small expression language parsed once into a tree and compiled into a
// predicate over stored rows.
#pragma once

#include "platform/db/Query.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

namespace db {
class QueryData;
}

namespace db::detail {

struct FilterLiteral {
    enum class Kind { Null, Number, Text, Boolean };
    Kind kind = Kind::Null;
    QString text; // as written (numbers too), without quotes
    double number = 0;
    bool boolean = false;
};

struct FilterExpr {
    enum class Kind { And, Or, Not, Compare, Like, Between, IsNull, In };
    Kind kind = Kind::Compare;
    std::vector<std::shared_ptr<FilterExpr>> children;
    QString field;
    QString op; // = <> < <= > >=
    std::vector<FilterLiteral> values;
    bool negated = false; // NOT LIKE, NOT BETWEEN, IS NOT NULL, NOT IN
    bool literal = false; // CONTAINING: the text is found as it stands, without wildcards
};

// Throws Error (Usage) "Filtro inválido: ..." on anything it does not understand.
std::shared_ptr<FilterExpr> parseFilter(const QString& text);

// Resolves the field names (Error (Usage) for an unknown one) and builds the predicate over physical rows.
std::function<bool(int)> compileFilter(const FilterExpr& expr, QueryData& data, FilterOptions options);

// Glob with '*' or '%' for any run of characters and '_' for one character.
bool likeMatch(QStringView text, QStringView pattern);

} // namespace db::detail
