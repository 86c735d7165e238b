// Labels whose data comes from a prompt or a dialog. Every block sets what its layout shows on every path
// (variables, pictures, barcode symbologies), so nothing of an earlier job prints again.
#include "dispatch/BlocosDialogos.h"

#include "dialogs/TFDatasFabVal.h"
#include "dialogs/TFEtiqueta10x5Mod3.h"
#include "dialogs/TFListaLote.h"
#include "dialogs/TFProdutosParaEtiqueta2x1.h"
#include "dialogs/TFValoresProdutosEtiqueta.h"
#include "dialogs/TFVerificaPrecoProdutoEtiqueta.h"
#include "dispatch/BlocosGondola.h"
#include "dispatch/BlocosNutricao.h"
#include "dispatch/PassoImpressao.h"
#include "dispatch/rules/EscolhaLayout.h"
#include "dispatch/rules/Nutricao.h"
#include "dispatch/rules/TextosDigitados.h"
#include "dispatch/rules/ValoresDigitados.h"
#include "jobs/ConfiguracaoImpressao.h"
#include "platform/db/Query.h"
#include "platform/report/Barcode.h"
#include "platform/report/Layout.h"
#include "platform/rtl/Numbers.h"
#include "platform/vcl/CurrencyEdit.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "shell/ContextoImpressao.h"
#include "shell/ModelosEtiqueta.h"
#include "shell/TFImprimeEtiqueta.h"

#include <initializer_list>

namespace {

// Each named barcode object in the symbology the code fits (EAN-13 for 13 digits, EAN-8 for 8...).
void barrasDialogos(report::Layout& R, const QString& codigo, std::initializer_list<const char*> objetos)
{
    // The symbology depends only on the length of codigo, so every object named in one call gets
    // the same symbology. Callers here name one object per call, so each barcode follows its own
    // product's code.
    for (const char* nome : objetos)
        R.object(QLatin1String(nome)).setSymbology(report::symbologyForLength(int(codigo.size())));
}

// The raw answer is kept in ContextoImpressao.RespostaMensagem whatever it is. Only Yes returns
// true; No or a closed box returns false.
bool perguntaSimDialogos(const QString& texto)
{
    const int r = vcl::askBeforePrinting(texto, QStringLiteral("Confirmar"), vcl::MsgDlgType::Confirmation,
                                         vcl::mbYesNo);
    ContextoImpressao.RespostaMensagem = r;
    return r == vcl::IDYES;
}

// The count of labels about to print, then the confirmation; false when not confirmed.
bool confirmarCopiasDialogos()
{
    // The count comes from ContextoImpressao.QuantidadeImpressao as it stands at call time, so
    // callers set or ask for it before calling.
    vcl::showMessage(QStringLiteral("QTD Etiquetas a Serem Impressas: ") +
                     QString::number(ContextoImpressao.QuantidadeImpressao));
    return perguntaSimDialogos(QStringLiteral("Confirma a Impressão?"));
}

} // namespace

using blocos::AbrirCodigoBarrasDoProduto;
using blocos::CampoProduto;
using blocos::CodigoProduto;
using blocos::FiguraConfigurada;
using blocos::LayoutJanela;
using blocos::ModoConhecido;

// ---- Weighed label with tare ----

