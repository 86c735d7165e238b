// "Lista de Clientes": the shop's customers; prints an address label of the customer on the current row, by
// the settings row's model: the small 60 x 30 label (one per press), the 60 x 90 shipping label with the shop's
// address, its logo and "copy de total" per copy, or, for any other model, a preview of the large label.
// Opened by the main window's "Cliente"; a fresh form per opening.
#pragma once

#include <QDialog>
#include <memory>

class QButtonGroup;
class QLineEdit;
class QPushButton;
class TDBGridC;
class TEnterTabC;

namespace db {
class Connection;
class Query;
} // namespace db
namespace report {
class QueryDataSource;
}

class TFEtiquetaCliente : public QDialog {
    Q_OBJECT
public:
    explicit TFEtiquetaCliente(QWidget* parent = nullptr, db::Connection* conexao = nullptr);
    ~TFEtiquetaCliente() override;

    QLineEdit* EditCodCliente;
    QLineEdit* EditRazaosocialnome;
    TDBGridC* DBGridC1;
    QPushButton* BitBtn5; // first
    QPushButton* BitBtn6; // previous
    QPushButton* BitBtn7; // next
    QPushButton* BitBtn8; // last
    QButtonGroup* RadioGroup1; // " Ordenação ", ids 0..3
    QPushButton* BitBtn2;      // "Imprimir"
    QPushButton* btSair;       // "Sair"
    TEnterTabC* EnterTabC1;
    db::Query* QClienteEtiqueta;
    db::Query* QDadosEmitente;

    // The shipping label's copy counter, written by the copies dialog.
    int Qtd_imprime = 0;

public Q_SLOTS:
    void FormShow();
    void EditCodClienteChange();
    void EditRazaosocialnomeChange();
    void RadioGroup1Click();
    void BitBtn2Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    db::Connection* m_conexao;
    std::unique_ptr<report::QueryDataSource> m_dadosCliente;
    std::unique_ptr<report::QueryDataSource> m_dadosEmitente;
};

extern TFEtiquetaCliente* FEtiquetaCliente;
