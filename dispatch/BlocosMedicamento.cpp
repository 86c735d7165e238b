/*
 * Prints two labels for pharmacies and clinics. BlocoMedicamento opens the medicine dialog, copies
 * its texts into the variables of the Tipo 1 or Tipo 2 layout and runs the standard print step.
 * BlocoEsterilizacao5x4 hands the sterilisation window a callback that checks every field and both
 * dates and collects caption-plus-text values, and it prints on frx5X42MOD01 only when the window
 * is accepted. Both return Sair when the user cancels, and BlocosMedicamento registers them at
 * positions 225 and 237.
 */
#include "dispatch/BlocosMedicamento.h"

#include "controls/TDBEditC.h"
#include "dialogs/TFDadosMedicamento.h"
#include "dispatch/BlocosGondola.h"
#include "dispatch/PassoImpressao.h"
#include "jobs/TFEtiquetaEsterelizacao.h"
#include "platform/report/Layout.h"
#include "platform/vcl/DateEdit.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "shell/TFImprimeEtiqueta.h"

#include <QButtonGroup>
#include <QLineEdit>
#include <QPair>
#include <QString>
#include <vector>

namespace {

// The texts the "Tipo 1" and "Tipo 2" layouts show, by variable; each layout gets every one it shows.
std::vector<QPair<QString, QString>> variaveisMedicamento(const TFDadosMedicamento& d, bool tipo1)
{
    // Tipo 1 sends "lote" and neither "crf" nor "numero"; Tipo 2 sends those two and no "lote".
    if (tipo1)
        return {{QStringLiteral("cliente"), d.cliente},         {QStringLiteral("lote"), d.lote},
                {QStringLiteral("usoMedicamento"), d.usoMedicamento}, {QStringLiteral("doutor"), d.medico},
                {QStringLiteral("dataFab"), d.dataFabricacao},  {QStringLiteral("dataVen"), d.dataVencimento},
                {QStringLiteral("produto"), d.produto},         {QStringLiteral("composicao"), d.composicao},
                {QStringLiteral("indicacao"), d.indicacao}};
    return {{QStringLiteral("cliente"), d.cliente},           {QStringLiteral("usoMedicamento"), d.usoMedicamento},
            {QStringLiteral("doutor"), d.medico},             {QStringLiteral("crf"), d.crf},
            {QStringLiteral("dataFab"), d.dataFabricacao},    {QStringLiteral("dataVen"), d.dataVencimento},
            {QStringLiteral("produto"), d.produto},           {QStringLiteral("composicao"), d.composicao},
            {QStringLiteral("indicacao"), d.indicacao},       {QStringLiteral("numero"), d.numero}};
}

// A field of the sterilisation window, the caption it prints after and the variable that takes both.
struct CampoEsterilizacao {
    const char* variavel;
    const char* legenda;
    // Used only in the message that asks for the empty field.
    const char* nome; // named when it is left empty
    QWidget* edit;
    QString texto;
};

std::vector<CampoEsterilizacao> camposEsterilizacao(TFEtiquetaEsterelizacao& f)
{
    return {
        {"MATERIAL", "MATERIAL: ", "Material", f.DBEditC1, f.DBEditC1->text()},
        {"DATA", "DATA: ", "Data Impressão", f.dtImpressao, f.dtImpressao->isEmpty() ? QString() : f.dtImpressao->text()},
        {"CICLO", "CICLO: ", "Ciclo", f.edtCiclo, f.edtCiclo->text()},
        {"VALIDADE", "VAL.:", "Validade Lote", f.dtValidadeLote,
         f.dtValidadeLote->isEmpty() ? QString() : f.dtValidadeLote->text()},
        {"PECAS", "PEÇAS: ", "Peças", f.edtPecas, f.edtPecas->text()},
        {"LOTE", "LOTE: ", "Lote", f.edtLote, f.edtLote->text()},
        {"RESPONSAVEL", "RESP.: ", "Responsável", f.edtResponsavel, f.edtResponsavel->text()},
        {"OPERADOR", "OP.: ", "Operador", f.edtOperador, f.edtOperador->text()},
    };
}

} // namespace

