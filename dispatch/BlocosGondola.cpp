// The gondola (shelf) labels of 100 x 29 mm: the shop's default model, which picks its layout by barcode
// length, black background and promotion price, and the further gondola models of the same size.
#include "dispatch/BlocosGondola.h"

#include "dialogs/MensagemPersonalizada.h"
#include "dialogs/TFSeletorProdutos.h"
#include "dialogs/TFValorEtiqueta.h"
#include "dialogs/TFValoresProdutosEtiqueta.h"
#include "dispatch/PassoImpressao.h"
#include "dispatch/rules/CodigoPesado.h"
#include "dispatch/rules/EscolhaLayout.h"
#include "jobs/ConfiguracaoImpressao.h"
#include "platform/db/Query.h"
#include "platform/report/Barcode.h"
#include "platform/report/Layout.h"
#include "platform/report/LayoutObject.h"
#include "platform/report/LayoutRegistry.h"
#include "platform/rtl/Numbers.h"
#include "platform/vcl/Dialogs.h"
#include "shell/ContextoImpressao.h"
#include "shell/EtiquetaLeiPrecificacao.h"
#include "shell/runs/ImpressaoMobile.h"
#include "shell/TFImprimeEtiqueta.h"

#include <QDialog>
#include <QRegularExpression>

