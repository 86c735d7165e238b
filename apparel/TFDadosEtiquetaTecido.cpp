/*
 * A dialog that collects the data of a fabric label: brand, CNPJ, composition, size, reference,
 * place of manufacture and conservation picture. The composition field offers a preset list,
 * opened by typing or the arrow keys and handled by an application-wide event filter. Confirmar
 * requires every field, copies them into the FImprimeEtiqueta form and clears its cancelado flag;
 * cancelling sets that flag. The shared dialog is kept in FDadosEtiquetaTecido.
 */
#include "apparel/TFDadosEtiquetaTecido.h"

#include "apparel/PastaImagensComposicao.h"
#include "controls/TEnterTabC.h"
#include "jobs/ConfiguracaoImpressao.h"
#include "platform/db/Query.h"
#include "platform/rtl/Text.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/KeptEntries.h"
#include "platform/vcl/PictureButton.h"
#include "shell/TFImprimeEtiqueta.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QApplication>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

TFDadosEtiquetaTecido* FDadosEtiquetaTecido = nullptr;

const QStringList& TFDadosEtiquetaTecido::Composicoes()
{
    // Built once, on the first call. Items with two fibres put two spaces between them, so only
    // the exact spelling matches.
    static const QStringList lista = {
        QStringLiteral("100% ALGODÃO"),
        QStringLiteral("100% POLIÉSTER"),
        QStringLiteral("100% LÃ"),
        QStringLiteral("100% SEDA"),
        QStringLiteral("100% LINHO"),
        QStringLiteral("100% NYLON"),
        QStringLiteral("100% ACRÍLICO"),
        QStringLiteral("100% RAYON (VISCOSE)"),
        QStringLiteral("100% MODAL"),
        QStringLiteral("100% ELASTANO (SPANDEX)"),
        QStringLiteral("80% ALGODÃO  20% POLIÉSTER"),
        QStringLiteral("95% ALGODÃO  5% ELASTANO"),
        QStringLiteral("70% LÃ  30% POLIÉSTER"),
        QStringLiteral("60% SEDA  40% ALGODÃO"),
        QStringLiteral("80% NYLON  20% ELASTANO"),
        QStringLiteral("55% LINHO  45% ALGODÃO"),
        QStringLiteral("75% ACRÍLICO  25% POLIÉSTER"),
        QStringLiteral("50% RAYON  50% POLIÉSTER"),
        QStringLiteral("70% MODAL  30% ALGODÃO"),
        QStringLiteral("90% ELASTANO  10% POLIÉSTER"),
        QStringLiteral("96% POLIESTER  4% ELASTANO"),
    };
    return lista;
}

