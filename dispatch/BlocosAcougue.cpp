// Butcher, bakery and 4 x 4 labels. Most ask the product data of the job first (description, packing date
// and hour, quantity and unit, origin, inspection register), read the product's expiry date from the
// butcher query and print or preview one layout. Whatever dialog or prompt is closed without confirming ends
// the job with nothing printed, and every block sets each thing its layout shows, so nothing of an earlier
// job or product is printed again.
#include "dispatch/BlocosAcougue.h"

#include "dialogs/TFInfoProdutosMod21.h"
#include "dialogs/TFInformacoesFabricante.h"
#include "dispatch/BlocosGondola.h"
#include "dispatch/BlocosUmLayout.h"
#include "dispatch/PassoImpressao.h"
#include "dispatch/rules/CodigoPesado.h"
#include "dispatch/rules/EscolhaLayout.h"
#include "dispatch/rules/Nutricao.h"
#include "dispatch/rules/QuantidadeAcougue.h"
#include "jobs/ConfiguracaoImpressao.h"
#include "platform/report/Layout.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Numbers.h"
#include "platform/vcl/Dialogs.h"
#include "shell/ContextoImpressao.h"
#include "shell/ModelosEtiqueta.h"
#include "shell/TFImprimeEtiqueta.h"

#include <QDate>

namespace acougue {

std::optional<DadosInfoProduto> PassoDadosProduto(TFImprimeEtiqueta& janela, DialogoDados qual,
                                                  bool quantidadeObrigatoria)
{
    TFInfoProdutos& dialogo = qual == DialogoDados::InfoProdutosMod21
                                  ? static_cast<TFInfoProdutos&>(CaixaInfoProdutosMod21(&janela))
                                  : CaixaInfoProdutos(&janela);
    dialogo.descricaoProduto = janela.ZQuery1->fieldByName(QStringLiteral("descricao")).asString();
    dialogo.quantidadeObrigatoria = quantidadeObrigatoria;
    dialogo.exec();
    janela.cancelado = dialogo.cancelado;
    if (dialogo.cancelado)
        return std::nullopt;
    const DadosInfoProduto& d = dialogo.dados;
    janela.DESCRICOES = d.DESCRICOES;
    janela.DATAFABRICACAO = d.DATAFABRICACAO;
    janela.HORAFABRICACAO = d.HORAFABRICACAO;
    janela.QUANTIDADES = d.QUANTIDADES.toDouble();
    janela.origem = d.origem;
    janela.CNPJ = d.CNPJ;
    janela.RegistroIMA = d.RegistroIMA;
    janela.campolivreetiqueta = d.unidade;
    return d;
}

void PassoConsultaAcougue(TFImprimeEtiqueta& janela, const QString& dataFabricacao)
{
    db::Query& q = *janela.qEtiquetaAcougue;
    q.close();
    q.paramByName(QStringLiteral("datafabricao"))
        .setValue(QDate::fromString(dataFabricacao, QStringLiteral("dd/MM/yyyy")));
    q.paramByName(QStringLiteral("codproduto"))
        .setValue(janela.ZQuery1->fieldByName(QStringLiteral("codproduto")).asInteger());
    q.open();
}

void PassoLogo(report::Layout& R, const QString& objeto)
{
    R.object(objeto).setPictureFile(ConfiguracaoTexto(QStringLiteral("imagemproduto")).trimmed());
}

void VisualizacaoFixa(report::Layout& R)
{
    R.printOptions().printerName = ContextoImpressao.ImpressoraImpressao;
    R.printOptions().showDialog = true;
    R.showPreview();
}

void ImpressaoUnica(TFImprimeEtiqueta& janela, report::Layout& R)
{
    if (ContextoImpressao.TipoImpressaoAtual == ImpressaoDireta)
        ContextoImpressao.QuantidadeImpressao = 1;
    OpcoesPassoImpressao opcoes;
    opcoes.perguntarCopias = false;
    opcoes.limparCamposNaImpressao = false;
    opcoes.limparCamposAposVisualizacao = false;
    PassoImpressaoPadrao(janela, R, opcoes);
}

void PrepararInformacoesFabricante(TFImprimeEtiqueta& janela, TFInformacoesFabricante& dialogo)
{
    db::Query& q = *janela.QDadosEmitente;
    if (!q.isActive())
        q.open();
    auto campo = [&q](const char* nome) {
        return q.isEmpty() ? QString() : q.fieldByName(QLatin1String(nome)).asString();
    };
    dialogo.emitente = {campo("razaosocial"), campo("cnpjcpf"),    campo("telefone"),
                        campo("logradouro"),  campo("numero"),     campo("bairro"),
                        campo("cep"),         campo("nomecidade"), campo("uf")};
    dialogo.alternativa = {ConfiguracaoTexto(QStringLiteral("razaosocialnomealternativo")),
                           ConfiguracaoTexto(QStringLiteral("cnpjcpfalternativo")),
                           ConfiguracaoTexto(QStringLiteral("telefonealternativo")),
                           ConfiguracaoTexto(QStringLiteral("enderecoalternativo"))};
}

} // namespace acougue

