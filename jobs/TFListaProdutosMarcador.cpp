/*
 * Shows a dialog that lists products so the user can mark some and print marker sheets for the
 * marked ones. The list query caches its updates, so marks live only in the list and are never
 * written back. Each showing resolves a connection, reopens the list with every mark false, and
 * sets column titles and the chosen sort. BitBtn1Click filters the list to marked rows, copies
 * them into ProdutoMarcado values, and restores the list's view. It then prints through
 * ImprimirFolhas on the sheet the current model selects. Cancelar, the close box and Esc all close
 * the list, discarding the marks.
 */
#include "jobs/TFListaProdutosMarcador.h"

#include "controls/TDBGridC.h"
#include "jobs/ConfiguracaoImpressao.h"
#include "jobs/FolhasMarcador.h"
#include "jobs/ImprimirLayout.h"
#include "platform/db/Query.h"
#include "platform/report/Layout.h"
#include "platform/report/LayoutRegistry.h"
#include "platform/report/PrintQuestion.h"
#include "platform/report/PrintSink.h"
#include "platform/report/ReportError.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "shell/ContextoAplicacao.h"
#include "shell/ContextoImpressao.h"
#include "shell/ModelosEtiqueta.h"
#include "shell/TFImprimeEtiqueta.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QVBoxLayout>

TFListaProdutosMarcador* FListaProdutosMarcador = nullptr;

namespace {

// The mark is the list's own column: it starts false whatever the table holds for other stations.
const QString sqlListaProdutoMarcador = QStringLiteral("select\n"
                                                       "false as marcadoretiqueta,\n"
                                                       "p.codproduto,\n"
                                                       "cb.codigobarra,\n"
                                                       "p.codalternativoa,\n"
                                                       "p.descricao,\n"
                                                       "p.quantidade,\n"
                                                       "p.preco\n"
                                                       "from produto p\n"
                                                       "left join codigobarra cb\n"
                                                       " on cb.codproduto = p.codproduto");

// Indexed by the RadioGroup1 button id, so the order must match the radio items built in the
// constructor.
const char* const camposOrdemMarcador[] = {"codproduto", "codigobarra", "codalternativoa",
                                           "descricao",  "quantidade",  "preco"};

} // namespace

