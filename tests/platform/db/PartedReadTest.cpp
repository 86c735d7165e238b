// A large result read in key ranges over several connections at once: the same fields, rows, values and errors
// as reading it in one go, and the cases that must keep the one reading.
#include "DbFixture.h"

#include "platform/db/Field.h"
#include "platform/db/PartedRead.h"
#include "platform/db/QueryData.h"
#include "tests/platform/db/ServerOutage.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSet>
#include <QThread>

#include <atomic>
#include <chrono>
#include <future>
#include <system_error>
#include <thread>

using namespace db;
using namespace dbtest;

namespace {

class PartedReadTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        // Products 1..300 (a gap at 201..209), up to three barcodes each, repeated and accented supplier names,
        // nulls in every kind of column, and two rows without a product code. The ranges of three parts meet
        // at 101 and 201, between products that have several barcodes.
        exec(QStringLiteral("DROP TABLE IF EXISTS parte_barra, parte_produto"));
        exec(QStringLiteral("CREATE TABLE parte_produto (codproduto integer, descricao varchar(60), "
                            "preco numeric(12,2), ativo boolean, validade date, obs text, fornecedor varchar(40))"));
        exec(QStringLiteral("CREATE TABLE parte_barra (codproduto integer, codigobarra varchar(14))"));
        exec(QStringLiteral(
            "INSERT INTO parte_produto SELECT n, 'PRODUTO ' || n || CASE n % 3 WHEN 0 THEN ' AÇÚCAR' "
            "WHEN 1 THEN ' pão de queijo' ELSE '' END, CASE WHEN n % 7 = 0 THEN NULL ELSE n * 1.25 END, "
            "CASE WHEN n % 5 = 0 THEN NULL ELSE n % 2 = 0 END, "
            "CASE WHEN n % 6 = 0 THEN NULL ELSE date '2024-02-29' + n END, "
            "CASE WHEN n % 4 = 0 THEN NULL ELSE repeat('ç', n % 9) END, "
            "(ARRAY['Cerealista Sul', 'Grãos do Vale', NULL, 'Usina Doce'])[n % 4 + 1] "
            "FROM generate_series(1, 300) n WHERE n NOT BETWEEN 201 AND 209"));
        exec(QStringLiteral("INSERT INTO parte_produto VALUES (NULL, 'SEM CÓDIGO A', 1, true, NULL, NULL, NULL), "
                            "(NULL, 'SEM CÓDIGO B', 2, false, NULL, 'x', 'Usina Doce')"));
        exec(QStringLiteral("INSERT INTO parte_barra SELECT n, lpad((n * 10 + k)::text, 13, '789') "
                            "FROM generate_series(1, 300) n, generate_series(1, 3) k WHERE k <= n % 4"));
    }

    static QString lista()
    {
        return QStringLiteral(
            "SELECT p.codproduto, b.codigobarra, p.descricao, p.preco, p.ativo, p.validade, p.obs, p.fornecedor, "
            "pg_backend_pid() AS sessao FROM parte_produto p LEFT JOIN parte_barra b ON b.codproduto = p.codproduto "
            "ORDER BY p.codproduto, b.codigobarra, p.descricao -- the server's order; the text ends in a comment");
    }

    static PartedRead emPartes(int partes = 3)
    {
        PartedRead p;
        p.keyField = QStringLiteral("CodProduto");
        p.boundsSql = QStringLiteral("SELECT min(codproduto), max(codproduto) FROM parte_produto");
        p.parts = partes;
        p.minimumRows = 0;
        return p;
    }

    // The server sessions that sent the rows.
    static int sessoes(Query& q)
    {
        QSet<qint64> s;
        const int c = q.fieldByName(QStringLiteral("sessao")).column();
        for (int r = 0; r < q.recordCount(); ++r)
            s.insert(q.valueAt(r, c).toLongLong());
        return int(s.size());
    }
};

