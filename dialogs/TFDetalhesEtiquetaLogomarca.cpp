/*
 * Lets the user review and change the batch, expiry date, observation and logo path kept in the
 * label settings row, writing them back only on "OK". Each time the dialog shows, FormShow loads
 * the row that configuracao finds into the edits and the preview, and resets `cancelado`.
 * "Procurar" and "Limpar" change only `Dir`, the hidden name and the preview. "OK" writes all four
 * fields in one edit, post and applyUpdates, and closes only if that succeeds. The file picker is
 * reached through EscolherArquivo, so the browse step can be swapped without touching
 * Button2Click.
 */
#include "dialogs/TFDetalhesEtiquetaLogomarca.h"

#include "controls/TEnterTabC.h"
#include "platform/db/Error.h"
#include "platform/db/Table.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/CancelKeys.h"
#include "platform/vcl/DateEdit.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "shell/ContextoAplicacao.h"
#include "shell/TFImprimeEtiqueta.h"
#include "ui_TFDetalhesEtiquetaLogomarca.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>

TFDetalhesEtiquetaLogomarca* FDetalhesEtiquetaLogomarca = nullptr;

namespace {

// Builds the filter from every format QImageReader can read, so formats "png" and "jpg" give
// "Imagens (*.png *.jpg)". It opens in `pasta` and returns an empty string when the user cancels.
QString EscolherLogomarcaPadrao(QWidget* pai, const QString& pasta)
{
    QStringList formatos;
    for (const QByteArray& f : QImageReader::supportedImageFormats())
        formatos << QStringLiteral("*.") + QString::fromLatin1(f);
    return QFileDialog::getOpenFileName(pai, QString(), pasta,
                                        QStringLiteral("Imagens (%1)").arg(formatos.join(QLatin1Char(' '))));
}

} // namespace

