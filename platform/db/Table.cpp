/*
 * Builds a SELECT of a whole table named by the caller, with an optional ORDER BY. The setters
 * check both names before storing them. The connection quotes the names only when statementText()
 * builds the query.
 */
#include "platform/db/Table.h"

#include "platform/db/Error.h"
#include "platform/db/QueryData.h"
#include "platform/db/SqlText.h"

namespace db {

// Cached updates are on from construction.
Table::Table(Connection* connection, QObject* parent) : Query(connection, parent) { setCachedUpdates(true); }

void Table::setTableName(const QString& name)
{
    // Checked before close(), so an invalid name leaves the table open and unchanged.
    if (!detail::isPlainIdentifier(name))
        throw Error(QStringLiteral("Nome de tabela inválido: '%1'").arg(name), Error::Kind::Usage);
    close();
    m_tableName = name;
    setUpdatingTable(name);
}

void Table::setOrderFields(const QString& fields)
{
    // Each part must be a plain name, optionally followed by ASC or DESC. All parts are checked
    // before anything changes.
    for (const QString& part : detail::splitNames(fields)) {
        const QStringList words = part.split(u' ', Qt::SkipEmptyParts);
        const bool directionOk = words.size() == 1 ||
                                 (words.size() == 2 && (words[1].compare(u"asc", Qt::CaseInsensitive) == 0 ||
                                                        words[1].compare(u"desc", Qt::CaseInsensitive) == 0));
        if (!directionOk || !detail::isPlainIdentifier(words[0]))
            throw Error(QStringLiteral("Ordenação inválida: '%1'").arg(part), Error::Kind::Usage);
    }
    close();
    m_orderFields = fields;
}

QString Table::statementText() const
{
    if (m_tableName.isEmpty())
        return {};
    Connection* c = connection();
    if (!c)
        throw Error(QStringLiteral("O conjunto de dados não tem conexão"), Error::Kind::Usage);
    QString sql = QStringLiteral("SELECT * FROM ") + c->quoteIdentifier(m_tableName);
    QStringList order;
    for (const QString& part : detail::splitNames(m_orderFields)) {
        const QStringList words = part.split(u' ', Qt::SkipEmptyParts);
        QString term = c->quoteIdentifier(words[0]);
        // ASC is dropped as the default, so parts "a" and "b DESC" give ORDER BY the quoted a,
        // then the quoted b followed by DESC.
        if (words.size() == 2 && words[1].compare(u"desc", Qt::CaseInsensitive) == 0)
            term += QStringLiteral(" DESC");
        order << term;
    }
    if (!order.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
    return sql;
}

} // namespace db
