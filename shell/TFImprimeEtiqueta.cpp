#include "shell/TFImprimeEtiqueta.h"

#include "controls/FuncoesUteis.h"
#include "controls/TDBGridC.h"
#include "controls/TEnterTabC.h"
#include "dialogs/MensagemPersonalizada.h"
#include "dispatch/BotoesImpressao.h"
#include "dispatch/Imprimir.h"
#include "jobs/TFProdutosPrecoAlteradoEtiqueta.h"
#include "platform/db/DatasetModel.h"
#include "platform/db/Error.h"
#include "platform/db/FieldSettings.h"
#include "platform/report/QueryDataSource.h"
#include "platform/rtl/Text.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ExitFilter.h"
#include "platform/vcl/Forms.h"
#include "shell/ConfiguracaoEtiqueta.h"
#include "shell/ComandosLaterais.h"
#include "shell/ConsultasJanelaPrincipal.h"
#include "shell/ContextoAplicacao.h"
#include "shell/runs/ImpressaoEstoque.h"
#include "shell/runs/ImpressaoMobile.h"
#include "shell/Inicializacao.h"
#include "shell/RelatorioImpressao.h"
#include "shell/TFConfiguracao.h"
#include "shell/TFStatusAtualizacao.h"
#include "ui_TFImprimeEtiqueta.h"

#include <QButtonGroup>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QStyle>
#include <QTimer>
#include <algorithm>
#include <stdexcept>

Q_LOGGING_CATEGORY(lcJanelaPrincipal, "etiqueta.janelaprincipal")

TFImprimeEtiqueta* FImprimeEtiqueta = nullptr;

namespace {

// Colour of products on promotion, in the grid and in the legend.
const QColor corPromocao(255, 0, 128);

ContextoAplicacao& contextoDe(ContextoAplicacao* contexto)
{
    if (!contexto)
        contexto = Contexto;
    if (!contexto)
        throw std::logic_error("a janela principal precisa do contexto da aplicação");
    return *contexto;
}

struct CampoGrade {
    const char* nome;
    const char* titulo;
    int largura; // in characters; 0 = the grid's default
};

// The fields the grid shows, in the statement's order, with their titles.
const CampoGrade camposGrade[] = {
    {"marcadoretiqueta", "    ", 4},
    {"codproduto", "Cód Produto", 0},
    {"codigobarra", "Cód. Barra", 0},
    {"descricao", "Descrição", 50},
    {"preco", "Preço", 0},
    {"tipopreco", "Tipo Preço", 0},
    {"unidademedida", "Unidade Medida", 0},
    {"precorevenda", "Preço Revenda", 0},
    {"quantidade", "Quantidade", 0},
    {"razaossocialnome", "Razão Social ", 0},
    {"codalternativoa", "Cód Alternativo A", 15},
    {"aplicacao", "Aplicação", 20},
    {"nomegrupo", "Nome Grupo", 0},
    {"proporcaocalculopreco", nullptr, 0},
    {"unidadeproporcional", nullptr, 0},
};

// Hands the application's key presses to the window before Enter-as-Tab sees them.
class FiltroTeclas : public QObject {
public:
    FiltroTeclas(QObject* dono, std::function<bool(QObject*, QKeyEvent*)> tecla)
        : QObject(dono), m_tecla(std::move(tecla))
    {
    }

protected:
    bool eventFilter(QObject* alvo, QEvent* evento) override
    {
        return evento->type() == QEvent::KeyPress && m_tecla(alvo, static_cast<QKeyEvent*>(evento));
    }

private:
    std::function<bool(QObject*, QKeyEvent*)> m_tecla;
};

// "Ordenação" items.
const char* const ordenacoes[] = {"CodProduto", "codigobarra", "descricao", "preco", "razaossocialnome"};

struct DatasetRelatorioJanela {
    QString nome;
    QString consulta; // empty: the settings row
};

// Report datasets of the window: name -> query (the A4 slots are added by tabelaDatasets()).
const DatasetRelatorioJanela datasetsFixos[] = {
    {QStringLiteral("frxDBDataset1"), QStringLiteral("ZQuery1")},
    {QStringLiteral("frxDBDataset2"), QString()},
    {QStringLiteral("frxDBDatasetFantasiaEmitente"), QStringLiteral("ZQueryFantasiaEmitente")},
    {QStringLiteral("frxDBDCodigodeBarra"), QStringLiteral("ZQCodigodeBarras")},
    {QStringLiteral("frxDBDatasetProduto1"), QStringLiteral("QProduto1")},
    {QStringLiteral("frxDBDatasetProduto2"), QStringLiteral("QProduto2")},
    {QStringLiteral("frxDBDatasetProduto3"), QStringLiteral("QProduto3")},
    {QStringLiteral("frxDBDatasetProduto4"), QStringLiteral("QProduto4")},
    {QStringLiteral("frxDBDatasetQProdutosEtiquetaUnica"), QStringLiteral("zqryQProdutosEtiquetaUnica")},
    {QStringLiteral("frxDBDatasetQListaIngredientes"), QStringLiteral("QListaIngredientes")},
    {QStringLiteral("frxDBDatasetQInfoAdicionais"), QStringLiteral("QInfoAdicionais")},
    {QStringLiteral("frxDBDatasetQListaIngredientesUnica"), QStringLiteral("QListaIngredientesUnica")},
    {QStringLiteral("frxDBDQProdutoCBManual1"), QStringLiteral("QProdutoCBManual1")},
    {QStringLiteral("frxDBDQProdutoCBManual2"), QStringLiteral("QProdutoCBManual2")},
    {QStringLiteral("frxDBDQProduto1CodAltBarra"), QStringLiteral("QProduto1CodAltBarra")},
    {QStringLiteral("frxDBDQProduto2CodAltBarra"), QStringLiteral("QProduto2CodAltBarra")},
    {QStringLiteral("frxDBDQProduto3CodAltBarra"), QStringLiteral("QProduto3CodAltBarra")},
    {QStringLiteral("frxDBDQDadosEmitente"), QStringLiteral("QDadosEmitente")},
    {QStringLiteral("frxDBDQListaLoteProduto"), QStringLiteral("QListaLoteProduto")},
    {QStringLiteral("frxDBDQDadosNotaVenda"), QStringLiteral("QDadosNotaVenda")},
    {QStringLiteral("frxDBDQDadosOrdemServico"), QStringLiteral("QDadosOrdemServico")},
    {QStringLiteral("frxDBDQCodigoExternoProduto"), QStringLiteral("QCodigoExternoProduto")},
    {QStringLiteral("frxDBDQListaPrecosPorUnidadeProduto"), QStringLiteral("QListaPrecosPorUnidadeProduto")},
    {QStringLiteral("frxDBEtiqueta10x5Mod3"), QStringLiteral("QEtiqueta10x5Mod3")},
    {QStringLiteral("frxDBProdutoGrade1"), QStringLiteral("QProdutoGrade1")},
    {QStringLiteral("frxDBProdutoGrade2"), QStringLiteral("QProdutoGrade2")},
    {QStringLiteral("frxDBProdutoGrade3"), QStringLiteral("QProdutoGrade3")},
    {QStringLiteral("frxDBDQGradeProduto1"), QStringLiteral("QGradeProduto1")},
    {QStringLiteral("frxDBDQGradeProduto2"), QStringLiteral("QGradeProduto2")},
    {QStringLiteral("frxDBDQGradeProduto3"), QStringLiteral("QGradeProduto3")},
    {QStringLiteral("frxDBRelImpressao"), QStringLiteral("qRelImpressao")},
    {QStringLiteral("frxDBProd01"), QStringLiteral("qProd015cm75cm")},
    {QStringLiteral("frxDBProd02"), QStringLiteral("qProd025cm75cm")},
    {QStringLiteral("frxDBEtiquetaAcougue"), QStringLiteral("qEtiquetaAcougue")},
    {QStringLiteral("frxDBProdutosPromo"), QStringLiteral("QProdutosPromocao")},
};

QList<DatasetRelatorioJanela> tabelaDatasets()
{
    QList<DatasetRelatorioJanela> t(std::begin(datasetsFixos), std::end(datasetsFixos));
    for (int i = 1; i <= 18; ++i)
        t.append({QStringLiteral("frxDBDProduto%1EtiquetaA4").arg(i), QStringLiteral("Produto%1EtiquetaA4").arg(i)});
    return t;
}

// Buttons whose commands the program has today; the others stay disabled until theirs exist.
const char* const botoesProntos[] = {"BitBtn1", "BitBtn2",  "BitBtn4", "BitBtn7", "Btn_GerarCod",
                                     "BitBtn12", "BitBtn5", "BitBtn8", "BitBtn3", "BitBtn10", "BitBtn9",
                                     "BitBtn6"};

} // namespace

