/*
 * Keeps the main window's SQL as named entries. montar builds the list once, pairing each window
 * query name with its text and a flag, which is set on the update and delete statements.
 * ConsultasJanelaPrincipal hands out that single list, and ComandoJanelaPrincipal looks up a text
 * by name. The product list is read through LeituraListaProdutos, which sets the key field and the
 * bounds statement, and LerListaProdutos, which caps the lock wait around the read and turns an
 * expired wait into a message the staff can read.
 */
#include "shell/ConsultasJanelaPrincipal.h"

#include "platform/db/Error.h"

#include <QHash>
#include <chrono>

namespace {

// Product list: one row per barcode of every priced product (one row with an empty barcode when it has
// none). The field order is the grid's: the visible columns first, as the grid shows them, with
// `codfornecedor` and `cnpjcpf` hidden among them; positions count hidden fields too. The issuer is joined
// on true, so a shop whose `emitente` table is still empty sees its products (with empty issuer columns).
const char* const produtos = R"(WITH promo AS (
    SELECT DISTINCT ON (pp1.codproduto)
        pp1.codproduto,
        coalesce(pp1.precoantigo, 0) AS precoantigo,
        coalesce(pp1.precopromocao, 0) AS precopromocao,
        coalesce(pp1.precoantigo, 0) > 0 AS promocao
    FROM promocaoproduto pp1
    INNER JOIN promocao p1 ON p1.codpromocao = pp1.codpromocao
    WHERE p1.status = TRUE AND p1.tipopromocao = 'Normal'
    ORDER BY pp1.codproduto
), em AS (
    SELECT nomefantasia, razaosocial, cnpjcpf, telefone FROM emitente LIMIT 1
)
SELECT q.*,
    CASE WHEN coalesce(q.precoantigo, 0) > 0 THEN coalesce(q.precoantigo, 0) - coalesce(q.preco, 0) ELSE 0 END AS economize
FROM (
    SELECT
        p.marcadoretiqueta,
        p.codproduto,
        cb.codigobarra,
        p.descricao,
        CASE WHEN coalesce(cb.codigobarra, '') <> '' AND cb.fatorbaixa > 1 THEN p.preco * cb.fatorbaixa ELSE p.preco END AS preco,
        CAST(CASE WHEN coalesce(cb.codigobarra, '') <> '' AND cb.fatorbaixa > 1 THEN 'Preço Calculado' ELSE 'Preço Normal' END AS varchar(20)) AS tipopreco,
        p.unidademedida,
        p.precorevenda,
        p.quantidade,
        p.codfornecedor,
        f.razaossocialnome,
        f.cnpjcpf,
        p.codalternativoa,
        p.aplicacao,
        g.nomegrupo,
        p.proporcaocalculopreco,
        p.unidadeproporcional,
        CASE WHEN coalesce(cb.codigobarra, '') <> '' AND cb.fatorbaixa > 1 THEN p.preco * cb.fatorbaixa ELSE p.preco END / 1 AS precoparcelado,
        p.codgrupo,
        m.marcadescricao,
        coalesce(promo.promocao, false) AS promocao,
        coalesce(promo.precoantigo, 0) AS precoantigo,
        coalesce(promo.precopromocao, 0) AS precopromocao,
        coalesce(p.validade, 0) AS validade,
        coalesce(p.validaderefriado, 0) AS validaderefriado,
        p.composicaoetiqueta,
        p.diasaposaberto,
        p.outrasinformacoes,
        p.tipoalimento,
        p.temperatura,
        p.valor_eneretico_gramas,
        p.valor_carboidratos_gramas,
        p.valor_acucarestotais_gramas,
        p.valor_acucares_adicionado_gramas,
        p.valor_proteinas_gramas,
        p.valor_gordura_gramas,
        p.valor_gordura_saturada_gramas,
        p.valor_gordura_trans_gramas,
        p.valor_fibras_alimentares_gramas,
        p.valor_sodio_alimentares_gramas,
        p.valor_gramatura,
        p.outrosinfo,
        em.nomefantasia AS nomefantasiaemitente,
        em.razaosocial AS razaosocialemitente,
        em.cnpjcpf AS cnpjcpfemitente,
        em.telefone AS telefoneemitente,
        CAST(CASE WHEN coalesce(cb.campo1, '') <> '' THEN p.descricao || ' - ' || cb.campo1 ELSE p.descricao END AS varchar(103)) AS descricaoalternativa,
        CASE WHEN cb.indicedesconto > 0 THEN CAST((p.preco / cb.indicedesconto) * cb.fatorbaixa AS numeric(10, 2)) ELSE p.preco END AS precoalternativo,
        coalesce(p.codinformacoesnutricionais, 0) AS codinformacoesnutricionais,
        'Ingredientes ' || coalesce(p.ingredientes, '') AS ingredientes,
        current_date + coalesce(p.validade, 0) AS valido_ate
    FROM produto p
    LEFT JOIN codigobarra cb ON cb.codproduto = p.codproduto
    LEFT JOIN fornecedor f ON f.codfornecedor = p.codfornecedor
    LEFT JOIN grupo g ON g.codgrupo = p.codgrupo
    LEFT JOIN marca m ON m.codmarca = p.codmarca
    LEFT JOIN promo ON promo.codproduto = p.codproduto
    LEFT JOIN em ON TRUE
    WHERE P.PRECO > 0
) q)";

