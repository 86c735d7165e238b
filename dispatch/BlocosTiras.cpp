// Strips of three small labels side by side (3 x 2 cm and its 2,2 cm and 1 cm variants), most of them with
// one layout per barcode length, and a few single small labels (40 x 40, 80 x 13 and 70 x 13 mm).
#include "dialogs/TFMensagemEtiqueta.h"
#include "dialogs/Tfdatahora.h"
#include "dispatch/BlocosGondola.h"
#include "dispatch/BlocosUmLayout.h"
#include "dispatch/PassoImpressao.h"
#include "dispatch/rules/EscolhaLayout.h"
#include "jobs/ConfiguracaoImpressao.h"
#include "platform/report/Layout.h"
#include "platform/vcl/Dialogs.h"
#include "shell/ContextoImpressao.h"
#include "shell/TFImprimeEtiqueta.h"

namespace {

// The barcode layouts of a strip model, on the length the block has (short case: none).
Seguir TiraPorTamanho(TFImprimeEtiqueta& janela, const char* ean8, const char* upca, const char* ean13,
                      const char* code128c)
{
    blocos::AbrirCodigoBarrasDoProduto(janela);
    return blocos::ImprimirSeHouver(janela, LayoutPorTamanho(ContextoImpressao.TamanhoCodigoBarras, CasoCurto::Nenhum,
                                                     {QString(), QLatin1String(ean8), QLatin1String(upca),
                                                      QLatin1String(ean13), QLatin1String(code128c)}));
}

} // namespace

Seguir BlocoTira3x2MOD1(TFImprimeEtiqueta& janela)
{
    blocos::RecalcularTamanhoCodigoBarras(janela);
    return TiraPorTamanho(janela, "frxREan83por1", "frxREan123por1", "frxREan133por1", "frxREan143por1");
}

Seguir BlocoTira3x22MOD1(TFImprimeEtiqueta& janela)
{
    if (blocos::RecalcularTamanhoCodigoBarras(janela) != 13) {
        vcl::showMessage(
            QStringLiteral("Impossível imprimir, etiqueta configurada para código de barras de 13 dígitos!"));
        return Seguir::Sair;
    }
    blocos::AbrirCodigoBarrasDoProduto(janela);
    return blocos::ImprimirSeHouver(janela, QStringLiteral("frx3x220_3Etiquetas_EAN13"));
}

Seguir BlocoTira3x22MOD2Ean13(TFImprimeEtiqueta& janela)
{
    // Its second block (14 digits) reads the length recomputed here.
    if (blocos::RecalcularTamanhoCodigoBarras(janela) != 13)
        return Seguir::Continuar;
    blocos::AbrirCodigoBarrasDoProduto(janela);
    return blocos::ImprimirSeHouver(janela, QStringLiteral("frx3cmx220_EtiquetasMod2"));
}

Seguir BlocoTira3x22MOD2Code14(TFImprimeEtiqueta& janela)
{
    if (ContextoImpressao.TamanhoCodigoBarras != 14)
        return Seguir::Continuar;
    blocos::AbrirCodigoBarrasDoProduto(janela);
    return blocos::ImprimirSeHouver(janela, QStringLiteral("frx3x320cm143por1MOD2"));
}

Seguir BlocoTira3x1MOD1(TFImprimeEtiqueta& janela)
{
    blocos::AbrirCodigoBarrasDoProduto(janela);
    // The print dialog of this layout stays on: the shop picks the printer's settings before each job.
    OpcoesPassoImpressao opcoes;
    opcoes.desligarDialogoNaImpressao = false;
    PassoImpressaoPadrao(janela, blocos::LayoutModelos(QStringLiteral("frxEtiqueta3Etiquetas2e30por1cm")), opcoes);
    return Seguir::Continuar;
}

Seguir BlocoTira3x2DescricaoLogo(TFImprimeEtiqueta& janela)
{
    report::Layout& R = blocos::LayoutJanela(QStringLiteral("frx3x2DescricaoLogo"));
    if (!LogoDaEtiqueta(R, {"Picture1", "Picture2", "Picture3"}))
        return Seguir::Sair;
    PassoImpressaoPadrao(janela, R);
    return Seguir::Continuar;
}