TFImprimeEtiqueta::TFImprimeEtiqueta(ContextoAplicacao* contexto, QWidget* parent)
    : QMainWindow(parent), ui(new Ui::TFImprimeEtiqueta), ZConnection1(contextoDe(contexto).ZConnection1),
      tabimprimeetiqueta(contextoDe(contexto).tabimprimeetiqueta), m_contexto(&contextoDe(contexto))
{
    ui->setupUi(this);
    Edit1 = ui->Edit1;
    Edit2 = ui->Edit2;
    Edit3 = ui->Edit3;
    // The barcode edit shows a whole 14-digit code (the design's 92 pixels cut a 13-digit one).
    Edit3->setFixedWidth(qMax(Edit3->width(),
                              Edit3->fontMetrics().horizontalAdvance(QStringLiteral("00000000000000")) + 12));
    Edit4 = ui->Edit4;
    Edit11 = ui->Edit11;
    Label9 = ui->Label9;
    DBGridC1 = ui->DBGridC1;

    setWindowTitle(QStringLiteral("Impressão de Etiquetas"));
    // The design gives the client area; the menu bar comes on top of it.
    resize(1111, 593 + menuBar()->sizeHint().height());

    RadioGroup1 = new QButtonGroup(this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    const QList<QRadioButton*> itens1 = {ui->RadioGroup1Item0, ui->RadioGroup1Item1, ui->RadioGroup1Item2,
                                         ui->RadioGroup1Item3, ui->RadioGroup1Item4};
    for (int i = 0; i < itens1.size(); ++i)
        RadioGroup1->addButton(itens1[i], i);
    RadioGroup2 = new QButtonGroup(this);
    RadioGroup2->setObjectName(QStringLiteral("RadioGroup2"));
    const QList<QRadioButton*> itens2 = {ui->RadioGroup2Item0, ui->RadioGroup2Item1, ui->RadioGroup2Item2};
    for (int i = 0; i < itens2.size(); ++i)
        RadioGroup2->addButton(itens2[i], i);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    LigarComandosLaterais(*this);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(5000);

    ACBrEnterTab1 = new TEnterTabC(this);
    ACBrEnterTab1->setObjectName(QStringLiteral("ACBrEnterTab1"));
    ACBrEnterTab1->setEnterAsTab(true);

    // Pictures of the buttons: the platform's standard ones.
    QStyle* estilo = style();
    ui->btnAtualizar->setIcon(estilo->standardIcon(QStyle::SP_BrowserReload));
    const struct {
        QAbstractButton* botao;
        QStyle::StandardPixmap figura;
    } figuras[] = {
        {ui->Btn_GerarCod, QStyle::SP_FileDialogNewFolder}, {ui->BitBtn3, QStyle::SP_FileIcon},
        {ui->BitBtn2, QStyle::SP_DialogSaveButton},         {ui->BitBtn12, QStyle::SP_DriveFDIcon},
        {ui->BitBtn4, QStyle::SP_ArrowDown},                {ui->BitBtn5, QStyle::SP_FileDialogDetailedView},
        {ui->BitBtn7, QStyle::SP_MediaSeekForward},         {ui->BitBtn6, QStyle::SP_FileDialogContentsView},
        {ui->BitBtnImprimirEstoque, QStyle::SP_DirIcon},     {ui->BitBtn1, QStyle::SP_FileDialogListView},
        {ui->BitBtn8, QStyle::SP_DirHomeIcon},              {ui->BitBtn10, QStyle::SP_ArrowUp},
        {ui->BitBtn11, QStyle::SP_FileDialogInfoView},      {ui->BitBtn9, QStyle::SP_MessageBoxQuestion},
    };
    for (const auto& f : figuras)
        f.botao->setIcon(estilo->standardIcon(f.figura));
    habilitarBotoes(false);

    criarConsultas();
    criarDatasetsRelatorio();

    // The grid over the product list: title sorting, and the marker column toggled in memory only.
    DBGridC1->setDataSource(ZQuery1);
    DBGridC1->set_01OrdenaPorTitulo(true);
    ui->imgTrue->setPixmap(TDBGridC::ImagemMarcador(true));
    ui->imgFalse->setPixmap(TDBGridC::ImagemMarcador(false));
    DBGridC1->set_12ImgTrue(ui->imgTrue);
    DBGridC1->set_13ImgFalse(ui->imgFalse);
    DBGridC1->set_11CampoMarcador(QStringLiteral("marcadoretiqueta"));
    DBGridC1->set_10UsaCampoMarcador(true);
    DBGridC1->set_11ApplyAposMarcador(false);
    DBGridC1->setReadOnly(true);
    DBGridC1->_OnDrawColumnCell = [this](QObject* sender, const QRect& rect, int dataCol, const TColumn& column,
                                         TGridDrawState) { DBGridC1_OnDrawColumnCell(sender, rect, dataCol, column); };
    connect(DBGridC1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenu1->popup(DBGridC1->viewport()->mapToGlobal(p)); });
    connect(ZQuery1, &db::Query::reset, this, &TFImprimeEtiqueta::ajustarLargurasColunas);

    // Keys of the search edits: characters go to the KeyPress handlers, releases to the KeyUp ones.
    for (QLineEdit* e : {Edit1, Edit2, Edit3, Edit4, Edit11})
        e->installEventFilter(this);
    // A search typed or scanned anew names its product only once it has found it (connected before the
    // description filter, which decides at once).
    for (QLineEdit* e : EditsPesquisa())
        connect(e, &QLineEdit::textChanged, this, [this, e] {
            m_codigoSemProduto = e;
            m_textoPesquisado.remove(e);
        });
    connect(Edit3, &QLineEdit::textChanged, this, [this] { m_codigoLido = false; });
    // Installed after Enter-as-Tab, so it sees a scan's Enter first.
    qApp->installEventFilter(new FiltroTeclas(this, [this](QObject* alvo, QKeyEvent* tecla) {
        bool tomada = false;
        auto leitura = [&] { tomada = teclaDeLeitura(alvo, tecla); };
        vcl::runHandler(leitura);
        return tomada;
    }));
    // A click on a row or the arrow keys in the grid are the user's choice of the highlighted row.
    DBGridC1->installEventFilter(this);
    DBGridC1->viewport()->installEventFilter(this);
    vcl::connect(Edit4, &QLineEdit::textChanged, this, &TFImprimeEtiqueta::Edit4Change);
    vcl::connect(vcl::ExitFilter::install(Edit2), &vcl::ExitFilter::exited, this, &TFImprimeEtiqueta::Edit2Exit);
    vcl::connect(vcl::ExitFilter::install(Edit3), &vcl::ExitFilter::exited, this, &TFImprimeEtiqueta::Edit3Exit);

    vcl::connect(RadioGroup1, &QButtonGroup::idToggled, this, [this](int, bool marcado) {
        if (marcado)
            RadioGroup1Click();
    });
    vcl::connect(RadioGroup2, &QButtonGroup::idToggled, this, [this](int, bool marcado) {
        if (marcado)
            RadioGroup2Click();
    });
    vcl::connect(ui->btnAtualizar, &QAbstractButton::clicked, this, &TFImprimeEtiqueta::btnAtualizarClick);
    vcl::connect(ui->BitBtn1, &QAbstractButton::clicked, this, &TFImprimeEtiqueta::BitBtn1Click);
    vcl::connect(ui->BitBtn2, &QAbstractButton::clicked, this, &TFImprimeEtiqueta::BitBtn2Click);
    vcl::connect(ui->BitBtn4, &QAbstractButton::clicked, this, &TFImprimeEtiqueta::BitBtn4Click);
    vcl::connect(ui->BitBtn7, &QAbstractButton::clicked, this, &TFImprimeEtiqueta::BitBtn7Click);
    vcl::connect(ui->BitBtn5, &QAbstractButton::clicked, this, &TFImprimeEtiqueta::BitBtn5Click);
    vcl::connect(ui->BitBtn8, &QAbstractButton::clicked, this, &TFImprimeEtiqueta::BitBtn8Click);
    vcl::connect(ui->BitBtn6, &QAbstractButton::clicked, this, &TFImprimeEtiqueta::BitBtn6Click);
    vcl::connect(ui->BitBtn3, &QAbstractButton::clicked, this, &TFImprimeEtiqueta::BitBtn3Click);
    vcl::connect(ui->BitBtnImprimirEstoque, &QAbstractButton::clicked, this, &TFImprimeEtiqueta::BitBtnImprimirEstoqueClick);
    vcl::connect(ui->BitBtn11, &QAbstractButton::clicked, this, &TFImprimeEtiqueta::BitBtn11Click);
    vcl::connect(ui->BitBtn10, &QAbstractButton::clicked, this, &TFImprimeEtiqueta::BitBtn10Click);
    vcl::connect(ui->BitBtn9, &QAbstractButton::clicked, this, &TFImprimeEtiqueta::BitBtn9Click);
    vcl::connect(Timer1, &QTimer::timeout, this, &TFImprimeEtiqueta::Timer1Timer);
    connect(m_contexto, &ContextoAplicacao::conectadoMudou, this, &TFImprimeEtiqueta::habilitarBotoes);
}