void expectSameRows(Query& a, Query& b)
{
    ASSERT_EQ(a.fieldCount(), b.fieldCount());
    for (int c = 0; c < a.fieldCount(); ++c) {
        const FieldDef& x = a.fieldDef(c);
        const FieldDef& y = b.fieldDef(c);
        EXPECT_EQ(x.name, y.name);
        EXPECT_EQ(x.type, y.type) << x.name.toStdString();
        EXPECT_EQ(x.size, y.size) << x.name.toStdString();
        EXPECT_EQ(x.precision, y.precision) << x.name.toStdString();
        EXPECT_EQ(x.scale, y.scale) << x.name.toStdString();
        EXPECT_EQ(x.originTable, y.originTable) << x.name.toStdString();
        EXPECT_EQ(x.originColumn, y.originColumn) << x.name.toStdString();
    }
    ASSERT_EQ(a.recordCount(), b.recordCount());
    for (int r = 0; r < a.recordCount(); ++r) {
        for (int c = 0; c < a.fieldCount(); ++c) {
            if (a.fieldDef(c).name == u"sessao")
                continue;
            ASSERT_EQ(a.isNullAt(r, c), b.isNullAt(r, c)) << "linha " << r << ", " << a.fieldDef(c).name.toStdString();
            ASSERT_EQ(a.valueAt(r, c), b.valueAt(r, c)) << "linha " << r << ", " << a.fieldDef(c).name.toStdString();
            ASSERT_EQ(a.displayTextAt(r, c), b.displayTextAt(r, c)) << "linha " << r;
        }
    }
}

TEST_P(PartedReadTest, PartsGiveTheRowsOfOneReading)
{
    Query inteira(conn.get());
    inteira.setSql(lista());
    inteira.open();
    ASSERT_EQ(sessoes(inteira), 1);
    ASSERT_GT(inteira.recordCount(), 400);

    for (int partes : {2, 3, 4}) {
        SCOPED_TRACE(partes);
        Query q(conn.get());
        q.setSql(lista());
        q.setPartedRead(emPartes(partes));
        q.open();
        EXPECT_EQ(sessoes(q), partes);
        expectSameRows(inteira, q);

        // Sorted, searched and filtered as the one reading is.
        inteira.setIndexFieldNames(QStringLiteral("fornecedor;descricao DESC"));
        q.setIndexFieldNames(QStringLiteral("fornecedor;descricao DESC"));
        expectSameRows(inteira, q);
        inteira.setFilter(QStringLiteral("fornecedor like '*graos*'"));
        q.setFilter(QStringLiteral("fornecedor like '*graos*'"));
        for (Query* d : {&inteira, &q}) {
            d->setFilterOptions(FilterOption::AccentInsensitive);
            d->setFiltered(true);
        }
        expectSameRows(inteira, q);
        const LocateOptions parcial = LocateOption::PartialKey | LocateOption::CaseInsensitive;
        EXPECT_TRUE(q.locate(QStringLiteral("descricao"), QStringLiteral("produto 149"), parcial));
        EXPECT_TRUE(inteira.locate(QStringLiteral("descricao"), QStringLiteral("produto 149"), parcial));
        EXPECT_EQ(q.recNo(), inteira.recNo());
        for (Query* d : {&inteira, &q}) {
            d->setFiltered(false);
            d->setIndexFieldNames(QString());
        }
    }

    // A small result keeps the one reading unless asked: the key range, then the rows of the last opening.
    Query pequena(conn.get());
    pequena.setSql(lista());
    PartedRead limite = emPartes();
    limite.minimumRows = 1000;
    pequena.setPartedRead(limite);
    pequena.open();
    EXPECT_EQ(sessoes(pequena), 1);
    limite.boundsSql = QStringLiteral("SELECT 1, 100000");
    pequena.setPartedRead(limite);
    pequena.refresh();
    EXPECT_EQ(sessoes(pequena), 1);
    expectSameRows(inteira, pequena);
}

