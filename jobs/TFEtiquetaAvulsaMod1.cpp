/*
 * The hand-composed label form, built entirely in code. Twelve lines of three edits (quantity,
 * code, value) are laid out in three columns of four, each mirrored by a label in a white preview
 * frame, with two name lines, a product panel and three buttons. Leaving a quantity or code edit
 * looks the product up through PesquisaProduto, which stores quantity × price in ValorLinha.
 * preencherValor writes that value as money into the line's read-only value edit, whose change
 * makes calculatotal re-sum all twelve value texts. Showing and closing clear every field, and
 * printing passes the preview texts to ImprimirLayout as layout variables.
 */
#include "jobs/TFEtiquetaAvulsaMod1.h"

#include "controls/TEnterTabC.h"
#include "jobs/ConfiguracaoImpressao.h"
#include "jobs/ImprimirLayout.h"
#include "platform/db/Query.h"
#include "platform/report/Layout.h"
#include "platform/report/LayoutRegistry.h"
#include "platform/report/PrinterOutput.h"
#include "platform/report/ReportError.h"
#include "platform/rtl/Numbers.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExitFilter.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/KeyFilters.h"
#include "shell/ContextoAplicacao.h"
#include "shell/ContextoImpressao.h"
#include "shell/ModelosEtiqueta.h"
#include "shell/TFImprimeEtiqueta.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

// Global pointer to the form, declared extern in the header.
TFEtiquetaAvulsaMod1* FEtiquetaAvulsaMod1 = nullptr;

namespace {

// Compared to the configured model in BtnImprimirClick and required by the print options; the text
// must match exactly, including the double blank.
const QString modeloAvulsaMod1 = QStringLiteral("10cm Largura x 3cm  Altura = 1 Etiqueta");

} // namespace