TFDadosEtiquetaTecido::TFDadosEtiquetaTecido(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("FDadosEtiquetaTecido"));
    setWindowTitle(QStringLiteral("Dados Etiqueta Tecido"));
    auto* grade = new QGridLayout(this);
    int linha = 0;
    // Each field takes two rows, the label and then its edit. With a button, the edit takes column
    // 0 and the button column 1, and the button never takes focus, so Tab skips it. So edtMarca
    // takes rows 0 and 1, edtCNPJ rows 2 and 3, and edtComp rows 4 and 5.
    auto rotulado = [&](const char* nome, const QString& legenda, QWidget* botao) {
        auto* rotulo = new QLabel(legenda, this);
        QFont negrito = rotulo->font();
        negrito.setBold(true);
        rotulo->setFont(negrito);
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QLatin1String(nome));
        rotulo->setBuddy(edit);
        grade->addWidget(rotulo, linha++, 0, 1, 2);
        grade->addWidget(edit, linha, 0, 1, botao ? 1 : 2);
        if (botao) {
            botao->setFocusPolicy(Qt::NoFocus);
            grade->addWidget(botao, linha, 1);
        }
        ++linha;
        return edit;
    };
    Button2 = new QPushButton(QStringLiteral("?"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    btnLocal = new QPushButton(QStringLiteral("?"), this);
    btnLocal->setObjectName(QStringLiteral("btnLocal"));
    btn1 = new QPushButton(QStringLiteral("Procurar"), this);
    btn1->setObjectName(QStringLiteral("btn1"));
    edtMarca = rotulado("edtMarca", QStringLiteral("Marca / Empresa"), nullptr);
    edtCNPJ = rotulado("edtCNPJ", QStringLiteral("CNPJ"), Button2);
    edtComp = rotulado("edtComp", QStringLiteral("Composição"), nullptr);
    // This is the row after the composition's edit, 6 by the count above.
    const int linhaLista = linha;
    edtTamanho = rotulado("edtTamanho", QStringLiteral("Tamanho"), nullptr);
    edtRef = rotulado("edtRef", QStringLiteral("Referência"), nullptr);
    edtFab = rotulado("edtFab", QStringLiteral("Local de Fabricação"), btnLocal);
    edtImagem = rotulado("edtImagem", QStringLiteral("Imagem de Conservação"), btn1);
    // The preset list lies over the fields below the composition while it is open.
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->addItems(Composicoes());
    // After all seven fields linha is 14, so the list spans rows 6 to 13, covering the four fields
    // below the composition.
    grade->addWidget(ListBox1, linhaLista, 0, linha - linhaLista, 2);
    ListBox1->raise();
    ListBox1->hide();
    auto* botoes = new QHBoxLayout;
    Confirmar = new vcl::PictureButton(this);
    Confirmar->setObjectName(QStringLiteral("Confirmar"));
    Confirmar->setKind(vcl::PictureButton::OK);
    Btn_QtdCancel = new vcl::PictureButton(this);
    Btn_QtdCancel->setObjectName(QStringLiteral("Btn_QtdCancel"));
    Btn_QtdCancel->setKind(vcl::PictureButton::Cancel);
    // Not auto-default, so pressing Enter in a field does not press either button.
    Confirmar->setAutoDefault(false);
    Btn_QtdCancel->setAutoDefault(false);
    botoes->addStretch();
    botoes->addWidget(Confirmar);
    botoes->addWidget(Btn_QtdCancel);
    grade->addLayout(botoes, linha, 0, 1, 2);
    setTabOrder(edtMarca, edtCNPJ);
    setTabOrder(edtCNPJ, edtComp);
    setTabOrder(edtComp, edtTamanho);
    setTabOrder(edtTamanho, edtRef);
    setTabOrder(edtRef, edtFab);
    setTabOrder(edtFab, edtImagem);
    setTabOrder(edtImagem, Confirmar);
    setTabOrder(Confirmar, Btn_QtdCancel);
    // Checked in this order on confirmation, which differs from the tab order: an empty
    // composition is reported only after brand, CNPJ, size, reference and place are filled.
    m_rotulados = {{edtMarca, QStringLiteral("Marca / Empresa")},
                   {edtCNPJ, QStringLiteral("CNPJ")},
                   {edtTamanho, QStringLiteral("Tamanho")},
                   {edtRef, QStringLiteral("Referência")},
                   {edtFab, QStringLiteral("Local de Fabricação")},
                   {edtComp, QStringLiteral("Composição")},
                   {edtImagem, QStringLiteral("Imagem de Conservação")}};
    ACBrEnterTab1 = new TEnterTabC(this);
    ACBrEnterTab1->setObjectName(QStringLiteral("ACBrEnterTab1"));
    ACBrEnterTab1->setEnterAsTab(true);
    // Seen before the Enter-as-Tab component: Enter in the composition or the list takes a preset.
    qApp->installEventFilter(this);
    vcl::connect(edtComp, &QLineEdit::textChanged, this, &TFDadosEtiquetaTecido::edtCompChange);
    vcl::connect(ListBox1, &QListWidget::itemDoubleClicked, this, &TFDadosEtiquetaTecido::ListBox1DblClick);
    vcl::connect(Button2, &QPushButton::clicked, this, &TFDadosEtiquetaTecido::Button2Click);
    vcl::connect(btnLocal, &QPushButton::clicked, this, &TFDadosEtiquetaTecido::btnLocalClick);
    vcl::connect(btn1, &QPushButton::clicked, this, &TFDadosEtiquetaTecido::btn1Click);
    vcl::connect(Confirmar, &QPushButton::clicked, this, &TFDadosEtiquetaTecido::ConfirmarClick);
    vcl::connect(Btn_QtdCancel, &QPushButton::clicked, this, &TFDadosEtiquetaTecido::Btn_QtdCancelClick);
    resize(520, 420);
    vcl::keepAcceptedEntries(*this, {edtMarca, edtCNPJ, edtComp, edtTamanho, edtRef, edtFab, edtImagem});
}

QString TFDadosEtiquetaTecido::Legenda(const QLineEdit* edit) const
{
    // An edit missing from m_rotulados gets an empty caption.
    for (const auto& [e, legenda] : m_rotulados)
        if (e == edit)
            return legenda;
    return {};
}

void TFDadosEtiquetaTecido::showEvent(QShowEvent* event)
{
    // Centred before the base class shows it; FormShow then hides the list and puts the focus on
    // the brand.
    vcl::centerOnScreen(*this);
    QDialog::showEvent(event);
    FormShow();
}

void TFDadosEtiquetaTecido::FormShow()
{
    ListBox1->hide();
    edtMarca->setFocus();
}

void TFDadosEtiquetaTecido::Button2Click()
{
    // Does nothing unless the print form's query is open and holds a row; the brand and CNPJ come
    // from that row.
    if (!FImprimeEtiqueta || !FImprimeEtiqueta->ZQuery1 || !FImprimeEtiqueta->ZQuery1->isActive() ||
        FImprimeEtiqueta->ZQuery1->isEmpty())
        return;
    db::Query& q = *FImprimeEtiqueta->ZQuery1;
    edtMarca->setText(q.fieldByName(QStringLiteral("nomefantasiaemitente")).asString());
    edtCNPJ->setText(q.fieldByName(QStringLiteral("cnpjcpfemitente")).asString());
}

void TFDadosEtiquetaTecido::btnLocalClick()
{
    edtFab->setText(QStringLiteral("FEITO NO BRASIL"));
}

QString TFDadosEtiquetaTecido::PastaInicialImagem()
{
    // A logo path that names a folder is used as that folder, otherwise its parent folder is used;
    // either way only if it exists, else the care-picture folder.
    const QString logo = ConfiguracaoTexto(QStringLiteral("imagemproduto")).trimmed();
    if (!logo.isEmpty()) {
        const QFileInfo info(logo);
        const QString pasta = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
        if (QFileInfo(pasta).isDir())
            return pasta;
    }
    return PastaImagensComposicao();
}

void TFDadosEtiquetaTecido::btn1Click()
{
    QFileDialog dlgOpenPic1(this, QString(), PastaInicialImagem());
    dlgOpenPic1.setObjectName(QStringLiteral("dlgOpenPic1"));
    dlgOpenPic1.setOption(QFileDialog::DontUseNativeDialog);
    dlgOpenPic1.setFileMode(QFileDialog::ExistingFile);
    dlgOpenPic1.setNameFilters(
        {QStringLiteral("Imagens (*.png *.jpg *.jpeg *.bmp)"), QStringLiteral("Todos os arquivos (*)")});
    if (dlgOpenPic1.exec() != QDialog::Accepted || dlgOpenPic1.selectedFiles().isEmpty())
        return;
    const QFileInfo escolhido(dlgOpenPic1.selectedFiles().constFirst());
    // Only the file name is kept here; the edit holds the full path, which is what Confirmar
    // copies into caminhoimg.
    ImagemConservacao = escolhido.fileName();
    edtImagem->setText(escolhido.absoluteFilePath());
}

void TFDadosEtiquetaTecido::edtCompChange()
{
    // The list opens on every change, even when the field is emptied; an empty text leaves the
    // selection as it was.
    ListBox1->show();
    ListBox1->raise();
    const QString texto = edtComp->text();
    if (texto.isEmpty())
        return;
    // Every item holding the text is selected in turn, so the last of them stays selected.
    for (int i = 0; i < ListBox1->count(); ++i)
        if (ListBox1->item(i)->text().contains(texto, Qt::CaseSensitive))
            ListBox1->setCurrentRow(i);
}

void TFDadosEtiquetaTecido::tomarComposicao()
{
    // With nothing selected Enter keeps what was typed.
    if (QListWidgetItem* item = ListBox1->currentItem(); item && item->isSelected())
        edtComp->setText(item->text());
    ListBox1->hide();
}

// Also used for Enter inside the list, so both end with the focus back in the composition field.
void TFDadosEtiquetaTecido::ListBox1DblClick()
{
    tomarComposicao();
    edtComp->setFocus();
}

bool TFDadosEtiquetaTecido::eventFilter(QObject* watched, QEvent* event)
{
    // Installed on the application, the filter sees every object's events but acts only on edtComp
    // and ListBox1. Returning true stops the key, while Enter in edtComp with the list shut falls
    // through to the base class and reaches the Enter-as-Tab handling.
    if (event->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(event)->key();
        if (watched == edtComp) {
            if (tecla == Qt::Key_Up || tecla == Qt::Key_Down) {
                ListBox1->show();
                ListBox1->setFocus();
                return true;
            }
            if (tecla == Qt::Key_Escape) {
                ListBox1->hide();
                return true;
            }
            if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
                if (ListBox1->isVisible()) {
                    tomarComposicao();
                    return true;
                }
            }
        } else if (watched == ListBox1) {
            if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
                ListBox1DblClick();
                return true;
            }
            if (tecla == Qt::Key_Escape) {
                ListBox1->hide();
                edtComp->setFocus();
                return true;
            }
        }
    } else if (event->type() == QEvent::FocusOut && watched == ListBox1) {
        ListBox1->hide();
    }
    return QDialog::eventFilter(watched, event);
}

