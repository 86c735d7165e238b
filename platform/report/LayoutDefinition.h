// The parts of a layout as read from its file: pages, bands, objects, declared variables and rules.
#pragma once

#include "platform/report/Distance.h"
#include "platform/report/LayoutObject.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

namespace report {

enum class BandKind {
    Page,    // objects placed on every page, read at the datasets' current rows
    Data,    // repeated for every row of its dataset
    Summary, // once, after the last row of the data bands
};

struct Band {
    BandKind kind = BandKind::Page;
    QString name;
    QString dataset; // data bands
    Distance top;    // where the band (the first row of a data band) starts on the page
    Distance height; // height of one row of a data band or of the summary
    std::vector<LayoutObject> objects;
};

struct PageDefinition {
    QString name;
    Distance width, height;
    int columns = 1;      // rows of a data band flow across the columns, then down
    Distance columnWidth; // 0 = width / columns
    Distance columnGap;
    Distance dataBottom; // where data rows stop (0 = page height)
    std::vector<Band> bands;
};

// A condition of a rule; see docs/layouts.md.
struct Condition {
    enum class Subject { Variable, Field, Length, Text, All, Any, Not };
    enum class Op { Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual, In, NotIn, Empty, NotEmpty, StartsWith };
    Subject subject = Subject::Variable;
    QString operand; // variable name, "dataset.field" or a text template
    Op op = Op::Equal;
    QStringList values;              // right-hand side (one value, or the list of "in")
    std::vector<Condition> children; // All / Any / Not
};

struct RuleAction {
    QString object;
    std::optional<bool> visible;
    std::optional<double> fontSize;
};

struct Rule {
    Condition when;
    std::vector<RuleAction> then;
    std::vector<RuleAction> otherwise;
};

struct LayoutDefinition {
    QString name;
    QString title;
    QString sourceFile; // where it was read from (resource or path)
    QStringList datasets;
    std::vector<std::pair<QString, QVariant>> variables; // declared variables with their first values
    std::vector<PageDefinition> pages;
    std::vector<Rule> rules;
};

} // namespace report