namespace {

// A product-data dialog closed without "Gravar" in the middle of a label-per-copy job.
struct TrabalhoCancelado {};

// Unit of the job's product data (the dialog hands back one of its three).
UnidadeQuantidade Unidade(const DadosInfoProduto& d)
{
    return UnidadeDoTexto(d.unidade).value_or(UnidadeQuantidade::Gramas);
}

// The quantity as a label writes it and its unit: both empty for a quantity of 0 (none typed), so the
// "Peso Líquido" caption is left out, as on every food label.
QString QuantidadeImpressa(const DadosInfoProduto& d, FormatoQuantidade formato)
{
    return nutricao::PesoInformado(d.QUANTIDADES, TextoQuantidade(formato, d.QUANTIDADES, Unidade(d)));
}

QString UnidadeImpressa(const DadosInfoProduto& d)
{
    return nutricao::PesoInformado(d.QUANTIDADES, d.unidade);
}

// The product data of the job and the butcher query on its packing date; nothing when not confirmed.
std::optional<DadosInfoProduto> DadosEConsulta(TFImprimeEtiqueta& janela,
                                               acougue::DialogoDados qual = acougue::DialogoDados::InfoProdutos,
                                               bool quantidadeObrigatoria = false)
{
    std::optional<DadosInfoProduto> dados = acougue::PassoDadosProduto(janela, qual, quantidadeObrigatoria);
    if (dados)
        acougue::PassoConsultaAcougue(janela, dados->DATAFABRICACAO);
    return dados;
}

// The standard step with the logo loaded before each copy and before the preview.
void PassoComLogo(TFImprimeEtiqueta& janela, report::Layout& R)
{
    OpcoesPassoImpressao opcoes;
    opcoes.antesDeCadaCopia = [&R](int) { acougue::PassoLogo(R); };
    PassoImpressaoPadrao(janela, R, opcoes);
}

// The standard step without clearing the search after the preview (the search is cleared after printing).
void PassoSemLimparAposVisualizar(TFImprimeEtiqueta& janela, report::Layout& R)
{
    OpcoesPassoImpressao opcoes;
    opcoes.limparCamposAposVisualizacao = false;
    PassoImpressaoPadrao(janela, R, opcoes);
}

// The start of the 60 x 90 labels: the product data, the butcher query, the description typed and the logo.
// Nothing when the data was not confirmed (the search is then cleared where the model does so).
std::optional<DadosInfoProduto> Inicio6x9(TFImprimeEtiqueta& janela, report::Layout& R, bool limparAoCancelar)
{
    std::optional<DadosInfoProduto> dados = DadosEConsulta(janela);
    if (!dados) {
        if (limparAoCancelar)
            janela.LimpaCampos();
        return std::nullopt;
    }
    R.setVariable(QStringLiteral("descricao"), dados->DESCRICOES);
    acougue::PassoLogo(R);
    return dados;
}

Seguir Previa6x9(TFImprimeEtiqueta& janela, const char* layout, bool limparAoCancelar)
{
    report::Layout& R = blocos::LayoutJanela(QLatin1String(layout));
    if (!Inicio6x9(janela, R, limparAoCancelar))
        return Seguir::Sair;
    acougue::VisualizacaoFixa(R);
    return Seguir::Continuar;
}

// The 4 x 4 logo: shown with the shop's picture when one is configured, in place of the shop's name.
void Logo4x4(report::Layout& R, bool trocaNomeLoja)
{
    acougue::PassoLogo(R);
    const bool comLogo = !ConfiguracaoTexto(QStringLiteral("imagemproduto")).trimmed().isEmpty();
    R.object(QStringLiteral("Picture1")).setVisible(comLogo);
    if (trocaNomeLoja)
        R.object(QStringLiteral("frxDBDataset1nomefantasiaemitente")).setVisible(!comLogo);
}

// The 4 x 4 packing-date labels: product data, expiry from the butcher query, logo, always previewed.
// `preco`: whether the price prints (none: the layout has no price).
Seguir Fabricacao4x4(TFImprimeEtiqueta& janela, acougue::DialogoDados dialogo, const char* layout, bool trocaNomeLoja,
                     std::optional<bool> preco)
{
    const std::optional<DadosInfoProduto> dados = DadosEConsulta(janela, dialogo);
    if (!dados)
        return Seguir::Sair;
    report::Layout& R = blocos::LayoutJanela(QLatin1String(layout));
    R.setVariable(QStringLiteral("datafabricacao"), dados->DATAFABRICACAO);
    const QDate validade = janela.qEtiquetaAcougue->fieldByName(QStringLiteral("diadatavalidade")).asDate();
    R.setVariable(QStringLiteral("datavalidade"),
                  validade.isValid() ? validade.toString(QStringLiteral("dd/MM/yyyy")) : QString());
    Logo4x4(R, trocaNomeLoja);
    if (preco)
        R.object(QStringLiteral("frxDBDataset1preco")).setVisible(*preco);
    acougue::VisualizacaoFixa(R);
    return Seguir::Continuar;
}

QString PrecoComMoeda(TFImprimeEtiqueta& janela)
{
    return QStringLiteral("R$ ") +
           rtl::formatNumber(janela.ZQuery1->fieldByName(QStringLiteral("preco")).asCurrency(), 2);
}

} // namespace

