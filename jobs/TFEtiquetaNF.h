// "Etiqueta N.F.": labels for the items of a purchase invoice. The user finds the invoice by its number or
// by part of the supplier's name, sees its lines and prints labels for every line with the label model of
// the settings row: one block per model, by label, by line, in rows of three, in pairs or on A4 sheets of 65.
// Created once at start-up and shown modally by the main window's "Etiqueta N.F.".
#pragma once

#include <QDialog>

#include <memory>
#include <vector>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class TDBGridC;
class TEnterTabC;

namespace db {
class Connection;
class Query;
} // namespace db
namespace report {
class Layout;
class QueryDataSource;
} // namespace report

// The seventeen models the window serves, in the order the job compares them; 0: none of them.
int ModeloEtiquetaNF(const QString& modelo);

class TFEtiquetaNF : public QDialog {
    Q_OBJECT
public:
    // `conexao`: the main window's connection (null: the application context's).
    explicit TFEtiquetaNF(QWidget* parent = nullptr, db::Connection* conexao = nullptr);
    ~TFEtiquetaNF() override;

    QLabel* Label1;
    QLineEdit* Edit1; // "Número NF"
    QLabel* Label2;
    QLineEdit* Edit2; // "Fornecedor"
    QButtonGroup* RadioGroup1; // " Ordenação ": 0 "NF", 1 "Fornecedor"
    QLabel* Label3;
    TDBGridC* DBGrid1; // the invoices found
    QLabel* Label4;
    TDBGridC* DBGrid2; // the lines of the current invoice
    QPushButton* BtnImprimir;
    QPushButton* BitBtn2; // "Sair"
    TEnterTabC* ACBrEnterTab1;

    db::Query* QryEtiquetaNFFornecedor;
    db::Query* QryEtiquetaNFProdutos;

    int auxcont = 0; // next position of a sheet or pair (kept as the window's own field)

    // The window's report dataset over the lines ("frxDBDataset1"), bound to each of its own layouts.
    report::QueryDataSource* frxDBDataset1() const { return m_linhas.get(); }
    // One of the window's own layouts, bound to its line dataset.
    report::Layout& LayoutNF(const QString& nome);

public Q_SLOTS:
    void FormShow();
    void Edit1Enter();
    void Edit2Enter();
    void Edit1Exit();
    void Edit2Exit();
    void RadioGroup1Click();
    void DSQryEtiquetaNFDataChange();
    void BtnImprimirClick();
    void BitBtn2Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fecharConsultas();
    void configurarGradeNotas();
    void configurarGradeLinhas();

    // The job (jobs/TFEtiquetaNFImpressao.cpp).
    struct Trabalho;
    std::vector<int> contagensLinhas() const;
    void irParaLinha(int linha);
    void executar(Trabalho& t, int modelo);
    // Lines whose count gives no label go into the job's closing message.
    void omitirLinhasSemContagem(Trabalho& t);
    bool modeloUm(Trabalho& t);
    bool modeloOnze(Trabalho& t);
    bool fileirasDeTres(Trabalho& t, int modelo);
    void pares(Trabalho& t);
    void folhas(Trabalho& t);
    void segundaEtapa(Trabalho& t, int modelo);

    db::Connection* m_conexao;
    std::unique_ptr<report::QueryDataSource> m_linhas;
};

extern TFEtiquetaNF* FEtiquetaNF;
