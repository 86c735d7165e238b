// The main window: the product list `ZQuery1` in the grid with its five search edits, the ordering and the
// stock filter, the button bar, and the data hub the label code works with (every query of the window, the
// report datasets the layouts read, and the public fields through which label dialogs hand values back).
//
// The search edits follow the shop's habit: the code edit moves to the product whose code is what was typed,
// else to the first whose code begins with it (in the list's order); the barcode edit takes a scan; the description edit moves (or filters, with the advanced
// search on) without regard to case and accents; supplier and brand move by the start of their names.
#pragma once

#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/rtl/Currency.h"

#include <QChar>
#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <array>
#include <functional>
#include <memory>
#include <vector>

class ContextoAplicacao;
class QAbstractButton;
class QAction;
class QButtonGroup;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QTimer;
class TColumn;
class TDBGridC;
class TEnterTabC;

namespace db {
class Connection;
}
namespace report {
class DataSource;
class LayoutObject;
class QueryDataSource;
}
namespace Ui {
class TFImprimeEtiqueta;
}

class TFImprimeEtiqueta : public QMainWindow {
    Q_OBJECT
public:
    // `contexto` holds the connection and the settings row (default: the program's `Contexto`).
    explicit TFImprimeEtiqueta(ContextoAplicacao* contexto = nullptr, QWidget* parent = nullptr);
    ~TFImprimeEtiqueta() override;

    Ui::TFImprimeEtiqueta* ui;

    // ---- Controls, by their names ----
    QLineEdit* Edit2;  // "Código"
    QLineEdit* Edit3;  // "Código de Barras" / "Cód. Alternativo A"
    QLineEdit* Edit4;  // "Descrição"
    QLineEdit* Edit11; // "Fornecedor"
    QLineEdit* Edit1;  // "Marca"
    QLabel* Label9;
    TDBGridC* DBGridC1;
    QButtonGroup* RadioGroup1; // "Ordenação", ids 0..4
    QButtonGroup* RadioGroup2; // " Exibir Estoque ", ids 0..2
    QMenu* PopupMenu1;
    QAction* EtiquetaAvulsa1 = nullptr;   // "Etiqueta Avulsa Mudando Nome"
    QAction* ZeroAucar1 = nullptr;        // "Texto Livre"
    QAction* EtiquetaReduzida1 = nullptr; // "Etiqueta Reduzida"
    QTimer* Timer1; // mobile print queue
    TEnterTabC* ACBrEnterTab1;