// ---- 60 x 90 and 60 x 40 mm ----

Seguir BlocoAcougue6x9(TFImprimeEtiqueta& janela)
{
    report::Layout& R = blocos::LayoutJanela(QStringLiteral("frxEtiquetaAcougue6x9"));
    const std::optional<DadosInfoProduto> dados = Inicio6x9(janela, R, false);
    if (!dados)
        return Seguir::Sair;
    R.setVariable(QStringLiteral("DATAVALIDADE"), dados->DATAFABRICACAO); // printed as "Data Pesagem:"
    R.setVariable(QStringLiteral("HORADEFABRICACAO"), dados->HORAFABRICACAO);
    acougue::VisualizacaoFixa(R);
    return Seguir::Continuar;
}

Seguir BlocoPadaria6x9(TFImprimeEtiqueta& janela)
{
    acougue::PassoConsultaAcougue(janela, rtl::dateToStr(rtl::date()));
    acougue::VisualizacaoFixa(blocos::LayoutJanela(QStringLiteral("frx6X9Padaria")));
    return Seguir::Continuar;
}

Seguir BlocoIngredientes6x4MOD8(TFImprimeEtiqueta& janela)
{
    acougue::ImpressaoUnica(janela, blocos::LayoutJanela(QStringLiteral("frx6x4SomenteIngredientes")));
    return Seguir::Continuar;
}