TFDetalhesEtiquetaLogomarca::TFDetalhesEtiquetaLogomarca(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      ui(new Ui::TFDetalhesEtiquetaLogomarca)
{
    ui->setupUi(this);
    EdtTamanho = ui->EdtTamanho;
    Edit1 = ui->Edit1;
    DateEdit1 = ui->DateEdit1;
    Image1 = ui->Image1;
    Edit2 = ui->Edit2;
    Edit2->hide();
    Button2 = ui->Button2;
    Button3 = ui->Button3;
    Btn_QtdEtOk = ui->Btn_QtdEtOk;
    Btn_QtdCancel = ui->Btn_QtdCancel;
    // Enter moves focus to the next field instead of pressing the default button.
    ACBrEnterTab1 = new TEnterTabC(this);
    ACBrEnterTab1->setObjectName(QStringLiteral("ACBrEnterTab1"));
    ACBrEnterTab1->setEnterAsTab(true);
    vcl::connect(Button2, &QPushButton::clicked, this, &TFDetalhesEtiquetaLogomarca::Button2Click);
    vcl::connect(Button3, &QPushButton::clicked, this, &TFDetalhesEtiquetaLogomarca::Button3Click);
    vcl::connect(Btn_QtdEtOk, &QPushButton::clicked, this, &TFDetalhesEtiquetaLogomarca::Btn_QtdEtOkClick);
    vcl::connect(Btn_QtdCancel, &QPushButton::clicked, this, &TFDetalhesEtiquetaLogomarca::Btn_QtdCancelClick);
    vcl::cancelAsButton(*this, *Btn_QtdCancel);
}

TFDetalhesEtiquetaLogomarca::~TFDetalhesEtiquetaLogomarca()
{
    delete ui;
}

std::function<QString(QWidget*, const QString&)>& TFDetalhesEtiquetaLogomarca::EscolherArquivo()
{
    // The function-local static is created on the first call and shared for the whole run. Because
    // a reference is returned, assigning a new picker to it changes what every later Button2Click
    // calls.
    static std::function<QString(QWidget*, const QString&)> escolher = &EscolherLogomarcaPadrao;
    return escolher;
}

db::Table* TFDetalhesEtiquetaLogomarca::configuracao() const
{
    // The print window's table is preferred when that window exists; the context's table is the
    // fallback, and there is nothing when neither exists.
    db::Table* t = FImprimeEtiqueta ? &FImprimeEtiqueta->tabimprimeetiqueta
                                    : (Contexto ? &Contexto->tabimprimeetiqueta : nullptr);
    // An inactive or empty table counts as no row. FormShow then leaves the fields as they were,
    // and "OK" refuses with a message instead of editing a row that is not there.
    return t && t->isActive() && !t->isEmpty() ? t : nullptr;
}

void TFDetalhesEtiquetaLogomarca::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TFDetalhesEtiquetaLogomarca::FormShow()
{
    // The dialog opens on what the settings row holds (what the last "OK" stored, here or at another
    // station), and writes nothing until "OK": so "OK" alone keeps the saved logo.
    cancelado = true;
    if (const db::Table* t = configuracao()) {
        // Trimmed so spaces around the stored path do not become part of the file name. With no
        // row, `Dir` keeps its value from the previous opening.
        Dir = t->fieldByName(QStringLiteral("imagemproduto")).asString().trimmed();
        Edit1->setText(t->fieldByName(QStringLiteral("loteproduto")).asString());
        DateEdit1->setDate(t->fieldByName(QStringLiteral("validadeproduto")).asDate());
        EdtTamanho->setText(t->fieldByName(QStringLiteral("observacaoproduto")).asString());
    }
    // An empty `Dir` gives an empty name, and mostrarImagem then clears the preview.
    Edit2->setText(QFileInfo(Dir).fileName());
    mostrarImagem(Dir);
    EdtTamanho->setFocus();
}

void TFDetalhesEtiquetaLogomarca::mostrarImagem(const QString& caminho)
{
    // A null pixmap covers both an empty path and a file that fails to load, so either case clears
    // the label instead of leaving an old picture.
    QPixmap imagem;
    if (!caminho.isEmpty())
        imagem.load(caminho);
    Image1->setPixmap(imagem);
}

void TFDetalhesEtiquetaLogomarca::Button2Click()
{
    // Browsing starts in the current logo's folder, so "C:/logos/loja.png" gives "C:/logos". An
    // empty `Dir` passes an empty folder and leaves the start to the file dialog.
    const QString pasta = Dir.isEmpty() ? QString() : QFileInfo(Dir).absolutePath();
    const QString arquivo = EscolherArquivo()(this, pasta);
    if (arquivo.isEmpty())
        return;
    QPixmap imagem;
    // The picture is loaded before anything changes, so an unreadable file leaves `Dir`, the name
    // and the preview untouched.
    if (!imagem.load(arquivo)) {
        vcl::showMessage(QStringLiteral("Não foi possível abrir a imagem \"%1\".").arg(arquivo));
        return;
    }
    Edit2->setText(QFileInfo(arquivo).fileName());
    Image1->setPixmap(imagem);
    // The absolute path is stored so the settings row does not depend on the current directory.
    Dir = QFileInfo(arquivo).absoluteFilePath();
}

void TFDetalhesEtiquetaLogomarca::Button3Click()
{
    // What the dialog shows is what prints: a cleared picture means a label without logo.
    Edit2->clear();
    Image1->setPixmap(QPixmap());
    // An empty `Dir` makes "OK" store an empty `imagemproduto`, which means a label without logo.
    Dir.clear();
}

void TFDetalhesEtiquetaLogomarca::Btn_QtdEtOkClick()
{
    db::Table* t = configuracao();
    if (!t) {
        vcl::showMessage(QStringLiteral("Configuração de etiquetas não encontrada."));
        return;
    }
    try {
        t->edit();
        t->fieldByName(QStringLiteral("imagemproduto")).setValue(Dir);
        t->fieldByName(QStringLiteral("loteproduto")).setValue(Edit1->text());
        // An invalid date, as from an emptied edit, is stored as a null field instead of an
        // invalid value.
        if (DateEdit1->date().isValid())
            t->fieldByName(QStringLiteral("validadeproduto")).setValue(DateEdit1->date());
        else
            t->fieldByName(QStringLiteral("validadeproduto")).clear();
        t->fieldByName(QStringLiteral("observacaoproduto")).setValue(EdtTamanho->text());
        // post ends the row edit and applyUpdates sends it to the database. If any step throws,
        // cancelUpdates drops the pending change, and the dialog stays open with `cancelado` still
        // true.
        t->post();
        t->applyUpdates();
    } catch (const db::Error& e) {
        t->cancelUpdates();
        vcl::showMessage(QStringLiteral("Não foi possível gravar os detalhes da etiqueta: %1")
                             .arg(e.message()));
        return;
    }
    // Set only after the write has succeeded, so a failed save never reads as accepted.
    cancelado = false;
    accept();
}

void TFDetalhesEtiquetaLogomarca::Btn_QtdCancelClick()
{
    // The message appears before the dialog closes.
    vcl::showMessage(QStringLiteral("Cancelado com Sucesso"));
    cancelado = true;
    reject();
}

TFDetalhesEtiquetaLogomarca& CaixaDetalhesEtiquetaLogomarca(QWidget* parent)
{
    // Hands out the dialog kept in the shared pointer FDetalhesEtiquetaLogomarca.
    return vcl::ensureForm(FDetalhesEtiquetaLogomarca, parent);
}