Seguir BlocoMedicamento(TFImprimeEtiqueta& janela)
{
    // Cleared first so that a flag left by an earlier job does not read as a cancel of this
    // dialog.
    janela.cancelado = false;
    TFDadosMedicamento& dados = vcl::ensureForm(FDadosMedicamento, &janela);
    dados.exec();
    if (janela.cancelado) {
        // The form stays, with what was typed, for the next label.
        vcl::showMessage(QStringLiteral("Operação Cancelada!"));
        return Seguir::Sair;
    }
    // Freed once the label is done, also when printing fails: the next label starts with a fresh form.
    struct Liberar {
        // Runs on every exit from here on, an exception from printing included; the cancel path
        // returns before this point, so that form is kept.
        ~Liberar() { vcl::freeForm(FDadosMedicamento); }
    } liberar;

    // Only id 0 picks frxEtiqueta9x3MOD1; any other id, -1 with nothing checked included, picks
    // frxEtiqueta9x3MOD2.
    const bool tipo1 = dados.rgTipo->checkedId() == 0;
    report::Layout& R =
        blocos::LayoutJanela(tipo1 ? QStringLiteral("frxEtiqueta9x3MOD1") : QStringLiteral("frxEtiqueta9x3MOD2"));
    for (const auto& [variavel, texto] : variaveisMedicamento(dados, tipo1))
        R.setVariable(variavel, texto);
    OpcoesPassoImpressao opcoes;
    opcoes.limparCamposNaImpressao = false;
    opcoes.limparCamposAposVisualizacao = false;
    PassoImpressaoPadrao(janela, R, opcoes);
    return Seguir::Continuar;
}

Seguir BlocoEsterilizacao5x4(TFImprimeEtiqueta& janela)
{
    TFEtiquetaEsterelizacao& janelaEsterilizacao = vcl::ensureForm(FEtiquetaEsterelizacao, &janela);
    std::vector<QPair<QString, QString>> valores;
    // A false return always follows a message, so the user is told why the data were refused.
    janelaEsterilizacao.entregarDados = [&valores](TFEtiquetaEsterelizacao& f) {
        const std::vector<CampoEsterilizacao> campos = camposEsterilizacao(f);
        for (const CampoEsterilizacao& c : campos) {
            // Text of spaces alone counts as empty, and fields are checked in list order: with
            // Material and Ciclo both empty, only "Informe o campo Material." is shown.
            if (c.texto.trimmed().isEmpty()) {
                vcl::showMessage(QStringLiteral("Informe o campo %1.").arg(QString::fromUtf8(c.nome)));
                c.edit->setFocus();
                return false;
            }
        }
        // The dates are checked only once every field has text.
        for (const vcl::DateEdit* d : {f.dtImpressao, f.dtValidadeLote}) {
            if (!d->date().isValid()) {
                vcl::showMessage(QStringLiteral("Data inválida: %1. Informe a data como dd/mm/aaaa.").arg(d->text()));
                return false;
            }
        }
        // Filled only after every check passes, and cleared first so that an earlier refused try
        // leaves nothing behind.
        valores.clear();
        for (const CampoEsterilizacao& c : campos)
            valores.push_back({QLatin1String(c.variavel), QString::fromUtf8(c.legenda) + c.texto});
        return true;
    };
    struct Devolver {
        TFEtiquetaEsterelizacao& f;
        // The callback refers to this call's `valores`, so it is removed on every exit and the
        // window holds no reference to a finished call.
        ~Devolver() { f.entregarDados = nullptr; }
    } devolver{janelaEsterilizacao};
    // The close box is a cancel: nothing prints.
    if (janelaEsterilizacao.exec() != QDialog::Accepted)
        return Seguir::Sair;

    report::Layout& R = blocos::LayoutJanela(QStringLiteral("frx5X42MOD01"));
    // Prints without the printer dialog.
    R.printOptions().showDialog = false;
    for (const auto& [variavel, texto] : valores)
        R.setVariable(variavel, texto);
    PassoImpressaoPadrao(janela, R);
    return Seguir::Continuar;
}

QList<QPair<int, BlocoModelo>> BlocosMedicamento()
{
    return {{225, &BlocoMedicamento}, {237, &BlocoEsterilizacao5x4}};
}