// The product list before promotions and the issuer were added to it; kept for reference, opened by nothing.
const char* const produtosAntigo = R"(SELECT
    p.marcadoretiqueta, p.codproduto, cb.codigobarra, p.descricao,
    CASE WHEN coalesce(cb.codigobarra, '') <> '' AND cb.fatorbaixa > 1 THEN p.preco * cb.fatorbaixa ELSE p.preco END AS preco,
    CAST(CASE WHEN coalesce(cb.codigobarra, '') <> '' AND cb.fatorbaixa > 1 THEN 'Preço Calculado' ELSE 'Preço Normal' END AS varchar(20)) AS tipopreco,
    p.unidademedida, p.precorevenda, p.quantidade, p.codfornecedor, f.razaossocialnome, f.cnpjcpf,
    p.codalternativoa, p.aplicacao, g.nomegrupo, p.proporcaocalculopreco, p.unidadeproporcional, p.codgrupo,
    m.marcadescricao, p.composicaoetiqueta, p.diasaposaberto, p.outrasinformacoes
FROM produto p
LEFT JOIN codigobarra cb ON cb.codproduto = p.codproduto
LEFT JOIN fornecedor f ON f.codfornecedor = p.codfornecedor
LEFT JOIN grupo g ON g.codgrupo = p.codgrupo
LEFT JOIN marca m ON m.codmarca = p.codmarca
WHERE P.PRECO > 0)";

// DISTINCT ON keeps one barcode row per product, so each product appears once. A product with no
// barcode gets null codigobarra, codcodigobarra and fatorbaixa.
const char* const produtoCompleto = R"(SELECT p.*, cb.codigobarra, cb.codcodigobarra, cb.fatorbaixa
FROM produto p
LEFT JOIN (SELECT DISTINCT ON (codproduto)codproduto, codigobarra, codcodigobarra, fatorbaixa FROM codigobarra) cb
ON cb.codproduto=p.codproduto)";

// The inner join with cidade drops an issuer whose codcidade matches no city, and the query then
// returns no row.
const char* const dadosEmitente = R"(SELECT
e.razaosocial,
e.nomefantasia,
e.logradouro,
e.numero,
e.complemento,
e.bairro,
e.cep,
e.telefone,
e.cnpjcpf,
e.whatsapp,
e.instagram,
cd.nomecidade,
cd.uf,
e.dataliberacao,
e.dataultimaabertura,
e.versaosistema,
e.versaobanco,
e.versaosintegra,
e.versaospedicms,
e.versaospedpiscofins,
e.versaoparvolinopdv
FROM EMITENTE e
inner join cidade cd on cd.codcidade = e.codcidade)";

