/*
 * Searches products by description and sends the chosen code to a destination registered under a
 * screen name. RegistrarTelaPesquisa stores a DestinoPesquisaProduto and its owner under that
 * name, and drops the entry when the owner is destroyed. PesquisarProduto creates the dialog, sets
 * tela and auxproduto, runs it modally and frees it on return. Inside, BitBtn1Click reruns the
 * query on the main window's connection. BitBtn2Click sends the current row's code to the
 * destination, by slot or by field, or keeps it in codproduto when the screen registered none.
 */
#include "dialogs/TFPesquisaProdutoEtiqueta.h"

#include "controls/TDBGridC.h"
#include "dialogs/SlotProduto.h"
#include "platform/db/Query.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/PictureButton.h"
#include "shell/TFImprimeEtiqueta.h"
#include "ui_TFPesquisaProdutoEtiqueta.h"

#include <QKeyEvent>

TFPesquisaProdutoEtiqueta* FPesquisaProdutoEtiqueta = nullptr;

namespace {

// A registered destination, with the object whose destruction removes it.
struct Registro {
    QObject* dono = nullptr;
    DestinoPesquisaProduto destino;
};

QHash<QString, Registro>& registros()
{
    // A function-local static: created on first use and shared by every screen for the whole run.
    static QHash<QString, Registro> r;
    return r;
}

const DestinoPesquisaProduto* destinoDe(const QString& tela)
{
    const auto it = registros().constFind(tela);
    // Points into the hash, so it holds only until the hash changes; callers use it at once.
    return it == registros().cend() ? nullptr : &it->destino;
}

const char* const sqlPesquisa = "select\n"
                                "codproduto,\n"
                                "descricao\n"
                                "from produto\n"
                                "where descricao ilike :descricao\n"
                                "order by descricao";

} // namespace

void RegistrarTelaPesquisa(const QString& tela, QObject* dono, DestinoPesquisaProduto destino)
{
    // insert replaces an earlier registration under the same name, owner included.
    registros().insert(tela, Registro{dono, std::move(destino)});
    // The owner is checked before erasing: if a later registration replaced this one under the
    // same name, the old owner's destruction leaves the new entry alone.
    QObject::connect(dono, &QObject::destroyed, [tela](QObject* objeto) {
        const auto it = registros().find(tela);
        if (it != registros().end() && it->dono == objeto)
            registros().erase(it);
    });
}

TFPesquisaProdutoEtiqueta::TFPesquisaProdutoEtiqueta(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint), ui(new Ui::TFPesquisaProdutoEtiqueta)
{
    ui->setupUi(this);
    DBGrid1 = ui->DBGrid1;
    Label1 = ui->Label1;
    Edit2 = ui->Edit2;
    BitBtn1 = ui->BitBtn1;
    BitBtn2 = ui->BitBtn2;
    btnBtn_QtdCancel = ui->btnBtn_QtdCancel;
    btnBtn_QtdCancel->setKind(vcl::PictureButton::Cancel);
    BitBtn2->setKind(vcl::PictureButton::OK);
    BitBtn2->setText(QStringLiteral("Ok"));

    // Created without a connection; BitBtn1Click attaches the main window's connection before
    // every search.
    QListaProdutos = new db::Query(nullptr, this);
    QListaProdutos->setObjectName(QStringLiteral("QListaProdutos"));
    QListaProdutos->setSql(QString::fromLatin1(sqlPesquisa));
    DBGrid1->setDataSource(QListaProdutos);
    DBGrid1->setReadOnly(true);

    // Both filters feed eventFilter: Enter in Edit2 searches, and Enter in the grid confirms.
    Edit2->installEventFilter(this);
    DBGrid1->installEventFilter(this);
    vcl::connect(BitBtn1, &QPushButton::clicked, this, &TFPesquisaProdutoEtiqueta::BitBtn1Click);
    vcl::connect(BitBtn2, &QPushButton::clicked, this, &TFPesquisaProdutoEtiqueta::BitBtn2Click);
    vcl::connect(btnBtn_QtdCancel, &QPushButton::clicked, this, &TFPesquisaProdutoEtiqueta::btnBtn_QtdCancelClick);
}

TFPesquisaProdutoEtiqueta::~TFPesquisaProdutoEtiqueta()
{
    delete ui;
}

void TFPesquisaProdutoEtiqueta::showEvent(QShowEvent* event)
{
    vcl::centerOnScreen(*this);
    QDialog::showEvent(event);
    FormShow();
}

