// The dates dialog of the nutrition and dated food labels: manufacture and expiry dates, a lot of the
// product, the portion and two weights. The label model decides which fields are open, whether the expiry
// date is required and how the expiry text is formed. One instance for the run: each opening shows what was
// typed at the previous one. It prints nothing; "OK" checks every date before handing anything back.
#pragma once

#include <QDialog>
#include <QString>
#include <QVariant>

class QCheckBox;
class QLineEdit;
class QPushButton;
class TDBLookupComboBoxC;
class TEnterTabC;
class TFImprimeEtiqueta;

namespace db {
class Connection;
class Query;
} // namespace db
namespace vcl {
class DateEdit;
}
namespace Ui {
class TFDatasFabVal;
}

// What the dialog hands back on "OK".
struct DatasFabVal {
    QString fabricacao;               // the manufacture date "dd/mm/yyyy", empty when none was typed
    QString validade;                 // the expiry text of the model (a date, "30 Dias", or empty)
    QString qtdeporporcaonutricional; // "(" + portion + ")", empty when no portion was typed
    QString pesoinfonutricional;      // the weight as typed, "0" when empty
    QString pesoembaladoproduto;      // the packed weight as typed, "0" when empty
    QVariant codloteproduto;          // the lot chosen in "Lote Produto"; null when none was chosen
    bool exibirComposicaoManual = false;
};

class TFDatasFabVal : public QDialog {
    Q_OBJECT
public:
    // `conexao`: the main window's connection (default: the main window's when the dialog is shown).
    explicit TFDatasFabVal(QWidget* parent = nullptr, db::Connection* conexao = nullptr);
    ~TFDatasFabVal() override;

    Ui::TFDatasFabVal* ui;
    TEnterTabC* EnterTabC1;
    vcl::DateEdit* DateEdit1;                // "Data de Fabricação"
    vcl::DateEdit* DateEdit2;                // "Data de Validade"
    TDBLookupComboBoxC* DBLookupComboBox1;   // "Lote Produto"
    QLineEdit* EditQtdePorcao;               // "Quantidade Por Porção"
    QLineEdit* EditPesoProduto;              // "Peso"
    QCheckBox* CBExibirComposicaoManual;     // "Exibir Comp. Manual"
    QLineEdit* EditPesoEmbalado;             // "Peso Emb.", digits only
    QPushButton* Btn_QtdEtOk;
    QPushButton* Btn_QtdCancel;
    // The lots of the product (`codloteproduto`, `codproduto`, `numerolote`, `quantidadelote`, `datacompra`,
    // `datavalidade`).
    db::Query* QListaLoteProduto;

    // Set by the caller before showing: the product and its shelf life in days (0: none).
    qint64 codproduto = 0;
    int diasValidade = 0;

    // Handed back: `dados` by "OK" only; `cancelado` is true unless "OK" closed the dialog.
    DatasFabVal dados;
    bool cancelado = true;

    // The model's rules.
    static bool ValidadeObrigatoria(const QString& modelo);
    static bool PorcaoAberta(const QString& modelo);
    static bool ValidadeAberta(const QString& modelo);

    // Stands a lot list of the same product (the layouts' `QListaLoteProduto`) on the lot chosen at the last
    // "OK", or on its first lot when none was chosen.
    void PosicionarLote(db::Query& lista) const;

public Q_SLOTS:
    void FormShow();
    void Btn_QtdEtOkClick();
    void Btn_QtdCancelClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    db::Connection* conexao() const;

    db::Connection* m_conexao;
    QString m_modelo;
};

extern TFDatasFabVal* FDatasFabVal;

TFDatasFabVal& CaixaDatasFabVal(QWidget* parent = nullptr);

// Shows the dates dialog for the main window's current product and, on "OK", writes what it hands back into
// the main window's fields (`fabricacao`, `validade`, `qtdeporporcaonutricional`, `pesoinfonutricional`,
// `pesoembaladoproduto`). Returns false when the dialog was closed any other way: the job then prints
// nothing.
bool PerguntarDatasFabVal(TFImprimeEtiqueta& janela);