// `promocao`: the product was bought (it is in a purchase) and is in an active normal promotion.
const char* const produtosPromocao = R"(select 
    p.codproduto,
    p.descricao,
    p.unidademedida,
    prm.precoantigo,
    prm.precopromocao,
    exists (select 1 from produtocompra pc
            inner join compra c on c.codcompra = pc.codcompra
            inner join promocaoproduto pp on pp.codproduto = pc.codproduto
            inner join promocao po on po.codpromocao = pp.codpromocao
            where pc.codproduto = p.codproduto and po.status = true and po.tipopromocao = 'Normal') as promocao
from produto p
left join promocaoproduto prm on prm.codproduto = p.codproduto
left join promocao pr on pr.codpromocao = prm.codpromocao
where pr.status = true and p.codproduto = :codproduto
order by p.codproduto)";

// Returns one row per barcode, and one row with a null code for a product that has none, ordered
// by description.
const char* const listaEstoque = R"(select 
p.codproduto,
p.descricao, 
p.quantidade,
cb.codigobarra
from produto p
left join codigobarra cb on cb.codproduto = p.codproduto
order by p.descricao)";

// The issuer columns are scalar subqueries: PostgreSQL raises an error when emitente holds more
// than one row and gives null when it is empty. descricaoalternativa and precoalternativo follow
// the product list's rules, applied to the one barcode row that DISTINCT ON keeps.
const char* const produtoSlot = R"(SELECT 
p.codproduto,
p.descricao, 
p.preco,
p.precorevenda,
cb.codigobarra,
p.codalternativoa,
(select nomefantasia from emitente)  as nomefantasiaemitente, 
(select cnpjcpf from emitente) as cnpjcpfemitente,
p.codfornecedor,
f.razaossocialnome,
g.nomegrupo,
cast(case when coalesce(cb.campo1, '') <> '' then p.descricao || ' - ' || cb.campo1 else p.descricao end as varchar(103)) as descricaoalternativa,
case when cb.indicedesconto > 0 then cast((p.preco / cb.indicedesconto) * cb.fatorbaixa as numeric(10,2)) else p.preco end as precoalternativo,
c.nomecolecao
FROM produto p
left join colecao c on c.codcolecao = p.codcolecao
LEFT JOIN (SELECT DISTINCT ON (codproduto)codproduto, codigobarra, campo1, indicedesconto, fatorbaixa FROM codigobarra) cb ON cb.codproduto=p.codproduto
LEFT JOIN fornecedor f ON f.codfornecedor=p.codfornecedor
left join grupo g on g.codgrupo = p.codgrupo
where p.codproduto = :codproduto)";

// Returns the slot query's product, barcode, issuer and supplier columns, without group,
// collection, alternative description or alternative price.
const char* const produtoSlot4 = R"(SELECT 
p.codproduto,
p.descricao, 
p.preco,
p.precorevenda,
cb.codigobarra,
p.codalternativoa,
(select nomefantasia from emitente)  as nomefantasiaemitente, 
(select cnpjcpf from emitente) as cnpjcpfemitente,
p.codfornecedor,
f.razaossocialnome
FROM produto p
LEFT JOIN (SELECT DISTINCT ON (codproduto)codproduto, codigobarra FROM codigobarra) cb ON cb.codproduto=p.codproduto
LEFT JOIN fornecedor f ON f.codfornecedor=p.codfornecedor
where p.codproduto = :codproduto)";

// An A4 slot: the instalment value is preco / parcelas and the cash price preco less porcentagem per cent.
const char* const produtoA4 = R"(SELECT 
p.codproduto,
p.descricao, 
p.preco,
sum(coalesce(p.preco, 0) - coalesce(p.preco, 0)) + :parcelas as parcelas,
sum(p.preco / :parcelas) as aprazo,
sum(p.preco - ((p.preco * :porcentagem)/100)) as avista,
cb.codigobarra,
p.codalternativoa,
p.unidademedida,
(select nomefantasia from emitente)  as nomefantasiaemitente, 
(select cnpjcpf from emitente) as cnpjcpfemitente 
FROM produto p
LEFT JOIN (SELECT DISTINCT ON (codproduto)codproduto, codigobarra FROM codigobarra) cb ON cb.codproduto=p.codproduto
LEFT JOIN fornecedor f ON f.codfornecedor=p.codfornecedor
where p.codproduto = :codproduto
group by p.codproduto, p.descricao, p.preco,
cb.codigobarra, p.codalternativoa, p.unidademedida)";

