#include "tools/render-layout/DadosDemo.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>

namespace renderlayout {

namespace {

// The current product as the shelf layouts read it: the product row with its first barcode and, where the
// shop has promotions, the price before the promotion.
const char* const kProductSql = R"(
select p.codproduto, p.descricao, p.preco, p.unidademedida, cb.codigobarra, prm.precoantigo, prm.precopromocao,
       case when coalesce(prm.precoantigo, 0) > 0 then prm.precoantigo - p.preco else 0 end as economize,
       p.codalternativoa, (select nomefantasia from emitente limit 1) as nomefantasiaemitente,
       p.precorevenda, p.composicaoetiqueta, p.codfornecedor,
       (select telefone from emitente limit 1) as telefoneemitente,
       (select razaosocial from emitente limit 1) as razaosocialemitente,
       (select cnpjcpf from emitente limit 1) as cnpjcpfemitente,
       coalesce(p.validade, 0) as validade, 'Ingredientes ' || coalesce(p.ingredientes, '') as ingredientes,
       current_date + coalesce(p.validade, 0) as valido_ate
  from produto p
  left join (select distinct on (codproduto) codproduto, codigobarra from codigobarra
             order by codproduto, codcodigobarra) cb on cb.codproduto = p.codproduto
  left join (select distinct on (codproduto) codproduto, precoantigo, precopromocao
               from promocaoproduto order by codproduto) prm on prm.codproduto = p.codproduto
 where (:codproduto = 0 or p.codproduto = :codproduto)
 order by p.codproduto
 limit 1)";

// A slot of the three-across layouts (frxDBDatasetProduto1..3), also the apparel slots (frxDBDQProdutoNCodAltBarra,
// with the size G's alternative code, and frxDBProd01/02): the product with its first barcode.
const char* const kSlotSql = R"(
select p.codproduto, p.descricao, p.preco, p.precorevenda, cb.codigobarra, p.codalternativoa, p.codfornecedor,
       (select nomefantasia from emitente limit 1) as nomefantasiaemitente,
       (select cnpjcpf from emitente limit 1) as cnpjcpfemitente, c.nomecolecao,
       p.codalternativoa as codigobarraalternativo
  from produto p
  left join colecao c on c.codcolecao = p.codcolecao
  left join (select distinct on (codproduto) codproduto, codigobarra from codigobarra
             order by codproduto, codcodigobarra) cb on cb.codproduto = p.codproduto
 where p.codproduto = :codproduto)";

// A position of the list printing (frxDBDQListaProduto, frxDBDQListaProduto2, frxDBDQListaProduto3) and the
// row of the changed-price labels (frxDBDQListaProdutos): the product with its first barcode, its pack price
// and description. Product 0 gives no row: an empty position.
const char* const kListaSql = R"(
select p.codproduto, cb.codigobarra, p.descricao, p.preco, p.unidademedida,
       (select nomefantasia from emitente limit 1) as nomefantasiaemitente,
       cast(case when cb.codproduto is not null and coalesce(cb.campo1, '') <> ''
                 then p.descricao || ' - ' || cb.campo1 else p.descricao end as varchar(103)) as descricaoalternativa,
       case when cb.indicedesconto > 0 then cast((p.preco/cb.indicedesconto)*cb.fatorbaixa as numeric(10,2))
            else cast(p.preco as numeric(10,2)) end as precoalternativo
  from produto p
  left join (select distinct on (codproduto) codproduto, codigobarra, campo1, indicedesconto, fatorbaixa
               from codigobarra order by codproduto, codcodigobarra) cb on cb.codproduto = p.codproduto
 where p.codproduto = :codproduto)";