TEST_P(PartedReadTest, ErrorOfAPartIsTheErrorOfOneReading)
{
    // 1000 / (codproduto - :zero) fails in the part that holds :zero.
    const QString sql = QStringLiteral("SELECT codproduto, 1000 / (codproduto - :zero) AS x, pg_backend_pid() AS sessao "
                                       "FROM parte_produto");
    Query q(conn.get());
    q.setSql(sql);
    q.setPartedRead(emPartes());
    q.paramByName(QStringLiteral("zero")).setInteger(-1000);
    q.open();
    ASSERT_EQ(sessoes(q), 3);
    const int linhas = q.recordCount();
    q.setIndexFieldNames(QStringLiteral("codproduto"));
    q.last();
    const QVariant ultimo = q.fieldByName(QStringLiteral("x")).value();

    for (int zero : {50, 150, 250}) {
        SCOPED_TRACE(zero);
        Query inteira(conn.get());
        inteira.setSql(sql);
        inteira.paramByName(QStringLiteral("zero")).setInteger(zero);
        QString esperada;
        try {
            inteira.open();
            FAIL() << "a leitura inteira não falhou";
        } catch (const Error& e) {
            esperada = e.message();
        }
        q.paramByName(QStringLiteral("zero")).setInteger(zero);
        try {
            q.refresh();
            FAIL() << "a leitura em partes não falhou";
        } catch (const Error& e) {
            EXPECT_EQ(e.kind(), Error::Kind::Statement);
            EXPECT_EQ(e.serverCode(), QStringLiteral("22012"));
            EXPECT_EQ(e.message(), esperada);
        }
        // Nothing of the failed reading: the rows and the position of before.
        EXPECT_EQ(q.recordCount(), linhas);
        EXPECT_EQ(q.recNo(), linhas);
        EXPECT_EQ(q.fieldByName(QStringLiteral("x")).value(), ultimo);
        EXPECT_FALSE(conn->inTransaction());
    }
    q.paramByName(QStringLiteral("zero")).setInteger(-1000);
    q.refresh();
    EXPECT_EQ(q.recordCount(), linhas);
    EXPECT_EQ(sessoes(q), 3);
}

TEST_P(PartedReadTest, OpenTransactionKeepsOneReadingThatSeesItsRows)
{
    Query q(conn.get());
    q.setSql(lista());
    q.setPartedRead(emPartes());
    conn->beginTransaction();
    exec(QStringLiteral("INSERT INTO parte_produto (codproduto, descricao) VALUES (250, 'AINDA NÃO GRAVADO')"));
    q.open();
    EXPECT_EQ(sessoes(q), 1);
    EXPECT_TRUE(q.locate(QStringLiteral("descricao"), QStringLiteral("AINDA NÃO GRAVADO")));
    conn->rollback();
    q.refresh();
    EXPECT_FALSE(q.locate(QStringLiteral("descricao"), QStringLiteral("AINDA NÃO GRAVADO")));
    EXPECT_EQ(sessoes(q), 3);
}