Seguir BlocoAplicacaoMod7(TFImprimeEtiqueta& janela)
{
    // c is an alias of the global print context; writes through it are seen by every later block
    // of the job.
    TContextoImpressao& c = ContextoImpressao;
    // Both prompts propose what was typed last time. The label's total is made of the weight: a slip (0 or a
    // weight not above the tare included) is said and both asked again with what was typed; only a unit the
    // label cannot price ends the job.
    const QString unidade = CampoProduto(janela, "unidademedida");
    // pesagem is declared outside the loop so the valid result that ends it is still there for the
    // label below.
    PesagemTara pesagem;
    for (;;) {
        if (!vcl::inputQuery(QStringLiteral("Informe a Tara"), QStringLiteral("Tara"), janela.vTARA))
            return Seguir::Sair;
        if (!vcl::inputQuery(QStringLiteral("Informe o Peso"), QStringLiteral("Peso"), janela.vQTD))
            return Seguir::Sair;
        // The weighing uses the typed tare, the typed weight, the product's unit of measure and
        // the "preco" field of ZQuery1 read as currency. The loop reads only valida, unidadeAceita
        // and mensagem.
        pesagem = CalcularPesagemTara(janela.vTARA, janela.vQTD, unidade,
                                      janela.ZQuery1->fieldByName(QStringLiteral("preco")).asCurrency());
        if (pesagem.valida)
            break;
        if (!pesagem.unidadeAceita) {
            vcl::showMessage(pesagem.mensagem);
            return Seguir::Sair;
        }
        // A slip leaves the typed texts in vTARA and vQTD and goes round again. blocos::Frases
        // joins the reason with the reassurance that nothing printed yet.
        vcl::showMessage(blocos::Frases(pesagem.mensagem, QStringLiteral("Nada foi impresso ainda.")));
    }
    // Net quantity and total are written on the window before any mode check, so they are set even
    // when the mode at 152 prints nothing.
    janela.vqtdcalculada = pesagem.liquido.toDouble();
    janela.vtotalcalculado = pesagem.total.toDouble();

    report::Layout& R = LayoutJanela(QStringLiteral("frxREtiqueta60x40AplicacaoMod7"));
    // pesagem and R are captured by reference; PassoComPreparo runs this before printing. PRECO
    // receives the computed total, not the unit price from ZQuery1.
    const auto preparar = [&R, &pesagem] {
        R.setVariable(QStringLiteral("TARA"), pesagem.textoTara);
        R.setVariable(QStringLiteral("QTD"), pesagem.textoQtd);
        R.setVariable(QStringLiteral("PRECO"), QVariant::fromValue(pesagem.total));
        FiguraConfigurada(R, {"Picture1"});
    };
    // Used in direct printing, where the count was already asked and confirmed, so the step must
    // not ask it again.
    OpcoesPassoImpressao semPerguntar;
    semPerguntar.perguntarCopias = false;
    // The count starts from 1 before the copies question, so no count from an earlier job reaches
    // the confirmation.
    c.QuantidadeImpressao = 1;
    if (c.TipoImpressaoAtual == ImpressaoDireta) {
        if (PerguntarCopiasPadrao(janela) < 1)
            return Seguir::Sair;
        // Fields are cleared after the count is known but before confirmation. A No at 156
        // therefore still leaves them cleared.
        janela.LimpaCampos();
        if (!confirmarCopiasDialogos())
            return Seguir::Sair;
        PassoComPreparo(janela, R, preparar, semPerguntar);
    } else if (c.TipoImpressaoAtual == VisualizarImpressao) {
        // Preview skips the count message and the confirmation and runs the step with its default
        // options.
        PassoComPreparo(janela, R, preparar);
    } else {
        // Any other mode prints nothing and skips the nutrition label, but lets the job continue.
        return Seguir::Continuar;
    }

    // The nutrition label of the same product, when wanted.
    c.QuantidadeImpressao = 1;
    // QuantidadeImpressao was reset to 1 just above, so the second label's count does not inherit
    // the first one's.
    if (!perguntaSimDialogos(QStringLiteral("Você deseja Imprimir a Etiqueta Nutricional Deste Item?")))
        return Seguir::Continuar;
    // Declining the nutrition label continues the job, but accepting it for a product without
    // nutrition data ends the job.
    if (!TemInformacaoNutricional(janela))
        return Seguir::Sair;
    report::Layout& N = LayoutJanela(QStringLiteral("frxREtiqueta60x40AplicacaoMod7Etiqueta2"));
    if (c.TipoImpressaoAtual == ImpressaoDireta) {
        // Short-circuit: the confirmation is shown only when at least one copy was asked for.
        if (PerguntarCopiasPadrao(janela) < 1 || !confirmarCopiasDialogos())
            return Seguir::Sair;
        PassoImpressaoPadrao(janela, N, semPerguntar);
    } else {
        PassoImpressaoPadrao(janela, N);
    }
    return Seguir::Continuar;
}

