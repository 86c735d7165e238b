/*
 * Shows a dialog that collects a client, a product, a quantity, a lot, an expiry date and a logo,
 * and prints them on a lot label layout. Two lookup boxes read from queries that each list an
 * empty code-0 row plus every client or product. FormShow reopens those queries and clears every
 * input on each showing. BitBtn3Click reads the chosen image at once and keeps it in logo_.
 * Btn_QtdEtOkClick reads the choices through escolhaLoteLista, builds captioned texts with
 * MontarTextosEtiquetaLote, and passes PreencherEtiquetaLote to ImprimirLayout as the layout's
 * fill step.
 */
#include "jobs/TFInformacoesLoteProdutoEtiqueta.h"

#include "controls/TDBLookupComboBoxC.h"
#include "controls/TEnterTabC.h"
#include "jobs/ImprimirLayout.h"
#include "platform/db/Query.h"
#include "platform/report/Layout.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/DateEdit.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "shell/ContextoAplicacao.h"
#include "shell/ContextoImpressao.h"
#include "shell/TDMModelosEtiqueta.h"
#include "ui_TFInformacoesLoteProdutoEtiqueta.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QScreen>
#include <QStandardPaths>

TFInformacoesLoteProdutoEtiqueta* FInformacoesLoteProdutoEtiqueta = nullptr;

namespace {

// The union adds a code-0 row with an empty name; union drops its duplicates, so it appears once,
// and the empty name sorts first. With no clients there is no empty row either.
const QString sqlListaClientesLote = QStringLiteral("select\n"
                                                    "0 as codcliente,\n"
                                                    "cast('' as varchar(60)) as razaosocialnome\n"
                                                    "from cliente\n"
                                                    "union\n"
                                                    "select\n"
                                                    "codcliente,\n"
                                                    "cast(razaosocialnome as varchar(60)) as razaosocialnome\n"
                                                    "from cliente\n"
                                                    "order by razaosocialnome");

// Same shape as the client list: one code-0 row with an empty description, then every product with
// its description cut to 60 characters.
const QString sqlListaProdutosLote = QStringLiteral("select\n"
                                                    "0 as codproduto,\n"
                                                    "cast('' as varchar(60)) as descricao\n"
                                                    "from produto\n"
                                                    "union\n"
                                                    "select\n"
                                                    "codproduto,\n"
                                                    "cast(descricao as varchar(60)) as descricao\n"
                                                    "from produto\n"
                                                    "order by descricao");

// The chosen row of a lookup list: its code (0 for none or the empty entry) and its shown text.
int escolhaLoteLista(TDBLookupComboBoxC* caixa, db::Query* lista, const QString& chave, const QString& campo,
                     QString& texto)
{
    // Cleared first so that every early return leaves the text empty along with the 0 code.
    texto.clear();
    const QVariant valor = caixa->KeyValue();
    // A null key, a key of 0 or below (the empty entry), a closed list or a key not in the list
    // each give 0. A successful locate makes that row current, so fieldByName reads the chosen
    // row's text.
    if (valor.isNull() || valor.toLongLong() <= 0 || !lista->isActive() || !lista->locate(chave, valor))
        return 0;
    texto = lista->fieldByName(campo).asString();
    return int(valor.toLongLong());
}

} // namespace

// Each caption is built only when its input counts. A client code of 0 gives an empty cliente even
// if d.cliente holds text. A quantidade of "12" gives "Quantidade: 12".
TextosEtiquetaLote MontarTextosEtiquetaLote(const DadosEtiquetaLote& d)
{
    TextosEtiquetaLote t;
    if (d.codcliente > 0)
        t.cliente = QStringLiteral("Cliente: ") + d.cliente;
    if (d.codproduto > 0)
        t.produto = QStringLiteral("Produto: ") + d.produto;
    if (!d.lote.isEmpty())
        t.lote = QStringLiteral("Lote: ") + d.lote;
    if (!d.quantidade.isEmpty())
        t.quantidade = QStringLiteral("Quantidade: ") + d.quantidade;
    // Only a valid date is printed, as day/month/four-digit year; the invalid default of an empty
    // edit prints nothing.
    if (d.validade.isValid())
        t.validade = QStringLiteral("Validade: ") + d.validade.toString(QStringLiteral("dd/MM/yyyy"));
    return t;
}

