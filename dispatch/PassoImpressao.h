// The step that ends nearly every model block: in direct mode the copies (copies dialog, single printing or
// the mobile request) and one prepare-and-print job per copy on the job's printer; in preview mode one
// preview. Blocks that deviate say how through the options.
#pragma once

#include <functional>

namespace report {
class Layout;
}
class TFImprimeEtiqueta;

struct OpcoesPassoImpressao {
    // False: the block has set `QuantidadeImpressao` itself (its own dialog); no copies are asked.
    bool perguntarCopias = true;
    // Run before each copy is prepared (variables that change per copy), with the copy number from 1.
    std::function<void(int copia)> antesDeCadaCopia;
    // Clear the main window's search edits after each copy printed / after the preview.
    bool limparCamposNaImpressao = true;
    bool limparCamposAposVisualizacao = true;
    // False: direct printing keeps the layout's own ShowDialog, so the print dialog opens before the job.
    bool desligarDialogoNaImpressao = true;
    // ShowDialog of the layout while previewing (printing from the preview asks for the printer).
    bool dialogoNaVisualizacao = true;
};

// Prints or previews `R` as the print context says. Returns the number of copies printed.
int PassoImpressaoPadrao(TFImprimeEtiqueta& janela, report::Layout& R, const OpcoesPassoImpressao& opcoes = {});
