/*
 * Sets up the sixteen-slot adhesive picker with a search button per slot, registered for the
 * product search under ProdutosEtiquetasAdesivas.
 */
#include "dialogs/TFProdutosEtiquetasAdesivas.h"

#include "platform/vcl/Forms.h"

TFProdutosEtiquetasAdesivas* FProdutosEtiquetasAdesivas = nullptr;

// Four per column gives four columns of four, with the list sorted by description. Names go to
// slots in list order: slot 1 gets BitBtn7, slot 7 gets BitBtn6 and slot 8 gets BitBtn8. All
// sixteen are needed.
TFProdutosEtiquetasAdesivas::TFProdutosEtiquetasAdesivas(QWidget* parent)
    : TFSeletorAdesivoA4(QStringLiteral("Produtos para Etiqueta Adesiva A4"),
                         QStringLiteral("select codproduto, descricao, preco from produto\norder by descricao"), 16, 4,
                         {QStringLiteral("BitBtn7"), QStringLiteral("BitBtn1"), QStringLiteral("BitBtn2"),
                          QStringLiteral("BitBtn3"), QStringLiteral("BitBtn4"), QStringLiteral("BitBtn5"),
                          QStringLiteral("BitBtn6"), QStringLiteral("BitBtn8"), QStringLiteral("BitBtn9"),
                          QStringLiteral("BitBtn10"), QStringLiteral("BitBtn11"), QStringLiteral("BitBtn12"),
                          QStringLiteral("BitBtn13"), QStringLiteral("BitBtn14"), QStringLiteral("BitBtn15"),
                          QStringLiteral("BitBtn16")},
                         QStringLiteral("ProdutosEtiquetasAdesivas"), parent)
{
    setObjectName(QStringLiteral("FProdutosEtiquetasAdesivas"));
}

TFProdutosEtiquetasAdesivas& SeletorProdutosEtiquetasAdesivas(QWidget* parent)
{
    return vcl::ensureForm(FProdutosEtiquetasAdesivas, parent);
}
