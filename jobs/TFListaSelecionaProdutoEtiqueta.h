// "Lista de Produtos": every active product once per barcode, with a column where the user types how many
// labels each gets; "Imprimir" (or confirming a quantity by key once any is stored) asks for a printer and
// the kind of label and prints the typed quantities three across (MOD 27) or as offer gondola labels (MOD4).
//
// The typed quantities are kept in `produtosselecionadosetiqueta` under this showing's own id, so two
// stations (or two windows) never see nor wipe each other's selection. A quantity is stored for the row it
// was typed in as soon as the grid commits it, however the cell is left; a product and barcode pair has one
// stored row.
#pragma once

#include "platform/report/MemoryDataSource.h"

#include <QDialog>
#include <QHash>
#include <QPair>
#include <QString>
#include <memory>
#include <vector>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QStyledItemDelegate;
class TDBGridC;

namespace db {
class Connection;
class Query;
} // namespace db
namespace Ui {
class TFListaSelecionaProdutoEtiqueta;
}

class TFListaSelecionaProdutoEtiqueta : public QDialog {
    Q_OBJECT
public:
    // `conexao`: the main connection (default: the main window's when the window is shown).
    explicit TFListaSelecionaProdutoEtiqueta(QWidget* parent = nullptr, db::Connection* conexao = nullptr);
    ~TFListaSelecionaProdutoEtiqueta() override;

    Ui::TFListaSelecionaProdutoEtiqueta* ui;
    QButtonGroup* rgTipoPesquisa; // ids 0 "Cód. Produto", 1 "Cód. Barras", 2 "Descrição"
    QLabel* lbTituloPesquisa;
    QLineEdit* edtPesquisa;
    TDBGridC* DBGridC1;
    QPushButton* BitBtn2;       // "Imprimir"
    QPushButton* Btn_QtdCancel; // "Cancelar"
    QButtonGroup* RadioGroup1;  // ordering, ids 0..3
    QButtonGroup* RGOpcaoEtiqueta; // hidden; set by the dispatcher, read by nobody here

    db::Query* UniQuery1;     // the product list
    db::Query* QConfiguracao; // pdvquantidade4casasdecimais
    db::Query* QAtualizaQuantidade;
    db::Query* QInsertProdutosSelecionadosEtiqueta;
    db::Query* QDeleteProdutosSelecionadosEtiqueta;
    db::Query* QVerificaEtiquetaImprimir;
    db::Query* TProdutosSelecionadosEtiqueta; // this showing's rows with a positive quantity, for printing
    db::Query* QListaProduto;                 // the selected products' rows as the layouts read them

    // Run state.
    int codproduto = 0;
    QString auxcodigobarra2;
    QString impressoraetiqueta; // written by the printer dialog; empty = cancelled
    QString tipoetiqueta;       // "Principal" or "Oferta"
    // This showing's id in `produtosselecionadosetiqueta`.
    QString codexecucao() const { return m_execucao; }
    // Pause between two products of the offer run, in milliseconds (the window keeps repainting).
    int pausaOfertaMs = 1500;

    static QString ComandoListaProdutos();
    static QString ComandoPosicoes();

    // Applies the search text to the list.
    void FiltrarListaProdutos();
    // The filter expression of a description search.
    QString montarfiltrodescricao() const;

public Q_SLOTS:
    void FormShow();
    void FormClose();
    // A key seen by the window before the focused control; true when it was used up.
    bool FormKeyDown(int Key);
    void DBGridC1CellClick();
    void edtPesquisaChange();
    void edtPesquisaEnter();
    void edtPesquisaExit();
    void rgTipoPesquisaClick();
    void RadioGroup1Click();
    void Btn_QtdCancelClick();
    void BitBtn2Click(); // the print run

protected:
    void showEvent(QShowEvent* event) override;
    void done(int r) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    db::Connection* conexao() const;
    void prepararConsultas();
    // The quantity committed in a row of the list goes to the selection (once per pair).
    void gravarQuantidadeDaLinha(int linha);
    void gravarQuantidade(qint64 produto, const QString& barras, double quantidade);
    bool haQuantidadeParaImprimir();
    void limparSelecao();
    void limparQuantidadesDaLista();
    void commitarEdicao();
    // Each selected row (in the selection's order): its barcode, labels, and row in QListaProduto (-1: gone).
    struct ItemSelecao {
        QString codigobarra;
        qint64 etiquetas = 0;
        int linha = -1;
    };
    std::vector<ItemSelecao> itensDaSelecao() const;
    void imprimirTresPorLinha(const QString& modoImpressao);
    void imprimirOfertas(const QString& modoImpressao, const QString& modoOferta);
    // One job: prepare, printer, copies, then print or preview; an error is shown and the run goes on.
    void executarTrabalho(const QString& layout, int copias, bool direta, bool dialogoNaVisualizacao,
                          const QString& titulo);
    // The job's name: the model and the one product its labels show, else the list's own name.
    QString tituloDoTrabalho(const QString& modelo, const std::vector<int>& linhas) const;
    void pausar(int ms);

    db::Connection* m_conexao;
    QString m_execucao;
    QHash<QPair<qint64, QString>, double> m_gravadas; // what the selection holds for each pair
    bool m_recarregando = false;
    bool m_imprimindo = false;
    int m_colunaQuantidade = -1;
    QStyledItemDelegate* m_delegadoQuantidade = nullptr;
    std::unique_ptr<report::MemoryDataSource> m_posicoes[3];
};

extern TFListaSelecionaProdutoEtiqueta* FListaSelecionaProdutoEtiqueta;
