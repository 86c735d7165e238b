// The models printed from product slot pickers. The picker is shown once per print, in direct printing as in
// preview; a cancelled picker prints nothing. Its slot queries are what the layouts read, position by
// position; an empty slot prints a blank label.
#include "dispatch/BlocosSeletores.h"

#include "dialogs/TFProdutosEtiqueta3x1Grade.h"
#include "dialogs/TFProdutosEtiqueta3x1Preco.h"
#include "dialogs/TFProdutosParaEtiqueta2x1.h"
#include "dialogs/TFProdutosParaEtiqueta2x1ComLogo.h"
#include "dialogs/TFProdutosParaEtiqueta2x1LogoTopo.h"
#include "dialogs/TFProdutosParaEtiqueta4x1.h"
#include "dispatch/BlocosGondola.h"
#include "dispatch/PassoImpressao.h"
#include "dispatch/rules/EscolhaLayout.h"
#include "dispatch/rules/LinhasTresEtiquetas.h"
#include "jobs/ConfiguracaoImpressao.h"
#include "platform/db/Query.h"
#include "platform/report/Barcode.h"
#include "platform/report/Layout.h"
#include "platform/report/ReportError.h"
#include "shell/ContextoImpressao.h"
#include "shell/ModelosEtiqueta.h"
#include "shell/TFImprimeEtiqueta.h"

#include <functional>
#include <optional>
#include <vector>

namespace {

// Returns an empty code for a null, closed or empty query, so a slot left empty in the picker
// yields a zero-length code rather than a field read on a query with no row.
QString codigoBarrasDe(const db::Query* consulta)
{
    if (!consulta || !consulta->isActive() || consulta->isEmpty())
        return {};
    return consulta->fieldByName(QStringLiteral("codigobarra")).asString();
}

// Each barcode of a position in the symbology its code fits (EAN-13 for 13 digits, EAN-8 for 8...); the
// layout hides the barcode of a position without a code.
void ajustarBarras(report::Layout& R, const std::vector<std::pair<const char*, QString>>& barras)
{
    // Only the symbology changes here; the barcode data and its visibility are left to the layout.
    // A name the layout lacks is skipped, so one helper serves layouts with two, three or four
    // barcodes.
    for (const auto& [objeto, codigo] : barras)
        if (report::LayoutObject* b = R.findObject(QLatin1String(objeto)))
            b->setSymbology(report::symbologyForLength(int(codigo.size())));
}

// Pairs the queries with barcode objects in order: the first query drives `BarCode1`, the second
// `BarCode2`, and so on.
void barrasDosSlots(report::Layout& R, std::initializer_list<db::Query*> consultas)
{
    std::vector<std::pair<const char*, QString>> barras;
    static const char* const nomes[] = {"BarCode1", "BarCode2", "BarCode3", "BarCode4"};
    int i = 0;
    for (db::Query* q : consultas)
        barras.emplace_back(nomes[i++], codigoBarrasDe(q));
    ajustarBarras(R, barras);
}

// The picker print step of the two- and four-across models: the picker, then the standard print step with
// the block's variables and pictures set before every copy.
Seguir passoSeletor(TFImprimeEtiqueta& janela, QDialog& seletor, const QString& layout,
                    const std::function<void(report::Layout&)>& preparar)
{
    // When `blocos::ModoConhecido` is false, the block returns `Continuar` before any picker is
    // shown, so nothing prints and the dispatcher goes on.
    if (!blocos::ModoConhecido())
        return Seguir::Continuar;
    // A cancelled picker ends the job with `Sair`, before any layout is touched.
    if (!blocos::Escolher(janela, seletor))
        return Seguir::Sair;
    report::Layout& R = blocos::LayoutJanela(layout);
    OpcoesPassoImpressao opcoes;
    // `preparar` is captured by reference. This holds only because `PassoImpressaoPadrao` runs all
    // copies before this function returns. Running it before each copy puts the picker's values
    // back on every copy.
    opcoes.antesDeCadaCopia = [&R, &preparar](int) { preparar(R); };
    PassoImpressaoPadrao(janela, R, opcoes);
    return Seguir::Continuar;
}

// The grid picker, shown before the mode is looked at; a cancelled pick prints nothing, never the products
// of an earlier job. The size of each product goes to `grade`k.
Seguir passoGrade(TFImprimeEtiqueta& janela, const QString& layout, std::initializer_list<db::Query*> barras)
{
    // Unlike `passoSeletor`, this shows the grid picker without first checking `ModoConhecido`.
    if (!blocos::Escolher(janela, SeletorProdutos3x1Grade(&janela)))
        return Seguir::Sair;
    report::Layout& R = blocos::LayoutJanela(layout);
    OpcoesPassoImpressao opcoes;
    // `grade1`..`grade3` take the sizes the picker left in `tamanho1`..`tamanho3`. The barcodes
    // are refitted to whatever rows the given slot queries hold at that copy.
    opcoes.antesDeCadaCopia = [&R, &janela, barras](int) {
        R.setVariable(QStringLiteral("grade1"), janela.tamanho1);
        R.setVariable(QStringLiteral("grade2"), janela.tamanho2);
        R.setVariable(QStringLiteral("grade3"), janela.tamanho3);
        barrasDosSlots(R, barras);
    };
    PassoImpressaoPadrao(janela, R, opcoes);
    return Seguir::Continuar;
}

} // namespace