    // ---- Data ----
    db::Connection& ZConnection1;
    db::Table& tabimprimeetiqueta;
    db::Table* TabRelImpressaoEtiqueta;
    db::Query* ZQuery1 = nullptr;
    db::Query* ZQuery1BKP = nullptr;
    db::Query* ZQuery2 = nullptr;
    db::Query* ZQueryFantasiaEmitente = nullptr;
    db::Query* ZQCodigodeBarras = nullptr;
    db::Query* QAtualizaUltimaPesquisa = nullptr;
    db::Query* QUltimaPosicaoRadioGroup = nullptr;
    db::Query* QListaEstoqueProdutos = nullptr;
    db::Query* VerificaEtiquetaMobile = nullptr;
    db::Query* QryImprimiuEtiqueta = nullptr;
    db::Query* qRelImpressao = nullptr;
    db::Query* QDadosEmitente = nullptr;
    db::Query* QProdutosPromocao = nullptr;
    db::Query* QDeletaCodigoBarraVazio = nullptr;
    db::Query* QVerificaServicoAvulso = nullptr;
    db::Query* QInsereCodigoServAvulso = nullptr;
    db::Query* QProduto1 = nullptr;
    db::Query* QProduto2 = nullptr;
    db::Query* QProduto3 = nullptr;
    db::Query* QProduto4 = nullptr;
    db::Query* Produto1EtiquetaA4 = nullptr;
    db::Query* Produto2EtiquetaA4 = nullptr;
    db::Query* Produto3EtiquetaA4 = nullptr;
    db::Query* Produto4EtiquetaA4 = nullptr;
    db::Query* Produto5EtiquetaA4 = nullptr;
    db::Query* Produto6EtiquetaA4 = nullptr;
    db::Query* Produto7EtiquetaA4 = nullptr;
    db::Query* Produto8EtiquetaA4 = nullptr;
    db::Query* Produto9EtiquetaA4 = nullptr;
    db::Query* Produto10EtiquetaA4 = nullptr;
    db::Query* Produto11EtiquetaA4 = nullptr;
    db::Query* Produto12EtiquetaA4 = nullptr;
    db::Query* Produto13EtiquetaA4 = nullptr;
    db::Query* Produto14EtiquetaA4 = nullptr;
    db::Query* Produto15EtiquetaA4 = nullptr;
    db::Query* Produto16EtiquetaA4 = nullptr;
    db::Query* Produto17EtiquetaA4 = nullptr;
    db::Query* Produto18EtiquetaA4 = nullptr;
    db::Query* QProdutoGrade1 = nullptr;
    db::Query* QProdutoGrade2 = nullptr;
    db::Query* QProdutoGrade3 = nullptr;
    db::Query* QGradeProduto1 = nullptr;
    db::Query* QGradeProduto2 = nullptr;
    db::Query* QGradeProduto3 = nullptr;
    db::Query* QProduto1CodAltBarra = nullptr;
    db::Query* QProduto2CodAltBarra = nullptr;
    db::Query* QProduto3CodAltBarra = nullptr;
    db::Query* QProdutoCBManual1 = nullptr;
    db::Query* QProdutoCBManual2 = nullptr;
    db::Query* qProd015cm75cm = nullptr;
    db::Query* qProd025cm75cm = nullptr;
    db::Query* QEtiqueta10x5Mod3 = nullptr;
    db::Query* zqryQProdutosEtiquetaUnica = nullptr;
    db::Query* QInfoAdicionais = nullptr;
    db::Query* QListaIngredientes = nullptr;
    db::Query* QListaIngredientesUnica = nullptr;
    db::Query* QListaLoteProduto = nullptr;
    db::Query* QDadosNotaVenda = nullptr;
    db::Query* QDadosOrdemServico = nullptr;
    db::Query* QListaPrecosPorUnidadeProduto = nullptr;
    db::Query* QCodigoExternoProduto = nullptr;
    db::Query* qEtiquetaAcougue = nullptr;

    // A query or statement of the window by component name; null when there is none.
    db::Query* Consulta(const QString& nome) const;
    // A report dataset of the window ("frxDBDataset1"); null when there is none. They are also published to
    // every layout under their names and as "FImprimeEtiqueta.<name>".
    report::DataSource* DatasetRelatorio(const QString& nome) const;
    static QStringList NomesDatasetsRelatorio();

    // ---- Start-up pieces (run by FormShow; public so the settings form and tests can run them) ----
    // Opens the product list ordered by code on its first row, then lays out its fields, applies the barcode
    // search caption and column position, and restores the last search and ordering.
    void AbrirListaProdutos();
    // Caption of the barcode edit and position of `codalternativoa` by `utilizarpesquisacodalternativoa`.
    void AjustarPesquisaCodigoBarras();
    // Focus on the edit of `ultimapesquisa` and the ordering of `ultimaposicaoradiogroup`.
    void RestaurarUltimaPesquisa();

    // Moves the product list to the row of this product and barcode (a product with two barcodes has two
    // rows); falls back to the product's first row when that barcode is gone. False when the product is not
    // in the list.
    bool LocalizarProduto(qint64 codproduto, const QVariant& codigobarra);

    // Clears the search edits (not the brand) and leaves the cursor in the barcode edit for the next scan.
    void LimpaCampos();

