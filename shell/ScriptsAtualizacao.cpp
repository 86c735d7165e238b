// The program's list of database update scripts. The index of a script is its version, shared with the
// other programs that use the same shop database: the list only ever grows at its end, and the scripts that
// concern tables this program never reads are kept as empty entries so the numbering stays the same.
//
// Scripts run statement by statement and a failing statement is skipped, so the early scripts may create a
// table and then add each of its columns again: on a database where the table already exists, the CREATE
// fails and the ADDs bring it up to date.
#include "shell/AtualizacaoBanco.h"

#include <map>

namespace {

// Length of the script list, one past the highest version. Every key that scriptsDoPrograma sets
// must be below it. A version with no entry in the map stays an empty string; the highest key is
// 2300, so entries 2301 to 2493 are empty.
constexpr int TotalScripts = 2494;

// Columns of the label settings table as the first scripts create them.
const char* const ColunasImprimeEtiqueta[][2] = {
    {"modelo", "character varying(10)"},    {"portas", "varchar(5)"},
    {"dpiimpressora", "varchar(6)"},        {"limpamemoria", "boolean"},
    {"avancoetiqueta", "varchar(5)"},       {"temperatura", "varchar(2)"},
    {"moduloetiqueta", "varchar(60)"},      {"codimprimeetiqueta", "serial NOT NULL"},
    {"driverimpressora", "varchar(50)"},    {"tipobalanca", "varchar(15)"},
    {"portaserialbalanca", "varchar(15)"},  {"taxadetransmissaobalanca", "varchar(15)"},
    {"bistdedadosbalanca", "varchar(15)"},  {"paridadebalanca", "varchar(15)"},
    {"paradadebitsbalanca", "varchar(15)"}, {"Handshakingbalanca", "varchar(15)"},
    {"tipocodigobarras", "varchar(5)"},
};

// Builds one CREATE TABLE from ColunasImprimeEtiqueta in array order. Each column line ends in a
// comma because the primary-key constraint always closes the list. With false, only
// tipocodigobarras is left out, giving 16 of the 17 columns.
QString criarImprimeEtiqueta(bool comTipoCodigoBarras)
{
    QString sql = QStringLiteral("CREATE TABLE imprimeetiqueta (\n");
    for (const auto& coluna : ColunasImprimeEtiqueta) {
        if (!comTipoCodigoBarras && qstrcmp(coluna[0], "tipocodigobarras") == 0)
            continue;
        sql += QStringLiteral("  %1 %2,\n").arg(QLatin1String(coluna[0]), QLatin1String(coluna[1]));
    }
    sql += QStringLiteral("  CONSTRAINT pkimprimeetiqueta PRIMARY KEY (codimprimeetiqueta)\n);\n");
    return sql;
}

QString script0()
{
    // Two CREATEs of the same table. On a database without it, the first succeeds and the second
    // fails on the existing table. On one that already has it, both fail, and the 17 ADDs that
    // follow add only the columns it lacks; each ADD of a present column fails alone.
    QString sql = criarImprimeEtiqueta(true) + criarImprimeEtiqueta(false);
    for (const auto& coluna : ColunasImprimeEtiqueta)
        sql += QStringLiteral("ALTER TABLE imprimeetiqueta ADD %1 %2;\n")
                   .arg(QLatin1String(coluna[0]), QLatin1String(coluna[1]));
    sql += QStringLiteral("ALTER TABLE configuracao ADD versaobanco character varying(20);\n"
                          "ALTER TABLE configuracao ADD versaobanco character varying(20);\n");
    return sql;
}

QString script1()
{
    // The full 17-column shape is tried first, then a three-column shape. Whichever runs second
    // fails on the existing table, and the two ADD COLUMNs then apply to whichever table is there.
    return criarImprimeEtiqueta(true) + QStringLiteral(R"sql(CREATE TABLE imprimeetiqueta (
  codimprimeetiqueta INTEGER DEFAULT 0 NOT NULL,
  modelo VARCHAR(50),
  tipoimpressao VARCHAR(50),
  PRIMARY KEY (codimprimeetiqueta)
);
ALTER TABLE imprimeetiqueta ADD COLUMN ultimapesquisa character varying(20);
ALTER TABLE imprimeetiqueta ADD COLUMN ultimaposicaoradiogroup integer;
)sql");
}

