/*
 * Lets the user pick one picture file per tag of the composition tag form, typed or browsed. The
 * constructor gathers the generated widgets into four-slot arrays indexed by tag and connects each
 * slot's browse and clear buttons through lambdas that carry the slot number. Each showing reads
 * FEtiquetasComComposicao to enable only the tags it has switched on, fills the MOD 6 composition
 * labels and then recomputes the layout. Confirming writes each enabled slot's path into the
 * form's `imagem`. SelecionarImagensComposicao shows the global dialog modally over that form,
 * with `ModeloEtiqueta` set before it appears.
 */
#include "apparel/TFSelecionaImagemEtiqueta.h"

#include "apparel/PastaImagensComposicao.h"
#include "apparel/TFEtiquetasComComposicao.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/PictureButton.h"
#include "ui_TFSelecionaImagemEtiqueta.h"

#include <QFileDialog>
#include <QGroupBox>
#include <QGuiApplication>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>

TFSelecionaImagemEtiqueta* FSelecionaImagemEtiqueta = nullptr;

namespace {

// Builds the filter from every format the image reader supports: formats "png" and "jpg" give
// "Imagens (*.png *.jpg)". The empty caption leaves the dialog title to Qt.
QString escolherImagemComposicao(QWidget* pai, const QString& pastaInicial)
{
    QStringList formatos;
    for (const QByteArray& f : QImageReader::supportedImageFormats())
        formatos << QStringLiteral("*.") + QString::fromLatin1(f);
    return QFileDialog::getOpenFileName(pai, QString(), pastaInicial,
                                        QStringLiteral("Imagens (%1)").arg(formatos.join(QLatin1Char(' '))));
}

} // namespace

TFSelecionaImagemEtiqueta::TFSelecionaImagemEtiqueta(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), ui(new Ui::TFSelecionaImagemEtiqueta)
{
    ui->setupUi(this);
    // Slot n of every array is tag n+1, so these four lists must stay in the same group order;
    // browse uses the odd-numbered buttons and clear uses the even ones.
    grupos = {ui->GroupBox1, ui->GroupBox2, ui->GroupBox3, ui->GroupBox4};
    edits = {ui->Edit1, ui->Edit2, ui->Edit3, ui->Edit4};
    pesquisar = {ui->Button1, ui->Button3, ui->Button5, ui->Button7};
    limpar = {ui->Button2, ui->Button4, ui->Button6, ui->Button8};
    btnBtn_QtdEtOk = ui->btnBtn_QtdEtOk;
    btnBtn_QtdCancel = ui->btnBtn_QtdCancel;
    btnCopiar = ui->btnCopiar;
    for (int n = 0; n < 4; ++n) {
        // One label per group, parented to it and hidden until FormShow gives it text; plain text
        // keeps a composition's characters from being read as markup.
        composicoes[n] = new QLabel(grupos[n]);
        composicoes[n]->setObjectName(QStringLiteral("LabelComposicao%1").arg(n + 1));
        composicoes[n]->setTextFormat(Qt::PlainText);
        composicoes[n]->hide();
    }
    for (int n = 0; n < 4; ++n) {
        // `n` is captured by value, so each button acts on its own slot.
        vcl::connect(pesquisar[n], &QPushButton::clicked, this, [this, n] { Pesquisar(n); });
        vcl::connect(limpar[n], &QPushButton::clicked, this, [this, n] { Limpar(n); });
    }
    vcl::connect(btnCopiar, &QPushButton::clicked, this, &TFSelecionaImagemEtiqueta::btnCopiarClick);
    vcl::connect(btnBtn_QtdEtOk, &QPushButton::clicked, this, &TFSelecionaImagemEtiqueta::btnBtn_QtdEtOkClick);
    vcl::connect(btnBtn_QtdCancel, &QPushButton::clicked, this, &TFSelecionaImagemEtiqueta::btnBtn_QtdCancelClick);
}

TFSelecionaImagemEtiqueta::~TFSelecionaImagemEtiqueta()
{
    delete ui;
}

std::function<QString(QWidget*, const QString&)>& TFSelecionaImagemEtiqueta::EscolherArquivo()
{
    // Initialised once; because a reference is returned, a test can assign another chooser and
    // every later Pesquisar calls it.
    static std::function<QString(QWidget*, const QString&)> escolher = &escolherImagemComposicao;
    return escolher;
}

void TFSelecionaImagemEtiqueta::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow(); // sizes the window to what it shows, before it is centred
    vcl::centerOnScreen(*this);
}

