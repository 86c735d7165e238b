/*
 * A form for up to four tags side by side, each with six fibre percentages, a size, a detail box
 * and an optional description. Each showing clears the values and enables or shows the controls
 * the print context's model uses. CheckBox5 shows the descriptions and lays the four groups out
 * again with taller boxes. "Copiar" spreads tag 1's filled-in values to the other tags. "Imprimir"
 * checks every share that can be typed and hands the whole form to ImprimirComposicao, which fills
 * composicao and imagem. The form stays open, and closing it in any way runs FormClose through
 * done.
 */
#include "apparel/TFEtiquetasComComposicao.h"

#include "apparel/ImpressaoComposicao.h"
#include "apparel/PercentualFibra.h"
#include "controls/TEnterTabC.h"
#include "platform/report/ReportError.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/CurrencyEdit.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/PictureButton.h"
#include "shell/ContextoImpressao.h"
#include "ui_TFEtiquetasComComposicao.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>

// The instance FormularioComposicao passes to vcl::ensureForm.
TFEtiquetasComComposicao* FEtiquetasComComposicao = nullptr;

namespace modeloscomposicao {
// Matched by exact equality with ContextoImpressao.ModeloImpressao in FormShow.
QString Tag4x1() { return QStringLiteral("10,2cm Largura x 4,9cm Altura Tag 4x1"); }
QString Tag4x1MOD2() { return QStringLiteral("10,2cm Largura x 4,9cm Altura Tag 4x1 MOD 2"); }
QString Tag4x1MOD3() { return QStringLiteral("10,2cm Largura x 4,9cm Altura Tag 4x1 MOD 3"); }
QString Tag4x1MOD6() { return QStringLiteral("10,2cm Largura x 4,9cm Altura Tag 4x1 MOD 6"); }
QString Tag5cm() { return QStringLiteral("5cm Largura x 2cm Altura Tag"); }
QString Tag33() { return QStringLiteral("3,3cm Largura x 5,3cm Altura = 3 Etiquetas Comp."); }
} // namespace modeloscomposicao

namespace {

// The window's frame adds this much to its client area (the heights the form sets are outer heights).
constexpr int molduraAlturaComposicao = 53;

} // namespace

TFEtiquetasComComposicao::TFEtiquetasComComposicao(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), ui(new Ui::TFEtiquetasComComposicao)
{
    ui->setupUi(this);
    grupos = {ui->grp1, ui->GroupBox1, ui->GroupBox2, ui->GroupBox3};
    // Each row is one tag; column i is fibre composicao::Fibra(i), so the edits 17..24 of the form
    // are the fifth and sixth fibres of tags 1..4.
    fibras = {{{ui->CurrencyEdit1, ui->CurrencyEdit2, ui->CurrencyEdit3, ui->CurrencyEdit4, ui->CurrencyEdit17,
                ui->CurrencyEdit21},
               {ui->CurrencyEdit5, ui->CurrencyEdit6, ui->CurrencyEdit7, ui->CurrencyEdit8, ui->CurrencyEdit18,
                ui->CurrencyEdit22},
               {ui->CurrencyEdit9, ui->CurrencyEdit10, ui->CurrencyEdit11, ui->CurrencyEdit12, ui->CurrencyEdit19,
                ui->CurrencyEdit23},
               {ui->CurrencyEdit13, ui->CurrencyEdit14, ui->CurrencyEdit15, ui->CurrencyEdit16, ui->CurrencyEdit20,
                ui->CurrencyEdit24}}};
    edttamanho = {ui->edttamanho1, ui->edttamanho2, ui->edttamanho3, ui->edttamanho4};
    detalhe = {ui->CheckBox1, ui->CheckBox2, ui->CheckBox3, ui->CheckBox4};
    desc = {ui->desc1, ui->desc2, ui->desc3, ui->desc4};
    CheckBox5 = ui->CheckBox5;
    btnBtn_QtdEtOk = ui->btnBtn_QtdEtOk;
    btnBtn_QtdCancel = ui->btnBtn_QtdCancel;
    btnCopiar = ui->btnCopiar;
    // Enter moves to the next field, as Tab does: "60" Enter "40" is 60 % and 40 %, not 6040 %.
    EnterTabC1 = new TEnterTabC(this);
    EnterTabC1->setObjectName(QStringLiteral("EnterTabC1"));
    EnterTabC1->setEnterAsTab(true);
    // Each edit's check on leaving uses the fibre of its column.
    for (const auto& tag : fibras)
        for (int i = 0; i < composicao::NumeroFibras; ++i)
            ConferirPercentualAoSair(tag[size_t(i)], composicao::Fibra(i));

    vcl::connect(btnBtn_QtdEtOk, &QPushButton::clicked, this, &TFEtiquetasComComposicao::btnBtn_QtdEtOkClick);
    vcl::connect(btnBtn_QtdCancel, &QPushButton::clicked, this, &TFEtiquetasComComposicao::btnBtn_QtdCancelClick);
    vcl::connect(btnCopiar, &QPushButton::clicked, this, &TFEtiquetasComComposicao::btnCopiarClick);
    vcl::connect(CheckBox5, &QCheckBox::toggled, this, &TFEtiquetasComComposicao::CheckBox5Click);
}