// A non-empty grid barcode wins over the product's: grid "789" with product "123" gives "789". The
// WHERE on gr filters the left join, so no row comes back unless a grade row matches both
// :codtamanho and :codcor.
const char* const produtoGrade = R"(SELECT 
p.codproduto,
p.descricao, 
p.preco,
p.precorevenda,
cast(case when coalesce(gr.codigobarra, '') <> '' then gr.codigobarra else cb.codigobarra end as varchar(15)) as codigobarra,
p.codalternativoa,
(select nomefantasia from emitente)  as nomefantasiaemitente, 
(select cnpjcpf from emitente) as cnpjcpfemitente,
p.codfornecedor,
f.razaossocialnome,
g.nomegrupo,
gr.codtamanho,
gr.codcor,
gr.cor
FROM produto p
LEFT JOIN (SELECT DISTINCT ON (codproduto)codproduto, codigobarra FROM codigobarra) cb ON cb.codproduto=p.codproduto
LEFT JOIN fornecedor f ON f.codfornecedor=p.codfornecedor
left join grupo g on g.codgrupo = p.codgrupo
left join grade gr on gr.codproduto=p.codproduto
where p.codproduto = :codproduto and gr.codtamanho=:codtamanho and gr.codcor=:codcor)";

// The inner join with tamanhos leaves out grade rows whose size has no match. Rows follow the
// size's manual sequence, then colour.
const char* const gradeProduto = R"(SELECT 
g.codproduto,
G.codgrade,
G.nomegrade,
G.cor,
G.codigobarra 
FROM produto p
inner join grade g
   on p.codproduto = g.codproduto
INNER JOIN TAMANHOS T 
   ON T.codtamanho = G.codtamanho 
WHERE g.codgrade = :codgrade
ORDER BY T.sequenciamanual, G.cor)";

// :tamanho "G" gives codalternativoa, "M" codalternativob and "P" codalternativoc as
// codigobarraalternativo. Any other value, or null, gives null.
const char* const produtoCodAlt = R"(SELECT 
p.codproduto,
p.descricao, 
p.preco,
p.precorevenda,
cb.codigobarra,
p.codalternativoa,
(select nomefantasia from emitente)  as nomefantasiaemitente, 
(select cnpjcpf from emitente) as cnpjcpfemitente,
p.codfornecedor,
f.razaossocialnome,
g.nomegrupo,
case when :tamanho = 'G' then codalternativoa
     when :tamanho = 'M' then codalternativob
     when :tamanho = 'P' then codalternativoc
     end as codigobarraalternativo,
M.MARCADESCRICAO
FROM produto p
LEFT JOIN (SELECT DISTINCT ON (codproduto)codproduto, codigobarra FROM codigobarra) cb ON cb.codproduto=p.codproduto
LEFT JOIN fornecedor f ON f.codfornecedor=p.codfornecedor
left join grupo g on g.codgrupo = p.codgrupo
LEFT JOIN MARCA M ON M.CODMARCA = P.CODMARCA
where p.codproduto = :codproduto)";

// The typed :codigobarramanual comes back as the column codigobarramanual. The explicit cast to
// varchar(14) cuts a longer text to 14 characters.
const char* const produtoCBManual = R"(SELECT 
p.codproduto,
p.descricao, 
p.preco,
p.precorevenda,
cb.codigobarra,
p.codalternativoa,
cast(:codigobarramanual as varchar(14)) as codigobarramanual,
(select nomefantasia from emitente)  as nomefantasiaemitente, 
(select cnpjcpf from emitente) as cnpjcpfemitente,
p.codfornecedor,
f.razaossocialnome
FROM produto p
LEFT JOIN (SELECT DISTINCT ON (codproduto)codproduto, codigobarra FROM codigobarra) cb ON cb.codproduto=p.codproduto
LEFT JOIN fornecedor f ON f.codfornecedor=p.codfornecedor
where p.codproduto = :codproduto)";

