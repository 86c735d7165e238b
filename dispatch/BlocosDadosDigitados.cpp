// Models that ask something at print time before they print the current product or the shop's own data:
// a size and a reference, instalment terms, a size, a batch and logo, a value or an order number, the
// customers of the loyalty cards, typed prices, the corporate name cut in two lines, and a weight that
// becomes part of the label's code. Every dialog and prompt here ends the job when it is not confirmed.
#include "dispatch/BlocosDadosDigitados.h"

#include "dialogs/TFDetalhesEtiquetaLogomarca.h"
#include "dialogs/TFNumeroPedido.h"
#include "dialogs/TFQuantidadeEtiqueta3x10.h"
#include "dialogs/TFSelecionaCliente.h"
#include "dialogs/TFTamanhoCor.h"
#include "dialogs/TFValorEtiqueta.h"
#include "dispatch/BlocosGondola.h"
#include "dispatch/BlocosUmLayout.h"
#include "dispatch/PassoImpressao.h"
#include "dispatch/rules/CodigoPesado.h"
#include "dispatch/rules/EscolhaLayout.h"
#include "dispatch/rules/TextosDigitados.h"
#include "jobs/ConfiguracaoImpressao.h"
#include "platform/db/Query.h"
#include "platform/report/Barcode.h"
#include "platform/report/Layout.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Numbers.h"
#include "platform/vcl/CurrencyEdit.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "shell/ContextoImpressao.h"
#include "shell/ModelosEtiqueta.h"
#include "shell/TFImprimeEtiqueta.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QLineEdit>

namespace {

// Reopens a query of one product on the current product's code.
void DigitadosAbrirPorProduto(db::Query& q, qint64 codproduto)
{
    q.close();
    q.paramByName(QStringLiteral("codproduto")).setValue(codproduto);
    q.open();
}

// A layout of the main window and a fixed set of variables, set before each copy and before the preview.
int DigitadosImprimir(TFImprimeEtiqueta& janela, report::Layout& R, const QList<QPair<QString, QString>>& variaveis,
                      OpcoesPassoImpressao opcoes = {})
{
    return PassoComPreparo(
        janela, R,
        [&R, variaveis] {
            for (const auto& [nome, valor] : variaveis)
                R.setVariable(nome, valor);
        },
        opcoes);
}

// The two texts typed for the 10 x 6 cm sheet; each prompt opens with the value typed last.
bool DigitadosTamanhoReferencia(TFImprimeEtiqueta& janela)
{
    QString tamanho = janela.tamanho;
    if (!vcl::inputQuery(QStringLiteral("Informe o tamanho"), QStringLiteral("Tamanho: "), tamanho))
        return false;
    janela.tamanho = tamanho;
    QString referencia = janela.referencia1;
    if (!vcl::inputQuery(QStringLiteral("Informe a referência"), QStringLiteral("Referência: "), referencia))
        return false;
    janela.referencia1 = referencia;
    return true;
}

// The row of loyalty cards of the customers the picker gave (it refuses a row of none), named after them: the
// cards show the customers, not the highlighted product.
void DigitadosCartoesClientes(TFImprimeEtiqueta& janela)
{
    NomearPeloQueImprime({janela.clientefidelidade1, janela.clientefidelidade2, janela.clientefidelidade3});
    DigitadosImprimir(janela, blocos::LayoutJanela(QStringLiteral("frxREtiquetaCartaoFidelidade")),
                      {
                          {QStringLiteral("clientefidelidade1"), janela.clientefidelidade1},
                          {QStringLiteral("codclientefidelidade1"), janela.codclientefidelidade1},
                          {QStringLiteral("clientefidelidade2"), janela.clientefidelidade2},
                          {QStringLiteral("codclientefidelidade2"), janela.codclientefidelidade2},
                          {QStringLiteral("clientefidelidade3"), janela.clientefidelidade3},
                          {QStringLiteral("codclientefidelidade3"), janela.codclientefidelidade3},
                      });
}

} // namespace

// ---- Three-label rows of one product ----

Seguir BlocoTira3x2SemCodigo(TFImprimeEtiqueta& janela)
{
    const bool promo = ContextoImpressao.ModeloImpressao.endsWith(QLatin1String("Promo"));
    PassoImpressaoPadrao(janela, blocos::LayoutJanela(promo ? QStringLiteral("frxRModSemCodigoBarraPromo")
                                                            : QStringLiteral("frxRModSemCodigoBarra")));
    return Seguir::Continuar;
}