TFEtiquetasComComposicao::~TFEtiquetasComComposicao()
{
    delete ui;
}

// Column i of tag n is fibre i of the result; the value is taken in hundredths.
composicao::Fibras TFEtiquetasComComposicao::FibrasDaTag(int n) const
{
    composicao::Fibras f;
    for (int i = 0; i < composicao::NumeroFibras; ++i)
        f.v[i] = fibras[n][i]->value().toCents();
    return f;
}

composicao::QuatroTags TFEtiquetasComComposicao::FibrasDasTags() const
{
    return {FibrasDaTag(0), FibrasDaTag(1), FibrasDaTag(2), FibrasDaTag(3)};
}

// FormShow runs before centring, so the window is centred at the height FormShow gives it.
void TFEtiquetasComComposicao::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
    vcl::centerOnScreen(*this);
}

// accept, reject and the close button all pass through done, so FormClose runs on every close.
void TFEtiquetasComComposicao::done(int result)
{
    FormClose();
    QDialog::done(result);
}

// The height given is the outer one: 417 gives a client height of 364. Panel1 is then moved so it
// sits at the new bottom edge.
void TFEtiquetasComComposicao::definirAlturaExterna(int altura)
{
    // The width is the form's own: "Com Detalhe" needs more room than the original's fonts gave it.
    resize(width(), altura - molduraAlturaComposicao);
    ui->Panel1->move(0, height() - ui->Panel1->height());
}

// Descriptions, detail boxes and CheckBox5 are left as they are here; FormClose handles the
// descriptions and CheckBox5.
void TFEtiquetasComComposicao::Limpacampos()
{
    for (auto& tag : fibras)
        for (vcl::CurrencyEdit* e : tag)
            e->clearValue();
    for (QLineEdit* e : edttamanho)
        e->clear();
    composicao = {};
    imagem = {};
}

void TFEtiquetasComComposicao::FormShow()
{
    using namespace modeloscomposicao;
    Limpacampos();
    fibras[0][0]->setFocus();

    // Every control's state is set for the model on every showing, so one model's showing never leaves
    // another's controls disabled.
    const QString& modelo = ContextoImpressao.ModeloImpressao;
    const bool comDescricao = modelo == Tag5cm() || modelo == Tag4x1();
    const bool modelo33 = modelo == Tag33();
    const bool detalheLigado = modelo == Tag4x1MOD2() || comDescricao || modelo33;
    // Unchecking emits toggled, so CheckBox5Click hides the descriptions and packs the groups
    // again before the height below is set.
    if (!comDescricao && CheckBox5->isChecked())
        CheckBox5->setChecked(false);
    // 580 with descriptions shown, 417 for the models with descriptions, 396 for the rest.
    definirAlturaExterna(comDescricao ? (CheckBox5->isChecked() ? 580 : 417) : 396);
    CheckBox5->setVisible(comDescricao);
    for (QLineEdit* e : edttamanho)
        e->setEnabled(comDescricao);
    // The 3,3 cm model prints three labels, so tag 4's shares cannot be typed, and Imprimir skips
    // them.
    for (vcl::CurrencyEdit* e : fibras[3])
        e->setEnabled(!modelo33);
    for (QCheckBox* c : detalhe)
        c->setEnabled(detalheLigado);
}

