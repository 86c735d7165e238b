// The application's controllers end to end on PostgreSQL through the data module's connection: the internal
// barcode of a product with its duplicate alert (also when another station wins the race), and the
// full-screen alert setting read column-only from the settings table.
#include "Compartilhados/ORM/Controller/CodigoBarra.h"
#include "Compartilhados/ORM/Controller/Configuracao2.h"
#include "Compartilhados/ORM/TDM1.h"
#include "Compartilhados/ORM/vxDAO.h"
#include "Compartilhados/ORM/vxErro.h"
#include "controls/FuncoesUteis.h"
#include "tests/Compartilhados/ORM/DaoBanco.h"
#include "tests/support/Modal.h"

#include <QElapsedTimer>
#include <QSemaphore>
#include <gtest/gtest.h>
#include <thread>

using testsupport::ServerKind;

namespace {

// The settings entity never becomes JSON: not by itself, not through a DAO.
template <class T> constexpr bool temJson = requires(const T& t)
{
    t.ToJSON();
};
static_assert(!temJson<TConfiguracao2>);
static_assert(temJson<TCodigoBarra>);

class Controllers : public ::testing::Test {
protected:
    static void TearDownTestSuite() { DaoBanco::LiberaTodos(); }

    void SetUp() override
    {
        REQUIRE_POSTGRES();
        banco = DaoBanco::Do(ServerKind::Postgres);
        banco->Esvazia();
        dm = std::make_unique<TDM1>([this]() -> db::Connection& { return banco->Conn(); });
        DM1 = dm.get();
    }
    void TearDown() override { DM1 = nullptr; }

    DaoBanco* banco = nullptr;
    std::unique_ptr<TDM1> dm;
};

TEST(CodigoBarraInterno, ZeroAndTheProductCodeFilledWithNinesAndTheCheckDigit)
{
    const std::pair<qint32, const char*> casos[] = {
        {123, "9999999901232"}, {5, "9999999999055"}, {2147483647, "9021474836477"}, {0, "9999999999000"}};
    for (const auto& [produto, codigo] : casos)
        EXPECT_EQ(CodigoBarraInterno(produto), codigo) << produto;
}

TEST_F(Controllers, GerarCodigoBarraStoresTheCodeOnceAndThenShowsTheDuplicateAlert)
{
    {
        testsupport::ModalAnswerer nenhum;
        EXPECT_TRUE(GerarCodigoBarra(123));
    }
    EXPECT_EQ(banco->Conta("codigobarra"), 1);
    // Key from the sequence, fatorbaixa 1, zero date-times stored as null.
    EXPECT_EQ(banco->Conta("codigobarra", "codcodigobarra = 1 AND codproduto = 123 AND codigobarra = '9999999901232' "
                                          "AND fatorbaixa = 1 AND created_at IS NULL"),
              1);

    testsupport::ModalAnswerer alertas;
    alertas.expect().pressKey(Qt::Key_Escape);
    EXPECT_FALSE(GerarCodigoBarra(123));
    ASSERT_EQ(alertas.shown().size(), 1);
    EXPECT_TRUE(alertas.shown()[0].text.contains("Código de Barras 9999999901232 Já Existe no Produto 123"))
        << alertas.shown()[0].text.toStdString();
    EXPECT_EQ(banco->Conta("codigobarra"), 1);
}

TEST_F(Controllers, AnotherStationStoringTheSameCodeFirstGivesTheSameAlert)
{
    banco->Conn().execute("CREATE UNIQUE INDEX uk_codigobarra ON codigobarra (codigobarra)");
    QSemaphore gravou, terminou;
    // The other station inserts the code and commits only after this one has looked it up and found nothing.
    std::thread outra([&] {
        auto conn = banco->Conecta();
        conn->beginTransaction();
        conn->execute("INSERT INTO codigobarra (codproduto, codigobarra, fatorbaixa) VALUES (123, '9999999901232', 1)");
        gravou.release();
        // Commit once this station's insert waits on the row (a session blocked by this one), however long that
        // takes.
        QElapsedTimer espera;
        espera.start();
        while (conn->selectValue("SELECT count(*) FROM pg_locks WHERE NOT granted AND "
                                 "pg_backend_pid() = ANY (pg_blocking_pids(pid))")
                       .toInt() == 0 &&
               espera.elapsed() < 60000)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        conn->commit();
        conn.reset();
        terminou.release();
    });
    gravou.acquire();
    testsupport::ModalAnswerer alertas;
    alertas.expect().pressKey(Qt::Key_Escape);
    bool gerou = true;
    EXPECT_NO_THROW(gerou = GerarCodigoBarra(123));
    EXPECT_FALSE(gerou);
    terminou.acquire();
    outra.join();
    ASSERT_EQ(alertas.shown().size(), 1);
    EXPECT_TRUE(alertas.shown()[0].text.contains("Código de Barras 9999999901232 Já Existe no Produto 123"))
        << alertas.shown()[0].text.toStdString();
    EXPECT_EQ(banco->Conta("codigobarra"), 1);
}

TEST_F(Controllers, AlertaTelaCheiaReadsOnlyItsColumnAndNeverFails)
{
    EXPECT_FALSE(AlertaTelaCheia()); // no settings row
    banco->Conn().execute("INSERT INTO configuracao2 (pdv_alerta_tela_cheia, mp_token) VALUES (true, 'segredo')");
    // The table has none of the other mapped columns: only a column-restricted read can succeed.
    EXPECT_TRUE(AlertaTelaCheia());

    // The alert dispatcher of a point-of-sale build asks it.
    ConfiguracaoAlerta antes = configuracaoAlerta();
    configuracaoAlerta().tipoSistema = QStringLiteral("PDV");
    configuracaoAlerta().alertaTelaCheia = AlertaTelaCheia;
    EXPECT_TRUE(UsarAlertaTelaCheia());
    configuracaoAlerta() = antes;

    // The settings are not exported as JSON through a DAO either.
    auto dao = CriarDAOConfiguracao2();
    dao->Campos({"pdv_alerta_tela_cheia"}).Find(1);
    EXPECT_THROW(dao->ItensJson(), EvxErro);
    EXPECT_THROW(dao->FirstGzip(), EvxErro);

    // A database that cannot be reached, or no connection at all, answers false.
    db::ConnectionSettings morto = banco->Conn().settings();
    morto.port = 1;
    morto.connectTimeoutSeconds = 2;
    db::Connection inalcancavel(morto);
    dm->DefinirFonteConexao([&]() -> db::Connection& { return inalcancavel; });
    EXPECT_FALSE(AlertaTelaCheia());
    DM1 = nullptr;
    EXPECT_FALSE(AlertaTelaCheia());
}

} // namespace
