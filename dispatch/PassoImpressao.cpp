#include "dispatch/PassoImpressao.h"

#include "dialogs/TFQtdEtiqueta.h"
#include "jobs/ConfiguracaoImpressao.h"
#include "platform/report/Layout.h"
#include "platform/vcl/Dialogs.h"
#include "shell/ContextoImpressao.h"
#include "shell/runs/ImpressaoMobile.h"
#include "shell/ModelosEtiqueta.h"
#include "shell/TFImprimeEtiqueta.h"

#include <utility>

namespace {

// Whether the direct step asks the user something before it prints: the copies, or the block's own prompt.
bool perguntaAntesDeImprimir(const TFImprimeEtiqueta& janela, const OpcoesPassoImpressao& opcoes)
{
    if (ContextoImpressao.TipoImpressaoAtual != ImpressaoDireta)
        return false;
    return (opcoes.perguntarCopias && !janela.mobile && !ConfiguracaoLigada(QStringLiteral("impressaounica"))) ||
           opcoes.depoisDasCopias;
}

} // namespace

std::optional<QString> TipoImpressaoValido(const TFImprimeEtiqueta& janela, const QString& tipo)
{
    const QString item = TipoImpressaoDaLista(tipo);
    if (!item.isEmpty())
        return item;
    const QString motivo = MotivoTipoImpressaoInvalido(tipo);
    if (janela.mobile)
        throw PedidoMobileRecusado(motivo);
    vcl::messageDlg(motivo, vcl::MsgDlgType::Warning, vcl::mbOK);
    return std::nullopt;
}

int PerguntarCopiasPadrao(TFImprimeEtiqueta& janela)
{
    TContextoImpressao& c = ContextoImpressao;
    if (janela.mobile)
        c.QuantidadeImpressao = CopiasPedidoMobile(janela);
    else if (!ConfiguracaoLigada(QStringLiteral("impressaounica")) &&
             CaixaQuantidadeEtiquetas(&janela).exec() != QDialog::Accepted)
        c.QuantidadeImpressao = 0; // Escape or the close box: no count of an earlier job prints now
    // A count below 1 prints nothing (a negative one would never reach 0), and none is endless.
    c.QuantidadeImpressao = LimitarCopias(c.QuantidadeImpressao);
    return c.QuantidadeImpressao;
}

int PassoComPreparo(TFImprimeEtiqueta& janela, report::Layout& R, std::function<void()> preparar,
                    OpcoesPassoImpressao opcoes)
{
    if (preparar)
        opcoes.antesDeCadaCopia = [preparar = std::move(preparar)](int) { preparar(); };
    return PassoImpressaoPadrao(janela, R, opcoes);
}

OpcoesPassoImpressao SemLimparCampos()
{
    OpcoesPassoImpressao opcoes;
    opcoes.limparCamposNaImpressao = false;
    opcoes.limparCamposAposVisualizacao = false;
    return opcoes;
}

int PassoImpressaoPadrao(TFImprimeEtiqueta& janela, report::Layout& R, const OpcoesPassoImpressao& opcoes)
{
    TContextoImpressao& c = ContextoImpressao;
    const std::optional<QString> tipo = TipoImpressaoValido(janela, c.TipoImpressaoAtual);
    if (!tipo)
        return 0;
    c.TipoImpressaoAtual = *tipo;
    int impressas = 0;
    if (c.TipoImpressaoAtual == ImpressaoDireta) {
        // The layout prepared as its first copy prints: a barcode it cannot encode is refused before the user
        // is asked anything.
        if (perguntaAntesDeImprimir(janela, opcoes) && !opcoes.perguntaACadaCopia) {
            if (opcoes.antesDeCadaCopia)
                opcoes.antesDeCadaCopia(1);
            R.checkBarcodes();
        }
        if (opcoes.perguntarCopias)
            PerguntarCopiasPadrao(janela);
        else
            c.QuantidadeImpressao = LimitarCopias(c.QuantidadeImpressao);
        if (c.QuantidadeImpressao > 0 && opcoes.depoisDasCopias && !opcoes.depoisDasCopias())
            c.QuantidadeImpressao = 0;
        if (c.QuantidadeImpressao > 0) {
            if (opcoes.desligarDialogoNaImpressao)
                R.printOptions().showDialog = false;
            R.printOptions().printerName = c.ImpressoraImpressao;
            // Copies that print alike go as one job with their count: the printer feeds once, the queue
            // holds one job. The count left goes down as each job is sent.
            impressas = R.printCopies(c.QuantidadeImpressao, opcoes.antesDeCadaCopia, [&](int copias) {
                c.QuantidadeImpressao -= copias;
                if (opcoes.limparCamposNaImpressao)
                    janela.LimpaCampos();
            });
        }
    }
    if (c.TipoImpressaoAtual == VisualizarImpressao) {
        if (opcoes.antesDeCadaCopia)
            opcoes.antesDeCadaCopia(1);
        R.printOptions().showDialog = opcoes.dialogoNaVisualizacao;
        // Printing from the preview offers the job's printer, not whatever an earlier job used.
        R.printOptions().printerName = c.ImpressoraImpressao;
        R.showPreview();
        if (opcoes.limparCamposAposVisualizacao)
            janela.LimpaCampos();
    }
    return impressas;
}
