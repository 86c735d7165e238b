// The sheets filled by product pickers. A picker is answered before anything is worked out; a cancelled
// picker prints nothing (the adhesive sheets let the chain go on, the others end the print). The offer
// sheet's 36 amounts are set back to 0 before its picker and on every way out, so no sheet keeps an earlier
// sheet's values.
#include "dispatch/BlocosFolhasA4.h"

#include "dialogs/TFProdutosEtiquetaA4.h"
#include "dialogs/TFProdutosEtiquetaAdesivaA4.h"
#include "dialogs/TFProdutosEtiquetasAdesivas.h"
#include "dialogs/TFProdutosParaEtiqueta2x1ComLogo.h"
#include "dialogs/TFProdutosParaEtiqueta4x1.h"
#include "dispatch/BlocosGondola.h"
#include "dispatch/PassoImpressao.h"
#include "dispatch/rules/CincoCentavos.h"
#include "dispatch/rules/EscolhaLayout.h"
#include "platform/db/Query.h"
#include "platform/report/Barcode.h"
#include "platform/report/Layout.h"
#include "platform/rtl/Currency.h"
#include "shell/ContextoImpressao.h"
#include "shell/ModelosEtiqueta.h"
#include "shell/TFImprimeEtiqueta.h"

#include <QDialog>
#include <array>
#include <functional>

