// "Produtos para Etiqueta A4": up to seven weighed products for the A4 sheet of seven strips, each with a
// weight in grams and an expiry date. OK checks every weight, then hands the main window five finished texts
// per strip (description, price of that weight, weight, code, expiry); a blank strip gets empty texts.
// Every showing starts afresh: no products, 100 g and an expiry eight months ahead.
#pragma once

#include "dialogs/TFSeletorProdutos.h"

#include <QString>
#include <array>

class QPushButton;
namespace rtl {
class Currency;
}
namespace vcl {
class DateEdit;
}

class TFProdutosParaEtiquetaA4ComPeso : public TFSeletorProdutos {
    Q_OBJECT
public:
    explicit TFProdutosParaEtiquetaA4ComPeso(QWidget* parent = nullptr);

    QLineEdit* codigo(int numero) const { return slotProduto(numero).codigo(); }
    QLineEdit* peso(int numero) const { return m_pesos.at(size_t(numero - 1)); }
    vcl::DateEdit* validade(int numero) const { return m_validades.at(size_t(numero - 1)); }
    QPushButton* btnBtn_QtdEtOk = nullptr;
    QPushButton* btnBtn_QtdCancel = nullptr;

    // The text of the price of `gramas` of a product whose `precoQuilo` is the price of 1000 g:
    // "R$ 1.234,50", computed in exact money.
    static QString TextoPrecoPeso(const rtl::Currency& precoQuilo, qint64 gramas);
    // The weight typed: a whole number of grams from 1 to 999999; 0 when it is not one.
    static qint64 PesoDigitado(const QString& texto);

public Q_SLOTS:
    void btnBtn_QtdEtOkClick();
    void btnBtn_QtdCancelClick();

protected:
    void AjustarExtras() override;
    void SaidaCodigo(SlotProduto& slot) override;
    void SaidaLookup(SlotProduto& slot) override;

private:
    std::array<QLineEdit*, 7> m_pesos{};
    std::array<vcl::DateEdit*, 7> m_validades{};
};

extern TFProdutosParaEtiquetaA4ComPeso* FProdutosParaEtiquetaA4ComPeso;

TFProdutosParaEtiquetaA4ComPeso& SeletorProdutosA4ComPeso(QWidget* parent = nullptr);
