// Renders one label layout to a PDF file or a PNG image, filled with given variables and field values or with
// a product of the demo database (the product list row, or for the invoice-label window's layouts the product's
// first purchase invoice line, its barcode, the three slots of the three-across
// layouts and the three positions of the list printing, the changed-price row, the shop's trade name and issuer
// data with its address, the supplier's code of the product, the first customer and the print log). A tool for
// people designing layouts; the program itself
// never runs it.
//
//   render-layout --layout TFImprimeEtiqueta/frxREAN13Gondola --out gondola.pdf
//                 --field frxDBDataset1.descricao="ARROZ 5KG" --field frxDBDataset1.preco=21.9 --var TipoPreco=0
//                 --picture Picture1=logo.png
//   render-layout --file my.json --out my.png --dpi 203
//   render-layout --layout TFImprimeEtiqueta/frxREAN13Gondola --out g.png
//                 --db "host=127.0.0.1 port=54329 dbname=etiqueta_demo user=postgres" [--produto 42]
//                 [--slots 42,43,44]
//   render-layout --list
#include "platform/report/Layout.h"
#include "platform/report/LayoutRegistry.h"
#include "platform/report/MemoryDataSource.h"
#include "platform/report/ReportError.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextStream>

#include <map>
#include <memory>
#include <vector>

namespace {

QTextStream& err()
{
    static QTextStream s(stderr);
    return s;
}

// The current product as the shelf layouts read it: the product row with its first barcode and, where the
// shop has promotions, the price before the promotion.
const char* kProductSql = R"(
select p.codproduto, p.descricao, p.preco, p.unidademedida, cb.codigobarra, prm.precoantigo, prm.precopromocao,
       p.codalternativoa, (select nomefantasia from emitente limit 1) as nomefantasiaemitente,
       p.precorevenda, p.composicaoetiqueta, p.codfornecedor,
       (select telefone from emitente limit 1) as telefoneemitente,
       (select razaosocial from emitente limit 1) as razaosocialemitente,
       (select cnpjcpf from emitente limit 1) as cnpjcpfemitente
  from produto p
  left join (select distinct on (codproduto) codproduto, codigobarra from codigobarra
             order by codproduto, codcodigobarra) cb on cb.codproduto = p.codproduto
  left join (select distinct on (codproduto) codproduto, precoantigo, precopromocao
               from promocaoproduto order by codproduto) prm on prm.codproduto = p.codproduto
 where (:codproduto = 0 or p.codproduto = :codproduto)
 order by p.codproduto
 limit 1)";
const char* kProductSqlWithoutPromotions = R"(
select p.codproduto, p.descricao, p.preco, p.unidademedida, cb.codigobarra,
       null::numeric as precoantigo, null::numeric as precopromocao,
       p.codalternativoa, (select nomefantasia from emitente limit 1) as nomefantasiaemitente,
       p.precorevenda, p.composicaoetiqueta, p.codfornecedor,
       (select telefone from emitente limit 1) as telefoneemitente,
       (select razaosocial from emitente limit 1) as razaosocialemitente,
       (select cnpjcpf from emitente limit 1) as cnpjcpfemitente
  from produto p
  left join (select distinct on (codproduto) codproduto, codigobarra from codigobarra
             order by codproduto, codcodigobarra) cb on cb.codproduto = p.codproduto
 where (:codproduto = 0 or p.codproduto = :codproduto)
 order by p.codproduto
 limit 1)";

// A slot of the three-across layouts (frxDBDatasetProduto1..3), also the apparel slots (frxDBDQProdutoNCodAltBarra,
// with the size G's alternative code, and frxDBProd01/02): the product with its first barcode.
const char* kSlotSql = R"(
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
const char* kListaSql = R"(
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
const char* kSlotA4Sql = R"(
select p.codproduto, p.descricao, p.preco, 2 as parcelas, p.preco / 2 as aprazo, p.preco * 0.9 as avista,
       cb.codigobarra, p.codalternativoa, p.unidademedida
  from produto p
  left join (select distinct on (codproduto) codproduto, codigobarra from codigobarra
             order by codproduto, codcodigobarra) cb on cb.codproduto = p.codproduto
 where p.codproduto = :codproduto)";

