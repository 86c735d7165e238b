/*
 * Helpers that the label-layout tests share. Teste::SetUp gets the demo shop from loja, which
 * builds it once per test program and keeps it in a googletest global environment, then picks
 * products with produtosPorTamanho and produtosParaPosicoes. renderizar runs the external render
 * tool as a child process and loads the PNG it writes. variaveisDoPrograma fills a layout's
 * variables, and problemasDeTexto checks the texts of a prepared page. fontes and soltar attach
 * and detach one-row data sources, and Preparado pairs them around one prepare so the sources stay
 * attached while the layout still reads them.
 */
#include "tests/platform/report/LayoutsDemo.h"

#include "platform/report/DisplayFormat.h"
#include "platform/report/LayoutRegistry.h"
#include "shell/CatalogoLayouts.h"
#include "tests/platform/report/ReportTestTools.h"
#include "tests/shell/mainwindow/LojaDemo.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlError>
#include <QSet>
#include <QSqlQuery>

#include <optional>

namespace layoutsdemo {

namespace {

// Every field and variable text in a Pares is a UTF-8 C string; each conversion of one goes
// through here.
QString textoDe(const char* s)
{
    return QString::fromUtf8(s);
}

} // namespace

// The first call that finds a server fixes the shop's prefix and product count, so later calls
// with other arguments get that same shop. With no server it returns null and tries again on the
// next call.
testsupport::ScratchDatabase* loja(const QString& prefixo, int produtos)
{
    // One demo shop per test program: loading it takes seconds, and the layout tests only read it. It is
    // dropped when the tests end, while the application and the server connection still live.
    struct Loja : ::testing::Environment {
        std::unique_ptr<testsupport::ScratchDatabase> banco;
        void TearDown() override { banco.reset(); }
    };
    // AddGlobalTestEnvironment hands the environment to googletest, which deletes it, so this
    // pointer is never freed here.
    static Loja* unica = nullptr;
    if (!unica) {
        unica = new Loja;
        ::testing::AddGlobalTestEnvironment(unica);
    }
    if (!unica->banco && testsupport::postgresServer()) {
        unica->banco = std::make_unique<testsupport::ScratchDatabase>(testsupport::ServerKind::Postgres, prefixo);
        lojademo::carregar(*unica->banco, produtos);
    }
    return unica->banco.get();
}

// DISTINCT ON keeps the first row of each barcode length in ORDER BY order. The false of "no
// alternative code" sorts first, so a product with an alternative code wins, then the lowest
// codproduto. Example: 13-digit products 5 (no alternative code) and 9 (with one) give 9.
std::map<int, Produto> produtosPorTamanho(testsupport::ScratchDatabase& banco)
{
    std::map<int, Produto> produtos;
    QSqlQuery q(banco.open());
    const bool ok = q.exec(QStringLiteral(
        "select distinct on (length(cb.codigobarra)) p.codproduto, cb.codigobarra, p.codalternativoa, p.descricao "
        "from produto p join codigobarra cb on cb.codproduto = p.codproduto "
        "where p.preco > 0 and length(cb.codigobarra) in (8, 12, 13, 14) "
        "order by length(cb.codigobarra), coalesce(p.codalternativoa, '') = '', p.codproduto"));
    EXPECT_TRUE(ok) << q.lastError().text().toStdString();
    // The map's key is the barcode's length, so only the keys 8, 12, 13 and 14 can appear.
    while (q.next())
        produtos[int(q.value(1).toString().size())] = {q.value(0).toInt(), q.value(1).toString(),
                                                       q.value(2).toString(), q.value(3).toString()};
    // A missing length only records a failure; the map is still returned without it.
    for (int n : {8, 12, 13, 14})
        EXPECT_TRUE(produtos.count(n)) << "the demo shop has no priced product with a " << n << "-digit barcode";
    return produtos;
}

// The subquery takes each product's first barcode by codcodigobarra. Only products whose first
// barcode has 13 digits qualify, ordered by longest description, then by codproduto.
std::vector<Produto> produtosParaPosicoes(testsupport::ScratchDatabase& banco, int n)
{
    std::vector<Produto> produtos;
    QSqlQuery q(banco.open());
    q.prepare(QStringLiteral(
        "select p.codproduto, cb.codigobarra, p.codalternativoa, p.descricao from produto p "
        "join (select distinct on (codproduto) codproduto, codigobarra from codigobarra "
        "      order by codproduto, codcodigobarra) cb on cb.codproduto = p.codproduto "
        "where p.preco > 0 and length(cb.codigobarra) = 13 order by length(p.descricao) desc, p.codproduto "
        "limit :n"));
    q.bindValue(QStringLiteral(":n"), n);
    EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
    while (q.next())
        produtos.push_back({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()});
    // A short result is returned anyway; Teste::SetUp turns the shortfall into a fatal assertion.
    EXPECT_EQ(int(produtos.size()), n) << "the demo shop has too few products with a 13-digit barcode";
    return produtos;
}

int dpiDasBarras(const QString& nome)
{
    static const QStringList estreitos{
        QStringLiteral("frxrprtEtiqueta4x1ApenasTamanho"), QStringLiteral("frxR10x6Destacavel3EtiquetasMod3"),
        QStringLiteral("frxR3por1MOD17"),                  QStringLiteral("frxR11por3"),
        QStringLiteral("frxREtDest2x1LogoTpMOD7"),         QStringLiteral("frxrprtEtDestacavel2x1LogoTopoMOD4"),
        QStringLiteral("frxrprtEtDestacavel2x1LogoTopoMOD3"),
    };
    // Exact, case-sensitive name match: any layout not listed here is read at 203 dpi.
    return estreitos.contains(nome) ? 300 : 203;
}

QImage renderizar(testsupport::ScratchDatabase& banco, const Pedido& pedido, const QString& png)
{
    QStringList args{QStringLiteral("--layout"), pedido.dono + u'/' + pedido.nome,
                     QStringLiteral("--db"),     banco.conninfo(),
                     QStringLiteral("--dpi"),    QString::number(pedido.dpi),
                     QStringLiteral("--out"),    png};
    if (pedido.codproduto)
        args << QStringLiteral("--produto") << QString::number(pedido.codproduto);
    for (const auto& [campo, valor] : pedido.campos)
        args << QStringLiteral("--field") << textoDe(campo) + u'=' + textoDe(valor);
    for (const auto& [nomeVar, valor] : pedido.variaveis)
        args << QStringLiteral("--var") << textoDe(nomeVar) + u'=' + textoDe(valor);
    args << pedido.outros;
    const std::string nome = pedido.nome.toStdString();
    QProcess ferramenta;
    ferramenta.start(QStringLiteral(RENDER_LAYOUT), args);
    // After the 60 s timeout the process is killed and waited for, so no child outlives the test.
    if (!ferramenta.waitForFinished(60000)) {
        ADD_FAILURE() << "render-layout did not finish for " << nome;
        ferramenta.kill();
        ferramenta.waitForFinished();
        return {};
    }
    // Standard error is read once, after exit, and both the failure message and the warning check
    // use it.
    const QString avisos = QString::fromUtf8(ferramenta.readAllStandardError());
    // A crash (abnormal exit) and a nonzero exit code both fail, and no image is loaded.
    if (ferramenta.exitStatus() != QProcess::NormalExit || ferramenta.exitCode() != 0) {
        ADD_FAILURE() << "render-layout failed for " << nome << ": " << avisos.toStdString();
        return {};
    }
    // Every dataset and column the layout reads must be filled by the tool.
    if (avisos.contains(QLatin1String("aviso:"))) {
        ADD_FAILURE() << nome << ": " << avisos.toStdString();
        return {};
    }
    // The image is read back from the file the tool wrote; a null image records a failure but is
    // still returned.
    QImage imagem(png);
    EXPECT_FALSE(imagem.isNull()) << png.toStdString();
    return imagem;
}

// ASSERT_NE in a void function returns at once, so a layout missing from the catalogue skips the
// size checks.
void confereTamanhoDoCatalogo(const QString& dono, const QString& nome)
{
    const LayoutCatalogo* cat = LayoutDoCatalogo(dono, nome);
    ASSERT_NE(cat, nullptr) << nome.toStdString() << " is not in the layout catalogue";
    // Only the first page is compared, in millimetres, against the catalogue's largura and altura,
    // with googletest's close-double equality.
    const report::PageDefinition& pagina = report::layout(dono, nome).definition().pages.at(0);
    EXPECT_DOUBLE_EQ(pagina.width.toMm(), cat->largura) << nome.toStdString();
    EXPECT_DOUBLE_EQ(pagina.height.toMm(), cat->altura) << nome.toStdString();
}

bool leu(const QStringList& leituras, const QString& codigo)
{
    for (const QString& l : leituras) {
        // section(':', 1) keeps everything after the first colon; a reading without a colon is
        // compared whole.
        const QString dado = l.contains(u':') ? l.section(u':', 1) : l;
        // Example: the reading "EAN-13:0123456789012" counts for codigo "123456789012" through the
        // leading-zero form.
        if (dado == codigo || dado == u'0' + codigo)
            return true;
    }
    return false;
}

namespace {

// What the program sets in a variable, by the variable's name: (pattern, text, number or none).
struct ValorVariavel {
    // A regular expression tested against the variable's lowercased name; some, such as "^porcao_"
    // and "^sigla", have no "$" and so match a prefix.
    const char* padrao;
    // Null means the product's description passed to variaveisDoPrograma.
    const char* texto;
    // Used only when the layout declares the variable as a number; otherwise texto is set.
    std::optional<double> numero = std::nullopt;
};

// Order matters, because the first entry that matches wins. Example: "preco2" takes the first row
// (1234.5 or "R$ 1.234,50"), while "valoravista" misses the first row because of its anchors and
// takes "R$ 123,45" from the second.
const ValorVariavel kValoresDoPrograma[] = {
    // Money: a price of four digits; typed or computed instalments.
    {"^(preco|valor|aprazo|avista|precoavista|precodigitado|valorpromocao|edtvalor|preco\\d+a(vista|prazo))\\d*$",
     "R$ 1.234,50", 1234.5},
    {"^(valorparcela|valorparcelas|valorparcelado|valoravista|valoraprazo)\\d*$", "R$ 123,45", 123.45},
    {"^precototalformatado$", "R$ 1.234,50"},
    {"^precoporunidademedida$", "R$ 12,35 / 100 g"},
    {"^parcela\\d+$", "10x R$ 123,45"},
    {"^(parcelaproduto|qtdparcelas|parcelas)\\d*$", "10", 10},
    // Quantities and weights.
    {"^(qtd|qtddigitada|quantidade|quantidadenota|pecas|numeropecas|vpecas|qtdpeixes)\\d*$", "12,500", 12.5},
    {"^qtdatacado$", "12", 12},
    {"^(peso|pesoproduto|pesoembalado|volume|gramatura)\\d*$", "12,500 Kg"},
    {"^tara$", "0,015"},
    {"^qtdeporcao$", "Porção de 100 g (1 unidade)"},
    {"^porcao_", "123,4"},
    // Dates and times.
    {"^(data|datafab|datafabricacao|datavalidade|dataemb|dataven|datainicial|datafinal|dataatual|fabricacao|"
     "validade|valid|vvalidade|dia)\\d*$",
     "14/12/2026"},
    {"^mesano\\d*$", "12/2026"},
    {"^horadefabricacao$", "14:35"},
    // The shop.
    {"^(rodape|site)\\d*$", "WWW.MERCADINHOSAOJOSE.COM.BR"},
    {"^(cnpj|cnpjcpf|cnpjcpfemitente)\\d*$", "12.345.678/0001-90"},
    {"^(tel|telefoneemitente)\\d*$", "(11) 3333-4444"},
    {"^(emitente|nomeempresa|nomefantasiaemitente)\\d*$", "MERCADINHO SÃO JOSÉ LTDA"},
    {"^(razaosocial|razaosocialnome)\\d*$", "MERCADINHO SÃO JOSÉ"},
    // The product.
    {"^(descricao|produto|nomeproduto|lblnomeproduto|edtdescricao|descricaoproduto)\\d*$", nullptr},
    {"^(codigobarra|codigobarras)\\d*$", "7891234567895"},
    {"^(codigo|codproduto|codprod|cod|codmontando)\\d*$", "123456"},
    {"^(referencia|ref|refcliente)\\d*$", "REF012345-G"},
    {"^(tamanho|tam|g|grade)\\d*$", "GG"},
    {"^cor\\d*$", "AZUL MARINHO"},
    {"^composicao\\d*$", "100% ALGODÃO"},
    {"^(unidade|unidademedida|edtunidade)\\d*$", "UN"},
    {"^(lote|vlote)$", "L20261214"},
    {"^(fornecedor|origem)$", "FRIGORÍFICO BOM SABOR LTDA"},
    {"^(cliente|clientefidelidade\\d|doutor|responsavel|vresponsavel|operador|voperador)$", "MARIA APARECIDA SANTOS"},
    {"^(ingredientes|nomesingredientes)$",
     "FARINHA DE TRIGO ENRIQUECIDA COM FERRO E ÁCIDO FÓLICO, AÇÚCAR, GORDURA VEGETAL, SAL E FERMENTO"},
    // What the label dialogs have typed.
    {"^(ciclo|vciclo)$", "C-12"},
    {"^codclientefidelidade\\d*$", "FID-000123"},
    {"^crf$", "CRF-SP 12345"},
    {"^edttitulo$", "OFERTA DA SEMANA"},
    {"^endereco_fabricante$", "RUA DAS INDÚSTRIAS, 1234 - DISTRITO INDUSTRIAL - UBERLÂNDIA/MG"},
    {"^formapgto\\d*$", "CARTÃO 10X"},
    {"^(ima|registroima)$", "1234"},
    {"^(indicacao|usomedicamento)$", "USO ADULTO: 1 COMPRIMIDO A CADA 8 HORAS"},
    {"^lbltotal$", "R$ 1.234,50"},
    {"^lbl\\d+$", "12"},
    {"^localexpo\\d*$", "GÔNDOLA 12"},
    {"^marca$", "NATURAL DA TERRA"},
    {"^(material|vmaterial)$", "PINÇA ANATÔMICA 14 CM"},
    {"^msg\\d*$", "TROCA SOMENTE COM ETIQUETA"},
    {"^nome$", "MARIA APARECIDA SANTOS"},
    {"^(numero|numeropedido)$", "123456"},
    {"^obs$", "CONSERVAR EM LOCAL SECO E AREJADO"},
    {"^prazo\\d*$", "30/60/90"},
    {"^setor\\d*$", "AÇOUGUE"},
    {"^sigla", "AB"},
    {"^temp\\d*$", "-18"},
    {"^(texto|textomenor|textopromocao)$", "LEVE 3 PAGUE 2"},
    {"^vimpressao$", "14/12/2026"},
};

} // namespace

// Only variables named in some text or barcode data as a bare "[nome]" are set. A referenced name
// that matches no entry keeps its value, and setVariable gets the lowercased name.
void variaveisDoPrograma(report::Layout& layout, const QString& descricao)
{
    // The whole bracket must be an identifier, so dataset references such as [ds."campo"] are not
    // taken for variables.
    static const QRegularExpression referencia(QStringLiteral("\\[([A-Za-z_][A-Za-z0-9_]*)\\]"));
    QHash<QString, QVariant> declaradas;
    for (const auto& [nome, valor] : layout.definition().variables)
        declaradas.insert(nome.toLower(), valor);
    QSet<QString> lidas;
    for (const report::PageDefinition& p : layout.definition().pages)
        for (const report::Band& b : p.bands)
            for (const report::LayoutObject& o : b.objects)
                for (const QString& t : {o.text(), o.barcodeData()})
                    for (auto it = referencia.globalMatch(t); it.hasNext();)
                        lidas.insert(it.next().captured(1).toLower());
    for (const QString& nome : std::as_const(lidas)) {
        // These names are left alone, so the layout's own date, time, page and line values are
        // never overwritten.
        if (nome == QLatin1String("date") || nome == QLatin1String("time") || nome == QLatin1String("page") ||
            nome == QLatin1String("line"))
            continue;
        for (const ValorVariavel& v : kValoresDoPrograma) {
            if (!QRegularExpression(QLatin1String(v.padrao)).match(nome).hasMatch())
                continue;
            // An undeclared name gives an invalid QVariant, which is not numeric, so it gets the
            // text.
            const QVariant inicial = declaradas.value(nome);
            // A declared string counts as numeric only when it is non-empty and
            // report::numericValue accepts it.
            const bool numerico = inicial.typeId() == QMetaType::Double || inicial.typeId() == QMetaType::Int ||
                                  inicial.typeId() == QMetaType::LongLong ||
                                  (inicial.typeId() == QMetaType::QString && !inicial.toString().isEmpty() &&
                                   report::numericValue(inicial));
            if (!v.texto)
                layout.setVariable(nome, descricao);
            else if (numerico && v.numero)
                layout.setVariable(nome, *v.numero);
            else
                layout.setVariable(nome, QString::fromUtf8(v.texto));
            break;
        }
    }
}

QStringList problemasDeTexto(const report::Layout& layout, const report::PreparedPage& pagina)
{
    // Any bracketed expression, used to tell references from a design text's fixed words.
    static const QRegularExpression referencia(QStringLiteral("\\[[^\\[\\]]*\\]"));
    static const QRegularExpression brancos(QStringLiteral("\\s+"));
    // "14.5", not "2.000 kcal" (thousands) nor "12.345.678/0001-90".
    static const QRegularExpression pontoDecimal(
        QStringLiteral("(?<![\\d.,/])\\d+\\.(?!\\d{3}(?!\\d))\\d+(?![\\d.,/])"));
    // Captures the last name of a reference: [ds."preco"] gives preco and [lote] gives lote.
    static const QRegularExpression nomeReferido(QStringLiteral("\\[(?:[^\\[\\].\"]*\\.)?\"?([^\\[\\].\"]+)\"?\\]"));
    // What is never shortened: a price, a date, a code, a quantity, the shop's tax number, telephone or address.
    static const QRegularExpression inteiro(
        QStringLiteral("preco|valor|aprazo|avista|parcela|data|date|validade|fabrica|venc|cod|cnpj|tel|rodape|site|"
                       "lote|tamanho|peso|qtd|quantidade|ref"),
        QRegularExpression::CaseInsensitiveOption);
    const auto simples = [](QString t) { return t.replace(brancos, QStringLiteral(" ")).trimmed(); };

    struct Desenho {
        const report::LayoutObject* objeto;
        int banda;
    };
    // Keys are lowercased names, and a later object with the same name replaces the earlier one.
    // banda counts bands across every page, so each band has its own number.
    QHash<QString, Desenho> desenho;
    int banda = 0;
    for (const report::PageDefinition& p : layout.definition().pages)
        for (const report::Band& b : p.bands) {
            for (const report::LayoutObject& o : b.objects)
                desenho.insert(o.name().toLower(), {&o, banda});
            ++banda;
        }
    // A barcode always counts as an object that shows a value, whatever its data.
    const auto temReferencia = [](const report::LayoutObject& o) {
        return (o.kind() == report::ObjectKind::Text && o.text().contains(referencia)) ||
               o.kind() == report::ObjectKind::Barcode;
    };

    QStringList problemas;
    // Grown by 0.01 mm so that an item ending exactly on the page edge, after rounding, is not
    // reported.
    const QRectF folha = QRectF(QPointF(0, 0), pagina.sizeMm).adjusted(-0.01, -0.01, 0.01, 0.01);
    for (const report::PreparedItem& item : pagina.items) {
        if (item.kind == report::ObjectKind::Line || item.kind == report::ObjectKind::Rectangle)
            continue;
        // Prepared items with no design object of that name are not checked.
        const auto d = desenho.constFind(item.name.toLower());
        if (d == desenho.constEnd())
            continue;
        const report::LayoutObject& o = *d->objeto;
        if (!folha.contains(item.rectMm))
            problemas << item.name + QStringLiteral(" leaves the page");
        // Blank and non-text items only get the page-edge check.
        if (item.kind != report::ObjectKind::Text || simples(item.text).isEmpty())
            continue;
        const QString texto = simples(item.text);
        if (!reporttest::textFits(item))
            problemas << QStringLiteral("%1: '%2' cut at %3 pt").arg(item.name, item.text).arg(item.font.size);
        // Shortened: a fixed text (made to fit), a formatted value, or a value of the kinds never cut.
        if (texto.endsWith(QChar(0x2026)) && !o.text().endsWith(QChar(0x2026))) {
            bool nuncaCortado = !o.displayFormat().isEmpty() || !o.text().contains(referencia);
            for (auto it = nomeReferido.globalMatch(o.text()); it.hasNext();)
                nuncaCortado = nuncaCortado || it.next().captured(1).contains(inteiro);
            if (nuncaCortado)
                problemas << QStringLiteral("%1: '%2' shortened").arg(item.name, item.text);
        }
        if (pontoDecimal.match(item.text).hasMatch())
            problemas << QStringLiteral("%1: '%2' has a decimal point").arg(item.name, item.text);
        // A caption and its references in one text: printed with only the caption.
        QString fixo = o.text();
        fixo.remove(referencia);
        fixo = simples(fixo);
        // Its values printed nothing but blanks or marks (a time edit's "  :  "): what is left without the
        // caption's words has no letter or digit.
        QString resto = texto;
        for (const QString& palavra : fixo.split(u' ', Qt::SkipEmptyParts))
            if (const qsizetype onde = resto.indexOf(palavra); onde >= 0)
                resto.remove(onde, palavra.size());
        static const QRegularExpression letra(QStringLiteral("\\w"));
        if (o.text().contains(referencia) && fixo.contains(letra) && !resto.contains(letra))
            problemas << QStringLiteral("%1: caption '%2' without its value").arg(item.name, item.text);
        // A caption in its own box: its value is the nearest object with references beside it (right, on its
        // line) or under it; a caption printed is one whose value printed something.
        // Captions are texts that end in ":" or "." ("Cod.") and the headings of a value under them.
        static const QRegularExpression legenda(QStringLiteral("(:|^\\S{1,6}\\.|^Ingredientes|^Código de Barras)$"),
                                                QRegularExpression::CaseInsensitiveOption);
        // Only a heading, one not ending in ":", may also look for its value above it.
        const bool titulo = !texto.endsWith(u':');
        // Texts that hold references were checked above; only reference-free captions look for a
        // neighbour.
        if (o.text().contains(referencia) || !texto.contains(legenda))
            continue;
        // The prepared position minus the design box gives where the band was printed. Moving each
        // neighbour's design box by it places the whole band on the page.
        const QPointF desvio = item.rectMm.topLeft() - o.box().toRectMm().topLeft();
        const QRectF c = item.rectMm;
        double melhor = 1e9;
        std::vector<std::pair<double, const report::LayoutObject*>> valores;
        // Candidates come only from the caption's own band, and only objects that can show a
        // value.
        for (const Desenho& v : std::as_const(desenho)) {
            if (v.banda != d->banda || v.objeto == &o || !temReferencia(*v.objeto))
                continue;
            const QRectF r = v.objeto->box().toRectMm().translated(desvio);
            double distancia = -1;
            // Right: the neighbour starts at or past the caption's right edge, with 0.5 mm slack,
            // and spans the caption's vertical centre. Under: it starts below the caption and
            // overlaps at least half its width.
            if (r.left() >= c.right() - 0.5 && r.top() <= c.center().y() && r.bottom() >= c.center().y())
                distancia = r.left() - c.right();
            else if (r.top() >= c.bottom() - 0.5 && std::min(r.right(), c.right()) - std::max(r.left(), c.left()) >=
                                                        0.5 * c.width())
                distancia = r.top() - c.bottom();
            // A heading may also name what is over it ("Código de Barras" under the bars).
            else if (titulo && r.bottom() <= c.top() + 0.5 &&
                     std::min(r.right(), c.right()) - std::max(r.left(), c.left()) >= 0.5 * c.width())
                distancia = c.top() - r.bottom();
            // A value on the right may be up to 6 mm away, one under or over up to 2 mm. Example:
            // a caption ending at 20 mm and a value starting at 24 mm gives 4, which is kept; a
            // start at 27 mm gives 7, which is dropped.
            if (distancia < 0 || distancia > (r.left() >= c.right() - 0.5 ? 6.0 : 2.0))
                continue;
            melhor = std::min(melhor, distancia);
            valores.emplace_back(distancia, v.objeto);
        }
        if (valores.empty())
            continue;
        bool impresso = false;
        QStringList nomes;
        for (const auto& [distancia, v] : valores) {
            // Every candidate within 0.5 mm of the nearest counts, and any of them printing
            // something is enough.
            if (distancia > melhor + 0.5)
                continue;
            nomes << v->name();
            const QRectF onde = v->box().toRectMm().translated(desvio);
            // Matched by name and by position within 1 mm, because a band printed more than once
            // yields several items with one name.
            for (const report::PreparedItem& p : pagina.items)
                if (p.name.compare(v->name(), Qt::CaseInsensitive) == 0 &&
                    std::abs(p.rectMm.left() - onde.left()) < 1 && std::abs(p.rectMm.top() - onde.top()) < 1)
                    impresso = impresso || (p.kind == report::ObjectKind::Barcode ? p.barcode != nullptr
                                                                                  : !simples(p.text).isEmpty());
        }
        if (!impresso)
            problemas << QStringLiteral("%1: caption '%2' without its value (%3)")
                             .arg(item.name, item.text, nomes.join(QStringLiteral(", ")));
    }
    return problemas;
}

std::vector<std::unique_ptr<report::MemoryDataSource>> fontes(report::Layout& layout, Pares campos)
{
    // Only a whole yyyy-mm-dd value becomes a QDate; anything else stays a string.
    static const QRegularExpression data(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    std::map<QString, std::pair<QStringList, QVariantList>> linhas;
    for (const auto& [campo, valor] : campos) {
        const QString c = textoDe(campo);
        const QString v = textoDe(valor);
        // The dataset is the text before the first dot and the field is everything after it. The
        // std::map makes the sources come out in dataset name order.
        auto& [nomes, valores] = linhas[c.section(u'.', 0, 0)];
        nomes << c.section(u'.', 1);
        valores << (data.match(v).hasMatch() ? QVariant(QDate::fromString(v, Qt::ISODate)) : QVariant(v));
    }
    std::vector<std::unique_ptr<report::MemoryDataSource>> resultado;
    for (const auto& [ds, linha] : linhas) {
        resultado.push_back(std::make_unique<report::MemoryDataSource>(ds, linha.first));
        resultado.back()->addRow(linha.second);
        // The layout keeps only a raw pointer, so the returned vector must outlive its use.
        layout.setDataSource(ds, resultado.back().get());
    }
    return resultado;
}

void soltar(report::Layout& layout, const std::vector<std::unique_ptr<report::MemoryDataSource>>& fontes)
{
    for (const auto& f : fontes)
        layout.setDataSource(f->name(), nullptr);
}

// Sources are attached first, then the variables are set, then the layout is prepared. Problems
// are read from the first page only.
Preparado::Preparado(report::Layout& layout, Pares campos, Pares variaveis)
    : m_layout(layout), m_fontes(fontes(layout, campos))
{
    for (const auto& [nome, valor] : variaveis)
        layout.setVariable(QString::fromUtf8(nome), QString::fromUtf8(valor));
    problemas = reporttest::pageProblems(layout.prepare().pages.at(0));
}

Preparado::~Preparado()
{
    // The body runs before m_fontes is destroyed, so the layout stops pointing at the sources
    // before they go.
    soltar(m_layout, m_fontes);
}

const report::PreparedPage& Preparado::pagina() const
{
    // Reads the layout's current prepared report, so a later prepare of the same layout changes
    // what this returns.
    return m_layout.preparedReport()->pages.at(0);
}

void Teste::SetUp()
{
    // A fatal failure or skip in SetUp stops it here, and googletest then skips the test body.
    REQUIRE_POSTGRES();
    ASSERT_TRUE(pasta.isValid());
    banco = loja(m_prefixo, m_quantos);
    ASSERT_NE(banco, nullptr);
    produtos = produtosPorTamanho(*banco);
    // Products for positions are fetched only when the fixture asked for them; a shop with too few
    // stops the test.
    if (m_posicoes > 0) {
        posicoes = produtosParaPosicoes(*banco, m_posicoes);
        ASSERT_EQ(int(posicoes.size()), m_posicoes);
    }
}

} // namespace layoutsdemo
