/*
 * Lists the shop's customers and prints an address label for the customer on the current row. Two
 * queries, customers joined to their city and the emitente joined to its city, are wrapped as
 * named report data sources. FormShow opens both queries on every showing, titles the grid columns
 * and attaches both sources to the three customer layouts; the destructor detaches them again. The
 * code and name edits move the cursor to a match, the radio group sets the row order and four
 * arrow buttons step through the rows. BitBtn2Click chooses the layout and copy handling from the
 * configured model.
 */
#include "jobs/TFEtiquetaCliente.h"

#include "controls/TDBGridC.h"
#include "controls/TEnterTabC.h"
#include "jobs/ConfiguracaoImpressao.h"
#include "jobs/ImprimirLayout.h"
#include "platform/db/Query.h"
#include "platform/report/Layout.h"
#include "platform/report/LayoutObject.h"
#include "platform/report/LayoutRegistry.h"
#include "platform/report/PrintQuestion.h"
#include "platform/report/QueryDataSource.h"
#include "platform/rtl/Numbers.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/KeyFilters.h"
#include "shell/ContextoAplicacao.h"
#include "shell/ContextoImpressao.h"
#include "shell/TFImprimeEtiqueta.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

TFEtiquetaCliente* FEtiquetaCliente = nullptr;

namespace {

const QString sqlClienteEtiqueta = QStringLiteral("select\nc.codcliente,\nc.codcidade,\ncd.nomecidade,\ncd.uf,\n"
                                                  "c.razaosocialnome,\nc.logradouro,\nc.numero,\nc.complemento,\n"
                                                  "c.bairro,\nc.cep\nfrom cliente c\ninner join cidade cd\n"
                                                  "   on cd.codcidade = c.codcidade");
const QString sqlDadosEmitenteCliente =
    QStringLiteral("select\ne.razaosocial,\ne.nomefantasia,\ne.codcidade,\ncd.nomecidade,\ncd.uf,\ne.cep,\n"
                   "e.logradouro,\ne.numero,\ne.complemento,\ne.bairro,\ne.telefone\nfrom emitente e\n"
                   "inner join cidade cd on cd.codcidade = e.codcidade");
// Index i matches radio id i, in the order of the radio captions: Código, Cliente, Cidade, UF.
const char* const camposOrdemCliente[] = {"codcliente", "razaosocialnome", "nomecidade", "uf"};
// These three layouts get the data sources in FormShow and lose them in the destructor, so a
// layout added here is handled in both places.
const char* const layoutsCliente[] = {"frxREtiquetaCliente", "frxR6x31Etiqueta", "frxREtiqueta6x9MOD2"};

// Every layout of this form is looked up under the owner name "TFEtiquetaCliente" together with
// its own name.
report::Layout& layoutCliente(const char* nome)
{
    return report::layout(QStringLiteral("TFEtiquetaCliente"), QLatin1String(nome));
}

} // namespace