void TFPesquisaProdutoEtiqueta::FormShow()
{
    // Each showing runs the search with Edit2's current text, so the grid is filled before
    // anything is typed.
    BitBtn1Click();
    Edit2->setFocus();
}

void TFPesquisaProdutoEtiqueta::BitBtn1Click()
{
    // The query has no other connection to use, so a missing main window stops the search with
    // std::logic_error.
    if (!FImprimeEtiqueta)
        throw std::logic_error("a janela principal não existe");
    // Closed before its connection or parameter changes, then reopened below with the new pattern.
    QListaProdutos->close();
    if (QListaProdutos->connection() != &FImprimeEtiqueta->ZConnection1)
        QListaProdutos->setConnection(&FImprimeEtiqueta->ZConnection1);
    // The escaped text is wrapped in % on both ends, so ilike matches it anywhere in the
    // description, regardless of case.
    QListaProdutos->paramByName(QStringLiteral("descricao"))
        .setValue(QStringLiteral("%") + SlotProduto::LiteralLike(Edit2->text()) + QStringLiteral("%"));
    QListaProdutos->open();
    QListaProdutos->fieldByName(QStringLiteral("codproduto")).setDisplayLabel(QStringLiteral("Código"));
    QListaProdutos->fieldByName(QStringLiteral("descricao")).setDisplayLabel(QStringLiteral("Descrição"));
    QListaProdutos->first();
}

void TFPesquisaProdutoEtiqueta::BitBtn2Click()
{
    // An inactive or empty query counts as no product, and the code passed on is then 0.
    const bool vazia = !QListaProdutos->isActive() || QListaProdutos->isEmpty();
    const int codigo = vazia ? 0 : int(QListaProdutos->fieldByName(QStringLiteral("codproduto")).asInteger());
    const DestinoPesquisaProduto* destino = destinoDe(tela);
    // A destination with a porSlot map writes only through the entry for auxproduto; with no such
    // entry nothing is written, and with no row only a message is shown.
    if (destino && !destino->porSlot.isEmpty()) {
        if (vazia)
            vcl::showMessage(QStringLiteral("Produto não selecionado!"));
        else if (const auto escrever = destino->porSlot.value(auxproduto))
            escrever(codigo);
    } else if (destino && destino->campo) {
        // A destination with only campo always receives the code, 0 when there is no row, before
        // the message.
        destino->campo(codigo);
        if (vazia)
            vcl::showMessage(QStringLiteral("Produto não selecionado!"));
    } else {
        // Without a registered destination, the code stays in codproduto for PesquisarProduto to
        // return.
        codproduto = codigo;
    }
    // Accepts in every case, even when no product was selected.
    accept();
}

void TFPesquisaProdutoEtiqueta::btnBtn_QtdCancelClick()
{
    // On cancel, a field destination is set to 0; slot destinations are left as they were.
    if (const DestinoPesquisaProduto* destino = destinoDe(tela); destino && destino->campo && destino->porSlot.isEmpty())
        destino->campo(0);
    vcl::showMessage(QStringLiteral("Operação Cancelada!"));
    // Calls QDialog::reject directly, since reject() is overridden to call this slot.
    QDialog::reject();
}

void TFPesquisaProdutoEtiqueta::reject()
{
    btnBtn_QtdCancelClick();
}

bool TFPesquisaProdutoEtiqueta::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(event)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            if (watched == Edit2) {
                BitBtn1Click();
                // After the search, focus moves to the grid, so a second Enter confirms the
                // current row.
                DBGrid1->setFocus();
                return true;
            }
            if (watched == DBGrid1) {
                BitBtn2Click();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

int PesquisarProduto(const QString& tela, const QString& auxproduto, QWidget* parent)
{
    TFPesquisaProdutoEtiqueta& dialogo = vcl::ensureForm(FPesquisaProdutoEtiqueta, parent);
    // Frees the dialog through vcl::freeForm whenever this function leaves, whether exec returns
    // or an exception passes through.
    struct Liberar {
        ~Liberar() { vcl::freeForm(FPesquisaProdutoEtiqueta); }
    } liberar;
    dialogo.tela = tela;
    dialogo.auxproduto = auxproduto;
    dialogo.exec();
    // codproduto is read while building the return value, before Liberar's destructor frees the
    // dialog.
    return dialogo.codproduto;
}
