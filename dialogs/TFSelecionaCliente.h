// The customer picker of the loyalty-card labels: up to three customers, one per slot. "OK" hands each
// slot's customer name and loyalty code to the main window (an empty slot empties both) and clears
// `cancelado`; with no customer in any slot it says so and stays open; "Cancelar", Escape and the window's close box set `cancelado`. Created at start-up and shown
// modally by the label code; the choices stay in the boxes for the next time.
#pragma once

#include <QDialog>

class QGroupBox;
class QPushButton;
class TDBLookupComboBoxC;
class TEnterTabC;

namespace db {
class Connection;
class Query;
} // namespace db
namespace Ui {
class TFSelecionaCliente;
}

class TFSelecionaCliente : public QDialog {
    Q_OBJECT
public:
    // `conexao`: the main window's connection (default: the main window's when the picker is shown).
    explicit TFSelecionaCliente(QWidget* parent = nullptr, db::Connection* conexao = nullptr);
    ~TFSelecionaCliente() override;

    Ui::TFSelecionaCliente* ui;
    QGroupBox* GroupBox1;
    QGroupBox* GroupBox2;
    QGroupBox* GroupBox3;
    TDBLookupComboBoxC* DBLookupComboBox1;
    TDBLookupComboBoxC* DBLookupComboBox2;
    TDBLookupComboBoxC* DBLookupComboBox3;
    QPushButton* Btn_QtdEtOk;
    QPushButton* Btn_QtdCancel;
    TEnterTabC* ACBrEnterTab1;
    // Every customer ordered by name (`codcliente`, `razaosocialnome`, `codfidelidade`), one list per box.
    db::Query* QListaCliente;
    db::Query* QListaCliente2;
    db::Query* QListaCliente3;

    int CodCliente = 0; // kept with the form; nothing reads it

public Q_SLOTS:
    void FormShow();
    void Btn_QtdEtOkClick();
    void Btn_QtdCancelClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    db::Connection* m_conexao;
};

extern TFSelecionaCliente* FSelecionaCliente;