namespace blocos {

// Finds a layout by name among those registered for the print window; LayoutModelos below does the
// same for the models module, so a name is looked up only in the group it is asked in.
report::Layout& LayoutJanela(const QString& nome)
{
    return report::layout(QStringLiteral("TFImprimeEtiqueta"), nome);
}

report::Layout& LayoutModelos(const QString& nome)
{
    return report::layout(QStringLiteral("TDMModelosEtiqueta"), nome);
}

// Reads the current product row's barcode and stores its length in the shared print context, so
// later steps that read TamanhoCodigoBarras see this product. For "7891234567890" both the context
// and the result are 13.
int RecalcularTamanhoCodigoBarras(TFImprimeEtiqueta& janela)
{
    const QString codigo = janela.ZQuery1->fieldByName(QStringLiteral("codigobarra")).asString();
    ContextoImpressao.TamanhoCodigoBarras = int(codigo.size());
    return ContextoImpressao.TamanhoCodigoBarras;
}

// Keeps the barcode query on the current product's code. When it is already open with that same
// code it is left alone, so repeated calls for one product run the query once.
void AbrirCodigoBarrasDoProduto(TFImprimeEtiqueta& janela)
{
    const QString codigo = janela.ZQuery1->fieldByName(QStringLiteral("codigobarra")).asString();
    db::Query& q = *janela.ZQCodigodeBarras;
    db::Param& p = q.paramByName(QStringLiteral("Pcodigodebarra"));
    if (q.isActive() && p.value().toString() == codigo)
        return;
    // Closed before the parameter changes, so the next open runs with the new code.
    q.close();
    p.setValue(codigo);
    q.open();
}

// An empty layout name prints nothing, but the chain still goes on.
Seguir ImprimirSeHouver(TFImprimeEtiqueta& janela, const QString& nome)
{
    if (!nome.isEmpty())
        PassoImpressaoPadrao(janela, LayoutJanela(nome));
    return Seguir::Continuar;
}

QString CampoProduto(TFImprimeEtiqueta& janela, const char* campo)
{
    return janela.ZQuery1->fieldByName(QLatin1String(campo)).asString();
}

qint64 CodigoProduto(TFImprimeEtiqueta& janela)
{
    return janela.ZQuery1->fieldByName(QStringLiteral("codproduto")).asInteger();
}

// Only direct print and preview count. Callers skip printing for any other value of
// TipoImpressaoAtual.
bool ModoConhecido()
{
    const QString& modo = ContextoImpressao.TipoImpressaoAtual;
    return modo == ImpressaoDireta || modo == VisualizarImpressao;
}

// The symbology is chosen once from the code's length and given to BarCode1 to BarCodeN. Numbers
// without an object are skipped, and a count of 0 or less changes nothing.
void BarrasPeloTamanho(report::Layout& R, const QString& codigo, int quantos)
{
    const report::Symbology s = report::symbologyForLength(int(codigo.size()));
    for (int k = 1; k <= quantos; ++k)
        if (report::LayoutObject* barras = R.findObject(QStringLiteral("BarCode%1").arg(k)))
            barras->setSymbology(s);
}

void FiguraConfigurada(report::Layout& R, std::initializer_list<const char*> objetos, const char* coluna)
{
    // The configured path is trimmed once, and every named object gets that same picture.
    const QString caminho = ConfiguracaoTexto(QLatin1String(coluna)).trimmed();
    for (const char* nome : objetos)
        R.object(QLatin1String(nome)).setPictureFile(caminho);
}

// Asks until the text passes `valido` or the prompt is cancelled. A cancel gives nullopt. A
// rejected text is shown in the message and kept as the next prompt's starting text, so the user
// can correct it. An empty `ainda` falls back to the general "nothing printed" sentence.
std::optional<QString> PerguntarAteValido(const QString& titulo, const QString& prompt, QString texto,
                                          const std::function<bool(const QString&)>& valido, const QString& erro,
                                          const QString& regra, const QString& ainda)
{
    const QString naoImpresso = ainda.isEmpty() ? QStringLiteral("Nada foi impresso ainda.") : ainda;
    for (;;) {
        if (!vcl::inputQuery(titulo, prompt, texto))
            return std::nullopt;
        // The text is trimmed before it is tested. The trimmed text is what is returned and what
        // the next prompt shows.
        texto = texto.trimmed();
        if (valido(texto))
            return texto;
        vcl::showMessage(QStringLiteral("%1: \"%2\". %3 %4").arg(erro, texto, naoImpresso, regra));
    }
}

// Joins two sentences. A first one not ending in ".", "!" or "?" gets a full stop, so "Peso
// inválido" and "Digite..." become "Peso inválido. Digite...". A blank first sentence gives the
// second alone.
QString Frases(const QString& primeira, const QString& segunda)
{
    QString texto = primeira.trimmed();
    if (!texto.isEmpty() && !QStringLiteral(".!?").contains(texto.back()))
        texto += u'.';
    return texto.isEmpty() ? segunda : texto + u' ' + segunda;
}

// The digits-only pattern rejects signs, spaces and decimals. The `ok` check rejects a number too
// long for qint64. The range then keeps 1 to ContagemMaxima, so "0", "+5" and "2,5" all fail.
bool ContagemValida(const QString& texto)
{
    static const QRegularExpression digitos(QStringLiteral("^[0-9]+$"));
    bool ok = false;
    const qint64 n = texto.toLongLong(&ok);
    return digitos.match(texto).hasMatch() && ok && n >= 1 && n <= ContagemMaxima;
}

// Prefixes the request to the range, e.g. "Digite" gives "Digite um número inteiro de 1 a N." with
// N the maximum count.
QString RegraContagem(const QString& pedido)
{
    return QStringLiteral("%1 um número inteiro de 1 a %2.").arg(pedido).arg(ContagemMaxima);
}

// A code the weighed format refuses throws for a mobile request, so the refusal reason reaches the
// queue's record. On the desktop it shows the refusal message and returns false.
bool CodigoPesadoCabe(TFImprimeEtiqueta& janela, FormatoCodigoPesado formato)
{
    const std::optional<RecusaCodigoPesado> recusa = RecusarCodigoPesado(formato, CodigoProduto(janela));
    if (!recusa)
        return true;
    if (janela.mobile)
        throw PedidoMobileRecusado(recusa->motivo);
    vcl::showMessage(recusa->mensagem);
    return false;
}

// The example's decimal places set both the precision accepted and the maximum weight named in the
// rule. "(etiqueta n de t)" is added only for a series of more than one. The note that this label
// is not printed yet appears only after some label of the series has printed.
std::optional<PesoDoCodigo> PerguntarPesoDoCodigo(const QString& exemplo, const EtiquetaDaSerie& etiqueta)
{
    const int casas = CasasDecimaisDoExemplo(exemplo);
    const bool serie = etiqueta.total > 1;
    const QString qual =
        serie ? QStringLiteral(" (etiqueta %1 de %2)").arg(etiqueta.numero).arg(etiqueta.total) : QString();
    QString ainda;
    if (etiqueta.impressas > 0)
        ainda = QStringLiteral("A etiqueta %1 de %2 não foi impressa ainda.").arg(etiqueta.numero).arg(etiqueta.total);
    const std::optional<QString> texto = PerguntarAteValido(
        QStringLiteral("Peso Produto"), QStringLiteral("Digite o peso do produto%1:  \nEx: ").arg(qual) + exemplo,
        QString(), [casas](const QString& t) { return CampoPesoCodigo(t, casas).has_value(); },
        QStringLiteral("Peso inválido"),
        QStringLiteral("Digite um peso maior que zero e até %1, só números, com vírgula e no máximo %2 casas "
                       "decimais. Ex: %3")
            .arg(PesoMaximoCodigo(casas))
            .arg(casas)
            .arg(exemplo),
        ainda);
    if (!texto)
        return std::nullopt;
    // The text already passed CampoPesoCodigo with the same places inside the loop, so parsing it
    // again here yields a value. The result keeps both the typed text and the number.
    return PesoDoCodigo{*texto, *CampoPesoCodigo(*texto, casas)};
}

// Says nothing for a single label or a stop at the first one. Otherwise it reports what printed
// and what did not. With total 5, numero 3 and impressas 2: "2 etiquetas foram impressas e 3 não
// foram impressas".
void AvisarSerieInterrompida(const EtiquetaDaSerie& etiqueta)
{
    if (etiqueta.total < 2 || etiqueta.numero < 2)
        return;
    const int p = etiqueta.impressas;
    const int resto = etiqueta.total - p;
    const QString impressas = p == 0   ? QStringLiteral("nenhuma etiqueta foi impressa")
                              : p == 1 ? QStringLiteral("1 etiqueta foi impressa")
                                       : QStringLiteral("%1 etiquetas foram impressas").arg(p);
    const QString naoImpressas =
        resto == 1 ? QStringLiteral("1 não foi impressa") : QStringLiteral("%1 não foram impressas").arg(resto);
    vcl::showMessage(QStringLiteral("Impressão interrompida na etiqueta %1 de %2: %3 e %4.")
                         .arg(etiqueta.numero)
                         .arg(etiqueta.total)
                         .arg(impressas, naoImpressas));
}

// The flag is set to cancelled before the picker runs. A picker that does not clear it, whether
// closed or cancelled, counts as a cancel, and nothing is renamed.
bool Escolher(TFImprimeEtiqueta& janela, QDialog& seletor)
{
    janela.cancelado = true;
    seletor.exec();
    if (janela.cancelado)
        return false;
    // The labels hold the products the picker gave, not the main window's: the jobs are named by them.
    if (const auto* produtos = qobject_cast<const TFSeletorProdutos*>(&seletor))
        NomearImpressao(produtos->NomeDaEscolha());
    return true;
}

// The dialog's cancel flag is copied to the window either way. On cancel a message is shown and no
// value is copied. Otherwise entries 0 to 2 fill the three instalment and three cash values.
bool PerguntarValoresProdutos(TFImprimeEtiqueta& janela)
{
    TFValoresProdutosEtiqueta& dialogo = CaixaValoresProdutosEtiqueta(&janela);
    dialogo.exec();
    janela.cancelado = dialogo.cancelado;
    if (dialogo.cancelado) {
        vcl::showMessage(QStringLiteral("Operação cancelada!"));
        return false;
    }
    janela.valorparcelado1 = dialogo.valorparcelado[0];
    janela.valorparcelado2 = dialogo.valorparcelado[1];
    janela.valorparcelado3 = dialogo.valorparcelado[2];
    janela.valoravista1 = dialogo.valoravista[0];
    janela.valoravista2 = dialogo.valoravista[1];
    janela.valoravista3 = dialogo.valoravista[2];
    return true;
}

// Checks each listed price column of the given query, or of the main product row when none is
// given. The first price not above zero stops the check.
bool TemPrecos(TFImprimeEtiqueta& janela, std::initializer_list<PrecoDaEtiqueta> precos, const db::Query* produto)
{
    const db::Query& q = produto ? *produto : *janela.ZQuery1;
    for (const PrecoDaEtiqueta& p : precos) {
        // raw() > 0 refuses zero and negative prices alike.
        if (q.fieldByName(QLatin1String(p.coluna)).asCurrency().raw() > 0)
            continue;
        // The product list's own caption of the column, so the shop knows which field to fill in.
        const QString coluna = QLatin1String(p.coluna) == QLatin1String("precorevenda")
                                   ? QStringLiteral("Preço Revenda")
                                   : QStringLiteral("Preço");
        const QString produtoTexto =
            QStringLiteral("%1 - %2").arg(q.fieldByName(QStringLiteral("codproduto")).asString(),
                                          q.fieldByName(QStringLiteral("descricao")).asString());
        const QString nome = QString::fromUtf8(p.nome);
        // A mobile request is refused by an exception carrying the product and column, instead of
        // a message box.
        if (janela.mobile)
            throw PedidoMobileRecusado(
                QStringLiteral("produto %1 sem %2 (\"%3\")").arg(produtoTexto, nome.toLower(), coluna));
        vcl::showMessage(QStringLiteral("Impossível Gerar Etiqueta Sem %1: o produto %2 não tem \"%3\" cadastrado. "
                                        "Nada foi impresso.")
                             .arg(nome, produtoTexto, coluna));
        return false;
    }
    return true;
}

} // namespace blocos

