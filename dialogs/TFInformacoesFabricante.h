// The manufacturer data of the nutrition and butcher labels: name, CNPJ, telephone, address and storage
// temperature, proposed from the shop's own company (or, when the user wants it, from the alternative
// company of the settings), and the nutrient values the caller fills in and reads back. A borderless window
// created for one job and freed after it, so every job starts with empty edits. Enter moves to the next field,
// and on the last one prints.
#pragma once

#include "platform/rtl/Currency.h"

#include <QDialog>
#include <QList>
#include <optional>
#include <utility>

class QLabel;
class QLineEdit;
class TEnterTabC;
namespace vcl {
class PictureButton;
}
namespace Ui {
class TFInformacoesFabricante;
}

// An amount as the nutrient fields and the portion prompt of the nutrition labels take it: digits with at
// most one decimal comma ("250", "0,5"). Nothing for an empty text, a negative, a dot ("1.000" may be one
// gram or a thousand) or any other character.
std::optional<rtl::Currency> NumeroDigitado(const QString& texto);

// The shop's own company, as the issuer query holds it.
struct EmpresaEmitente {
    QString razaosocial, cnpjcpf, telefone;
    QString logradouro, numero, bairro, cep, nomecidade, uf;
};

// The alternative company of the settings row; not offered while its name is empty.
struct EmpresaAlternativa {
    QString razaosocial, cnpjcpf, telefone, endereco;
};

class TFInformacoesFabricante : public QDialog {
    Q_OBJECT
public:
    explicit TFInformacoesFabricante(QWidget* parent = nullptr);
    ~TFInformacoesFabricante() override;

    Ui::TFInformacoesFabricante* ui;
    QLineEdit* Edit1; // "Fabricado Por:"
    QLineEdit* Edit2; // "CNPJ"
    QLineEdit* Edit3; // "Telefone"
    QLineEdit* edtTemperatura;
    QLineEdit* edtendereco;
    QLineEdit* edtValorEner;
    QLineEdit* edtCarboidratos;
    QLineEdit* edtAcucaresTotais;
    QLineEdit* edtAcucaresAdd;
    QLineEdit* edtProteinas;
    QLineEdit* edtGordTotais;
    QLineEdit* edtGordSatu;
    QLineEdit* edtGordTrans;
    QLineEdit* edtFibrasAlimen;
    QLineEdit* edtSodio;
    vcl::PictureButton* btnGravar; // "Imprimir"
    vcl::PictureButton* btnCancelar;
    TEnterTabC* EnterTabC1;

    // Set by the caller before showing.
    EmpresaEmitente emitente;
    EmpresaAlternativa alternativa;
    // Set by the caller when the nutrient edits print on the label as typed: "Imprimir" then refuses a value
    // that is not a number, naming its field, and the window stays open on it.
    bool nutrientesNaEtiqueta = false;

    // Handed back by "Imprimir"; `cancelado` is true unless "Imprimir" closed the window.
    QString nome_fabricante;
    QString cnpj_fabricante;
    QString telefone_fabricante;
    QString endereco_fabricante;
    QString temperatura_fabricante;
    bool cancelado = true;

    // The nutrient edits with their captions, in the order the window shows them.
    QList<std::pair<QLineEdit*, QLabel*>> nutrientes() const;

public Q_SLOTS:
    void FormShow();
    void btnGravarClick();
    void btnCancelarClick();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool nutrientesValidos();
};

extern TFInformacoesFabricante* FInformacoesFabricante;