TFListaProdutosMarcador::TFListaProdutosMarcador(QWidget* parent, db::Connection* conexao)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_conexao(conexao)
{
    setObjectName(QStringLiteral("FListaProdutosMarcador"));
    setWindowTitle(QStringLiteral("Lista Produtos"));
    resize(900, 560);

    QListaProduto = new db::Query(m_conexao, this);
    QListaProduto->setObjectName(QStringLiteral("QListaProduto"));
    QListaProduto->setSql(sqlListaProdutoMarcador);
    QListaProduto->setCachedUpdates(true); // marks stay in the list, never written back

    DBGridC1 = new TDBGridC(this);
    DBGridC1->setObjectName(QStringLiteral("DBGridC1"));
    // Both labels stay hidden; they only carry the marked and unmarked pixmaps handed to the grid
    // for the marcadoretiqueta column.
    imgTrue = new QLabel(this);
    imgTrue->setObjectName(QStringLiteral("imgTrue"));
    imgTrue->setPixmap(TDBGridC::ImagemMarcador(true));
    imgTrue->hide();
    imgFalse = new QLabel(this);
    imgFalse->setObjectName(QStringLiteral("imgFalse"));
    imgFalse->setPixmap(TDBGridC::ImagemMarcador(false));
    imgFalse->hide();
    DBGridC1->setDataSource(QListaProduto);
    DBGridC1->set_01OrdenaPorTitulo(true);
    DBGridC1->set_12ImgTrue(imgTrue);
    DBGridC1->set_13ImgFalse(imgFalse);
    DBGridC1->set_11CampoMarcador(QStringLiteral("marcadoretiqueta"));
    DBGridC1->set_10UsaCampoMarcador(true);
    DBGridC1->set_11ApplyAposMarcador(false);
    DBGridC1->setReadOnly(true);

    auto* painel = new QWidget(this);
    painel->setObjectName(QStringLiteral("Panel1"));
    auto* caixaOrdem = new QGroupBox(QStringLiteral(" Ordernar Por "), painel);
    caixaOrdem->setObjectName(QStringLiteral("GroupRadioGroup1"));
    auto* grade = new QGridLayout(caixaOrdem);
    RadioGroup1 = new QButtonGroup(this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    const QStringList itens = {QStringLiteral("Código"),    QStringLiteral("Código Barra"),
                               QStringLiteral("Código Alt."), QStringLiteral("Descrição"),
                               QStringLiteral("Quantidade"), QStringLiteral("Preço")};
    // Three radios per row: item i goes to row i/3, column i%3, so "Descrição" (i=3) sits at row
    // 1, column 0.
    for (int i = 0; i < itens.size(); ++i) {
        auto* r = new QRadioButton(itens[i], caixaOrdem);
        r->setObjectName(QStringLiteral("RadioGroup1Item%1").arg(i));
        RadioGroup1->addButton(r, i);
        grade->addWidget(r, i / 3, i % 3);
    }
    // Codproduto is the sort until the user picks another.
    RadioGroup1->button(0)->setChecked(true);
    chkMarcador = new QCheckBox(QStringLiteral("Marcar Todos"), painel);
    chkMarcador->setObjectName(QStringLiteral("chkMarcador"));
    chkEstoque = new QCheckBox(QStringLiteral("Somente Estoque"), painel);
    chkEstoque->setObjectName(QStringLiteral("chkEstoque"));
    BitBtn1 = new QPushButton(QStringLiteral("Imprimir"), painel);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("Cancelar"), painel);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    // Neither button is auto-default, so Enter in the dialog presses neither Imprimir nor
    // Cancelar.
    BitBtn1->setAutoDefault(false);
    BitBtn2->setAutoDefault(false);

    auto* caixas = new QVBoxLayout;
    caixas->addWidget(chkMarcador);
    caixas->addWidget(chkEstoque);
    auto* barra = new QHBoxLayout(painel);
    barra->addWidget(caixaOrdem);
    barra->addLayout(caixas);
    barra->addStretch();
    barra->addWidget(BitBtn1);
    barra->addWidget(BitBtn2);
    auto* principal = new QVBoxLayout(this);
    principal->addWidget(DBGridC1, 1);
    principal->addWidget(painel);

    vcl::connect(RadioGroup1, &QButtonGroup::idClicked, this, &TFListaProdutosMarcador::RadioGroup1Click);
    vcl::connect(chkEstoque, &QCheckBox::clicked, this, &TFListaProdutosMarcador::chkEstoqueClick);
    vcl::connect(chkMarcador, &QCheckBox::clicked, this, &TFListaProdutosMarcador::chkMarcadorClick);
    vcl::connect(BitBtn1, &QPushButton::clicked, this, &TFListaProdutosMarcador::BitBtn1Click);
    vcl::connect(BitBtn2, &QPushButton::clicked, this, &TFListaProdutosMarcador::BitBtn2Click);
}

TFListaProdutosMarcador::~TFListaProdutosMarcador() = default;

void TFListaProdutosMarcador::showEvent(QShowEvent* event)
{
    vcl::centerOnScreen(*this);
    QDialog::showEvent(event);
    FormShow();
}

void TFListaProdutosMarcador::FormShow()
{
    // The boxes are unchecked to match the list, which is reopened below with no filter and no
    // marks.
    chkMarcador->setChecked(false);
    chkEstoque->setChecked(false);
    // The connection is chosen only once: the constructor's, else FImprimeEtiqueta's, else
    // Contexto's. It stays null if none exists.
    if (!QListaProduto->connection()) {
        db::Connection* conexao = m_conexao;
        if (!conexao && FImprimeEtiqueta)
            conexao = &FImprimeEtiqueta->ZConnection1;
        if (!conexao && Contexto)
            conexao = &Contexto->ZConnection1;
        QListaProduto->setConnection(conexao);
    }
    // Reopening reruns the query, so every mark starts false again; the filter is cleared before
    // the open.
    QListaProduto->close();
    QListaProduto->setFiltered(false);
    QListaProduto->setFilter(QString());
    QListaProduto->open();
    const struct {
        const char* campo;
        const char* titulo;
    } titulos[] = {{"marcadoretiqueta", "Marcador"}, {"codproduto", "Código"},   {"codigobarra", "Código Barra"},
                   {"codalternativoa", "Cód. Alt. A"}, {"descricao", "Descrição"}, {"quantidade", "Quantidade"},
                   {"preco", "Preco"}};
    for (const auto& t : titulos)
        QListaProduto->fieldByName(QLatin1String(t.campo)).setDisplayLabel(QString::fromUtf8(t.titulo));
    // Prices are shown with a currency prefix and two decimals; only the display changes, not the
    // values read for printing.
    QListaProduto->fieldByName(QStringLiteral("preco")).setDisplayFormat(QStringLiteral("R$ ,0.00"));
    QListaProduto->fieldByName(QStringLiteral("codigobarra")).setReadOnly(true);
    // The reopened list gets the order of whichever radio is checked, and then shows from its
    // first row.
    RadioGroup1Click();
    QListaProduto->first();
}

