#include "dispatch/BotoesImpressao.h"

#include "dispatch/CatalogoModelos.h"
#include "dispatch/Imprimir.h"
#include "jobs/ConfiguracaoImpressao.h"
#include "platform/rtl/Currency.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "shell/ConsultasJanelaPrincipal.h"
#include "shell/ContextoImpressao.h"
#include "shell/ModelosEtiqueta.h"
#include "shell/TFConfiguracao.h"
#include "shell/TFImprimeEtiqueta.h"

#include <QLineEdit>

namespace {

// Reads the product list again in its place, waiting for the product table no longer than the list's other
// reads do: a table held by another operation on the server is said within seconds, the list kept as shown.
void releProdutos(TFImprimeEtiqueta& janela)
{
    LerListaProdutos(janela.ZConnection1, [&janela] { janela.ZQuery1->refresh(); });
}

// A code no product carries, and the way on.
QString codigoNaoCadastrado(const QString& codigo)
{
    return QStringLiteral("Código de barras %1 não cadastrado. Confira o código ou cadastre o produto.").arg(codigo);
}

// Why the product of a registered barcode is not a row of the list: no price, or a filter hides it.
QString motivoForaDaLista(TFImprimeEtiqueta& janela, qint64 codproduto, const QString& codigo)
{
    db::Query q(&janela.ZConnection1);
    q.setSql(QStringLiteral("SELECT descricao, preco FROM produto WHERE codproduto = :codproduto"));
    q.paramByName(QStringLiteral("codproduto")).setValue(codproduto);
    LerListaProdutos(janela.ZConnection1, [&q] { q.open(); });
    if (q.isEmpty())
        return codigoNaoCadastrado(codigo);
    const QString produto =
        QStringLiteral("Produto %1 - %2").arg(codproduto).arg(q.fieldByName(QStringLiteral("descricao")).asString());
    const db::Field preco = q.fieldByName(QStringLiteral("preco"));
    if (preco.isNull() || preco.asCurrency() <= rtl::Currency())
        return produto + QStringLiteral(" está sem preço");
    const db::Query& lista = *janela.ZQuery1;
    if (lista.filtered()) {
        const QString filtro = lista.filter().simplified();
        if (filtro == QLatin1String("quantidade > 0"))
            return produto + QStringLiteral(" não aparece na lista: \"Exibir Estoque\" mostra só os Positivos");
        if (filtro == QLatin1String("quantidade = 0"))
            return produto + QStringLiteral(" não aparece na lista: \"Exibir Estoque\" mostra só os Zerados");
        return produto + QStringLiteral(" não aparece na lista filtrada pela descrição");
    }
    return produto + QStringLiteral(" não aparece na lista de produtos");
}

} // namespace

bool RelocalizarProdutoAtual(TFImprimeEtiqueta& janela)
{
    db::Query& produtos = *janela.ZQuery1;
    if (!produtos.isActive() || produtos.isEmpty())
        return false;
    const qint64 codigo = produtos.fieldByName(QStringLiteral("codproduto")).asInteger();
    const QVariant barra = produtos.fieldByName(QStringLiteral("codigobarra")).value();
    releProdutos(janela);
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
    QLineEdit* semProduto = janela.CodigoSemProduto();
    if (!semProduto)
        return true;
    if (semProduto == janela.Edit3) {
        // The scan's own search: the code's product becomes the row, or the user is told why none is.
        if (!LocalizarCodigoLido(janela))
            return false;
        janela.ProdutoEscolhido();
        return true;
    }
    if (semProduto == janela.Edit2) {
        vcl::showMessage(QStringLiteral("Código Não Encontrado!"));
        return false;
    }
    // A description, supplier or brand: its search runs again (a text put there without typing, a product
    // registered since); what it finds is the row, else nothing prints.
    janela.PesquisarDeNovo(semProduto);
    if (!janela.CodigoSemProduto())
        return true;
    const QString campo = semProduto == janela.Edit4    ? QStringLiteral("Descrição \"%1\" não encontrada")
                          : semProduto == janela.Edit11 ? QStringLiteral("Fornecedor \"%1\" não encontrado")
                                                        : QStringLiteral("Marca \"%1\" não encontrada");
    vcl::showMessage(campo.arg(semProduto->text()) + QStringLiteral(" na lista de produtos. Nada foi impresso."));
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
    QLineEdit* edit = nullptr;
    if (campo == QLatin1String("codigo"))
        edit = janela.Edit2;
    else if (campo == QLatin1String("codigobarras") || campo == QLatin1String("codalternativoa"))
        edit = janela.Edit3;
    else if (campo == QLatin1String("descricao"))
        edit = janela.Edit4;
    else if (campo == QLatin1String("fornecedor"))
        edit = janela.Edit11;
    else if (campo == QLatin1String("marcadescricao"))
        edit = janela.Edit1;
    if (!edit)
        return;
    // A search left there (a question answered with Esc, the brand) is selected: the next scan or search
    // replaces it instead of being added to it.
    edit->setFocus();
    edit->selectAll();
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
    // A phone's request leaves the cursor where the user has it.
    if (!janela.mobile)
        devolverFoco(janela);
}