TFImprimeEtiqueta::~TFImprimeEtiqueta()
{
    for (const auto& d : m_datasets)
        report::unregisterDataSource(d.get());
    delete ui;
}

void TFImprimeEtiqueta::criarConsultas()
{
    static const struct {
        QString nome;
        db::Query* TFImprimeEtiqueta::*membro;
    } membros[] = {
        {QStringLiteral("ZQuery1"), &TFImprimeEtiqueta::ZQuery1},
        {QStringLiteral("ZQuery1BKP"), &TFImprimeEtiqueta::ZQuery1BKP},
        {QStringLiteral("ZQuery2"), &TFImprimeEtiqueta::ZQuery2},
        {QStringLiteral("ZQueryFantasiaEmitente"), &TFImprimeEtiqueta::ZQueryFantasiaEmitente},
        {QStringLiteral("ZQCodigodeBarras"), &TFImprimeEtiqueta::ZQCodigodeBarras},
        {QStringLiteral("QAtualizaUltimaPesquisa"), &TFImprimeEtiqueta::QAtualizaUltimaPesquisa},
        {QStringLiteral("QUltimaPosicaoRadioGroup"), &TFImprimeEtiqueta::QUltimaPosicaoRadioGroup},
        {QStringLiteral("QListaEstoqueProdutos"), &TFImprimeEtiqueta::QListaEstoqueProdutos},
        {QStringLiteral("VerificaEtiquetaMobile"), &TFImprimeEtiqueta::VerificaEtiquetaMobile},
        {QStringLiteral("QryImprimiuEtiqueta"), &TFImprimeEtiqueta::QryImprimiuEtiqueta},
        {QStringLiteral("qRelImpressao"), &TFImprimeEtiqueta::qRelImpressao},
        {QStringLiteral("QDadosEmitente"), &TFImprimeEtiqueta::QDadosEmitente},
        {QStringLiteral("QProdutosPromocao"), &TFImprimeEtiqueta::QProdutosPromocao},
        {QStringLiteral("QDeletaCodigoBarraVazio"), &TFImprimeEtiqueta::QDeletaCodigoBarraVazio},
        {QStringLiteral("QVerificaServicoAvulso"), &TFImprimeEtiqueta::QVerificaServicoAvulso},
        {QStringLiteral("QInsereCodigoServAvulso"), &TFImprimeEtiqueta::QInsereCodigoServAvulso},
        {QStringLiteral("QProduto1"), &TFImprimeEtiqueta::QProduto1},
        {QStringLiteral("QProduto2"), &TFImprimeEtiqueta::QProduto2},
        {QStringLiteral("QProduto3"), &TFImprimeEtiqueta::QProduto3},
        {QStringLiteral("QProduto4"), &TFImprimeEtiqueta::QProduto4},
        {QStringLiteral("Produto1EtiquetaA4"), &TFImprimeEtiqueta::Produto1EtiquetaA4},
        {QStringLiteral("Produto2EtiquetaA4"), &TFImprimeEtiqueta::Produto2EtiquetaA4},
        {QStringLiteral("Produto3EtiquetaA4"), &TFImprimeEtiqueta::Produto3EtiquetaA4},
        {QStringLiteral("Produto4EtiquetaA4"), &TFImprimeEtiqueta::Produto4EtiquetaA4},
        {QStringLiteral("Produto5EtiquetaA4"), &TFImprimeEtiqueta::Produto5EtiquetaA4},
        {QStringLiteral("Produto6EtiquetaA4"), &TFImprimeEtiqueta::Produto6EtiquetaA4},
        {QStringLiteral("Produto7EtiquetaA4"), &TFImprimeEtiqueta::Produto7EtiquetaA4},
        {QStringLiteral("Produto8EtiquetaA4"), &TFImprimeEtiqueta::Produto8EtiquetaA4},
        {QStringLiteral("Produto9EtiquetaA4"), &TFImprimeEtiqueta::Produto9EtiquetaA4},
        {QStringLiteral("Produto10EtiquetaA4"), &TFImprimeEtiqueta::Produto10EtiquetaA4},
        {QStringLiteral("Produto11EtiquetaA4"), &TFImprimeEtiqueta::Produto11EtiquetaA4},
        {QStringLiteral("Produto12EtiquetaA4"), &TFImprimeEtiqueta::Produto12EtiquetaA4},
        {QStringLiteral("Produto13EtiquetaA4"), &TFImprimeEtiqueta::Produto13EtiquetaA4},
        {QStringLiteral("Produto14EtiquetaA4"), &TFImprimeEtiqueta::Produto14EtiquetaA4},
        {QStringLiteral("Produto15EtiquetaA4"), &TFImprimeEtiqueta::Produto15EtiquetaA4},
        {QStringLiteral("Produto16EtiquetaA4"), &TFImprimeEtiqueta::Produto16EtiquetaA4},
        {QStringLiteral("Produto17EtiquetaA4"), &TFImprimeEtiqueta::Produto17EtiquetaA4},
        {QStringLiteral("Produto18EtiquetaA4"), &TFImprimeEtiqueta::Produto18EtiquetaA4},
        {QStringLiteral("QProdutoGrade1"), &TFImprimeEtiqueta::QProdutoGrade1},
        {QStringLiteral("QProdutoGrade2"), &TFImprimeEtiqueta::QProdutoGrade2},
        {QStringLiteral("QProdutoGrade3"), &TFImprimeEtiqueta::QProdutoGrade3},
        {QStringLiteral("QGradeProduto1"), &TFImprimeEtiqueta::QGradeProduto1},
        {QStringLiteral("QGradeProduto2"), &TFImprimeEtiqueta::QGradeProduto2},
        {QStringLiteral("QGradeProduto3"), &TFImprimeEtiqueta::QGradeProduto3},
        {QStringLiteral("QProduto1CodAltBarra"), &TFImprimeEtiqueta::QProduto1CodAltBarra},
        {QStringLiteral("QProduto2CodAltBarra"), &TFImprimeEtiqueta::QProduto2CodAltBarra},
        {QStringLiteral("QProduto3CodAltBarra"), &TFImprimeEtiqueta::QProduto3CodAltBarra},
        {QStringLiteral("QProdutoCBManual1"), &TFImprimeEtiqueta::QProdutoCBManual1},
        {QStringLiteral("QProdutoCBManual2"), &TFImprimeEtiqueta::QProdutoCBManual2},
        {QStringLiteral("qProd015cm75cm"), &TFImprimeEtiqueta::qProd015cm75cm},
        {QStringLiteral("qProd025cm75cm"), &TFImprimeEtiqueta::qProd025cm75cm},
        {QStringLiteral("QEtiqueta10x5Mod3"), &TFImprimeEtiqueta::QEtiqueta10x5Mod3},
        {QStringLiteral("zqryQProdutosEtiquetaUnica"), &TFImprimeEtiqueta::zqryQProdutosEtiquetaUnica},
        {QStringLiteral("QInfoAdicionais"), &TFImprimeEtiqueta::QInfoAdicionais},
        {QStringLiteral("QListaIngredientes"), &TFImprimeEtiqueta::QListaIngredientes},
        {QStringLiteral("QListaIngredientesUnica"), &TFImprimeEtiqueta::QListaIngredientesUnica},
        {QStringLiteral("QListaLoteProduto"), &TFImprimeEtiqueta::QListaLoteProduto},
        {QStringLiteral("QDadosNotaVenda"), &TFImprimeEtiqueta::QDadosNotaVenda},
        {QStringLiteral("QDadosOrdemServico"), &TFImprimeEtiqueta::QDadosOrdemServico},
        {QStringLiteral("QListaPrecosPorUnidadeProduto"), &TFImprimeEtiqueta::QListaPrecosPorUnidadeProduto},
        {QStringLiteral("QCodigoExternoProduto"), &TFImprimeEtiqueta::QCodigoExternoProduto},
        {QStringLiteral("qEtiquetaAcougue"), &TFImprimeEtiqueta::qEtiquetaAcougue},
    };
    for (const auto& m : membros) {
        auto* q = new db::Query(&ZConnection1, this);
        q->setObjectName(m.nome);
        q->setSql(ComandoJanelaPrincipal(m.nome));
        this->*m.membro = q;
    }
    TabRelImpressaoEtiqueta = new db::Table(&ZConnection1, this);
    TabRelImpressaoEtiqueta->setObjectName(QStringLiteral("TabRelImpressaoEtiqueta"));
    TabRelImpressaoEtiqueta->setTableName(QStringLiteral("relimpressaoetiqueta"));

    // The product list keeps marks in memory and is found again by product and barcode: a product with two
    // barcodes has two rows, and a refresh must come back to the same one.
    ZQuery1->setCachedUpdates(true);
    ZQuery1->setKeyFields(QStringLiteral("codproduto;codigobarra"));
    ZQuery1->setUpdatingTable(QStringLiteral("produto"));
    // A large shop's list is read in parts at once; a small one in one go.
    ZQuery1->setPartedRead(LeituraListaProdutos());
    ZQuery1->setFilterOptions(db::FilterOption::CaseInsensitive | db::FilterOption::AccentInsensitive);
}