namespace {

struct ValoresFolhaA4 {
    std::array<rtl::Currency*, 18> aprazo;
    std::array<rtl::Currency*, 18> avista;
    std::array<int*, 18> parcelas;
};

ValoresFolhaA4 valoresFolhaA4(TFImprimeEtiqueta& j)
{
    return {{&j.aprazo1,  &j.aprazo2,  &j.aprazo3,  &j.aprazo4,  &j.aprazo5,  &j.aprazo6,
             &j.aprazo7,  &j.aprazo8,  &j.aprazo9,  &j.aprazo10, &j.aprazo11, &j.aprazo12,
             &j.aprazo13, &j.aprazo14, &j.aprazo15, &j.aprazo16, &j.aprazo17, &j.aprazo18},
            {&j.avista1,  &j.avista2,  &j.avista3,  &j.avista4,  &j.avista5,  &j.avista6,
             &j.avista7,  &j.avista8,  &j.avista9,  &j.avista10, &j.avista11, &j.avista12,
             &j.avista13, &j.avista14, &j.avista15, &j.avista16, &j.avista17, &j.avista18},
            {&j.parcelaproduto1,  &j.parcelaproduto2,  &j.parcelaproduto3,  &j.parcelaproduto4,
             &j.parcelaproduto5,  &j.parcelaproduto6,  &j.parcelaproduto7,  &j.parcelaproduto8,
             &j.parcelaproduto9,  &j.parcelaproduto10, &j.parcelaproduto11, &j.parcelaproduto12,
             &j.parcelaproduto13, &j.parcelaproduto14, &j.parcelaproduto15, &j.parcelaproduto16,
             &j.parcelaproduto17, &j.parcelaproduto18}};
}

void zerarValoresFolhaA4(TFImprimeEtiqueta& j)
{
    const ValoresFolhaA4 v = valoresFolhaA4(j);
    for (size_t i = 0; i < 18; ++i) {
        *v.aprazo[i] = rtl::Currency();
        *v.avista[i] = rtl::Currency();
    }
}

struct ZerarAoSair {
    TFImprimeEtiqueta& janela;
    ~ZerarAoSair() { zerarValoresFolhaA4(janela); }
};

bool temLinha(const db::Query* q)
{
    return q && q->isActive() && !q->isEmpty();
}

// Each position's barcode in the symbology its code fits; the layout hides the barcode of an empty position.
void folhaAjustarBarras(report::Layout& R, const std::vector<std::pair<QString, const db::Query*>>& barras)
{
    for (const auto& [objeto, q] : barras) {
        report::LayoutObject* b = R.findObject(objeto);
        if (!b)
            continue;
        const QString codigo =
            temLinha(q) ? q->fieldByName(QStringLiteral("codigobarra")).asString().trimmed() : QString();
        b->setSymbology(report::symbologyForLength(int(codigo.size())));
    }
}

// The amounts of the offer sheet that were left at 0, worked out exactly from the slot row's price, its count
// of instalments and the discount per cent the picker gave its query.
void calcularValoresFolhaA4(TFImprimeEtiqueta& j)
{
    const ValoresFolhaA4 v = valoresFolhaA4(j);
    for (int k = 1; k <= 18; ++k) {
        const size_t i = size_t(k - 1);
        db::Query* q = ConsultaEtiquetaA4(j, k);
        if (!temLinha(q))
            continue;
        const rtl::Currency preco = q->fieldByName(QStringLiteral("preco")).asCurrency();
        const int parcelas = int(q->paramByName(QStringLiteral("parcelas")).value().toInt());
        const int porcentagem = int(q->paramByName(QStringLiteral("porcentagem")).value().toInt());
        if (v.aprazo[i]->isZero()) {
            // One instalment: the price itself, not moved (the layout shows no instalment line for it).
            if (*v.parcelas[i] <= 1 || parcelas <= 1)
                *v.aprazo[i] = preco;
            else
                *v.aprazo[i] = ArredondarCincoCentavos(ValorParcelaExato(preco, parcelas));
        }
        if (v.avista[i]->isZero())
            *v.avista[i] = ArredondarCincoCentavos(ValorAVistaExato(preco, porcentagem));
    }
}

void variaveisFolhaA4(TFImprimeEtiqueta& j, report::Layout& R)
{
    const ValoresFolhaA4 v = valoresFolhaA4(j);
    for (size_t i = 0; i < 18; ++i) {
        R.setVariable(QStringLiteral("aprazo%1").arg(i + 1), v.aprazo[i]->toString());
        R.setVariable(QStringLiteral("avista%1").arg(i + 1), v.avista[i]->toString());
    }
    for (size_t i = 0; i < 18; ++i)
        R.setVariable(QStringLiteral("parcelaproduto%1").arg(i + 1), QString::number(*v.parcelas[i]));
}

std::vector<std::pair<QString, const db::Query*>> barrasFolhaA4(TFImprimeEtiqueta& j, int posicoes)
{
    std::vector<std::pair<QString, const db::Query*>> barras;
    for (int k = 1; k <= posicoes; ++k)
        barras.emplace_back(QStringLiteral("BarCode%1").arg(k), ConsultaEtiquetaA4(j, k));
    return barras;
}

// An adhesive sheet: one sheet per print, no copies asked (a mobile request too); a cancelled picker ends
// the block only.
Seguir folhaAdesiva(TFImprimeEtiqueta& janela, QDialog& seletor, const QString& layout, int linhas,
                    int porLinha)
{
    const TContextoImpressao& c = ContextoImpressao;
    if (!blocos::ModoConhecido())
        return Seguir::Continuar;
    if (!blocos::Escolher(janela, seletor))
        return Seguir::Continuar;
    report::Layout& R = blocos::LayoutJanela(layout);
    std::vector<std::pair<QString, const db::Query*>> barras;
    for (int k = 1; k <= linhas; ++k)
        for (int p = 1; p <= porLinha; ++p)
            barras.emplace_back(QStringLiteral("BarCode%1_%2").arg(k).arg(p), ConsultaEtiquetaA4(janela, k));
    folhaAjustarBarras(R, barras);
    R.printOptions().copies = 1;
    R.printOptions().printerName = c.ImpressoraImpressao;
    if (c.TipoImpressaoAtual == ImpressaoDireta) {
        R.printOptions().showDialog = false;
        R.prepare();
        R.print();
    } else {
        R.printOptions().showDialog = true;
        R.showPreview();
    }
    janela.LimpaCampos();
    return Seguir::Continuar;
}

// A picker, then the standard print step; a cancelled picker ends the print. `seletorSempre`: the picker is
// shown whatever the print mode (and nothing is printed for a mode that is neither).
Seguir folhaComSeletor(TFImprimeEtiqueta& janela, QDialog& seletor, const QString& layout, bool seletorSempre,
                       const std::function<void(report::Layout&)>& preparar)
{
    if (!seletorSempre && !blocos::ModoConhecido())
        return Seguir::Continuar;
    if (!blocos::Escolher(janela, seletor))
        return Seguir::Sair;
    report::Layout& R = blocos::LayoutJanela(layout);
    OpcoesPassoImpressao opcoes;
    opcoes.antesDeCadaCopia = [&R, &preparar](int) { preparar(R); };
    PassoImpressaoPadrao(janela, R, opcoes);
    return Seguir::Continuar;
}

} // namespace

