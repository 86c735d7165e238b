// The step that ends nearly every model block: in direct mode the copies (copies dialog, single printing or
// the mobile request) printed on the job's printer, copies that come out alike as one job with their count;
// in preview mode one preview. Blocks that deviate say how through the options.
#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace report {
class Layout;
}
class TFImprimeEtiqueta;

struct OpcoesPassoImpressao {
    // False: the block has set `QuantidadeImpressao` itself (its own dialog); no copies are asked.
    bool perguntarCopias = true;
    // Run before each copy is prepared (variables that change per copy), with the copy number from 1. Without
    // it the layout is prepared once for all the copies; with it each copy is prepared and copies still alike
    // share a job, so a copy may go to the printer after the next copy's hook has run. Before a question of
    // the direct step (the copies, `depoisDasCopias`) it also runs once for copy 1, so the barcodes of what
    // will print are checked first.
    std::function<void(int copia)> antesDeCadaCopia{};
    // True when `antesDeCadaCopia` asks the user for each copy's data: it is then not run ahead of the copies
    // dialog to check the barcodes, which are checked as each copy prints.
    bool perguntaACadaCopia = false;
    // Direct printing only: run once the copies are known, before anything prints (prompts that come after
    // the copies dialog); false prints nothing.
    std::function<bool()> depoisDasCopias{};
    // Clear the main window's search edits after each job printed / after the preview.
    bool limparCamposNaImpressao = true;
    bool limparCamposAposVisualizacao = true;
    // False: direct printing keeps the layout's own ShowDialog, so the print dialog opens before the job.
    bool desligarDialogoNaImpressao = true;
    // ShowDialog of the layout while previewing (printing from the preview asks for the printer).
    bool dialogoNaVisualizacao = true;
};

// The print mode `tipo` as one of the two modes, matched apart from letter case. Any other text can neither
// print nor preview: the user is told why nothing printed (a mobile request is refused with that reason) and
// nothing comes back.
std::optional<QString> TipoImpressaoValido(const TFImprimeEtiqueta& janela, const QString& tipo);

// The copies part of the standard step, for blocks that ask something between the copies and the print:
// the mobile request's count, else the copies dialog unless single printing is on; the count (limited as
// every print loop limits it) is left in `QuantidadeImpressao` and returned.
int PerguntarCopiasPadrao(TFImprimeEtiqueta& janela);

// Prints or previews `R` as the print context says. Returns the number of copies printed.
int PassoImpressaoPadrao(TFImprimeEtiqueta& janela, report::Layout& R, const OpcoesPassoImpressao& opcoes = {});

// The standard step with the block's data (variables, pictures, barcodes) set again by `preparar` before each
// copy and before the preview, so nothing of an earlier job prints; no `preparar` prepares once.
int PassoComPreparo(TFImprimeEtiqueta& janela, report::Layout& R, std::function<void()> preparar,
                    OpcoesPassoImpressao opcoes = {});

// The options of a block that keeps the main window's search edits after printing and after the preview.
OpcoesPassoImpressao SemLimparCampos();
