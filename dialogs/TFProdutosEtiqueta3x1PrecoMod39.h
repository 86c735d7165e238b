// "Produtos para Etiqueta Com Preços" of the MOD 39 and MOD 40 strips: three products (a product with two
// barcodes is listed once per barcode), each shown with its price. OK checks the filled slots (a barcode,
// a term price above 0) and previews the form's own strip, from which the user prints; the form stays open
// for more. Only filled slots print: an empty slot is a blank position. Closing empties the slots.
#pragma once

#include "dialogs/TFSeletorProdutos.h"

#include <array>
#include <memory>

class QPushButton;
namespace report {
class Layout;
class MemoryDataSource;
} // namespace report
namespace vcl {
class CurrencyEdit;
}

class TFProdutosEtiqueta3x1PrecoMod39 : public TFSeletorProdutos {
    Q_OBJECT
public:
    explicit TFProdutosEtiqueta3x1PrecoMod39(QWidget* parent = nullptr);
    ~TFProdutosEtiqueta3x1PrecoMod39() override;

    QLineEdit* edt1 = nullptr;
    QLineEdit* edt2 = nullptr;
    QLineEdit* edt3 = nullptr;
    LookupProduto* DBLookupComboBox1 = nullptr;
    LookupProduto* DBLookupComboBox2 = nullptr;
    LookupProduto* DBLookupComboBox3 = nullptr;
    vcl::CurrencyEdit* CurrencyEdit1 = nullptr; // the product's price, shown only
    vcl::CurrencyEdit* CurrencyEdit2 = nullptr;
    vcl::CurrencyEdit* CurrencyEdit3 = nullptr;
    QPushButton* btnBtn_QtdEtOk = nullptr;
    QPushButton* btnBtn_QtdCancel = nullptr;

    // The form's own strip ("frxR3por1MOD39", "frxR3por1MOD40").
    report::Layout& layout() const;

public Q_SLOTS:
    void HabilitarPreco(bool status);
    void btnBtn_QtdEtOkClick();
    void btnBtn_QtdCancelClick();
    // Every close: slots emptied, the list closed.
    void FormClose();

protected:
    // `dono`: the class whose layout the form prints.
    TFProdutosEtiqueta3x1PrecoMod39(QWidget* parent, const QString& dono, const QString& nomeLayout);
    void SaidaCodigo(SlotProduto& slot) override;
    void SaidaLookup(SlotProduto& slot) override;
    void done(int resultado) override;

private:
    void mostrarPreco(SlotProduto& slot);

    QString m_dono;
    QString m_nomeLayout;
    std::array<vcl::CurrencyEdit*, 3> m_precos{};
    // frxDBQListaProduto1..3: the row each filled slot stands on; an empty slot has none.
    std::array<std::unique_ptr<report::MemoryDataSource>, 3> m_fontes;
};

// The MOD 40 twin: the same form, its layout with the two prices the other way round.
class TFProdutosEtiqueta3x1PrecoMod40 : public TFProdutosEtiqueta3x1PrecoMod39 {
    Q_OBJECT
public:
    explicit TFProdutosEtiqueta3x1PrecoMod40(QWidget* parent = nullptr);
};

extern TFProdutosEtiqueta3x1PrecoMod39* FProdutosEtiqueta3x1PrecoMod39;
extern TFProdutosEtiqueta3x1PrecoMod40* FProdutosEtiqueta3x1PrecoMod40;

// The pickers of the run, created on first use.
TFProdutosEtiqueta3x1PrecoMod39& SeletorProdutos3x1PrecoMod39(QWidget* parent = nullptr);
TFProdutosEtiqueta3x1PrecoMod40& SeletorProdutos3x1PrecoMod40(QWidget* parent = nullptr);