// No copies are asked: the counts are the copies.
Seguir ImprimirLinhasDeTres(TFImprimeEtiqueta& janela, const QString& layout, bool dialogoNaVisualizacao,
                            bool barrasPorTamanho, bool doisPrecos)
{
    // Same order as the other picker blocks. An unknown mode prints nothing, and a cancelled
    // picker ends the job with `Sair`.
    if (!blocos::ModoConhecido())
        return Seguir::Continuar;
    if (!blocos::Escolher(janela, SeletorProdutos3x1Preco(&janela)))
        return Seguir::Sair;
    const TContextoImpressao& c = ContextoImpressao;
    const bool direta = c.TipoImpressaoAtual == ImpressaoDireta;
    report::Layout& R = blocos::LayoutJanela(layout);
    db::Query* posicoes[] = {janela.QProduto1, janela.QProduto2, janela.QProduto3};
    // Every filled slot is checked for both prices before the first row is printed. A product
    // missing one ends the whole job with `Sair`, with nothing printed.
    if (doisPrecos) {
        const std::pair<int, int> vagas[] = {{janela.qtdeprod1, janela.codprod1},
                                             {janela.qtdeprod2, janela.codprod2},
                                             {janela.qtdeprod3, janela.codprod3}};
        for (int i = 0; i < 3; ++i) {
            // A slot whose quantity is below 1 was left unused in the picker and is not checked.
            if (vagas[i].first < 1)
                continue;
            db::Query* q = posicoes[i];
            q->close();
            q->paramByName(QStringLiteral("codproduto")).setValue(vagas[i].second);
            q->open();
            // A code that finds no product is not checked. It reaches the rows below and prints as
            // that position's content.
            if (!q->isEmpty() &&
                !blocos::TemPrecos(janela, {{"preco", "Preço À Vista"}, {"precorevenda", "Preço À Prazo"}}, q))
                return Seguir::Sair;
        }
    }
    // Each row carries one product code per position and a copy count. The rows, not the copies
    // prompt, decide how many labels print.
    const std::vector<LinhaEtiquetas> linhas =
        DistribuirEmLinhasDeTres({{{janela.qtdeprod1, janela.codprod1},
                                   {janela.qtdeprod2, janela.codprod2},
                                   {janela.qtdeprod3, janela.codprod3}}});
    std::optional<report::DeclinedLabel> recusada;
    for (const LinhaEtiquetas& linha : linhas) {
        for (int i = 0; i < 3; ++i) {
            db::Query* q = posicoes[i];
            // Every row reloads all three slot queries, because the layout reads its three
            // positions from them.
            q->close();
            q->paramByName(QStringLiteral("codproduto")).setValue(linha.posicoes[size_t(i)]);
            q->open();
        }
        // Only when asked are the barcodes refitted. Otherwise each barcode keeps the symbology
        // stored in the layout.
        if (barrasPorTamanho)
            barrasDosSlots(R, {janela.QProduto1, janela.QProduto2, janela.QProduto3});
        // The row's count, passed through `LimitarCopias`, is printed as one job on the job's
        // printer.
        R.printOptions().copies = LimitarCopias(linha.copias);
        R.printOptions().printerName = c.ImpressoraImpressao;
        try {
            // Direct printing prepares and prints without a dialog. Preview shows the print dialog
            // only when `dialogoNaVisualizacao` is true.
            if (direta) {
                R.printOptions().showDialog = false;
                R.prepare();
                R.print();
            } else {
                R.printOptions().showDialog = dialogoNaVisualizacao;
                R.showPreview();
            }
        } catch (const report::DeclinedLabel& e) {
            // The user's "Não" leaves this row's labels out; the next rows print, and the print ends declined
            // (a queue of requests records why).
            if (!recusada)
                recusada.emplace(e);
        }
    }
    // The fields are cleared before a decline is rethrown, so a declined print leaves the window
    // as clean as a finished one. Any other exception leaves the loop here without clearing.
    janela.LimpaCampos();
    // Rethrown after every row has had its turn, so the caller still sees that the print was
    // declined.
    if (recusada)
        throw *recusada;
    return Seguir::Continuar;
}

