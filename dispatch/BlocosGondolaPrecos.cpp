// Shelf labels that pick one of five layouts by the length of the product's barcode: two prices (100 x 29),
// three quantity prices and the plain 8 x 3 cm label (80 x 29), the MOD 24 strips and the MOD4 label with a
// typed pack example in its footer.
#include "dialogs/TFInformacoesAdicionaisGondolaProduto.h"
#include "dispatch/BlocosGondola.h"
#include "dispatch/BlocosUmLayout.h"
#include "dispatch/PassoImpressao.h"
#include "dispatch/rules/EscolhaLayout.h"
#include "dispatch/rules/TextosEtiqueta.h"
#include "platform/db/Query.h"
#include "platform/report/Layout.h"
#include "shell/ContextoImpressao.h"
#include "shell/TFImprimeEtiqueta.h"

namespace {

QString GondolaPrecosLayoutPorTamanho(CasoCurto curto, const char* sufixo, bool mod24 = false)
{
    const QString s = QLatin1String(sufixo);
    if (mod24)
        return LayoutPorTamanho(ContextoImpressao.TamanhoCodigoBarras, curto,
                                {QStringLiteral("frxRSCB3por1MOD24"), QStringLiteral("frxREan83por1MOD24"),
                                 QStringLiteral("frxREan123por1MOD24"), QStringLiteral("frxREan133por1MOD24"),
                                 QStringLiteral("frxREan143por1MOD24")});
    return LayoutPorTamanho(ContextoImpressao.TamanhoCodigoBarras, curto,
                            {QStringLiteral("frxRSemCBGondola") + s, QStringLiteral("frxREAN8Gondola") + s,
                             QStringLiteral("frxREAN12Gondola") + s, QStringLiteral("frxREAN13Gondola") + s,
                             QStringLiteral("frxREAN14Gondola") + s});
}

} // namespace

QList<PrecoPorQuantidade> LerPrecosPorQuantidade(db::Query& q, qint64 codproduto)
{
    q.close();
    q.paramByName(QStringLiteral("codproduto")).setValue(codproduto);
    q.open();
    QList<PrecoPorQuantidade> linhas;
    for (q.first(); !q.eof() && linhas.size() < 2; q.next()) {
        linhas.append({q.fieldByName(QStringLiteral("quantidade")).asCurrency(),
                       q.fieldByName(QStringLiteral("valorunitario")).asCurrency(),
                       q.fieldByName(QStringLiteral("descontopreco")).asCurrency()});
    }
    return linhas;
}

// "10cm Largura x 3cm  Altura = 1 Et. 2 Preços"
Seguir BlocoGondola2Precos(TFImprimeEtiqueta& janela)
{
    const QString nome = GondolaPrecosLayoutPorTamanho(CasoCurto::AbaixoDe8, "2P");
    if (nome.isEmpty())
        return Seguir::Continuar;
    if (!blocos::TemPrecos(janela, {{"precorevenda", "Preço Revenda"}}))
        return Seguir::Sair;
    return blocos::ImprimirSeHouver(janela, nome);
}

// Reads the quantity rows of the current product and fills the six texts of the three-price label.
void PrepararTresPrecos(TFImprimeEtiqueta& janela)
{
    db::Query& produto = *janela.ZQuery1;
    const qint64 codigo = produto.fieldByName(QStringLiteral("codproduto")).asInteger();
    const rtl::Currency preco = produto.fieldByName(QStringLiteral("preco")).asCurrency();
    const TextosTresPrecos t =
        MontarTresPrecos(preco, LerPrecosPorQuantidade(*janela.QListaPrecosPorUnidadeProduto, codigo),
                         produto.fieldByName(QStringLiteral("unidademedida")).asString());
    janela.textoetiqueta1 = t.quantidade[0];
    janela.textoetiqueta2 = t.quantidade[1];
    janela.textoetiqueta3 = t.quantidade[2];
    janela.precoetiqueta1 = t.preco[0];
    janela.precoetiqueta2 = t.preco[1];
    janela.precoetiqueta3 = t.preco[2];
}

