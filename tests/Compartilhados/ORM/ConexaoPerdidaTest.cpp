// The framework over a server that goes away and comes back (a relay stopped and started as the server would
// be): a DAO read right after the server is back works, the pool drops the queries prepared on the dead link
// and prepares them again, and a thread's own clone of the connection comes back as well.
#include "Compartilhados/ORM/DTO/CodigoBarra.h"
#include "Compartilhados/ORM/vxDAO.h"
#include "Compartilhados/ORM/vxErro.h"
#include "Compartilhados/ORM/vxPoolQuery.h"
#include "tests/Compartilhados/ORM/DaoBanco.h"
#include "tests/platform/db/ServerOutage.h"

#include <gtest/gtest.h>
#include <future>
#include <thread>

namespace {

const QString prefixoPerdida = QStringLiteral("A conexão com o banco de dados foi perdida");

class ConexaoPerdida : public ::testing::Test {
protected:
    static void TearDownTestSuite() { DaoBanco::LiberaTodos(); }

    void SetUp() override
    {
        REQUIRE_POSTGRES();
        banco = DaoBanco::Do(testsupport::ServerKind::Postgres);
        banco->Esvazia();
        TObjectList<TCodigoBarra> lista;
        for (int i = 1; i <= 6; ++i) {
            TCodigoBarra* cb = lista.Add();
            cb->Codcodigobarra = i;
            cb->Codproduto = (i + 1) / 2;
            cb->Codigobarra = QStringLiteral("789%1").arg(i, 10, 10, QLatin1Char('0'));
        }
        TvxDAO<TCodigoBarra>::New(banco->Conn(), true)->Insert(false, lista, 0);
        relay = std::make_unique<testsupport::ServerOutage>(*testsupport::postgresServer());
        db::ConnectionSettings s = banco->Conn().settings();
        s.host = relay->address().host;
        s.port = relay->port();
        s.connectTimeoutSeconds = 5;
        conn = std::make_unique<db::Connection>(s);
        conn->open();
        TvxPoolQuery::RegistraDono(*conn);
    }
    void TearDown() override
    {
        if (conn)
            TvxPoolQuery::LiberarConexao(*conn);
        conn.reset();
        relay.reset();
    }

    int LeProduto(int codproduto)
    {
        auto dao = TvxDAO<TCodigoBarra>::New(*conn, true);
        dao->AddWhere("codproduto", codproduto, twIgual).Find(0);
        return dao->Itens().Count();
    }
    QString Falha(const std::function<void()>& f)
    {
        try {
            f();
        } catch (const std::exception& e) {
            return QString::fromUtf8(e.what());
        }
        return {};
    }

    DaoBanco* banco = nullptr;
    std::unique_ptr<testsupport::ServerOutage> relay;
    std::unique_ptr<db::Connection> conn;
};

} // namespace

TEST_F(ConexaoPerdida, LeituraDoDaoLogoQueOServidorVoltaEPoolSemQueriesMortas)
{
    EXPECT_EQ(LeProduto(2), 2); // prepared and pooled on the first link
    TvxPoolQuery::LiberarQuery(TvxPoolQuery::ObterQuery(*conn, QStringLiteral("SELECT 1"))); // idle from now on
    const int entradas = TvxPoolQuery::EntradasDaThread();

    relay->stop();
    relay->start();
    // Right after the server is back: the pooled statement meets the dead link, is prepared again, works.
    EXPECT_EQ(LeProduto(2), 2);
    EXPECT_EQ(conn->generation(), 2u);
    EXPECT_EQ(TvxPoolQuery::EntradasDaThread(), entradas);

    relay->stop();
    EXPECT_TRUE(Falha([&] { LeProduto(3); }).startsWith(prefixoPerdida));
    EXPECT_TRUE(Falha([&] { LeProduto(2); }).startsWith(prefixoPerdida));
    relay->start();
    // Another statement first reopens the link: the pool's entries of the old links are dropped, the idle
    // one too, and the read is prepared anew.
    EXPECT_EQ(conn->selectValue(QStringLiteral("SELECT count(*) FROM codigobarra")).toInt(), 6);
    EXPECT_EQ(LeProduto(3), 2);
    EXPECT_EQ(TvxPoolQuery::EntradasDaThread(), entradas - 1);
    EXPECT_EQ(LeProduto(2), 2);

    // Writes go through too once the link is back.
    TObjectList<TCodigoBarra> nova;
    TCodigoBarra* cb = nova.Add();
    cb->Codcodigobarra = 7;
    cb->Codproduto = 4;
    cb->Codigobarra = QStringLiteral("7890000000007");
    relay->stop();
    relay->start();
    TvxDAO<TCodigoBarra>::New(*conn, true)->Insert(false, nova, 0);
    EXPECT_EQ(banco->Conta(QStringLiteral("codigobarra")), 7);
}

TEST_F(ConexaoPerdida, OCloneDeOutraThreadVoltaComOServidor)
{
    std::promise<void> primeira, seguir;
    std::shared_future<void> podeSeguir = seguir.get_future().share();
    std::promise<QString> resultado;
    std::thread t([&] {
        QString r;
        try {
            TvxQueryDoPool q(*conn, QStringLiteral("SELECT count(*) FROM codigobarra WHERE codproduto = :p_0"));
            const auto conta = [&](int p) {
                QSqlQuery& s = q->Executa({TvxParam{QStringLiteral("p_0"), db::FieldType::Integer, Variant(p)}});
                return s.next() ? s.value(0).toInt() : -1;
            };
            r += QString::number(conta(1));
            if (&q->Conexao() == conn.get())
                r += QStringLiteral(" (conexão da thread principal!)");
            primeira.set_value();
            podeSeguir.wait();
            r += QLatin1Char(' ') + QString::number(conta(2)); // the clone's link was lost meanwhile
        } catch (const std::exception& e) {
            r += QStringLiteral(" erro: ") + QString::fromUtf8(e.what());
            try {
                primeira.set_value();
            } catch (...) {
            }
        }
        resultado.set_value(r);
    });
    primeira.get_future().wait();
    relay->stop();
    relay->start();
    seguir.set_value();
    t.join();
    EXPECT_EQ(resultado.get_future().get(), QStringLiteral("2 2"));
}
