/*
 * Runs one label form's print job from its options. It fills the layout, reads model, print mode
 * and printer from the chosen source, and checks the model; then it either previews once or gets a
 * copies count and prints it on the job's printer. Copies come from the dialog, the mobile
 * request, the single-printing flag, the form or a fixed one. They are written to the form's own
 * counter or the print context's, then cut by LimitarCopias. ImprimirLayout can turn any failure,
 * except a barcode error or a declined label, into one message and a 0 result.
 */
#include "jobs/ImprimirLayout.h"

#include "dialogs/MensagemPersonalizada.h"
#include "dialogs/TFQtdEtiqueta.h"
#include "jobs/ConfiguracaoImpressao.h"
#include "platform/report/Layout.h"
#include "platform/report/ReportError.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "shell/ContextoImpressao.h"
#include "shell/ModelosEtiqueta.h"
#include "shell/TFConfiguracao.h"
#include "shell/TFImprimeEtiqueta.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcImprimirLayout, "etiqueta.imprimirlayout")

namespace {

// Character 13 (carriage return) splits the question into its two sentences.
const QChar retornoCarro(13);

void limparPesquisa(const OpcoesImprimirLayout& opcoes)
{
    // Does nothing unless the option is on and the main window exists.
    if (opcoes.limparPesquisa && FImprimeEtiqueta)
        FImprimeEtiqueta->LimpaCampos();
}

// False when the configured model is not one the form serves (the user was asked, and nothing prints).
bool modeloConfigurado(const OpcoesImprimirLayout& opcoes, const ConfiguracaoTrabalho& trabalho)
{
    QString pergunta;
    // A required model takes precedence over the served list; with both empty, no check is made.
    if (!opcoes.modeloExigido.isEmpty()) {
        if (trabalho.modelo == opcoes.modeloExigido)
            return true;
        const QString mostrado = opcoes.modeloMensagem.isEmpty() ? opcoes.modeloExigido : opcoes.modeloMensagem;
        pergunta = QStringLiteral("Impressora não configurada para o modelo ") + mostrado + QLatin1Char('.') +
                   retornoCarro + QStringLiteral("Deseja configurar agora?");
    } else if (!opcoes.modelosAtendidos.isEmpty()) {
        if (opcoes.modelosAtendidos.contains(trabalho.modelo))
            return true;
        pergunta = QStringLiteral("Impressora não configurada para o modelo ") + trabalho.modelo + retornoCarro +
                   QStringLiteral("Deseja configurar agora?");
    } else {
        return true;
    }
    // The user is asked only on a mismatch. The run stops whatever the answer, so a user who
    // configures the model must print again.
    PerguntarConfiguracaoModelo(pergunta);
    return false;
}

// The copies count of the print branch, in the counter it goes to.
int& contadorCopias(const OpcoesImprimirLayout& opcoes)
{
    // Returns a reference, so callers write straight into the form's counter or the context's.
    return opcoes.contadorProprio ? *opcoes.contadorProprio : ContextoImpressao.QuantidadeImpressao;
}

void perguntarCopias(const OpcoesImprimirLayout& opcoes)
{
    TFQtdEtiqueta& dialogo = CaixaQuantidadeEtiquetas(FImprimeEtiqueta);
    // The dialog is shared and outlives this call. Devolver restores its defaults on every exit,
    // exceptions included, so the next job does not write into this form's counter.
    if (opcoes.contadorProprio) {
        dialogo.etiquetaporcliente = true;
        dialogo.contadorCliente = opcoes.contadorProprio;
    }
    struct Devolver {
        TFQtdEtiqueta& d;
        ~Devolver()
        {
            d.etiquetaporcliente = false;
            d.contadorCliente = nullptr;
        }
    } devolver{dialogo};
    // Escape or the close box: no count of an earlier job prints now.
    if (dialogo.exec() != QDialog::Accepted)
        contadorCopias(opcoes) = 0;
}

void obterCopias(const OpcoesImprimirLayout& opcoes)
{
    int& contador = contadorCopias(opcoes);
    switch (opcoes.origemCopias) {
    case OrigemCopias::Dialogo:
        perguntarCopias(opcoes);
        break;
    case OrigemCopias::DialogoSalvoUnica:
        // The mobile count is used only when the option allows it, the main window exists and is
        // in mobile mode. Otherwise, single printing gives 1, and without it the dialog asks.
        if (opcoes.testeMobile && FImprimeEtiqueta && FImprimeEtiqueta->mobile)
            contador = CopiasPedidoMobile(*FImprimeEtiqueta);
        else if (ConfiguracaoLigada(QStringLiteral("impressaounica")))
            contador = 1;
        else
            perguntarCopias(opcoes);
        break;
    case OrigemCopias::Dados:
        contador = opcoes.copiasDados;
        break;
    case OrigemCopias::Uma:
        contador = 1;
        break;
    }
    // Whatever the source, a count below 1 becomes 0 here, and the print branches then return
    // without printing.
    contador = LimitarCopias(contador);
}

void definirImpressora(report::Layout& layout, const OpcoesImprimirLayout& opcoes, const QString& impressora)
{
    switch (opcoes.definirImpressora) {
    case DefinirImpressora::Sempre:
        // Sempre sets even an empty name, while SeInformada keeps the layout's own printer when
        // none is given.
        layout.printOptions().printerName = impressora;
        break;
    case DefinirImpressora::SeInformada:
        if (!impressora.isEmpty())
            layout.printOptions().printerName = impressora;
        break;
    case DefinirImpressora::Nunca:
        break;
    }
}

int executar(report::Layout& layout, const OpcoesImprimirLayout& opcoes)
{
    // Filling comes before the settings are read, so a refused model still leaves the layout
    // filled.
    if (opcoes.preencher)
        opcoes.preencher(layout);

    ConfiguracaoTrabalho trabalho = LerConfiguracaoTrabalho(opcoes.origem);
    // Nenhuma skips both the model check and the mode lookup.
    if (opcoes.origem != OrigemConfiguracao::Nenhuma && !modeloConfigurado(opcoes, trabalho))
        return 0;
    if (opcoes.origem != OrigemConfiguracao::Nenhuma) {
        // A mode stored in other letters still prints. Where only the two modes print, one that is neither says
        // why nothing printed; elsewhere anything but direct previews.
        if (const QString tipo = TipoImpressaoDaLista(trabalho.tipoImpressao); !tipo.isEmpty()) {
            trabalho.tipoImpressao = tipo;
        } else if (opcoes.testeModo == TesteModo::DiretaOuVisualiza) {
            vcl::messageDlg(MotivoTipoImpressaoInvalido(trabalho.tipoImpressao), vcl::MsgDlgType::Warning, vcl::mbOK);
            return 0;
        }
    }

    // Printing direct needs a source. Nenhuma always previews. DiretaSenaoVisualiza previews any
    // mode but direct, and DiretaOuVisualiza previews only the preview mode. A mode that is
    // neither returns 0 below.
    const bool direta = opcoes.origem != OrigemConfiguracao::Nenhuma && trabalho.tipoImpressao == ImpressaoDireta;
    const bool visualiza =
        opcoes.origem == OrigemConfiguracao::Nenhuma ||
        (opcoes.testeModo == TesteModo::DiretaSenaoVisualiza ? !direta : trabalho.tipoImpressao == VisualizarImpressao);
    if (visualiza) {
        if (opcoes.dialogoNaVisualizacao)
            layout.printOptions().showDialog = *opcoes.dialogoNaVisualizacao;
        if (opcoes.antesDeCadaCopia)
            opcoes.antesDeCadaCopia(1, 1);
        // Printing from the preview offers the job's printer, not whatever an earlier job used.
        definirImpressora(layout, opcoes, trabalho.impressora);
        layout.showPreview();
        limparPesquisa(opcoes);
        // A preview reports no copies printed.
        return 0;
    }
    if (!direta)
        return 0;

    obterCopias(opcoes);
    int& contador = contadorCopias(opcoes);
    // The whole count goes as one call without a dialog. The counter is not decreased, and the
    // full count is returned.
    if (opcoes.modoCopias == ModoCopias::CopiasDoLayout) {
        if (contador < 1)
            return 0;
        layout.printOptions().showDialog = false;
        definirImpressora(layout, opcoes, trabalho.impressora);
        layout.printCopies(contador);
        limparPesquisa(opcoes);
        return contador;
    }
    if (contador < 1)
        return 0;
    // Only this repeat branch honours dialogoNaImpressao.
    layout.printOptions().showDialog = opcoes.dialogoNaImpressao;
    definirImpressora(layout, opcoes, trabalho.impressora);
    // Copies that print alike go as one job with their count; the counter goes down as each job is sent.
    const int total = contador;
    std::function<void(int)> antes;
    if (opcoes.antesDeCadaCopia)
        antes = [&opcoes, total](int copia) { opcoes.antesDeCadaCopia(copia, total); };
    // Each sent job subtracts its copies: 5 alike copies sent as one job take the counter from 5
    // to 0. The search is cleared after each job.
    return layout.printCopies(total, antes, [&](int copias) {
        contador -= copias;
        limparPesquisa(opcoes);
    });
}

} // namespace