TFEtiquetaCliente::TFEtiquetaCliente(QWidget* parent, db::Connection* conexao)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), m_conexao(conexao)
{
    setObjectName(QStringLiteral("FEtiquetaCliente"));
    setWindowTitle(QStringLiteral("Lista de Clientes"));
    resize(820, 520);

    // Both queries start on the connection passed in, which may be null; FormShow supplies one
    // later when it is.
    QClienteEtiqueta = new db::Query(m_conexao, this);
    QClienteEtiqueta->setObjectName(QStringLiteral("QClienteEtiqueta"));
    QClienteEtiqueta->setSql(sqlClienteEtiqueta);
    QClienteEtiqueta->setCachedUpdates(true);
    QDadosEmitente = new db::Query(m_conexao, this);
    QDadosEmitente->setObjectName(QStringLiteral("QDadosEmitente"));
    QDadosEmitente->setSql(sqlDadosEmitenteCliente);
    // The source names are the ones the layouts use; the same strings appear in FormShow and in
    // the destructor and must stay equal.
    m_dadosCliente = std::make_unique<report::QueryDataSource>(QStringLiteral("frxDBDQClienteEtiqueta"), QClienteEtiqueta);
    m_dadosEmitente = std::make_unique<report::QueryDataSource>(QStringLiteral("frxDBDQDadosEmitente"), QDadosEmitente);

    EditCodCliente = new QLineEdit(this);
    EditCodCliente->setObjectName(QStringLiteral("EditCodCliente"));
    // The code field accepts digits only, which EditCodClienteChange then parses as a number.
    vcl::DigitsOnlyFilter::install(EditCodCliente);
    EditRazaosocialnome = new QLineEdit(this);
    EditRazaosocialnome->setObjectName(QStringLiteral("EditRazaosocialnome"));
    auto* pesquisa = new QGridLayout;
    pesquisa->addWidget(new QLabel(QStringLiteral("Código"), this), 0, 0);
    pesquisa->addWidget(new QLabel(QStringLiteral("Cliente"), this), 0, 1);
    pesquisa->addWidget(EditCodCliente, 1, 0);
    pesquisa->addWidget(EditRazaosocialnome, 1, 1);
    pesquisa->setColumnStretch(1, 1);

    DBGridC1 = new TDBGridC(this);
    DBGridC1->setObjectName(QStringLiteral("DBGridC1"));
    DBGridC1->setDataSource(QClienteEtiqueta);
    // The grid never takes focus and cannot be edited. The keyboard stays on the two search edits,
    // and the cursor moves only through the search edits and the arrow buttons.
    DBGridC1->setFocusPolicy(Qt::NoFocus);
    DBGridC1->setReadOnly(true);

    const auto botao = [this](const char* nome, const QString& legenda) {
        auto* b = new QPushButton(legenda, this);
        b->setObjectName(QLatin1String(nome));
        b->setAutoDefault(false);
        return b;
    };
    // The four navigation buttons have no caption, only the standard media icons set below.
    BitBtn5 = botao("BitBtn5", QString());
    BitBtn6 = botao("BitBtn6", QString());
    BitBtn7 = botao("BitBtn7", QString());
    BitBtn8 = botao("BitBtn8", QString());
    BitBtn5->setIcon(style()->standardIcon(QStyle::SP_MediaSkipBackward));
    BitBtn6->setIcon(style()->standardIcon(QStyle::SP_MediaSeekBackward));
    BitBtn7->setIcon(style()->standardIcon(QStyle::SP_MediaSeekForward));
    BitBtn8->setIcon(style()->standardIcon(QStyle::SP_MediaSkipForward));
    BitBtn2 = botao("BitBtn2", QStringLiteral("Imprimir"));
    btSair = botao("btSair", QStringLiteral("Sair"));

    auto* caixaOrdem = new QGroupBox(QStringLiteral(" Ordenação "), this);
    auto* gradeOrdem = new QGridLayout(caixaOrdem);
    RadioGroup1 = new QButtonGroup(this);
    const QStringList itens = {QStringLiteral("Código"), QStringLiteral("Cliente"), QStringLiteral("Cidade"),
                               QStringLiteral("UF")};
    for (int i = 0; i < itens.size(); ++i) {
        auto* r = new QRadioButton(itens[i], caixaOrdem);
        RadioGroup1->addButton(r, i);
        // Ids 0..3 form a 2 x 2 grid at row i/2 and column i%2; for example, id 3 (UF) sits at row
        // 1, column 1.
        gradeOrdem->addWidget(r, i / 2, i % 2);
    }
    // This only checks the button: no index order is set until RadioGroup1Click runs.
    RadioGroup1->button(0)->setChecked(true);

    auto* barra = new QHBoxLayout;
    for (QPushButton* b : {BitBtn5, BitBtn6, BitBtn7, BitBtn8})
        barra->addWidget(b);
    barra->addWidget(caixaOrdem);
    barra->addStretch();
    barra->addWidget(BitBtn2);
    barra->addWidget(btSair);
    auto* principal = new QVBoxLayout(this);
    principal->addLayout(pesquisa);
    principal->addWidget(DBGridC1, 1);
    principal->addLayout(barra);

    EnterTabC1 = new TEnterTabC(this);
    EnterTabC1->setObjectName(QStringLiteral("EnterTabC1"));
    EnterTabC1->setEnterAsTab(true);

    vcl::connect(EditCodCliente, &QLineEdit::textChanged, this, &TFEtiquetaCliente::EditCodClienteChange);
    vcl::connect(EditRazaosocialnome, &QLineEdit::textChanged, this, &TFEtiquetaCliente::EditRazaosocialnomeChange);
    vcl::connect(RadioGroup1, &QButtonGroup::idClicked, this, &TFEtiquetaCliente::RadioGroup1Click);
    // The arrow buttons call the customer query's cursor methods directly, and the grid follows
    // the cursor.
    vcl::connect(BitBtn5, &QPushButton::clicked, QClienteEtiqueta, &db::Query::first);
    vcl::connect(BitBtn6, &QPushButton::clicked, QClienteEtiqueta, &db::Query::prior);
    vcl::connect(BitBtn7, &QPushButton::clicked, QClienteEtiqueta, &db::Query::next);
    vcl::connect(BitBtn8, &QPushButton::clicked, QClienteEtiqueta, &db::Query::last);
    vcl::connect(BitBtn2, &QPushButton::clicked, this, &TFEtiquetaCliente::BitBtn2Click);
    vcl::connect(btSair, &QPushButton::clicked, this, &QDialog::close);
}