Seguir BlocoEtiqueta10x6TresTamanho(TFImprimeEtiqueta& janela)
{
    if (!DigitadosTamanhoReferencia(janela))
        return Seguir::Sair;
    report::Layout& R = blocos::LayoutModelos(QStringLiteral("frxRE10X6"));
    DigitadosImprimir(janela, R,
                      {{QStringLiteral("emitente"), ConfiguracaoTexto(QStringLiteral("razaosocialnomealternativo"))},
                       {QStringLiteral("referencia"), QStringLiteral("Ref:") + janela.referencia1},
                       {QStringLiteral("tamanho"), janela.tamanho}});
    return Seguir::Continuar;
}

Seguir BlocoEtiqueta102x6MOD7(TFImprimeEtiqueta& janela)
{
    static const QHash<int, QString> porTamanho = {
        {8, QStringLiteral("frxREan83por1MOD7")},
        {12, QStringLiteral("frxREAN123POR1MOD7")},
        {13, QStringLiteral("frxREAN133POR1MOD7")},
        {14, QStringLiteral("frxREan143por1MOD7")},
    };
    return blocos::ImprimirSeHouver(janela, porTamanho.value(ContextoImpressao.TamanhoCodigoBarras));
}

// The reference is the current product's barcode, read from the barcode table in both modes.
Seguir BlocoEtiqueta102x6MOD8(TFImprimeEtiqueta& janela)
{
    blocos::AbrirCodigoBarrasDoProduto(janela);
    db::Query& barras = *janela.ZQCodigodeBarras;
    const QString codigo = barras.isEmpty() ? QString() : barras.fieldByName(QStringLiteral("codigobarra")).asString();
    report::Layout& R = blocos::LayoutJanela(QStringLiteral("frxRRefMOD8"));
    blocos::BarrasPeloTamanho(R, blocos::CampoProduto(janela, "codigobarra"), 3);
    DigitadosImprimir(janela, R, {{QStringLiteral("referencia"), QStringLiteral("Ref.: ") + codigo}});
    return Seguir::Continuar;
}

// ---- Single-product labels with typed data ----

// Only for EAN-13 products. The dialog gives the copies with the instalment texts; preview mode previews.
Seguir BlocoEtiqueta105x35Parcelas(TFImprimeEtiqueta& janela)
{
    if (ContextoImpressao.TamanhoCodigoBarras != 13)
        return Seguir::Continuar;
    TFQuantidadeEtiqueta3x10& dialogo = CaixaQuantidadeEtiqueta3x10(&janela);
    dialogo.exec();
    if (dialogo.cancelado)
        return Seguir::Sair;
    const TContextoImpressao& c = ContextoImpressao;
    OpcoesPassoImpressao opcoes;
    opcoes.perguntarCopias = false;
    DigitadosImprimir(janela, blocos::LayoutJanela(QStringLiteral("frxREtiqueta3x10")),
                      {{QStringLiteral("QtdParcelas"), c.QtdParcelasEtiqueta},
                       {QStringLiteral("ValorParcelas"), c.ValorParcelasEtiqueta},
                       {QStringLiteral("Obs"), c.ObsEtiqueta}},
                      opcoes);
    return Seguir::Continuar;
}

// Direct printing asks the copies first, then the size.
Seguir BlocoEtiquetaToalha(TFImprimeEtiqueta& janela)
{
    OpcoesPassoImpressao opcoes;
    if (ContextoImpressao.TipoImpressaoAtual == ImpressaoDireta) {
        if (PerguntarCopiasPadrao(janela) < 1)
            return Seguir::Sair;
        opcoes.perguntarCopias = false;
    }
    TFTamanhoCor& dialogo = CaixaTamanhoCor(&janela);
    dialogo.EdtTamanho->setText(janela.tamanho);
    dialogo.exec();
    if (dialogo.cancelado)
        return Seguir::Sair;
    janela.tamanho = dialogo.tamanho;
    report::Layout& R = blocos::LayoutJanela(QStringLiteral("frxReportEtiquetaToalhas"));
    blocos::BarrasPeloTamanho(R, blocos::CampoProduto(janela, "codigobarra"), 1);
    DigitadosImprimir(janela, R, {{QStringLiteral("tamanho"), janela.tamanho}}, opcoes);
    return Seguir::Continuar;
}