// ---- Three-across 3 x 2 cm strips ----

Seguir BlocoTiraMOD18(TFImprimeEtiqueta& janela)
{
    // The barcode is read from the product's "codigobarra" field before the step. It is passed to
    // blocos::BarrasPeloTamanho with 3, as in the other three-across strips of this file.
    report::Layout& R = LayoutJanela(QStringLiteral("frxR3por1MOD18"));
    const QString codigo = CampoProduto(janela, "codigobarra");
    PassoComPreparo(janela, R, [&] { blocos::BarrasPeloTamanho(R, codigo, 3); });
    return Seguir::Continuar;
}

Seguir BlocoTiraMOD19(TFImprimeEtiqueta& janela)
{
    // A cancelled values dialog ends the job before any layout is touched.
    if (!blocos::PerguntarValoresProdutos(janela))
        return Seguir::Sair;
    // The alternative corporate name from the configuration is split in two. Both parts are stored
    // on the window, and the preparing step reads them back from there.
    const PartesRazaoSocial nome =
        DividirRazaoSocial(ConfiguracaoTexto(QStringLiteral("razaosocialnomealternativo")));
    janela.razaosocialparte1 = nome.parte1;
    janela.razaosocialparte2 = nome.parte2;
    report::Layout& R = LayoutJanela(QStringLiteral("frxR3por1MOD19"));
    PassoComPreparo(janela, R, [&] {
        R.setVariable(QStringLiteral("razaosocial1"), janela.razaosocialparte1);
        R.setVariable(QStringLiteral("razaosocial2"), janela.razaosocialparte2);
        // The three instalment values come from the window, where PerguntarValoresProdutos left
        // them.
        const rtl::Currency valores[] = {janela.valorparcelado1, janela.valorparcelado2, janela.valorparcelado3};
        // A position left without a value prints no price at all, not its "R$" alone.
        for (int k = 0; k < 3; ++k)
            R.setVariable(QStringLiteral("valorparcelado%1").arg(k + 1), TextoPrecoPositivo(valores[k]));
    });
    return Seguir::Continuar;
}

Seguir BlocoTiraMOD19Segundo(TFImprimeEtiqueta& janela)
{
    // The model runs twice for a second strip of other values; one label wanted (single printing) or a
    // request of the mobile queue already got it from the first run.
    if (janela.mobile || ConfiguracaoLigada(QStringLiteral("impressaounica")))
        return Seguir::Continuar;
    // The second run asks the values dialog again, so the second strip can carry different prices.
    return BlocoTiraMOD19(janela);
}

Seguir BlocoTiraMOD20(TFImprimeEtiqueta& janela)
{
    // Both answers are kept on the window, so the next job's prompts start from them.
    if (!vcl::inputQuery(QStringLiteral("Digite o Texto da Promoção"), QStringLiteral("Promoção"),
                         janela.auxtextopromocao))
        return Seguir::Sair;
    if (!vcl::inputQuery(QStringLiteral("Digite o Valor da Promoção"), QStringLiteral("Valor Promoção"),
                         janela.auxvalorpromocao))
        return Seguir::Sair;
    // An empty optional means the typed value was not accepted. The message's example, 9,90, shows
    // the format expected: comma before two cents digits.
    const std::optional<QString> valor = TextoValorPromocao(janela.auxvalorpromocao);
    if (!valor) {
        vcl::showMessage(QStringLiteral("Valor da promoção inválido! Digite o valor com vírgula nos centavos. "
                                        "Ex: 9,90"));
        return Seguir::Sair;
    }
    report::Layout& R = LayoutJanela(QStringLiteral("frxR3por1MOD20"));
    PassoComPreparo(janela, R, [&] {
        R.setVariable(QStringLiteral("textopromocao"), janela.auxtextopromocao);
        R.setVariable(QStringLiteral("valorpromocao"), *valor);
    });
    return Seguir::Continuar;
}

