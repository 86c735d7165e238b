// "Produtos Para Etiqueta A4": up to eighteen products for the A4 offer sheet, with, when the shop types
// them, the number of instalments, the instalment value and the cash value of each slot. OK checks every
// typed count before it writes anything; a slot without a typed count gets the count of its price band.
// There is no close button: the dialog ends by OK or Cancel (Esc is Cancel), and every end empties it.
#pragma once

#include "dialogs/TFSeletorProdutos.h"
#include "platform/rtl/Currency.h"

#include <array>
#include <optional>

class QLineEdit;
namespace db {
class Query;
}
namespace vcl {
class CurrencyEdit;
class PictureButton;
}

class TFProdutosEtiquetaA4 : public TFSeletorProdutos {
    Q_OBJECT
public:
    static constexpr int Slots = 18;
    // The sheets of both models print two labels across, in nine rows: slot k stands where label k prints.
    static constexpr int Colunas = 2;

    explicit TFProdutosEtiquetaA4(QWidget* parent = nullptr);

    vcl::PictureButton* btnBtn_QtdEtOk = nullptr;
    vcl::PictureButton* btnBtn_QtdCancel = nullptr;

    // Slot k's controls ("edtK", "DBLookupComboBoxK", "EditKParcelas", "CEKValorParcelas", "CEKValorAVista").
    QLineEdit* codigo(int slot) const;
    LookupProduto* lookup(int slot) const;
    QLineEdit* parcelas(int slot) const;
    vcl::CurrencyEdit* valorParcelas(int slot) const;
    vcl::CurrencyEdit* valorAVista(int slot) const;

    // The instalment count of a price: below 80 one, below 120 two, below 200 three, else four.
    static int ParcelasPorFaixa(rtl::Currency preco);
    // A typed count: a whole number of at least 1.
    static std::optional<int> ParcelasDigitadas(const QString& texto);

public Q_SLOTS:
    void btnBtn_QtdEtOkClick();
    void btnBtn_QtdCancelClick();

protected:
    void AjustarExtras() override;
    void SaidaCodigo(SlotProduto& slot) override;
    void SaidaLookup(SlotProduto& slot) override;
    bool ValorDigitado(const SlotProduto& slot) const override;
    void Cancelar() override;
    void done(int r) override;

private:
    bool slotUtilizavel(int slot) const;
    void limparTudo();

    std::array<QLineEdit*, Slots> m_parcelas{};
    std::array<vcl::CurrencyEdit*, Slots> m_valorParcelas{};
    std::array<vcl::CurrencyEdit*, Slots> m_valorAVista{};
};

extern TFProdutosEtiquetaA4* FProdutosEtiquetaA4;
TFProdutosEtiquetaA4& SeletorProdutosEtiquetaA4(QWidget* parent = nullptr);

// The main window's query of A4 position k (1..18): `Produto1EtiquetaA4` ...
db::Query* ConsultaEtiquetaA4(TFImprimeEtiqueta& janela, int posicao);