TEST_P(PartedReadTest, ExtraConnectionRefusedFallsBackToOneReading)
{
    Query inteira(conn.get());
    inteira.setSql(lista());
    inteira.open();

    // A login allowed one session at a time: the dataset's own connection takes it.
    const QString papel = QStringLiteral("parte_unica_%1").arg(QCoreApplication::applicationPid());
    exec(QStringLiteral("DROP ROLE IF EXISTS ") + papel);
    exec(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD 'umasessao' CONNECTION LIMIT 1").arg(papel));
    exec(QStringLiteral("GRANT SELECT ON parte_produto, parte_barra TO ") + papel);
    {
        ConnectionSettings s = settings();
        s.user = papel;
        s.password = QStringLiteral("umasessao");
        Connection unica(s);
        unica.open();
        Query q(&unica);
        q.setSql(lista());
        q.setPartedRead(emPartes());
        q.open();
        EXPECT_EQ(sessoes(q), 1);
        expectSameRows(inteira, q);
    }
    exec(QStringLiteral("DROP OWNED BY ") + papel);
    exec(QStringLiteral("DROP ROLE ") + papel);
}

TEST_P(PartedReadTest, StatementWhoseOrderThePartsWouldChangeIsReadInOneGo)
{
    const QString colunas = QStringLiteral(
        "p.codproduto, b.codigobarra, p.descricao, p.fornecedor, pg_backend_pid() AS sessao "
        "FROM parte_produto p LEFT JOIN parte_barra b ON b.codproduto = p.codproduto ");
    const struct {
        QString sql;
        int sessoes; // 1: read in one go
    } casos[] = {
        {QStringLiteral("SELECT ") + colunas + QStringLiteral("ORDER BY p.descricao, b.codigobarra"), 1},
        {QStringLiteral("SELECT ") + colunas + QStringLiteral("ORDER BY p.codproduto DESC, b.codigobarra"), 1},
        {QStringLiteral("SELECT ") + colunas + QStringLiteral("ORDER BY p.codproduto NULLS FIRST, b.codigobarra"), 1},
        {QStringLiteral("SELECT ") + colunas + QStringLiteral("ORDER BY codproduto USING >, b.codigobarra"), 1},
        {QStringLiteral("SELECT ") + colunas + QStringLiteral("ORDER BY p.codproduto, b.codigobarra LIMIT 250 OFFSET 10"), 1},
        {QStringLiteral("SELECT ") + colunas +
             QStringLiteral("ORDER BY p.codproduto, b.codigobarra FETCH FIRST 100 ROWS ONLY"), 1},
        {QStringLiteral("SELECT DISTINCT ON (p.fornecedor) ") + colunas +
             QStringLiteral("ORDER BY p.fornecedor, p.codproduto, b.codigobarra"), 1},
        // Ordered by the key, ascending, its nulls last: the parts keep the order.
        {QStringLiteral("SELECT ") + colunas +
             QStringLiteral("ORDER BY \"p\".CODPRODUTO ASC NULLS LAST, b.codigobarra, p.descricao -- limit 5"), 3},
        // Orders, limits and DISTINCT ON inside the statement (the product list's own) do not order the result.
        {QStringLiteral("WITH um AS (SELECT DISTINCT ON (codproduto) codproduto, codigobarra FROM parte_barra "
                        "ORDER BY codproduto, codigobarra), ultimo AS (SELECT max(codproduto) AS m FROM parte_produto "
                        "LIMIT 1) SELECT p.codproduto, um.codigobarra, row_number() OVER (ORDER BY p.descricao) AS n, "
                        "'order by descricao' AS texto, pg_backend_pid() AS sessao FROM parte_produto p "
                        "LEFT JOIN um ON um.codproduto = p.codproduto, ultimo ORDER BY p.codproduto, p.descricao"),
         3},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.sql.toStdString());
        Query inteira(conn.get());
        inteira.setSql(caso.sql);
        inteira.open();
        Query q(conn.get());
        q.setSql(caso.sql);
        q.setPartedRead(emPartes());
        q.open();
        EXPECT_EQ(sessoes(q), caso.sessoes);
        expectSameRows(inteira, q);
    }
}

TEST_P(PartedReadTest, PartsShareTheClockOfTheFirst)
{
    // New sessions of this database start 26 hours from the dataset's time zone: their date is never its date.
    const QString banco = settings().database;
    exec(QStringLiteral("ALTER DATABASE %1 SET TimeZone = 'Etc/GMT+12'").arg(banco));
    struct Restaura {
        Connection* c;
        QString banco;
        ~Restaura() { c->execute(QStringLiteral("ALTER DATABASE %1 RESET TimeZone").arg(banco)); }
    } restaura{conn.get(), banco};
    exec(QStringLiteral("SET TIME ZONE 'Etc/GMT-14'"));
    const QString sql = QStringLiteral(
        "SELECT codproduto, now() AS agora, current_date + 1 AS amanha, LocalTimestamp AS local, "
        "current_timestamp AS agora2, transaction_timestamp() AS agora3, localtime AS hora, "
        "'now()' AS texto, pg_backend_pid() AS sessao FROM parte_produto /* current_date */");
    Query q(conn.get());
    q.setSql(sql);
    q.setPartedRead(emPartes());
    q.open();
    ASSERT_EQ(sessoes(q), 3);
    const QDate amanha = conn->selectValue(QStringLiteral("SELECT current_date + 1")).toDate();
    for (const char* campo : {"agora", "amanha", "local", "agora2", "agora3", "hora", "texto"}) {
        SCOPED_TRACE(campo);
        QSet<QString> valores;
        const int c = q.fieldByName(QString::fromLatin1(campo)).column();
        for (int r = 0; r < q.recordCount(); ++r)
            valores.insert(q.displayTextAt(r, c));
        EXPECT_EQ(valores.size(), 1) << valores.values().join(QStringLiteral(" | ")).toStdString();
    }
    EXPECT_EQ(q.fieldByName(QStringLiteral("amanha")).asDate(), amanha);
    EXPECT_EQ(q.fieldByName(QStringLiteral("texto")).asString(), QStringLiteral("now()"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("agora")).asDateTime(), q.fieldByName(QStringLiteral("agora2")).asDateTime());
}

