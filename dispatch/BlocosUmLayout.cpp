// Models that print the current product on one layout of the main window: small labels, three-across rows
// of the same product, the A4 shelf sign, the labels with a typed size, with the shop's logo or with the
// product's composition, the optical-shop label with the supplier's code and the 4 x 7 cm clothing tags.
#include "dispatch/BlocosUmLayout.h"

#include "dispatch/BlocosGondola.h"
#include "dispatch/PassoImpressao.h"
#include "dispatch/rules/EscolhaLayout.h"
#include "dispatch/rules/TextosEtiqueta.h"
#include "jobs/ConfiguracaoImpressao.h"
#include "platform/db/Query.h"
#include "platform/report/Barcode.h"
#include "platform/report/Layout.h"
#include "platform/report/PrintQuestion.h"
#include "platform/report/ReportError.h"
#include "platform/rtl/Numbers.h"
#include "platform/vcl/Dialogs.h"
#include "shell/ContextoImpressao.h"
#include "shell/TFImprimeEtiqueta.h"

#include <QHash>

namespace {

// The models whose block is the standard print step on their layout and nothing else.
const QHash<QString, QString>& UmLayoutPadrao()
{
    static const QHash<QString, QString> layouts = {
        {QStringLiteral("6cm Largura x 3cm Altura = 1 Etiqueta MOD5"), QStringLiteral("frxREtiqueta60x30")},
        {QStringLiteral("6cm Largura x 4cm Altura = 1 Etiqueta MOD1"), QStringLiteral("frxREtiqueta60x401Etcod39")},
        {QStringLiteral("6cm Largura x 4cm Altura = 1 Etiqueta MOD10"), QStringLiteral("frxREtiqueta60x40Mod10")},
        {QStringLiteral("4cm Largura x 4cm Altura = 1 Et. MOD 11"), QStringLiteral("frxRLoja")},
        {QStringLiteral("3cm Largura x 2cm Altura = 3 Etiquetas MOD 9"), QStringLiteral("frxREt3x1emitente")},
        {QStringLiteral("3cm Largura x 2cm Altura = 3 Etiquetas MOD 11"), QStringLiteral("frxREtiquetaMododeUsar")},
        {QStringLiteral("8cm Largura x 6cm Altura = 1 Etiqueta com Preço"), QStringLiteral("frxR1Etiqueta8x6")},
        {QStringLiteral("21cm Largura x 29,7cm Altura = 1 Etiq. MOD 1"), QStringLiteral("frxRGondolafolhaA4MOD3")},
        {QStringLiteral("6cm Largura x 3cm Altura = 1 Etiqueta MOD1"), QStringLiteral("frxR6x31Etiqueta")},
        {QStringLiteral("6cm Largura x 3cm Altura = 1 Etiqueta MOD6"), QStringLiteral("frxR6x31Etiquetasempreco")},
        {QStringLiteral("3cm Largura x 2cm Altura = 3 Etiquetas MOD 13"), QStringLiteral("frxR3por1MOD13")},
        {QStringLiteral("3cm Largura x 2cm Altura = 3 Etiquetas MOD 14"), QStringLiteral("frxR3por1MOD14")},
        {QStringLiteral("3cm Largura x 2cm Altura = 3 Etiquetas MOD 15"), QStringLiteral("frxR3por1MOD15")},
        {QStringLiteral("8cm Largura x 5,5cm Altura = 2 Et. Logo Tp MOD5"), QStringLiteral("frxReport2x1LogoTopoMOD5")},
        {QStringLiteral("3cm Largura x 2cm Altura = 3 Etiquetas MOD 25"), QStringLiteral("frxR3por1MOD25")},
        {QStringLiteral("3cm Largura x 3cm Altura = 3 Etiquetas MOD 01"), QStringLiteral("frx3X3CMMOD01")},
        {QStringLiteral("6cm Largura x 9cm Altura = 1 Etiqueta - MOD 3"), QStringLiteral("frxEtiqueta6x9Mod3")},
    };
    return layouts;
}

} // namespace