    // The search edit whose text found no product of the list: a code no product has ("Código" stands on the
    // first code that begins with it), a scan that named none (the row of before stays), a description,
    // supplier or brand that no row holds. The highlighted row is then not what the user asked for, and the
    // print buttons say why instead of printing it. Null once the user chose the row by any means: the exact
    // code typed, a scan that found its product, a search that found a row, a click or the keys in the grid.
    QLineEdit* CodigoSemProduto() const;
    // The highlighted row is now the user's choice (a command found the search's product).
    void ProdutoEscolhido() { m_codigoSemProduto = nullptr; }
    // Runs the search of a description, supplier or brand edit again, as typing its text would.
    void PesquisarDeNovo(QLineEdit* edit);
    // The search edits in tab order: "Código", "Código de Barras", "Descrição", "Fornecedor", "Marca".
    std::array<QLineEdit*, 5> EditsPesquisa() const { return {Edit2, Edit3, Edit4, Edit11, Edit1}; }

    // What the user searched and where the list stands: taken before something else moves the list (a
    // phone's request prints from this window) and put back afterwards, so that "Imprimir" then prints what
    // the user chose, or refuses what the user's search did not find.
    struct EstadoPesquisa {
        std::array<QString, 5> textos; // of EditsPesquisa()
        int semProduto = -1;           // index in EditsPesquisa() of CodigoSemProduto(); -1 for none
        QHash<const QLineEdit*, QString> pesquisados; // the text each edit last searched
        bool codigoLido = false;                      // the barcode edit's code was read
        QString campopesquisa;
        QString ordem;
        QString filtro;
        bool filtrada = false;
        bool listaAtiva = false;
        QVariant codproduto; // invalid: no row
        QVariant codigobarra;
        int linha = 0;
        // Where the user was typing: the control with the cursor and, in an edit, the cursor and selection.
        QPointer<QWidget> foco;
        int cursor = 0;
        int inicioSelecao = -1;
        int tamanhoSelecao = 0;
    };
    EstadoPesquisa EstadoPesquisaAtual() const;
    // Puts the cursor back, the texts without searching again, the flag, the order, the filter and the row (the
    // same product and barcode, else the same position). A list closed meanwhile only gets its cursor, texts
    // and flag.
    void RestaurarEstadoPesquisa(const EstadoPesquisa& estado);

    // True while a command runs that found the product list closed (an empty grid: the start could not read
    // it, or a refresh met the server away) and opened it: the user has not seen its rows yet.
    bool ListaAbertaAgora() const { return m_listaAbertaAgora; }

    // ---- Database link ----
    // Before a command that needs the database: makes sure the link works (reopening a lost one); after an
    // outage reads the settings row, the issuer data and the product list again, the list at the product and
    // barcode the user was on; opens the list when it is closed. A start that never reached the database is
    // run again. While the server is away: false, with the lost-connection message shown, or (when `motivo`
    // is given, for tasks without a person in front of them) stored there with nothing shown.
    bool GarantirConexao(QString* motivo = nullptr);

    // ---- Printing (dispatch/) ----
    // Prints or previews the current product with the print context's model; `imprimi` is its barcode length.
    bool Imprimir(int imprimi);
    // Yes/No question titled "Confirmação": true only when "Sim" was pressed.
    bool MensagemDlg(const QString& txtMsg);
    // Appends one row to the print log of the weighed-product label; an error is shown and the job goes on.
    void relatorioimprssao(double quantidade, int codproduto, const QDateTime& dataimpressao);
    // The mobile queue's own connection: a claimed request stays locked on it while it prints.
    std::unique_ptr<db::Connection> ConexaoFilaMobile;

    // ---- Side commands (shell/ComandosLaterais.cpp) ----
    // The supplier's external code of the current product into its alternative code, when the settings ask.
    void AtualizaCodAltACodExterno();
    // EAN-13 check digit of the first 12 digits (the same as DigitoEAN13).
    QString EAN13(const QString& CodigoDeBarras);
    // Appends an exception that escaped a handler to the error log.
    void ApplicationEvents1Exception(QObject* Sender, const QString& Mensagem);

