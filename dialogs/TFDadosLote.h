// "Dados do Lote": the lots of the current product, the first one selected; the lot on which the grid stands
// when "OK" closes the dialog is the one the label prints (its layout reads the dialog's report dataset
// "frxDBDadosLote"). `cancelar` is true unless "OK" closed it ("Cancelar", Escape or the close box).
// Created at start-up; the query is read again at every showing and stays open for the layout.
#pragma once

#include "dialogs/DialogoLote.h"

class QLabel;
class QPushButton;

class TFDadosLote : public DialogoLote {
    Q_OBJECT
public:
    // `conexao`: the main connection (default: the main window's when the dialog is shown).
    explicit TFDadosLote(QWidget* parent = nullptr, db::Connection* conexao = nullptr);

    QLabel* Label1; // "Selecionar Lote"
    TDBGridC* dbgLote;
    QPushButton* Btn_QtdEtOk;   // "OK"
    QPushButton* Btn_QtdCancel; // "Cancelar"
    // `numerolote`, `quantidadelote`, `datacompra`, `datavalidade`, `status` of the product's lots.
    db::Query* QDadosLote;

public Q_SLOTS:
    void FormShow() override;
    void Btn_QtdEtOkClick();
    void Btn_QtdCancelClick();
};

extern TFDadosLote* FDadosLote;
// The dialog of the start-up variable, created when it is empty.
TFDadosLote& CaixaDadosLote(QWidget* parent = nullptr);