// The sources die with this form, while the registry's layouts stay. Each name is cleared only
// where the layout still holds this form's own source, so a source attached by another form is not
// touched.
TFEtiquetaCliente::~TFEtiquetaCliente()
{
    for (const char* nome : layoutsCliente) {
        report::Layout& l = layoutCliente(nome);
        if (l.dataSource(QStringLiteral("frxDBDQClienteEtiqueta")) == m_dadosCliente.get())
            l.setDataSource(QStringLiteral("frxDBDQClienteEtiqueta"), nullptr);
        if (l.dataSource(QStringLiteral("frxDBDQDadosEmitente")) == m_dadosEmitente.get())
            l.setDataSource(QStringLiteral("frxDBDQDadosEmitente"), nullptr);
    }
}

void TFEtiquetaCliente::showEvent(QShowEvent* event)
{
    vcl::centerOnScreen(*this);
    QDialog::showEvent(event);
    FormShow();
}

void TFEtiquetaCliente::FormShow()
{
    // The connection is picked in order: the one passed in, then FImprimeEtiqueta's ZConnection1,
    // then Contexto's. It can stay null if none of them exists.
    db::Connection* conexao = m_conexao;
    if (!conexao && FImprimeEtiqueta)
        conexao = &FImprimeEtiqueta->ZConnection1;
    if (!conexao && Contexto)
        conexao = &Contexto->ZConnection1;
    // Each showing closes and reopens both queries, so the data are re-read. A query keeps any
    // connection it already has; only one without a connection gets the fallback.
    for (db::Query* q : {QDadosEmitente, QClienteEtiqueta}) {
        q->close();
        if (!q->connection())
            q->setConnection(conexao);
        q->open();
    }
    const struct {
        const char* campo;
        const char* titulo;
    } titulos[] = {{"codcliente", "Código"}, {"razaosocialnome", "Cliente"}, {"nomecidade", "Cidade"},
                   {"uf", "UF"},             {"cep", "CEP"},                 {"logradouro", "Endereço"},
                   {"numero", "Número"},     {"complemento", "Complemento"}, {"bairro", "Bairro"}};
    // Titles are set after open, from the fields of the open query; codcidade stays hidden, since
    // nomecidade shows the city.
    for (const auto& t : titulos)
        QClienteEtiqueta->fieldByName(QLatin1String(t.campo)).setDisplayLabel(QString::fromUtf8(t.titulo));
    QClienteEtiqueta->fieldByName(QStringLiteral("codcidade")).setVisible(false);
    DBGridC1->AjustarColunasAoConteudo(); // names and streets are not cut while the window has room
    // The first customer is current, so printing right after opening uses row 1.
    QClienteEtiqueta->first();
    // Both sources are attached to every customer layout on each showing, whatever model will
    // print.
    for (const char* nome : layoutsCliente) {
        layoutCliente(nome).setDataSource(QStringLiteral("frxDBDQClienteEtiqueta"), m_dadosCliente.get());
        layoutCliente(nome).setDataSource(QStringLiteral("frxDBDQDadosEmitente"), m_dadosEmitente.get());
    }
}

void TFEtiquetaCliente::EditCodClienteChange()
{
    // An empty code, a non-number or a code of 0 or less leaves the cursor where it is; "15"
    // locates codcliente 15.
    qint64 codigo = 0;
    if (EditCodCliente->text().isEmpty() || !rtl::tryStrToInt64(EditCodCliente->text(), codigo) || codigo <= 0)
        return;
    QClienteEtiqueta->locate(QStringLiteral("codcliente"), codigo);
}

