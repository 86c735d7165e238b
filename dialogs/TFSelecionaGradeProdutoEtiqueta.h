// The grade picker: a product by its code (or from the list of descriptions) and one of its grades. "OK"
// with a product chosen opens the main window's first product slot `QProduto1` on it; "Cancelar" closes
// that slot. The grade chosen is shown only. Created at start-up; no label model opens it today.
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class TDBLookupComboBoxC;

namespace db {
class Connection;
class Query;
} // namespace db
namespace Ui {
class TFSelecionaGradeProdutoEtiqueta;
}

class TFSelecionaGradeProdutoEtiqueta : public QDialog {
    Q_OBJECT
public:
    // `conexao`: the main window's connection (default: the main window's when the picker is shown).
    explicit TFSelecionaGradeProdutoEtiqueta(QWidget* parent = nullptr, db::Connection* conexao = nullptr);
    ~TFSelecionaGradeProdutoEtiqueta() override;

    Ui::TFSelecionaGradeProdutoEtiqueta* ui;
    QLineEdit* edt1;                       // "Codígo"
    TDBLookupComboBoxC* DBLookupComboBox1; // "Descrição"
    TDBLookupComboBoxC* DBLookupComboBox4; // "Grade"
    QPushButton* btnBtn_QtdEtOk;
    QPushButton* btnBtn_QtdCancel;
    // An empty choice (code 0) and then every product, by description.
    db::Query* QListaProduto;
    // The grades of every product (`codgrade`, `codproduto`, `gradecompleta`, `nomegrade`, `cor`); filtered
    // by the product typed in `edt1`.
    db::Query* QListaGrade;

    // The SQL of QListaGrade.
    static QString ComandoListaGrade();

public Q_SLOTS:
    void FormShow();
    void edt1Exit();
    void btnBtn_QtdEtOkClick();
    void btnBtn_QtdCancelClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    db::Connection* conexao() const;

    db::Connection* m_conexao;
};

extern TFSelecionaGradeProdutoEtiqueta* FSelecionaGradeProdutoEtiqueta;