// A position of an A4 sheet as the sheet pickers leave it: two instalments and 10 % off for cash.
const char* const kSlotA4Sql = R"(
select p.codproduto, p.descricao, p.preco, 2 as parcelas, p.preco / 2 as aprazo, p.preco * 0.9 as avista,
       cb.codigobarra, p.codalternativoa, p.unidademedida
  from produto p
  left join (select distinct on (codproduto) codproduto, codigobarra from codigobarra
             order by codproduto, codcodigobarra) cb on cb.codproduto = p.codproduto
 where p.codproduto = :codproduto)";

// The print log with the product's description and unit, in the order the report lists it.
const char* const kLogSql = R"(
select r.codrelimpressaoetiqueta, r.quantidade, r.dataimpressao, r.codproduto, p.descricao, p.unidademedida
  from relimpressaoetiqueta r
 inner join produto p on r.codproduto = p.codproduto
 order by r.codrelimpressaoetiqueta)";

// The customer and the shop's own address, as the customer address labels read them.
const char* const kCustomerSql = R"(
select c.codcliente, c.codcidade, cd.nomecidade, cd.uf, c.razaosocialnome, c.logradouro, c.numero, c.complemento,
       c.bairro, c.cep
  from cliente c
 inner join cidade cd on cd.codcidade = c.codcidade
 order by c.codcliente
 limit 1)";
const char* const kIssuerSql = R"(
select e.razaosocial, e.nomefantasia, e.cnpjcpf, e.instagram, e.codcidade, cd.nomecidade, cd.uf, e.cep,
       e.logradouro, e.numero, e.complemento, e.bairro, e.telefone
  from emitente e
  left join cidade cd on cd.codcidade = e.codcidade
 limit 1)";
// The nutrition data of the product: additional information, its single-product ingredients, its lots, the
// ingredients of a composed product and its scale nutrition table.
const char* const kNutritionSql = R"(
select p.codproduto, p.descricaoexpandida, p.peso, ia.*
  from produto p
  join informacoesadicionaisproduto ia on ia.codproduto = p.codproduto
 where p.codproduto = :codproduto)";
const char* const kSingleIngredientsSql = R"(
select p.codproduto, p.descricao, p.unidademedida, p.custodecompra, p.preco, p.peso, p.validade,
       current_date as data_fabricacao, current_date + p.validade as data_validade,
       to_char(current_date + current_time, 'YYYYMMDDHH24MI') as lote_calculado, p.ingredientes, p.obsindividual
  from produto p
 where p.codproduto = :codproduto)";
const char* const kLotsSql = R"(
select codloteproduto, codproduto, numerolote, quantidadelote, datacompra, datavalidade
  from loteproduto where codproduto = :codproduto order by codloteproduto)";
const char* const kComposedSql = R"(
select p.codproduto as codprodutoorigem, p.descricao as produtoorigem, pof.quantidade
  from produtoorigemfinal pof join produto p on p.codproduto = pof.codprodutoorigem
 where pof.codprodutofinal = :codproduto order by p.descricao)";
const char* const kScaleSql = R"(
select n.*, 0 as qtddiariogtrans
  from informacoesnutricionais n join produto p on p.codinformacoesnutricionais = n.codinformacoesnutricionais
 where p.codproduto = :codproduto)";

// A line of the invoice-label window (TFEtiquetaNF's frxDBDataset1): the product's first purchase invoice line,
// with the product's first barcode; a product never bought gets a line of quantity 1 without an invoice.
const char* const kInvoiceLineSql = R"(
select p.descricao, pc.codcompra, p.codproduto, coalesce(pc.quantidade, 1) as quantidade, pc.valorunitario, p.preco,
       pc.valortotal, (select nomefantasia from emitente limit 1) as nomefantasia, f.razaossocialnome, c.numeronf,
       p.unidademedida, p.codalternativoa,
       (select cb.codigobarra from codigobarra cb where cb.codproduto = p.codproduto
         order by cb.codcodigobarra limit 1) as codigobarra
  from produto p
  left join lateral (select x.codcompra, x.quantidade, x.valorunitario, x.valortotal from produtocompra x
                      where x.codproduto = p.codproduto order by x.codcompra, x.codprodutocompra limit 1) pc on true
  left join compra c on c.codcompra = pc.codcompra
  left join fornecedor f on f.codfornecedor = c.codfornecedor
 where p.codproduto = :codproduto)";

