/*
 * Implements TvxQuery, which runs one db::Query with cached updates on either the given connection
 * or a private MariaDB clone that it opens and owns. The base statement, the accumulated filter
 * and the order are kept apart, and AplicaTexto rebuilds the query text whenever any of them
 * changes. Open and ExecSQL take new text only when it is non-blank, so calling them with no text
 * runs the current statement again.
 */
#include "Compartilhados/ORM/vxQuery.h"

#include "Compartilhados/ORM/vxPoolQuery.h"
#include "platform/rtl/Text.h"

TvxQuery::TvxQuery(db::Connection& aConnection, bool CriaConMy)
{
    FMysql = aConnection.driver() == db::Driver::MariaDB;
    FConnection = &aConnection;
    // The clone is opened before FConnection points at it, and FFinalizarConnection marks it for
    // release in the destructor.
    if (FMysql && CriaConMy) {
        FPropria = aConnection.clone();
        FPropria->open();
        FConnection = FPropria.get();
        FFinalizarConnection = true;
    }
    // Registers the calling thread as owner of the connection actually used, which is the clone
    // when one was made.
    TvxPoolQuery::RegistraDono(*FConnection);
    FQuery = std::make_unique<db::Query>(FConnection);
    FQuery->setCachedUpdates(true);
}

TvxQuery::~TvxQuery()
{
    // The query goes first so that it never outlives the connection it runs on.
    FQuery.reset();
    if (FFinalizarConnection) {
        TvxPoolQuery::LiberarConexao(*FPropria);
        FPropria.reset();
    }
}

void TvxQuery::AplicaTexto()
{
    if (FWhere.isEmpty() && FOrder.isEmpty()) {
        FQuery->setSql(FSql);
        return;
    }
    // The statement becomes a derived table so that filter and order apply to its result. For
    // example, FSql "SELECT a FROM t" plus AddWhere("a > 1") gives "SELECT * FROM (SELECT a FROM
    // t) vx_q WHERE (a > 1)".
    QString s = QStringLiteral("SELECT * FROM (") + FSql + QStringLiteral(") vx_q");
    if (!FWhere.isEmpty())
        s += QStringLiteral(" WHERE ") + FWhere;
    if (!FOrder.isEmpty())
        s += QStringLiteral(" ORDER BY ") + FOrder;
    FQuery->setSql(s);
}

TvxQuery& TvxQuery::AddWhere(const QString& aValue)
{
    // Conditions accumulate, each one in parentheses: "x=1" and then "y=2" gives "(x=1) AND
    // (y=2)".
    FWhere = FWhere.isEmpty() ? QLatin1Char('(') + aValue + QLatin1Char(')')
                              : FWhere + QStringLiteral(" AND (") + aValue + QLatin1Char(')');
    AplicaTexto();
    return *this;
}

TvxQuery& TvxQuery::DeleteWhere()
{
    FWhere.clear();
    AplicaTexto();
    return *this;
}

TvxQuery& TvxQuery::OrderBy(const QString& aOrder)
{
    // Replaces any earlier order; it does not add to it.
    FOrder = QLatin1Char(' ') + aOrder;
    AplicaTexto();
    return *this;
}

TvxQuery& TvxQuery::Open(const QString& aSQL)
{
    // Closed before the text changes; a blank aSQL reopens the current statement.
    FQuery->close();
    if (!rtl::isAllBlank(aSQL)) {
        FSql = aSQL;
        AplicaTexto();
    }
    FQuery->open();
    return *this;
}

TvxQuery& TvxQuery::ExecSQL(const QString& aSQL)
{
    if (!rtl::isAllBlank(aSQL)) {
        FSql = aSQL;
        AplicaTexto();
    }
    // Unlike Open, nothing is closed first.
    FQuery->execSql();
    return *this;
}

TvxQuery& TvxQuery::InsertOrEdit()
{
    if (FQuery->isActive() && FQuery->recordCount() > 0)
        FQuery->edit();
    else
        FQuery->append();
    return *this;
}

TvxQuery& TvxQuery::ApplyUpdates()
{
    FQuery->applyUpdates();
    return *this;
}

qint64 TvxQuery::UltimoId()
{
    // Non-MariaDB connections return 0 without querying.
    if (!FMysql)
        return 0;
    // LAST_INSERT_ID is per connection, so it is asked on FConnection, the same connection
    // (possibly the private clone) that ran the insert.
    return FConnection->selectValue(QStringLiteral("SELECT LAST_INSERT_ID()")).toLongLong();
}