Seguir BlocoEtiqueta2x1(TFImprimeEtiqueta& janela)
{
    // Two positions, each barcode fitted to the code of its slot query.
    return passoSeletor(janela, SeletorProdutos2x1(&janela), QStringLiteral("frxReportEtiqueta2x1"),
                        [&janela](report::Layout& R) { barrasDosSlots(R, {janela.QProduto1, janela.QProduto2}); });
}

Seguir BlocoEtiquetaDestacavel2x1(TFImprimeEtiqueta& janela)
{
    return passoSeletor(janela, SeletorProdutos2x1(&janela), QStringLiteral("frxReportEtiquetaDestacavel2x1"),
                        [&janela](report::Layout& R) { barrasDosSlots(R, {janela.QProduto1, janela.QProduto2}); });
}

Seguir BlocoDestacavel2x1ComLogo(TFImprimeEtiqueta& janela)
{
    return passoSeletor(janela, SeletorProdutos2x1ComLogo(&janela),
                        QStringLiteral("frxrprtEtiquetaDestacavel2x1ComLogo"), [&janela](report::Layout& R) {
                            R.setVariable(QStringLiteral("tamanho1"), janela.tamanho1);
                            R.setVariable(QStringLiteral("tamanho2"), janela.tamanho2);
                            R.setVariable(QStringLiteral("ref1"), janela.ref1);
                            R.setVariable(QStringLiteral("ref2"), janela.ref2);
                            barrasDosSlots(R, {janela.QProduto1, janela.QProduto2});
                        });
}

Seguir BlocoEtiqueta4x1ApenasTamanho(TFImprimeEtiqueta& janela)
{
    // Four positions, the only block here that uses `QProduto4`. Its sizes are
    // `tamanho1`..`tamanho4`.
    return passoSeletor(janela, SeletorProdutos4x1(&janela), QStringLiteral("frxrprtEtiqueta4x1ApenasTamanho"),
                        [&janela](report::Layout& R) {
                            R.setVariable(QStringLiteral("tamanho1"), janela.tamanho1);
                            R.setVariable(QStringLiteral("tamanho2"), janela.tamanho2);
                            R.setVariable(QStringLiteral("tamanho3"), janela.tamanho3);
                            R.setVariable(QStringLiteral("tamanho4"), janela.tamanho4);
                            barrasDosSlots(R, {janela.QProduto1, janela.QProduto2, janela.QProduto3,
                                               janela.QProduto4});
                        });
}

Seguir BlocoDestacavel2x1LogoTopo(TFImprimeEtiqueta& janela)
{
    return passoSeletor(janela, SeletorProdutos2x1LogoTopo(&janela),
                        QStringLiteral("frxrprtEtiquetaDestacavel2x1LogoTopo"), [&janela](report::Layout& R) {
                            R.setVariable(QStringLiteral("tamanho1"), janela.tamanho1);
                            R.setVariable(QStringLiteral("tamanho2"), janela.tamanho2);
                            R.setVariable(QStringLiteral("ref1"), janela.ref1);
                            R.setVariable(QStringLiteral("ref2"), janela.ref2);
                            // The barcode text comes from the picker's typed fields, not from the
                            // slot queries. The symbology is fitted below to that same text, so
                            // the two always agree in length.
                            R.setVariable(QStringLiteral("codigobarra1"), janela.codigobarra1);
                            R.setVariable(QStringLiteral("codigobarra2"), janela.codigobarra2);
                            // The tags carry the barcode typed in the picker.
                            ajustarBarras(R, {{"BarCode1", janela.codigobarra1}, {"BarCode2", janela.codigobarra2}});
                            // The configured picture is placed in both tag pictures on every copy.
                            blocos::FiguraConfigurada(R, {"Picture1", "Picture2"});
                        });
}

