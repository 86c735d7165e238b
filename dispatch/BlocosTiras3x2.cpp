/*
 * Blocks of the 3 x 2 cm strips of three labels that need a dialog, a picker or a setting of their
 * own before the standard print step. Most blocks read the current product from the main window's
 * query, or the three products chosen in a picker, and write what the user typed into the window's
 * fields before printing. MOD 16 prints price stickers row by row when the price-sticker setting
 * is on, and otherwise picks a layout by barcode length. BlocosTiras3x2 ties each block to its
 * catalogue position.
 */
#include "dispatch/BlocosTiras3x2.h"

#include "dialogs/TFDadosLote.h"
#include "dialogs/TFProdutosEtiqueta3x1Preco.h"
#include "dialogs/TFProdutosEtiqueta3x1PrecoMod39.h"
#include "dialogs/TFValoresProdutosEtiqueta.h"
#include "dialogs/TFVerificaPrecoProdutoEtiqueta.h"
#include "dispatch/BlocosGondola.h"
#include "dispatch/BlocosSeletores.h"
#include "dispatch/PassoImpressao.h"
#include "dispatch/rules/AdesivosPreco.h"
#include "dispatch/rules/EscolhaLayout.h"
#include "jobs/ConfiguracaoImpressao.h"
#include "platform/db/Query.h"
#include "platform/report/Layout.h"
#include "platform/rtl/Currency.h"
#include "platform/vcl/Dialogs.h"
#include "shell/ContextoImpressao.h"
#include "shell/ModelosEtiqueta.h"
#include "shell/TFImprimeEtiqueta.h"

#include <QVariant>

namespace {

// Gives the field's text only when the column exists, the query is open and it has a row;
// otherwise an empty string, so a missing column or an empty search prints a blank value instead
// of failing.
QString campoDaLinhaTiras3x2(TFImprimeEtiqueta& janela, const char* campo)
{
    const db::Field f = janela.ZQuery1->findField(QLatin1String(campo));
    return f.isValid() && janela.ZQuery1->isActive() && !janela.ZQuery1->isEmpty() ? f.asString() : QString();
}

// Picker, then the standard print step on a layout of the three chosen products.
Seguir produtosEscolhidosTiras3x2(TFImprimeEtiqueta& janela, report::Layout& R)
{
    // When Escolher returns false, nothing prints and the chain stops with Sair.
    if (!blocos::Escolher(janela, SeletorProdutos3x1Preco(&janela)))
        return Seguir::Sair;
    PassoImpressaoPadrao(janela, R);
    return Seguir::Continuar;
}

// The self-printing pickers: they preview their own strip; the search is cleared once afterwards.
Seguir seletorQueImprimeTiras3x2(TFImprimeEtiqueta& janela, TFProdutosEtiqueta3x1PrecoMod39& seletor)
{
    seletor.exec();
    // Any mode other than these two leaves the search fields as they are.
    const QString& modo = ContextoImpressao.TipoImpressaoAtual;
    if (modo == ImpressaoDireta) {
        // Nothing is printed here: the copies asked for a direct print were the picker's previews.
        ContextoImpressao.QuantidadeImpressao = 0;
        janela.LimpaCampos();
    } else if (modo == VisualizarImpressao) {
        janela.LimpaCampos();
    }
    // Continuar is returned whatever the picker did, so a cancelled picker does not stop the
    // chain.
    return Seguir::Continuar;
}

// The price stickers: rows of up to three entries, as many stickers of each as asked, on the job's printer.
void imprimirAdesivosTiras3x2(TFImprimeEtiqueta& janela)
{
    // An entry above zero is read as a 1-based index into these arrays, and zero gives an empty
    // position with default texts. For example, entry 2 reads valoravista2 and valorparcelado2.
    const std::array<rtl::Currency, 3> avista{janela.valoravista1, janela.valoravista2, janela.valoravista3};
    const std::array<rtl::Currency, 3> parcelado{janela.valorparcelado1, janela.valorparcelado2,
                                                 janela.valorparcelado3};
    report::Layout& R = blocos::LayoutJanela(QStringLiteral("frxR3por1MOD16Preco"));
    janela.diferencaprodutos = 0;
    // Each row is its own print job. Its three positions fill the variables suffixed 1 to 3: for p
    // = 2 these are preco2aprazo, preco2avista, formapgto2 and parcelas2.
    for (const LinhaAdesivos& linha : DistribuirAdesivos({janela.qtdeprod1, janela.qtdeprod2, janela.qtdeprod3})) {
        for (int p = 1; p <= 3; ++p) {
            const int entrada = linha.entradas[size_t(p - 1)];
            const TextosAdesivo t = entrada > 0 ? TextosDoAdesivo(avista[size_t(entrada - 1)], parcelado[size_t(entrada - 1)])
                                                : TextosAdesivo{};
            R.setVariable(QStringLiteral("preco%1aprazo").arg(p), t.aprazo);
            R.setVariable(QStringLiteral("preco%1avista").arg(p), t.avista);
            R.setVariable(QStringLiteral("formapgto%1").arg(p), t.formapgto);
            R.setVariable(QStringLiteral("parcelas%1").arg(p), t.parcelas);
        }
        // The variables are set before prepare, so each prepared row carries its own prices. The
        // printer and copy count are then set per row, with the copies passed through
        // LimitarCopias.
        R.printOptions().showDialog = false;
        R.prepare();
        R.printOptions().printerName = ContextoImpressao.ImpressoraImpressao;
        R.printOptions().copies = LimitarCopias(linha.copias);
        R.print();
    }
    // The sizes and the search fields are reset once, after all rows, not after each row.
    janela.prodtamanho1 = janela.prodtamanho2 = janela.prodtamanho3 = 0;
    janela.LimpaCampos();
}

} // namespace