namespace {

// These gondola models leave the search edits as they are after a preview; their print loop clears them.
OpcoesPassoImpressao SemLimparAposVisualizacao()
{
    OpcoesPassoImpressao opcoes;
    opcoes.limparCamposAposVisualizacao = false;
    return opcoes;
}

// Whether the shelf label can print the current product, told before the background or price question: a code
// length no layout draws is said and nothing prints (a request of the mobile queue is refused in its record),
// and a code the symbology cannot encode is refused (every layout of a length draws it in the same symbology, so
// the plain one tells).
bool RecusarAntesDasPerguntas(TFImprimeEtiqueta& janela, int tamanho, bool promocao, bool haPergunta)
{
    const std::optional<EscolhaGondola> escolha =
        EscolherLayoutGondola(tamanho, CaminhoGondola::Normal, promocao, PrecoPromocao);
    if (!escolha) {
        if (janela.mobile)
            throw PedidoMobileRecusado(QStringLiteral("código de barras de %1 caracteres sem layout").arg(tamanho));
        vcl::showMessage(
            QStringLiteral("Não há etiqueta de gôndola para código de barras de %1 caracteres (produto "
                           "%2 - %3: \"%4\"). Nenhuma etiqueta foi impressa.")
                .arg(tamanho)
                .arg(blocos::CodigoProduto(janela))
                .arg(blocos::CampoProduto(janela, "descricao"), blocos::CampoProduto(janela, "codigobarra")));
        return true;
    }
    // The layout's barcodes are checked only when a question will follow, so the user is not asked
    // about a label whose code is refused.
    if (haPergunta) {
        report::Layout& R = blocos::LayoutJanela(escolha->layout);
        if (escolha->TipoPreco)
            R.setVariable(QStringLiteral("TipoPreco"), *escolha->TipoPreco);
        R.checkBarcodes();
    }
    return false;
}

} // namespace