TEST_P(PartedReadTest, ThreadThatCannotStartOrFailsFallsBackWithoutEndingTheProgram)
{
    Query inteira(conn.get());
    inteira.setSql(lista());
    inteira.open();
    struct Limpa {
        ~Limpa() { detail::setPartedReadFault(nullptr); }
    } limpa;
    // A reading whose part found the server slow to take its session (a busy machine) is read in one go
    // before it reaches any point: it is read again, so that every point is met by its fault.
    constexpr int tentativas = 20;
    // Each point in turn: a thread that cannot start (a limit of processes), or a column that cannot be joined
    // (no memory left), in a worker of the reading or in a helper that joins the columns.
    for (const detail::PartedReadStep passo : {detail::PartedReadStep::StartThread, detail::PartedReadStep::JoinColumn}) {
        SCOPED_TRACE(int(passo));
        // The points of a whole reading in parts, counted without a fault.
        int pontos = 0;
        for (int vez = 0; vez < tentativas && pontos == 0; ++vez) {
            std::atomic<int> vistos = 0;
            detail::setPartedReadFault([&](detail::PartedReadStep s) {
                if (s == passo)
                    ++vistos;
            });
            Query q(conn.get());
            q.setSql(lista());
            q.setPartedRead(emPartes());
            q.open();
            detail::setPartedReadFault(nullptr);
            expectSameRows(inteira, q);
            if (sessoes(q) == 3)
                pontos = vistos;
        }
        // Two workers and two helpers per part joined; nine columns joined per part.
        EXPECT_GE(pontos, passo == detail::PartedReadStep::StartThread ? 6 : 27);
        for (int n = 1; n <= pontos; ++n) {
            SCOPED_TRACE(testing::Message() << "falha no ponto " << n);
            bool atingido = false;
            for (int vez = 0; vez < tentativas && !atingido; ++vez) {
                std::atomic<int> vistos = 0;
                detail::setPartedReadFault([&](detail::PartedReadStep s) {
                    if (s != passo || ++vistos != n)
                        return;
                    if (s == detail::PartedReadStep::StartThread)
                        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
                    throw std::bad_alloc();
                });
                Query q(conn.get());
                q.setSql(lista());
                q.setPartedRead(emPartes());
                q.open();
                detail::setPartedReadFault(nullptr);
                expectSameRows(inteira, q);
                EXPECT_FALSE(conn->inTransaction());
                atingido = vistos >= n;
                // A reading in parts passes every point: this one was never met.
                ASSERT_TRUE(atingido || sessoes(q) != 3);
            }
            EXPECT_TRUE(atingido) << "the reading fell back to one go before the point " << tentativas << " times";
        }
    }
}