Seguir BlocoTiraMOD21(TFImprimeEtiqueta& janela)
{
    // A cancelled dates dialog ends the job; only the fabrication date is used by this layout.
    if (!PerguntarDatasFabVal(janela))
        return Seguir::Sair;
    report::Layout& R = LayoutJanela(QStringLiteral("frxREan133por1MOD21"));
    const QString codigo = CampoProduto(janela, "codigobarra");
    PassoComPreparo(janela, R, [&] {
        R.setVariable(QStringLiteral("fabricacao"), janela.fabricacao);
        blocos::BarrasPeloTamanho(R, codigo, 3);
    });
    return Seguir::Continuar;
}

Seguir BlocoTiraMOD41(TFImprimeEtiqueta& janela)
{
    // The lot list is shown modally. A cancel, or a list with no lot, ends the job.
    TFListaLote& lista = CaixaListaLote(&janela);
    lista.exec();
    if (lista.cancelar || !lista.temLote())
        return Seguir::Sair;
    // The barcode query is opened here. The code is read only when that query is active and has a
    // row; otherwise it stays empty.
    AbrirCodigoBarrasDoProduto(janela);
    report::Layout& R = LayoutJanela(QStringLiteral("frx3x2Nome_Lote_Val_Fab"));
    const db::Query& barras = *janela.ZQCodigodeBarras;
    const QString codigo = barras.isActive() && !barras.isEmpty()
                               ? barras.fieldByName(QStringLiteral("codigobarra")).asString()
                               : QString();
    // Barcodes are set directly, not in a preparing step, because this block prints by itself
    // below.
    blocos::BarrasPeloTamanho(R, codigo, 3);
    // One row of the chosen lot; the copies count is neither asked nor changed.
    const QString& modo = ContextoImpressao.TipoImpressaoAtual;
    // Direct printing goes to the context's printer without a dialog. A mode other than direct or
    // preview prints nothing and still continues.
    if (modo == ImpressaoDireta) {
        R.printOptions().showDialog = false;
        R.printOptions().printerName = ContextoImpressao.ImpressoraImpressao;
        R.printCopies(1);
    } else if (modo == VisualizarImpressao) {
        R.printOptions().showDialog = true;
        R.showPreview();
    }
    return Seguir::Continuar;
}

Seguir BlocoTiraMOD22(TFImprimeEtiqueta& janela)
{
    report::Layout& R = LayoutJanela(QStringLiteral("frxREan133por1MOD22"));
    const QString codigo = CampoProduto(janela, "codigobarra");
    PassoComPreparo(janela, R, [&] {
        // The emitter variable takes the configured alternative corporate name whole, unlike
        // MOD19, which splits it.
        R.setVariable(QStringLiteral("emitente"), ConfiguracaoTexto(QStringLiteral("razaosocialnomealternativo")));
        blocos::BarrasPeloTamanho(R, codigo, 3);
    });
    return Seguir::Continuar;
}

// ---- Typed numbers ----

