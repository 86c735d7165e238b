// Writes and the change feed through the generic DAO on PostgreSQL and MariaDB: insert-or-update of new and
// existing rows with the key and stored values read back, bulk inserts on both sides of the literal
// threshold, updates and deletes, and the paged change feed over 301 rows.
#include "Compartilhados/ORM/DTO/CodigoBarra.h"
#include "Compartilhados/ORM/vxDAO.h"
#include "Compartilhados/ORM/vxErro.h"
#include "tests/Compartilhados/ORM/DaoBanco.h"

#include <gtest/gtest.h>

using testsupport::ServerKind;

namespace {

class DaoEscrita : public ::testing::TestWithParam<ServerKind> {
protected:
    static void TearDownTestSuite() { DaoBanco::LiberaTodos(); }

    void SetUp() override
    {
        if (GetParam() == ServerKind::Postgres)
            REQUIRE_POSTGRES();
        else
            REQUIRE_MARIADB();
        banco = DaoBanco::Do(GetParam());
        banco->Esvazia();
    }

    template <class T = TCodigoBarra> std::shared_ptr<ivxDAO<T>> Novo() { return TvxDAO<T>::New(banco->Conn(), true); }

    // n barcodes with keys 1..n, changed one second apart from 2024-03-01 10:00:00.
    void Preenche(int n, const QString& campo1 = {})
    {
        TObjectList<TCodigoBarra> lista;
        for (int i = 1; i <= n; ++i) {
            TCodigoBarra* cb = lista.Add();
            cb->Empresa_id = 1;
            cb->Codcodigobarra = i;
            cb->Codproduto = i;
            cb->Codigobarra = QString::number(7890000000000LL + i);
            cb->Campo1 = campo1.isEmpty() ? QStringLiteral("c%1").arg(i) : campo1;
            cb->Updated_at = Momento(i);
        }
        Novo()->Insert(false, lista, 0);
    }
    static rtl::TDateTime Momento(int segundos)
    {
        return rtl::encodeDate(2024, 3, 1) + rtl::encodeTime(10, 0, 0) + segundos / 86400.0;
    }