// The print log with the product's description and unit, in the order the report lists it.
const char* kLogSql = R"(
select r.codrelimpressaoetiqueta, r.quantidade, r.dataimpressao, r.codproduto, p.descricao, p.unidademedida
  from relimpressaoetiqueta r
 inner join produto p on r.codproduto = p.codproduto
 order by r.codrelimpressaoetiqueta)";

// The customer and the shop's own address, as the customer address labels read them.
const char* kCustomerSql = R"(
select c.codcliente, c.codcidade, cd.nomecidade, cd.uf, c.razaosocialnome, c.logradouro, c.numero, c.complemento,
       c.bairro, c.cep
  from cliente c
 inner join cidade cd on cd.codcidade = c.codcidade
 order by c.codcliente
 limit 1)";
const char* kIssuerSql = R"(
select e.razaosocial, e.nomefantasia, e.cnpjcpf, e.instagram, e.codcidade, cd.nomecidade, cd.uf, e.cep,
       e.logradouro, e.numero, e.complemento, e.bairro, e.telefone
  from emitente e
  left join cidade cd on cd.codcidade = e.codcidade
 limit 1)";
// The nutrition data of the product: additional information, its single-product ingredients, its lots, the
// ingredients of a composed product and its scale nutrition table.
const char* kNutritionSql = R"(
select p.codproduto, p.descricaoexpandida, p.peso, ia.*
  from produto p
  join informacoesadicionaisproduto ia on ia.codproduto = p.codproduto
 where p.codproduto = :codproduto)";
const char* kSingleIngredientsSql = R"(
select p.codproduto, p.descricao, p.unidademedida, p.custodecompra, p.preco, p.peso, p.validade,
       current_date as data_fabricacao, current_date + p.validade as data_validade,
       to_char(current_date + current_time, 'YYYYMMDDHH24MI') as lote_calculado, p.ingredientes, p.obsindividual
  from produto p
 where p.codproduto = :codproduto)";
const char* kLotsSql = R"(
select codloteproduto, codproduto, numerolote, quantidadelote, datacompra, datavalidade
  from loteproduto where codproduto = :codproduto order by codloteproduto)";
const char* kComposedSql = R"(
select p.codproduto as codprodutoorigem, p.descricao as produtoorigem, pof.quantidade
  from produtoorigemfinal pof join produto p on p.codproduto = pof.codprodutoorigem
 where pof.codprodutofinal = :codproduto order by p.descricao)";
const char* kScaleSql = R"(
select n.*, 0 as qtddiariogtrans
  from informacoesnutricionais n join produto p on p.codinformacoesnutricionais = n.codinformacoesnutricionais
 where p.codproduto = :codproduto)";

// A line of the invoice-label window (TFEtiquetaNF's frxDBDataset1): the product's first purchase invoice line,
// with the product's first barcode; a product never bought gets a line of quantity 1 without an invoice.
const char* kInvoiceLineSql = R"(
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

// Rows of each dataset the tool fills, field name -> value.
using Row = std::map<QString, QVariant>;
using Rows = std::map<QString, std::vector<Row>>;

// Columns of the datasets whose query returned no row: an empty dataset still knows its fields.
std::map<QString, QStringList>& columnsOfEmpty()
{
    static std::map<QString, QStringList> columns;
    return columns;
}