// The order of steps is: recount the code length, open the barcode query, apply the promotion
// refusal, then the length refusal, then the background or price question. The layout is then
// chosen from the length, path and answer. A layout's TipoPreco is set again before each copy.
Seguir BlocoGondola10x3(TFImprimeEtiqueta& janela)
{
    TContextoImpressao& c = ContextoImpressao;
    const int tamanho = blocos::RecalcularTamanhoCodigoBarras(janela);
    blocos::AbrirCodigoBarrasDoProduto(janela);

    const bool promocao = janela.ZQuery1->fieldByName(QStringLiteral("promocao")).asBoolean();
    const bool perguntaFundo = ConfiguracaoLigada(QStringLiteral("etiquetacomfundopreto"));
    // The black-background labels never look at the promotion: only the normal path refuses a product on
    // promotion when the shop says so.
    if (!perguntaFundo && promocao && ConfiguracaoLigada(QStringLiteral("naoimprimirprodutoetiquetapromocao"))) {
        vcl::showMessage(QStringLiteral("Esse Produto está em Promoção. Não será possível Imprimir!"));
        return Seguir::Sair;
    }

    // haPergunta is true when a desktop background question or a promotion price question is
    // coming. A refused length returns Continuar, so the chain goes on, unlike the promotion
    // refusal's Sair.
    if (RecusarAntesDasPerguntas(janela, tamanho, promocao, (perguntaFundo && !janela.mobile) || promocao))
        return Seguir::Continuar;

    CaminhoGondola caminho = CaminhoGondola::Normal;
    int escolhaPreco = 0;
    if (perguntaFundo) {
        if (!janela.mobile)
            c.RespostaMensagem = vcl::askBeforePrinting(QStringLiteral("Deseja imprimir com fundo preto?"),
                                                        QStringLiteral("Impressão"), vcl::MsgDlgType::Confirmation,
                                                        vcl::mbYesNo);
        else
            c.RespostaMensagem = janela.fundopretomobile ? vcl::IDYES : 3;
        // The question left without an answer: print nothing rather than a background the user did not choose.
        if (!janela.mobile && c.RespostaMensagem != vcl::IDYES && c.RespostaMensagem != vcl::IDNO)
            return Seguir::Sair;
        // Every answer other than yes, including mobile's 3, takes the refused-background path.
        caminho = c.RespostaMensagem == vcl::IDYES ? CaminhoGondola::FundoPreto : CaminhoGondola::FundoPretoRecusado;
    } else if (promocao) {
        escolhaPreco =
            MensagemPersonalizada(QStringLiteral("Esse Produto está em Promoção, Escolha o preço que será Impresso!"),
                                  QStringLiteral("CONFIRMAÇÃO"), QStringLiteral("Impressão"), 2,
                                  {QStringLiteral("Promoção"), QStringLiteral("Antigo")});
        // The question left without a choice (Escape, the close box): print nothing rather than guess a price.
        if (escolhaPreco != PrecoPromocao && escolhaPreco != PrecoAntigo)
            return Seguir::Sair;
    }

    // escolhaPreco stays 0 when no price question was asked: on the background path, or for a
    // product not on promotion.
    const std::optional<EscolhaGondola> escolha = EscolherLayoutGondola(tamanho, caminho, promocao, escolhaPreco);
    if (!escolha)
        return Seguir::Continuar;
    report::Layout& R = blocos::LayoutJanela(escolha->layout);
    OpcoesPassoImpressao opcoes;
    if (escolha->TipoPreco) {
        const int tipo = *escolha->TipoPreco;
        // The price type is captured by value and set before every copy, so each copy prints the
        // chosen price.
        opcoes.antesDeCadaCopia = [&R, tipo](int) { R.setVariable(QStringLiteral("TipoPreco"), tipo); };
    }
    PassoImpressaoPadrao(janela, R, opcoes);
    return Seguir::Continuar;
}

