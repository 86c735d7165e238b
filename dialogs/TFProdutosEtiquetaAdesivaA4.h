// The adhesive A4 sheets' pickers: one product per slot, each slot a whole row of identical labels. A code
// is looked up by product code; OK points every slot query at its product (an empty slot at none, so its
// row stays blank) and refuses only a typed code that found no product. Every close empties the slots, so
// each showing starts empty.
#pragma once

#include "dialogs/TFSeletorProdutos.h"

#include <QList>
#include <QString>
#include <vector>

class QLineEdit;
class QPushButton;
namespace db {
class Query;
}
namespace vcl {
class PictureButton;
}

class TFSeletorAdesivoA4 : public TFSeletorProdutos {
    Q_OBJECT
public:
    vcl::PictureButton* btnBtn_QtdEtOk = nullptr;
    vcl::PictureButton* btnBtn_QtdCancel = nullptr;

    // Slot k's code edit and lookup ("edtK", "DBLookupComboBoxK").
    QLineEdit* codigo(int slot) const;
    LookupProduto* lookup(int slot) const;

public Q_SLOTS:
    void btnBtn_QtdEtOkClick();
    void btnBtn_QtdCancelClick();

protected:
    // `colunas`: the slot numbers that stand in each column, in order; `comPesquisa`: a search button per
    // slot (its names in `botoes`, slot order), registered under `tela`.
    TFSeletorAdesivoA4(const QString& caption, const QString& sqlLista, int quantos, int porColuna,
                       const QStringList& botoes, const QString& tela, QWidget* parent);

    void SaidaCodigo(SlotProduto& slot) override;
    void SaidaLookup(SlotProduto& slot) override;
    void Cancelar() override;
    void done(int r) override;

    // The search of slot k through the product search dialog; the focus goes on to the next slot, after
    // the last one to OK.
    void pesquisar(int slot);

private:
    void limparTudo();

    QString m_tela;
};

// "Produtos Para Etiqueta Adesiva A4": thirteen slots for the 65-label sheet.
class TFProdutosEtiquetaAdesivaA4 : public TFSeletorAdesivoA4 {
    Q_OBJECT
public:
    explicit TFProdutosEtiquetaAdesivaA4(QWidget* parent = nullptr);
};

extern TFProdutosEtiquetaAdesivaA4* FProdutosEtiquetaAdesivaA4;
TFProdutosEtiquetaAdesivaA4& SeletorProdutosAdesivaA4(QWidget* parent = nullptr);