Seguir BlocoVolumesVenda(TFImprimeEtiqueta& janela)
{
    TContextoImpressao& c = ContextoImpressao;
    // The sale number is kept in the print context, not on the window, so it is offered again on
    // the next prompt.
    if (!vcl::inputQuery(QStringLiteral("Número Venda"), QStringLiteral("digite o número da venda"), c.NumeroVenda))
        return Seguir::Sair;
    const QString naoHa = QStringLiteral("Não há Nota de Venda com o Número Informado!");
    // An unparsable number gets the same message as a sale that does not exist.
    const std::optional<int> numero = NumeroVendaDigitado(c.NumeroVenda);
    if (!numero) {
        vcl::showMessage(naoHa);
        return Seguir::Sair;
    }
    // The query is closed before the parameter is set, so opening it again runs the search for the
    // new number.
    db::Query& nota = *janela.QDadosNotaVenda;
    nota.close();
    nota.paramByName(QStringLiteral("numeronf")).setValue(*numero);
    nota.open();
    if (nota.isEmpty()) {
        vcl::showMessage(naoHa);
        return Seguir::Sair;
    }
    // TextosVolumes turns the note's quantity into one text per volume. An empty list, or an
    // unknown mode, ends the job without a message.
    const QStringList volumes = TextosVolumes(nota.fieldByName(QStringLiteral("quantidade")).asCurrency());
    if (volumes.isEmpty() || !ModoConhecido())
        return Seguir::Sair;
    report::Layout& R = LayoutJanela(QStringLiteral("frxREtiqueta6x9"));
    // volume sets ContadorLaco to the zero-based volume index and puts that volume's text on the
    // label.
    const auto volume = [&](int k) {
        c.ContadorLaco = k;
        R.setVariable(QStringLiteral("quantidadenota"), volumes.at(k));
        FiguraConfigurada(R, {"Picture1"});
    };
    if (c.TipoImpressaoAtual == ImpressaoDireta) {
        // Each volume is its own label; they go out in order without asking for copies.
        R.printOptions().showDialog = false;
        R.printOptions().printerName = c.ImpressoraImpressao;
        // The callback's copy number less one indexes volumes. With three volumes, copies 1, 2 and
        // 3 print volumes.at(0), at(1) and at(2).
        R.printCopies(int(volumes.size()), [&](int copia) { volume(copia - 1); });
    } else {
        // Preview opens one preview per volume, one after another, each with its own text.
        for (int k = 0; k < volumes.size(); ++k) {
            volume(k);
            R.printOptions().showDialog = true;
            R.showPreview();
        }
    }
    // Fields are cleared after either mode, once all volumes are out.
    janela.LimpaCampos();
    return Seguir::Continuar;
}

Seguir BlocoPrecoDigitadoMOD23(TFImprimeEtiqueta& janela)
{
    if (!vcl::inputQuery(QStringLiteral("Preço"), QStringLiteral("digite o preço do produto"), janela.precoproduto))
        return Seguir::Sair;
    // An empty optional means the text is not a price; the job ends before any layout is loaded.
    const std::optional<rtl::Currency> preco = PrecoDigitado(janela.precoproduto);
    if (!preco) {
        vcl::showMessage(QStringLiteral("Valor Inválido!"));
        return Seguir::Sair;
    }
    // The window's text is rewritten in its money form with 2 decimals. That normalised text is
    // what prints.
    janela.precoproduto = rtl::formatMoney(*preco, 2);
    report::Layout& R = LayoutJanela(QStringLiteral("frxREan133por1MOD23"));
    const QString codigo = CampoProduto(janela, "codigobarra");
    const QString texto = janela.precoproduto;
    PassoComPreparo(janela, R, [&] {
        R.setVariable(QStringLiteral("preco"), texto);
        blocos::BarrasPeloTamanho(R, codigo, 3);
    });
    // The typed price is cleared after printing, so the next prompt starts empty.
    janela.precoproduto.clear();
    return Seguir::Continuar;
}

Seguir BlocoOrdemServico(TFImprimeEtiqueta& janela)
{
    if (!vcl::inputQuery(QStringLiteral("Ordem de Serviço"), QStringLiteral("digite o número da os"),
                         janela.codigoos))
        return Seguir::Sair;
    // The order number must parse before the query runs; otherwise the job ends with an
    // invalid-code message.
    const std::optional<int> numero = NumeroOrdemServico(janela.codigoos);
    if (!numero) {
        vcl::showMessage(QStringLiteral("Código Inválido!"));
        return Seguir::Sair;
    }
    db::Query& os = *janela.QDadosOrdemServico;
    os.close();
    os.paramByName(QStringLiteral("codpedidovenda")).setValue(*numero);
    os.open();
    if (os.isEmpty()) {
        vcl::showMessage(QStringLiteral("Não há Ordem de Serviço com o Número Informado!"));
        return Seguir::Sair;
    }
    report::Layout& R = LayoutJanela(QStringLiteral("frxREtiqueta40x40OrdemServico"));
    // SemLimparCampos keeps the step from clearing the window's fields; only the typed order
    // number is cleared, just below.
    PassoComPreparo(janela, R, [&R] { FiguraConfigurada(R, {"Picture1"}); }, SemLimparCampos());
    janela.codigoos.clear();
    return Seguir::Continuar;
}