Seguir BlocoEtiquetaComLogomarca(TFImprimeEtiqueta& janela)
{
    TFDetalhesEtiquetaLogomarca& dialogo = CaixaDetalhesEtiquetaLogomarca(&janela);
    dialogo.exec();
    if (dialogo.cancelado)
        return Seguir::Sair;
    report::Layout& R = blocos::LayoutJanela(QStringLiteral("frxReportEtiquetaComLogomarca"));
    if (!CarregarLogoConfiguracao(R, {"Picture1"}))
        return Seguir::Sair;
    DigitadosImprimir(janela, R,
                      {{QStringLiteral("dataatual1"), rtl::dateToStr(rtl::date())}});
    return Seguir::Continuar;
}

Seguir BlocoEtiquetaTroca10x3(TFImprimeEtiqueta& janela)
{
    report::Layout& R = blocos::LayoutJanela(QStringLiteral("frx10x3Mod1"));
    if (!CarregarLogoConfiguracao(R, {"Picture1", "Picture2"}))
        return Seguir::Sair;
    PassoImpressaoPadrao(janela, R);
    return Seguir::Continuar;
}

// The value typed in the value dialog in place of the price.
Seguir BlocoEtiqueta7x3Valor(TFImprimeEtiqueta& janela)
{
    TFValorEtiqueta& dialogo = CaixaValorEtiqueta(&janela);
    dialogo.exec();
    janela.valoretiquetacb = dialogo.valoretiquetacb;
    if (dialogo.cancelado)
        return Seguir::Sair;
    OpcoesPassoImpressao opcoes;
    opcoes.limparCamposAposVisualizacao = false;
    DigitadosImprimir(janela, blocos::LayoutJanela(QStringLiteral("frxEtiqueta7x3MOD8")),
                      {{QStringLiteral("preco"), rtl::formatMoney(dialogo.CurrencyEdit1->value())}}, opcoes);
    return Seguir::Continuar;
}

Seguir BlocoEtiqueta7x35(TFImprimeEtiqueta& janela)
{
    report::Layout& R = blocos::LayoutJanela(QStringLiteral("frxEtiqueta7x35MOD1"));
    blocos::BarrasPeloTamanho(R, blocos::CampoProduto(janela, "codigobarra"), 1);
    OpcoesPassoImpressao opcoes;
    opcoes.limparCamposAposVisualizacao = false;
    PassoImpressaoPadrao(janela, R, opcoes);
    return Seguir::Continuar;
}

// Opens no dialog, so no cancel of another job can stop it.
Seguir BlocoEtiqueta8x45(TFImprimeEtiqueta& janela)
{
    report::Layout& R = blocos::LayoutModelos(QStringLiteral("frx8x45MOD1"));
    blocos::BarrasPeloTamanho(R, blocos::CampoProduto(janela, "codigobarra"), 1);
    PassoImpressaoPadrao(janela, R);
    return Seguir::Continuar;
}

// Direct printing asks the copies first (the mobile request's too), then the order number.
Seguir BlocoEtiquetaPedido(TFImprimeEtiqueta& janela)
{
    DigitadosAbrirPorProduto(*janela.zqryQProdutosEtiquetaUnica, blocos::CodigoProduto(janela));
    OpcoesPassoImpressao opcoes;
    if (ContextoImpressao.TipoImpressaoAtual == ImpressaoDireta) {
        if (PerguntarCopiasPadrao(janela) < 1)
            return Seguir::Sair;
        opcoes.perguntarCopias = false;
    }
    TFNumeroPedido& dialogo = CaixaNumeroPedido(&janela);
    dialogo.exec();
    if (dialogo.cancelado)
        return Seguir::Sair;
    janela.numeropedido = dialogo.numeropedido;
    DigitadosImprimir(janela, blocos::LayoutJanela(QStringLiteral("frxrprt1x4coddebarras")),
                      {{QStringLiteral("numeropedido"), janela.numeropedido}}, opcoes);
    return Seguir::Continuar;
}

// "4cm Largura x 4cm Altura = 1 Etiqueta MOD9" and "8,5cm Largura x 14,8cm Altura = 2 Etiquetas": the layout
// reads the product through the first slot query. They open no dialog, so no cancel of another job stops them.
Seguir BlocoEtiquetaProdutoSlot(TFImprimeEtiqueta& janela)
{
    const bool mod9 = ContextoImpressao.ModeloImpressao.endsWith(QLatin1String("MOD9"));
    DigitadosAbrirPorProduto(*janela.QProduto1, blocos::CodigoProduto(janela));
    report::Layout& R = blocos::LayoutJanela(mod9 ? QStringLiteral("frxReportEAN1340x40")
                                                  : QStringLiteral("frxRRoupascomCNPJ2x1"));
    blocos::BarrasPeloTamanho(R, janela.QProduto1->fieldByName(QStringLiteral("codigobarra")).asString(), 2);
    PassoImpressaoPadrao(janela, R);
    return Seguir::Continuar;
}

