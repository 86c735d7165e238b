// The same cases on PostgreSQL and MariaDB: each suite gets one scratch database per server, and every
// test its own connection to it.
#pragma once

#include "platform/db/Connection.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "tests/support/Servers.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>

namespace dbtest {

using testsupport::ServerKind;

// Holds one scratch database per server kind in a function-local static, so every test of a suite
// shares it; SetUp fills a slot on first use and TearDownTestSuite releases them all.
inline std::map<ServerKind, std::unique_ptr<testsupport::ScratchDatabase>>& scratchDatabases()
{
    static std::map<ServerKind, std::unique_ptr<testsupport::ScratchDatabase>> dbs;
    return dbs;
}

inline std::string kindName(const ::testing::TestParamInfo<ServerKind>& info)
{
    return info.param == ServerKind::Postgres ? "PostgreSQL" : "MariaDB";
}

class DbTest : public ::testing::TestWithParam<ServerKind> {
protected:
    static void TearDownTestSuite() { scratchDatabases().clear(); }

    // The scratch database is made only when its slot is empty; each test then gets a fresh
    // connection, opened before the body runs.
    void SetUp() override
    {
        if (GetParam() == ServerKind::Postgres)
            REQUIRE_POSTGRES();
        else
            REQUIRE_MARIADB();
        auto& slot = scratchDatabases()[GetParam()];
        if (!slot)
            slot = std::make_unique<testsupport::ScratchDatabase>(GetParam(), QStringLiteral("dbtest"));
        // settings() dereferences this server's slot, so it must run after the slot is filled.
        conn = std::make_unique<db::Connection>(settings());
        conn->open();
    }

    db::ConnectionSettings settings() const
    {
        const testsupport::ScratchDatabase& s = *scratchDatabases()[GetParam()];
        db::ConnectionSettings cs;
        cs.driver = pg() ? db::Driver::PostgreSQL : db::Driver::MariaDB;
        cs.host = s.server().host;
        cs.port = s.server().port;
        cs.user = s.server().user;
        cs.password = s.server().password;
        cs.database = s.name();
        // CloneWorksOnAnotherThread checks this name on PostgreSQL; the 5-second timeout keeps
        // refused connections from stalling the suite.
        cs.applicationName = QStringLiteral("etiqueta-testes");
        cs.connectTimeoutSeconds = 5;
        return cs;
    }

    bool pg() const { return GetParam() == ServerKind::Postgres; }
    // The same statement written for each server.
    QString sql(const char* postgres, const char* mariadb) const
    {
        return QString::fromUtf8(pg() ? postgres : mariadb);
    }
    void exec(const QString& statement) { conn->execute(statement); }
    void exec(const char* postgres, const char* mariadb) { exec(sql(postgres, mariadb)); }

    // Products for locate, sort and filter: code, description, stock, barcode (null for some), price.
    void createProducts(const QString& table)
    {
        // Dropped first so every test starts from the same seven rows, whatever an earlier test or
        // run changed in them.
        exec(QStringLiteral("DROP TABLE IF EXISTS ") + table);
        exec(QStringLiteral("CREATE TABLE %1 (codproduto integer primary key, descricao varchar(100), "
                            "quantidade numeric(12,3), codigobarra varchar(14), preco numeric(12,2), "
                            "razaossocialnome varchar(60))")
                 .arg(table));
        // Codes are stored out of order (1, 2, 12, 120, 15, 20, 3), with mixed case and accents,
        // null barcodes, zero and negative stock, and a doubled quote for the apostrophe.
        exec(QStringLiteral(
                 "INSERT INTO %1 VALUES "
                 "(1, 'ARROZ TIPO 1 5KG', 10, '7891234567895', 25.90, 'Cerealista Sul'),"
                 "(2, 'arroz integral 1kg', 0, NULL, 8.50, 'cerealista sul'),"
                 "(12, 'FEIJÃO CARIOCA 1KG', -2, '7890000000017', 7.99, 'Grãos do Vale'),"
                 "(120, 'AÇÚCAR CRISTAL 5KG', 0, '7890000000024', 19.90, 'Usina Doce'),"
                 "(15, 'Água Mineral 500ml', 48, '78900000', 1.50, 'Fonte Clara'),"
                 "(20, 'CAFÉ TORRADO 500G', 5.5, NULL, 15.00, 'Torrefação Minas'),"
                 "(3, 'D''ÁGUA SABONETE', 3, '7890000000031', 2.35, 'Higiene & Cia')")
                 .arg(table));
    }

    std::unique_ptr<db::Connection> conn;
};

// Codes of the rows in the dataset's current order.
inline QList<int> codes(db::Query& q, const char* field = "codproduto")
{
    QList<int> out;
    // The cursor is saved, the walk runs from first to eof, and the cursor is put back only for a
    // positive record number; otherwise it stays at eof.
    const int keep = q.recNo();
    for (q.first(); !q.eof(); q.next())
        out << int(q.fieldByName(QString::fromUtf8(field)).asInteger());
    if (keep > 0)
        q.setRecNo(keep);
    return out;
}

} // namespace dbtest
