// "Produtos Para Etiqutas Com Grade": three clothing products for one row of labels, each with a size of its
// grid. OK opens the main window's slot queries on the products and on the chosen sizes and writes the size
// texts; Cancel and the close button hand back `cancelado` True. The choices stay for the next job; each show
// reads the products again and reopens a kept product's sizes on it.
#pragma once

#include "dialogs/ListaVariantes.h"
#include "dialogs/TFSeletorProdutos.h"

#include <vector>

class QPushButton;
class TDBLookupComboBoxC;
namespace db {
class Query;
}

class TFProdutos3x1Grade : public TFSeletorProdutos {
    Q_OBJECT
public:
    explicit TFProdutos3x1Grade(QWidget* parent = nullptr);

    QLineEdit* edt1 = nullptr;
    QLineEdit* edt2 = nullptr;
    QLineEdit* edt3 = nullptr;
    LookupProduto* DBLookupComboBox1 = nullptr; // products
    LookupProduto* DBLookupComboBox2 = nullptr;
    LookupProduto* DBLookupComboBox3 = nullptr;
    TDBLookupComboBoxC* DBLookupComboBox4 = nullptr; // sizes
    TDBLookupComboBoxC* DBLookupComboBox5 = nullptr;
    TDBLookupComboBoxC* DBLookupComboBox6 = nullptr;
    QPushButton* btnBtn_QtdEtOk = nullptr;
    QPushButton* btnBtn_QtdCancel = nullptr;
    // The sizes of the slot's product in the shop's size order (a size in two colours is listed twice).
    db::Query* QGradeProduto1 = nullptr;
    db::Query* QGradeProduto2 = nullptr;
    db::Query* QGradeProduto3 = nullptr;

    const ListaVariantes& tamanho(int slot) const { return m_tamanhos.at(size_t(slot - 1)); }

public Q_SLOTS:
    void btnBtn_QtdEtOkClick();
    void btnBtn_QtdCancelClick();

protected:
    void AjustarExtras() override;
    void SaidaCodigo(SlotProduto& slot) override;
    void SaidaLookup(SlotProduto& slot) override;

private:
    void seguirProduto(SlotProduto& slot);

    std::vector<ListaVariantes> m_tamanhos;
};

extern TFProdutos3x1Grade* FProdutos3x1Grade;

// The picker of the run, created on first use.
TFProdutos3x1Grade& SeletorProdutosGrade3x1(QWidget* parent = nullptr);
