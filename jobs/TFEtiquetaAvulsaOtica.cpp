/*
 * Prints up to four hand-typed label rows, each with a reference, a money value and a quantity,
 * all on one shared layout. The constructor builds the grid, the buttons and the key handling.
 * Every showing clears the fields and puts focus on the first reference. "Imprimir" stops if the
 * form is all empty. It then checks every quantity before anything prints, and runs ImprimirLayout
 * once for each row whose quantity is positive, filling the layout from that row. Blank quantities
 * show "0" while printing and are blanked again at the end, and qtdetiquetas carries the current
 * row's copy count into the print options.
 */
#include "jobs/TFEtiquetaAvulsaOtica.h"

#include "controls/TEnterTabC.h"
#include "jobs/ConfiguracaoImpressao.h"
#include "jobs/ImprimirLayout.h"
#include "platform/report/Layout.h"
#include "platform/report/LayoutRegistry.h"
#include "platform/report/PrintQuestion.h"
#include "platform/report/PrinterOutput.h"
#include "platform/rtl/Numbers.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/CurrencyEdit.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExitFilter.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/KeyFilters.h"
#include "shell/ContextoImpressao.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

// Starts null; nothing in this file assigns it.
TFEtiquetaAvulsaOtica* FEtiquetaAvulsaOtica = nullptr;