void TFSelecionaImagemEtiqueta::FormShow()
{
    const TFEtiquetasComComposicao* form = FEtiquetasComComposicao;
    for (int n = 0; n < 4; ++n) {
        // With no form, every slot is disabled. A disabled slot keeps its text.
        const bool ligado = form && form->etiqueta[n];
        edits[n]->setEnabled(ligado);
        pesquisar[n]->setEnabled(ligado);
        limpar[n]->setEnabled(ligado);
        // A group box's caption has room for one line: a composition of several fibres (one per line) is shown
        // whole inside the slot instead, under the tag's caption.
        grupos[n]->setTitle(QStringLiteral(" Etiqueta %1 ").arg(n + 1));
        QStringList linhas;
        // Only the MOD 6 model fills the lines; for any other model `linhas` stays empty and the
        // label is hidden. "\r\n" is matched first so a CRLF counts as one break: "50% ALGODÃO
        // \r\n50% Poliéster " gives two trimmed lines.
        if (form && ModeloEtiqueta == modeloscomposicao::Tag4x1MOD6())
            for (const QString& linha : form->composicao[n].split(QRegularExpression(QStringLiteral("\\r\\n|\\r|\\n"))))
                if (!linha.trimmed().isEmpty())
                    linhas << linha.trimmed();
        composicoes[n]->setText(linhas.join(QLatin1Char('\n')));
        // This visibility is what dispor reads to make the slot taller.
        composicoes[n]->setVisible(!linhas.isEmpty());
    }
    dispor();
}

void TFSelecionaImagemEtiqueta::dispor()
{
    // The positions of the form's design, moved down by what each composition takes.
    constexpr int margem = 8, larguraGrupo = 367, alturaGrupo = 60, entreGrupos = 4, alturaPainel = 42;
    int y = margem;
    for (int n = 0; n < 4; ++n) {
        QLabel* texto = composicoes[n];
        int extra = 0;
        // isVisibleTo answers from the hide/show calls even before the window is on screen.
        if (texto->isVisibleTo(this)) {
            // Example: two lines with a 15-pixel line spacing give a height of 32 and an extra of
            // 36, so the group becomes 96 tall and the edit moves to y 60.
            const int linhas = int(texto->text().count(QLatin1Char('\n'))) + 1;
            const int altura = linhas * texto->fontMetrics().lineSpacing() + 2;
            texto->setGeometry(8, 20, larguraGrupo - 16, altura);
            extra = altura + 4;
        }
        edits[n]->move(8, 24 + extra);
        pesquisar[n]->move(214, 22 + extra);
        limpar[n]->move(292, 22 + extra);
        grupos[n]->setGeometry(margem, y, larguraGrupo, alturaGrupo + extra);
        y += alturaGrupo + extra + entreGrupos;
    }
    // `y` already includes one `entreGrupos` after the last group, so it is traded for a margin.
    // With no compositions, y is 264, the panel sits at 268 and the window is 310 tall.
    ui->Panel1->move(0, y + margem - entreGrupos);
    resize(383, ui->Panel1->y() + alturaPainel);
}

void TFSelecionaImagemEtiqueta::Pesquisar(int n)
{
    // The chooser starts where the last picture was chosen, else in the care-picture folder.
    const QString inicio = Dir.isEmpty() ? PastaImagensComposicao() : QFileInfo(Dir).absolutePath();
    const QString escolhido = EscolherArquivo()(this, inicio);
    // Cancelling leaves both the edit and `Dir` unchanged.
    if (escolhido.isEmpty())
        return;
    Dir = QFileInfo(escolhido).absoluteFilePath();
    edits[n]->setText(Dir);
}

void TFSelecionaImagemEtiqueta::Limpar(int n)
{
    edits[n]->clear();
}

void TFSelecionaImagemEtiqueta::btnCopiarClick()
{
    // Copies slot 1 into slots 2 to 4, including disabled ones.
    for (int n = 1; n < 4; ++n)
        edits[n]->setText(edits[0]->text());
}

void TFSelecionaImagemEtiqueta::btnBtn_QtdEtOkClick()
{
    // Disabled tags keep their earlier `imagem`. Without a form, nothing is written but the dialog
    // is still accepted.
    if (TFEtiquetasComComposicao* form = FEtiquetasComComposicao)
        for (int n = 0; n < 4; ++n)
            if (form->etiqueta[n])
                form->imagem[n] = edits[n]->text();
    accept();
}

void TFSelecionaImagemEtiqueta::btnBtn_QtdCancelClick()
{
    reject();
}

bool SelecionarImagensComposicao(const QString& modelo)
{
    // The model is set in the preparation callback so that FormShow already sees it.
    const int resultado = vcl::showModalForm(FSelecionaImagemEtiqueta, FEtiquetasComComposicao,
                                             [&](TFSelecionaImagemEtiqueta& d) { d.ModeloEtiqueta = modelo; });
    return resultado == QDialog::Accepted;
}