void TFImprimeEtiqueta::criarDatasetsRelatorio()
{
    for (const auto& d : tabelaDatasets()) {
        db::Query* q = d.consulta.isEmpty() ? &tabimprimeetiqueta : Consulta(d.consulta);
        for (const QString& nome : {d.nome, QStringLiteral("FImprimeEtiqueta.") + d.nome}) {
            m_datasets.push_back(std::make_unique<report::QueryDataSource>(nome, q));
            report::registerDataSource(m_datasets.back().get());
        }
    }
}

db::Query* TFImprimeEtiqueta::Consulta(const QString& nome) const
{
    if (nome == QLatin1String("tabimprimeetiqueta"))
        return &tabimprimeetiqueta;
    if (nome == QLatin1String("TabRelImpressaoEtiqueta"))
        return TabRelImpressaoEtiqueta;
    return findChild<db::Query*>(nome, Qt::FindDirectChildrenOnly);
}

report::DataSource* TFImprimeEtiqueta::DatasetRelatorio(const QString& nome) const
{
    for (const auto& d : m_datasets) {
        if (d->name().compare(nome, Qt::CaseInsensitive) == 0)
            return d.get();
    }
    return nullptr;
}

QStringList TFImprimeEtiqueta::NomesDatasetsRelatorio()
{
    QStringList nomes;
    for (const auto& d : tabelaDatasets())
        nomes << d.nome;
    return nomes;
}

// ---- Start-up -------------------------------------------------------------------------------------------

void TFImprimeEtiqueta::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (m_iniciada)
        return;
    m_iniciada = true;
    vcl::centerOnScreen(*this);
    // Let the window paint before the start-up talks to the database. A start-up run meanwhile (a caller that
    // did not wait) is not run again: it would reopen the list under a job already running.
    m_inicioPendente = true;
    QTimer::singleShot(0, this, vcl::guarded([this] {
        if (m_inicioPendente)
            FormShow();
    }));
}

void TFImprimeEtiqueta::FormShow()
{
    m_iniciada = true;
    m_inicioPendente = false;
    if (FConfiguracao) {
        connect(FConfiguracao, &TFConfiguracao::configuracaoGravada, this,
                &TFImprimeEtiqueta::AjustarPesquisaCodigoBarras, Qt::UniqueConnection);
        connect(FConfiguracao, &TFConfiguracao::configuracaoGravada, this, &TFImprimeEtiqueta::habilitarEstoque,
                Qt::UniqueConnection);
        connect(FConfiguracao, &TFConfiguracao::configuracaoRelida, this,
                &TFImprimeEtiqueta::AjustarPesquisaCodigoBarras, Qt::UniqueConnection);
        connect(FConfiguracao, &TFConfiguracao::configuracaoRelida, this, &TFImprimeEtiqueta::habilitarEstoque,
                Qt::UniqueConnection);
    }

    EtapasJanelaPrincipal etapas;
    etapas.definirTitulo = [this](const QString& titulo) { setWindowTitle(titulo); };
    etapas.abrirDadosEmitente = [this] {
        ZQueryFantasiaEmitente->open();
        if (ZQueryFantasiaEmitente->isEmpty())
            qCWarning(lcJanelaPrincipal) << "a tabela emitente está vazia: a lista de produtos e as etiquetas "
                                            "saem sem os dados da loja";
        QDadosEmitente->open();
    };
    etapas.abrirProdutos = [this] { AbrirListaProdutos(); };
    etapas.habilitarEstoque = [this](bool) { habilitarEstoque(); };
    etapas.ligarFilaMobile = [this](bool ligado) {
        destino = m_contexto->arquivoIni.destino;
        if (ligado)
            Timer1->start();
        else
            Timer1->stop();
    };
    etapas.habilitarImpressao = [this](bool h) { habilitarBotoes(h); };

    TFStatusAtualizacao& progresso = vcl::ensureForm(FStatusAtualizacao, this);
    ExecutarInicializacao(*m_contexto, etapas, &progresso);
}