// ---- Loyalty cards ----

Seguir BlocoCartaoFidelidade1(TFImprimeEtiqueta& janela)
{
    if (!blocos::Escolher(janela, vcl::ensureForm(FSelecionaCliente, &janela)))
        return Seguir::Sair;
    DigitadosCartoesClientes(janela);
    return Seguir::Continuar;
}

// A second row of cards for other customers, printed like the first: the copies are asked again (single
// printing prints one row again). A request of the mobile queue prints one row of the customers chosen.
Seguir BlocoCartaoFidelidade2(TFImprimeEtiqueta& janela)
{
    if (janela.mobile)
        return Seguir::Continuar;
    if (!blocos::Escolher(janela, vcl::ensureForm(FSelecionaCliente, &janela)))
        return Seguir::Sair;
    ContextoImpressao.QuantidadeImpressao = ConfiguracaoLigada(QStringLiteral("impressaounica")) ? 1 : 0;
    DigitadosCartoesClientes(janela);
    return Seguir::Continuar;
}

// ---- The shop's corporate name ----

Seguir BlocoRazaoSocial3x1(TFImprimeEtiqueta& janela)
{
    const QString nome = ConfiguracaoTexto(QStringLiteral("razaosocialnomealternativo"));
    if (nome.trimmed().isEmpty()) {
        vcl::showMessage(QStringLiteral("Razão Social não definida!"));
        return Seguir::Sair;
    }
    // The label holds the shop's name alone: the job is named after it, not after the highlighted product.
    NomearPeloQueImprime({nome});
    DigitadosImprimir(janela, blocos::LayoutJanela(QStringLiteral("frxREtiquetaApenasRazaoSocial3x1")),
                      {{QStringLiteral("razaosocialnome"), nome}});
    return Seguir::Continuar;
}

Seguir BlocoAutorizacaoTroca(TFImprimeEtiqueta& janela)
{
    const PartesRazaoSocial partes = DividirRazaoSocial(ConfiguracaoTexto(QStringLiteral("razaosocialnomealternativo")));
    janela.razaosocialparte1 = partes.parte1;
    janela.razaosocialparte2 = partes.parte2;
    NomearPeloQueImprime({partes.parte1 + partes.parte2});
    DigitadosImprimir(janela, blocos::LayoutJanela(QStringLiteral("frxRAutorizacaodeTroca")),
                      {{QStringLiteral("razaosocial1"), partes.parte1}, {QStringLiteral("razaosocial2"), partes.parte2}});
    return Seguir::Continuar;
}

// The tag shows only the first line of the name, and the logo (none when no logo is set).
Seguir BlocoGarantiaTroca(TFImprimeEtiqueta& janela)
{
    const PartesRazaoSocial partes = DividirRazaoSocial(ConfiguracaoTexto(QStringLiteral("razaosocialnomealternativo")));
    janela.razaosocialparte1 = partes.parte1;
    report::Layout& R = blocos::LayoutJanela(QStringLiteral("frxREtiquetaGarantiaTroca"));
    if (!CarregarLogoConfiguracao(R, {"Picture1", "Picture2"}))
        return Seguir::Sair;
    NomearPeloQueImprime({partes.parte1});
    DigitadosImprimir(janela, R, {{QStringLiteral("razaosocial1"), partes.parte1}});
    return Seguir::Continuar;
}

