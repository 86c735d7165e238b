// "Pesquisa de Produtos": finds products whose description contains a text (letter case ignored) and hands
// the chosen one to the form that opened it. The caller names itself in `tela` and, for a form with slots,
// the slot in `auxproduto`. Forms with slots or a result field register them under their `tela` name, so
// the dialog writes "produto7" of a composer without knowing its widgets; any other caller reads
// `codproduto` after the dialog closed. A fresh instance serves each search (PesquisarProduto).
#pragma once

#include <QDialog>
#include <QHash>
#include <QString>
#include <functional>

class QLabel;
class QLineEdit;
class QObject;
class QPushButton;
class TDBGridC;
namespace db {
class Query;
}
namespace vcl {
class PictureButton;
}
namespace Ui {
class TFPesquisaProdutoEtiqueta;
}

// What a form that opens the search offers it under its `tela` name.
struct DestinoPesquisaProduto {
    // Forms with slots: each slot by name ("produto1"...); Ok gives it the chosen product. Ok with nothing
    // found says "Produto não selecionado!" and writes nothing.
    QHash<QString, std::function<void(int codproduto)>> porSlot;
    // Forms that take the product in one field: Ok gives the chosen code (0, with "Produto não
    // selecionado!", when nothing was found), Cancel gives 0.
    std::function<void(int codproduto)> campo;
};

// Registers the destination of `tela` for as long as `dono` lives (a later registration of the same name
// replaces it).
void RegistrarTelaPesquisa(const QString& tela, QObject* dono, DestinoPesquisaProduto destino);

class TFPesquisaProdutoEtiqueta : public QDialog {
    Q_OBJECT
public:
    explicit TFPesquisaProdutoEtiqueta(QWidget* parent = nullptr);
    ~TFPesquisaProdutoEtiqueta() override;

    Ui::TFPesquisaProdutoEtiqueta* ui;
    TDBGridC* DBGrid1;
    QLabel* Label1;
    QLineEdit* Edit2;
    vcl::PictureButton* BitBtn1;          // "Pesquisar"
    vcl::PictureButton* BitBtn2;          // "Ok"
    vcl::PictureButton* btnBtn_QtdCancel; // "Cancelar"
    db::Query* QListaProdutos = nullptr;

    // Set by the caller before showing it.
    QString tela;
    QString auxproduto;
    // The result for callers without a registered destination (0: none chosen).
    int codproduto = 0;

public Q_SLOTS:
    void FormShow();
    void BitBtn1Click(); // search
    void BitBtn2Click(); // Ok
    void btnBtn_QtdCancelClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Esc is Cancel.
    void reject() override;
};

extern TFPesquisaProdutoEtiqueta* FPesquisaProdutoEtiqueta;

// The search as every caller runs it: the dialog (created when the variable is empty) gets `tela` and
// `auxproduto`, is shown, then freed, so the next search starts afresh. Returns its `codproduto`.
int PesquisarProduto(const QString& tela, const QString& auxproduto = {}, QWidget* parent = nullptr);