void TFImprimeEtiqueta::habilitarBotoes(bool conectado)
{
    const QList<QAbstractButton*> botoes = ui->Panel1->findChildren<QAbstractButton*>();
    for (QAbstractButton* b : botoes) {
        bool pronto = false;
        for (const char* nome : botoesProntos)
            pronto = pronto || b->objectName() == QLatin1String(nome);
        b->setEnabled(pronto && conectado);
    }
    ui->BitBtn11->setEnabled(conectado);
    habilitarEstoque();
}

void TFImprimeEtiqueta::habilitarEstoque()
{
    // "Estoque" follows the settings row, also right after the settings form saves it.
    ui->BitBtnImprimirEstoque->setEnabled(m_contexto->conectado() && configuracao("imprimirestoque"));
}

void TFImprimeEtiqueta::AbrirListaProdutos()
{
    ZQuery1->setFiltered(false);
    ZQuery1->setFilter(QString());
    ZQuery1->setIndexFieldNames(QStringLiteral("CodProduto"));
    LerListaProdutos(ZConnection1, [this] { ZQuery1->open(); });
    ZQuery1->first();
    m_geracaoDados = ZConnection1.generation();
    configurarCamposProdutos();
    AjustarPesquisaCodigoBarras();
    RestaurarUltimaPesquisa();
}

void TFImprimeEtiqueta::configurarCamposProdutos()
{
    {
        // The grid rebuilds its columns once, not once per field.
        const db::FieldSettingsBatch juntos(ZQuery1);
        for (const db::Field& f : ZQuery1->fields())
            f.query()->fieldByName(f.name()).setVisible(false);
        for (const CampoGrade& c : camposGrade) {
            db::Field f = ZQuery1->fieldByName(QLatin1String(c.nome));
            f.setVisible(true);
            if (c.titulo)
                f.setDisplayLabel(QString::fromUtf8(c.titulo));
        }
    }
    // Money with its symbol and two decimals ("R$ 29,90", not "29,9").
    for (const char* dinheiro : {"preco", "precorevenda"})
        ZQuery1->fieldByName(QLatin1String(dinheiro)).setDisplayFormat(QStringLiteral("R$ #,##0.00"));
    const db::Field promocao = ZQuery1->findField(QStringLiteral("promocao"));
    m_colunaPromocao = promocao.isValid() ? promocao.column() : -1;
    // Columns as wide as what they hold, measured once an opening (sorting and filtering keep the widths).
    DBGridC1->AjustarColunasAoConteudo();
    // A 14-digit pack code fits even when the first rows hold shorter ones.
    DBGridC1->GarantirLarguraColuna(QStringLiteral("codigobarra"), QStringLiteral("00000000000000"));
    ajustarLargurasColunas();
}

void TFImprimeEtiqueta::ajustarLargurasColunas()
{
    db::DatasetModel* modelo = DBGridC1->Modelo();
    if (!modelo)
        return;
    const int caractere = DBGridC1->fontMetrics().averageCharWidth();
    for (const CampoGrade& c : camposGrade) {
        const int coluna = modelo->columnOf(QLatin1String(c.nome));
        if (c.largura > 0 && coluna >= 0)
            DBGridC1->horizontalHeader()->resizeSection(coluna, c.largura * caractere + 8);
    }
}

bool TFImprimeEtiqueta::configuracao(const char* coluna) const
{
    if (!tabimprimeetiqueta.isActive() || tabimprimeetiqueta.isEmpty())
        return false;
    const db::Field f = tabimprimeetiqueta.findField(QLatin1String(coluna));
    return f.isValid() && f.asBoolean();
}

QString TFImprimeEtiqueta::configuracaoTexto(const char* coluna) const
{
    if (!tabimprimeetiqueta.isActive() || tabimprimeetiqueta.isEmpty())
        return {};
    const db::Field f = tabimprimeetiqueta.findField(QLatin1String(coluna));
    return f.isValid() ? f.asString() : QString();
}

void TFImprimeEtiqueta::AjustarPesquisaCodigoBarras()
{
    const bool alternativo = configuracao("utilizarpesquisacodalternativoa");
    Label9->setText(alternativo ? QStringLiteral("Cód. Alternativo A") : QStringLiteral("Código de Barras"));
    if (!ZQuery1->isActive())
        return;
    const db::Field f = ZQuery1->findField(QStringLiteral("codalternativoa"));
    if (f.isValid())
        db::Field(f).setPosition(alternativo ? 1 : 11);
}

void TFImprimeEtiqueta::RestaurarUltimaPesquisa()
{
    const QString ultima = configuracaoTexto("ultimapesquisa");
    const auto focar = [](QLineEdit* e) {
        e->clear();
        e->setFocus();
    };
    if (ultima.isEmpty()) {
        Edit2->setFocus();
    } else if (ultima == QLatin1String("codigo")) {
        focar(Edit2);
    } else if (configuracao("utilizarpesquisacodalternativoa")) {
        if (ultima == QLatin1String("codalternativoa")) {
            Label9->setText(QStringLiteral("Cód. Alternativo A"));
            focar(Edit3);
        }
    } else if (ultima == QLatin1String("codigobarras")) {
        Label9->setText(QStringLiteral("Código de Barras"));
        focar(Edit3);
    }
    if (ultima == QLatin1String("descricao"))
        focar(Edit4);
    else if (ultima == QLatin1String("fornecedor"))
        focar(Edit11);

    const QString posicao = configuracaoTexto("ultimaposicaoradiogroup");
    bool ok = false;
    const int item = posicao.toInt(&ok);
    if (ok && item != RadioGroup1->checkedId() && RadioGroup1->button(item)) {
        RadioGroup1->button(item)->setChecked(true); // runs RadioGroup1Click, as a click does
        // Nothing was chosen yet: the list starts at its top.
        if (ZQuery1->isActive())
            ZQuery1->first();
    }
}

// ---- Searches -------------------------------------------------------------------------------------------

namespace {
bool teclaDeLinha(int tecla)
{
    switch (tecla) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        return true;
    default:
        return false;
    }
}
} // namespace

bool TFImprimeEtiqueta::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == DBGridC1->viewport() &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)) {
        if (DBGridC1->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint()).isValid())
            m_codigoSemProduto = nullptr;
        return QMainWindow::eventFilter(watched, event);
    }
    if (watched == DBGridC1 && event->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(event)->key();
        if (teclaDeLinha(tecla))
            m_codigoSemProduto = nullptr;
        // Esc leaves the list for the field the user searches with (the barcode field, where a scan goes, when
        // nothing was typed yet), the product on it left as it is.
        if (tecla == Qt::Key_Escape) {
            QLineEdit* pesquisa = campopesquisa == QLatin1String("codigo")           ? Edit2
                                  : campopesquisa == QLatin1String("descricao")      ? Edit4
                                  : campopesquisa == QLatin1String("fornecedor")     ? Edit11
                                  : campopesquisa == QLatin1String("marcadescricao") ? Edit1
                                                                                     : Edit3;
            if (pesquisa->isEnabled()) {
                pesquisa->setFocus(Qt::ShortcutFocusReason);
                pesquisa->selectAll();
                return true;
            }
        }
        return QMainWindow::eventFilter(watched, event);
    }
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (!edit || (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease))
        return QMainWindow::eventFilter(watched, event);
    auto* tecla = static_cast<QKeyEvent*>(event);
    // Tab moves the focus to the next field: it is neither a typed character (the code edits would discard it
    // and keep the focus) nor a search of its own (its release would move the list to the top).
    if (tecla->key() == Qt::Key_Tab || tecla->key() == Qt::Key_Backtab)
        return false;
    if (event->type() == QEvent::KeyRelease) {
        if (tecla->isAutoRepeat())
            return false;
        if (edit == Edit2)
            Edit2KeyUp();
        else if (edit == Edit4)
            Edit4KeyUp();
        else if (edit == Edit11)
            Edit11KeyUp();
        else if (edit == Edit1)
            Edit1KeyUp();
        return false;
    }
    // Selecting or copying the text is the edit's own business, not a typed character the code edits discard.
    if (tecla->matches(QKeySequence::SelectAll) || tecla->matches(QKeySequence::Copy))
        return false;
    // A typed character (letters, digits, Backspace, Enter, control characters), as a key press handler sees it.
    const QString texto = tecla->text();
    if (texto.size() != 1 || texto[0] == QChar(0x7f))
        return false;
    const QChar original = texto[0];
    // A code already read is done with: a scan typed after it (the cursor put back into it by a click) is a
    // code of its own, never digits appended to the old one. Backspace still edits it.
    if (edit == Edit3 && m_codigoLido && original != u'\b' && original != u'\r')
        Edit3->selectAll();
    QChar key = original;
    if (edit == Edit2)
        Edit2KeyPress(key);
    else if (edit == Edit3)
        Edit3KeyPress(key);
    else if (edit == Edit4)
        Edit4KeyPress(key);
    else if (edit == Edit11)
        Edit11KeyPress(key);
    else if (edit == Edit1)
        Edit1KeyPress(key);
    if (key.isNull())
        return true; // discarded
    if (key != original) {
        edit->insert(QString(key));
        return true;
    }
    return false;
}