void PerguntarConfiguracaoModelo(const QString& pergunta)
{
    // Yes opens the settings form modally; no only reports the cancel.
    if (ConfirmacaoSimNao(pergunta))
        vcl::ensureForm(FConfiguracao, FImprimeEtiqueta).exec(); // the user prints again once it is set
    else
        vcl::showMessage(QStringLiteral("Impressão cancelada!"));
}

OpcoesImprimirLayout OpcoesDoContexto(OrigemCopias copias)
{
    // The other options keep their defaults: repeat copies, printer always set, and no dialog on a
    // direct print.
    OpcoesImprimirLayout o;
    o.origem = OrigemConfiguracao::Contexto;
    o.testeModo = TesteModo::DiretaOuVisualiza;
    o.dialogoNaVisualizacao = true;
    o.origemCopias = copias;
    return o;
}

ConfiguracaoTrabalho LerConfiguracaoTrabalho(OrigemConfiguracao origem)
{
    switch (origem) {
    case OrigemConfiguracao::Principal:
        // The braces follow the field order of ConfiguracaoTrabalho: model, print mode, printer.
        return {ConfiguracaoTexto(QStringLiteral("modelo")), ConfiguracaoTexto(QStringLiteral("tipoimpressao")),
                ConfiguracaoTexto(QStringLiteral("selecaoimpressora"))};
    case OrigemConfiguracao::Oferta:
        return {ConfiguracaoTexto(QStringLiteral("modeloetiquetaoferta")),
                ConfiguracaoTexto(QStringLiteral("tipoimpressaooferta")),
                ConfiguracaoTexto(QStringLiteral("selecaoimpressoraoferta"))};
    case OrigemConfiguracao::Contexto:
        // Context values are read when the job runs, so they reflect what was last set before.
        return {ContextoImpressao.ModeloImpressao, ContextoImpressao.TipoImpressaoAtual,
                ContextoImpressao.ImpressoraImpressao};
    case OrigemConfiguracao::Nenhuma:
        break;
    }
    return {};
}

int ImprimirLayout(report::Layout& layout, const OpcoesImprimirLayout& opcoes)
{
    // Without erroDeImpressao, any exception reaches the caller unchanged.
    if (!opcoes.erroDeImpressao)
        return executar(layout, opcoes);
    try {
        return executar(layout, opcoes);
    } catch (const report::BarcodeError&) {
        throw; // its own message says which code, not a generic failure
    } catch (const report::DeclinedLabel&) {
        throw; // the user's own "Não": no failure to report
    } catch (const std::exception& e) {
        // The failure is logged with the layout's name and then falls through to the shared
        // message.
        qCWarning(lcImprimirLayout).noquote() << "falha ao imprimir" << layout.name() << ":" << e.what();
    }
    // The message is also kept in the print context, where other code can read that the print
    // failed.
    ContextoImpressao.falhaImpressao = QStringLiteral("Erro ao tentar imprimir etiqueta!");
    vcl::showMessage(ContextoImpressao.falhaImpressao);
    return 0;
}
