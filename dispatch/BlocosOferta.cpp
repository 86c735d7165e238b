// Offer posters of 105 x 160 mm: two with the shop's logo, one whose barcode follows the barcode length,
// and the campaign posters of the "Black Friday" button, chosen by a short sequence of questions.
#include "dispatch/BlocosGondola.h"
#include "dispatch/PassoImpressao.h"
#include "dispatch/rules/EscolhaLayout.h"
#include "dispatch/rules/SequenciaCampanha.h"
#include "jobs/ConfiguracaoImpressao.h"
#include "platform/report/Layout.h"
#include "platform/vcl/Dialogs.h"
#include "shell/ContextoImpressao.h"
#include "shell/ModelosEtiqueta.h"
#include "shell/TFImprimeEtiqueta.h"

namespace {

// The poster with the logo of a settings column, loaded before every copy; an empty column prints the
// poster without a logo rather than one left from an earlier job.
Seguir PosterComLogo(TFImprimeEtiqueta& janela, const QString& layout, const QString& colunaLogo)
{
    report::Layout& R = blocos::LayoutJanela(layout);
    OpcoesPassoImpressao opcoes;
    opcoes.antesDeCadaCopia = [&R, colunaLogo](int) {
        R.object(QStringLiteral("Picture1")).setPictureFile(ConfiguracaoTexto(colunaLogo).trimmed());
    };
    PassoImpressaoPadrao(janela, R, opcoes);
    return Seguir::Continuar;
}

} // namespace

Seguir BlocoOfertaMOD7(TFImprimeEtiqueta& janela)
{
    return PosterComLogo(janela, QStringLiteral("frxEtiquetaOfertaMod7"), QStringLiteral("logoetiquetamod7oferta"));
}

Seguir BlocoOfertaMOD8(TFImprimeEtiqueta& janela)
{
    return PosterComLogo(janela, QStringLiteral("frxEtiquetaOfertaMod8"), QStringLiteral("logoetiquetamod8oferta"));
}

Seguir BlocoOfertaMOD6(TFImprimeEtiqueta& janela)
{
    blocos::AbrirCodigoBarrasDoProduto(janela);
    const QString nome = LayoutPorTamanho(ContextoImpressao.TamanhoCodigoBarras, CasoCurto::SoVazio,
                                          {QStringLiteral("frxRSemCBGondola"), QStringLiteral("frxREan83por1MOD6"),
                                           QStringLiteral("frxREAN123POR1MOD6"), QStringLiteral("frxREAN133POR1MOD6"),
                                           QStringLiteral("frxREan143por1MOD6")});
    if (nome.isEmpty())
        return Seguir::Continuar;
    report::Layout& R = blocos::LayoutJanela(nome);
    // The gondola layout shows the current price for 0; a value of an earlier gondola label must not decide.
    if (R.hasVariable(QStringLiteral("TipoPreco")))
        R.setVariable(QStringLiteral("TipoPreco"), 0);
    PassoImpressaoPadrao(janela, R);
    return Seguir::Continuar;
}

Seguir BlocoBlackFriday(TFImprimeEtiqueta& janela)
{
    TContextoImpressao& c = ContextoImpressao;
    const bool direta = c.TipoImpressaoAtual == ImpressaoDireta;
    if (direta) {
        if (PerguntarCopiasPadrao(janela) < 1)
            return Seguir::Continuar;
    } else if (c.TipoImpressaoAtual != VisualizarImpressao) {
        return Seguir::Continuar;
    }

    bool impresso = false;
    InteracaoCampanha interacao;
    // A question left without an answer (Escape, the close box) ends the run of questions: nothing more prints.
    bool deixada = false;
    interacao.perguntar = [&c, &deixada](const QString& pergunta, const QString& titulo) {
        if (deixada)
            return false;
        c.RespostaMensagem =
            vcl::askBeforePrinting(pergunta, titulo, vcl::MsgDlgType::Confirmation, vcl::mbYesNo);
        deixada = c.RespostaMensagem != vcl::IDYES && c.RespostaMensagem != vcl::IDNO;
        return c.RespostaMensagem == vcl::IDYES;
    };
    interacao.pedirTexto = [&janela](QString& texto) {
        janela.campolivreetiqueta.clear();
        const bool ok = vcl::inputQuery(QStringLiteral("Informe o texto"), QStringLiteral("Campo Livre: "),
                                        janela.campolivreetiqueta);
        texto = janela.campolivreetiqueta;
        return ok;
    };
    interacao.imprimir = [&janela, &c, &impresso, direta](CartazCampanha cartaz, const QString& textoLivre) {
        report::Layout& R = blocos::LayoutJanela(LayoutCartaz(cartaz));
        if (cartaz == CartazCampanha::CampoLivreFundoPreto || cartaz == CartazCampanha::CampoLivreFundoBranco) {
            janela.MemoCampoLivre = &R.object(QStringLiteral("Memo1"));
            janela.MemoCampoLivre->setText(textoLivre);
        }
        if (direta) {
            // One job with the copies count, not one job per copy.
            R.printOptions().showDialog = false;
            R.printOptions().printerName = c.ImpressoraImpressao;
            R.printCopies(c.QuantidadeImpressao);
        } else {
            R.printOptions().showDialog = true;
            R.showPreview();
        }
        janela.LimpaCampos();
        impresso = true;
    };

    if (direta)
        SequenciaCampanhaDireta(janela.mobile, interacao);
    else
        SequenciaCampanhaVisualizacao(interacao);
    return impresso ? Seguir::Sair : Seguir::Continuar;
}