    // ---- Public fields: values handed between label dialogs, the dispatcher and the shell ----
    QString FUNDOPRETO;
    QString loteetiqueta;
    QString tamanho;
    QString numeropedido;
    QString auxstring;
    int totaletiquetasimprimir = 0;
    int qtdeprod1 = 0;
    int qtdeprod2 = 0;
    int qtdeprod3 = 0;
    int codprod1 = 0;
    int codprod2 = 0;
    int codprod3 = 0;
    int condicao = 0;
    int condicao2 = 0;
    int diferencaprodutos = 0;
    QString campopesquisa;
    int posicaogrid = 0;
    QChar Key;
    bool cancelado = false;
    bool mobile = false;
    QString tamanho1;
    QString tamanho2;
    QString tamanho3;
    QString tamanho4;
    QString ref1;
    QString ref2;
    QString auxpalavra;
    QString codigobarra1;
    QString codigobarra2;
    QString descricao1;
    QString descricao2;
    QString setor01;
    QString setor02;
    rtl::Currency avista1;
    rtl::Currency aprazo1;
    rtl::Currency avista2;
    rtl::Currency aprazo2;
    rtl::Currency avista3;
    rtl::Currency aprazo3;
    rtl::Currency avista4;
    rtl::Currency aprazo4;
    rtl::Currency avista5;
    rtl::Currency aprazo5;
    rtl::Currency avista6;
    rtl::Currency aprazo6;
    rtl::Currency avista7;
    rtl::Currency aprazo7;
    rtl::Currency avista8;
    rtl::Currency aprazo8;
    rtl::Currency aprazo9;
    rtl::Currency avista9;
    rtl::Currency aprazo10;
    rtl::Currency avista10;
    rtl::Currency aprazo11;
    rtl::Currency avista11;
    rtl::Currency aprazo12;
    rtl::Currency avista12;
    rtl::Currency aprazo13;
    rtl::Currency avista13;
    rtl::Currency aprazo14;
    rtl::Currency avista14;
    rtl::Currency aprazo15;
    rtl::Currency avista15;
    rtl::Currency aprazo16;
    rtl::Currency avista16;
    rtl::Currency aprazo17;
    rtl::Currency avista17;
    rtl::Currency aprazo18;
    rtl::Currency avista18;
    double auxvaloretiqueta = 0;
    int parcelaproduto1 = 0;
    int parcelaproduto2 = 0;
    int parcelaproduto3 = 0;
    int parcelaproduto4 = 0;
    int parcelaproduto5 = 0;
    int parcelaproduto6 = 0;
    int parcelaproduto7 = 0;
    int parcelaproduto8 = 0;
    int parcelaproduto9 = 0;
    int parcelaproduto10 = 0;
    int parcelaproduto11 = 0;
    int parcelaproduto12 = 0;
    int parcelaproduto13 = 0;
    int parcelaproduto14 = 0;
    int parcelaproduto15 = 0;
    int parcelaproduto16 = 0;
    int parcelaproduto17 = 0;
    int parcelaproduto18 = 0;
    QString listaingredientes;
    QString valoresnutricionais;
    QString valoresnutricionaisporc;
    QString fabricacao;
    QString validade;
    QString pesoinfonutricional;
    int prodtamanho1 = 0;
    int prodtamanho2 = 0;
    int prodtamanho3 = 0;
    rtl::Currency valorparcelado1;
    rtl::Currency valorparcelado2;
    rtl::Currency valorparcelado3;
    rtl::Currency valoravista1;
    rtl::Currency valoravista2;
    rtl::Currency valoravista3;
    double preco01 = 0;
    double preco02 = 0;
    QString razaosocialparte1;
    QString razaosocialparte2;
    double valoretiquetacb = 0;
    QString clientefidelidade1;
    QString clientefidelidade2;
    QString clientefidelidade3;
    QString codclientefidelidade1;
    QString codclientefidelidade2;
    QString codclientefidelidade3;
    QString qtdeporporcaonutricional;
    QString mesano1;
    QString mesano2;
    QString mesano3;
    QString referencia1;
    QString referencia2;
    QString referencia3;
    QString SIGLACARREGACAO1;
    QString SIGLACARREGACAO2;
    QString SIGLACARREGACAO3;
    QString SIGLADEPARTAMENTO1;
    QString SIGLADEPARTAMENTO2;
    QString SIGLADEPARTAMENTO3;
    QString SIGLASECAO1;
    QString SIGLASECAO2;
    QString SIGLASECAO3;
    QString refcliente1;
    QString refcliente2;
    QString refcliente3;
    QString LOCAEXPO1;
    QString LOCAEXPO2;
    QString LOCAEXPO3;
    QString auxtextopromocao;
    QString auxvalorpromocao;
    QString precoproduto;
    QString auxcomposicao;
    QString textoetiqueta1;
    QString textoetiqueta2;
    QString textoetiqueta3;
    QString precoetiqueta1;
    QString precoetiqueta2;
    QString precoetiqueta3;
    double auxprecoetiqueta3precos = 0;
    QString valor1etiqueta;
    QString valor2etiqueta;
    QString codigoos;
    QString pesoembaladoproduto;
    double pesoCorrigido = 0;
    double valorNutrientePorcao = 0;
    double valorNutrientePorcaoArredondado = 0;
    int porcao = 0;
    QString rodapegondolamod4;
    QString numeropecas;
    QString pecas1;
    QString pecas2;
    QString produto1;
    QString produto2;
    QString produto3;
    QString produto4;
    QString produto5;
    QString produto6;
    QString produto7;
    QString preco1;
    QString preco2;
    QString preco3;
    QString preco4;
    QString preco5;
    QString preco6;
    QString preco7;
    QString peso1;
    QString peso2;
    QString peso3;
    QString peso4;
    QString peso5;
    QString peso6;
    QString peso7;
    QString codigo1;
    QString codigo2;
    QString codigo3;
    QString codigo4;
    QString codigo5;
    QString codigo6;
    QString codigo7;
    QString validade1;
    QString validade2;
    QString validade3;
    QString validade4;
    QString validade5;
    QString validade6;
    QString validade7;
    QString campolivreetiqueta;
    report::LayoutObject* MemoCampoLivre = nullptr;
    QDateTime datahorainicial;
    QDateTime datahorafinal;
    QDateTime data1;
    QDateTime data2;
    QString pesoproduto;
    QString codmontando;
    QString pesoprodutosempontos;
    QString ref01;
    QString ref02;
    QString codprod01;
    QString codprod02;
    QString cor01;
    QString cor02;
    QString cor03;
    QString DESCRICOES;
    double QUANTIDADES = 0;
    QString DATAFABRICACAO;
    QString HORAFABRICACAO;
    QString QUANTIDADESPEIXES;
    bool continuar = false;
    QString qtdsParcelas;
    QString valoresparcelas;
    QString valoraprazo;
    QString origem;
    QString CNPJ;
    QString RegistroIMA;
    QString mensagem;
    QString marca;
    QString caminhoimg;
    QString qtd_parcelas1;
    QString qtd_parcelas2;
    QString qtd_parcelas3;
    QString nome_fabricante;
    QString cnpj_fabricante;
    QString telefone_fabricante;
    QString endereco_fabricante;
    QString temperatura_fabricante;
    QString codigoSim;
    int inteiros = 0;
    QString destino;
    bool fundopretomobile = false;
    QString vTARA;
    QString vQTD;
    double vqtdcalculada = 0;
    double vtotalcalculado = 0;
    QString textoresp;

public Q_SLOTS:
    void FormShow();
    void Edit2KeyPress(QChar& Key);
    void Edit2KeyUp();
    void Edit2Exit();
    void Edit3KeyPress(QChar& Key);
    void Edit3Exit();
    void Edit4KeyPress(QChar& Key);
    void Edit4Change();
    void Edit4KeyUp();
    void Edit11KeyPress(QChar& Key);
    void Edit11KeyUp();
    void Edit1KeyPress(QChar& Key);
    void Edit1KeyUp();
    void RadioGroup1Click();
    void RadioGroup2Click();
    void FormKeyDown(int Key);
    void btnAtualizarClick();
    void BitBtn1Click();
    void BitBtn2Click(); // "Imprimir"
    void BitBtn4Click(); // "Ofertas"
    void BitBtn7Click(); // "Black Friday"
    void BitBtn5Click(); // "Avulsa Oferta" (shell/BotoesFormularios.cpp)
    void BitBtn8Click(); // "Cliente"
    void BitBtn9Click(); // "Teste Impressão" (a hidden button)
    void BitBtn6Click(); // "Etiqueta N.F."
    void BitBtn3Click(); // "Avulsa"
    void BitBtnImprimirEstoqueClick(); // "Estoque"
    void BitBtn10Click();              // "Preços Alt."
    void BitBtn11Click();              // "Relatório"
    void Timer1Timer();                // mobile print queue
    void Btn_GerarCodClick();         // "Gerar Código"
    void ZeroAucar1Click();           // pop-up "Texto Livre"
    void EtiquetaAvulsa1Click();      // pop-up "Etiqueta Avulsa Mudando Nome"
    void EtiquetaReduzida1Click();    // pop-up "Etiqueta Reduzida"
    void BitBtn12Click();             // "Imp. 02"
    void DownloadAtualizador1Click(); // menu "Atualizar" / "Download Atualizador"
    void Button1Click();              // hidden "Button1": no command
    void DBGridC1_OnDrawColumnCell(QObject* Sender, const QRect& Rect, int DataCol, const TColumn& Column);

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void criarConsultas();
    void criarDatasetsRelatorio();
    void configurarCamposProdutos();
    void ajustarLargurasColunas();
    bool configuracao(const char* coluna) const;
    QString configuracaoTexto(const char* coluna) const;
    void localizarPorTexto(QLineEdit* edit, const QString& campo);
    void habilitarBotoes(bool conectado);
    // Runs `comando` after GarantirConexao; a link lost on the way ends it with the lost-connection message.
    void comandoComBanco(const std::function<void()>& comando);
    bool listaParaPesquisa(QLineEdit* edit);
    // A scanner types where the cursor stands and ends with Enter, which it sends before Enter-as-Tab moves
    // the cursor on: Enter in "Código de Barras" reads the code there; Enter in another search edit holding a
    // barcode reads that one (see lerCodigoDigitadoEm); a digit typed outside the search edits (the grid, an
    // option) begins a code in "Código de Barras". True when the key was taken.
    bool teclaDeLeitura(QObject* alvo, QKeyEvent* tecla);
    // "Código", "Descrição", "Fornecedor" or "Marca" holding a registered barcode (a scan where the cursor
    // stood) is read as a scan in "Código de Barras". True when it was.
    bool lerCodigoDigitadoEm(QLineEdit* edit);
    // The scan in "Código de Barras": finds (and in direct mode prints) its product.
    void lerCodigo();
    // The statement of the product list runs again and the row stays (F5, leaving the code edit).
    void releLista();
    void recarregarDados();
    void reabrirLista();
    void lembrarPosicao();
    // A row of the list by product and barcode (a product with two barcodes has two rows).
    struct LinhaProduto {
        bool valida = false;
        qint64 codproduto = 0;
        QVariant codigobarra;
        bool operator==(const LinhaProduto&) const = default;
    };
    LinhaProduto linhaAtual() const;
    void habilitarEstoque();

