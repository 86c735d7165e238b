// What the A4 sheet composers share: slots built from a table of component names (the names do not follow
// the slot numbers), each with a code edit, a lookup over the composer's product list and a search button;
// the product search fills a slot by its name ("produto7"). A composer fills its sheet's variables itself and
// prints or previews it; the slots keep their products between showings unless the composer is freed.
#pragma once

#include "dialogs/TFSeletorProdutos.h"

#include <QString>
#include <vector>

class QAbstractButton;
class QGridLayout;
class QGroupBox;
class QPushButton;

// The components of one slot, as named in the form.
struct NomesSlotA4 {
    const char* grupo;
    const char* codigo;
    const char* lookup;
    const char* pesquisa;
};

// A text of the sheet for an empty position: empty, never a value left from an earlier sheet.
QString TextoOuVazio(bool preenchido, const QString& texto);

class TFCompositorA4 : public TFSeletorProdutos {
    Q_OBJECT
public:
    // `tela`: the name the composer has in the product search ("ProdutosA4MOD2").
    TFCompositorA4(const QString& sqlLista, const QString& tela, QWidget* parent);

    QGroupBox* grupoDoSlot(int numero) const { return m_grupos.at(size_t(numero - 1)); }
    QAbstractButton* pesquisaDoSlot(int numero) const { return m_pesquisas.at(size_t(numero - 1)); }
    QPushButton* btnBtn_QtdEtOk = nullptr;
    QPushButton* btnBtn_QtdCancel = nullptr;

    // The search button of a slot: the product search, then the slot's lookup exit and the focus on its code.
    virtual void Pesquisar(int numero);

protected:
    // A slot group box (" Produto N ") at (linha, coluna) of the slot grid; its second line (row 3 of the box's
    // grid) is free for the composer's own controls.
    QGroupBox* criarSlot(const NomesSlotA4& nomes, int linha, int coluna);
    // The panel of the OK and Cancelar buttons under the slots; call after the slots.
    void criarBotoes();
    // The slot's product is not in the list read at the show (added since): the list is read again, so the
    // slot can hold it. Returns whether the list has it now.
    bool garantirNaLista(int codproduto);
    // A number field of the slot's product; 0 for an empty slot or a null value.
    double numeroDoSlot(const SlotProduto& slot, const QString& campo) const;
    QString textoDoSlot(const SlotProduto& slot, const QString& campo) const;
    // After a direct print: the sheets sent and the labels filled on them, said to the user (nothing when no
    // sheet went: a preview, a refusal, a cancelled copies dialog).
    static void AvisarFolhasEnviadas(int folhas, int etiquetasPorFolha, const QString& impressora);
    QGridLayout* m_gradeSlots = nullptr;
    QString m_tela;

private:
    std::vector<QGroupBox*> m_grupos;
    std::vector<QAbstractButton*> m_pesquisas;
};