// Maps each version that has statements to its SQL; every key is set once. Versions absent from
// the map become empty entries in AtualizacoesPrograma, so adding a script means a new key above
// the last one.
std::map<int, QString> scriptsDoPrograma()
{
    std::map<int, QString> s;
    s[0] = script0();
    s[1] = script1();
    // This version also widens codigobarra, not only the settings table.
    s[2] = QStringLiteral(
        R"sql(ALTER TABLE imprimeetiqueta ADD COLUMN exibirconfiguracoesantesdeimprimir boolean DEFAULT false;
ALTER TABLE imprimeetiqueta ADD COLUMN selecaoimpressora text;
ALTER TABLE imprimeetiqueta ADD modeloetiquetaoferta varchar(50);
ALTER TABLE imprimeetiqueta ADD TipoImpressaoOferta varchar(50);
ALTER TABLE imprimeetiqueta ADD SelecaoImpressoraOferta text;
ALTER TABLE imprimeetiqueta ADD loteproduto varchar;
ALTER TABLE imprimeetiqueta ADD observacaoproduto varchar;
ALTER TABLE imprimeetiqueta ADD validadeproduto date;
ALTER TABLE imprimeetiqueta ADD imagemproduto varchar;
ALTER TABLE imprimeetiqueta ADD codbarraauto integer default 0;
ALTER TABLE codigobarra ADD CAMPO1 VARCHAR(20);
ALTER TABLE codigobarra ADD CAMPO2 VARCHAR(20);
ALTER TABLE codigobarra ADD QUANTIDADECODBARRA DOUBLE PRECISION;
)sql");
    // Besides the settings flags, it indexes codigobarra by code and by product for the barcode
    // lookups.
    s[3] = QStringLiteral(R"sql(ALTER TABLE imprimeetiqueta ADD imprimirestoque boolean default false;
ALTER TABLE imprimeetiqueta ADD etiquetaconfeccaodiversa boolean default false;
ALTER TABLE imprimeetiqueta ADD pesquisarprodutoporcodigobarra boolean default false;
ALTER TABLE imprimeetiqueta ADD etiqueta4x1comtamanho boolean default false;
ALTER TABLE imprimeetiqueta ADD trocarcaractereespecialcodigobarraetiqueta boolean default false;
ALTER TABLE imprimeetiqueta ADD utilizaremitentealternativo boolean default false;
ALTER TABLE imprimeetiqueta ADD razaosocialnomealternativo varchar(65);
ALTER TABLE imprimeetiqueta ADD cnpjcpfalternativo varchar(18);
ALTER TABLE imprimeetiqueta ADD perguntarimagemcomposicao boolean default false;
ALTER TABLE imprimeetiqueta ADD impressaounica boolean default false;
CREATE INDEX IDX_CODIGOBARRA_CODIGOBARRA ON codigobarra (CODIGOBARRA);
CREATE INDEX IDX_CODIGOBARRA_CODPRODUTO ON codigobarra (CODPRODUTO);
)sql");
    // Repeats the impressaounica ADD of version 3. Where the column exists it fails and is
    // skipped; where version 3 never added it, this adds it.
    s[4] = QStringLiteral("ALTER TABLE imprimeetiqueta ADD impressaounica boolean default false;\n");
    s[57] = QStringLiteral("ALTER TABLE codigoexterno ALTER COLUMN CODIGOEXTERNO TYPE VARCHAR(20);\n");
    // The comparison is exact, so only rows spelled in upper case go here; version 1863 repeats it
    // with upper() for any letter case.
    s[103] = QStringLiteral("DELETE FROM codigobarra WHERE codigobarra = 'SEM GTIN';\n");
    s[180] = QStringLiteral("ALTER TABLE imprimeetiqueta ADD utilizarparcelasetiquetaa4 boolean default false;\n");
    s[194] = QStringLiteral("ALTER TABLE codigobarra ADD marcador boolean default false;\n");
    s[301] = QStringLiteral("ALTER TABLE imprimeetiqueta ADD exibirlogoetiquetacomposicao boolean default false;\n"
                            "ALTER TABLE imprimeetiqueta ADD rodapeetiquetas varchar(50);\n");
    s[418] = QStringLiteral("ALTER TABLE imprimeetiqueta ADD etiquetacomfundopreto boolean default false;\n");
    // Rows present when this runs get TRUE. Rows inserted later take the column default, FALSE.
    s[440] = QStringLiteral("ALTER TABLE codigoexterno ADD EXPORTADO BOOLEAN DEFAULT FALSE;\n"
                            "UPDATE codigoexterno SET EXPORTADO = TRUE;\n");
    s[502] = QStringLiteral("ALTER TABLE codigoexterno ADD DESCRICAOPRODUTO VARCHAR(65);\n");
    // Creates the mobile print queue: each row names a product, a copy count and the print button
    // to use, with impresso starting FALSE.
    s[551] = QStringLiteral(R"sql(ALTER TABLE imprimeetiqueta ADD etiquetamobile BOOLEAN default FALSE;
CREATE TABLE imprimiretiquetamobile (
  codimpetiqueta SERIAL PRIMARY KEY,
  codproduto INTEGER NOT NULL,
  qtdimp INTEGER NOT NULL,
  nomebotao VARCHAR(100) NOT NULL,
  impresso BOOLEAN DEFAULT FALSE
);
)sql");
    s[592] = QStringLiteral("ALTER TABLE imprimeetiqueta ADD etiquetadeprecoproduto boolean default false;\n");
    s[640] = QStringLiteral(R"sql(CREATE TABLE executavel (
  codexecutavel serial NOT NULL,
  nome varchar(50),
  exe bytea,
  data timestamp without time zone,
  pausar boolean DEFAULT false,
  CONSTRAINT pkexecutavel PRIMARY KEY (codexecutavel)
);
)sql");
    s[845] = QStringLiteral("ALTER TABLE codigobarra ADD indicedesconto double precision;\n");
    // In PostgreSQL, an ADD with a default also fills existing rows, so every settings row reads
    // 'Padrão' afterwards.
    s[860] = QStringLiteral("ALTER TABLE imprimeetiqueta ADD opcaoescolheretiqueta varchar(30) default 'Padrão';\n");
    // Creates the table of products picked for a multi-product print, each with a quantity.
    s[882] =
        QStringLiteral(R"sql(ALTER TABLE imprimeetiqueta ADD selecionarmultiplosprodutosetiqueta boolean default false;
CREATE TABLE produtosselecionadosetiqueta (
  codprodutosselecionadosetiqueta serial not null,
  codproduto integer,
  quantidade double precision,
  constraint codprodutosselecionadosetiquetapk primary key (codprodutosselecionadosetiqueta)
);
)sql");
    s[883] = QStringLiteral("ALTER TABLE produtosselecionadosetiqueta ADD codigobarra varchar(14);\n"
                            "ALTER TABLE produtosselecionadosetiqueta ADD codexecucao varchar(40);\n");
    s[927] = QStringLiteral("ALTER TABLE codigobarra ADD status varchar(10) default 'Ativo';\n");
    s[930] =
        QStringLiteral("ALTER TABLE imprimeetiqueta ADD atualizacodaltacomcodexternoproduto boolean default false;\n");
    s[989] =
        QStringLiteral("ALTER TABLE imprimeetiqueta ADD utilizaretiqueta4x1personalizada boolean default false;\n");
    // The cloud sync of the other programs reads what changed from this table.
    s[997] = QStringLiteral(R"sql(CREATE TABLE IF NOT EXISTS produtoatualizacaonuvem (
  codprodutoatualizacaonuvem serial NOT NULL,
  codigo integer NOT NULL,
  tabela varchar(50) NOT NULL,
  tipo varchar(30) NOT NULL,
  datahora timestamp without time zone DEFAULT LOCALTIMESTAMP(0),
  CONSTRAINT pkprodutoatualizacaonuvem PRIMARY KEY (codprodutoatualizacaonuvem)
);
CREATE OR REPLACE FUNCTION fn_atualizarcodigobarranuvem() RETURNS trigger AS $$
BEGIN
  IF TG_OP = 'INSERT' THEN
    INSERT INTO produtoatualizacaonuvem (codigo, tabela, tipo) VALUES (NEW.codcodigobarra, 'codigobarra', 'novo');
  ELSIF NEW.codigobarra IS DISTINCT FROM OLD.codigobarra THEN
    INSERT INTO produtoatualizacaonuvem (codigo, tabela, tipo) VALUES (NEW.codcodigobarra, 'codigobarra', 'codigobarra');
  END IF;
  RETURN NEW;