Seguir BlocoTresComPrecos(TFImprimeEtiqueta& janela)
{
    // No print dialog in preview, barcodes fitted to each slot's code, and both prices required of
    // every filled slot.
    return ImprimirLinhasDeTres(janela, QStringLiteral("frxrprt3por1compreco"), false, true, true);
}

Seguir BlocoTresComLogo(TFImprimeEtiqueta& janela)
{
    // Goes through the generic picker step, not the rows of three. The copies prompt of the
    // standard step applies, not the picker's quantities.
    return passoSeletor(janela, SeletorProdutos3x1Preco(&janela), QStringLiteral("frxrprt3x1comlogo"),
                        [&janela](report::Layout& R) {
                            barrasDosSlots(R, {janela.QProduto1, janela.QProduto2, janela.QProduto3});
                            blocos::FiguraConfigurada(R, {"Picture1", "Picture2", "Picture3"});
                        });
}

Seguir BlocoTresMOD6(TFImprimeEtiqueta& janela)
{
    // The print dialog is shown in preview. The two other flags take the declaration's defaults.
    return ImprimirLinhasDeTres(janela, QStringLiteral("frxR3por1MOD4"), true);
}

Seguir BlocoDestacavel2x1LogoTopoMOD2(TFImprimeEtiqueta& janela)
{
    return passoSeletor(janela, SeletorProdutos2x1LogoTopo(&janela),
                        QStringLiteral("frxrprtEtDestacavel2x1LogoTopoMOD2"),
                        [&janela](report::Layout& R) { barrasDosSlots(R, {janela.QProduto1, janela.QProduto2}); });
}

Seguir BlocoDestacavel2x1MOD2(TFImprimeEtiqueta& janela)
{
    return passoSeletor(janela, SeletorProdutos2x1(&janela), QStringLiteral("frxReportEtiquetaDestacavel2x1MOD2"),
                        [&janela](report::Layout& R) { barrasDosSlots(R, {janela.QProduto1, janela.QProduto2}); });
}

Seguir BlocoDestacavel2x1MOD3(TFImprimeEtiqueta& janela)
{
    return passoSeletor(janela, SeletorProdutos2x1ComLogo(&janela), QStringLiteral("frxrprtEtDestacavel2x1MOD3"),
                        [&janela](report::Layout& R) {
                            R.setVariable(QStringLiteral("tamanho1"), janela.tamanho1);
                            R.setVariable(QStringLiteral("tamanho2"), janela.tamanho2);
                            barrasDosSlots(R, {janela.QProduto1, janela.QProduto2});
                        });
}

Seguir BlocoGrade3x1MOD1(TFImprimeEtiqueta& janela)
{
    // The barcodes follow the product slot queries.
    return passoGrade(janela, QStringLiteral("frxREtiqueta3x1ComLogoMOD1"),
                      {janela.QProduto1, janela.QProduto2, janela.QProduto3});
}

Seguir BlocoGrade3x1MOD2(TFImprimeEtiqueta& janela)
{
    return passoGrade(janela, QStringLiteral("frxREtiqueta3x1ComLogoComPreco"),
                      {janela.QProduto1, janela.QProduto2, janela.QProduto3});
}

Seguir BlocoGrade3x1MOD3(TFImprimeEtiqueta& janela)
{
    // The barcodes follow the grid slot queries `QProdutoGrade1`..`3` instead, so each size's own
    // code decides the symbology.
    return passoGrade(janela, QStringLiteral("frxREtiqueta3x1ComLogoMOD3"),
                      {janela.QProdutoGrade1, janela.QProdutoGrade2, janela.QProdutoGrade3});
}

QList<QPair<int, BlocoModelo>> BlocosSeletores()
{
    // Each pair is a catalogue position and the block that prints it. The positions are not listed
    // in ascending order.
    return {
        {62, &BlocoEtiqueta2x1},          {69, &BlocoEtiquetaDestacavel2x1}, {70, &BlocoDestacavel2x1ComLogo},
        {71, &BlocoEtiqueta4x1ApenasTamanho}, {72, &BlocoDestacavel2x1LogoTopo}, {73, &BlocoTresComPrecos},
        {74, &BlocoTresComLogo},          {97, &BlocoTresMOD6},
        {98, &BlocoDestacavel2x1LogoTopoMOD2}, {126, &BlocoDestacavel2x1MOD2}, {129, &BlocoDestacavel2x1MOD3},
        {123, &BlocoGrade3x1MOD1},        {124, &BlocoGrade3x1MOD2},        {125, &BlocoGrade3x1MOD3},
    };
}