// Builds the filter text from the two conditions. Both true gives "quantidade > 0 and
// marcadoretiqueta = True"; both false gives an empty string, meaning no filter.
QString TFListaProdutosMarcador::FiltroLista(bool somenteEstoque, bool somenteMarcados)
{
    QStringList partes;
    if (somenteEstoque)
        partes << QStringLiteral("quantidade > 0");
    if (somenteMarcados)
        partes << QStringLiteral("marcadoretiqueta = True");
    return partes.join(QStringLiteral(" and "));
}

void TFListaProdutosMarcador::aplicarFiltro(bool somenteMarcados)
{
    const QString filtro = FiltroLista(chkEstoque->isChecked(), somenteMarcados);
    // Filtering is switched off while the text changes and switched back on only for a non-empty
    // filter.
    QListaProduto->setFiltered(false);
    QListaProduto->setFilter(filtro);
    QListaProduto->setFiltered(!filtro.isEmpty());
}

void TFListaProdutosMarcador::RadioGroup1Click()
{
    const int item = RadioGroup1->checkedId();
    // checkedId is -1 when no radio is checked. A closed list is left alone; FormShow calls this
    // again once the list is open.
    if (item < 0 || item >= int(std::size(camposOrdemMarcador)) || !QListaProduto->isActive())
        return;
    DBGridC1->LimparTitulos();
    QListaProduto->setIndexFieldNames(QLatin1String(camposOrdemMarcador[item]));
}

void TFListaProdutosMarcador::chkEstoqueClick()
{
    if (!QListaProduto->isActive())
        return;
    // Reapplies only the stock box's filter, which also drops any marked-only filter.
    aplicarFiltro(false);
    QListaProduto->first();
}

void TFListaProdutosMarcador::chkMarcadorClick()
{
    const bool marcar = chkMarcador->isChecked();
    // With nothing listed, the box is unchecked again and a message is shown instead of marking.
    if (!QListaProduto->isActive() || QListaProduto->isEmpty()) {
        vcl::showMessage(QStringLiteral("Não há produtos para imprimir!"));
        chkMarcador->setChecked(false);
        return;
    }
    // The listed rows only, in this list only; one change of the whole list, however long it is.
    QListaProduto->setValueOfAllRows(QStringLiteral("marcadoretiqueta"), marcar);
    // The label offers the opposite action of the state just applied.
    chkMarcador->setText(marcar ? QStringLiteral("Desmarcar Todas") : QStringLiteral("Marcar Todas"));
}

