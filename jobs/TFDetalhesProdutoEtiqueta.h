// The free-text gondola label (100 x 29 mm): a product name and price the user may type, or copy with the
// barcode from an item of an active promotion. It starts with the main window's product; the barcode printed
// is the dialog's own, so a copied promotion item never goes out over another product's bars. Created at
// start-up and shown by the dispatcher for its model; it stays open after printing.
#pragma once

#include <QDialog>
#include <QString>

class QAction;
class QLineEdit;
class QMenu;
class QPushButton;
class TDBGridC;
class TDBLookupComboBoxC;
namespace db {
class Query;
}
namespace report {
class Layout;
}
namespace rtl {
class Currency;
}
namespace vcl {
class CurrencyEdit;
}
namespace Ui {
class TFDetalhesProdutoEtiqueta;
}

// The price as the label prints it: thousands separators and exactly two decimals ("1.234,50").
QString TextoPrecoCampoLivre(const rtl::Currency& preco);
// Puts `codigo` on the layout's barcode in the symbology its length fits (8 EAN-8, 12 UPC-A, 13 EAN-13,
// 14 Code 128 C, 9 to 11 Code 128); any other length prints the label without bars, and says why in the log.
void DefinirBarrasCampoLivre(report::Layout& layout, const QString& codigo);

class TFDetalhesProdutoEtiqueta : public QDialog {
    Q_OBJECT
public:
    explicit TFDetalhesProdutoEtiqueta(QWidget* parent = nullptr);
    ~TFDetalhesProdutoEtiqueta() override;

    Ui::TFDetalhesProdutoEtiqueta* ui;
    QLineEdit* Edit1; // product name
    vcl::CurrencyEdit* CurrencyEdit1;
    QLineEdit* Edit2; // barcode
    TDBLookupComboBoxC* DBLookupComboBox1;
    QPushButton* Button1;
    TDBGridC* DBGridC1;
    QMenu* PopupMenu1;
    QAction* CopiarCadastro1;
    QPushButton* Btn_QtdEtOk;
    QPushButton* Btn_QtdCancel;
    // An empty entry (code 0), then the active promotions that end today or later.
    db::Query* QListaPromocao;
    // The items of the chosen promotion, one row per barcode.
    db::Query* QListaProdutosPromocao;

public Q_SLOTS:
    void FormShow();
    void Button1Click();
    void CopiarCadastro1Click();
    void Btn_QtdEtOkClick();
    void Btn_QtdCancelClick();

protected:
    void showEvent(QShowEvent* event) override;
};

extern TFDetalhesProdutoEtiqueta* FDetalhesProdutoEtiqueta;
