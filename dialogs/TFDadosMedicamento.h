// "Dados do Medicamento": the data of a compounded-medicine label. The customer and the medicine product are
// picked in lists (the product also through the product search); leaving the product fills the indication
// with the product's application text and the grid with its composition. "Gravar" keeps the texts in the
// public fields below, which the label code reads with the chosen label type; the main window's `cancelado`
// is set on every way the dialog closes (true unless "Gravar" closed it). The controls keep what was typed
// for the next label.
#pragma once

#include <QDialog>
#include <QString>

class QButtonGroup;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TDBGridC;
class TDBLookupComboBoxC;

namespace db {
class Connection;
class Query;
} // namespace db
namespace vcl {
class DateEdit;
class PictureButton;
} // namespace vcl
namespace Ui {
class TFDadosMedicamento;
}

class TFDadosMedicamento : public QDialog {
    Q_OBJECT
public:
    // `conexao`: the main connection (default: the main window's when the dialog is shown).
    explicit TFDadosMedicamento(QWidget* parent = nullptr, db::Connection* conexao = nullptr);
    ~TFDadosMedicamento() override;

    Ui::TFDadosMedicamento* ui;
    TDBLookupComboBoxC* dblkpClientes;
    vcl::DateEdit* edtDataFabricacao;
    vcl::DateEdit* edtDataVencimento;
    TDBLookupComboBoxC* dblkpProdutos;
    QPushButton* BtnPesqProduto;
    QLineEdit* edtLote;
    QLineEdit* edtNumero; // the order number the "Tipo 2" label prints after "Num:"
    QButtonGroup* rgUso;  // 0 "Interno", 1 "Externo"
    QLineEdit* edtMedico;
    QLineEdit* edtCRF;
    QPlainTextEdit* edtIndicacao;
    TDBGridC* dbgComposicao;
    QButtonGroup* rgTipo; // "Tipo da Etiqueta": 0 "Tipo 1", 1 "Tipo 2"
    vcl::PictureButton* BitBtn1; // "Gravar"
    vcl::PictureButton* BitBtn2; // "Cancelar"

    db::Query* QClientes;
    db::Query* QProdutos;
    db::Query* QComposicao;
    db::Query* QAplicacaoProduto;

    // Written by "Gravar".
    QString cliente;
    QString produto;
    QString dataFabricacao;
    QString dataVencimento;
    QString lote;
    QString numero;
    QString composicao;
    QString medico;
    QString indicacao;
    QString usoMedicamento; // "Interno" or "Externo"
    QString crf;

public Q_SLOTS:
    void FormShow();
    void dblkpProdutosExit();
    void BtnPesqProdutoClick();
    void BitBtn1Click(); // "Gravar"
    void BitBtn2Click(); // "Cancelar"

protected:
    void showEvent(QShowEvent* event) override;
    void done(int resultado) override;

private:
    db::Connection* conexao() const;
    db::Connection* m_conexao;
};

extern TFDadosMedicamento* FDadosMedicamento;