Seguir BlocoTexto6x4MOD9(TFImprimeEtiqueta& janela)
{
    report::Layout& R = blocos::LayoutJanela(QStringLiteral("frxReport6x4EmBranco"));
    if (!LogoDaEtiqueta(R, {"Picture1"}))
        return Seguir::Sair;
    QString texto;
    if (!vcl::inputQuery(QStringLiteral("Informe o texto"), QStringLiteral("PRINCIPAL"), texto))
        return Seguir::Sair;
    R.setVariable(QStringLiteral("TEXTO"), texto);
    const QString principal = texto;
    // The second prompt opens with the first answer, which usually repeats in part.
    if (!vcl::inputQuery(QStringLiteral("Informe o texto"), QStringLiteral("SECUNDÁRIO"), texto))
        return Seguir::Sair;
    R.setVariable(QStringLiteral("TEXTOMENOR"), texto);
    // Typed texts and the logo only: the job is named after the main text, not the highlighted product.
    NomearPeloQueImprime({principal});
    acougue::ImpressaoUnica(janela, R);
    return Seguir::Continuar;
}

Seguir BlocoAcougue6x9Mod2(TFImprimeEtiqueta& janela)
{
    return Previa6x9(janela, "frxEtiquetaAcougue6x9mod2", false);
}

Seguir BlocoAcougue6x9Receita(TFImprimeEtiqueta& janela)
{
    return Previa6x9(janela, "frxEtiquetaAcougue6x9mod2receita", true);
}

Seguir BlocoAcougue6x9Ima(TFImprimeEtiqueta& janela)
{
    report::Layout& R = blocos::LayoutJanela(QStringLiteral("frxEtiquetaAcougue6x9mod2ima"));
    const std::optional<DadosInfoProduto> dados = Inicio6x9(janela, R, true);
    if (!dados)
        return Seguir::Sair;

    const int resposta = vcl::askBeforePrinting(QStringLiteral("Deseja Informar o IMA?"), QStringLiteral("Atenção!"),
                                                vcl::MsgDlgType::Confirmation, vcl::mbYesNo);
    if (resposta != vcl::IDYES && resposta != vcl::IDNO) {
        janela.LimpaCampos();
        return Seguir::Sair;
    }
    const bool informar = resposta == vcl::IDYES;
    if (informar) {
        // Offered with the register typed in the product data; printed as typed, never evaluated.
        QString ima = dados->RegistroIMA;
        if (!vcl::inputQuery(QStringLiteral("Digite o Código do Ima"), QStringLiteral("Ima"), ima)) {
            janela.LimpaCampos();
            return Seguir::Sair;
        }
        janela.campolivreetiqueta = ima;
        R.setVariable(QStringLiteral("ima"), ima);
    }
    for (const char* nome : {"logo", "ima", "imamemo", "inspecionado", "mg"})
        R.object(QLatin1String(nome)).setVisible(informar);
    acougue::VisualizacaoFixa(R);
    return Seguir::Continuar;
}

Seguir BlocoAcougue6x9MOD4(TFImprimeEtiqueta& janela)
{
    // One label per copy, each with the product data typed for it.
    report::Layout& R = blocos::LayoutJanela(QStringLiteral("frxEtiquetaAcougue6x9MOD4"));
    OpcoesPassoImpressao opcoes;
    opcoes.antesDeCadaCopia = [&R, &janela](int) {
        const std::optional<DadosInfoProduto> dados = DadosEConsulta(janela);
        if (!dados)
            throw TrabalhoCancelado{};
        R.setVariable(QStringLiteral("descricao"), dados->DESCRICOES);
        R.setVariable(QStringLiteral("QTD"), QuantidadeImpressa(*dados, FormatoQuantidade::PesoLiquido));
        R.setVariable(QStringLiteral("DATAVALIDADE"), dados->DATAFABRICACAO);
        R.setVariable(QStringLiteral("HORADEFABRICACAO"), dados->HORAFABRICACAO);
        acougue::PassoLogo(R);
    };
    opcoes.perguntaACadaCopia = true;
    opcoes.limparCamposAposVisualizacao = false;
    try {
        PassoImpressaoPadrao(janela, R, opcoes);
    } catch (const TrabalhoCancelado&) {
        // The labels printed before stay printed; no further one is asked.
        ContextoImpressao.QuantidadeImpressao = 0;
        return Seguir::Sair;
    }
    return Seguir::Continuar;
}