Seguir BlocoUmLayoutPadrao(TFImprimeEtiqueta& janela)
{
    const QString nome = UmLayoutPadrao().value(ContextoImpressao.ModeloImpressao);
    if (nome.isEmpty())
        return Seguir::Continuar;
    blocos::AbrirCodigoBarrasDoProduto(janela);
    // The instructions label shows no product: "Modo de usar" and the shop.
    if (nome == QLatin1String("frxREtiquetaMododeUsar"))
        NomearPeloQueImprime({QStringLiteral("Modo de usar"), blocos::CampoProduto(janela, "nomefantasiaemitente")});
    return blocos::ImprimirSeHouver(janela, nome);
}

// "3cm Largura x 2cm Altura = 3 Etiquetas MOD 7": the current product's barcode on the three labels.
Seguir BlocoTira3x2MOD7(TFImprimeEtiqueta& janela)
{
    blocos::AbrirCodigoBarrasDoProduto(janela);
    report::Layout& R = blocos::LayoutJanela(QStringLiteral("frxR3por1MOD7"));
    blocos::BarrasPeloTamanho(R, blocos::CampoProduto(janela, "codigobarra"), 3);
    PassoImpressaoPadrao(janela, R);
    return Seguir::Continuar;
}

// "4,5cm Largura x 8cm Altura = 1 Etq. 4 Cod.Barras"
Seguir BlocoEtiqueta4CodBarras(TFImprimeEtiqueta& janela)
{
    report::Layout& R = blocos::LayoutJanela(QStringLiteral("frxR1EtiquetaCodBarra"));
    blocos::BarrasPeloTamanho(R, blocos::CampoProduto(janela, "codigobarra"), 4);
    PassoImpressaoPadrao(janela, R);
    return Seguir::Continuar;
}

// "3cm Largura x 2cm Altura = 3 Etiquetas MOD 12": EAN-13 for a 13-digit code, Code 128 for any other (its
// subset C alone cannot hold an odd number of digits). Set on every job.
Seguir BlocoTira3x2MOD12(TFImprimeEtiqueta& janela)
{
    blocos::AbrirCodigoBarrasDoProduto(janela);
    report::Layout& R = blocos::LayoutJanela(QStringLiteral("frxR3por1MOD12"));
    const bool ean13 = blocos::CampoProduto(janela, "codigobarra").size() == 13;
    const report::Symbology s = ean13 ? report::Symbology::Ean13 : report::Symbology::Code128;
    for (const char* nome : {"BarCode1", "BarCode2", "BarCode3"})
        R.object(QLatin1String(nome)).setSymbology(s);
    PassoImpressaoPadrao(janela, R);
    return Seguir::Continuar;
}

// "10cm Largura x 7,5cm Altura = 2 Etiq. MOD 3" and "... MOD 4": the size typed at a prompt that proposes the
// last one; Cancel prints nothing.
Seguir BlocoEtiquetaTamanho(TFImprimeEtiqueta& janela)
{
    const bool mod3 = ContextoImpressao.ModeloImpressao.endsWith(QLatin1String("MOD 3"));
    report::Layout& R = blocos::LayoutJanela(mod3 ? QStringLiteral("frxREtiquetaProdutoreferencia")
                                                  : QStringLiteral("frx10x75modelo04"));
    if (!vcl::inputQuery(QStringLiteral("Informe o tamanho"), QStringLiteral("Tamanho: "), janela.tamanho))
        return Seguir::Sair;
    OpcoesPassoImpressao opcoes;
    opcoes.antesDeCadaCopia = [&R, &janela](int) { R.setVariable(QStringLiteral("tamanho"), janela.tamanho); };
    PassoImpressaoPadrao(janela, R, opcoes);
    return Seguir::Continuar;
}

// "6cm Largura x 4cm Altura = 1 Etiqueta MOD2" and "... MOD6": the shop's logo on the label.
Seguir BlocoEtiquetaLogo(TFImprimeEtiqueta& janela)
{
    const bool mod6 = ContextoImpressao.ModeloImpressao.endsWith(QLatin1String("MOD6"));
    report::Layout& R = blocos::LayoutJanela(mod6 ? QStringLiteral("frxREtiqueta60x40AplicacaoMod6")
                                                  : QStringLiteral("frxREtiqueta60x40Aplicacao"));
    if (!LogoDaEtiqueta(R, {"Picture1"}))
        return Seguir::Sair;
    PassoImpressaoPadrao(janela, R);
    return Seguir::Continuar;
}