Seguir BlocoFolhaA4Parcelas(TFImprimeEtiqueta& janela)
{
    zerarValoresFolhaA4(janela);
    ZerarAoSair zerar{janela};
    if (!blocos::Escolher(janela, SeletorProdutosEtiquetaA4(&janela)))
        return Seguir::Sair;
    // A value left at 0 is worked out whatever the setting says, so no label shows R$ 0,00 for a product
    // whose price the picker showed; a typed value prints as typed.
    calcularValoresFolhaA4(janela);
    report::Layout& R = blocos::LayoutJanela(QStringLiteral("frxEtiquetaparaA4"));
    OpcoesPassoImpressao opcoes;
    opcoes.dialogoNaVisualizacao = false;
    opcoes.antesDeCadaCopia = [&janela, &R](int) {
        variaveisFolhaA4(janela, R);
        folhaAjustarBarras(R, barrasFolhaA4(janela, 18));
    };
    PassoImpressaoPadrao(janela, R, opcoes);
    return Seguir::Continuar;
}

Seguir BlocoFolhaA4Gondola(TFImprimeEtiqueta& janela)
{
    zerarValoresFolhaA4(janela);
    ZerarAoSair zerar{janela};
    return folhaComSeletor(janela, SeletorProdutosEtiquetaA4(&janela), QStringLiteral("frxGondolafolhaa4"), true,
                           [&janela](report::Layout& R) { folhaAjustarBarras(R, barrasFolhaA4(janela, 16)); });
}

Seguir BlocoAdesiva65(TFImprimeEtiqueta& janela)
{
    return folhaAdesiva(janela, SeletorProdutosAdesivaA4(&janela), QStringLiteral("frxREtiquetas65x1"), 13, 5);
}

Seguir BlocoAdesiva96(TFImprimeEtiqueta& janela)
{
    // The 96-label sheet carries no barcode.
    return folhaAdesiva(janela, SeletorProdutosEtiquetasAdesivas(&janela), QStringLiteral("frxREtiqueta96x1A4"), 0,
                        0);
}

Seguir BlocoFolhaA4QuatroGondola(TFImprimeEtiqueta& janela)
{
    return folhaComSeletor(janela, SeletorProdutos4x1(&janela), QStringLiteral("frxRGondolafolhaA4MOD2"), true,
                           [&janela](report::Layout& R) {
                               folhaAjustarBarras(R, {{QStringLiteral("BarCode1"), janela.QProduto1},
                                                      {QStringLiteral("BarCode2"), janela.QProduto2},
                                                      {QStringLiteral("BarCode3"), janela.QProduto3},
                                                      {QStringLiteral("BarCode4"), janela.QProduto4}});
                           });
}

Seguir BlocoLogoTopoMOD2(TFImprimeEtiqueta& janela)
{
    return folhaComSeletor(janela, SeletorProdutos2x1ComLogo(&janela),
                           QStringLiteral("frxrprtEtiquetaDestacavel2x1MOD2"), false, [&janela](report::Layout& R) {
                               folhaAjustarBarras(R, {{QStringLiteral("BarCode1"), janela.QProduto1},
                                                      {QStringLiteral("BarCode2"), janela.QProduto2}});
                           });
}

Seguir BlocoLogoTopoMOD3(TFImprimeEtiqueta& janela)
{
    return folhaComSeletor(janela, SeletorProdutos2x1ComLogo(&janela),
                           QStringLiteral("frxrprtEtiquetaDestacavel2x1MOD3"), false, [&janela](report::Layout& R) {
                               R.setVariable(QStringLiteral("tamanho1"), janela.tamanho1);
                               R.setVariable(QStringLiteral("tamanho2"), janela.tamanho2);
                               folhaAjustarBarras(R, {{QStringLiteral("BarCode1"), janela.QProduto1},
                                                      {QStringLiteral("BarCode2"), janela.QProduto2}});
                           });
}

QList<QPair<int, BlocoModelo>> BlocosFolhasA4()
{
    return {
        {78, &BlocoFolhaA4Parcelas}, {81, &BlocoAdesiva65},    {82, &BlocoAdesiva96},
        {86, &BlocoLogoTopoMOD2},    {87, &BlocoLogoTopoMOD3}, {94, &BlocoFolhaA4Gondola},
        {95, &BlocoFolhaA4QuatroGondola},
    };
}