// The butcher and bakery labels' product row, with the packing date of today (the main window's
// qEtiquetaAcougue with the date its dialog proposes).
const char* const kButcherSql = R"(
select p.descricao, p.validade as validadeemdias, p.ingredientes, (current_date + p.validade) as diadatavalidade,
       f.razaossocialnome as procedencia, current_date
  from produto p
  left join fornecedor f on f.codfornecedor = p.codfornecedor
 where p.codproduto = :codproduto)";

// The single-product clothing label's row, with its grid's size and colour.
const char* const kSingleProductSql = R"(
select p.descricao, p.codproduto, g.nomegrade, g.cor, p.preco, cb.codigobarra, m.marcadescricao
  from produto p
  left join (select distinct on (codproduto) codproduto, codigobarra from codigobarra
             order by codproduto, codcodigobarra) cb on cb.codproduto = p.codproduto
  left join grade g on g.codproduto = p.codproduto
  left join marca m on m.codmarca = p.codmarca
 where p.codproduto = :codproduto)";

// The 10 x 5 MOD 3 label's row, size G's alternative code.
const char* const kLabel10x5Sql = R"(
select p.codproduto, cb.codigobarra, p.codalternativoa as codalternativo, p.descricao, p.preco
  from produto p
  left join codigobarra cb on cb.codproduto = p.codproduto
 where p.codproduto = :codproduto
 order by p.codproduto, cb.codcodigobarra desc
 limit 1)";

// The product's lots, as the lot dialogs give them to the lot labels (frxDBDLote, frxDBDadosLote).
const char* const kLotDialogSql = R"(
select codloteproduto, codproduto, numerolote, quantidadelote, datacompra, datavalidade, status
  from loteproduto where codproduto = :codproduto order by codloteproduto)";

// A slot of the grid pickers: the product in its first size and colour (frxDBProdutoGrade1..3, with that
// variant's barcode where it has one) and the sizes of that grid (frxDBDQGradeProduto1..3).
const char* const kVariantSql = R"(
select p.codproduto, p.descricao, p.preco, p.precorevenda,
       cast(case when coalesce(gr.codigobarra, '') <> '' then gr.codigobarra else cb.codigobarra end as varchar(15))
         as codigobarra,
       p.codalternativoa, (select nomefantasia from emitente limit 1) as nomefantasiaemitente,
       (select cnpjcpf from emitente limit 1) as cnpjcpfemitente, p.codfornecedor, gr.codtamanho, gr.codcor, gr.cor
  from produto p
  left join (select distinct on (codproduto) codproduto, codigobarra from codigobarra
             order by codproduto, codcodigobarra) cb on cb.codproduto = p.codproduto
  left join (select distinct on (codproduto) * from grade order by codproduto, codgrade) gr
    on gr.codproduto = p.codproduto
 where p.codproduto = :codproduto)";
const char* const kSizesSql = R"(
select g.codproduto, g.codgrade, g.nomegrade, g.cor, g.codigobarra
  from grade g
 where g.codgrade = (select min(codgrade) from grade where codproduto = :codproduto))";

// The sale and the order of the customer labels (frxDBDQDadosNotaVenda, frxDBDQDadosOrdemServico): the first of
// each, with its customer and salesperson.
const char* const kSaleSql = R"(
select v.numeronf, v.numerovolume, v.quantidade, v.codcliente, c.razaosocialnome
  from venda v inner join cliente c on c.codcliente = v.codcliente
 order by v.codvenda limit 1)";
