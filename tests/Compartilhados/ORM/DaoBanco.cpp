/*
 * Keeps one scratch database per server kind for the DAO tests, created lazily on first request
 * and kept in a process-wide map until LiberaTodos. Building one creates the scratch database,
 * runs the server's schema script and opens a connection registered with TvxPoolQuery. Tests reach
 * the shared connection through Conn(), reset the tables with Esvazia and check results with
 * Conta. Conecta opens further connections on the same database for work on other threads.
 */
#include "tests/Compartilhados/ORM/DaoBanco.h"

#include "Compartilhados/ORM/vxPoolQuery.h"

#include <map>

using testsupport::ServerKind;

// Built once and then shared. The key mapping differs per server, matching the two schemas below.
// On PostgreSQL, Codigo is the key and the serial column, and Empresa_id is ignored because that
// table has no such column. On MySQL, Empresa_id and Codigo form the key, with Codigo
// auto-incremented.
const TvxMetaClasse& TDaoItem::Meta()
{
    static const TvxMetaClasse meta =
        TvxMeta<TDaoItem>(QStringLiteral("TDaoItem"), QStringLiteral("Testes"))
            .Atributos(Tabela(QStringLiteral("dao_item"), QStringLiteral("dao_item"), QStringLiteral("di")))
            .Prop<&TDaoItem::Empresa_id>(QStringLiteral("Empresa_id"), Campo("empresa_id", "empresa_id", "di"),
                                         IgnorePg(), PKMy())
            .Prop<&TDaoItem::Codigo>(QStringLiteral("Codigo"), Campo("codigo", "codigo", "di"), PKPg(), AutoIncPG(),
                                     AutoIncMy(), PKMy())
            .Prop<&TDaoItem::Descricao>(QStringLiteral("Descricao"), Campo("descricao", "descricao", "di"))
            .Prop<&TDaoItem::Updated_at>(QStringLiteral("Updated_at"), Campo("updated_at", "updated_at", "di"));
    return meta;
}

namespace {

// A function-local static, so the map exists whenever a test asks for it. It holds at most one
// entry per server kind.
std::map<ServerKind, std::unique_ptr<DaoBanco>>& bancos()
{
    static std::map<ServerKind, std::unique_ptr<DaoBanco>> b;
    return b;
}

const char* kEsquemaPg =
    "CREATE TABLE codigobarra (codcodigobarra serial PRIMARY KEY, codproduto integer,\n"
    "  codigobarra varchar(14) NOT NULL, fatorbaixa integer DEFAULT 1, indicedesconto double precision DEFAULT 0,\n"
    "  campo1 varchar(50), campo2 varchar(50), status varchar(10) DEFAULT 'Ativo',\n"
    "  created_at timestamp DEFAULT LOCALTIMESTAMP(0), updated_at timestamp DEFAULT LOCALTIMESTAMP(0));\n"
    "CREATE INDEX idx_codigobarra_codigobarra ON codigobarra (codigobarra);\n"
    // Only the column the program reads, and a secret: a full select of the settings would fail here.
    "CREATE TABLE configuracao2 (codconfiguracao serial PRIMARY KEY, pdv_alerta_tela_cheia boolean DEFAULT false,\n"
    "  mp_token varchar(200));\n"
    "CREATE TABLE dao_item (codigo serial PRIMARY KEY, descricao varchar(60), updated_at timestamp)";

// Here codcodigobarra has no auto-increment, so callers supply the key. There is no configuracao2
// table, and Esvazia on this server leaves that table out.
const char* kEsquemaMy =
    "CREATE TABLE codigobarra (empresa_id integer NOT NULL, codcodigobarra integer NOT NULL, codproduto integer,\n"
    "  codigobarra varchar(14) NOT NULL, fatorbaixa integer DEFAULT 1, indicedesconto double DEFAULT 0,\n"
    "  campo1 varchar(50), campo2 varchar(50), status varchar(10) DEFAULT 'Ativo', created_at datetime NULL,\n"
    "  updated_at datetime NULL, PRIMARY KEY (empresa_id, codcodigobarra)) DEFAULT CHARSET=utf8mb4;\n"
    "CREATE TABLE dao_item (empresa_id integer NOT NULL, codigo integer NOT NULL AUTO_INCREMENT,\n"
    "  descricao varchar(60), updated_at datetime NULL, PRIMARY KEY (codigo, empresa_id)) DEFAULT CHARSET=utf8mb4";

} // namespace

DaoBanco::DaoBanco(ServerKind kind) : FKind(kind)
{
    // Order matters: the database exists before the schema runs, and the tables exist before the
    // connection is used. The script is a single string of statements separated by semicolons.
    FBanco = std::make_unique<testsupport::ScratchDatabase>(kind, QStringLiteral("dao"));
    FBanco->exec(QString::fromUtf8(Pg() ? kEsquemaPg : kEsquemaMy));
    FConn = Conecta();
}

DaoBanco* DaoBanco::Do(ServerKind kind)
{
    // Availability is checked on every call, even when an instance is cached. A server that is not
    // running yields nullptr.
    const bool ativo =
        kind == ServerKind::Postgres ? bool(testsupport::postgresServer()) : bool(testsupport::mariadbServer());
    if (!ativo)
        return nullptr;
    // operator[] inserts an empty pointer on first use. The schema is therefore built only once
    // per kind until LiberaTodos clears the map.
    auto& b = bancos()[kind];
    if (!b)
        b.reset(new DaoBanco(kind));
    return b.get();
}

void DaoBanco::LiberaTodos()
{
    // Each connection goes to LiberarConexao before clear() destroys its owning DaoBanco, and the
    // connection with it.
    for (auto& [kind, b] : bancos())
        if (b && b->FConn)
            TvxPoolQuery::LiberarConexao(*b->FConn);
    bancos().clear();
}

// The connection uses the scratch server's address and credentials with this database's name. It
// is opened and registered before being handed to the caller, who owns it.
std::unique_ptr<db::Connection> DaoBanco::Conecta() const
{
    db::ConnectionSettings cs;
    cs.driver = Pg() ? db::Driver::PostgreSQL : db::Driver::MariaDB;
    cs.host = FBanco->server().host;
    cs.port = FBanco->server().port;
    cs.user = FBanco->server().user;
    cs.password = FBanco->server().password;
    cs.database = FBanco->name();
    auto c = std::make_unique<db::Connection>(cs);
    c->open();
    TvxPoolQuery::RegistraDono(*c);
    return c;
}

void DaoBanco::Esvazia()
{
    // RESTART IDENTITY resets the serial sequences, so the next generated key is 1 again. The
    // unique index that a race test may create is dropped here too.
    if (Pg()) {
        FConn->execute(QStringLiteral("TRUNCATE codigobarra, configuracao2, dao_item RESTART IDENTITY"));
        FConn->execute(QStringLiteral("DROP INDEX IF EXISTS uk_codigobarra"));
    } else {
        // codigobarra has no generated key here, so DELETE is enough. TRUNCATE on dao_item resets
        // its AUTO_INCREMENT counter to 1.
        FConn->execute(QStringLiteral("DELETE FROM codigobarra"));
        FConn->execute(QStringLiteral("TRUNCATE TABLE dao_item"));
    }
}

// Both arguments are appended as written. For example, Conta("codigobarra", "created_at IS NULL")
// runs "SELECT count(*) FROM codigobarra WHERE created_at IS NULL". An empty where adds no clause.
qint64 DaoBanco::Conta(const QString& tabela, const QString& where)
{
    return FConn
        ->selectValue(QStringLiteral("SELECT count(*) FROM ") + tabela +
                      (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where))
        .toLongLong();
}