void TFEtiquetasComComposicao::CheckBox5Click()
{
    const bool c = CheckBox5->isChecked();
    for (int n = 0; n < 4; ++n) {
        desc[n]->setEnabled(c);
        desc[n]->setVisible(c);
        // Each description's caption is found by name as "lbl" followed by the edit's object name;
        // a missing caption is skipped.
        if (QLabel* rotulo = findChild<QLabel*>(QStringLiteral("lbl") + desc[n]->objectName()))
            rotulo->setVisible(c);
    }
    // Groups are 112 tall with descriptions and 68 without; tags 2..4 move to tops 114 apart (123,
    // 237, 351) or 74 apart (83, 157, 231), and tag 1 stays put.
    const int alturaGrupo = c ? 112 : 68;
    const std::array<int, 3> topos = c ? std::array<int, 3>{123, 237, 351} : std::array<int, 3>{83, 157, 231};
    for (int n = 0; n < 4; ++n)
        grupos[n]->resize(grupos[n]->width(), alturaGrupo);
    for (int n = 1; n < 4; ++n)
        grupos[n]->move(grupos[n]->x(), topos[n - 1]);
    CheckBox5->move(CheckBox5->x(), c ? 466 : 300);
    definirAlturaExterna(c ? 580 : 417);
}

void TFEtiquetasComComposicao::btnCopiarClick()
{
    // Only filled-in values of tag 1 are copied: an empty description, a share of 0, an empty size
    // or an unchecked detail box leaves the other tags unchanged.
    if (desc[0]->isEnabled() && !desc[0]->text().isEmpty())
        for (int n = 1; n < 4; ++n)
            desc[n]->setText(desc[0]->text());
    for (int i = 0; i < composicao::NumeroFibras; ++i) {
        const rtl::Currency valor = fibras[0][i]->value();
        if (valor.raw() > 0)
            for (int n = 1; n < 4; ++n)
                fibras[n][i]->setValue(valor);
    }
    if (!edttamanho[0]->text().isEmpty())
        for (int n = 1; n < 4; ++n)
            edttamanho[n]->setText(edttamanho[0]->text());
    if (detalhe[0]->isChecked())
        for (int n = 1; n < 4; ++n)
            detalhe[n]->setChecked(true);
}

// Resets what Limpacampos leaves, so the next showing starts with descriptions hidden and empty.
void TFEtiquetasComComposicao::FormClose()
{
    CheckBox5->setChecked(false);
    for (QLineEdit* e : desc)
        e->clear();
}

void TFEtiquetasComComposicao::btnBtn_QtdCancelClick()
{
    reject();
}

void TFEtiquetasComComposicao::btnBtn_QtdEtOkClick()
{
    // Every share that can be typed is a part of its piece; the first one that is not stops the job.
    for (int n = 0; n < 4; ++n)
        for (int i = 0; i < composicao::NumeroFibras; ++i)
            if (fibras[n][size_t(i)]->isEnabled() && !PercentualAceito(fibras[n][size_t(i)], composicao::Fibra(i), n + 1))
                return;
    // The care pictures are cleared so ImprimirComposicao starts from none.
    imagem = {};
    // A picture or layout that cannot be read ends the job with its message; the form stays as it is.
    try {
        ImprimirComposicao(*this, ContextoImpressao.ModeloImpressao);
    } catch (const report::Error& e) {
        vcl::showMessage(e.message());
    }
}

// Hands back the run's single instance through vcl::ensureForm.
TFEtiquetasComComposicao& FormularioComposicao(QWidget* parent)
{
    return vcl::ensureForm(FEtiquetasComComposicao, parent);
}