Seguir BlocoTira3x2MensagemLogo(TFImprimeEtiqueta& janela)
{
    // Half of each label is the logo: a shop without one is asked before it types the message.
    ConfirmarEtiquetaSemLogo();
    TFMensagemEtiqueta& dialogo = CaixaMensagemEtiqueta(&janela);
    dialogo.exec();
    janela.cancelado = dialogo.cancelado;
    if (janela.cancelado) {
        vcl::showMessage(QStringLiteral("Operação cancelada!"));
        return Seguir::Sair;
    }
    janela.mensagem = dialogo.mensagem;
    // The labels show the message and the logo only: the job is named after the message.
    NomearPeloQueImprime({janela.mensagem});

    report::Layout& R = blocos::LayoutJanela(QStringLiteral("frxR3por2MsgLogo"));
    const int tamanhoFonte = TamanhoFonteMensagem(janela.mensagem);
    for (const char* nome : {"msg1", "msg2", "msg3"}) {
        R.object(QLatin1String(nome)).setFontSize(tamanhoFonte);
        R.setVariable(QLatin1String(nome), janela.mensagem);
    }
    if (!CarregarLogoConfiguracao(R, {"Picture1", "Picture2", "Picture3"}))
        return Seguir::Sair;
    PassoImpressaoPadrao(janela, R);
    return Seguir::Continuar;
}

Seguir BlocoTira3x2MOD2(TFImprimeEtiqueta& janela)
{
    return TiraPorTamanho(janela, "frxREan83por1MOD2", "frxREAN123POR1MOD2", "frxREAN133POR1MOD2",
                          "frxREan143por1MOD2");
}

Seguir BlocoTira3x2MOD38(TFImprimeEtiqueta& janela)
{
    return TiraPorTamanho(janela, "frxREan83por1MOD2", "frxREAN123POR1MOD2", "frxREAN133POR1MOD38",
                          "frxREan143por1MOD2");
}

Seguir BlocoTira3x2MOD4(TFImprimeEtiqueta& janela)
{
    return TiraPorTamanho(janela, "frxREan83por1MOD4", "frxREAN123POR1MOD4", "frxREAN133POR1MOD4",
                          "frxREan143por1MOD4");
}

Seguir BlocoTira3x2Acougue(TFImprimeEtiqueta& janela)
{
    Tfdatahora& dialogo = CaixaDataHora(&janela);
    dialogo.exec();
    // Labels of meat must carry the date just typed: without one nothing is printed.
    if (dialogo.cancelado)
        return Seguir::Sair;
    janela.fabricacao = dialogo.fabricacao;

    report::Layout& R = blocos::LayoutJanela(QStringLiteral("frxEtiqueta3x2Acougue"));
    OpcoesPassoImpressao opcoes;
    opcoes.antesDeCadaCopia = [&R, &janela](int) {
        for (const char* nome : {"datavalidade1", "datavalidade2", "datavalidade3"})
            R.setVariable(QLatin1String(nome), janela.fabricacao);
    };
    PassoImpressaoPadrao(janela, R, opcoes);
    return Seguir::Continuar;
}

Seguir BlocoEtiqueta40x13Mod1(TFImprimeEtiqueta& janela)
{
    return blocos::ImprimirSeHouver(janela, QStringLiteral("frx40x13Mod1"));
}

Seguir BlocoEtiqueta40x13Mod2(TFImprimeEtiqueta& janela)
{
    return blocos::ImprimirSeHouver(janela, QStringLiteral("frx40x13Mod2"));
}

Seguir BlocoEtiqueta4x4MOD5(TFImprimeEtiqueta& janela)
{
    return TiraPorTamanho(janela, "frxREan83por1MOD5", "frxREAN123POR1MOD5", "frxREAN133POR1MOD5",
                          "frxREan143por1MOD5");
}