// Returns the slot columns plus codalternativob and the group name.
const char* const produtoConfeccao = R"(SELECT 
p.codproduto,
p.descricao, 
p.preco,
p.precorevenda,
cb.codigobarra,
p.codalternativoa,
p.codalternativob,
(select nomefantasia from emitente)  as nomefantasiaemitente, 
(select cnpjcpf from emitente) as cnpjcpfemitente,
p.codfornecedor,
f.razaossocialnome,
g.nomegrupo
FROM produto p
LEFT JOIN (SELECT DISTINCT ON (codproduto)codproduto, codigobarra FROM codigobarra) cb ON cb.codproduto=p.codproduto
LEFT JOIN fornecedor f ON f.codfornecedor=p.codfornecedor
left join grupo g on g.codgrupo = p.codgrupo
where p.codproduto = :codproduto)";

// The newest barcode row of the product.
const char* const etiqueta10x5 = R"(select 
p.codproduto,
cb.codigobarra,
case when :tamanho = 'G' then codalternativoa
     when :tamanho = 'M' then codalternativob
     when :tamanho = 'P' then codalternativoc
     end as codalternativo,
p.descricao,
cb.codigobarra,
p.preco 
from produto p
left join codigobarra cb on cb.codproduto=p.codproduto
where p.codproduto=:codproduto
order by p.codproduto,cb.codcodigobarra desc
limit 1)";

// Returns one row per grade row of the product, or a single row with null grade columns when the
// product has none.
const char* const produtoEtiquetaUnica = R"(select p.descricao, p.codproduto, g.nomegrade, g.cor, p.preco, cb.codigobarra, m.marcadescricao from produto p
left join (select distinct on (codproduto) codproduto, codigobarra from codigobarra) cb on cb.codproduto = p.codproduto
left join grade g on g.codproduto = p.codproduto
left join marca m on m.codmarca = p.codmarca
where p.codproduto = :codproduto)";

// The inner join returns no row for a product that has no informacoesadicionaisproduto row.
const char* const infoAdicionais = R"(select
p.codproduto, 
p.descricaoexpandida, p.peso, 
ia.quantidadeporporcao,
ia.valorenergetico, ia.valorenergeticoporc,
ia.carboidratos, ia.carboidratosporc,
ia.proteinas, ia.proteinasporc,
ia.gordurastotais, ia.gordurastotaisporc,
ia.gordurassaturadas, ia.gordurassaturadasporc,
ia.gordurastrans, ia.gordurastransporc,
ia.colesterol, ia.colesterolporc,
ia.fibraalimentar, ia.fibraalimentarporc,
ia.calcio, ia.calcioporc,
ia.ferro, ia.ferroporc,
ia.sodio, ia.sodioporc,
ia.acucarestotais, ia.acucarestotaisporc,
ia.acucaresadicionados, ia.acucaresadicionadosporc,
p.diasaposaberto,
p.outrasinformacoes
from produto p
inner join informacoesadicionaisproduto ia on ia.codproduto = p.codproduto
where p.codproduto = :codproduto)";

// Each row is one origin product of the final product :PCodproduto, linked through
// produtoorigemfinal. It carries the link's quantity and type, and the origin's own stock as
// estoque.
const char* const listaIngredientes = R"(SELECT 
p.codproduto as codprodutoorigem, 
p2.codproduto as codprodutofinal, 
p.descricao as produtoorigem, 
p2.descricao as produtofinal, 
p.unidademedida,
p.custodecompra, 
p.peso as peso,
p.validade as validade,
P.ingredientes,
pof.quantidade, 
pof.tipo, 
p.quantidade as estoque
FROM produto p
INNER JOIN produtoorigemfinal pof
ON p.codproduto=pof.codprodutoorigem
INNER JOIN produto p2
ON p2.codproduto=pof.codprodutofinal
where pof.codprodutofinal = :PCodproduto)";

// Manufacture is today and expiry is today plus validade days. lote_calculado writes the current
// date and time as twelve digits: year, month, day, 24-hour hour and minute.
const char* const listaIngredientesUnica = R"(SELECT 
p.codproduto, 
p.descricao, 
p.unidademedida,
p.custodecompra, 
p.preco,
p.peso as peso,
p.validade as validade,
current_date as data_fabricacao,
current_date+p.validade as data_validade,
p.validade as validade,
to_char(current_date + current_time, 'YYYYMMDDHH24MI') AS lote_calculado,
P.ingredientes,
p.obsindividual
FROM produto p
where p.codproduto = :pcodproduto)";