Seguir BlocoTira3x2MOD16(TFImprimeEtiqueta& janela)
{
    // With the sticker setting on, a preview prints nothing and the chain goes on. Only a direct
    // print opens the picker and prints the stickers.
    if (ConfiguracaoLigada(QStringLiteral("etiquetadeprecoproduto"))) {
        // Price stickers have no preview.
        if (ContextoImpressao.TipoImpressaoAtual != ImpressaoDireta)
            return Seguir::Continuar;
        if (!blocos::Escolher(janela, SeletorProdutos3x1Preco(&janela)))
            return Seguir::Sair;
        imprimirAdesivosTiras3x2(janela);
        return Seguir::Continuar;
    }
    blocos::AbrirCodigoBarrasDoProduto(janela);
    // Lengths 8, 12, 13 and 14 choose their MOD 16 layout. The short case has no layout
    // (CasoCurto::Nenhum with an empty first name), which ImprimirSeHouver receives as the name.
    return blocos::ImprimirSeHouver(janela, LayoutPorTamanho(ContextoImpressao.TamanhoCodigoBarras, CasoCurto::Nenhum,
                                                     {QString(), QStringLiteral("frxREan83por1MOD16"),
                                                      QStringLiteral("frxREan123por1MOD16"),
                                                      QStringLiteral("frxREan133por1MOD16"),
                                                      QStringLiteral("frxREan143por1MOD16")}));
}

Seguir BlocoTira3x2MOD17(TFImprimeEtiqueta& janela)
{
    // The preview shows the print dialog. barrasPorTamanho is false, so each position keeps the
    // layout's own barcode symbology, and doisPrecos stays false.
    return ImprimirLinhasDeTres(janela, QStringLiteral("frxR3por1MOD17"), true, false);
}

