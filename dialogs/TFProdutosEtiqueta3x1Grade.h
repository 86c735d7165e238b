// "Produtos para Etiqueta Com Grade": three clothing products for one row of labels, each with a grade (size)
// and a colour of its own grid. OK opens the main window's slot queries on the products and on the chosen
// variants and writes the size texts; Cancel and the close button hand back `cancelado` True. The choices
// stay for the next job; each show reads the products again and reopens a kept product's grades and colours
// on it, so what is kept is still a variant of that product.
#pragma once

#include "dialogs/ListaVariantes.h"
#include "dialogs/TFSeletorProdutos.h"

#include <vector>

class QPushButton;
class TDBLookupComboBoxC;
namespace db {
class Query;
}

class TFProdutosEtiqueta3x1Grade : public TFSeletorProdutos {
    Q_OBJECT
public:
    explicit TFProdutosEtiqueta3x1Grade(QWidget* parent = nullptr);

    QLineEdit* edt1 = nullptr;
    QLineEdit* edt2 = nullptr;
    QLineEdit* edt3 = nullptr;
    LookupProduto* DBLookupComboBox1 = nullptr; // products
    LookupProduto* DBLookupComboBox2 = nullptr;
    LookupProduto* DBLookupComboBox3 = nullptr;
    TDBLookupComboBoxC* DBLookupComboBox4 = nullptr; // grades
    TDBLookupComboBoxC* DBLookupComboBox5 = nullptr;
    TDBLookupComboBoxC* DBLookupComboBox6 = nullptr;
    TDBLookupComboBoxC* DBLookupComboBox7 = nullptr; // colours
    TDBLookupComboBoxC* DBLookupComboBox8 = nullptr;
    TDBLookupComboBoxC* DBLookupComboBox9 = nullptr;
    QPushButton* btnBtn_QtdEtOk = nullptr;
    QPushButton* btnBtn_QtdCancel = nullptr;
    // Every variant of the slot's product, by its size name (a size in two colours is listed twice).
    db::Query* QListaGrade1 = nullptr;
    db::Query* QListaGrade2 = nullptr;
    db::Query* QListaGrade3 = nullptr;
    // The colours of the slot's product.
    db::Query* QListaCor1 = nullptr;
    db::Query* QListaCor2 = nullptr;
    db::Query* QListaCor3 = nullptr;
    // The size of a grade row.
    db::Query* QTam = nullptr;

    const ListaVariantes& grade(int slot) const { return m_grades.at(size_t(slot - 1)); }
    const ListaVariantes& cor(int slot) const { return m_cores.at(size_t(slot - 1)); }

public Q_SLOTS:
    void btnBtn_QtdEtOkClick();
    void btnBtn_QtdCancelClick();

protected:
    void AjustarExtras() override;
    void SaidaCodigo(SlotProduto& slot) override;
    void SaidaLookup(SlotProduto& slot) override;

private:
    // Grades and colours follow the slot's product: a grid product offers its own, any other none.
    // `focar`: the user left the product for the grade, which then takes the focus.
    void seguirProduto(SlotProduto& slot, bool focar);
    int tamanhoDaGrade(const QVariant& codgrade);

    std::vector<ListaVariantes> m_grades;
    std::vector<ListaVariantes> m_cores;
};

extern TFProdutosEtiqueta3x1Grade* FProdutosEtiqueta3x1Grade;

// The picker of the run, created on first use.
TFProdutosEtiqueta3x1Grade& SeletorProdutos3x1Grade(QWidget* parent = nullptr);
