// The lot information label (100 x 64 mm): a client, a product, a quantity, a lot and an expiry date beside the
// client's logo. Created at start-up and shown by the dispatcher for its model; every showing starts with
// empty inputs, and the dialog stays open after printing so several labels go out in one showing.
#pragma once

#include <QDate>
#include <QDialog>
#include <QImage>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class TDBLookupComboBoxC;
class TEnterTabC;
namespace db {
class Query;
}
namespace report {
class Layout;
}
namespace vcl {
class DateEdit;
}
namespace Ui {
class TFInformacoesLoteProdutoEtiqueta;
}

// What the label prints; each text is empty when its input is missing.
struct TextosEtiquetaLote {
    QString cliente;
    QString produto;
    QString quantidade;
    QString lote;
    QString validade;
};

// The inputs as the dialog holds them: a code of 0 (the lists' empty entry) means no choice; an invalid
// date means the edit is empty.
struct DadosEtiquetaLote {
    int codcliente = 0;
    QString cliente;
    int codproduto = 0;
    QString produto;
    QString quantidade;
    QString lote;
    QDate validade;
};

TextosEtiquetaLote MontarTextosEtiquetaLote(const DadosEtiquetaLote& dados);
// Sets the five variables and the logo of `frxREtiquetaLoteProdutoMOD1` (a null logo: an empty picture, never
// the previous label's).
void PreencherEtiquetaLote(report::Layout& layout, const TextosEtiquetaLote& textos, const QImage& logo);

class TFInformacoesLoteProdutoEtiqueta : public QDialog {
    Q_OBJECT
public:
    explicit TFInformacoesLoteProdutoEtiqueta(QWidget* parent = nullptr);
    ~TFInformacoesLoteProdutoEtiqueta() override;

    Ui::TFInformacoesLoteProdutoEtiqueta* ui;
    TDBLookupComboBoxC* DBLookupComboBox1; // client
    TDBLookupComboBoxC* DBLookupComboBox2; // product
    QLineEdit* EditQtde;
    QLineEdit* EditLote;
    vcl::DateEdit* DateEdit2;
    QLabel* Image1;
    QPushButton* BitBtn3;
    QPushButton* Btn_QtdEtOk;
    QPushButton* Btn_QtdCancel;
    TEnterTabC* EnterTabC1;
    // An empty entry (code 0) first, then every client / product, names cut to 60 characters.
    db::Query* QListaClientes;
    db::Query* QListaProdutos;

    // The chosen logo file; empty when none is chosen.
    QString diretorioimagem;

public Q_SLOTS:
    void FormShow();
    void BitBtn3Click();
    void Btn_QtdEtOkClick();
    void Btn_QtdCancelClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString pastaUltimoLogo_;
    QImage logo_; // the chosen logo as read when chosen: the label prints what the dialog showed
};

extern TFInformacoesLoteProdutoEtiqueta* FInformacoesLoteProdutoEtiqueta;