END;
$$ LANGUAGE plpgsql;
CREATE TRIGGER triggeratualizarcodigobarranuvem AFTER INSERT OR UPDATE ON codigobarra
  FOR EACH ROW EXECUTE PROCEDURE fn_atualizarcodigobarranuvem();
)sql");
    // Seeds the single row 1. Start-up reads perguntarparaatualizar from this table with limit 1,
    // so that one row is the setting.
    s[1062] = QStringLiteral(R"sql(CREATE TABLE configuracao2 (
  codconfiguracao serial not null,
  constraint pkconfiguracao2 primary key (codconfiguracao)
);
INSERT INTO configuracao2 (codconfiguracao) VALUES (1);
)sql");
    s[1071] =
        QStringLiteral("ALTER TABLE imprimeetiqueta ADD selecionarcodigoimpressaoestoque boolean default false;\n");
    s[1143] = QStringLiteral("ALTER TABLE imprimeetiqueta ADD pesquisaavancadaproduto boolean default false;\n");
    // Creates the print log that GravarRelatorioImpressao appends to and the "Relatório" report
    // reads by dataimpressao.
    s[1166] = QStringLiteral(R"sql(CREATE TABLE relimpressaoetiqueta (
  codrelimpressaoetiqueta serial not null primary key,
  quantidade double precision,
  dataimpressao timestamp,
  codproduto integer
);
)sql");
    s[1169] = QStringLiteral("ALTER TABLE imprimeetiqueta ADD PESQUISAAANCADA BOOLEAN DEFAULT FALSE;\n");
    s[1210] =
        QStringLiteral("ALTER TABLE imprimeetiqueta ADD NAOIMPRIMIRPRODUTOETIQUETAPROMOCAO BOOLEAN DEFAULT FALSE;\n");
    // The point-of-sale offline copies read the barcodes changed (or deleted) since their last pass.
    s[1219] = QStringLiteral(R"sql(CREATE TABLE IF NOT EXISTS offline_codigobarra (
  codcodigobarra integer NOT NULL,
  deletado boolean DEFAULT false,
  datahora timestamp without time zone DEFAULT LOCALTIMESTAMP(0),
  CONSTRAINT pkoffline_codigobarra PRIMARY KEY (codcodigobarra)
);
CREATE OR REPLACE FUNCTION fn_offline_codigobarra() RETURNS trigger AS $$
BEGIN
  IF TG_OP = 'DELETE' THEN
    INSERT INTO offline_codigobarra (codcodigobarra, deletado, datahora) VALUES (OLD.codcodigobarra, true, LOCALTIMESTAMP(0))
      ON CONFLICT (codcodigobarra) DO UPDATE SET deletado = true, datahora = EXCLUDED.datahora;
    RETURN OLD;
  END IF;
  INSERT INTO offline_codigobarra (codcodigobarra, deletado, datahora) VALUES (NEW.codcodigobarra, false, LOCALTIMESTAMP(0))
    ON CONFLICT (codcodigobarra) DO UPDATE SET deletado = false, datahora = EXCLUDED.datahora;
  RETURN NEW;
