// "Etiqueta Avulsa": one 100 x 29 mm label composed by hand: up to twelve lines of quantity, product code and
// line value (quantity x the product's price, fixed point), a product name of two lines and the total of the
// values as shown. A preview on the form shows the label while it is filled; printed only with the model
// "10cm Largura x 3cm  Altura = 1 Etiqueta". Opened by the main window's "Avulsa"; a fresh form per opening.
#pragma once

#include "platform/rtl/Currency.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class TEnterTabC;

namespace db {
class Connection;
class Query;
} // namespace db

class TFEtiquetaAvulsaMod1 : public QDialog {
    Q_OBJECT
public:
    explicit TFEtiquetaAvulsaMod1(QWidget* parent = nullptr, db::Connection* conexao = nullptr);

    // Line k (1..12): quantity edt[3k-3], code edt[3k-2], value edt[3k-1] (edt1..edt36); previews alike.
    QLineEdit* edt[36];
    QLabel* lbl[36];
    QLineEdit* edtNomeProduto;
    QLineEdit* edtNomeProduto2;
    QLabel* lblNomeProduto;
    QLabel* lblNomeProduto2;
    QLabel* lblTotal;
    QLabel* lblProduto;
    QLabel* lblEstoque;
    QLabel* lblUnitario;
    QPushButton* BtnImprimir;
    QPushButton* BtnLimpar;
    QPushButton* BtnSair;
    TEnterTabC* ACBrEnterTab1;
    db::Query* QPesquisaProduto;

    // Value of the last lookup (quantity x price), 0 when the product was not found.
    rtl::Currency ValorLinha;

    // Looks the product up and sets ValorLinha and the information panel. False (with a message) when the
    // quantity or the code is not a number.
    bool PesquisaProduto(const QString& qtd, const QString& codproduto);
    // A money text of this form ("R$1.234,50") as a value; empty is 0.
    static rtl::Currency pegavalor(const QString& texto);
    static QString textoDinheiro(rtl::Currency valor);
    void calculatotal();
    void limpacampos();

public Q_SLOTS:
    void BtnImprimirClick();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void entrarLinha(int linha);
    void sairQuantidade(int linha);
    void sairCodigo(int linha);
    void preencherValor(int linha);
    db::Connection* m_conexao;
};

extern TFEtiquetaAvulsaMod1* FEtiquetaAvulsaMod1;
