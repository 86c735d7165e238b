#include "shell/EtiquetaLeiPrecificacao.h"

#include "platform/report/Layout.h"
#include "platform/rtl/Numbers.h"
#include "platform/rtl/Text.h"
#include "shell/TFImprimeEtiqueta.h"

double TextoParaValor(const QString& texto)
{
    QString t = texto.trimmed();
    t.replace(u'.', u',');
    double valor = 0;
    return rtl::tryStrToFloat(t, valor) ? valor : 0;
}

namespace {

struct PrecoUnitario {
    QString unidade;
    rtl::Currency valor;
};

bool Em(const QString& medida, std::initializer_list<const char*> nomes)
{
    for (const char* n : nomes)
        if (medida == QLatin1String(n))
            return true;
    return false;
}

PrecoUnitario CalcularPrecoUnitario(const ProdutoLeiPrecificacao& p)
{
    const QString unidadeProporcional = p.unidadeproporcional.trimmed();
    const rtl::Currency proporcao =
        p.proporcaocalculopreco > 0 ? rtl::Currency::fromDouble(p.proporcaocalculopreco) : rtl::Currency();
    if (proporcao > rtl::Currency() && !unidadeProporcional.isEmpty())
        return {unidadeProporcional, p.preco / proporcao};

    // A nutrition table's portion says nothing of the pack (dividing by it gave prices many times off): the
    // pack's contents are then unknown.
    const double lida = TextoParaValor(p.valor_gramatura);
    const bool conteudoDesconhecido = p.gramaturaEhPorcao && lida > 0;
    const double gramatura = conteudoDesconhecido ? 0 : lida;
    // A contents too small for four decimals counts as none, rather than dividing by zero.
    const rtl::Currency g = gramatura > 0 ? rtl::Currency::fromDouble(gramatura) : rtl::Currency();
    const bool temGramatura = g > rtl::Currency();
    const QString medida = rtl::ansiUpperCase(p.unidademedida.trimmed());

    auto porGramatura = [&](const QString& unidade) {
        if (conteudoDesconhecido)
            return PrecoUnitario{};
        return PrecoUnitario{unidade, temGramatura ? p.preco / g : p.preco};
    };
    auto porMil = [&](const QString& unidade) {
        return temGramatura ? PrecoUnitario{unidade, (p.preco * 1000) / g} : PrecoUnitario{};
    };

    // Sold by the kilo, litre or metre: the price is per that unit already.
    if (Em(medida, {"KG", "KILO", "QUILO"}))
        return {QStringLiteral("Kg"), p.preco};
    if (Em(medida, {"L", "LT", "LITRO", "LITROS"}))
        return {QStringLiteral("Litro"), p.preco};
    if (Em(medida, {"M", "METRO", "METROS"}))
        return {QStringLiteral("Metro"), p.preco};
    if (Em(medida, {"G", "GR", "GRAMA", "GRAMAS"}))
        return porMil(QStringLiteral("Kg"));
    if (Em(medida, {"ML", "MILILITRO", "MILILITROS"}))
        return porMil(QStringLiteral("Litro"));
    if (Em(medida, {"UN", "UNID", "UNIDADE", "UNIDADES"}))
        return porGramatura(QStringLiteral("Unidade"));
    return porGramatura(medida.isEmpty() ? QStringLiteral("Unidade") : medida);
}

} // namespace

TextosLeiPrecificacao TextosEtiquetaLeiPrecificacao(const ProdutoLeiPrecificacao& produto)
{
    const PrecoUnitario unitario = CalcularPrecoUnitario(produto);
    const QString mascara = QStringLiteral("#,##0.00");
    TextosLeiPrecificacao t;
    if (unitario.valor > rtl::Currency())
        t.PrecoPorUnidadeMedida = QStringLiteral("Preço por ") + unitario.unidade + QStringLiteral(": R$ ") +
                                  rtl::formatCurr(mascara, unitario.valor);
    t.PrecoTotalFormatado = QStringLiteral("R$ ") + rtl::formatCurr(mascara, produto.preco);
    t.DescricaoProduto = produto.descricao;
    t.CodigoBarras = produto.codigobarra;
    return t;
}

void PrepararEtiquetaLeiPrecificacao(TFImprimeEtiqueta& janela, report::Layout& AReport)
{
    const db::Query& q = *janela.ZQuery1;
    auto campo = [&q](const char* nome) { return q.fieldByName(QLatin1String(nome)); };
    ProdutoLeiPrecificacao p;
    p.preco = campo("preco").asCurrency();
    p.proporcaocalculopreco = campo("proporcaocalculopreco").asFloat();
    p.unidadeproporcional = campo("unidadeproporcional").asString();
    p.valor_gramatura = campo("valor_gramatura").asString();
    p.unidademedida = campo("unidademedida").asString();
    for (const char* nutriente :
         {"valor_eneretico_gramas", "valor_carboidratos_gramas", "valor_acucarestotais_gramas",
          "valor_acucares_adicionado_gramas", "valor_proteinas_gramas", "valor_gordura_gramas",
          "valor_gordura_saturada_gramas", "valor_gordura_trans_gramas", "valor_fibras_alimentares_gramas",
          "valor_sodio_alimentares_gramas"})
        p.gramaturaEhPorcao = p.gramaturaEhPorcao || !campo(nutriente).asString().trimmed().isEmpty();
    p.descricao = campo("descricao").asString();
    p.codigobarra = campo("codigobarra").asString();

    const TextosLeiPrecificacao t = TextosEtiquetaLeiPrecificacao(p);
    AReport.setVariable(QStringLiteral("PrecoPorUnidadeMedida"), t.PrecoPorUnidadeMedida);
    AReport.setVariable(QStringLiteral("PrecoTotalFormatado"), t.PrecoTotalFormatado);
    AReport.setVariable(QStringLiteral("DescricaoProduto"), t.DescricaoProduto);
    AReport.setVariable(QStringLiteral("CodigoBarras"), t.CodigoBarras);
}