// Runs `sql` and appends its rows to `dataset`. False (with the reason on stderr) when it fails.
bool readRows(QSqlDatabase& db, const char* sql, const QVariantMap& params, const QString& dataset, Rows& rows)
{
    QSqlQuery q(db);
    q.prepare(QString::fromUtf8(sql));
    for (auto it = params.begin(); it != params.end(); ++it)
        q.bindValue(u':' + it.key(), it.value());
    if (!q.exec()) {
        err() << "render-layout: " << q.lastError().text() << Qt::endl;
        return false;
    }
    std::vector<Row>& target = rows[dataset];
    QStringList& columns = columnsOfEmpty()[dataset];
    for (int i = 0; i < q.record().count(); ++i)
        columns << q.record().fieldName(i);
    while (q.next()) {
        const QSqlRecord rec = q.record();
        Row row;
        for (int i = 0; i < rec.count(); ++i)
            row[rec.fieldName(i)] = q.value(i);
        target.push_back(std::move(row));
    }
    return true;
}

// Reads the product into `rows` (dataset frxDBDataset1 and the barcode lookup frxDBDCodigodeBarra), the slots
// (`vagas`, default: the product in each), the shop's trade name and the print log.
bool readProduct(const QString& conninfo, int codproduto, QList<int> vagas, bool linhaNF, Rows& rows)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("render-layout"));
    for (const QString& part : conninfo.split(u' ', Qt::SkipEmptyParts)) {
        const QString key = part.section(u'=', 0, 0);
        const QString value = part.section(u'=', 1);
        if (key == QLatin1String("host"))
            db.setHostName(value);
        else if (key == QLatin1String("port"))
            db.setPort(value.toInt());
        else if (key == QLatin1String("dbname"))
            db.setDatabaseName(value);
        else if (key == QLatin1String("user"))
            db.setUserName(value);
        else if (key == QLatin1String("password"))
            db.setPassword(value);
    }
    if (!db.open()) {
        err() << "render-layout: não foi possível conectar: " << db.lastError().text() << Qt::endl;
        return false;
    }
    QSqlQuery q(db);
    bool ran = false;
    for (const char* sql : {kProductSql, kProductSqlWithoutPromotions}) {
        q.prepare(QString::fromUtf8(sql));
        q.bindValue(QStringLiteral(":codproduto"), codproduto);
        if ((ran = q.exec()))
            break;
    }
    if (!ran) {
        err() << "render-layout: " << q.lastError().text() << Qt::endl;
        return false;
    }
    if (!q.next()) {
        err() << "render-layout: produto não encontrado" << Qt::endl;
        return false;
    }
    const QSqlRecord rec = q.record();
    Row produto;
    for (int i = 0; i < rec.count(); ++i)
        produto[rec.fieldName(i)] = q.value(i);
    rows[QStringLiteral("frxDBDataset1")] = {produto};
    rows[QStringLiteral("frxDBDCodigodeBarra")] = {
        {{QStringLiteral("codigobarra"), produto[QStringLiteral("codigobarra")]},
         {QStringLiteral("codproduto"), produto[QStringLiteral("codproduto")]}}};
    // The composition label's own barcode query reads the same row.
    rows[QStringLiteral("frxDBDQCodigoBarra")] = rows[QStringLiteral("frxDBDCodigodeBarra")];

    const int codigo = produto[QStringLiteral("codproduto")].toInt();
    if (linhaNF) {
        rows.erase(QStringLiteral("frxDBDataset1"));
        if (!readRows(db, kInvoiceLineSql, {{QStringLiteral("codproduto"), codigo}}, QStringLiteral("frxDBDataset1"), rows))
            return false;
    }
    while (vagas.size() < 3)
        vagas << codigo;
    for (int k = 0; k < vagas.size(); ++k) {
        const QString dataset = QStringLiteral("frxDBDatasetProduto%1").arg(k + 1);
        if (!readRows(db, kSlotSql, {{QStringLiteral("codproduto"), vagas[k]}}, dataset, rows))
            return false;
        if (!readRows(db, kSlotSql, {{QStringLiteral("codproduto"), vagas[k]}},
                      QStringLiteral("frxDBDQProduto%1CodAltBarra").arg(k + 1), rows))
            return false;
        if (k < 2 && !readRows(db, kSlotSql, {{QStringLiteral("codproduto"), vagas[k]}},
                               QStringLiteral("frxDBProd0%1").arg(k + 1), rows))
            return false;
        const QString posicao = k == 0 ? QStringLiteral("frxDBDQListaProduto") : QStringLiteral("frxDBDQListaProduto%1").arg(k + 1);
        if (!readRows(db, kListaSql, {{QStringLiteral("codproduto"), vagas[k]}}, posicao, rows))
            return false;
        if (k < 18 && !readRows(db, kSlotA4Sql, {{QStringLiteral("codproduto"), vagas[k]}},
                                QStringLiteral("frxDBDProduto%1EtiquetaA4").arg(k + 1), rows))
            return false;
    }
    if (!readRows(db, kListaSql, {{QStringLiteral("codproduto"), codigo}}, QStringLiteral("frxDBDQListaProdutos"), rows))
        return false;
    if (!readRows(db, "select nomefantasia from emitente limit 1", {}, QStringLiteral("frxDBDatasetFantasiaEmitente"),
                  rows))
        return false;
    // The first customer, the issuer data of the clothing tags and the shop's address, and the supplier's own
    // code of the optical-shop label.
    if (!readRows(db, kCustomerSql, {}, QStringLiteral("frxDBDQClienteEtiqueta"), rows) ||
        !readRows(db, kIssuerSql, {}, QStringLiteral("frxDBDQDadosEmitente"), rows))
        return false;
    if (!readRows(db,
                  "select codproduto, codfornecedor, codigoexterno from codigoexterno where codproduto = :codproduto "
                  "and codfornecedor = :codfornecedor order by codigoexterno",
                  {{QStringLiteral("codproduto"), codigo},
                   {QStringLiteral("codfornecedor"), produto[QStringLiteral("codfornecedor")].toInt()}},
                  QStringLiteral("frxDBDQCodigoExternoProduto"), rows))
        return false;
    const std::pair<const char*, const char*> nutricao[] = {
        {kNutritionSql, "frxDBDatasetQInfoAdicionais"},
        {kSingleIngredientsSql, "frxDBDatasetQListaIngredientesUnica"},
        {kLotsSql, "frxDBDQListaLoteProduto"},
        {kComposedSql, "frxDBDatasetQListaIngredientes"},
        {kScaleSql, "frxDBDQInformacoesNutricionaisBalanca"}};
    for (const auto& [sql, dataset] : nutricao)
        if (!readRows(db, sql, {{QStringLiteral("codproduto"), codigo}}, QLatin1String(dataset), rows))
            return false;
    // A shop whose database the program has not updated yet has no print log: the report is then empty.
    if (!readRows(db, kLogSql, {}, QStringLiteral("frxDBRelImpressao"), rows))
        rows[QStringLiteral("frxDBRelImpressao")].clear();
    return true;
}

