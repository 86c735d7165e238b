// Blocks of the butcher and bakery labels (60 x 90 and 60 x 40 mm) and of the 4 x 4 labels (packing date,
// price by barcode length, the weighed product, supplier and wholesale), with the steps they share: the
// product data of the job, the butcher query with its expiry date, the shop's logo and the label's ending.
#pragma once

#include "dialogs/TFInfoProdutos.h"
#include "dispatch/Imprimir.h"

#include <QList>
#include <QPair>
#include <optional>

namespace report {
class Layout;
}
class TFInformacoesFabricante;

// Every block of this group with its catalogue position.
QList<QPair<int, BlocoModelo>> BlocosAcougue();

// ---- 60 x 90 and 60 x 40 mm ----
Seguir BlocoAcougue6x9(TFImprimeEtiqueta& janela);          // "6cm Largura x 9cm Altura = 1 Etiqueta - Açougue"
Seguir BlocoPadaria6x9(TFImprimeEtiqueta& janela);          // "... 9cm ... - Padaria"
Seguir BlocoIngredientes6x4MOD8(TFImprimeEtiqueta& janela); // "6cm Largura x 4cm Altura = 1 Etiqueta MOD8"
Seguir BlocoTexto6x4MOD9(TFImprimeEtiqueta& janela);        // "... 4cm ... MOD9"
Seguir BlocoAcougue6x9Mod2(TFImprimeEtiqueta& janela);      // "... 9cm ... - Açougue 2"
Seguir BlocoAcougue6x9Receita(TFImprimeEtiqueta& janela);   // "... 9cm ... - Açougue R"
Seguir BlocoAcougue6x9Ima(TFImprimeEtiqueta& janela);       // "... 9cm ... - Açougue 3"
Seguir BlocoAcougue6x9MOD4(TFImprimeEtiqueta& janela);      // "... 9cm ... - Açougue 4"
Seguir BlocoAcougue6x4(TFImprimeEtiqueta& janela);          // "... 4cm ... - Açougue"
Seguir BlocoAcougue6x4Receita(TFImprimeEtiqueta& janela);   // "... 4cm ... - Açougue 2"
Seguir BlocoAcougue6x4Ima(TFImprimeEtiqueta& janela);       // "... 4cm ... - Açougue 3"
Seguir BlocoAcougue6x4Manual(TFImprimeEtiqueta& janela);    // "... 4cm ... - Açougue 4"

// ---- 4 x 4 cm ----
Seguir Bloco4x4MOD14(TFImprimeEtiqueta& janela);
Seguir Bloco4x4MOD21(TFImprimeEtiqueta& janela);
Seguir Bloco4x4MOD22(TFImprimeEtiqueta& janela);
Seguir Bloco4x4MOD23(TFImprimeEtiqueta& janela);
Seguir Bloco4x4MOD15(TFImprimeEtiqueta& janela);
Seguir Bloco4x4MOD17(TFImprimeEtiqueta& janela);
Seguir Bloco4x4MOD16(TFImprimeEtiqueta& janela);
Seguir Bloco4x4MOD18(TFImprimeEtiqueta& janela);
Seguir Bloco4x4MOD19(TFImprimeEtiqueta& janela);
Seguir Bloco4x4MOD20(TFImprimeEtiqueta& janela);

namespace acougue {

enum class DialogoDados { InfoProdutos, InfoProdutosMod21 };

// The product data of this job: the dialog, opened with the product's description; what it hands back is
// also left in the main window's fields. Nothing when it closed without "Gravar" (the job prints nothing).
// `quantidadeObrigatoria`: the label's price is made of the quantity, so the dialog takes none without one.
std::optional<DadosInfoProduto> PassoDadosProduto(TFImprimeEtiqueta& janela,
                                                  DialogoDados qual = DialogoDados::InfoProdutos,
                                                  bool quantidadeObrigatoria = false);
// The butcher query of the current product for a packing date "dd/mm/yyyy" (expiry = date + shelf life).
void PassoConsultaAcougue(TFImprimeEtiqueta& janela, const QString& dataFabricacao);
// The shop's logo (settings `imagemproduto`) in a picture object; no logo configured leaves it empty.
void PassoLogo(report::Layout& R, const QString& objeto = QStringLiteral("Picture1"));
// The preview, whatever the print mode: no copies asked; printing is done from the preview.
void VisualizacaoFixa(report::Layout& R);
// One label: printed once in direct mode (no copies asked), or previewed; the search is kept.
void ImpressaoUnica(TFImprimeEtiqueta& janela, report::Layout& R);
// Fills the manufacturer dialog's companies from the issuer query and the settings row.
void PrepararInformacoesFabricante(TFImprimeEtiqueta& janela, TFInformacoesFabricante& dialogo);

} // namespace acougue