bool CodigoBarrasCadastrado(TFImprimeEtiqueta& janela, const QString& codigo)
{
    return consultarCodigoBarras(janela, codigo) > 0;
}

bool LocalizarCodigoLido(TFImprimeEtiqueta& janela, int* tamanhoLido)
{
    const QString codigo = janela.Edit3->text();
    if (tamanhoLido)
        *tamanhoLido = 0;
    db::Query& produtos = *janela.ZQuery1;
    releProdutos(janela);

    if (ConfiguracaoLigada(QStringLiteral("utilizarpesquisacodalternativoa"))) {
        const bool achou = produtos.locate(QStringLiteral("codalternativoa"), codigo);
        releProdutos(janela);
        if (!achou)
            vcl::showMessage(QStringLiteral("Cód. Alternativo A %1 não encontrado na lista de produtos").arg(codigo));
        return achou;
    }

    const int tamanho = consultarCodigoBarras(janela, codigo);
    if (tamanho == 0) {
        vcl::showMessage(codigoNaoCadastrado(codigo));
        return false;
    }
    db::Query& barras = *janela.ZQCodigodeBarras;
    const qint64 codproduto = barras.fieldByName(QStringLiteral("codproduto")).asInteger();
    if (!janela.LocalizarProduto(codproduto, barras.fieldByName(QStringLiteral("codigobarra")).value())) {
        // The row on the screen is another product: it must not pass for this one.
        vcl::showMessage(motivoForaDaLista(janela, codproduto, codigo));
        return false;
    }
    if (tamanhoLido)
        *tamanhoLido = tamanho;
    return true;
}

bool ImprimirCodigoLido(TFImprimeEtiqueta& janela)
{
    if (janela.Edit3->text().isEmpty())
        return false;
    int tamanho = 0;
    if (!LocalizarCodigoLido(janela, &tamanho))
        return false;
    const QString tipoConfigurado = ConfiguracaoTexto(QStringLiteral("tipoimpressao"));
    const QString tipo = TipoImpressaoDaLista(tipoConfigurado);
    if (ConfiguracaoLigada(QStringLiteral("utilizarpesquisacodalternativoa")))
        return true; // the alternative code only finds the product
    if (tipo.isEmpty()) {
        releProdutos(janela);
        vcl::messageDlg(MotivoTipoImpressaoInvalido(tipoConfigurado), vcl::MsgDlgType::Warning, vcl::mbOK);
        return true;
    }
    if (tipo != ImpressaoDireta) {
        releProdutos(janela); // the product is shown; printing is the user's choice
        return true;
    }
    TContextoImpressao& c = ContextoImpressao;
    c.TipoImpressaoAtual = tipo;
    c.ModeloImpressao = ConfiguracaoTexto(QStringLiteral("modelo"));
    c.ImpressoraImpressao = ConfiguracaoTexto(QStringLiteral("selecaoimpressora"));
    if (ConfiguracaoLigada(QStringLiteral("impressaounica")))
        c.QuantidadeImpressao = 1;
    ImprimirEtiqueta(janela, tamanho);
    return true;
}