// conexao may be null; PesquisaProduto then picks a connection at the first lookup.
TFEtiquetaAvulsaMod1::TFEtiquetaAvulsaMod1(QWidget* parent, db::Connection* conexao)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), m_conexao(conexao)
{
    setObjectName(QStringLiteral("FEtiquetaAvulsaMod1"));
    setWindowTitle(QStringLiteral("Etiqueta Avulsa"));

    QPesquisaProduto = new db::Query(m_conexao, this);
    QPesquisaProduto->setObjectName(QStringLiteral("QPesquisaProduto"));
    // Gives at most the one product with the typed code.
    QPesquisaProduto->setSql(QStringLiteral("select descricao, quantidade, preco from produto where codproduto = :codproduto"));

    // The lines: three columns of four, each line quantity, code and value; the preview beside it, alike.
    auto* linhas = new QGridLayout;
    // The preview is white through palette and auto-fill, so its labels read like the printed
    // label.
    auto* previa = new QFrame(this);
    previa->setObjectName(QStringLiteral("PanelPrevia"));
    previa->setFrameShape(QFrame::Box);
    previa->setAutoFillBackground(true);
    QPalette branco = previa->palette();
    branco.setColor(QPalette::Window, Qt::white);
    previa->setPalette(branco);
    auto* gradePrevia = new QGridLayout(previa);
    const QStringList titulos = {QStringLiteral("Qtd."), QStringLiteral("Código"), QStringLiteral("Valor")};
    const QStringList titulosPrevia = {QStringLiteral("Qtd."), QStringLiteral("Cod."), QStringLiteral("Vlr. Total")};
    // Header row 0 of both grids: the three titles repeat for each of the three columns, at grid
    // columns 0 to 8.
    for (int coluna = 0; coluna < 3; ++coluna)
        for (int c = 0; c < 3; ++c) {
            linhas->addWidget(new QLabel(titulos[c], this), 0, coluna * 3 + c);
            auto* t = new QLabel(titulosPrevia[c], previa);
            QFont f = t->font();
            f.setBold(true);
            t->setFont(f);
            gradePrevia->addWidget(t, 0, coluna * 3 + c);
        }
    for (int i = 0; i < 36; ++i) {
        const int linha = i / 3, coluna = linha / 4, fileira = linha % 4 + 1, campo = i % 3;
        edt[i] = new QLineEdit(this);
        edt[i]->setObjectName(QStringLiteral("edt%1").arg(i + 1));
        lbl[i] = new QLabel(previa);
        lbl[i]->setObjectName(QStringLiteral("lbl%1").arg(i + 1));
        linhas->addWidget(edt[i], fileira, coluna * 3 + campo);
        gradePrevia->addWidget(lbl[i], fileira, coluna * 3 + campo);
        // Value edits are filled only by preencherValor, so they take no focus and no filters; any
        // change to one recomputes the total.
        if (campo == 2) {
            edt[i]->setReadOnly(true);
            edt[i]->setFocusPolicy(Qt::NoFocus);
            vcl::connect(edt[i], &QLineEdit::textChanged, this, &TFEtiquetaAvulsaMod1::calculatotal);
            continue;
        }
        // Only quantity and code edits get the digits filter (with the comma) and the enter and
        // exit handlers.
        edt[i]->setMaximumWidth(campo == 0 ? 60 : 90);
        vcl::DigitsOnlyFilter::install(edt[i], QStringLiteral(","));
        vcl::ExitFilter* filtro = vcl::ExitFilter::install(edt[i]);
        // Each lambda captures its line index (0 to 11), which the handlers turn back into edt and
        // lbl indices.
        vcl::connect(filtro, &vcl::ExitFilter::entered, this, [this, linha] { entrarLinha(linha); });
        if (campo == 0)
            vcl::connect(filtro, &vcl::ExitFilter::exited, this, [this, linha] { sairQuantidade(linha); });
        else
            vcl::connect(filtro, &vcl::ExitFilter::exited, this, [this, linha] { sairCodigo(linha); });
    }

    edtNomeProduto = new QLineEdit(this);
    edtNomeProduto->setObjectName(QStringLiteral("edtNomeProduto"));
    edtNomeProduto2 = new QLineEdit(this);
    edtNomeProduto2->setObjectName(QStringLiteral("edtNomeProduto2"));
    // Thirty characters per name line, the limit both textChanged handlers react to.
    for (QLineEdit* e : {edtNomeProduto, edtNomeProduto2})
        e->setMaxLength(30);
    lblNomeProduto = new QLabel(previa);
    lblNomeProduto->setObjectName(QStringLiteral("lblNomeProduto"));
    lblNomeProduto2 = new QLabel(previa);
    lblNomeProduto2->setObjectName(QStringLiteral("lblNomeProduto2"));
    lblTotal = new QLabel(previa);
    lblTotal->setObjectName(QStringLiteral("lblTotal"));
    lblTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont negrito = lblTotal->font();
    negrito.setBold(true);
    for (QLabel* l : {lblNomeProduto, lblNomeProduto2})
        l->setFont(negrito);
    // The total is bold and one and a half times the base size.
    negrito.setPointSizeF(negrito.pointSizeF() * 1.5);
    lblTotal->setFont(negrito);
    // The name lines go in preview rows 5 and 6 across six columns, and the total takes the last
    // three columns over both rows.
    gradePrevia->addWidget(lblNomeProduto, 5, 0, 1, 6);
    gradePrevia->addWidget(lblNomeProduto2, 6, 0, 1, 6);
    gradePrevia->addWidget(lblTotal, 5, 6, 2, 3);

    lblProduto = new QLabel(this);
    lblProduto->setObjectName(QStringLiteral("lblProduto"));
    lblEstoque = new QLabel(this);
    lblEstoque->setObjectName(QStringLiteral("lblEstoque"));
    lblUnitario = new QLabel(this);
    lblUnitario->setObjectName(QStringLiteral("lblUnitario"));
    auto* info = new QGridLayout;
    info->addWidget(new QLabel(QStringLiteral("Produto:"), this), 0, 0);
    info->addWidget(lblProduto, 0, 1);
    info->addWidget(new QLabel(QStringLiteral("Estoque:"), this), 1, 0);
    info->addWidget(lblEstoque, 1, 1);
    info->addWidget(new QLabel(QStringLiteral("Unitário:"), this), 2, 0);
    info->addWidget(lblUnitario, 2, 1);
    auto* nomes = new QGridLayout;
    nomes->addWidget(new QLabel(QStringLiteral("Nome do Produto - Linha 1"), this), 0, 0);
    nomes->addWidget(edtNomeProduto, 0, 1);
    nomes->addWidget(new QLabel(QStringLiteral("Nome do Produto - Linha 2"), this), 1, 0);
    nomes->addWidget(edtNomeProduto2, 1, 1);

    BtnImprimir = new QPushButton(QStringLiteral("Imprimir"), this);
    BtnImprimir->setObjectName(QStringLiteral("BtnImprimir"));
    BtnLimpar = new QPushButton(QStringLiteral("Limpar"), this);
    BtnLimpar->setObjectName(QStringLiteral("BtnLimpar"));
    BtnSair = new QPushButton(QStringLiteral("Sair"), this);
    BtnSair->setObjectName(QStringLiteral("BtnSair"));
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    for (QPushButton* b : {BtnImprimir, BtnLimpar, BtnSair}) {
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    auto* principal = new QVBoxLayout(this);
    principal->addLayout(linhas);
    principal->addLayout(nomes);
    principal->addLayout(info);
    principal->addWidget(previa);
    principal->addLayout(botoes);

    // Enter moves focus as Tab does, which triggers the exit handlers of the edits.
    ACBrEnterTab1 = new TEnterTabC(this);
    ACBrEnterTab1->setObjectName(QStringLiteral("ACBrEnterTab1"));
    ACBrEnterTab1->setEnterAsTab(true);

    // Mirrors the first name line into the preview; at the 30-character limit focus moves to the
    // second line.
    vcl::connect(edtNomeProduto, &QLineEdit::textChanged, this, [this](const QString& t) {
        lblNomeProduto->setText(t);
        if (t.size() >= 30)
            edtNomeProduto2->setFocus();
    });
    // At the limit of the second line the user is warned, once for each change that leaves it at
    // 30.
    vcl::connect(edtNomeProduto2, &QLineEdit::textChanged, this, [this](const QString& t) {
        lblNomeProduto2->setText(t);
        if (t.size() >= 30)
            vcl::showMessage(QStringLiteral("Limite excedido para a descrição do nome do produto!"));
    });
    vcl::connect(BtnImprimir, &QPushButton::clicked, this, &TFEtiquetaAvulsaMod1::BtnImprimirClick);
    vcl::connect(BtnLimpar, &QPushButton::clicked, this, &TFEtiquetaAvulsaMod1::limpacampos);
    // Closing goes through closeEvent, which clears the form.
    vcl::connect(BtnSair, &QPushButton::clicked, this, &QDialog::close);
}

void TFEtiquetaAvulsaMod1::showEvent(QShowEvent* event)
{
    vcl::centerOnScreen(*this);
    QDialog::showEvent(event);
    // Clears on every showing, so a form reopened never shows an earlier label.
    limpacampos();
}

void TFEtiquetaAvulsaMod1::closeEvent(QCloseEvent* event)
{
    limpacampos();
    QDialog::closeEvent(event);
}

QString TFEtiquetaAvulsaMod1::textoDinheiro(rtl::Currency valor)
{
    // Also used for the total, so pegavalor must read back what this produces.
    return rtl::formatMoney(valor); // "R$ 1.234,50": the symbol, its blank, two decimals
}

rtl::Currency TFEtiquetaAvulsaMod1::pegavalor(const QString& texto)
{
    // Empty gives a zero value, which is what cleared value edits add to the total.
    if (texto.isEmpty())
        return {};
    // Example: "R$ 1.234,50" loses "R$" and the dot, then is trimmed to "1234,50" for strToCurr.
    // Dots are dropped as thousands separators because the comma is the decimal mark.
    QString t = texto;
    t.remove(QStringLiteral("R$"), Qt::CaseInsensitive);
    t.remove(u'.');
    return rtl::strToCurr(t.trimmed());
}

bool TFEtiquetaAvulsaMod1::PesquisaProduto(const QString& qtd, const QString& codproduto)
{
    qint64 codigo = 0;
    rtl::Currency quantidade;
    // Each failure zeroes ValorLinha, so a stale value from another line is never written.
    if (!rtl::tryStrToInt64(codproduto, codigo)) {
        vcl::showMessage(QStringLiteral("Código inválido: \"%1\".").arg(codproduto));
        ValorLinha = {};
        return false;
    }
    if (!rtl::tryStrToCurr(qtd, quantidade)) {
        vcl::showMessage(QStringLiteral("Quantidade inválida: \"%1\".").arg(qtd));
        ValorLinha = {};
        return false;
    }
    // The connection is chosen at the first lookup: the constructor's, else the main window's,
    // else the context's.
    if (!QPesquisaProduto->connection()) {
        db::Connection* conexao = m_conexao;
        if (!conexao && FImprimeEtiqueta)
            conexao = &FImprimeEtiqueta->ZConnection1;
        if (!conexao && Contexto)
            conexao = &Contexto->ZConnection1;
        QPesquisaProduto->setConnection(conexao);
    }
    // Close, set the parameter, open: reruns the lookup for the new code.
    QPesquisaProduto->close();
    QPesquisaProduto->paramByName(QStringLiteral("codproduto")).setValue(codigo);
    QPesquisaProduto->open();
    // A missing product returns true with ValorLinha zero. sairCodigo treats that zero as a
    // retype, while sairQuantidade writes it as a zero value.
    if (QPesquisaProduto->isEmpty()) {
        // Named, as every picker names a code it cannot find: the field is emptied for it to be typed again.
        vcl::showMessage(QStringLiteral("Produto não localizado! Código \"%1\".").arg(codproduto.trimmed()));
        ValorLinha = {};
        for (QLabel* l : {lblProduto, lblEstoque, lblUnitario})
            l->clear();
        return true;
    }
    const rtl::Currency preco = QPesquisaProduto->fieldByName(QStringLiteral("preco")).asCurrency();
    lblProduto->setText(QPesquisaProduto->fieldByName(QStringLiteral("descricao")).asString());
    // Stock is shown as its Currency text; the unit price as money.
    lblEstoque->setText(QPesquisaProduto->fieldByName(QStringLiteral("quantidade")).asCurrency().toString());
    lblUnitario->setText(rtl::formatMoney(preco));
    // Fixed-point product, for example 3 × 2,50 = 7,50.
    ValorLinha = quantidade * preco;
    return true;
}

// On entering a line, the focused edit's text is selected for overtyping, and the information
// panel shows that line's product again. ValorLinha changes, but the value edit does not.
void TFEtiquetaAvulsaMod1::entrarLinha(int linha)
{
    QLineEdit* q = edt[linha * 3];
    QLineEdit* c = edt[linha * 3 + 1];
    if (auto* e = qobject_cast<QLineEdit*>(focusWidget()); e && !e->text().isEmpty())
        e->selectAll();
    if (!q->text().isEmpty() && !c->text().isEmpty())
        PesquisaProduto(q->text(), c->text());
}

void TFEtiquetaAvulsaMod1::preencherValor(int linha)
{
    // setText fires textChanged, so the total follows; the preview copies the edit's formatted
    // text.
    edt[linha * 3 + 2]->setText(textoDinheiro(ValorLinha));
    lbl[linha * 3 + 2]->setText(edt[linha * 3 + 2]->text());
}

void TFEtiquetaAvulsaMod1::sairQuantidade(int linha)
{
    QLineEdit* q = edt[linha * 3];
    QLineEdit* c = edt[linha * 3 + 1];
    QLineEdit* v = edt[linha * 3 + 2];
    // A quantity of "0" counts as empty; other texts, "00" included, are taken as typed.
    if (!q->text().isEmpty() && q->text() != QLatin1String("0")) {
        lbl[linha * 3]->setText(q->text());
        if (!c->text().isEmpty() && PesquisaProduto(q->text(), c->text()))
            preencherValor(linha);
    } else if (!c->text().isEmpty()) {
        // A code without a quantity gets quantity 1.
        q->setText(QStringLiteral("1"));
        lbl[linha * 3]->setText(q->text());
        if (PesquisaProduto(q->text(), c->text()))
            preencherValor(linha);
    } else {
        // No quantity and no code clears the line and its preview.
        q->clear();
        lbl[linha * 3]->clear();
        v->clear();
        lbl[linha * 3 + 2]->clear();
    }
}

void TFEtiquetaAvulsaMod1::sairCodigo(int linha)
{
    QLineEdit* q = edt[linha * 3];
    QLineEdit* c = edt[linha * 3 + 1];
    QLineEdit* v = edt[linha * 3 + 2];
    // An empty code clears the code preview and the value, which also clears it from the total.
    if (c->text().isEmpty()) {
        lbl[linha * 3 + 1]->clear();
        v->clear();
        lbl[linha * 3 + 2]->clear();
        return;
    }
    // A missing quantity defaults to 1 before the lookup.
    if (q->text().isEmpty()) {
        q->setText(QStringLiteral("1"));
        lbl[linha * 3]->setText(q->text());
    }
    const bool lido = PesquisaProduto(q->text(), c->text());
    // The code preview is set before the check and cleared again below when the lookup fails.
    lbl[linha * 3 + 1]->setText(c->text());
    // lido is false for a non-numeric quantity or code, and a message was already shown.
    if (lido && !ValorLinha.isZero()) {
        preencherValor(linha);
        return;
    }
    // Not found, no price or a zero quantity: the code is typed again.
    c->clear();
    lbl[linha * 3 + 1]->clear();
    v->clear();
    lbl[linha * 3 + 2]->clear();
    // Clearing the value edit above already updated the total; focus returns to the code.
    c->setFocus();
}

void TFEtiquetaAvulsaMod1::calculatotal()
{
    // Summed from the value texts, not from stored values, so only what the edits show counts.
    rtl::Currency total;
    for (int linha = 0; linha < 12; ++linha)
        total += pegavalor(edt[linha * 3 + 2]->text());
    // A zero total shows nothing rather than "R$ 0,00".
    lblTotal->setText(total.isZero() ? QString() : textoDinheiro(total));
}

void TFEtiquetaAvulsaMod1::limpacampos()
{
    // Clearing the value edits fires calculatotal, which clears lblTotal as well.
    for (int i = 0; i < 36; ++i) {
        edt[i]->clear();
        lbl[i]->clear();
    }
    for (QLineEdit* e : {edtNomeProduto, edtNomeProduto2})
        e->clear();
    for (QLabel* l : {lblProduto, lblEstoque, lblUnitario, lblNomeProduto, lblNomeProduto2, lblTotal})
        l->clear();
}

void TFEtiquetaAvulsaMod1::BtnImprimirClick()
{
    // A job of its own: nothing an earlier job set on a layout (also one cancelled at a dialog) prints here.
    TrabalhoImpressao trabalho;
    // Value edits are part of edt, so any filled edit counts as content.
    bool vazio = true;
    for (QLineEdit* e : edt)
        vazio = vazio && e->text().isEmpty();
    if (vazio) {
        vcl::showMessage(QStringLiteral("Preencha corretamente a etiqueta!"));
        edt[0]->selectAll();
        edt[0]->setFocus();
        return;
    }
    // The first name line is required; the second may stay empty.
    if (edtNomeProduto->text().isEmpty()) {
        vcl::showMessage(QStringLiteral("Preencha o nome do produto! "));
        edtNomeProduto->selectAll();
        edtNomeProduto->setFocus();
        return;
    }
    // Printing straight away needs a chosen printer (the layout holds none of its own): say so before the
    // copies are asked.
    if (ConfiguracaoTexto(QStringLiteral("modelo")) == modeloAvulsaMod1 &&
        ConfiguracaoTexto(QStringLiteral("tipoimpressao")) == ImpressaoDireta &&
        ConfiguracaoTexto(QStringLiteral("selecaoimpressora")).trimmed().isEmpty()) {
        try {
            // With no printer name this is expected to raise report::Error, whose message is
            // shown. The method stops here in either case, so this configuration never prints.
            report::PrinterOutput::requirePrinter(QString());
        } catch (const report::Error& e) {
            vcl::showMessage(e.message());
        }
        return;
    }
    OpcoesImprimirLayout o;
    // Copies are asked in a dialog and repeated; the printer is set only when one is configured.
    o.origem = OrigemConfiguracao::Principal;
    o.modeloExigido = modeloAvulsaMod1;
    o.testeModo = TesteModo::DiretaSenaoVisualiza;
    o.dialogoNaVisualizacao = true;
    o.origemCopias = OrigemCopias::Dialogo;
    o.modoCopias = ModoCopias::Repetir;
    o.definirImpressora = DefinirImpressora::SeInformada;
    o.erroDeImpressao = true;
    // Reads the preview labels at fill time, so the layout gets lbl1 to lbl36 as shown.
    o.preencher = [this](report::Layout& l) {
        for (int i = 0; i < 36; ++i)
            l.setVariable(QStringLiteral("lbl%1").arg(i + 1), lbl[i]->text());
        l.setVariable(QStringLiteral("lblnomeproduto"), edtNomeProduto->text());
        l.setVariable(QStringLiteral("lblnomeproduto2"), edtNomeProduto2->text());
        l.setVariable(QStringLiteral("lbltotal"), lblTotal->text());
    };
    // The job title, from the model and first name line, holds for the scope of this print call.
    const report::ScopedJobTitle titulo(report::jobTitle(modeloAvulsaMod1, edtNomeProduto->text()));
    ImprimirLayout(report::layout(QStringLiteral("TFEtiquetaAvulsaMod1"), QStringLiteral("frxRAvulsaMOD1")), o);
}