Seguir BlocoAcougue6x4(TFImprimeEtiqueta& janela)
{
    const std::optional<DadosInfoProduto> dados = DadosEConsulta(janela);
    if (!dados)
        return Seguir::Sair;
    report::Layout& R = blocos::LayoutJanela(QStringLiteral("frx6cm4cmAcougue"));
    R.setVariable(QStringLiteral("QTD"), QuantidadeImpressa(*dados, FormatoQuantidade::Decimal));
    R.setVariable(QStringLiteral("UNIDADE"), UnidadeImpressa(*dados));
    R.setVariable(QStringLiteral("descricao"), dados->DESCRICOES);
    R.setVariable(QStringLiteral("DATAFABRICACAO"), dados->DATAFABRICACAO);
    acougue::PassoLogo(R);
    acougue::VisualizacaoFixa(R);
    return Seguir::Continuar;
}

Seguir BlocoAcougue6x4Receita(TFImprimeEtiqueta& janela)
{
    // The label's price is made of the quantity: the dialog takes none without one (0 would print "R$ 0,00"),
    // whole for units, and keeps everything else typed while it is asked.
    const std::optional<DadosInfoProduto> dados =
        DadosEConsulta(janela, acougue::DialogoDados::InfoProdutos, true);
    if (!dados)
        return Seguir::Sair;
    report::Layout& R = blocos::LayoutJanela(QStringLiteral("frx6cm4cmReceitaAcougue"));
    const UnidadeQuantidade unidade = Unidade(*dados);
    if (unidade == UnidadeQuantidade::Unidades)
        janela.inteiros = int(dados->QUANTIDADES.raw() / rtl::Currency::Scale); // whole: the dialog refuses decimals
    // The net weight with its unit, as the other butcher labels print it: 500 g is "500g", not "500,000 G".
    R.setVariable(QStringLiteral("QTD"), QuantidadeImpressa(*dados, FormatoQuantidade::PesoLiquido));
    const rtl::Currency preco = janela.ZQuery1->fieldByName(QStringLiteral("preco")).asCurrency();
    R.setVariable(QStringLiteral("preco"), rtl::currToStr(PrecoDaQuantidade(preco, dados->QUANTIDADES, unidade)));
    R.setVariable(QStringLiteral("descricao"), dados->DESCRICOES);
    R.setVariable(QStringLiteral("DATAFABRICACAO"), dados->DATAFABRICACAO);
    R.setVariable(QStringLiteral("ingredientes"),
                  janela.qEtiquetaAcougue->fieldByName(QStringLiteral("ingredientes")).asString());
    R.setVariable(QStringLiteral("g"), UnidadeImpressa(*dados));
    PassoComLogo(janela, R);
    return Seguir::Continuar;
}

Seguir BlocoAcougue6x4Ima(TFImprimeEtiqueta& janela)
{
    const std::optional<DadosInfoProduto> dados = DadosEConsulta(janela);
    if (!dados)
        return Seguir::Sair;
    report::Layout& R = blocos::LayoutJanela(QStringLiteral("frx6cm4cmAcougueIma"));
    R.setVariable(QStringLiteral("QTD"), QuantidadeImpressa(*dados, FormatoQuantidade::Decimal));
    R.setVariable(QStringLiteral("descricao"), dados->DESCRICOES);
    R.setVariable(QStringLiteral("DATAFABRICACAO"), dados->DATAFABRICACAO);
    R.setVariable(QStringLiteral("origem"), dados->origem);
    R.setVariable(QStringLiteral("CNPJ"), dados->CNPJ);
    R.setVariable(QStringLiteral("RegistroIMA"), dados->RegistroIMA);
    R.setVariable(QStringLiteral("IMA"), dados->RegistroIMA);
    R.setVariable(QStringLiteral("UNIDADE"), UnidadeImpressa(*dados));
    PassoComLogo(janela, R);
    return Seguir::Continuar;
}