// Serves catalogue positions 51 and 52 alike. The layout of the models module is picked by code
// length, and its barcode gets the symbology that length fits.
Seguir BlocoGondolaLei(TFImprimeEtiqueta& janela)
{
    const int tamanho = blocos::RecalcularTamanhoCodigoBarras(janela);
    report::Layout& R = blocos::LayoutModelos(LayoutGondolaLei(tamanho));
    PrepararEtiquetaLeiPrecificacao(janela, R);
    // Every code of 8 to 14 characters goes on the barcode layout, each in the symbology its length fits.
    if (report::LayoutObject* barras = R.findObject(QStringLiteral("BarCode1")))
        barras->setSymbology(report::symbologyForLength(tamanho));
    PassoImpressaoPadrao(janela, R);
    return Seguir::Continuar;
}

Seguir BlocoGondola10x3MOD7(TFImprimeEtiqueta& janela)
{
    TFValorEtiqueta& dialogo = CaixaValorEtiqueta(&janela);
    dialogo.exec();
    // The typed value is copied to the window before the cancel check, so it is kept even when
    // nothing prints.
    janela.valoretiquetacb = dialogo.valoretiquetacb;
    if (dialogo.cancelado)
        return Seguir::Sair;
    report::Layout& R = blocos::LayoutJanela(QStringLiteral("frxEtiqueta10x3MOD7"));
    // Formatted as currency with 8 digits of precision and 2 decimals.
    R.setVariable(QStringLiteral("preco"), rtl::floatToStrF(janela.valoretiquetacb, rtl::FloatFormat::Currency, 8, 2));
    PassoImpressaoPadrao(janela, R, SemLimparAposVisualizacao());
    return Seguir::Continuar;
}