TFEtiquetaAvulsaOtica::TFEtiquetaAvulsaOtica(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FEtiquetaAvulsaOtica"));
    setWindowTitle(QStringLiteral("Etiqueta Avulsa Ótica"));
    auto* grade = new QGridLayout;
    grade->addWidget(new QLabel(QStringLiteral("Referência"), this), 0, 0);
    grade->addWidget(new QLabel(QStringLiteral("Valor"), this), 0, 1);
    grade->addWidget(new QLabel(QStringLiteral("Qtd."), this), 0, 2);
    // The three arrays are read at the same index k, so entry k of each names a widget of row k+1.
    const char* const refs[] = {"edt2", "edt5", "edt8", "edt11"};
    const char* const valores[] = {"CurrencyEdit1", "CurrencyEdit3", "CurrencyEdit2", "CurrencyEdit4"};
    const char* const qtds[] = {"edt1", "edt4", "edt7", "edt10"};
    for (int k = 0; k < 4; ++k) {
        referencia[k] = new QLineEdit(this);
        referencia[k]->setObjectName(QLatin1String(refs[k]));
        valor[k] = new vcl::CurrencyEdit(this);
        valor[k]->setObjectName(QLatin1String(valores[k]));
        quantidade[k] = new QLineEdit(this);
        quantidade[k]->setObjectName(QLatin1String(qtds[k]));
        quantidade[k]->setMaximumWidth(70);
        vcl::DigitsOnlyFilter::install(quantidade[k], QStringLiteral(","));
        grade->addWidget(referencia[k], k + 1, 0);
        grade->addWidget(valor[k], k + 1, 1);
        grade->addWidget(quantidade[k], k + 1, 2);
        for (QLineEdit* e : {referencia[k], quantidade[k]}) {
            // Entering a reference or quantity edit selects its text, so typing replaces it; an
            // empty edit is left alone.
            vcl::connect(vcl::ExitFilter::install(e), &vcl::ExitFilter::entered, e, [e] {
                if (!e->text().isEmpty())
                    e->selectAll();
            });
        }
    }
    BtnImprimir = new QPushButton(QStringLiteral("Imprimir"), this);
    BtnImprimir->setObjectName(QStringLiteral("BtnImprimir"));
    BtnLimpar = new QPushButton(QStringLiteral("Limpar"), this);
    BtnLimpar->setObjectName(QStringLiteral("BtnLimpar"));
    BtnSair = new QPushButton(QStringLiteral("Sair"), this);
    BtnSair->setObjectName(QStringLiteral("BtnSair"));
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    for (QPushButton* b : {BtnImprimir, BtnLimpar, BtnSair}) {
        // With auto-default off, Enter never clicks a button; TEnterTabC turns Enter into a move
        // to the next field instead.
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    auto* principal = new QVBoxLayout(this);
    principal->addLayout(grade);
    principal->addLayout(botoes);

    ACBrEnterTab1 = new TEnterTabC(this);
    ACBrEnterTab1->setObjectName(QStringLiteral("ACBrEnterTab1"));
    ACBrEnterTab1->setEnterAsTab(true);

    vcl::connect(BtnImprimir, &QPushButton::clicked, this, &TFEtiquetaAvulsaOtica::BtnImprimirClick);
    vcl::connect(BtnLimpar, &QPushButton::clicked, this, &TFEtiquetaAvulsaOtica::limpacampos);
    vcl::connect(BtnSair, &QPushButton::clicked, this, &QDialog::close);
}

void TFEtiquetaAvulsaOtica::showEvent(QShowEvent* event)
{
    // Centring comes before the base show, and FormShow comes after it, so each opening starts
    // centred and cleared.
    vcl::centerOnScreen(*this);
    QDialog::showEvent(event);
    FormShow();
}

void TFEtiquetaAvulsaOtica::FormShow()
{
    limpacampos();
    referencia[0]->setFocus();
}

void TFEtiquetaAvulsaOtica::limpacampos()
{
    for (int k = 0; k < 4; ++k) {
        referencia[k]->clear();
        valor[k]->clearValue();
        quantidade[k]->clear();
    }
}

void TFEtiquetaAvulsaOtica::BtnImprimirClick()
{
    // A job of its own: nothing an earlier job set on a layout (also one cancelled at a dialog) prints here.
    TrabalhoImpressao trabalho;
    // vazias stays true only while every row has an empty quantity, an empty reference and a value
    // not above a default rtl::Currency. One filled field in any row, such as a value of 12,50
    // alone in row 3, is enough to go on.
    bool vazias = true;
    for (int k = 0; k < 4; ++k)
        vazias = vazias && quantidade[k]->text().isEmpty() && referencia[k]->text().isEmpty() &&
                 !(valor[k]->value() > rtl::Currency());
    if (vazias) {
        vcl::showMessage(QStringLiteral("Preencha corretamente a etiqueta!"));
        // Focus goes to row 1's quantity, the field that makes a row print.
        quantidade[0]->selectAll();
        quantidade[0]->setFocus();
        return;
    }
    // Every quantity is read before the first label prints.
    int copias[4] = {};
    for (int k = 0; k < 4; ++k) {
        const QString t = quantidade[k]->text();
        // An empty quantity leaves copias[k] at 0. Text that is not an integer, or is negative,
        // stops the whole print before any label: "abc" in row 2 shows the message for "linha 2"
        // and selects that field.
        if (!t.isEmpty() && (!rtl::tryStrToInt(t, copias[k]) || copias[k] < 0)) {
            vcl::showMessage(QStringLiteral("Quantidade inválida na linha %1: \"%2\". Informe um número inteiro.")
                                 .arg(k + 1)
                                 .arg(t));
            quantidade[k]->selectAll();
            quantidade[k]->setFocus();
            return;
        }
    }
    // Blank quantities read "0" while the rows print; after printing, every field whose text is
    // exactly "0" is blanked, a typed "0" included.
    for (int k = 0; k < 4; ++k)
        if (quantidade[k]->text().isEmpty())
            quantidade[k]->setText(QStringLiteral("0"));

    // One layout serves all rows; each row's preencher overwrites its variables before that row
    // prints.
    report::Layout& layout = report::layout(QStringLiteral("TFEtiquetaAvulsaOtica"), QStringLiteral("frxREtiquetaparaOtica"));
    // The rows are one print, whose questions name the model the shop chose.
    const QString modelo = ConfiguracaoTexto(QStringLiteral("modelo"));
    // The run object lives to the end of the method, so all printed rows belong to one run.
    const report::ScopedPrintRun impressao(modelo);
    for (int k = 0; k < 4; ++k) {
        // A row with quantity 0 (blank or typed) prints nothing.
        if (copias[k] <= 0)
            continue;
        // The member holds this row's count because contadorProprio points at it; the same number
        // also goes in as copiasDados.
        qtdetiquetas = copias[k];
        OpcoesImprimirLayout o;
        o.origem = OrigemConfiguracao::Principal;
        o.testeModo = TesteModo::DiretaSenaoVisualiza;
        o.dialogoNaVisualizacao = true;
        o.origemCopias = OrigemCopias::Dados;
        o.copiasDados = qtdetiquetas;
        o.contadorProprio = &qtdetiquetas;
        o.modoCopias = ModoCopias::Repetir;
        // The label prints on the printer its layout was made for, the system's default one, not on the
        // settings row's label printer.
        o.definirImpressora = DefinirImpressora::Nunca;
        // k is captured by value, so each call's fill reads its own row. The printer name is set
        // inside the fill, so it is the default printer at print time.
        o.preencher = [this, k](report::Layout& l) {
            l.printOptions().printerName = report::PrinterOutput::defaultPrinterName();
            l.setVariable(QStringLiteral("referencia"), referencia[k]->text());
            l.setVariable(QStringLiteral("valor"), rtl::formatMoney(valor[k]->value())); // "R$ 12,50"
        };
        // Each row gets its own job title, made from the model and that row's reference, for the
        // duration of its ImprimirLayout call.
        const report::ScopedJobTitle titulo(report::jobTitle(modelo, referencia[k]->text()));
        ImprimirLayout(layout, o);
    }
    for (int k = 0; k < 4; ++k)
        if (quantidade[k]->text() == QLatin1String("0"))
            quantidade[k]->clear();
}