// Returns the product's lots in codloteproduto order.
const char* const listaLoteProduto = R"(select
codloteproduto,
codproduto,
numerolote,
quantidadelote,
datacompra,
datavalidade
from loteproduto 
where codproduto = :codproduto
order by codloteproduto)";

// The inner join with cliente drops a sale whose client is missing. Several sales sharing
// :numeronf give several rows.
const char* const dadosNotaVenda = R"(select
v.numeronf,
v.numerovolume,
v.quantidade,
v.codcliente,
c.razaosocialnome
from venda v
inner join cliente c
  on c.codcliente = v.codcliente
where v.numeronf = :numeronf)";

// The left joins keep the order when its client or seller is missing, with null names.
const char* const dadosOrdemServico = R"(select 
pv.codpedidovenda,
pv.datapedido,
pv.DATAENTREGA,
pv.codcliente,
c.razaosocialnome,
pv.codvendedor,
v.nome as vendedor
from pedidovenda pv
left join cliente c on c.codcliente=pv.codcliente
left join vendedor v on v.codvendedor=pv.codvendedor 
where pv.codpedidovenda = :codpedidovenda)";

// Returns the product's quantity tiers, smallest quantity first, each with the product's current
// price beside it.
const char* const precosPorUnidade = R"(select
ppq.codproduto,
p.preco,
ppq.quantidade,
ppq.valorunitario,
ppq.descontopreco
from precoporquantidadeproduto ppq
inner join produto p on p.codproduto = ppq.codproduto
where ppq.codproduto = :codproduto
order by ppq.codproduto, ppq.quantidade)";

// One product and supplier pair may have several external codes; they come back in code order.
const char* const codigoExterno = R"(select
codproduto,
codfornecedor,
codigoexterno
from codigoexterno 
where codproduto = :codproduto 
  and codfornecedor = :codfornecedor
order by codigoexterno)";

// Butcher label: expiry = manufacture date + the product's days.
const char* const etiquetaAcougue = R"(select 
p.descricao,
p.validade as validadeEmDias,
p.ingredientes,
(:datafabricao::date + p.validade) as diadatavalidade,
f.razaossocialnome as procedencia,
current_date
from produto p
left join fornecedor f on f.codfornecedor = p.codfornecedor
where p.codproduto = :codproduto )";

// Matches on exact descricao and peso. The update below writes codigo to every row that matches
// the same pair, and to none when nothing matches.
const char* const verificaServicoAvulso = R"(select 
   codservico,
   descricao,
   peso,
   preco,
   codigo 
   from precadastroservico
   where descricao = :descricao
   and   peso      = :peso)";

const char* const insereCodigoServAvulso = R"(update precadastroservico
     set codigo = :codigo 
     where descricao = :descricao
     and   peso      = :peso)";

// BETWEEN includes both :d1 and :d2. Rows follow the report key.
const char* const relImpressao = R"(select r.*, p.descricao, p.unidademedida from relimpressaoetiqueta r
inner join produto p on r.codproduto = p.codproduto
where dataimpressao between :d1 and :d2
order by r.codrelimpressaoetiqueta)";

const char* const informacoesNutricionaisBalanca = R"(select 
codinformacoesnutricionais,
porcao,
unidadeporcao,
qtdvenergeticokcal,
qtdcarboidratos,
qtdproteinas,
qtdgtotais,
qtdgsaturadas,
qtdgtrans,
qtdfalimentar,
qtdsodio,
pvdiariovenergetico,
pvdiariocarboidratos,
pvdiarioproteinas,
pvdiariogtotais,
pvdiariogsaturadas,
0 as qtddiariogtrans,
pvdiariofalimentar,
pvdiariosodio
from informacoesnutricionais
where codinformacoesnutricionais = :codinformacoesnutricionais)";

