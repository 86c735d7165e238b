#include "dispatch/BotoesImpressao.h"

#include "dispatch/CatalogoModelos.h"
#include "dispatch/Imprimir.h"
#include "jobs/ConfiguracaoImpressao.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "shell/ContextoImpressao.h"
#include "shell/ModelosEtiqueta.h"
#include "shell/TFConfiguracao.h"
#include "shell/TFImprimeEtiqueta.h"

#include <QLineEdit>

bool RelocalizarProdutoAtual(TFImprimeEtiqueta& janela)
{
    db::Query& produtos = *janela.ZQuery1;
    if (!produtos.isActive() || produtos.isEmpty())
        return false;
    const qint64 codigo = produtos.fieldByName(QStringLiteral("codproduto")).asInteger();
    const QVariant barra = produtos.fieldByName(QStringLiteral("codigobarra")).value();
    produtos.refresh();
    return janela.LocalizarProduto(codigo, barra);
}

bool ConferirCodigoDigitado(TFImprimeEtiqueta& janela)
{
    if (janela.ListaAbertaAgora()) {
        // The button was pressed on an empty grid: its first row is no product the user chose.
        vcl::showMessage(QStringLiteral("A lista de produtos foi carregada agora. Confira o produto e imprima "
                                        "novamente."));
        return false;
    }
    if (!janela.CodigoSemProduto())
        return true;
    vcl::showMessage(QStringLiteral("Código Não Encontrado!"));
    return false;
}

namespace {

// Runs the barcode lookup; the length of the barcode found (0 when none is).
int consultarCodigoBarras(TFImprimeEtiqueta& janela, const QString& codigo)
{
    db::Query& q = *janela.ZQCodigodeBarras;
    q.close();
    q.paramByName(QStringLiteral("Pcodigodebarra")).setValue(codigo);
    q.open();
    return q.isEmpty() ? 0 : int(q.fieldByName(QStringLiteral("codigobarra")).asString().size());
}

void devolverFoco(TFImprimeEtiqueta& janela)
{
    const QString& campo = janela.campopesquisa;
    if (campo == QLatin1String("codigo"))
        janela.Edit2->setFocus();
    else if (campo == QLatin1String("codigobarras") || campo == QLatin1String("codalternativoa"))
        janela.Edit3->setFocus();
    else if (campo == QLatin1String("descricao"))
        janela.Edit4->setFocus();
    else if (campo == QLatin1String("fornecedor"))
        janela.Edit11->setFocus();
    else if (campo == QLatin1String("marcadescricao"))
        janela.Edit1->setFocus();
}

} // namespace

void ImprimirProdutoAtual(TFImprimeEtiqueta& janela, BotaoImpressao botao)
{
    if (!RelocalizarProdutoAtual(janela)) {
        vcl::showMessage(QStringLiteral("Código Não Encontrado!"));
        return;
    }
    TContextoImpressao& c = ContextoImpressao;
    if (botao == BotaoImpressao::Imprimir)
        c.QuantidadeImpressao = 0;

    const bool configurarAntes = ConfiguracaoLigada(QStringLiteral("exibirconfiguracoesantesdeimprimir"));
    if (configurarAntes)
        vcl::ensureForm(FConfiguracao, &janela).exec();

    if (ConfiguracaoTexto(QStringLiteral("ultimapesquisa")) != janela.campopesquisa) {
        db::Query& q = *janela.QAtualizaUltimaPesquisa;
        q.paramByName(QStringLiteral("campopesquisa")).setValue(janela.campopesquisa);
        q.execSql();
    }

    c.QtdDigitos = consultarCodigoBarras(janela, janela.ZQuery1->fieldByName(QStringLiteral("codigobarra")).asString());

    switch (botao) {
    case BotaoImpressao::Imprimir:
        c.ModeloImpressao = ConfiguracaoTexto(QStringLiteral("modelo"));
        c.TipoImpressaoAtual = ConfiguracaoTexto(QStringLiteral("tipoimpressao"));
        c.ImpressoraImpressao = ConfiguracaoTexto(QStringLiteral("selecaoimpressora"));
        if (ConfiguracaoLigada(QStringLiteral("impressaounica")))
            c.QuantidadeImpressao = 1;
        break;
    case BotaoImpressao::Ofertas:
    case BotaoImpressao::BlackFriday:
        c.ModeloImpressao = botao == BotaoImpressao::BlackFriday && !configurarAntes
                                ? Modelo::BlackFriday()
                                : ConfiguracaoTexto(QStringLiteral("modeloetiquetaoferta"));
        c.TipoImpressaoAtual = ConfiguracaoTexto(QStringLiteral("tipoimpressaooferta"));
        c.ImpressoraImpressao = ConfiguracaoTexto(QStringLiteral("selecaoimpressoraoferta"));
        break;
    }

    ImprimirEtiqueta(janela, c.QtdDigitos);
    devolverFoco(janela);
}

bool ImprimirCodigoLido(TFImprimeEtiqueta& janela)
{
    const QString codigo = janela.Edit3->text();
    if (codigo.isEmpty())
        return false;
    db::Query& produtos = *janela.ZQuery1;
    produtos.refresh();

    if (ConfiguracaoLigada(QStringLiteral("utilizarpesquisacodalternativoa"))) {
        const bool achou = produtos.locate(QStringLiteral("codalternativoa"), codigo);
        produtos.refresh();
        return achou;
    }

    const int tamanho = consultarCodigoBarras(janela, codigo);
    if (tamanho == 0) {
        produtos.refresh();
        return false;
    }
    db::Query& barras = *janela.ZQCodigodeBarras;
    const bool achou = janela.LocalizarProduto(barras.fieldByName(QStringLiteral("codproduto")).asInteger(),
                                               barras.fieldByName(QStringLiteral("codigobarra")).value());

    const QString tipo = ConfiguracaoTexto(QStringLiteral("tipoimpressao"));
    if (tipo != ImpressaoDireta) {
        produtos.refresh(); // the product is shown; printing is the user's choice
        return achou;
    }
    if (!achou) {
        // The code's product is not in the list (no price, or the stock filter hides it): the row on the
        // screen is another product.
        vcl::showMessage(QStringLiteral("Código Não Encontrado!"));
        return false;
    }
    TContextoImpressao& c = ContextoImpressao;
    c.TipoImpressaoAtual = tipo;
    c.ModeloImpressao = ConfiguracaoTexto(QStringLiteral("modelo"));
    c.ImpressoraImpressao = ConfiguracaoTexto(QStringLiteral("selecaoimpressora"));
    if (ConfiguracaoLigada(QStringLiteral("impressaounica")))
        c.QuantidadeImpressao = 1;
    ImprimirEtiqueta(janela, tamanho);
    return achou;
}
