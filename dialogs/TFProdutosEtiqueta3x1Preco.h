// "Produtos para Etiqueta Com Preços": three products of a row of three labels, each with the extras its
// model uses (a count of labels, a size, a typed price). What OK hands back depends on the model: the counts
// and codes for the rows packed by quantity, the slot queries (with sizes) for one row of the chosen
// products, or typed prices and counts for the price labels. It opens empty for every job.
#pragma once

#include "dialogs/TFSeletorProdutos.h"

#include <array>

class QLineEdit;
namespace vcl {
class CurrencyEdit;
class PictureButton;
} // namespace vcl
namespace Ui {
class TFProdutosEtiqueta3x1Preco;
}

class TFProdutosEtiqueta3x1Preco : public TFSeletorProdutos {
    Q_OBJECT
public:
    explicit TFProdutosEtiqueta3x1Preco(QWidget* parent = nullptr);
    ~TFProdutosEtiqueta3x1Preco() override;

    Ui::TFProdutosEtiqueta3x1Preco* ui;
    QLineEdit* edt1;
    QLineEdit* edt2;
    QLineEdit* edt3;
    LookupProduto* DBLookupComboBox1;
    LookupProduto* DBLookupComboBox2;
    LookupProduto* DBLookupComboBox3;
    QLineEdit* edtquantidade1;
    QLineEdit* edtquantidade2;
    QLineEdit* edtquantidade3;
    QLineEdit* Edit1; // size
    QLineEdit* Edit2;
    QLineEdit* Edit3;
    vcl::CurrencyEdit* CurrencyEdit1;
    vcl::CurrencyEdit* CurrencyEdit2;
    vcl::CurrencyEdit* CurrencyEdit3;
    vcl::PictureButton* btnBtn_QtdEtOk;
    vcl::PictureButton* btnBtn_QtdCancel;

    // What OK does, by the model being printed.
    enum class Caminho { Quantidades, ProdutosETamanhos, Precos, Produtos };
    static Caminho CaminhoDoModelo(const QString& modelo, bool etiquetadeprecoproduto);

    // The most labels of one product a pick takes (a count the copies dialog would also refuse).
    static constexpr int QuantidadeMaxima = 9999;

public Q_SLOTS:
    void HabilitarQuantidade(bool status);
    void HabilitarTamanho(bool status);
    void HabilitarPreco(bool status);
    void btnBtn_QtdEtOkClick();
    void btnBtn_QtdCancelClick();
    // Every close: entries emptied, lists closed.
    void FormClose();

protected:
    void AjustarExtras() override;
    void SaidaCodigo(SlotProduto& slot) override;
    void SaidaLookup(SlotProduto& slot) override;
    void Cancelar() override;
    void done(int resultado) override;
    bool ProdutosContam() const override;
    bool ValorDigitado(const SlotProduto& slot) const override;

private:
    // The path of the model the settings row holds.
    static Caminho caminhoAtual();
    bool okQuantidades();
    void okProdutos(bool comTamanhos);
    bool okPrecos();

    std::array<QLineEdit*, 3> m_quantidades;
    std::array<QLineEdit*, 3> m_tamanhos;
    std::array<vcl::CurrencyEdit*, 3> m_precos;
};

extern TFProdutosEtiqueta3x1Preco* FProdutosEtiqueta3x1Preco;

// The picker of the run, created on first use.
TFProdutosEtiqueta3x1Preco& SeletorProdutos3x1Preco(QWidget* parent = nullptr);