    DaoBanco* banco = nullptr;
};

TEST_P(DaoEscrita, InsertOrUpdateOfANewAndOfAnExistingBarcode)
{
    TCodigoBarra cb;
    cb.Empresa_id = 1;
    cb.Codproduto = 123;
    cb.Codigobarra = QStringLiteral("9999999901232");
    cb.Fatorbaixa = 1;
    cb.Campo1 = QStringLiteral("d'água \\ ;--");
    if (!banco->Pg())
        cb.Codcodigobarra = 41; // the key of this table on MySQL is the caller's
    Novo()->InsertOrUpdate(cb, 0);
    const int chave = banco->Pg() ? 1 : 41; // PostgreSQL: first value of the column's sequence
    EXPECT_EQ(cb.Codcodigobarra, chave);
    ASSERT_EQ(banco->Conta("codigobarra"), 1);
    EXPECT_EQ(banco->Conta("codigobarra", QStringLiteral("codcodigobarra = %1 AND fatorbaixa = 1 AND codproduto = 123 "
                                                         "AND codigobarra = '9999999901232'")
                                              .arg(chave)),
              1);
    // Zero date-times are written as null, and read back as zero.
    EXPECT_EQ(banco->Conta("codigobarra", "created_at IS NULL"), 1);
    EXPECT_EQ(cb.Created_at.Valor, 0);

    // The same entity again: its row is updated, nothing is added, the sequence is not used.
    cb.Campo1 = QStringLiteral("alterado");
    cb.Updated_at = rtl::encodeDate(2024, 5, 6) + rtl::encodeTime(7, 8, 9);
    Novo()->InsertOrUpdate(cb, 0);
    EXPECT_EQ(cb.Codcodigobarra, chave);
    EXPECT_EQ(banco->Conta("codigobarra"), 1);
    auto dao = Novo();
    dao->AddWhere("codcodigobarra", chave, twIgual).Find(1);
    ASSERT_EQ(dao->Itens().Count(), 1);
    EXPECT_EQ(dao->Itens()[0]->Campo1, "alterado");
    EXPECT_DOUBLE_EQ(dao->Itens()[0]->Updated_at.Valor, cb.Updated_at.Valor);

    // A given key that does not exist yet is inserted with that key.
    TCodigoBarra outro;
    outro.Empresa_id = 1;
    outro.Codcodigobarra = 500;
    outro.Codigobarra = QStringLiteral("1");
    Novo()->InsertOrUpdate(outro, 0);
    EXPECT_EQ(outro.Codcodigobarra, 500);
    EXPECT_EQ(banco->Conta("codigobarra", "codcodigobarra = 500 AND codproduto IS NULL"), 1);
    if (banco->Pg()) {
        EXPECT_EQ(banco->Conn().selectValue("SELECT last_value FROM codigobarra_codcodigobarra_seq").toInt(), 1);
    }
}

TEST_P(DaoEscrita, InsertOrUpdateOfAnAutoIncrementKey)
{
    TDaoItem item;
    item.Descricao = QStringLiteral("primeiro");
    Novo<TDaoItem>()->InsertOrUpdate(item, 3);
    TDaoItem segundo;
    segundo.Descricao = QStringLiteral("segundo");
    Novo<TDaoItem>()->InsertOrUpdate(segundo, 3);
    EXPECT_EQ(item.Codigo, 1);
    EXPECT_EQ(segundo.Codigo, 2); // the server's new key
    if (!banco->Pg()) {
        EXPECT_EQ(segundo.Empresa_id, 3);
    }
    segundo.Descricao = QStringLiteral("segundo alterado");
    Novo<TDaoItem>()->InsertOrUpdate(segundo, 3);
    EXPECT_EQ(segundo.Codigo, 2);
    EXPECT_EQ(banco->Conta("dao_item"), 2);
    EXPECT_EQ(banco->Conta("dao_item", "codigo = 2 AND descricao = 'segundo alterado'"), 1);
}

TEST_P(DaoEscrita, BulkInsertOnBothSidesOfTheLiteralThreshold)
{
    const int colunas = TvxRTTI<TCodigoBarra>(banco->Pg()).QtdCamposInsert(false);
    const int limite = int((TvxDAOBase::LimiteValoresParametros + colunas - 1) / colunas); // first literal size
    const QString hostil = QStringLiteral("x');DELETE FROM codigobarra;--\\'");
    for (const int linhas : {limite - 1, limite}) {
        banco->Esvazia();
        Preenche(linhas, hostil);
        EXPECT_EQ(banco->Conta("codigobarra"), linhas);
        auto dao = Novo();
        EXPECT_EQ(dao->AddWhere("campo1", hostil, twIgual).Count(), linhas);
        dao->AddWhere("codcodigobarra", linhas, twIgual).Find(1);
        ASSERT_EQ(dao->Itens().Count(), 1);
        EXPECT_EQ(dao->Itens()[0]->Codigobarra, QString::number(7890000000000LL + linhas));
        EXPECT_DOUBLE_EQ(dao->Itens()[0]->Updated_at.Valor, Momento(linhas));
    }
    // An empty list writes nothing and raises nothing.
    TObjectList<TCodigoBarra> vazia;
    EXPECT_NO_THROW(Novo()->Insert(true, vazia, 0));
}

TEST_P(DaoEscrita, UpdatesAndDeletes)
{
    Preenche(6);
    auto dao = Novo();
    TCodigoBarra cb;
    cb.Empresa_id = 1;
    cb.Codcodigobarra = 2;
    cb.Codigobarra = QStringLiteral("222");
    cb.Campo1 = QStringLiteral("novo");
    dao->Update({"campo1"}, cb); // only the named column
    EXPECT_EQ(banco->Conta("codigobarra", "codcodigobarra = 2 AND campo1 = 'novo' AND codigobarra = '7890000000002'"),
              1);
    dao->Update(cb); // every column
    EXPECT_EQ(banco->Conta("codigobarra", "codcodigobarra = 2 AND codigobarra = '222' AND codproduto IS NULL"), 1);
    dao->Update({NovoCampoValor("campo2", "lote")}, {NovoCampoValor("codproduto", 3, twMaiorIgual)});
    EXPECT_EQ(banco->Conta("codigobarra", "campo2 = 'lote'"), 4);
    dao->Delete("codcodigobarra", 6, 1);
    dao->Delete({NovoCampoValor("codproduto", 0, twIgual)}, 0); // the row whose product is null
    EXPECT_EQ(banco->Conta("codigobarra"), 4);
    EXPECT_EQ(banco->Conta("codigobarra", "codcodigobarra IN (2, 6)"), 0);
}

TEST_P(DaoEscrita, InsertWithoutKeyIsPostgreSqlOnly)
{
    TCodigoBarra cb;
    cb.Codproduto = 9;
    cb.Codigobarra = QStringLiteral("99");
    if (!banco->Pg()) {
        try {
            Novo()->InsertSemPkERetorno(cb);
            ADD_FAILURE() << "expected an error";
        } catch (const EvxErro& e) {
            EXPECT_EQ(e.Message(), "Função não suportada para Mysql");
        }
        EXPECT_EQ(banco->Conta("codigobarra"), 0);
        return;
    }
    Novo()->InsertSemPkERetorno(cb);
    EXPECT_EQ(cb.Codcodigobarra, 0); // not read back
    EXPECT_EQ(banco->Conta("codigobarra", "codcodigobarra = 1 AND codproduto = 9"), 1);
}

TEST_P(DaoEscrita, ChangeFeedPagesOver301Rows)
{
    // An empty table: nothing to send, the caller's moment stays.
    TAtualizacaoApp<TCodigoBarra> vazio;
    vazio.Pagina = 1;
    vazio.DataInicio = Momento(0);
    Novo()->FindUpdate(vazio);
    EXPECT_EQ(vazio.QtdRegistros, 0);
    EXPECT_EQ(vazio.QtdPagina, 0);
    EXPECT_EQ(vazio.Dados->Count(), 0);
    EXPECT_DOUBLE_EQ(vazio.MaxDate.Valor, Momento(0));
    EXPECT_DOUBLE_EQ(vazio.DataInicio.Valor, Momento(0));
    EXPECT_EQ(Novo()->UltimoUpdateData(0), "1899-12-30 00:00:00");

    Preenche(301);
    auto dao = Novo();
    TAtualizacaoApp<TCodigoBarra> att;
    att.Pagina = 1;
    dao->AddWhere("codproduto", 1, twIgual).FindUpdate(att); // the caller's filters are not the feed's
    EXPECT_EQ(att.QtdRegistros, 301);
    EXPECT_EQ(att.QtdPagina, 2);
    ASSERT_EQ(att.Dados->Count(), 300);
    EXPECT_EQ((*att.Dados)[0]->Codcodigobarra, 1);
    EXPECT_EQ((*att.Dados)[299]->Codcodigobarra, 300);
    EXPECT_DOUBLE_EQ(att.MaxDate.Valor, Momento(301));
    EXPECT_DOUBLE_EQ(att.DataInicio.Valor, Momento(301));

    TAtualizacaoApp<TCodigoBarra> pagina2;
    pagina2.Pagina = 2;
    dao->FindUpdate(pagina2);
    ASSERT_EQ(pagina2.Dados->Count(), 1);
    EXPECT_EQ((*pagina2.Dados)[0]->Codcodigobarra, 301);
    EXPECT_EQ(pagina2.QtdRegistros, 0); // counters and dates only on page 1
    EXPECT_DOUBLE_EQ(pagina2.MaxDate.Valor, 0);

    // Changed after a moment: only the rows after it.
    TAtualizacaoApp<TCodigoBarra> desde;
    desde.Pagina = 1;
    desde.DataInicio = Momento(250);
    dao->FindUpdate(desde);
    EXPECT_EQ(desde.QtdRegistros, 51);
    EXPECT_EQ(desde.QtdPagina, 1);
    ASSERT_EQ(desde.Dados->Count(), 51);
    EXPECT_EQ((*desde.Dados)[0]->Codcodigobarra, 251);

    EXPECT_EQ(dao->UltimoUpdateData(1), "2024-03-01 10:05:01"); // company 1 (a filter on MySQL only)
    EXPECT_EQ(dao->AddWhereUpdateAt("2024-03-01 10:05:00").Count(), 1);
    EXPECT_EQ(Novo()->AddWhereUpdateAt("todos").AddWhereUpdateAt("  ").Count(), 301);
}

INSTANTIATE_TEST_SUITE_P(Servidores, DaoEscrita, ::testing::Values(ServerKind::Postgres, ServerKind::MariaDB),
                         [](const auto& info) {
                             return info.param == ServerKind::Postgres ? "PostgreSQL" : "MariaDB";
                         });

} // namespace