const char* const kOrderSql = R"(
select pv.codpedidovenda, pv.datapedido, pv.dataentrega, pv.codcliente, c.razaosocialnome, pv.codvendedor,
       v.nome as vendedor
  from pedidovenda pv
  left join cliente c on c.codcliente = pv.codcliente
  left join vendedor v on v.codvendedor = pv.codvendedor
 order by pv.codpedidovenda limit 1)";

// A value as the program's data layer gives it to a layout: PostgreSQL's numeric arrives as its text
// ("14.5"), the program reads it as a number, printed with the decimal comma.
QVariant valorDoPrograma(const QSqlField& campo, const QVariant& valor)
{
    if (campo.metaType().id() == QMetaType::Double && valor.metaType().id() == QMetaType::QString) {
        bool ok = false;
        const double numero = valor.toString().toDouble(&ok);
        if (ok)
            return numero;
    }
    return valor;
}

// Runs `sql` with `params` bound and appends its rows to `dataset`. False, with the database's reason in `erro`
// (naming the dataset), when it fails.
bool lerLinhas(QSqlDatabase& db, const char* sql, const QVariantMap& params, const QString& dataset, Dados& dados,
               QString& erro)
{
    QSqlQuery q(db);
    if (!q.prepare(QString::fromUtf8(sql)) || [&] {
            for (auto it = params.begin(); it != params.end(); ++it)
                q.bindValue(u':' + it.key(), it.value());
            return !q.exec();
        }()) {
        erro = dataset + QStringLiteral(": ") + q.lastError().text();
        return false;
    }
    std::vector<Row>& linhas = dados.rows[dataset];
    QStringList& colunas = dados.colunasVazias[dataset];
    for (int i = 0; i < q.record().count(); ++i)
        if (!colunas.contains(q.record().fieldName(i)))
            colunas << q.record().fieldName(i);
    while (q.next()) {
        const QSqlRecord rec = q.record();
        Row linha;
        for (int i = 0; i < rec.count(); ++i)
            linha[rec.fieldName(i)] = valorDoPrograma(rec.field(i), q.value(i));
        linhas.push_back(std::move(linha));
    }
    return true;
}

