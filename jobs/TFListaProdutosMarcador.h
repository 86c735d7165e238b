// "Lista Produtos": every product with its barcodes and prices; the user marks the products to print (one
// by one in the grid's marker column, or all listed ones with "Marcar Todos") and prints the marked rows, in
// the list's order, on the A4 sheet of the print context's model, page after page, each page one job on the
// context's printer (or one preview). Marks live in this list only: several stations share the product
// table, so the form never writes `produto.marcadoretiqueta`, and every opening starts with nothing marked.
// Opened by the dispatcher for its four A4 models; a fresh form per opening.
#pragma once

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QPushButton;
class TDBGridC;

namespace db {
class Connection;
class Query;
} // namespace db

class TFListaProdutosMarcador : public QDialog {
    Q_OBJECT
public:
    explicit TFListaProdutosMarcador(QWidget* parent = nullptr, db::Connection* conexao = nullptr);
    ~TFListaProdutosMarcador() override;

    TDBGridC* DBGridC1;
    QPushButton* BitBtn1; // "Imprimir"
    QPushButton* BitBtn2; // "Cancelar"
    QButtonGroup* RadioGroup1; // " Ordernar Por ", ids 0..5
    QCheckBox* chkMarcador;    // "Marcar Todos"
    QCheckBox* chkEstoque;     // "Somente Estoque"
    QLabel* imgTrue;
    QLabel* imgFalse;
    db::Query* QListaProduto;

    // The list's filter as the boxes say: the stock box, and while printing, the marks.
    static QString FiltroLista(bool somenteEstoque, bool somenteMarcados);

public Q_SLOTS:
    void FormShow();
    void RadioGroup1Click();
    void chkEstoqueClick();
    void chkMarcadorClick();
    void BitBtn1Click();
    void BitBtn2Click();
    // The window's close box and Esc: what "Cancelar" does.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void aplicarFiltro(bool somenteMarcados);
    db::Connection* m_conexao;
};

extern TFListaProdutosMarcador* FListaProdutosMarcador;
