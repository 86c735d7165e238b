/*
 * Maps a print-context model name to one of four A4 marked-product sheets, each with its own
 * position count and layout name. Positions are filled from a product, or blanked past the list's
 * end. ImprimirFolhas drives the rest: PosicoesFolha sets the page size, PreencherPosicao writes
 * each position, and an optional check pass fills and hands over every page before the print pass
 * fills them all again from the start. The caller's callbacks decide what happens to each filled
 * page.
 */
#include "jobs/FolhasMarcador.h"

#include "platform/report/Barcode.h"
#include "platform/report/Layout.h"
#include "platform/report/LayoutObject.h"
#include "platform/report/PrintRoad.h"
#include "platform/rtl/Numbers.h"

namespace {

QString dinheiroFolhaMarcador(rtl::Currency valor)
{
    return rtl::formatCurr(QStringLiteral("R$ ##,###,##0.00"), valor);
}

rtl::Currency precoAPrazoFolhaMarcador(rtl::Currency preco)
{
    // Adds a tenth of the price: 45.00 gives 45.00 + 4.50 = 49.50.
    return preco + preco * 10 / 100;
}

QString variavelFolhaMarcador(const char* nome, int k)
{
    // ("descricao", 3) gives "descricao3", the name of position 3's variable in the layout.
    return QLatin1String(nome) + QString::number(k);
}

} // namespace

std::optional<FolhaMarcador> FolhaDoModelo(const QString& modelo)
{
    // Names must match exactly, spaces and case included; any other string gives no sheet.
    if (modelo == QStringLiteral("21cm Largura x 29,7cm Altura = 65 Etiquetas MOD1"))
        return FolhaMarcador::Preco65;
    if (modelo == QStringLiteral("21cm Largura x 29,7cm Altura = 65 Etiquetas MOD2"))
        return FolhaMarcador::DoisPrecos65;
    if (modelo == QStringLiteral("21cm Largura x 29,7cm Altura = 30 Etiquetas"))
        return FolhaMarcador::Figura30;
    if (modelo == QStringLiteral("21cm Largura x 29,7cm Altura = 24 Etiquetas"))
        return FolhaMarcador::Moldura24;
    return std::nullopt;
}

int PosicoesFolha(FolhaMarcador folha)
{
    switch (folha) {
    case FolhaMarcador::Preco65:
    case FolhaMarcador::DoisPrecos65:
        return 65;
    case FolhaMarcador::Figura30:
        return 30;
    case FolhaMarcador::Moldura24:
        return 24;
    }
    // Reached only by a value outside the four enumerators, which gives a zero-position sheet.
    return 0;
}

QString LayoutFolha(FolhaMarcador folha)
{
    switch (folha) {
    case FolhaMarcador::Preco65:
        return QStringLiteral("frxREtiquetas65x1ComPreco");
    case FolhaMarcador::DoisPrecos65:
        return QStringLiteral("frxREtiquetas65Et2Precos");
    case FolhaMarcador::Figura30:
        return QStringLiteral("frxREtiquetas30x1");
    case FolhaMarcador::Moldura24:
        return QStringLiteral("frxRA43x8Et");
    }
    return {};
}

QString TextoAVista(rtl::Currency preco)
{
    return QStringLiteral("À Vista ") + dinheiroFolhaMarcador(preco);
}

QString TextoAPrazo(rtl::Currency preco)
{
    return QStringLiteral("A Prazo ") + dinheiroFolhaMarcador(precoAPrazoFolhaMarcador(preco));
}

QString TextoParcela(rtl::Currency preco)
{
    const rtl::Currency aprazo = precoAPrazoFolhaMarcador(preco);
    // The threshold applies to the term price, not the cash price. Price 50 gives term 55, which
    // is above 50, so the result is 5x of 11.00. Price 40 gives term 44, which makes 3x of 44 / 3.
    // A term of exactly 50 still takes three instalments.
    if (aprazo > rtl::Currency(50))
        return QStringLiteral("5x ") + dinheiroFolhaMarcador(aprazo / 5);
    return QStringLiteral("3x ") + dinheiroFolhaMarcador(aprazo / 3);
}