Seguir BlocoAcougue6x4Manual(TFImprimeEtiqueta& janela)
{
    // The date and weight are written by hand; the query's expiry is not printed.
    acougue::PassoConsultaAcougue(janela, QStringLiteral("01/01/1800"));
    report::Layout& R = blocos::LayoutJanela(QStringLiteral("frx6cm4cmReceitaManualAcougue"));
    R.setVariable(QStringLiteral("ingredientes"),
                  janela.qEtiquetaAcougue->fieldByName(QStringLiteral("ingredientes")).asString());
    PassoComLogo(janela, R);
    return Seguir::Continuar;
}

// ---- 4 x 4 cm ----

Seguir Bloco4x4MOD14(TFImprimeEtiqueta& janela)
{
    return Fabricacao4x4(janela, acougue::DialogoDados::InfoProdutos, "frx4x4ComCodiBarras", true, true);
}

Seguir Bloco4x4MOD21(TFImprimeEtiqueta& janela)
{
    return Fabricacao4x4(janela, acougue::DialogoDados::InfoProdutosMod21, "frx4x4ComSemBarras", true, true);
}

Seguir Bloco4x4MOD22(TFImprimeEtiqueta& janela)
{
    return Fabricacao4x4(janela, acougue::DialogoDados::InfoProdutosMod21, "frx4X4Fabricacao", false, std::nullopt);
}

Seguir Bloco4x4MOD17(TFImprimeEtiqueta& janela)
{
    return Fabricacao4x4(janela, acougue::DialogoDados::InfoProdutos, "frx4x4ComCodiBarras", true, false);
}

Seguir Bloco4x4MOD23(TFImprimeEtiqueta&)
{
    report::Layout& R = blocos::LayoutJanela(QStringLiteral("frxProdutoPedido4X4"));
    Logo4x4(R, false);
    acougue::VisualizacaoFixa(R);
    return Seguir::Continuar;
}

Seguir Bloco4x4MOD15(TFImprimeEtiqueta& janela)
{
    const QString nome =
        LayoutPorTamanho(ContextoImpressao.TamanhoCodigoBarras, CasoCurto::Nenhum,
                         {QString(), QStringLiteral("frxREan84por4ComPreco"), QStringLiteral("frxREAN124POR4ComPreco"),
                          QStringLiteral("frxREAN134POR4ComPreco"), QStringLiteral("frxREan144por4ComPreco")});
    if (nome.isEmpty())
        return Seguir::Continuar;
    PassoComLogo(janela, blocos::LayoutJanela(nome));
    return Seguir::Continuar;
}

Seguir Bloco4x4MOD16(TFImprimeEtiqueta& janela)
{
    TContextoImpressao& c = ContextoImpressao;
    c.QtdDigitos = 0;
    c.CodigoMontado.clear();
    c.PrefixoCodigo.clear();
    janela.pesoproduto.clear();
    // A code the format cannot hold apart from another product's is refused before the weight is asked.
    if (!blocos::CodigoPesadoCabe(janela, FormatoCodigoPesado::Etiqueta4x4))
        return Seguir::Sair;
    const std::optional<blocos::PesoDoCodigo> peso = blocos::PerguntarPesoDoCodigo(QStringLiteral("21,58"));
    if (!peso)
        return Seguir::Sair;
    janela.pesoproduto = peso->digitado;
    const CodigoPesado montado =
        *MontarCodigoPesado(FormatoCodigoPesado::Etiqueta4x4, blocos::CodigoProduto(janela), peso->campo);
    c.PrefixoCodigo = montado.prefixo;
    c.CodigoMontado = montado.codigo;
    janela.pesoprodutosempontos = montado.campoPeso;
    janela.codmontando = montado.codigo;

    report::Layout& R = blocos::LayoutJanela(QStringLiteral("frxEtiqueta4x4MOD16"));
    OpcoesPassoImpressao opcoes;
    opcoes.antesDeCadaCopia = [&R, &janela](int) {
        R.object(QStringLiteral("BarCode1")).setBarcodeData(janela.codmontando);
        R.setVariable(QStringLiteral("descricao"), janela.ZQuery1->fieldByName(QStringLiteral("descricao")).asString());
        R.setVariable(QStringLiteral("peso"), janela.pesoproduto);
    };
    PassoImpressaoPadrao(janela, R, opcoes);
    return Seguir::Continuar;
}