Seguir BlocoTira3x2PrecosDigitados(TFImprimeEtiqueta& janela)
{
    if (!blocos::PerguntarValoresProdutos(janela))
        return Seguir::Sair;
    const PartesRazaoSocial partes = DividirRazaoSocial(ConfiguracaoTexto(QStringLiteral("razaosocialnomealternativo")));
    janela.razaosocialparte1 = partes.parte1;
    janela.razaosocialparte2 = partes.parte2;
    // Typed prices under the shop's name: the jobs are named after the name, not the highlighted product.
    NomearPeloQueImprime({partes.parte1 + partes.parte2});
    QList<QPair<QString, QString>> variaveis = {{QStringLiteral("razaosocial1"), partes.parte1},
                                                {QStringLiteral("razaosocial2"), partes.parte2}};
    const rtl::Currency parcelados[] = {janela.valorparcelado1, janela.valorparcelado2, janela.valorparcelado3};
    const rtl::Currency avista[] = {janela.valoravista1, janela.valoravista2, janela.valoravista3};
    for (int k = 0; k < 3; ++k)
        variaveis.append({QStringLiteral("valorparcelado%1").arg(k + 1), TextoPrecoPositivo(parcelados[k])});
    for (int k = 0; k < 3; ++k)
        variaveis.append({QStringLiteral("valoravista%1").arg(k + 1), TextoPrecoPositivo(avista[k])});
    DigitadosImprimir(janela, blocos::LayoutJanela(QStringLiteral("frxR3por1MOD8")), variaveis);
    return Seguir::Continuar;
}

// ---- A value typed at print time ----

// Asks the weight of one label (again after a slip) and sets its code and texts; false (nothing to print) when
// the prompt was not confirmed.
static bool PrepararEtiquetaPesada6x4(TFImprimeEtiqueta& janela, report::Layout& R,
                                      const blocos::EtiquetaDaSerie& etiqueta = {})
{
    TContextoImpressao& c = ContextoImpressao;
    c.QtdDigitos = 0;
    c.CodigoMontado.clear();
    c.PrefixoCodigo.clear();
    janela.pesoproduto.clear();
    const std::optional<blocos::PesoDoCodigo> peso = blocos::PerguntarPesoDoCodigo(QStringLiteral("21,580"), etiqueta);
    if (!peso)
        return false;
    janela.pesoproduto = peso->digitado;
    const qint64 codproduto = blocos::CodigoProduto(janela);
    // The block checked the code fits before anything was asked.
    const CodigoPesado montado = *MontarCodigoPesado(FormatoCodigoPesado::Etiqueta6x4, codproduto, peso->campo);
    janela.pesoprodutosempontos = montado.campoPeso;
    c.QtdDigitos = 6 - int(QString::number(codproduto).size());
    c.PrefixoCodigo = montado.prefixo;
    c.CodigoMontado = montado.codigo;
    janela.codmontando = c.CodigoMontado;
    R.object(QStringLiteral("BarCode1")).setBarcodeData(c.CodigoMontado);
    R.setVariable(QStringLiteral("QTDDIGITADA"), peso->digitado);
    return true;
}

// Each label asks its own weight, saying which label of the run it is, and gets its own code; each label printed
// is one print log row with its weight. A prompt not confirmed ends the job, saying how many of its labels
// printed (they stay logged) and how many did not.
Seguir BlocoEtiquetaPesada6x4(TFImprimeEtiqueta& janela)
{
    TContextoImpressao& c = ContextoImpressao;
    report::Layout& R = blocos::LayoutJanela(QStringLiteral("frxREtiqueta60x40Mod3"));
    if ((c.TipoImpressaoAtual == VisualizarImpressao || c.TipoImpressaoAtual == ImpressaoDireta) &&
        !blocos::CodigoPesadoCabe(janela, FormatoCodigoPesado::Etiqueta6x4))
        return Seguir::Sair;
    if (c.TipoImpressaoAtual == VisualizarImpressao) {
        if (!PrepararEtiquetaPesada6x4(janela, R))
            return Seguir::Sair;
        R.printOptions().showDialog = true;
        R.showPreview();
        janela.LimpaCampos();
        return Seguir::Continuar;
    }
    if (c.TipoImpressaoAtual != ImpressaoDireta)
        return Seguir::Continuar;
    const int codproduto = blocos::CodigoProduto(janela);
    blocos::EtiquetaDaSerie etiqueta;
    etiqueta.total = PerguntarCopiasPadrao(janela);
    for (int restantes = etiqueta.total; restantes > 0; restantes = c.QuantidadeImpressao) {
        etiqueta.numero = etiqueta.total - restantes + 1;
        if (!PrepararEtiquetaPesada6x4(janela, R, etiqueta)) {
            blocos::AvisarSerieInterrompida(etiqueta);
            return Seguir::Sair;
        }
        R.printOptions().showDialog = false;
        R.printOptions().printerName = c.ImpressoraImpressao;
        const int impressas = R.printCopies(1);
        janela.LimpaCampos();
        c.QuantidadeImpressao = restantes - 1;
        if (impressas > 0) {
            etiqueta.impressas += impressas;
            janela.relatorioimprssao(rtl::strToFloat(janela.pesoproduto), codproduto, rtl::toQDateTime(rtl::now()));
        }
    }
    return Seguir::Continuar;
}

