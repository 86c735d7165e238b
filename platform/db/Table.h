// A whole table by name, editable with cached updates: "SELECT * FROM <table>", key = its primary key,
// changes written back to that table.
#pragma once

#include "platform/db/Query.h"

namespace db {

class Table : public Query {
    Q_OBJECT
public:
    explicit Table(Connection* connection = nullptr, QObject* parent = nullptr);

    QString tableName() const { return m_tableName; }
    // [schema.]name of letters, digits and '_' only (checked; Error (Usage) otherwise). Closes the table.
    void setTableName(const QString& name);
    // Optional ORDER BY of column names ("codproduto" or "a;b DESC"), checked like the table name.
    QString orderFields() const { return m_orderFields; }
    void setOrderFields(const QString& fields);

protected:
    QString statementText() const override;

private:
    QString m_tableName;
    QString m_orderFields;
};

} // namespace db