void TFEtiquetaCliente::EditRazaosocialnomeChange()
{
    // An empty name leaves the cursor where it is. Otherwise the search ignores case and matches
    // the start of the name, so "silva" can find "SILVA COMERCIO".
    if (EditRazaosocialnome->text().isEmpty())
        return;
    QClienteEtiqueta->locate(QStringLiteral("razaosocialnome"), EditRazaosocialnome->text(),
                             db::LocateOption::CaseInsensitive | db::LocateOption::PartialKey);
}

void TFEtiquetaCliente::RadioGroup1Click()
{
    // Ids outside 0..3, such as -1 when nothing is checked, and a closed query change no order.
    const int item = RadioGroup1->checkedId();
    if (item >= 0 && item < int(std::size(camposOrdemCliente)) && QClienteEtiqueta->isActive())
        QClienteEtiqueta->setIndexFieldNames(QLatin1String(camposOrdemCliente[item]));
}

void TFEtiquetaCliente::BitBtn2Click()
{
    // A job of its own: nothing an earlier job set on a layout (also one cancelled at a dialog) prints here.
    TrabalhoImpressao trabalho;
    // Nothing prints when the query is closed or has no rows.
    if (!QClienteEtiqueta->isActive() || QClienteEtiqueta->isEmpty()) {
        vcl::showMessage(QStringLiteral("Não há clientes para serem impressos!"));
        return;
    }
    const QString modelo = ConfiguracaoTexto(QStringLiteral("modelo"));
    const QString modelo6x3 = QStringLiteral("6cm Largura x 3cm Altura = 1 Etiqueta MOD1");
    const QString modelo6x9 = QStringLiteral("6cm Largura x 9cm Altura = 1 Etiqueta MOD2");
    // The customer whose label this is, on the label that prints: the configured model only when it is one of
    // the customer labels; a shelf model set for the products prints the plain customer label.
    const bool modeloCliente = modelo == modelo6x3 || modelo == modelo6x9;
    // The title takes razaosocialnome from the current row, the customer being printed.
    const report::ScopedJobTitle titulo(
        report::jobTitle(modeloCliente ? modelo : QStringLiteral("Etiqueta de Cliente"),
                         QClienteEtiqueta->fieldByName(QStringLiteral("razaosocialnome")).asString()));
    // The volumes are one print, whose questions name the model the shop chose (none for the plain customer
    // label, which is no model of the shop's).
    const report::ScopedPrintRun impressao(modeloCliente ? modelo : QString());
    OpcoesImprimirLayout o;
    o.origem = OrigemConfiguracao::Principal;
    o.testeModo = TesteModo::DiretaOuVisualiza;
    o.dialogoNaVisualizacao = true;
    o.modoCopias = ModoCopias::Repetir;
    o.definirImpressora = DefinirImpressora::Sempre;
    // 6 x 3 model: one copy for each press of "Imprimir".
    if (modelo == modelo6x3) {
        o.origemCopias = OrigemCopias::Uma;
        ImprimirLayout(layoutCliente("frxR6x31Etiqueta"), o);
    } else if (modelo == modelo6x9) {
        report::Layout& l = layoutCliente("frxREtiqueta6x9MOD2");
        // 6 x 9 model: the copy count comes from a dialog into Qtd_imprime. Before every copy, the
        // volume text is rewritten; copy 2 of 3 reads "2 de 3". The logo is reloaded from the
        // setting each time, so it stays current across copies.
        o.origemCopias = OrigemCopias::DialogoSalvoUnica;
        o.testeMobile = false;
        o.contadorProprio = &Qtd_imprime;
        o.antesDeCadaCopia = [&l](int copia, int total) {
            l.setVariable(QStringLiteral("volume"), QStringLiteral("%1 de %2").arg(copia).arg(total));
            // An empty path: no logo (nothing of an earlier job).
            l.object(QStringLiteral("Picture1")).setPictureFile(ConfiguracaoTexto(QStringLiteral("imagemproduto")));
        };
        ImprimirLayout(l, o);
    } else {
        // Any other model skips ImprimirLayout and the options set above, and only opens a preview
        // of the large customer layout.
        layoutCliente("frxREtiquetaCliente").showPreview();
    }
}