namespace {
bool digitoOuControle(QChar key)
{
    return (key >= u'0' && key <= u'9') || key == u'\b' || key == u'\r';
}
} // namespace

void TFImprimeEtiqueta::Edit2KeyPress(QChar& Key)
{
    campopesquisa = QStringLiteral("codigo");
    if (!digitoOuControle(Key))
        Key = QChar();
}

void TFImprimeEtiqueta::Edit2KeyUp()
{
    // An empty edit searches nothing: the release of the Enter that confirmed a dialog lands here once the
    // job has emptied the edit, and must leave the list on the product just printed.
    if (Edit2->text().isEmpty() || m_textoPesquisado.value(Edit2) == Edit2->text() || !listaParaPesquisa(Edit2))
        return;
    // The product with this very code first, wherever the list's order puts it (ordered by description, 77010
    // may come before 7701); only when there is none, the first code that begins with the text.
    const QString texto = Edit2->text();
    m_textoPesquisado.insert(Edit2, texto);
    m_codigoSemProduto = ZQuery1->locate(QStringLiteral("CodProduto"), texto) ? nullptr : Edit2;
    if (m_codigoSemProduto)
        ZQuery1->locate(QStringLiteral("CodProduto"), texto, db::LocateOption::PartialKey);
}

QLineEdit* TFImprimeEtiqueta::CodigoSemProduto() const
{
    return m_codigoSemProduto && !m_codigoSemProduto->text().trimmed().isEmpty() ? m_codigoSemProduto : nullptr;
}

void TFImprimeEtiqueta::PesquisarDeNovo(QLineEdit* edit)
{
    m_textoPesquisado.remove(edit);
    if (edit == Edit11)
        Edit11KeyUp();
    else if (edit == Edit1)
        Edit1KeyUp();
    else if (edit == Edit4 && configuracao("pesquisaavancadaproduto"))
        Edit4Change();
    else if (edit == Edit4)
        Edit4KeyUp();
}

TFImprimeEtiqueta::EstadoPesquisa TFImprimeEtiqueta::EstadoPesquisaAtual() const
{
    EstadoPesquisa e;
    const auto edits = EditsPesquisa();
    for (size_t i = 0; i < edits.size(); ++i) {
        e.textos[i] = edits[i]->text();
        if (edits[i] == m_codigoSemProduto)
            e.semProduto = int(i);
    }
    e.pesquisados = m_textoPesquisado;
    e.codigoLido = m_codigoLido;
    e.campopesquisa = campopesquisa;
    e.foco = focusWidget();
    if (const auto* edit = qobject_cast<const QLineEdit*>(e.foco.data())) {
        e.cursor = edit->cursorPosition();
        e.inicioSelecao = edit->selectionStart();
        e.tamanhoSelecao = edit->selectedText().size();
    }
    e.listaAtiva = ZQuery1->isActive();
    e.ordem = ZQuery1->indexFieldNames();
    e.filtro = ZQuery1->filter();
    e.filtrada = ZQuery1->filtered();
    if (const LinhaProduto linha = linhaAtual(); linha.valida) {
        e.codproduto = linha.codproduto;
        e.codigobarra = linha.codigobarra;
        e.linha = ZQuery1->recNo();
    }
    return e;
}

void TFImprimeEtiqueta::RestaurarEstadoPesquisa(const EstadoPesquisa& e)
{
    // The cursor first, while the edits are as the interruption left them: leaving one that holds no text of
    // the user's runs no search.
    if (e.foco && e.foco->window() == this)
        e.foco->setFocus();
    const auto edits = EditsPesquisa();
    for (size_t i = 0; i < edits.size(); ++i) {
        if (edits[i]->text() != e.textos[i]) {
            // Put back as text only: its change handlers would search again and move the row.
            const QSignalBlocker calado(edits[i]);
            edits[i]->setText(e.textos[i]);
        }
    }
    if (auto* edit = qobject_cast<QLineEdit*>(e.foco.data())) {
        edit->setCursorPosition(e.cursor);
        if (e.inicioSelecao >= 0)
            edit->setSelection(e.inicioSelecao, e.tamanhoSelecao);
    }
    m_codigoSemProduto = e.semProduto >= 0 ? edits[size_t(e.semProduto)] : nullptr;
    m_textoPesquisado = e.pesquisados;
    m_codigoLido = e.codigoLido;
    campopesquisa = e.campopesquisa;
    if (!ZQuery1->isActive() || !e.listaAtiva)
        return;
    if (ZQuery1->indexFieldNames() != e.ordem)
        ZQuery1->setIndexFieldNames(e.ordem);
    if (ZQuery1->filter() != e.filtro)
        ZQuery1->setFilter(e.filtro);
    if (ZQuery1->filtered() != e.filtrada)
        ZQuery1->setFiltered(e.filtrada);
    if (e.codproduto.isValid() && !LocalizarProduto(e.codproduto.toLongLong(), e.codigobarra))
        ZQuery1->setRecNo(e.linha);
}

void TFImprimeEtiqueta::Edit2Exit()
{
    if (ZQuery1->isActive())
        releLista();
}

void TFImprimeEtiqueta::Edit3KeyPress(QChar& Key)
{
    if (configuracao("utilizarpesquisacodalternativoa")) {
        campopesquisa = QStringLiteral("codalternativoa");
        return;
    }
    campopesquisa = QStringLiteral("codigobarras");
    if (!configuracao("trocarcaractereespecialcodigobarraetiqueta")) {
        if (!digitoOuControle(Key))
            Key = QChar();
    } else if (Key == u';') {
        Key = u'/';
    }
}

void TFImprimeEtiqueta::Edit3Exit()
{
    if (!Edit3->text().isEmpty() && !m_codigoLido)
        lerCodigo();
}

void TFImprimeEtiqueta::lerCodigo()
{
    comandoComBanco([this] {
        if (ImprimirCodigoLido(*this))
            m_codigoSemProduto = nullptr;
    });
    // Read once, whatever came of it: leaving the edit does not read it again (a click elsewhere would only
    // repeat what the user was told), and the next character typed there starts a new code.
    m_codigoLido = !Edit3->text().isEmpty();
}

