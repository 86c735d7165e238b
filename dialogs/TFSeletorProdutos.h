// What every product slot picker shares: the product list read once per show for all its slots, the slots
// themselves, the code and lookup exits that each picker answers its own way, and the Cancel that the
// window's close button and Esc also are. A picker hands its choice back through the main window's slot
// queries and public fields; `cancelado` is set on every way it closes (False only by its OK).
#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "dialogs/SlotProduto.h"

class ListaSlot;
class LookupProduto;
class QAbstractButton;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TEnterTabC;
class TFImprimeEtiqueta;
namespace db {
class Query;
}

class TFSeletorProdutos : public QDialog {
    Q_OBJECT
public:
    // `sqlLista`: the statement of the picker's product list.
    TFSeletorProdutos(const QString& sqlLista, QWidget* parent);
    ~TFSeletorProdutos() override;

    // The product list shared by the slots (one reading per show).
    db::Query* QListaProdutos = nullptr;

    int quantidadeSlots() const { return int(m_slots.size()); }
    // Slot 1, 2, ...
    SlotProduto& slotProduto(int numero) const;

    // What the labels of the last confirmed choice hold, for the name of their jobs: its products (each once)
    // when they are few, else the picker's title.
    QString NomeDaEscolha() const { return m_nomeDaEscolha; }

    // Makes the slots reachable by the product search as "produto1", "produto2"... of `tela`, for as long as
    // the picker lives.
    void registrarNaPesquisa(const QString& tela);

public Q_SLOTS:
    // The list read afresh, then the extras of the model enabled or disabled.
    virtual void FormShow();

protected:
    // A slot: its code edit, its lookup (showing `campoExibido`) and its own view ("QListaProdutosN") of the
    // shared list.
    SlotProduto& adicionarSlot(QLineEdit* codigo, LookupProduto* lookup,
                               const QString& campoExibido = QStringLiteral("descricao"));
    // The group box " Produto N " of the next slot: the titles "Codígo", "Descrição" and `titulosExtras` on
    // its first row, the code edit "edtN" and the lookup "DBLookupComboBoxN" under the first two (the picker
    // puts its extras under their titles, from column 2 on). The slot is added as by adicionarSlot.
    struct GrupoSlot {
        QGroupBox* grupo;
        QGridLayout* grade;
        QList<QLabel*> titulosExtras;
        SlotProduto* slot;
    };
    GrupoSlot criarGrupoSlot(int larguraCodigo, int larguraLookup, const QStringList& titulosExtras,
                             const QString& campoExibido = QStringLiteral("descricao"));
    // Puts slot k (1, 2, ...) of a sheet `colunas` labels wide in `grade`: numbered across the rows, as the
    // sheet fills, so slot k stands where label k prints.
    static void PosicionarSlot(QGridLayout& grade, QWidget* slot, int k, int colunas);
    // The pickers' centred "OK" and "Cancelar" buttons ("btnBtn_QtdEtOk", "btnBtn_QtdCancel") on a panel.
    QWidget* criarPainelOkCancelar(QPushButton*& ok, QPushButton*& cancelar);
    // Enter moves to the next control, as Tab does (most pickers).
    void usarEnterComoTab();

    // Where typing starts at every showing, unless FormShow put the cursor elsewhere: the first slot whose code
    // can be typed.
    virtual QWidget* CampoInicial() const;

    // Each picker's own rules.
    virtual void AjustarExtras() {}
    virtual void SaidaCodigo(SlotProduto& slot) = 0;
    virtual void SaidaLookup(SlotProduto& slot) = 0;
    // The Cancel button, the window's close button and Esc: hands back `cancelado` True and closes (by
    // default without clearing anything).
    virtual void Cancelar() { FecharCancelado(); }

    // The picker's OK button (or "Gravar", "Imprimir"): a typed code that found no product is named first, then
    // a choice with no product at all is refused, and the picker stays open with what was typed; only then
    // `proprio`, the picker's own OK, runs. Every picker wires its OK here, so none prints a blank label, or
    // leaves a product out, for such a code or for slots left empty.
    void ligarOk(QAbstractButton* ok, std::function<void()> proprio);
    // Whether the slots' products play a part in what OK does now (the price labels of one path print none,
    // typed descriptions stand for the product in another).
    virtual bool ProdutosContam() const { return true; }
    // Whether `slot` holds a value typed for its product (a quantity, a weight, a count) in an edit the model
    // uses. Pickers with such edits answer it.
    virtual bool ValorDigitado(const SlotProduto& slot) const
    {
        (void)slot;
        return false;
    }
    // False, after "Produto e/ou quantidade inválida!", when a slot the model uses holds a typed value and no
    // product: the value would be lost without a word. The cursor goes to that slot's code. Checked before
    // any other slot, so a lone quantity is named for what it is.
    bool ValoresComProduto();
    // False, after a message saying so, when no slot the model uses holds a product: every label would print
    // blank. The focus goes to the first slot's code.
    bool AlgumProdutoEscolhido();
    // False, after a message naming it, when a slot's typed code found no product: its label would print
    // blank. The picker stays open on that code, for the user to correct it or cancel. A slot whose code
    // edit is disabled prints nothing and is not asked.
    bool CodigosDigitadosEncontrados();
    // OK: `cancelado` False and the picker closes.
    void Confirmar();
    // Closes, `cancelado` True, after the picker's own clearing.
    void FecharCancelado();
    void reject() override;
    void showEvent(QShowEvent* event) override;

    // The main window the choice goes back to.
    TFImprimeEtiqueta& janela() const;
    // The model being printed (the print context's; an offer job has its own).
    static QString Modelo();
    // The settings row's model: what some pickers go by, even while an offer model prints.
    static QString ModeloConfigurado();
    // A typed code by the shop's search setting: the alternative code, else as BuscarCodigoDoProduto (nothing
    // when the edit is empty).
    static void BuscarPelaConfiguracao(SlotProduto& slot);
    // How a barcode is matched when the shop's setting makes product codes take barcodes: whole, or by its first
    // digits (the sheets whose lookups then offer the products that passed).
    enum class Barras { Inteiro, Prefixo };
    // The text of a slot's product code, by the shop's setting "pesquisarprodutoporcodigobarra" (one rule for
    // every picker whose code edit takes product codes): on, a barcode, else a product code (a scan finds its
    // product); off, a product code. A code that finds no product is said at once beside the edit, with what
    // the edit takes and which setting makes it take barcodes, and again at OK.
    static void BuscarCodigoDoProduto(SlotProduto& slot, const QString& texto, Barras barras = Barras::Inteiro);
    // Says at once, beside the slot's code edit, that its code found no product (when it did not): with
    // `buscouBarras`, that no product has it as barcode nor as code; else that the edit takes the product's
    // code and which setting makes it take barcodes.
    static void DizerSeNaoEncontrado(SlotProduto& slot, bool buscouBarras);
    // The words of a code not found: "Produto não encontrado: "<código>"." and what the slot's edit takes.
    static QString MensagemNaoEncontrado(const SlotProduto& slot);
    // Closes a slot query, gives it the product (0 = none: the query has no row) and opens it.
    static void AbrirConsulta(db::Query* consulta, int codproduto);
    // A text field of a slot query; empty when it has no row.
    static QString TextoDaConsulta(db::Query* consulta, const QString& campo);

    TEnterTabC* ACBrEnterTab1 = nullptr;

private:
    // The most products a job's name lists.
    static constexpr int ProdutosNomeados = 3;

    std::vector<std::unique_ptr<SlotProduto>> m_slots;
    QString m_telaPesquisa;
    QString m_nomeDaEscolha;
};