void SimbologiaDaPosicao(report::Layout& layout, int k, const QString& codigo)
{
    // A layout without that barcode object is left alone; the trimmed code's length picks the
    // symbology.
    if (report::LayoutObject* barras = layout.findObject(variavelFolhaMarcador("BarCode", k)))
        barras->setSymbology(report::symbologyForLength(int(codigo.trimmed().size())));
}

void PreencherPosicao(report::Layout& layout, FolhaMarcador folha, int k, const ProdutoMarcado* p, const QImage& figura)
{
    switch (folha) {
    case FolhaMarcador::Preco65:
        layout.setVariable(variavelFolhaMarcador("descricao", k), p ? p->descricao : QString());
        // An empty position gets the text "0.00" as its price, not an empty value.
        layout.setVariable(variavelFolhaMarcador("preco", k), p ? QVariant(p->preco.toDouble()) : QVariant(QStringLiteral("0.00")));
        layout.setVariable(variavelFolhaMarcador("codigo", k), p ? p->codigobarra : QString());
        // A blank position passes an empty code, so its barcode gets the symbology for length 0.
        SimbologiaDaPosicao(layout, k, p ? p->codigobarra : QString());
        break;
    case FolhaMarcador::DoisPrecos65:
        layout.setVariable(variavelFolhaMarcador("codigo", k), p ? QString::number(p->codproduto) : QString());
        layout.setVariable(variavelFolhaMarcador("preco", k), p ? TextoAVista(p->preco) : QString());
        layout.setVariable(variavelFolhaMarcador("aprazo", k), p ? TextoAPrazo(p->preco) : QString());
        layout.setVariable(variavelFolhaMarcador("parcela", k), p ? TextoParcela(p->preco) : QString());
        break;
    case FolhaMarcador::Figura30:
        layout.setVariable(variavelFolhaMarcador("descricao", k), p ? p->descricao : QString());
        layout.setVariable(variavelFolhaMarcador("preco", k), p ? QVariant(p->preco.toDouble()) : QVariant(QStringLiteral("0.00")));
        // Every filled position shows the same figure; a blank one gets a null image, which clears
        // what the previous page set there.
        layout.object(variavelFolhaMarcador("Picture", k)).setPicture(p ? figura : QImage());
        break;
    case FolhaMarcador::Moldura24:
        layout.setVariable(variavelFolhaMarcador("produto", k), p ? p->descricao : QString());
        layout.setVariable(variavelFolhaMarcador("codproduto", k), p ? QStringLiteral("CÓD: ") + QString::number(p->codproduto) : QString());
        break;
    }
}

int ImprimirFolhas(report::Layout& layout, FolhaMarcador folha, const std::vector<ProdutoMarcado>& produtos,
                   const QImage& figura, const std::function<void(report::Layout&)>& imprimirPagina,
                   const std::function<void(report::Layout&)>& conferirPagina)
{
    // Page p covers products from index (p - 1) * posicoes. With 70 products on a 65 sheet, page 2
    // puts indices 65 to 69 in positions 1 to 5 and blanks 6 to 65.
    const int posicoes = PosicoesFolha(folha);
    auto preencher = [&](size_t inicio) {
        for (int k = 1; k <= posicoes; ++k) {
            const size_t i = inicio + size_t(k - 1);
            PreencherPosicao(layout, folha, k, i < produtos.size() ? &produtos[i] : nullptr, figura);
        }
    };
    // Every sheet is looked at before the first one goes: a "Não" to a later sheet leaves no part of the list
    // printed.
    if (conferirPagina)
        for (size_t inicio = 0; inicio < produtos.size(); inicio += size_t(posicoes)) {
            preencher(inicio);
            conferirPagina(layout);
        }
    // Pages are counted only in the print pass. An exception from imprimirPagina leaves the pages
    // already handed over as they were and returns no count.
    int paginas = 0;
    // An empty list makes no page and never calls either callback. Otherwise there are ceil(size /
    // posicoes) pages.
    for (size_t inicio = 0; inicio < produtos.size(); inicio += size_t(posicoes)) {
        preencher(inicio);
        ++paginas;
        imprimirPagina(layout);
    }
    return paginas;
}

void ConferirParaImpressora(report::Layout& layout, const QString& impressora)
{
    // Barcodes are checked before the prepared report is routed through the preview road for the
    // printer.
    layout.checkBarcodes();
    report::PrintRoad::forPreview(*layout.preparedReport(), impressora);
}