// All five variables are set on every call, empty ones too, so a label never keeps the texts of an
// earlier fill.
void PreencherEtiquetaLote(report::Layout& layout, const TextosEtiquetaLote& textos, const QImage& logo)
{
    layout.setVariable(QStringLiteral("cliente"), textos.cliente);
    layout.setVariable(QStringLiteral("produto"), textos.produto);
    layout.setVariable(QStringLiteral("quantidade"), textos.quantidade);
    layout.setVariable(QStringLiteral("lote"), textos.lote);
    layout.setVariable(QStringLiteral("validade"), textos.validade);
    layout.object(QStringLiteral("Picture1")).setPicture(logo);
}

// The widget pointers are copied from the generated ui so the slots can reach them by name. The
// queries are parented to the dialog and are destroyed with it.
TFInformacoesLoteProdutoEtiqueta::TFInformacoesLoteProdutoEtiqueta(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      ui(new Ui::TFInformacoesLoteProdutoEtiqueta)
{
    ui->setupUi(this);
    DBLookupComboBox1 = ui->DBLookupComboBox1;
    DBLookupComboBox2 = ui->DBLookupComboBox2;
    EditQtde = ui->EditQtde;
    EditLote = ui->EditLote;
    DateEdit2 = ui->DateEdit2;
    Image1 = ui->Image1;
    BitBtn3 = ui->BitBtn3;
    Btn_QtdEtOk = ui->Btn_QtdEtOk;
    Btn_QtdCancel = ui->Btn_QtdCancel;

    // With no Contexto the queries start with no connection; FormShow attaches Contexto's
    // connection later, once Contexto exists.
    db::Connection* conexao = Contexto ? &Contexto->ZConnection1 : nullptr;
    QListaClientes = new db::Query(conexao, this);
    QListaClientes->setObjectName(QStringLiteral("QListaClientes"));
    QListaClientes->setSql(sqlListaClientesLote);
    QListaProdutos = new db::Query(conexao, this);
    QListaProdutos->setObjectName(QStringLiteral("QListaProdutos"));
    QListaProdutos->setSql(sqlListaProdutosLote);
    DBLookupComboBox1->setKeyField(QStringLiteral("codcliente"));
    DBLookupComboBox1->setListField(QStringLiteral("razaosocialnome"));
    DBLookupComboBox1->setListSource(QListaClientes);
    DBLookupComboBox2->setKeyField(QStringLiteral("codproduto"));
    DBLookupComboBox2->setListField(QStringLiteral("descricao"));
    DBLookupComboBox2->setListSource(QListaProdutos);

    EnterTabC1 = new TEnterTabC(this);
    EnterTabC1->setObjectName(QStringLiteral("EnterTabC1"));
    // Enter moves focus to the next input, as Tab does.
    EnterTabC1->setEnterAsTab(true);

    vcl::connect(BitBtn3, &QPushButton::clicked, this, &TFInformacoesLoteProdutoEtiqueta::BitBtn3Click);
    vcl::connect(Btn_QtdEtOk, &QPushButton::clicked, this, &TFInformacoesLoteProdutoEtiqueta::Btn_QtdEtOkClick);
    vcl::connect(Btn_QtdCancel, &QPushButton::clicked, this, &TFInformacoesLoteProdutoEtiqueta::Btn_QtdCancelClick);
}

TFInformacoesLoteProdutoEtiqueta::~TFInformacoesLoteProdutoEtiqueta()
{
    delete ui;
}

void TFInformacoesLoteProdutoEtiqueta::showEvent(QShowEvent* event)
{
    // Centred before the base showEvent runs; FormShow then resets every input on each showing.
    vcl::centerOnScreen(*this);
    QDialog::showEvent(event);
    FormShow();
}

void TFInformacoesLoteProdutoEtiqueta::FormShow()
{
    for (db::Query* q : {QListaClientes, QListaProdutos}) {
        // Close then open reruns both queries, so each showing lists the current clients and
        // products.
        q->close();
        if (!q->connection() && Contexto)
            q->setConnection(&Contexto->ZConnection1);
        q->open();
    }
    // An empty key leaves both boxes with no choice, which escolhaLoteLista reads as code 0.
    DBLookupComboBox1->setKeyValue(QVariant());
    DBLookupComboBox2->setKeyValue(QVariant());
    EditQtde->clear();
    EditLote->clear();
    DateEdit2->clearDate();
    Image1->clear();
    // The logo path and image are dropped too, so a new showing prints no logo unless one is
    // chosen again.
    diretorioimagem.clear();
    logo_ = QImage();
    DBLookupComboBox1->setFocus();
}

void TFInformacoesLoteProdutoEtiqueta::BitBtn3Click()
{
    // The folder of the last logo chosen, else the user's pictures (their home when they have none).
    QString pasta = pastaUltimoLogo_;
    // Start folder: the last logo's folder if it still exists, else the pictures location, else
    // the home folder.
    if (pasta.isEmpty() || !QFileInfo(pasta).isDir())
        pasta = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (!QFileInfo(pasta).isDir())
        pasta = QDir::homePath();
    QFileDialog OpenPictureDialog1(this, QString(), pasta);
    OpenPictureDialog1.setObjectName(QStringLiteral("OpenPictureDialog1"));
    OpenPictureDialog1.setOption(QFileDialog::DontUseNativeDialog);
    OpenPictureDialog1.setFileMode(QFileDialog::ExistingFile);
    OpenPictureDialog1.setNameFilters({QStringLiteral("Imagens (*.png *.jpg *.jpeg *.bmp)"),
                                       QStringLiteral("Todos os arquivos (*)")});
    // A cancelled dialog or an empty selection returns with the previous logo kept.
    if (OpenPictureDialog1.exec() != QDialog::Accepted || OpenPictureDialog1.selectedFiles().isEmpty())
        return;
    const QString arquivo = OpenPictureDialog1.selectedFiles().constFirst();
    // Refused here, so the label never fails later on a logo it cannot read; the previous logo stays.
    QImageReader leitor(arquivo);
    const QImage imagem = leitor.read();
    if (imagem.isNull()) {
        vcl::showMessage(QStringLiteral("Não foi possível abrir a imagem \"%1\".").arg(QDir::toNativeSeparators(arquivo)));
        return;
    }
    // Stored only after a successful read. The folder is remembered for the next BitBtn3Click.
    diretorioimagem = QFileInfo(arquivo).absoluteFilePath();
    logo_ = imagem;
    pastaUltimoLogo_ = QFileInfo(arquivo).absolutePath();
    // Only the preview is scaled to the label's content area, keeping its aspect ratio; logo_
    // keeps the full image for printing.
    Image1->setPixmap(QPixmap::fromImage(imagem).scaled(Image1->contentsRect().size(), Qt::KeepAspectRatio,
                                                        Qt::SmoothTransformation));
}

void TFInformacoesLoteProdutoEtiqueta::Btn_QtdEtOkClick()
{
    // A job of its own: nothing an earlier job set on a layout (also one cancelled at a dialog) prints here.
    TrabalhoImpressao trabalho;
    DadosEtiquetaLote dados;
    dados.codcliente = escolhaLoteLista(DBLookupComboBox1, QListaClientes, QStringLiteral("codcliente"),
                                        QStringLiteral("razaosocialnome"), dados.cliente);
    dados.codproduto = escolhaLoteLista(DBLookupComboBox2, QListaProdutos, QStringLiteral("codproduto"),
                                        QStringLiteral("descricao"), dados.produto);
    dados.quantidade = EditQtde->text();
    dados.lote = EditLote->text();
    // An empty edit leaves validade invalid, meaning no date. A filled edit whose date is invalid
    // stops here with a message and focus on the edit, and nothing is printed.
    if (!DateEdit2->isEmpty()) {
        dados.validade = DateEdit2->date();
        if (!dados.validade.isValid()) {
            vcl::showMessage(QStringLiteral("Data de Validade Inválida!"));
            DateEdit2->setFocus();
            return;
        }
    }
    const TextosEtiquetaLote textos = MontarTextosEtiquetaLote(dados);

    // The options start from the print context's settings; the fill step is the only thing set
    // here.
    OpcoesImprimirLayout opcoes = OpcoesDoContexto(OrigemCopias::DialogoSalvoUnica);
    // The layout is filled with this click's texts and with logo_ as it was read when chosen, not
    // reread from the file.
    opcoes.preencher = [&](report::Layout& R) { PreencherEtiquetaLote(R, textos, logo_); };
    ImprimirLayout(TDMModelosEtiqueta::Layout(QStringLiteral("frxREtiquetaLoteProdutoMOD1")), opcoes);
}

void TFInformacoesLoteProdutoEtiqueta::Btn_QtdCancelClick()
{
    // Closing only hides the dialog. Because showEvent resets the inputs, the next showing starts
    // empty.
    close();
}
