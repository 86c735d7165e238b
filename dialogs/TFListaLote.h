// "Lista Lote": the lots of the current product in the custom grid, the last one selected; "Imprimir" closes
// it and the lot on which the grid stands is the one the label prints (its layout reads the dialog's report
// dataset "frxDBDLote"). Closing it any other way (Escape, the close box) is a cancel: `cancelar` is true
// unless "Imprimir" closed it with a lot selected. "Imprimir" on a product without lots says so and closes
// as a cancel. Created at start-up; the query is read again at every showing and stays open for the layout.
#pragma once

#include "dialogs/DialogoLote.h"

class QPushButton;

class TFListaLote : public DialogoLote {
    Q_OBJECT
public:
    // `conexao`: the main connection (default: the main window's when the dialog is shown).
    explicit TFListaLote(QWidget* parent = nullptr, db::Connection* conexao = nullptr);

    TDBGridC* DBGrid7;
    QPushButton* BitBtn2; // "Imprimir"
    // `numerolote`, `datacompra`, `datavalidade` (and their keys) of the product's lots.
    db::Query* QListaLote;

public Q_SLOTS:
    void FormShow() override;
    void BitBtn2Click();
};

extern TFListaLote* FListaLote;
TFListaLote& CaixaListaLote(QWidget* parent = nullptr);