bool TFImprimeEtiqueta::teclaDeLeitura(QObject* alvo, QKeyEvent* tecla)
{
    QWidget* foco = QApplication::focusWidget();
    // Taking the keyboard back after a dialog, the window may get a key before any of its widgets has the
    // focus: a scan's first digit then counts as one typed outside the edits, not as lost.
    if (!foco && alvo == this && isActiveWindow())
        foco = this;
    if (alvo != foco || !foco || foco->window() != this || !ZQuery1->isActive())
        return false;
    const auto edits = EditsPesquisa();
    const bool emPesquisa = std::find(edits.begin(), edits.end(), foco) != edits.end();
    if (tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter) {
        if (foco == Edit3) {
            if (Edit3->text().isEmpty())
                return false;
            lerCodigo();
        } else if (!emPesquisa || !lerCodigoDigitadoEm(static_cast<QLineEdit*>(foco))) {
            return false;
        }
        // Printed: the searches were cleared and the cursor waits in "Código de Barras". Refused, dismissed or
        // only shown: the code stays there selected, so the next scan replaces it.
        Edit3->setFocus();
        Edit3->selectAll();
        return true;
    }
    const QString texto = tecla->text();
    if (emPesquisa || qobject_cast<QLineEdit*>(foco) || texto.size() != 1 || texto[0] < u'0' || texto[0] > u'9' ||
        !Edit3->isEnabled())
        return false;
    Edit3->setFocus();
    Edit3->selectAll();
    QKeyEvent digito(tecla->type(), tecla->key(), tecla->modifiers(), texto);
    QApplication::sendEvent(Edit3, &digito);
    return true;
}

bool TFImprimeEtiqueta::lerCodigoDigitadoEm(QLineEdit* edit)
{
    if (configuracao("utilizarpesquisacodalternativoa"))
        return false;
    // "Código" takes digits only: the whole text, once it is no product's code. The text searches: the digits
    // at the end, typed after what the edit held; eight digits or more alone that found nothing are a scan
    // too, of a code that may not be registered (the scan says so).
    QString codigo;
    QString resto;
    bool leitura = false;
    if (edit == Edit2) {
        if (CodigoSemProduto() != Edit2)
            return false;
        codigo = Edit2->text();
    } else {
        static const QRegularExpression digitosNoFim(QStringLiteral("^(.*?)([0-9]+)$"));
        const QRegularExpressionMatch m = digitosNoFim.match(edit->text());
        if (!m.hasMatch() || (!m.captured(1).isEmpty() && m.captured(2).size() < 8))
            return false;
        resto = m.captured(1);
        codigo = m.captured(2);
        leitura = resto.isEmpty() && codigo.size() >= 8 && CodigoSemProduto() == edit;
    }
    if (!leitura)
        comandoComBanco([&] { leitura = CodigoBarrasCadastrado(*this, codigo); });
    if (!leitura)
        return false;
    edit->setText(resto);
    // What stays was searched already: a key coming up there must not move the row to it.
    m_textoPesquisado.insert(edit, resto);
    campopesquisa = QStringLiteral("codigobarras");
    Edit3->setText(codigo);
    // The same code again emits no change: it names no product until its search finds one.
    m_codigoSemProduto = Edit3;
    lerCodigo();
    return true;
}

void TFImprimeEtiqueta::Edit4KeyPress(QChar&) { campopesquisa = QStringLiteral("descricao"); }

void TFImprimeEtiqueta::Edit4Change()
{
    if (!configuracao("pesquisaavancadaproduto") || !listaParaPesquisa(Edit4))
        return;
    const QString texto = Edit4->text();
    ZQuery1->setFiltered(false);
    if (texto.isEmpty()) {
        ZQuery1->setFilter(QString());
        return;
    }
    // The text as typed: "%", "_" and "*" are characters of the description, not wildcards.
    ZQuery1->setFilter(QStringLiteral("descricao containing ") + rtl::quotedStr(texto));
    ZQuery1->setFiltered(true);
    m_codigoSemProduto = ZQuery1->isEmpty() ? Edit4 : nullptr;
}

void TFImprimeEtiqueta::localizarPorTexto(QLineEdit* edit, const QString& campo)
{
    // A text of blanks only does not move the list; the text itself is searched as typed.
    if (edit->text().trimmed().isEmpty() || m_textoPesquisado.value(edit) == edit->text() || !listaParaPesquisa(edit))
        return;
    m_textoPesquisado.insert(edit, edit->text());
    // Found: that row is the user's choice. Not found: the row of before stays, and is not what was asked.
    m_codigoSemProduto = ZQuery1->locate(campo, edit->text(),
                                         db::LocateOption::CaseInsensitive | db::LocateOption::AccentInsensitive |
                                             db::LocateOption::PartialKey)
                             ? nullptr
                             : edit;
}

void TFImprimeEtiqueta::Edit4KeyUp()
{
    if (!configuracao("pesquisaavancadaproduto"))
        localizarPorTexto(Edit4, QStringLiteral("descricao"));
}

void TFImprimeEtiqueta::Edit11KeyPress(QChar&) { campopesquisa = QStringLiteral("fornecedor"); }

void TFImprimeEtiqueta::Edit11KeyUp() { localizarPorTexto(Edit11, QStringLiteral("razaossocialnome")); }

void TFImprimeEtiqueta::Edit1KeyPress(QChar&) { campopesquisa = QStringLiteral("marcadescricao"); }

void TFImprimeEtiqueta::Edit1KeyUp() { localizarPorTexto(Edit1, QStringLiteral("marcadescricao")); }

void TFImprimeEtiqueta::RadioGroup1Click()
{
    const int item = RadioGroup1->checkedId();
    if (item < 0 || item >= int(std::size(ordenacoes)))
        return;
    if (ZQuery1->isActive()) {
        // The product the user chose stays the highlighted row in the new order; a row nobody chose gives way
        // to the first one.
        ZQuery1->setIndexFieldNames(QLatin1String(ordenacoes[item]));
        if (CodigoSemProduto())
            ZQuery1->first();
    }
    if (ZConnection1.isOpen()) {
        QUltimaPosicaoRadioGroup->paramByName(QStringLiteral("ultimaposicao")).setInteger(item);
        QUltimaPosicaoRadioGroup->execSql();
    }
}

void TFImprimeEtiqueta::RadioGroup2Click()
{
    if (!ZQuery1->isActive())
        return;
    ZQuery1->setFiltered(false);
    switch (RadioGroup2->checkedId()) {
    case 1:
        ZQuery1->setFilter(QStringLiteral("quantidade > 0"));
        ZQuery1->setFiltered(true);
        break;
    case 2:
        ZQuery1->setFilter(QStringLiteral("quantidade = 0"));
        ZQuery1->setFiltered(true);
        break;
    default:
        ZQuery1->setFilter(QString());
        break;
    }
    ZQuery1->first();
}

bool TFImprimeEtiqueta::LocalizarProduto(qint64 codproduto, const QVariant& codigobarra)
{
    if (!ZQuery1->isActive())
        return false;
    if (!codigobarra.isNull() && !codigobarra.toString().isEmpty() &&
        ZQuery1->locate(QStringLiteral("codproduto;codigobarra"), {codproduto, codigobarra.toString()}))
        return true;
    return ZQuery1->locate(QStringLiteral("codproduto"), codproduto);
}

void TFImprimeEtiqueta::LimpaCampos()
{
    Edit11->clear();
    Edit4->clear();
    Edit3->clear();
    Edit2->clear();
    Edit3->setFocus();
}

// ---- Commands -------------------------------------------------------------------------------------------

void TFImprimeEtiqueta::keyPressEvent(QKeyEvent* event)
{
    // Called by Qt: what F5 throws (the product table in use on the server) is shown here.
    auto tecla = [this, key = event->key()] { FormKeyDown(key); };
    vcl::runHandler(tecla);
    QMainWindow::keyPressEvent(event);
}