// "10cm Largura x 3cm  Altura = 1 Et. 3 Preços"
Seguir BlocoGondola3Precos(TFImprimeEtiqueta& janela)
{
    const QString nome = GondolaPrecosLayoutPorTamanho(CasoCurto::AbaixoDe8, "3P");
    if (nome.isEmpty())
        return Seguir::Continuar;
    PrepararTresPrecos(janela);
    report::Layout& R = blocos::LayoutJanela(nome);
    OpcoesPassoImpressao opcoes;
    opcoes.antesDeCadaCopia = [&R, &janela](int) {
        R.setVariable(QStringLiteral("quantidade1"), janela.textoetiqueta1);
        R.setVariable(QStringLiteral("preco1"), janela.precoetiqueta1);
        R.setVariable(QStringLiteral("quantidade2"), janela.textoetiqueta2);
        R.setVariable(QStringLiteral("preco2"), janela.precoetiqueta2);
        R.setVariable(QStringLiteral("quantidade3"), janela.textoetiqueta3);
        R.setVariable(QStringLiteral("preco3"), janela.precoetiqueta3);
    };
    PassoImpressaoPadrao(janela, R, opcoes);
    return Seguir::Continuar;
}

// "8cm Largura x 3cm Altura = 1 Etiqueta"
Seguir BlocoGondola8x3(TFImprimeEtiqueta& janela)
{
    return blocos::ImprimirSeHouver(janela, GondolaPrecosLayoutPorTamanho(CasoCurto::AbaixoDe8, "8x3"));
}

// "3cm Largura x 2cm Altura = 3 Etiquetas MOD 24": the layout without barcode only for a product without one.
Seguir BlocoTira3x2MOD24(TFImprimeEtiqueta& janela)
{
    const QString nome = GondolaPrecosLayoutPorTamanho(CasoCurto::SoVazio, "", true);
    if (nome.isEmpty())
        return Seguir::Continuar;
    blocos::AbrirCodigoBarrasDoProduto(janela);
    return blocos::ImprimirSeHouver(janela, nome);
}

// "10cm Largura x 3cm  Altura = 1 Et. MOD4": the footer dialog, then the layout by length with the footer.
Seguir BlocoGondolaMOD4Rodape(TFImprimeEtiqueta& janela)
{
    janela.rodapegondolamod4.clear();
    const QString nome =
        LayoutPorTamanho(ContextoImpressao.TamanhoCodigoBarras, CasoCurto::AbaixoDe8,
                         {QStringLiteral("frxRSemCBGondolaMOD4"), QStringLiteral("frxREAN8GondolaMOD4"),
                          QStringLiteral("frxREAN12GondolaMOD4"), QStringLiteral("frxREAN13GondolaMOD4"),
                          QStringLiteral("frxREAN14GondolaMOD4")});
    // A length without a layout prints nothing; the footer is not asked for a label that cannot print.
    if (nome.isEmpty())
        return Seguir::Continuar;
    TFInformacoesAdicionaisGondolaProduto& dialogo = CaixaInformacoesAdicionaisGondolaProduto(&janela);
    dialogo.unidademedida = janela.ZQuery1->fieldByName(QStringLiteral("unidademedida")).asString();
    dialogo.exec();
    janela.rodapegondolamod4 = dialogo.rodapegondolamod4;
    if (dialogo.cancelado)
        return Seguir::Sair;

    report::Layout& R = blocos::LayoutModelos(nome);
    OpcoesPassoImpressao opcoes;
    opcoes.antesDeCadaCopia = [&R, &janela](int) { R.setVariable(QStringLiteral("rodape"), janela.rodapegondolamod4); };
    PassoImpressaoPadrao(janela, R, opcoes);
    return Seguir::Continuar;
}

QList<QPair<int, BlocoModelo>> BlocosGondolaPrecos()
{
    return {{136, &BlocoGondola2Precos},
            {181, &BlocoGondola3Precos},
            {183, &BlocoGondola8x3},
            {185, &BlocoTira3x2MOD24},
            {211, &BlocoGondolaMOD4Rodape}};
}