// The copies as the standard step asks them, then the count of fish (the last count is offered; a slip is
// asked again).
Seguir BlocoEtiquetaPeixes(TFImprimeEtiqueta& janela)
{
    OpcoesPassoImpressao opcoes;
    if (ContextoImpressao.TipoImpressaoAtual == ImpressaoDireta) {
        if (PerguntarCopiasPadrao(janela) < 1)
            return Seguir::Sair;
        opcoes.perguntarCopias = false;
    }
    const std::optional<QString> quantidade = blocos::PerguntarAteValido(
        QStringLiteral("Quantidade de Peixes"), QStringLiteral("Informe a quantidade de peixes:"),
        janela.QUANTIDADESPEIXES, &blocos::ContagemValida, QStringLiteral("Quantidade de peixes inválida"),
        blocos::RegraContagem(QStringLiteral("Informe")));
    if (!quantidade)
        return Seguir::Sair;
    janela.QUANTIDADESPEIXES = *quantidade;
    DigitadosImprimir(janela, blocos::LayoutJanela(QStringLiteral("frxREtiqueta60x40Peixes")),
                      {{QStringLiteral("qtdPeixes"), *quantidade}}, opcoes);
    return Seguir::Continuar;
}

Seguir BlocoTira3x2PrecoDigitado(TFImprimeEtiqueta& janela)
{
    QString digitado;
    if (!vcl::inputQuery(QStringLiteral("Preço"), QStringLiteral("Informe o Preço do Item Selecionado:"), digitado))
        return Seguir::Sair;
    if (digitado.trimmed().isEmpty())
        return Seguir::Sair;
    janela.precoproduto = TextoPrecoDigitado(digitado);
    DigitadosImprimir(janela, blocos::LayoutJanela(QStringLiteral("frx3CMEtiquetaPerguntandoPreco")),
                      {{QStringLiteral("PRECODIGITADO"), janela.precoproduto}});
    janela.precoproduto.clear();
    return Seguir::Continuar;
}

Seguir BlocoEtiqueta4CodBarrasValor(TFImprimeEtiqueta& janela)
{
    TFValorEtiqueta& dialogo = CaixaValorEtiqueta(&janela);
    dialogo.exec();
    janela.valoretiquetacb = dialogo.valoretiquetacb;
    if (dialogo.cancelado)
        return Seguir::Sair;
    report::Layout& R = blocos::LayoutJanela(QStringLiteral("frxR1EtiquetaCodBarraMOD2"));
    blocos::BarrasPeloTamanho(R, blocos::CampoProduto(janela, "codigobarra"), 4);
    DigitadosImprimir(janela, R, {{QStringLiteral("preco"), rtl::formatMoney(dialogo.CurrencyEdit1->value())}});
    return Seguir::Continuar;
}

QList<QPair<int, BlocoModelo>> BlocosDadosDigitados()
{
    return {
        {47, &BlocoTira3x2SemCodigo},         {48, &BlocoTira3x2SemCodigo},
        {49, &BlocoEtiqueta10x6TresTamanho},  {57, &BlocoEtiqueta102x6MOD7},
        {58, &BlocoEtiqueta102x6MOD8},        {59, &BlocoEtiqueta105x35Parcelas},
        {60, &BlocoEtiquetaToalha},           {61, &BlocoEtiquetaComLogomarca},
        {64, &BlocoEtiquetaTroca10x3},        {66, &BlocoEtiqueta7x3Valor},
        {67, &BlocoEtiqueta7x35},             {68, &BlocoEtiqueta8x45},
        {75, &BlocoEtiquetaPedido},           {76, &BlocoEtiquetaProdutoSlot},
        {77, &BlocoEtiquetaProdutoSlot},      {102, &BlocoEtiquetaPesada6x4},
        {103, &BlocoEtiquetaPeixes},          {106, &BlocoTira3x2PrecosDigitados},
        {108, &BlocoRazaoSocial3x1},          {110, &BlocoAutorizacaoTroca},
        {111, &BlocoGarantiaTroca},           {112, &BlocoEtiqueta4CodBarrasValor},
        {114, &BlocoTira3x2PrecoDigitado},    {115, &BlocoCartaoFidelidade1},
        {116, &BlocoCartaoFidelidade2},
    };
}