// "12,5" and "12.5" become numbers, so display formats apply; anything else stays text.
QVariant typedValue(const QString& text)
{
    bool ok = false;
    QString t = text;
    if (!t.contains(u'.') && t.count(u',') == 1)
        t.replace(u',', u'.');
    const double d = t.toDouble(&ok);
    if (ok && !text.isEmpty() && !text.startsWith(u'0'))
        return d;
    return text;
}

// The objects of one prepared page where they print, for tests that look at each object's own box.
bool writeObjects(const report::PreparedReport& prepared, int page, const QString& path)
{
    QFile file(path);
    if (page < 0 || size_t(page) >= prepared.pages.size() || !file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        err() << "render-layout: não foi possível gravar " << path << Qt::endl;
        return false;
    }
    QTextStream out(&file);
    auto clean = [](QString s) { return s.replace(u'\t', u' ').replace(u'\n', u' '); };
    for (const report::PreparedItem& item : prepared.pages[size_t(page)].items) {
        QRectF r = item.rectMm;
        if (item.kind == report::ObjectKind::Line) {
            const double half = item.lineWidthMm / 2;
            r = QRectF(item.lineMm.p1(), item.lineMm.p2()).normalized().adjusted(-half, -half, half, half);
        }
        out << int(item.kind) << '\t' << clean(item.name) << '\t' << r.x() << '\t' << r.y() << '\t' << r.width()
            << '\t' << r.height() << '\t' << item.rotation << '\t'
            << (item.kind == report::ObjectKind::Barcode ? report::symbologyName(item.symbology) : QString()) << '\t'
            << clean(item.barcodeData) << '\t' << clean(item.barcodeError) << '\n';
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Renders a label layout to PDF or PNG."));
    parser.addHelpOption();
    const QCommandLineOption layoutOpt(QStringLiteral("layout"), QStringLiteral("Compiled-in layout Owner/Name."),
                                       QStringLiteral("owner/name"));
    const QCommandLineOption fileOpt(QStringLiteral("file"), QStringLiteral("Layout file to read instead."),
                                     QStringLiteral("path"));
    const QCommandLineOption outOpt(QStringLiteral("out"), QStringLiteral("Output .pdf or .png."),
                                    QStringLiteral("path"));
    const QCommandLineOption dpiOpt(QStringLiteral("dpi"), QStringLiteral("Resolution of a PNG (default 300)."),
                                    QStringLiteral("dpi"), QStringLiteral("300"));
    const QCommandLineOption pageOpt(QStringLiteral("page"), QStringLiteral("Page of a PNG, from 1."),
                                     QStringLiteral("n"), QStringLiteral("1"));
    const QCommandLineOption varOpt(QStringLiteral("var"), QStringLiteral("Variable name=value."),
                                    QStringLiteral("name=value"));
    const QCommandLineOption pictureOpt(QStringLiteral("picture"), QStringLiteral("Picture object name=file."),
                                        QStringLiteral("name=file"));
    const QCommandLineOption fieldOpt(QStringLiteral("field"),
                                      QStringLiteral("Field dataset.field=value (one row per dataset)."),
                                      QStringLiteral("dataset.field=value"));
    const QCommandLineOption dbOpt(
        QStringLiteral("db"), QStringLiteral("PostgreSQL of the demo shop: \"host=.. port=.. dbname=.. user=..\"."),
        QStringLiteral("conninfo"));
    const QCommandLineOption productOpt(QStringLiteral("produto"),
                                        QStringLiteral("codproduto to print (default: the first)."),
                                        QStringLiteral("code"), QStringLiteral("0"));
    const QCommandLineOption slotsOpt(QStringLiteral("slots"),
                                      QStringLiteral("Products of the three slots, \"42,43,44\" (default: --produto)."),
                                      QStringLiteral("codes"));
    const QCommandLineOption searchOpt(QStringLiteral("layouts"),
                                       QStringLiteral("Extra folder laid out as <Owner>/<Name>.json."),
                                       QStringLiteral("folder"));
    const QCommandLineOption listOpt(QStringLiteral("list"), QStringLiteral("List the layouts known."));
    const QCommandLineOption objectsOpt(
        QStringLiteral("objetos"),
        QStringLiteral("Also write the page's objects as tab-separated lines: kind, name, left, top, width, height "
                       "(mm), rotation, symbology, barcode data, why the barcode was not drawn."),
        QStringLiteral("path"));
    parser.addOptions(
        {layoutOpt, fileOpt, outOpt, dpiOpt, pageOpt, varOpt, pictureOpt, fieldOpt, dbOpt, productOpt, slotsOpt,
         searchOpt, listOpt, objectsOpt});
    parser.process(app);

    try {
        for (const QString& folder : parser.values(searchOpt))
            report::LayoutRegistry::instance().addSearchPath(folder);
        if (parser.isSet(listOpt)) {
            QTextStream out(stdout);
            for (const QString& name : report::LayoutRegistry::instance().available())
                out << name << Qt::endl;
            return 0;
        }
        if (parser.isSet(layoutOpt) == parser.isSet(fileOpt) || !parser.isSet(outOpt)) {
            err() << "render-layout: give --layout Owner/Name or --file path, and --out" << Qt::endl;
            return 2;
        }

        // The invoice-label window's layouts read its invoice line as frxDBDataset1.
        const bool linhaNF =
            parser.value(layoutOpt).section(u'/', 0, 0).compare(QLatin1String("TFEtiquetaNF"), Qt::CaseInsensitive) == 0;
        std::unique_ptr<report::Layout> fromFile;
        report::Layout* layout = nullptr;
        if (parser.isSet(fileOpt)) {
            fromFile = report::Layout::fromFile(parser.value(fileOpt));
            layout = fromFile.get();
        } else {
            const QString id = parser.value(layoutOpt);
            layout = &report::layout(id.section(u'/', 0, 0), id.section(u'/', 1));
        }

        Rows rows;
        QList<int> vagas;
        for (const QString& codigo : parser.value(slotsOpt).split(u',', Qt::SkipEmptyParts))
            vagas << codigo.trimmed().toInt();
        if (parser.isSet(dbOpt) &&
            !readProduct(parser.value(dbOpt), parser.value(productOpt).toInt(), vagas, linhaNF, rows))
            return 1;
        for (const QString& f : parser.values(fieldOpt)) {
            const QString target = f.section(u'=', 0, 0);
            const QString value = f.section(u'=', 1);
            if (!target.contains(u'.')) {
                err() << "render-layout: --field wants dataset.field=value: " << f << Qt::endl;
                return 2;
            }
            // A given value sets the dataset's first row.
            std::vector<Row>& dataset = rows[target.section(u'.', 0, 0)];
            if (dataset.empty())
                dataset.emplace_back();
            dataset.front()[target.section(u'.', 1)] = typedValue(value);
        }
        std::vector<std::unique_ptr<report::MemoryDataSource>> sources;
        for (const auto& [dataset, values] : rows) {
            QStringList names = values.empty() ? columnsOfEmpty()[dataset] : QStringList();
            for (const Row& row : values)
                for (const auto& field : row)
                    if (!names.contains(field.first))
                        names << field.first;
            auto source = std::make_unique<report::MemoryDataSource>(dataset, names);
            for (const Row& row : values) {
                QVariantList line;
                for (const QString& name : names) {
                    const auto it = row.find(name);
                    line << (it == row.end() ? QVariant() : it->second);
                }
                source->addRow(line);
            }
            layout->setDataSource(dataset, source.get());
            sources.push_back(std::move(source));
        }
        for (const QString& v : parser.values(varOpt))
            layout->setVariable(v.section(u'=', 0, 0), typedValue(v.section(u'=', 1)));
        for (const QString& f : parser.values(pictureOpt))
            layout->object(f.section(u'=', 0, 0)).setPictureFile(f.section(u'=', 1));

        const report::PreparedReport& prepared = layout->prepare();
        for (const QString& problem : prepared.problems)
            err() << "aviso: " << problem << Qt::endl;

        if (parser.isSet(objectsOpt) && !writeObjects(prepared, parser.value(pageOpt).toInt() - 1,
                                                      parser.value(objectsOpt)))
            return 1;

        const QString out = parser.value(outOpt);
        if (out.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) {
            layout->exportPdf(out);
        } else {
            const QImage image = layout->renderPage(parser.value(pageOpt).toInt() - 1, parser.value(dpiOpt).toDouble());
            if (image.isNull() || !image.save(out)) {
                err() << "render-layout: não foi possível gravar " << out << Qt::endl;
                return 1;
            }
        }
        return 0;
    } catch (const report::Error& e) {
        err() << "render-layout: " << e.message() << Qt::endl;
        return 1;
    }
}