bool lerDoBanco(QSqlDatabase& db, int codproduto, QList<int> vagas, bool linhaNF, Dados& dados, QString& erro)
{
    const QString lista = QStringLiteral("frxDBDataset1");
    if (!lerLinhas(db, kProductSql, {{QStringLiteral("codproduto"), codproduto}}, lista, dados, erro))
        return false;
    if (dados.rows[lista].empty()) {
        erro = codproduto ? QStringLiteral("produto %1 não encontrado").arg(codproduto)
                          : QStringLiteral("a loja não tem produtos");
        return false;
    }
    const Row produto = dados.rows[lista].front();
    const auto campo = [&produto](const char* nome) {
        const auto it = produto.find(QLatin1String(nome));
        return it == produto.end() ? QVariant() : it->second;
    };
    dados.rows[QStringLiteral("frxDBDCodigodeBarra")] = {
        {{QStringLiteral("codigobarra"), campo("codigobarra")}, {QStringLiteral("codproduto"), campo("codproduto")}}};
    // The composition label's own barcode query reads the same row.
    dados.rows[QStringLiteral("frxDBDQCodigoBarra")] = dados.rows[QStringLiteral("frxDBDCodigodeBarra")];

    const int codigo = campo("codproduto").toInt();
    const QVariantMap doProduto{{QStringLiteral("codproduto"), codigo}};
    if (linhaNF) {
        dados.rows.erase(lista);
        dados.colunasVazias.erase(lista);
        if (!lerLinhas(db, kInvoiceLineSql, doProduto, lista, dados, erro))
            return false;
    }
    while (vagas.size() < 3)
        vagas << codigo;
    for (int k = 0; k < vagas.size(); ++k) {
        const QVariantMap daVaga{{QStringLiteral("codproduto"), vagas[k]}};
        const QString posicao =
            k == 0 ? QStringLiteral("frxDBDQListaProduto") : QStringLiteral("frxDBDQListaProduto%1").arg(k + 1);
        if (!lerLinhas(db, kSlotSql, daVaga, QStringLiteral("frxDBDatasetProduto%1").arg(k + 1), dados, erro) ||
            !lerLinhas(db, kSlotSql, daVaga, QStringLiteral("frxDBDQProduto%1CodAltBarra").arg(k + 1), dados, erro) ||
            (k < 2 && !lerLinhas(db, kSlotSql, daVaga, QStringLiteral("frxDBProd0%1").arg(k + 1), dados, erro)) ||
            !lerLinhas(db, kListaSql, daVaga, posicao, dados, erro) ||
            (k < 18 && !lerLinhas(db, kSlotA4Sql, daVaga, QStringLiteral("frxDBDProduto%1EtiquetaA4").arg(k + 1),
                                  dados, erro)))
            return false;
    }
    // The rest of the A4 sheets' positions (4 to 18) take the slots' products in turn; the three-slot price
    // pickers' lists (frxDBQListaProduto1..3) and the grid pickers' variants and sizes take the slots'.
    for (int k = int(vagas.size()); k < 18; ++k)
        if (!lerLinhas(db, kSlotA4Sql, {{QStringLiteral("codproduto"), vagas[k % vagas.size()]}},
                       QStringLiteral("frxDBDProduto%1EtiquetaA4").arg(k + 1), dados, erro))
            return false;
    for (int k = 0; k < 3; ++k) {
        const QVariantMap daVaga{{QStringLiteral("codproduto"), vagas[k]}};
        if (!lerLinhas(db, kSlotSql, daVaga, QStringLiteral("frxDBQListaProduto%1").arg(k + 1), dados, erro) ||
            !lerLinhas(db, kVariantSql, daVaga, QStringLiteral("frxDBProdutoGrade%1").arg(k + 1), dados, erro) ||
            !lerLinhas(db, kSizesSql, daVaga, QStringLiteral("frxDBDQGradeProduto%1").arg(k + 1), dados, erro))
            return false;
    }
    // The fourth slot of the four-across labels takes the first slot's product.
    if (!lerLinhas(db, kSlotSql, {{QStringLiteral("codproduto"), vagas[0]}}, QStringLiteral("frxDBDatasetProduto4"),
                   dados, erro))
        return false;
    const std::pair<const char*, const char*> doProdutoAtual[] = {
        {kListaSql, "frxDBDQListaProdutos"},
        // The nutrition data: additional information, single-product ingredients, lots, the ingredients of a
        // composed product and the scale nutrition table.
        {kNutritionSql, "frxDBDatasetQInfoAdicionais"},
        {kSingleIngredientsSql, "frxDBDatasetQListaIngredientesUnica"},
        {kLotsSql, "frxDBDQListaLoteProduto"},
        {kComposedSql, "frxDBDatasetQListaIngredientes"},
        {kScaleSql, "frxDBDQInformacoesNutricionaisBalanca"},
        {kButcherSql, "frxDBEtiquetaAcougue"},
        {kSingleProductSql, "frxDBDatasetQProdutosEtiquetaUnica"},
        {kLabel10x5Sql, "frxDBEtiqueta10x5Mod3"},
        {kLotDialogSql, "frxDBDLote"},
        {kLotDialogSql, "frxDBDadosLote"}};
    for (const auto& [sql, dataset] : doProdutoAtual)
        if (!lerLinhas(db, sql, doProduto, QLatin1String(dataset), dados, erro))
            return false;
    // The shop's trade name, the first customer, the issuer data of the clothing tags and the shop's address,
    // the supplier's own code of the optical-shop label and the print log.
    return lerLinhas(db, "select nomefantasia from emitente limit 1", {}, QStringLiteral("frxDBDatasetFantasiaEmitente"),
                     dados, erro) &&
           lerLinhas(db, kCustomerSql, {}, QStringLiteral("frxDBDQClienteEtiqueta"), dados, erro) &&
           lerLinhas(db, kIssuerSql, {}, QStringLiteral("frxDBDQDadosEmitente"), dados, erro) &&
           lerLinhas(db,
                     "select codproduto, codfornecedor, codigoexterno from codigoexterno where codproduto = :codproduto "
                     "and codfornecedor = :codfornecedor order by codigoexterno",
                     {{QStringLiteral("codproduto"), codigo}, {QStringLiteral("codfornecedor"), campo("codfornecedor").toInt()}},
                     QStringLiteral("frxDBDQCodigoExternoProduto"), dados, erro) &&
           lerLinhas(db, kLogSql, {}, QStringLiteral("frxDBRelImpressao"), dados, erro) &&
           lerLinhas(db, kSaleSql, {}, QStringLiteral("frxDBDQDadosNotaVenda"), dados, erro) &&
           lerLinhas(db, kOrderSql, {}, QStringLiteral("frxDBDQDadosOrdemServico"), dados, erro) &&
           // The settings row (lot, note and expiry typed for the logo label).
           lerLinhas(db, "select * from imprimeetiqueta order by codimprimeetiqueta limit 1", {},
                     QStringLiteral("frxDBDataset2"), dados, erro);
}

} // namespace

