/*
 * Reuses the product-data dialog with only the description and the packing date visible. It keeps
 * the parent's checks, its hand-back and its clearing on close.
 */
#include "dialogs/TFInfoProdutosMod21.h"

#include "platform/vcl/Forms.h"
#include "ui_TFInfoProdutos.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

TFInfoProdutosMod21* FInfoProdutosMod21 = nullptr;

TFInfoProdutosMod21::TFInfoProdutosMod21(QWidget* parent) : TFInfoProdutos(parent)
{
    setObjectName(QStringLiteral("FInfoProdutosMod21"));
    // The widgets are hidden, not removed, so BitBtn1Click and done still read and clear them as
    // in the parent.
    for (QWidget* w : std::initializer_list<QWidget*>{ui->Label3, ui->edtHoraFabricacao, ui->Label4, ui->edtQtd,
                                                      ui->Label5, ui->edtOrigem, ui->Label6, ui->edtCnpjOrigem,
                                                      ui->Label7, ui->edtIma, ui->RadioGroup1})
        w->hide();
    // Shrinks the window to the fields that remain.
    adjustSize();
}

TFInfoProdutosMod21& CaixaInfoProdutosMod21(QWidget* parent)
{
    return vcl::ensureForm(FInfoProdutosMod21, parent);
}