// ---- Dialog-driven labels ----

Seguir BlocoAVista6x3MOD4(TFImprimeEtiqueta& janela)
{
    // The dialog exists for this job only.
    struct Liberar {
        // The destructor frees the values dialog on every return, including the Sair after a
        // cancel.
        ~Liberar() { vcl::freeForm(FValoresProdutosEtiqueta); }
    } liberar;
    if (!blocos::PerguntarValoresProdutos(janela))
        return Seguir::Sair;
    // The cash value is copied before printing, so the preparing step does not read the window
    // again.
    const rtl::Currency avista = janela.valoravista1;
    report::Layout& R = LayoutJanela(QStringLiteral("frxR6x31EtiquetaMOD4"));
    PassoComPreparo(janela, R, [&] { R.setVariable(QStringLiteral("aVista"), QVariant::fromValue(avista)); });
    return Seguir::Continuar;
}

Seguir BlocoTamanho4x25(TFImprimeEtiqueta& janela)
{
    // liberar is declared after the dialog is created, so the dialog is freed on a cancel as well
    // as after printing.
    TFEtiqueta10x5Mod3& dialogo = CaixaEtiqueta10x5Mod3(&janela);
    struct Liberar {
        ~Liberar() { vcl::freeForm(FEtiqueta10x5Mod3); }
    } liberar;
    dialogo.exec();
    if (dialogo.cancelado)
        return Seguir::Sair;
    // Size and reference are copied out while the dialog still exists; the preparing step uses
    // these copies.
    const QString tamanho = dialogo.tamanho();
    const QString referencia = dialogo.referencia();
    // The typed price as money, with its currency sign.
    const QString preco = rtl::formatMoney(dialogo.CurEdtPreco->value(), 2);

    // Looks up the barcode of this product in the chosen size. No matching row leaves the code
    // empty.
    db::Query& q = *janela.QEtiqueta10x5Mod3;
    q.close();
    q.paramByName(QStringLiteral("codproduto")).setValue(CodigoProduto(janela));
    q.paramByName(QStringLiteral("tamanho")).setValue(tamanho);
    q.open();
    const QString codigo = q.isEmpty() ? QString() : q.fieldByName(QStringLiteral("codigobarra")).asString();

    report::Layout& R = LayoutJanela(QStringLiteral("frxR10x53Etiquetas"));
    PassoComPreparo(janela, R, [&] {
        FiguraConfigurada(R, {"Picture1", "Picture2"});
        // Both halves of the label get the same size, price and reference. The colour is always
        // "DIVERSOS".
        for (const char* n : {"1", "2"}) {
            const QString k = QLatin1String(n);
            R.setVariable(QStringLiteral("COR") + k, QStringLiteral("DIVERSOS"));
            R.setVariable(QStringLiteral("TAM") + k, tamanho);
            R.setVariable(QStringLiteral("PRECO") + k, preco);
            R.setVariable(QStringLiteral("REF") + k, referencia);
        }
        blocos::BarrasPeloTamanho(R, codigo, 2);
    });
    return Seguir::Continuar;
}

Seguir BlocoDoisPrecosLogoTpMOD4(TFImprimeEtiqueta& janela)
{
    // The dialog starts from the product's current price in ZQuery1.
    TFVerificaPrecoProdutoEtiqueta& dialogo = CaixaVerificaPrecoProdutoEtiqueta(&janela);
    dialogo.precoProduto = janela.ZQuery1->fieldByName(QStringLiteral("preco")).asCurrency();
    dialogo.exec();
    // The cancel flag is copied to the window before the check, so it is there even when the job
    // ends.
    janela.cancelado = dialogo.cancelado;
    if (dialogo.cancelado)
        return Seguir::Sair;
    // An absent first value prints as an empty text. The second value is copied as the dialog
    // holds it.
    janela.valor1etiqueta = dialogo.valor1etiqueta.value_or(QString());
    janela.valor2etiqueta = dialogo.valor2etiqueta;
    report::Layout& R = LayoutJanela(QStringLiteral("frxrprtEtDestacavel2x1LogoTopoMOD4"));
    const QString codigo = CampoProduto(janela, "codigobarra");
    PassoComPreparo(janela, R, [&] {
        FiguraConfigurada(R, {"Picture1", "Picture2"});
        R.setVariable(QStringLiteral("valor1"), janela.valor1etiqueta);
        R.setVariable(QStringLiteral("valor2"), janela.valor2etiqueta);
        blocos::BarrasPeloTamanho(R, codigo, 2);
    });
    return Seguir::Continuar;
}