// Entries are appended in a fixed order, which the list keeps. add converts each UTF-8 literal to
// a QString. familia expands a %1 name pattern over an inclusive range, one entry per number, all
// with the same SQL: "QProduto%1" over 1 to 3 gives QProduto1, QProduto2 and QProduto3.
QList<ConsultaJanela> montar()
{
    QList<ConsultaJanela> c;
    const auto add = [&c](const QString& nome, const char* sql, bool comando = false) {
        c.append({nome, QString::fromUtf8(sql), comando});
    };
    const auto familia = [&](const QString& modelo, int de, int ate, const char* sql) {
        for (int i = de; i <= ate; ++i)
            add(modelo.arg(i), sql);
    };

    // ZQuery1 is the product list. With a non-empty barcode and fatorbaixa above 1, preco is
    // multiplied: preco 3.00 and fatorbaixa 6 give 18.00 and tipopreco "Preço Calculado".
    // economize is precoantigo minus that preco when precoantigo is positive, so 12.00 and 9.50
    // give 2.50; otherwise it is 0. precoalternativo is (preco / indicedesconto) * fatorbaixa
    // rounded to two places, so 10, 4 and 2 give 5.00. Products with a zero or null price are left
    // out.
    add(QStringLiteral("ZQuery1"), produtos);
    add(QStringLiteral("ZQuery1BKP"), produtosAntigo);
    add(QStringLiteral("ZQuery2"), produtoCompleto);
    add(QStringLiteral("ZQueryFantasiaEmitente"), "select e.nomefantasia from emitente e");
    add(QStringLiteral("ZQCodigodeBarras"), "select * from codigobarra where codigobarra = :Pcodigodebarra");
    // Neither update has a WHERE, so each writes its column on every row of imprimeetiqueta.
    add(QStringLiteral("QAtualizaUltimaPesquisa"), "update imprimeetiqueta set ultimapesquisa = :campopesquisa", true);
    add(QStringLiteral("QUltimaPosicaoRadioGroup"),
        "update imprimeetiqueta set ultimaposicaoradiogroup = :ultimaposicao", true);
    add(QStringLiteral("QListaEstoqueProdutos"), listaEstoque);
    // Returns mobile requests that are not yet printed and have no coddestinoetiqueta.
    // QryImprimiuEtiqueta marks one of them printed by codimpetiqueta, so the next check skips it.
    add(QStringLiteral("VerificaEtiquetaMobile"),
        "select * from imprimiretiquetamobile where impresso = false and coddestinoetiqueta is null");
    add(QStringLiteral("QryImprimiuEtiqueta"),
        "update imprimiretiquetamobile set impresso = TRUE where codimpetiqueta = :codimpetiqueta", true);
    add(QStringLiteral("qRelImpressao"), relImpressao);
    add(QStringLiteral("QDadosEmitente"), dadosEmitente);
    // The WHERE on pr.status keeps only rows with an active promotion, so a product without one
    // returns no row despite the left joins. A product in several active promotions returns one
    // row for each.
    add(QStringLiteral("QProdutosPromocao"), produtosPromocao);
    // Removes barcode rows whose code is empty text. A null code is not equal to '' and stays.
    add(QStringLiteral("QDeletaCodigoBarraVazio"), "delete from codigobarra \nwhere codigobarra = ''", true);
    add(QStringLiteral("QVerificaServicoAvulso"), verificaServicoAvulso);
    add(QStringLiteral("QInsereCodigoServAvulso"), insereCodigoServAvulso, true);

    familia(QStringLiteral("QProduto%1"), 1, 3, produtoSlot);
    add(QStringLiteral("QProduto4"), produtoSlot4);
    // Registers eighteen entries, one per A4 slot. With :parcelas 10 and :porcentagem 5, preco 200
    // gives parcelas 10, aprazo 20 and avista 190. The parcelas column is the parameter itself,
    // because the sum adds preco minus preco. A :parcelas of 0 makes the division raise an error.
    familia(QStringLiteral("Produto%1EtiquetaA4"), 1, 18, produtoA4);
    familia(QStringLiteral("QProdutoGrade%1"), 1, 3, produtoGrade);
    familia(QStringLiteral("QGradeProduto%1"), 1, 3, gradeProduto);
    familia(QStringLiteral("QProduto%1CodAltBarra"), 1, 3, produtoCodAlt);
    familia(QStringLiteral("QProdutoCBManual%1"), 1, 2, produtoCBManual);
    // Both names share the same statement.
    add(QStringLiteral("qProd015cm75cm"), produtoConfeccao);
    add(QStringLiteral("qProd025cm75cm"), produtoConfeccao);
    // :tamanho picks the alternative code the same way as in the CodAltBarra entries, and
    // codigobarra is selected twice.
    add(QStringLiteral("QEtiqueta10x5Mod3"), etiqueta10x5);
    add(QStringLiteral("zqryQProdutosEtiquetaUnica"), produtoEtiquetaUnica);

    add(QStringLiteral("QInfoAdicionais"), infoAdicionais);
    add(QStringLiteral("QListaIngredientes"), listaIngredientes);
    add(QStringLiteral("QListaIngredientesUnica"), listaIngredientesUnica);
    add(QStringLiteral("QListaLoteProduto"), listaLoteProduto);
    add(QStringLiteral("QDadosNotaVenda"), dadosNotaVenda);
    add(QStringLiteral("QDadosOrdemServico"), dadosOrdemServico);
    add(QStringLiteral("QListaPrecosPorUnidadeProduto"), precosPorUnidade);
    add(QStringLiteral("QCodigoExternoProduto"), codigoExterno);
    // validade 5 gives the date five days after :datafabricao. A null validade gives a null
    // expiry.
    add(QStringLiteral("qEtiquetaAcougue"), etiquetaAcougue);
    return c;
}

} // namespace