bool lerDados(const QString& conninfo, int codproduto, QList<int> vagas, bool linhaNF, Dados& dados, QString& erro)
{
    // A connection of its own, gone when the rows are read: the tests call this once per layout.
    const QString nome = QStringLiteral("render-layout-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), nome);
        for (const QString& parte : conninfo.split(u' ', Qt::SkipEmptyParts)) {
            const QString chave = parte.section(u'=', 0, 0);
            const QString valor = parte.section(u'=', 1);
            if (chave == QLatin1String("host"))
                db.setHostName(valor);
            else if (chave == QLatin1String("port"))
                db.setPort(valor.toInt());
            else if (chave == QLatin1String("dbname"))
                db.setDatabaseName(valor);
            else if (chave == QLatin1String("user"))
                db.setUserName(valor);
            else if (chave == QLatin1String("password"))
                db.setPassword(valor);
        }
        if (!db.open())
            erro = QStringLiteral("não foi possível conectar: ") + db.lastError().text();
        else
            ok = lerDoBanco(db, codproduto, std::move(vagas), linhaNF, dados, erro);
        db.close();
    }
    QSqlDatabase::removeDatabase(nome);
    return ok;
}

bool lerDados(QSqlDatabase& db, int codproduto, QList<int> vagas, bool linhaNF, Dados& dados, QString& erro)
{
    return lerDoBanco(db, codproduto, std::move(vagas), linhaNF, dados, erro);
}

std::vector<std::unique_ptr<report::MemoryDataSource>> fontesDe(const Dados& dados, report::Layout& layout)
{
    std::vector<std::unique_ptr<report::MemoryDataSource>> fontes;
    for (const auto& [dataset, linhas] : dados.rows) {
        QStringList nomes;
        if (const auto it = dados.colunasVazias.find(dataset); it != dados.colunasVazias.end())
            nomes = it->second;
        for (const Row& linha : linhas)
            for (const auto& campo : linha)
                if (!nomes.contains(campo.first))
                    nomes << campo.first;
        auto fonte = std::make_unique<report::MemoryDataSource>(dataset, nomes);
        for (const Row& linha : linhas) {
            QVariantList valores;
            for (const QString& nome : nomes) {
                const auto it = linha.find(nome);
                valores << (it == linha.end() ? QVariant() : it->second);
            }
            fonte->addRow(valores);
        }
        layout.setDataSource(dataset, fonte.get());
        fontes.push_back(std::move(fonte));
    }
    return fontes;
}

} // namespace renderlayout
