/*
 * Builds the hand-typed offer poster dialog: a column of fields and buttons on the left and a
 * fixed-size preview on the right whose texts follow each field as it changes. TFCartazOferta
 * holds the whole form and its print step; each subclass only names its layout and required model
 * and, in its constructor, paints the preview light or dark. BitBtn1Click checks the fields, then
 * hands the typed texts and the parsed value to ImprimirLayout through a fill callback.
 */
#include "jobs/CartazOferta.h"

#include "controls/TEnterTabC.h"
#include "jobs/ImprimirLayout.h"
#include "platform/report/Layout.h"
#include "platform/report/LayoutRegistry.h"
#include "platform/rtl/Numbers.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/KeyFilters.h"
#include "shell/ContextoImpressao.h"

#include <QFormLayout>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

// Both start null; nothing in this file sets them.
TFEtiquetaAvulsaMod6* FEtiquetaAvulsaMod6 = nullptr;
TFEtiquetaAvulsaBlackFriday* FEtiquetaAvulsaBlackFriday = nullptr;

namespace {

// Passed as modeloMensagem for both posters, while the model each one accepts comes from
// ModeloExigido.
const QString mensagemModeloCartaz = QStringLiteral("10,5cm Largura x 16cm Altura = 1 Etiqueta");

// A bold, centred, wrapping preview text; its background is filled so the Window colour that
// PintarPrevia sets shows.
QLabel* memoPreviaCartaz(QWidget* pai, const char* nome, int pontos)
{
    auto* m = new QLabel(pai);
    m->setObjectName(QLatin1String(nome));
    m->setAlignment(Qt::AlignCenter);
    m->setWordWrap(true);
    m->setAutoFillBackground(true);
    QFont f = m->font();
    f.setBold(true);
    f.setPointSize(pontos);
    m->setFont(f);
    return m;
}

// A 10-pixel yellow bar with rounded ends, coloured by style sheet.
QFrame* barraAmarelaCartaz(QWidget* pai, const char* nome)
{
    auto* b = new QFrame(pai);
    b->setObjectName(QLatin1String(nome));
    b->setFixedHeight(10);
    b->setStyleSheet(QStringLiteral("background: #ffd200; border-radius: 5px;"));
    return b;
}

} // namespace