void TFDadosEtiquetaTecido::ConfirmarClick()
{
    // Stops at the first empty field in m_rotulados order and puts the focus there.
    for (const auto& [edit, legenda] : m_rotulados) {
        if (edit->text().isEmpty()) {
            vcl::showMessage(QStringLiteral("Preencha o campo: ") + legenda);
            edit->setFocus();
            return;
        }
    }
    // Without the print form the dialog still closes as accepted, but the values go nowhere.
    if (FImprimeEtiqueta) {
        TFImprimeEtiqueta& j = *FImprimeEtiqueta;
        // Brand and place are upper-cased; the other fields are copied as typed.
        j.marca = rtl::ansiUpperCase(edtMarca->text());
        j.CNPJ = edtCNPJ->text();
        j.auxcomposicao = edtComp->text();
        j.tamanho = edtTamanho->text();
        j.ref1 = edtRef->text();
        j.fabricacao = rtl::ansiUpperCase(edtFab->text());
        j.caminhoimg = edtImagem->text();
        j.cancelado = false;
    }
    accept();
}

void TFDadosEtiquetaTecido::Btn_QtdCancelClick()
{
    // The flag is set only when the print form exists; the dialog closes either way.
    if (FImprimeEtiqueta)
        FImprimeEtiqueta->cancelado = true;
    QDialog::reject();
}

void TFDadosEtiquetaTecido::reject()
{
    // Esc closes the list first; with the list shut it is "Cancelar".
    if (ListBox1->isVisible()) {
        ListBox1->hide();
        return;
    }
    Btn_QtdCancelClick();
}

TFDadosEtiquetaTecido& CaixaDadosEtiquetaTecido()
{
    return vcl::ensureForm(FDadosEtiquetaTecido, static_cast<QWidget*>(nullptr));
}