Seguir Bloco4x4MOD18(TFImprimeEtiqueta& janela)
{
    ConfirmarEtiquetaSemLogo();
    if (!vcl::inputQuery(QStringLiteral("Fornecedor"), QStringLiteral("Digite o Fornecedor:"),
                         janela.campolivreetiqueta))
        return Seguir::Sair;
    report::Layout& R = blocos::LayoutJanela(QStringLiteral("frx4x4MOD18"));
    R.setVariable(QStringLiteral("fornecedor"), janela.campolivreetiqueta);
    R.setVariable(QStringLiteral("preco"), PrecoComMoeda(janela));
    if (!CarregarLogoConfiguracao(R, {"Picture1"}))
        return Seguir::Sair;
    PassoSemLimparAposVisualizar(janela, R);
    return Seguir::Continuar;
}

Seguir Bloco4x4MOD19(TFImprimeEtiqueta& janela)
{
    if (!vcl::inputQuery(QStringLiteral("Fornecedor"), QStringLiteral("Digite o Fornecedor:"),
                         janela.campolivreetiqueta))
        return Seguir::Sair;
    report::Layout& R = blocos::LayoutJanela(QStringLiteral("frx4x4MOD19"));
    R.setVariable(QStringLiteral("preco"), PrecoComMoeda(janela));
    R.setVariable(QStringLiteral("fornecedor"), janela.campolivreetiqueta);
    PassoSemLimparAposVisualizar(janela, R);
    return Seguir::Continuar;
}

Seguir Bloco4x4MOD20(TFImprimeEtiqueta& janela)
{
    // The wholesale price is the resale price, checked before the quantity is asked.
    if (!blocos::TemPrecos(janela, {{"precorevenda", "Preço Atacado"}}))
        return Seguir::Sair;
    // "Acima de N peças": a whole number of pieces; a slip is asked again. The prompt opens with what the last
    // dialog or prompt left in the shared field.
    const std::optional<QString> quantidade = blocos::PerguntarAteValido(
        QStringLiteral("Atacado"), QStringLiteral("Digite a quantidade para atacado:"), janela.campolivreetiqueta,
        &blocos::ContagemValida, QStringLiteral("Quantidade para atacado inválida"),
        blocos::RegraContagem(QStringLiteral("Digite o número de peças,")));
    if (!quantidade)
        return Seguir::Sair;
    janela.campolivreetiqueta = *quantidade;
    report::Layout& R = blocos::LayoutJanela(QStringLiteral("frx4x4MOD20"));
    R.setVariable(QStringLiteral("qtdAtacado"), *quantidade);
    PassoSemLimparAposVisualizar(janela, R);
    return Seguir::Continuar;
}

QList<QPair<int, BlocoModelo>> BlocosAcougue()
{
    return {
        {6, &BlocoAcougue6x9},         {7, &BlocoPadaria6x9},      {8, &BlocoIngredientes6x4MOD8},
        {9, &BlocoTexto6x4MOD9},       {10, &BlocoAcougue6x9Mod2}, {11, &BlocoAcougue6x9Receita},
        {12, &BlocoAcougue6x9Ima},     {13, &BlocoAcougue6x9MOD4}, {14, &BlocoAcougue6x4},
        {15, &BlocoAcougue6x4Receita}, {16, &BlocoAcougue6x4Ima},  {17, &BlocoAcougue6x4Manual},
        {18, &Bloco4x4MOD14},          {19, &Bloco4x4MOD21},       {20, &Bloco4x4MOD22},
        {21, &Bloco4x4MOD23},          {22, &Bloco4x4MOD15},       {23, &Bloco4x4MOD17},
        {24, &Bloco4x4MOD16},          {25, &Bloco4x4MOD18},       {26, &Bloco4x4MOD19},
        {27, &Bloco4x4MOD20},
    };
}