void TFImprimeEtiqueta::FormKeyDown(int Key)
{
    if (Key == Qt::Key_F5)
        releLista();
}

void TFImprimeEtiqueta::releLista()
{
    const quint64 lida = m_geracaoDados;
    const bool aberta = ZQuery1->isActive();
    comandoComBanco([this, lida, aberta] {
        // Read already when the link came back or the list was closed.
        if (aberta && lida == m_geracaoDados)
            reabrirLista();
    });
}

void TFImprimeEtiqueta::btnAtualizarClick()
{
    // The statement runs again, ordering and filter stay, and the list comes back at the product and barcode
    // the user was on. While the server is away the list is emptied, so nothing stale is shown, until a
    // command finds the link back.
    releLista();
    if (ZConnection1.isLinkDown()) {
        lembrarPosicao();
        ZQuery1->close();
    }
}

void TFImprimeEtiqueta::BitBtn1Click()
{
    comandoComBanco([this] { vcl::ensureForm(FConfiguracao, this).exec(); });
}

// ---- Database link --------------------------------------------------------------------------------------

bool TFImprimeEtiqueta::GarantirConexao(QString* motivo)
{
    if (!m_contexto->conectado()) {
        if (motivo) {
            *motivo = QStringLiteral("O programa ainda não se conectou ao banco de dados");
            return false;
        }
        // The start never reached the database (or its settings row): run it again, as a new start would;
        // it reports its own failures.
        FormShow();
        return m_contexto->conectado();
    }
    try {
        ZConnection1.check();
        if (ZConnection1.generation() != m_geracaoDados)
            recarregarDados();
        else if (!ZQuery1->isActive())
            reabrirLista();
        return true;
    } catch (const db::Error& e) {
        if (e.kind() != db::Error::Kind::ConnectionLost && e.kind() != db::Error::Kind::Connection)
            throw;
        if (motivo)
            *motivo = e.message();
        else
            vcl::handleException();
        return false;
    }
}

void TFImprimeEtiqueta::comandoComBanco(const std::function<void()>& comando)
{
    const bool listaFechada = !ZQuery1->isActive();
    if (!GarantirConexao())
        return;
    m_listaAbertaAgora = listaFechada && ZQuery1->isActive();
    const struct Fim {
        bool& flag;
        ~Fim() { flag = false; }
    } fim{m_listaAbertaAgora};
    try {
        if (comando)
            comando();
    } catch (const db::Error& e) {
        if (e.kind() != db::Error::Kind::ConnectionLost)
            throw;
        vcl::handleException();
    }
}

bool TFImprimeEtiqueta::listaParaPesquisa(QLineEdit* edit)
{
    if (ZQuery1->isActive()) {
        m_pesquisaSemLista = nullptr;
        return true;
    }
    // Without the list (the link was lost, or the start did not reach the database) a search tries to open
    // it. While the server is away the user is told once per search, not at every key: again only in another
    // edit, after the edit was emptied, or a few seconds later.
    if (edit->text().isEmpty()) {
        m_pesquisaSemLista = nullptr;
        return false;
    }
    if (m_pesquisaSemLista == edit && !m_tentativaPesquisa.hasExpired(3000))
        return false;
    m_pesquisaSemLista = edit;
    m_tentativaPesquisa.start();
    return GarantirConexao() && ZQuery1->isActive();
}

void TFImprimeEtiqueta::recarregarDados()
{
    // The settings row is read again, unless changes of it wait to be written: those stay for the user to
    // save again on the new link.
    if (!tabimprimeetiqueta.isActive() ||
        (tabimprimeetiqueta.state() == db::DatasetState::Browse && !tabimprimeetiqueta.updatesPending())) {
        AbrirConfiguracaoEtiqueta(tabimprimeetiqueta);
        if (FConfiguracao)
            FConfiguracao->MostrarModeloETipo();
    }
    for (db::Query* q : {ZQueryFantasiaEmitente, QDadosEmitente}) {
        q->close();
        q->open();
    }
    reabrirLista();
    configurarCamposProdutos();
    AjustarPesquisaCodigoBarras();
    m_geracaoDados = ZConnection1.generation();
}

TFImprimeEtiqueta::LinhaProduto TFImprimeEtiqueta::linhaAtual() const
{
    if (!ZQuery1->isActive() || ZQuery1->isEmpty())
        return {};
    return {true, ZQuery1->fieldByName(QStringLiteral("codproduto")).asInteger(),
            ZQuery1->fieldByName(QStringLiteral("codigobarra")).value()};
}

void TFImprimeEtiqueta::lembrarPosicao()
{
    // A list already closed keeps the row it had.
    if (const LinhaProduto linha = linhaAtual(); linha.valida)
        m_posicao = linha;
}

void TFImprimeEtiqueta::reabrirLista()
{
    lembrarPosicao();
    // A list shown is read anew in its place, so it stays as it was when the server cannot give it now.
    LerListaProdutos(ZConnection1, [this] {
        if (ZQuery1->isActive())
            ZQuery1->refresh();
        else
            ZQuery1->open();
    });
    if (m_posicao.valida && !LocalizarProduto(m_posicao.codproduto, m_posicao.codigobarra))
        ZQuery1->first();
    m_posicao.valida = false;
}

void TFImprimeEtiqueta::DBGridC1_OnDrawColumnCell(QObject*, const QRect& Rect, int, const TColumn&)
{
    if (m_colunaPromocao < 0 || !ZQuery1->isActive())
        return;
    const int linha = DBGridC1->rowAt(Rect.center().y());
    if (linha >= 0 && ZQuery1->valueAt(linha, m_colunaPromocao).toBool())
        DBGridC1->Canvas().FontColor = corPromocao;
}

// ---- Printing: the print commands and the dispatcher live in dispatch/ ----------------------------------

bool TFImprimeEtiqueta::Imprimir(int imprimi) { return ImprimirEtiqueta(*this, imprimi); }

bool TFImprimeEtiqueta::MensagemDlg(const QString& txtMsg) { return ConfirmacaoSimNao(txtMsg); }

void TFImprimeEtiqueta::BitBtn2Click()
{
    comandoComBanco([this] {
        if (ConferirCodigoDigitado(*this))
            ImprimirProdutoAtual(*this, BotaoImpressao::Imprimir);
    });
}

void TFImprimeEtiqueta::BitBtn4Click()
{
    comandoComBanco([this] {
        if (ConferirCodigoDigitado(*this))
            ImprimirProdutoAtual(*this, BotaoImpressao::Ofertas);
    });
}

void TFImprimeEtiqueta::BitBtn7Click()
{
    comandoComBanco([this] {
        if (ConferirCodigoDigitado(*this))
            ImprimirProdutoAtual(*this, BotaoImpressao::BlackFriday);
    });
}

// ---- Stock printing, the print log and the mobile print queue -------------------------------------------

void TFImprimeEtiqueta::BitBtnImprimirEstoqueClick()
{
    // The run prints the stock of every product, not the highlighted row: a search or scan that found nothing
    // has no say in it.
    comandoComBanco([this] { ImprimirEstoque(*this); });
}

void TFImprimeEtiqueta::BitBtn10Click()
{
    // Each showing starts as designed: the window is freed when it closes and made anew on the next press.
    comandoComBanco([this] { vcl::showModalForm(FProdutosPrecoAlteradoEtiqueta, this); });
}

void TFImprimeEtiqueta::BitBtn11Click()
{
    comandoComBanco([this] { MostrarRelatorioImpressao(*this); });
}

void TFImprimeEtiqueta::relatorioimprssao(double quantidade, int codproduto, const QDateTime& dataimpressao)
{
    GravarRelatorioImpressao(*this, quantidade, codproduto, dataimpressao);
}

void TFImprimeEtiqueta::Timer1Timer() { VerificarEtiquetasMobile(*this); }