Seguir BlocoTira3x2MOD28(TFImprimeEtiqueta& janela)
{
    // The dialog is seeded with the current product's price, or an empty Currency when there is no
    // price column or no row. Cancel stops the chain before the layout is touched.
    TFVerificaPrecoProdutoEtiqueta& dialogo = CaixaVerificaPrecoProdutoEtiqueta(&janela);
    const db::Field preco = janela.ZQuery1->findField(QStringLiteral("preco"));
    dialogo.precoProduto = preco.isValid() && !janela.ZQuery1->isEmpty() ? rtl::Currency::fromDouble(preco.asFloat())
                                                                          : rtl::Currency();
    dialogo.exec();
    janela.cancelado = dialogo.cancelado;
    if (janela.cancelado)
        return Seguir::Sair;
    janela.valor2etiqueta = dialogo.valor2etiqueta;
    report::Layout& R = blocos::LayoutModelos(QStringLiteral("frxR3x2MOD28"));
    R.setVariable(QStringLiteral("valor2"), janela.valor2etiqueta);
    PassoImpressaoPadrao(janela, R);
    return Seguir::Continuar;
}

Seguir BlocoTira3x2MOD29(TFImprimeEtiqueta& janela)
{
    // The product's application note is printed as it stands, whatever an earlier job's dialog answered.
    report::Layout& R = blocos::LayoutModelos(QStringLiteral("frxR3x2MOD29"));
    // Blank when the search has no row, since campoDaLinhaTiras3x2 then returns an empty string.
    R.setVariable(QStringLiteral("valor1"), campoDaLinhaTiras3x2(janela, "aplicacao"));
    PassoImpressaoPadrao(janela, R);
    return Seguir::Continuar;
}

Seguir BlocoTira3x2MOD30(TFImprimeEtiqueta& janela)
{
    return produtosEscolhidosTiras3x2(janela, blocos::LayoutModelos(QStringLiteral("frxR3por2MOD30")));
}

Seguir BlocoTira3x2MOD31(TFImprimeEtiqueta& janela)
{
    blocos::AbrirCodigoBarrasDoProduto(janela);
    PassoImpressaoPadrao(janela, blocos::LayoutJanela(QStringLiteral("frx3cmx2cm3EtiquetasMOD30")));
    return Seguir::Continuar;
}

Seguir BlocoTira3x2MOD32(TFImprimeEtiqueta& janela)
{
    rtl::Currency avista;
    {
        // The dialog lives only in this scope, so it is destroyed before printing. Its six values
        // reach the window only when it was not cancelled, and the cancel flag is copied in either
        // case.
        TFValoresProdutosEtiqueta dialogo(&janela);
        dialogo.exec();
        janela.cancelado = dialogo.cancelado;
        if (!dialogo.cancelado) {
            janela.valoravista1 = dialogo.valoravista[0];
            janela.valoravista2 = dialogo.valoravista[1];
            janela.valoravista3 = dialogo.valoravista[2];
            janela.valorparcelado1 = dialogo.valorparcelado[0];
            janela.valorparcelado2 = dialogo.valorparcelado[1];
            janela.valorparcelado3 = dialogo.valorparcelado[2];
        }
    }
    if (janela.cancelado) {
        vcl::showMessage(QStringLiteral("Operação cancelada!"));
        return Seguir::Sair;
    }
    report::Layout& R = blocos::LayoutJanela(QStringLiteral("frxR3por1MOD32"));
    // Only the first cash price is set on this layout.
    R.setVariable(QStringLiteral("aVista"), QVariant::fromValue(janela.valoravista1));
    PassoImpressaoPadrao(janela, R);
    return Seguir::Continuar;
}

Seguir BlocoTira3x2MOD33(TFImprimeEtiqueta& janela)
{
    // The layout shows per slot the one barcode its code fits: 13 digits EAN-13, 12 UPC-A, 14 Code 128 C.
    return produtosEscolhidosTiras3x2(janela, blocos::LayoutModelos(QStringLiteral("frxR3Ppor2MOD33")));
}

Seguir BlocoTira3x2MOD34(TFImprimeEtiqueta& janela)
{
    return produtosEscolhidosTiras3x2(janela, blocos::LayoutJanela(QStringLiteral("frxR3por1MOD34")));
}