TFCartazOferta::TFCartazOferta(QWidget* parent, bool comTitulo, const QString& legenda, const QString& nomeObjeto)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(nomeObjeto);
    setWindowTitle(legenda);

    auto* campos = new QFormLayout;
    const auto novaEdicao = [&](const char* nome, const QString& rotulo) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(nome));
        campos->addRow(rotulo, e);
        return e;
    };
    // Without a title the title field and TituloDesc stay nullptr; they are connected, checked or
    // filled only when present.
    if (comTitulo) {
        EdtTitulo = novaEdicao("EdtTitulo", QStringLiteral("Título"));
        EdtTitulo->setMaxLength(50);
        EdtTitulo->setAlignment(Qt::AlignCenter);
    }
    EdtDescricao = novaEdicao("EdtDescricao", QStringLiteral("Descrição"));
    EdtDescricao->setMaxLength(50);
    EdtDescricao->setAlignment(Qt::AlignCenter);
    EdtValor = novaEdicao("EdtValor", QStringLiteral("Valor"));
    // The value field goes through vcl::DigitsOnlyFilter with "," as its extra argument;
    // BitBtn1Click still parses the text before printing.
    vcl::DigitsOnlyFilter::install(EdtValor, QStringLiteral(","));
    EdtUnidade = novaEdicao("EdtUnidade", QStringLiteral("Unidade"));
    BitBtn1 = new QPushButton(QStringLiteral("Imprimir"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("Sair"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    // Not auto-default, so Enter in a field does not press Imprimir; TEnterTabC turns Enter into a
    // move to the next field.
    for (QPushButton* b : {BitBtn1, BitBtn2})
        b->setAutoDefault(false);
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(BitBtn1);
    botoes->addWidget(BitBtn2);
    auto* esquerda = new QVBoxLayout;
    esquerda->addLayout(campos);
    esquerda->addStretch();
    esquerda->addLayout(botoes);

    // The preview, in the poster's proportions.
    Shape1 = new QFrame(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    // 210 x 320 keeps the poster's 105 x 160 mm proportion at 2 pixels per millimetre.
    Shape1->setFixedSize(210, 320);
    Shape1->setAutoFillBackground(true);
    auto* previa = new QVBoxLayout(Shape1);
    Shape2 = barraAmarelaCartaz(Shape1, "Shape2");
    Shape3 = barraAmarelaCartaz(Shape1, "Shape3");
    previa->addWidget(Shape2);
    if (comTitulo) {
        TituloDesc = memoPreviaCartaz(Shape1, "TituloDesc", 11);
        previa->addWidget(TituloDesc);
    }
    MemoDesc = memoPreviaCartaz(Shape1, "MemoDesc", 14);
    // The description and the value row share the spare height; the bars and the title keep their
    // natural size.
    previa->addWidget(MemoDesc, 1);
    auto* linhaValor = new QHBoxLayout;
    MemoValor = memoPreviaCartaz(Shape1, "MemoValor", 18);
    MemoUnid = memoPreviaCartaz(Shape1, "MemoUnid", 9);
    linhaValor->addWidget(MemoValor, 1);
    linhaValor->addWidget(MemoUnid);
    previa->addLayout(linhaValor, 1);
    previa->addWidget(Shape3);

    auto* principal = new QHBoxLayout(this);
    principal->addLayout(esquerda, 1);
    principal->addWidget(Shape1);

    ACBrEnterTab1 = new TEnterTabC(this);
    ACBrEnterTab1->setObjectName(QStringLiteral("ACBrEnterTab1"));
    ACBrEnterTab1->setEnterAsTab(true);

    if (EdtTitulo)
        vcl::connect(EdtTitulo, &QLineEdit::textChanged, this, &TFCartazOferta::EdtTituloChange);
    vcl::connect(EdtDescricao, &QLineEdit::textChanged, this, &TFCartazOferta::EdtDescricaoChange);
    vcl::connect(EdtValor, &QLineEdit::textChanged, this, &TFCartazOferta::EdtValorChange);
    vcl::connect(EdtUnidade, &QLineEdit::textChanged, this, &TFCartazOferta::EdtUnidadeChange);
    vcl::connect(BitBtn1, &QPushButton::clicked, this, &TFCartazOferta::BitBtn1Click);
    vcl::connect(BitBtn2, &QPushButton::clicked, this, &TFCartazOferta::BitBtn2Click);
}

void TFCartazOferta::PintarPrevia(bool escuro)
{
    QPalette p = palette();
    const QColor fundo = escuro ? QColor(Qt::black) : p.color(QPalette::Window);
    const QColor texto = escuro ? QColor(Qt::white) : p.color(QPalette::WindowText);
    // Each text gets its own palette copy; a missing TituloDesc is skipped.
    for (QLabel* m : {TituloDesc, MemoDesc, MemoValor, MemoUnid}) {
        if (!m)
            continue;
        QPalette mp = m->palette();
        mp.setColor(QPalette::Window, fundo);
        mp.setColor(QPalette::WindowText, texto);
        m->setPalette(mp);
    }
    QPalette sp = Shape1->palette();
    sp.setColor(QPalette::Window, escuro ? Qt::black : Qt::white);
    Shape1->setPalette(sp);
}

// Centres before the base show, then calls the virtual FormShow, so a subclass picks the first
// focused field at every showing.
void TFCartazOferta::showEvent(QShowEvent* event)
{
    vcl::centerOnScreen(*this);
    QDialog::showEvent(event);
    FormShow();
}

void TFCartazOferta::FormShow() { EdtDescricao->setFocus(); }

void TFCartazOferta::EdtTituloChange() { TituloDesc->setText(EdtTitulo->text().toUpper()); }
void TFCartazOferta::EdtDescricaoChange() { MemoDesc->setText(EdtDescricao->text().toUpper()); }
void TFCartazOferta::EdtUnidadeChange() { MemoUnid->setText(EdtUnidade->text().toUpper()); }

void TFCartazOferta::EdtValorChange()
{
    // A text that is no number ("," or ",,") gets the program's message for it, thrown here; the preview keeps
    // the last value it could show. An emptied field says nothing.
    if (EdtValor->text().isEmpty())
        return;
    const rtl::Currency valor = rtl::strToCurr(EdtValor->text());
    MemoValor->setText(QStringLiteral("R$ ") + rtl::formatCurr(QStringLiteral("###,##0.00"), valor));
}

void TFCartazOferta::BitBtn1Click()
{
    // A job of its own: nothing an earlier job set on a layout (also one cancelled at a dialog) prints here.
    TrabalhoImpressao trabalho;
    // The title is not required; unit, value and description must all be filled before anything
    // else runs.
    if (EdtUnidade->text().isEmpty() || EdtValor->text().isEmpty() || EdtDescricao->text().isEmpty()) {
        vcl::showMessage(QStringLiteral("Preencha todos os campos"));
        return;
    }
    rtl::Currency valor;
    // Parsed again with the non-throwing parser, so a bad value stops with a message and the field
    // selected instead of throwing.
    if (!rtl::tryStrToCurr(EdtValor->text(), valor)) {
        vcl::showMessage(QStringLiteral("Valor inválido: \"%1\". Informe o valor da oferta, por exemplo 12,50.")
                             .arg(EdtValor->text()));
        EdtValor->setFocus();
        EdtValor->selectAll();
        return;
    }
    OpcoesImprimirLayout o;
    o.origem = OrigemConfiguracao::Oferta;
    o.modeloExigido = ModeloExigido();
    o.modeloMensagem = mensagemModeloCartaz;
    o.testeModo = TesteModo::DiretaSenaoVisualiza;
    o.dialogoNaVisualizacao = false;
    o.origemCopias = OrigemCopias::Dialogo;
    o.modoCopias = ModoCopias::Repetir;
    o.definirImpressora = DefinirImpressora::Sempre;
    // Captures the parsed value, so the layout gets the number checked above, and reads the fields
    // when the routine calls back.
    o.preencher = [this, valor](report::Layout& l) {
        // Texts as typed (the preview alone shows them in upper case); the value as a number.
        l.setVariable(QStringLiteral("EdtDescricao"), EdtDescricao->text());
        l.setVariable(QStringLiteral("EdtValor"), valor.toDouble());
        l.setVariable(QStringLiteral("EdtUnidade"), EdtUnidade->text());
        if (EdtTitulo)
            l.setVariable(QStringLiteral("EdtTitulo"), EdtTitulo->text());
    };
    // The title object lives until the method ends, so it spans the ImprimirLayout call; it is
    // built from the model and the typed description.
    const report::ScopedJobTitle titulo(report::jobTitle(ModeloExigido(), EdtDescricao->text()));
    ImprimirLayout(LayoutCartaz(), o);
}

void TFCartazOferta::BitBtn2Click() { close(); }

TFEtiquetaAvulsaMod6::TFEtiquetaAvulsaMod6(QWidget* parent)
    : TFCartazOferta(parent, true, QStringLiteral("Avulsa Oferta"), QStringLiteral("FEtiquetaAvulsaMod6"))
{
    PintarPrevia(false);
}

void TFEtiquetaAvulsaMod6::FormShow()
{
    // Read at each showing: the dark poster focuses the title first, the light one the
    // description.
    if (fundoescuro)
        EdtTitulo->setFocus();
    else
        EdtDescricao->setFocus();
}

report::Layout& TFEtiquetaAvulsaMod6::LayoutCartaz()
{
    // Both variants share the owner name and differ in the layout: MOD7 when fundoescuro is set,
    // MOD6 otherwise.
    return report::layout(QStringLiteral("TFEtiquetaAvulsaMod6"),
                          fundoescuro ? QStringLiteral("frxRAvulsaMOD7") : QStringLiteral("frxRAvulsaMOD6"));
}

QString TFEtiquetaAvulsaMod6::ModeloExigido() const
{
    return QStringLiteral("10,5cm Largura x 16cm Altura = 1 Etiqueta MOD 6");
}

TFEtiquetaAvulsaBlackFriday::TFEtiquetaAvulsaBlackFriday(QWidget* parent)
    : TFCartazOferta(parent, false, QStringLiteral("Etiqueta Black Friday"),
                     QStringLiteral("FEtiquetaAvulsaBlackFriday"))
{
    // The Black Friday poster is always dark, and with no title the base FormShow focuses the
    // description.
    PintarPrevia(true);
}

report::Layout& TFEtiquetaAvulsaBlackFriday::LayoutCartaz()
{
    return report::layout(QStringLiteral("TFEtiquetaAvulsaBlackFriday"), QStringLiteral("frxReportBlackFriday"));
}

QString TFEtiquetaAvulsaBlackFriday::ModeloExigido() const
{
    return QStringLiteral("10,5cm Largura x 16cm Altura = 1 Etiqueta BF");
}
