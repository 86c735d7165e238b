// "Produtos Com Preços Alterados": the products whose price changed and whose change has no label yet (the
// shop's other programs write `alteracaodepreco`), one row per product and barcode. The user marks rows and
// "Imprimir" prints one 100 x 29 mm gondola label per marked row (a direct print says first how many labels of
// how many products go, and asks), with the layout of its barcode length, and flags the product's changes
// printed once its label was printed (a direct print that went through, or a print from the preview). Opened by
// the main window's "Preços Alt.", created afresh for every showing.
#pragma once

#include <QDialog>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class TDBGridC;

namespace db {
class Connection;
class Query;
} // namespace db
namespace report {
class QueryDataSource;
}
namespace Ui {
class TFProdutosPrecoAlteradoEtiqueta;
}

class TFProdutosPrecoAlteradoEtiqueta : public QDialog {
    Q_OBJECT
public:
    explicit TFProdutosPrecoAlteradoEtiqueta(QWidget* parent = nullptr, db::Connection* conexao = nullptr);
    ~TFProdutosPrecoAlteradoEtiqueta() override;

    Ui::TFProdutosPrecoAlteradoEtiqueta* ui;
    QLineEdit* Edit2; // "Código"
    QLineEdit* Edit3; // "Código De Barras"
    QLineEdit* Edit4; // "Descrição"
    TDBGridC* DBGridC1;
    QMenu* PopupMenu1;
    QAction* MarcarComoImpresso1;
    QPushButton* BitBtn1; // "Imprimir"
    QPushButton* BitBtn2; // "Cancelar"
    QCheckBox* chkMarcador;
    QButtonGroup* RadioGroup1; // ordering, ids 0..3
    QLabel* imgTrue;
    QLabel* imgFalse;

    db::Query* QListaProdutos;
    db::Query* QAtualizaCampoImpresso;
    db::Query* QMarcarTodos;

    static QString ComandoListaProdutos();

public Q_SLOTS:
    void FormShow();
    void Edit2KeyUp();
    void Edit3KeyUp();
    void Edit4KeyUp();
    void MarcarComoImpresso1Click();
    void BitBtn1Click(); // the print run
    void BitBtn2Click();
    void chkMarcadorClick();
    void RadioGroup1Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    db::Connection* conexao() const;
    void flagImpresso(qint64 codproduto);
    void recarregar();

    db::Connection* m_conexao;
    std::unique_ptr<report::QueryDataSource> m_dataset;
};

extern TFProdutosPrecoAlteradoEtiqueta* FProdutosPrecoAlteradoEtiqueta;