Seguir BlocoGondolaReduzida(TFImprimeEtiqueta& janela)
{
    PassoImpressaoPadrao(janela, blocos::LayoutJanela(QStringLiteral("frxREtiquetaGondolaReduzida")),
                         SemLimparAposVisualizacao());
    return Seguir::Continuar;
}

Seguir BlocoGondola10x3MOD8(TFImprimeEtiqueta& janela)
{
    PassoImpressaoPadrao(janela, blocos::LayoutModelos(QStringLiteral("frxEtiqueta10x3MOD8")),
                         SemLimparAposVisualizacao());
    return Seguir::Continuar;
}

Seguir BlocoGondola10x3MOD9(TFImprimeEtiqueta& janela)
{
    report::Layout& R = blocos::LayoutModelos(QStringLiteral("frxRSemCBGondolaMOD4"));
    // The footer variable is set empty for every job, so no earlier footer text is left on the
    // label.
    R.setVariable(QStringLiteral("rodape"), QString());
    PassoImpressaoPadrao(janela, R, SemLimparAposVisualizacao());
    return Seguir::Continuar;
}

QList<QPair<int, BlocoModelo>> BlocosGondolaOfertaTiras()
{
    // Each catalogue position mapped to the block that prints it. Positions 51 and 52 share one
    // block.
    return {
        {28, &BlocoTira3x2MOD1},       {29, &BlocoTira3x22MOD1},         {30, &BlocoTira3x22MOD2Ean13},
        {31, &BlocoTira3x1MOD1},       {32, &BlocoTira3x2DescricaoLogo}, {33, &BlocoTira3x2MensagemLogo},
        {34, &BlocoTira3x2MOD2},       {35, &BlocoTira3x22MOD2Code14},   {36, &BlocoTira3x2MOD38},
        {37, &BlocoTira3x2MOD4},       {38, &BlocoTira3x2Acougue},       {39, &BlocoEtiqueta40x13Mod1},
        {40, &BlocoEtiqueta40x13Mod2}, {41, &BlocoEtiqueta4x4MOD5},      {43, &BlocoOfertaMOD7},
        {44, &BlocoOfertaMOD8},        {45, &BlocoOfertaMOD6},           {46, &BlocoBlackFriday},
        {50, &BlocoGondola10x3},       {51, &BlocoGondolaLei},           {52, &BlocoGondolaLei},
        {53, &BlocoGondola10x3MOD7},   {54, &BlocoGondolaReduzida},      {55, &BlocoGondola10x3MOD8},
        {56, &BlocoGondola10x3MOD9},
    };
}