    ContextoAplicacao* m_contexto;
    bool m_iniciada = false;
    bool m_inicioPendente = false; // the start-up queued by the first showing has not run yet
    int m_colunaPromocao = -1;
    std::vector<std::unique_ptr<report::QueryDataSource>> m_datasets;
    // The link the window's data was read on, and the row the list comes back to when it is opened again.
    quint64 m_geracaoDados = 0;
    LinhaProduto m_posicao;
    // See CodigoSemProduto(): the search edit whose text changed last, until its search finds a row or the
    // user chooses a row otherwise.
    QLineEdit* m_codigoSemProduto = nullptr;
    // The code in "Código de Barras" was read (by its Enter or on leaving the edit): leaving does not read it
    // again, and the next character typed there starts a new code.
    bool m_codigoLido = false;
    // The text each search edit last searched: a key released without changing it (the Enter or Esc that
    // closed a dialog comes up here) searches nothing, so the row the user chose since stays.
    QHash<const QLineEdit*, QString> m_textoPesquisado;
    bool m_listaAbertaAgora = false;
    // A search without the list tries the database once, not at every key.
    QLineEdit* m_pesquisaSemLista = nullptr;
    QElapsedTimer m_tentativaPesquisa;
};

extern TFImprimeEtiqueta* FImprimeEtiqueta;