void TFListaProdutosMarcador::BitBtn1Click()
{
    // A job of its own: nothing an earlier job set on a layout (also one cancelled at a dialog) prints here.
    TrabalhoImpressao trabalho;
    // A pending edit is posted first, so a mark just changed counts in the marked-only filter.
    if (QListaProduto->state() != db::DatasetState::Browse)
        QListaProduto->post();
    const QString tipo = ContextoImpressao.TipoImpressaoAtual;
    const std::optional<FolhaMarcador> folha = FolhaDoModelo(ContextoImpressao.ModeloImpressao);

    // The marked rows in the list's order; the list shows its boxes' filter again afterwards, also when a
    // page fails.
    std::vector<ProdutoMarcado> produtos;
    {
        // Keeps the stock box's filter and adds marked-only. Restaurar's destructor runs when this
        // block ends, on return or exception, restoring the box's filter, the sort and the first
        // row.
        aplicarFiltro(true);
        struct Restaurar {
            TFListaProdutosMarcador* f;
            ~Restaurar()
            {
                f->aplicarFiltro(false);
                f->RadioGroup1Click();
                f->QListaProduto->first();
            }
        } restaurar{this};
        const db::Field codigo = QListaProduto->fieldByName(QStringLiteral("codproduto"));
        const db::Field barra = QListaProduto->fieldByName(QStringLiteral("codigobarra"));
        const db::Field descricao = QListaProduto->fieldByName(QStringLiteral("descricao"));
        const db::Field preco = QListaProduto->fieldByName(QStringLiteral("preco"));
        // recordCount here counts the filtered list, so the reservation is sized to the marked
        // rows.
        produtos.reserve(size_t(QListaProduto->recordCount()));
        {
            // The grid does not follow each row read (on a large list that is most of the time); the list
            // is shown anew by Restaurar.
            const QSignalBlocker semGrade(QListaProduto);
            for (QListaProduto->first(); !QListaProduto->eof(); QListaProduto->next())
                produtos.push_back({codigo.asInteger(), barra.asString(), descricao.asString(), preco.asCurrency()});
        }
    }
    // Nothing marked, no sheet for the current model, or a print type that is neither direct nor
    // preview: return without printing. The list has already been restored by then.
    if (produtos.empty() || !folha || (tipo != ImpressaoDireta && tipo != VisualizarImpressao))
        return;

    QImage figura;
    // Only the Figura30 sheet takes a figure. An empty configured path prints without one; an
    // unreadable path stops with the reader's error and prints nothing.
    if (*folha == FolhaMarcador::Figura30) {
        const QString caminho = ConfiguracaoTexto(QStringLiteral("imagemproduto"));
        if (!caminho.isEmpty()) {
            QImageReader leitor(caminho);
            figura = leitor.read();
            if (figura.isNull()) {
                vcl::showMessage(QStringLiteral("Não foi possível ler a figura \"%1\": %2")
                                     .arg(caminho, leitor.errorString()));
                return;
            }
        }
    }

    report::Layout& layout = report::layout(QStringLiteral("TFListaProdutosMarcador"), LayoutFolha(*folha));
    // The options are set field by field here rather than taken from OpcoesDoContexto as the lot
    // label does.
    OpcoesImprimirLayout opcoes;
    opcoes.origem = OrigemConfiguracao::Contexto;
    opcoes.testeModo = TesteModo::DiretaOuVisualiza;
    opcoes.origemCopias = OrigemCopias::Uma;
    opcoes.modoCopias = ModoCopias::Repetir;
    opcoes.definirImpressora = DefinirImpressora::Sempre;
    // Sheets of the marked products: named by the list, not by the product the main window shows.
    const report::ScopedJobTitle titulo(report::jobTitle(ContextoImpressao.ModeloImpressao, windowTitle()));
    // The list is one print: what its sheets would ask is asked once, before the first sheet goes. Sheets taken
    // by the process-wide recorder go to no printer and are not looked at.
    const report::ScopedPrintRun impressao(ContextoImpressao.ModeloImpressao);
    // With a recorder active, conferir stays empty and sheets are not checked against the printer.
    std::function<void(report::Layout&)> conferir;
    if (!report::jobRecorder())
        conferir = [](report::Layout& l) { ConferirParaImpressora(l, ContextoImpressao.ImpressoraImpressao); };
    // ImprimirFolhas lays the products out on sheets of this kind and prints each sheet through
    // ImprimirLayout with the options above.
    ImprimirFolhas(layout, *folha, produtos, figura, [&](report::Layout& l) { ImprimirLayout(l, opcoes); }, conferir);
}

void TFListaProdutosMarcador::BitBtn2Click()
{
    // Both boxes and the mark label are reset so a later showing starts in step with the unmarked,
    // unfiltered list.
    chkMarcador->setText(QStringLiteral("Marcar Todas"));
    chkMarcador->setChecked(false);
    chkEstoque->setChecked(false);
    QListaProduto->close(); // the marks of this list go with it
    // Closes the dialog with mrCancel as its result.
    done(vcl::mrCancel);
}

void TFListaProdutosMarcador::reject()
{
    // The close box and Esc are "Cancelar".
    BitBtn2Click();
}