TEST_P(PartedReadTest, LockRequestedWhileAPartIsHeldBackDoesNotHangTheReading)
{
    Query inteira(conn.get());
    inteira.setSql(lista());
    inteira.open();

    // The dataset reaches the server through a relay that keeps new sessions (the parts) waiting at the door.
    testsupport::ServerOutage relay(scratchDatabases()[GetParam()]->server());
    ConnectionSettings s = settings();
    s.host = relay.address().host;
    s.port = relay.port();
    Connection viaRelay(s);
    viaRelay.open();
    const qint64 pid = viaRelay.selectValue(QStringLiteral("SELECT pg_backend_pid()")).toLongLong();
    relay.holdNewSessions();

    // Another session asks for the table for itself once the list's first part holds it, and lets it go as soon
    // as it has it; the parts come in once that request waits.
    std::promise<void> pedir;
    std::atomic<bool> obteve = false;
    QString erro;
    std::thread outra([&] {
        Connection c(settings());
        try {
            c.open();
            pedir.get_future().wait();
            c.execute(QStringLiteral("SET lock_timeout = '60s'")); // ends the cycle, if there is one
            Transaction t(c);
            c.execute(QStringLiteral("LOCK TABLE parte_produto IN ACCESS EXCLUSIVE MODE"));
            obteve = true;
            t.commit();
        } catch (const Error& e) {
            erro = e.message();
        }
    });
    std::thread observa([&] {
        Connection c(settings());
        auto espera = [&c](const QString& sql, qint64 pid) {
            QElapsedTimer relogio;
            relogio.start();
            while (c.selectValue(sql, {{QStringLiteral("pid"), pid}}).toInt() == 0 && relogio.elapsed() < 10000)
                QThread::msleep(5);
        };
        bool pedido = false;
        try {
            c.open();
            espera(QStringLiteral("SELECT count(*) FROM pg_locks l JOIN pg_class r ON r.oid = l.relation "
                                  "WHERE l.pid = :pid AND r.relname = 'parte_produto' AND l.granted"),
                   pid);
            pedir.set_value();
            pedido = true;
            espera(QStringLiteral("SELECT count(*) FROM pg_locks l JOIN pg_class r ON r.oid = l.relation "
                                  "WHERE l.pid <> :pid AND r.relname = 'parte_produto' AND NOT l.granted"),
                   pid);
        } catch (const Error& e) {
            ADD_FAILURE() << e.message().toStdString();
        }
        if (!pedido)
            pedir.set_value();
        relay.releaseHeldSessions();
    });

    Query q(&viaRelay);
    q.setSql(lista());
    q.setPartedRead(emPartes());
    QElapsedTimer relogio;
    relogio.start();
    q.open();
    const qint64 levou = relogio.elapsed();
    outra.join();
    observa.join();
    EXPECT_LT(levou, 30000); // far short of the minute a cycle would hold it
    EXPECT_TRUE(obteve) << erro.toStdString();
    expectSameRows(inteira, q);
}

// A read the user waits for gives up once another session holds its table, within the limit (the bounds of
// the parts and the reading in one go do not each wait it out), and the session then waits as it did.
TEST_P(PartedReadTest, ALockWaitLimitEndsTheReadingOnceAndIsPutBack)
{
    const QString antes = conn->selectValue(QStringLiteral("SHOW lock_timeout")).toString();
    std::promise<void> travada;
    std::atomic<bool> soltar = false;
    std::thread outra([&] {
        Connection c(settings());
        c.open();
        Transaction t(c);
        c.execute(QStringLiteral("LOCK TABLE parte_produto IN ACCESS EXCLUSIVE MODE"));
        travada.set_value();
        QElapsedTimer relogio;
        relogio.start();
        while (!soltar && relogio.elapsed() < 60000)
            QThread::msleep(20);
        t.commit();
    });
    travada.get_future().wait();

    Query q(conn.get());
    q.setSql(lista());
    q.setPartedRead(emPartes());
    QElapsedTimer relogio;
    relogio.start();
    try {
        const LockWaitLimit limite(*conn, std::chrono::seconds(6));
        q.open();
        ADD_FAILURE() << "read under the lock";
    } catch (const Error& e) {
        EXPECT_TRUE(lockWaitExpired(e)) << e.message().toStdString();
    }
    const qint64 levou = relogio.elapsed();
    soltar = true;
    outra.join();
    // The server never ends a wait early, so a reading whose bounds waited the limit out first takes 12 s at
    // least; one wait leaves a busy machine 5 s for the rest.
    EXPECT_GE(levou, 5900);
    EXPECT_LT(levou, 11000);
    EXPECT_FALSE(q.isActive());
    EXPECT_EQ(conn->selectValue(QStringLiteral("SHOW lock_timeout")).toString(), antes);
    q.open();
    EXPECT_GT(q.recordCount(), 400);
}

INSTANTIATE_TEST_SUITE_P(Servers, PartedReadTest, ::testing::Values(ServerKind::Postgres), kindName);

} // namespace