// "6cm Largura x 3cm Altura = 1 Etiqueta MOD3": the composition, one fibre per line, and the logo.
Seguir BlocoEtiquetaComposicao(TFImprimeEtiqueta& janela)
{
    janela.auxcomposicao =
        QuebrarComposicao(janela.ZQuery1->fieldByName(QStringLiteral("composicaoetiqueta")).asString());
    report::Layout& R = blocos::LayoutJanela(QStringLiteral("frxR6x3EtiquetaComposicao"));
    if (!CarregarLogoConfiguracao(R, {"Picture1"}))
        return Seguir::Sair;
    OpcoesPassoImpressao opcoes;
    opcoes.antesDeCadaCopia = [&R, &janela](int) { R.setVariable(QStringLiteral("composicao"), janela.auxcomposicao); };
    PassoImpressaoPadrao(janela, R, opcoes);
    return Seguir::Continuar;
}

// "8cm Largura x 6cm Altura = 2 Etiquetas MOD2": two labels with two prices, each with the logo.
Seguir BlocoEtiqueta8x6Dois(TFImprimeEtiqueta& janela)
{
    if (!blocos::TemPrecos(janela, {{"precorevenda", "Preço Revenda"}}))
        return Seguir::Sair;
    report::Layout& R = blocos::LayoutJanela(QStringLiteral("frxR8x6Mod22Precos"));
    if (!CarregarLogoConfiguracao(R, {"Picture1", "Picture2"}))
        return Seguir::Sair;
    PassoImpressaoPadrao(janela, R);
    return Seguir::Continuar;
}

// "8,3cm Largura x 1,3cm Altura = 1 Et. MOD2": with the supplier's own code of the product.
Seguir BlocoEtiquetaOtica(TFImprimeEtiqueta& janela)
{
    db::Query& produto = *janela.ZQuery1;
    db::Query& q = *janela.QCodigoExternoProduto;
    q.close();
    q.paramByName(QStringLiteral("codproduto")).setValue(produto.fieldByName(QStringLiteral("codproduto")).asInteger());
    q.paramByName(QStringLiteral("codfornecedor"))
        .setValue(produto.fieldByName(QStringLiteral("codfornecedor")).asInteger());
    q.open();
    PassoImpressaoPadrao(janela, blocos::LayoutJanela(QStringLiteral("frxREtiquetaparaOticaPMOD2")));
    return Seguir::Continuar;
}

// "5cm Largura x 3cm Altura = 1 Etiquetas MOD 02": the search edits keep their text after a preview.
Seguir BlocoEtiqueta5x3MOD02(TFImprimeEtiqueta& janela)
{
    report::Layout& R = blocos::LayoutJanela(QStringLiteral("Frx5cmLargura3cmAltura"));
    blocos::BarrasPeloTamanho(R, blocos::CampoProduto(janela, "codigobarra"), 1);
    OpcoesPassoImpressao opcoes;
    opcoes.limparCamposAposVisualizacao = false;
    PassoImpressaoPadrao(janela, R, opcoes);
    return Seguir::Continuar;
}

// "11cm Largura x 3cm Altura = 3 Etq.": opens no dialog, so no flag of another job can stop it.
Seguir BlocoEtiqueta11x3(TFImprimeEtiqueta& janela)
{
    report::Layout& R = blocos::LayoutJanela(QStringLiteral("frxR11por3"));
    const QString valor = rtl::formatMoney(janela.ZQuery1->fieldByName(QStringLiteral("preco")).asCurrency());
    OpcoesPassoImpressao opcoes;
    opcoes.antesDeCadaCopia = [&R, valor](int) { R.setVariable(QStringLiteral("valor1"), valor); };
    PassoImpressaoPadrao(janela, R, opcoes);
    return Seguir::Continuar;
}

// "4cm Largura x 7cm Altura = 2 Etiquetas": two clothing tags with the shop's logo.
Seguir BlocoTag4x7(TFImprimeEtiqueta& janela)
{
    if (!blocos::TemPrecos(janela, {{"precorevenda", "Preço À Prazo"}}))
        return Seguir::Sair;
    report::Layout& R = blocos::LayoutJanela(QStringLiteral("frx4x7"));
    if (!CarregarLogoConfiguracao(R, {"Picture1", "Picture2"}))
        return Seguir::Sair;
    PassoImpressaoPadrao(janela, R);
    return Seguir::Continuar;
}