END;
$$ LANGUAGE plpgsql;
CREATE TRIGGER tg_offline_codigobarra AFTER INSERT OR UPDATE OR DELETE ON codigobarra
  FOR EACH ROW EXECUTE PROCEDURE fn_offline_codigobarra();
)sql");
    s[1278] = QStringLiteral("ALTER TABLE imprimeetiqueta ADD utilizardescricaomanualproduto boolean default false;\n");
    s[1306] = QStringLiteral("ALTER TABLE imprimeetiqueta ADD impressoraetiqueta3carreiras varchar(1000);\n");
    s[1433] =
        QStringLiteral("ALTER TABLE imprimeetiqueta ADD utilizarpesquisacodalternativoa boolean default false;\n");
    s[1534] = QStringLiteral("ALTER TABLE imprimeetiqueta ADD COLUMN imagemselosim character varying;\n");
    // Any barcode insert, update or delete stamps updated_at on its product. The cod > 0 test
    // skips codproduto 0, negatives and NULL. An update that moves a barcode to another product
    // stamps only the new product.
    s[1565] =
        QStringLiteral(R"sql(ALTER TABLE produto ADD updated_at timestamp without time zone DEFAULT LOCALTIMESTAMP(0);
CREATE OR REPLACE FUNCTION fn_update_codigobarra_produto() RETURNS trigger AS $$
DECLARE
  cod integer;
BEGIN
  IF TG_OP = 'DELETE' THEN
    cod := OLD.codproduto;
  ELSE
    cod := NEW.codproduto;
  END IF;
  IF cod > 0 THEN
    UPDATE produto SET updated_at = LOCALTIMESTAMP(0) WHERE codproduto = cod;
  END IF;
  RETURN NULL;
END;
$$ LANGUAGE plpgsql;
CREATE TRIGGER tg_update_codigobarra_produto AFTER INSERT OR UPDATE OR DELETE ON codigobarra
  FOR EACH ROW EXECUTE PROCEDURE fn_update_codigobarra_produto();
)sql");
    s[1639] = QStringLiteral("ALTER TABLE imprimeetiqueta ADD qrcode VARCHAR(10);\n"
                             "ALTER TABLE imprimeetiqueta ADD CODIGOSIM VARCHAR(10);\n");
    // Widens qrcode from 10 to 255 characters.
    s[1645] = QStringLiteral("ALTER TABLE imprimeetiqueta ALTER COLUMN qrcode TYPE VARCHAR(255);\n");
    // Seeded row 1 reads false after this, since the ADD's default fills existing rows.
    s[1680] = QStringLiteral("ALTER TABLE configuracao2 ADD perguntarparaatualizar boolean default false;\n");
    // The same statement again: on a database that already has the column it fails and is skipped,
    // and on one without it, it adds the column.
    s[1693] = s[1680];
    s[1695] = QStringLiteral("ALTER TABLE codigoexterno ADD codcodigoexterno serial not null;\n"
                             "ALTER TABLE codigoexterno ADD PRIMARY KEY (codcodigoexterno);\n");
    // A table can hold only one primary key. Where codigoexterno already had pkcodigoexterno, the
    // ADD of version 1695 failed; this drops that key and puts the primary key on
    // codcodigoexterno.
    s[1698] = QStringLiteral("ALTER TABLE codigoexterno DROP CONSTRAINT pkcodigoexterno;\n"
                             "ALTER TABLE codigoexterno ADD PRIMARY KEY (CODCODIGOEXTERNO);\n");
    // Adds two columns to the mobile queue rows created by version 551.
    s[1747] = QStringLiteral("ALTER TABLE imprimiretiquetamobile ADD coddestinoetiqueta integer;\n");
    s[1748] = QStringLiteral("ALTER TABLE imprimiretiquetamobile ADD fundopreto boolean default false;\n");
    s[1830] = QStringLiteral("ALTER TABLE codigobarra ADD utilizaressecodigonfe boolean default false;\n");
    // Cleans codigobarra in this order: rows of products that no longer exist, 'SEM GTIN' in any
    // case, then empty or NULL codes. The last statement keeps one row per product and code. For
    // example, rows 5 and 9 with the same product and code match as c=9, d=5, so 9 goes and 5
    // stays.
    s[1863] = QStringLiteral(
        R"sql(DELETE FROM codigobarra c WHERE NOT EXISTS (SELECT 1 FROM produto p WHERE p.codproduto = c.codproduto);
DELETE FROM codigobarra WHERE upper(codigobarra) = 'SEM GTIN';
DELETE FROM codigobarra WHERE codigobarra IS NULL OR trim(codigobarra) = '';
DELETE FROM codigobarra c USING codigobarra d
  WHERE c.codproduto = d.codproduto AND c.codigobarra = d.codigobarra AND c.codcodigobarra > d.codcodigobarra;
)sql");
    s[1906] = QStringLiteral("ALTER TABLE configuracao2 ADD pdv_alerta_tela_cheia boolean default false;\n");
    s[1933] =
        QStringLiteral("ALTER TABLE configuracao2 ADD pdv_tempoexibicaoalerta_autoatendimento integer default 0;\n");
    s[1940] = QStringLiteral("ALTER TABLE imprimeetiqueta ADD enderecoalternativo varchar(200);\n"
                             "ALTER TABLE imprimeetiqueta ADD telefonealternativo varchar(200);\n");
    // For each product with no barcode flagged utilizaressecodigonfe, it flags the one with the
    // lowest codcodigobarra. With barcodes 10 and 12 both unflagged, 10 is flagged; a product that
    // already has a flag is left alone.
    s[1956] = QStringLiteral(R"sql(UPDATE codigobarra SET utilizaressecodigonfe = true
  WHERE codcodigobarra IN (
    SELECT min(codcodigobarra) FROM codigobarra GROUP BY codproduto
      HAVING NOT bool_or(coalesce(utilizaressecodigonfe, false)));
)sql");
    // created_at and updated_at start at insert time; after that the BEFORE UPDATE trigger sets
    // updated_at on every update of the row.
    s[1957] = QStringLiteral(
        R"sql(ALTER TABLE codigobarra ADD created_at timestamp without time zone DEFAULT LOCALTIMESTAMP(0);
ALTER TABLE codigobarra ADD updated_at timestamp without time zone DEFAULT LOCALTIMESTAMP(0);
CREATE OR REPLACE FUNCTION fn_atualizar_timestamp_codigobarra() RETURNS trigger AS $$
BEGIN
  NEW.updated_at := LOCALTIMESTAMP(0);
  RETURN NEW;
END;
$$ LANGUAGE plpgsql;
CREATE TRIGGER tg_atualizar_timestamp_codigobarra BEFORE UPDATE ON codigobarra
  FOR EACH ROW EXECUTE PROCEDURE fn_atualizar_timestamp_codigobarra();
)sql");
    s[1999] = QStringLiteral("CREATE INDEX idx_codigoexterno_codfornecedor_fk ON codigoexterno (codfornecedor);\n"
                             "CREATE INDEX idx_codigoexterno_codproduto_fk ON codigoexterno (codproduto);\n");
    // The upper() index lets a WHERE upper(codigobarra) = ... lookup use an index; a plain index
    // on the column cannot serve it.
    s[2005] = QStringLiteral(
        "CREATE INDEX idx_codigobarra_upper_codigobarra ON codigobarra (upper(codigobarra));\n"
        "CREATE INDEX idx_codigobarra_codproduto_codcodigobarra ON codigobarra (codproduto, codcodigobarra);\n");
    s[2299] = QStringLiteral("ALTER TABLE imprimeetiqueta ADD logoetiquetamod7oferta varchar(2000);\n");
    s[2300] = QStringLiteral("ALTER TABLE imprimeetiqueta ADD logoetiquetamod8oferta varchar(2000);\n");
    return s;
}

} // namespace

// Copies every entry in order, empty ones included, so position i of the result is version i.
QStringList TAtualizacaoBanco::TotasAtualizacoes() const
{
    QStringList todas;
    todas.reserve(count());
    for (const QString& sql : m_scripts)
        todas.append(sql);
    return todas;
}

const TAtualizacaoBanco& AtualizacoesPrograma()
{
    // A function-local static, so the list is built once, on the first call, and then shared.
    static const TAtualizacaoBanco lista = [] {
        // Starts with TotalScripts empty strings, so each version without a script stays empty and
        // numbering never shifts.
        std::vector<QString> scripts(TotalScripts);
        // Each key must be below TotalScripts, because the vector is indexed without a bounds
        // check.
        for (auto& [indice, sql] : scriptsDoPrograma())
            scripts[std::size_t(indice)] = std::move(sql);
        return TAtualizacaoBanco(std::move(scripts));
    }();
    return lista;
}