Seguir BlocoDoisProdutos2x1MOD4(TFImprimeEtiqueta& janela)
{
    // An unknown mode skips this block but lets the job go on.
    if (!ModoConhecido())
        return Seguir::Continuar;
    // A selector that ends without a choice ends the job.
    if (!blocos::Escolher(janela, SeletorProdutos2x1(&janela)))
        return Seguir::Sair;
    report::Layout& R = LayoutJanela(QStringLiteral("frxReportEtiquetaDestacavel2x1MOD4"));
    // A null, closed or empty product query gives an empty code instead of reading a field.
    const auto codigoDe = [](const db::Query* q) {
        return q && q->isActive() && !q->isEmpty() ? q->fieldByName(QStringLiteral("codigobarra")).asString()
                                                   : QString();
    };
    PassoComPreparo(janela, R, [&] {
        barrasDialogos(R, codigoDe(janela.QProduto1), {"BarCode1"});
        barrasDialogos(R, codigoDe(janela.QProduto2), {"BarCode2"});
    });
    return Seguir::Continuar;
}

Seguir BlocoDatado6x9MOD2(TFImprimeEtiqueta& janela)
{
    // The label's "INFORMAÇÃO NUTRICIONAL" table: refused before any date is asked when it would print empty.
    if (!TemInformacaoNutricional(janela))
        return Seguir::Sair;
    if (!PerguntarDatasFabVal(janela))
        return Seguir::Sair;
    // A blank fabrication date is refused after the dialog; the validity date is not checked.
    if (janela.fabricacao.trimmed().isEmpty()) {
        vcl::showMessage(QStringLiteral("Data Inválida!"));
        return Seguir::Sair;
    }
    // The emitter data is reopened so the label reads it fresh for this job.
    janela.QDadosEmitente->close();
    janela.QDadosEmitente->open();
    report::Layout& R = LayoutJanela(QStringLiteral("frxREtiqueta6x9MOD2"));
    const QString codigo = CampoProduto(janela, "codigobarra");
    PassoComPreparo(janela, R, [&] {
        R.setVariable(QStringLiteral("fabricacao"), janela.fabricacao);
        R.setVariable(QStringLiteral("validade"), janela.validade);
        // Both weights are passed through nutricao::PesoInformado before they reach the layout.
        R.setVariable(QStringLiteral("peso"), nutricao::PesoInformado(janela.pesoinfonutricional));
        R.setVariable(QStringLiteral("pesoembalado"), nutricao::PesoInformado(janela.pesoembaladoproduto));
        blocos::BarrasPeloTamanho(R, codigo, 1);
    });
    return Seguir::Continuar;
}

QList<QPair<int, BlocoModelo>> BlocosDialogos()
{
    // Sixteen blocks paired with their catalogue positions. 163 is the second run of the MOD19
    // model.
    return {
        {141, &BlocoAplicacaoMod7},        {158, &BlocoTiraMOD18},   {162, &BlocoTiraMOD19},
        {163, &BlocoTiraMOD19Segundo},     {164, &BlocoTiraMOD20},   {165, &BlocoTiraMOD21},
        {166, &BlocoTiraMOD41},            {196, &BlocoDatado6x9MOD2},            {169, &BlocoTiraMOD22},   {175, &BlocoVolumesVenda},
        {176, &BlocoPrecoDigitadoMOD23},   {178, &BlocoAVista6x3MOD4}, {180, &BlocoTamanho4x25},
        {182, &BlocoDoisPrecosLogoTpMOD4}, {193, &BlocoOrdemServico}, {194, &BlocoDoisProdutos2x1MOD4},
    };
}