// "4cm Largura x 7cm Altura = 2 Etiquetas MOD 2": the tags with an instalment line typed per job. A count
// that is not a whole number of at least 1 is said and asked again before anything prints.
Seguir BlocoTag4x7MOD2(TFImprimeEtiqueta& janela)
{
    const std::optional<QString> parcelas = blocos::PerguntarAteValido(
        QStringLiteral("Atenção"), QStringLiteral("Informe qtd de vezes parcela"), QString(), &blocos::ContagemValida,
        QStringLiteral("Quantidade de parcelas inválida"), blocos::RegraContagem(QStringLiteral("Informe")));
    if (!parcelas)
        return Seguir::Sair;
    const int n = parcelas->toInt();
    report::Layout& R = blocos::LayoutJanela(QStringLiteral("frx4x7MOD2"));
    if (!CarregarLogoConfiguracao(R, {"Picture1", "Picture2"}))
        return Seguir::Sair;
    blocos::BarrasPeloTamanho(R, blocos::CampoProduto(janela, "codigobarra"), 2);
    const QString texto = TextoParcelas(janela.ZQuery1->fieldByName(QStringLiteral("preco")).asCurrency(), n);
    OpcoesPassoImpressao opcoes;
    opcoes.antesDeCadaCopia = [&R, texto](int) { R.setVariable(QStringLiteral("QTD"), texto); };
    PassoImpressaoPadrao(janela, R, opcoes);
    return Seguir::Continuar;
}

bool CarregarLogoConfiguracao(report::Layout& R, std::initializer_list<const char*> figuras)
{
    try {
        blocos::FiguraConfigurada(R, figuras);
    } catch (const report::Error& e) {
        vcl::showMessage(e.message());
        return false;
    }
    return true;
}

void ConfirmarEtiquetaSemLogo()
{
    if (!ConfiguracaoTexto(QStringLiteral("imagemproduto")).trimmed().isEmpty())
        return;
    const QString semLogo = QStringLiteral("O modelo \"%1\" imprime o logotipo da loja, e nenhum está configurado "
                                           "(Configuração, aba \"Geral\", \"Logomarca\")")
                                .arg(ContextoImpressao.ModeloImpressao.trimmed());
    if (!report::askToPrintOnce(QStringLiteral("sem logotipo"),
                                semLogo +
                                    QStringLiteral(": o lugar dele sairá em branco.\n\nImprimir sem o logotipo?")))
        throw report::DeclinedLabel(semLogo + QStringLiteral(". Nada foi impresso."),
                                    QStringLiteral("sem o logotipo da loja, que não está configurado"));
}

bool LogoDaEtiqueta(report::Layout& R, std::initializer_list<const char*> figuras)
{
    ConfirmarEtiquetaSemLogo();
    return CarregarLogoConfiguracao(R, figuras);
}

QList<QPair<int, BlocoModelo>> BlocosUmLayout()
{
    QList<QPair<int, BlocoModelo>> b = {
        {104, &BlocoTira3x2MOD7},     {109, &BlocoEtiqueta4CodBarras}, {118, &BlocoTira3x2MOD12},
        {137, &BlocoEtiquetaTamanho}, {138, &BlocoEtiquetaTamanho},    {139, &BlocoEtiquetaLogo},
        {140, &BlocoEtiquetaLogo},    {177, &BlocoEtiquetaComposicao}, {179, &BlocoEtiqueta8x6Dois},
        {195, &BlocoEtiquetaOtica},   {199, &BlocoEtiqueta5x3MOD02},   {201, &BlocoEtiqueta11x3},
        {217, &BlocoTag4x7},          {218, &BlocoTag4x7MOD2},
    };
    for (int posicao : {99, 100, 101, 105, 113, 117, 131, 132, 133, 134, 135, 142, 143, 188, 189, 190, 197})
        b.append({posicao, &BlocoUmLayoutPadrao});
    return b;
}