// The function-local static is built by montar on the first call and initialised once, even when
// the first calls are concurrent. Every later call returns a reference to that same list for the
// rest of the run.
const QList<ConsultaJanela>& ConsultasJanelaPrincipal()
{
    static const QList<ConsultaJanela> consultas = montar();
    return consultas;
}

QString ComandoJanelaPrincipal(const QString& nome)
{
    // The index is built on the first call from the shared list. An unknown name yields an empty
    // QString, and if two entries shared a name, insert would keep the later one's SQL.
    static const QHash<QString, QString> porNome = [] {
        QHash<QString, QString> h;
        for (const ConsultaJanela& c : ConsultasJanelaPrincipal())
            h.insert(c.nome, c.sql);
        return h;
    }();
    return porNome.value(nome);
}

db::PartedRead LeituraListaProdutos()
{
    db::PartedRead leitura;
    leitura.keyField = QStringLiteral("codproduto");
    // Only the key field and the bounds statement are set here. On an empty produto table the
    // bounds row holds null for both min and max.
    leitura.boundsSql = QStringLiteral("SELECT min(codproduto), max(codproduto) FROM produto");
    return leitura;
}

void LerListaProdutos(db::Connection& conexao, const std::function<void()>& leitura)
{
    // Long enough for an ordinary writer of one product to finish; short enough that a window waiting for a
    // whole-table lock is not taken for a frozen program.
    constexpr std::chrono::seconds espera{3};
    try {
        // The limit is a local of the try block, so it covers only `leitura` and is destroyed
        // before the handler runs, also when `leitura` throws.
        const db::LockWaitLimit limite(conexao, espera);
        leitura();
    } catch (const db::Error& e) {
        // Any error other than an expired lock wait propagates unchanged. An expired one is
        // rethrown as a statement error with the TabelaProdutosEmUso text and the server's own
        // code.
        if (!db::lockWaitExpired(e))
            throw;
        throw db::Error(TabelaProdutosEmUso(), db::Error::Kind::Statement, e.serverCode());
    }
}

QString TabelaProdutosEmUso()
{
    return QStringLiteral(
        "A tabela de produtos está em uso por outra operação no servidor. Tente novamente em instantes.");
}

// Returns the scale's nutrition statement as text. Its qtddiariogtrans is the constant 0, not a
// column of informacoesnutricionais.
QString ComandoInformacoesNutricionaisBalanca() { return QString::fromUtf8(informacoesNutricionaisBalanca); }