Seguir BlocoTira3x2MOD35(TFImprimeEtiqueta& janela)
{
    return produtosEscolhidosTiras3x2(janela, blocos::LayoutModelos(QStringLiteral("frxR3por1MOD35")));
}

Seguir BlocoTira3x2MOD36(TFImprimeEtiqueta& janela)
{
    // Stops the chain when TemPrecos returns false for the resale price, which is shown to the
    // user as "Preço Cartão".
    if (!blocos::TemPrecos(janela, {{"precorevenda", "Preço Cartão"}}))
        return Seguir::Sair;
    PassoImpressaoPadrao(janela, blocos::LayoutJanela(QStringLiteral("frxR3por1MOD36")));
    return Seguir::Continuar;
}

Seguir BlocoTira3x2MOD37(TFImprimeEtiqueta& janela)
{
    TFDadosLote& dialogo = CaixaDadosLote(&janela);
    dialogo.exec();
    // This dialog reports a cancel through cancelar, not cancelado, and the window's cancelado
    // flag is left untouched.
    if (dialogo.cancelar) {
        vcl::showMessage(QStringLiteral("Operação cancelada!"));
        return Seguir::Sair;
    }
    PassoImpressaoPadrao(janela, blocos::LayoutJanela(QStringLiteral("frxR3por1MOD37")));
    return Seguir::Continuar;
}

Seguir BlocoTira3x2MOD39(TFImprimeEtiqueta& janela)
{
    // MOD 39 and MOD 40 differ only in the picker they pass; both pickers preview their own strip.
    return seletorQueImprimeTiras3x2(janela, SeletorProdutos3x1PrecoMod39(&janela));
}

Seguir BlocoTira3x2MOD40(TFImprimeEtiqueta& janela)
{
    return seletorQueImprimeTiras3x2(janela, SeletorProdutos3x1PrecoMod40(&janela));
}

Seguir BlocoTira3x2MOD42(TFImprimeEtiqueta& janela)
{
    const QString codigo = campoDaLinhaTiras3x2(janela, "codigobarra");
    // An 8-character code gets EAN-8 and a 13-character code EAN-13. Any other length, such as 12
    // digits or an empty code from an empty search, falls to Code 128. The same code and symbology
    // go to all three barcodes on every job.
    const report::Symbology tipo = codigo.size() == 8    ? report::Symbology::Ean8
                                   : codigo.size() == 13 ? report::Symbology::Ean13
                                                         : report::Symbology::Code128;
    report::Layout& R = blocos::LayoutJanela(QStringLiteral("frxReport3CarreirasMOD42"));
    for (const char* nome : {"BarCode1", "BarCode2", "BarCode3"}) {
        report::LayoutObject& barras = R.object(QLatin1String(nome));
        barras.setSymbology(tipo);
        barras.setBarcodeData(codigo);
    }
    PassoImpressaoPadrao(janela, R);
    return Seguir::Continuar;
}

QList<QPair<int, BlocoModelo>> BlocosTiras3x2()
{
    // Each pair ties a catalogue position to its block. Positions need not follow the MOD order:
    // MOD 36 and MOD 37 sit at 236 and 238, after MOD 42 at 235.
    return {
        {154, &BlocoTira3x2MOD16}, {155, &BlocoTira3x2MOD17}, {213, &BlocoTira3x2MOD28}, {226, &BlocoTira3x2MOD29},
        {227, &BlocoTira3x2MOD30}, {228, &BlocoTira3x2MOD31}, {229, &BlocoTira3x2MOD32}, {230, &BlocoTira3x2MOD33},
        {231, &BlocoTira3x2MOD34}, {232, &BlocoTira3x2MOD35}, {233, &BlocoTira3x2MOD39}, {234, &BlocoTira3x2MOD40},
        {235, &BlocoTira3x2MOD42}, {236, &BlocoTira3x2MOD36}, {238, &BlocoTira3x2MOD37},
    };
}
