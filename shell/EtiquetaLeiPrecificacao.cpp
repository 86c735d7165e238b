#include "shell/EtiquetaLeiPrecificacao.h"

#include "platform/report/Layout.h"
#include "platform/rtl/Numbers.h"
#include "platform/rtl/Text.h"
#include "shell/TFImprimeEtiqueta.h"

#include <algorithm>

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

} // namespace

MedidaVenda MedidaDeVenda(const QString& unidademedida)
{
    const QString medida = rtl::ansiUpperCase(unidademedida.trimmed());
    if (Em(medida, {"KG", "KILO", "QUILO"}))
        return MedidaVenda::Kg;
    if (Em(medida, {"L", "LT", "LITRO", "LITROS"}))
        return MedidaVenda::Litro;
    if (Em(medida, {"M", "METRO", "METROS"}))
        return MedidaVenda::Metro;
    if (Em(medida, {"G", "GR", "GRAMA", "GRAMAS"}))
        return MedidaVenda::Grama;
    if (Em(medida, {"ML", "MILILITRO", "MILILITROS"}))
        return MedidaVenda::Mililitro;
    if (medida.isEmpty() || Em(medida, {"UN", "UNID", "UNIDADE", "UNIDADES"}))
        return MedidaVenda::Unidade;
    return MedidaVenda::Outra;
}

namespace {

PrecoUnitario CalcularPrecoUnitario(const ProdutoLeiPrecificacao& p)
{
    // A pack barcode's price is that of all its units, so its contents are as many units' contents.
    const int fator = std::max(p.fatorbaixa, 1);
    const QString unidadeProporcional = p.unidadeproporcional.trimmed();
    const rtl::Currency proporcao =
        p.proporcaocalculopreco > 0 ? rtl::Currency::fromDouble(p.proporcaocalculopreco) : rtl::Currency();
    if (proporcao > rtl::Currency() && !unidadeProporcional.isEmpty())
        return {unidadeProporcional, p.preco / (proporcao * fator)};

    // A nutrition table's portion says nothing of the pack (dividing by it gave prices many times off): the
    // pack's contents are then unknown.
    const double lida = TextoParaValor(p.valor_gramatura);
    const double gramatura = p.gramaturaEhPorcao ? 0 : lida;
    // A contents too small for four decimals counts as none, rather than dividing by zero.
    const rtl::Currency g = gramatura > 0 ? rtl::Currency::fromDouble(gramatura) : rtl::Currency();

    // Grams or millilitres: the price per thousand of them.
    auto porMil = [&](const QString& unidade) {
        return g > rtl::Currency() ? PrecoUnitario{unidade, (p.preco * 1000) / (g * fator)} : PrecoUnitario{};
    };
    // Sold by the kilo, litre or metre: one unit is one of them, whatever number is typed beside it.
    auto porUnidadeVendida = [&](const QString& unidade) { return PrecoUnitario{unidade, p.preco / fator}; };
    // Sold by the piece: a number typed beside it may be grams as well as pieces (dividing by 420 g printed
    // cents "por Unidade"), so one piece is the unit priced only when no number is.
    auto porPeca = [&](const QString& unidade) {
        return lida > 0 ? PrecoUnitario{} : PrecoUnitario{unidade, p.preco / fator};
    };

    switch (MedidaDeVenda(p.unidademedida)) {
    case MedidaVenda::Kg:
        return porUnidadeVendida(QStringLiteral("Kg"));
    case MedidaVenda::Litro:
        return porUnidadeVendida(QStringLiteral("Litro"));
    case MedidaVenda::Metro:
        return porUnidadeVendida(QStringLiteral("Metro"));
    case MedidaVenda::Grama:
        return porMil(QStringLiteral("Kg"));
    case MedidaVenda::Mililitro:
        return porMil(QStringLiteral("Litro"));
    case MedidaVenda::Unidade:
        return porPeca(QStringLiteral("Unidade"));
    case MedidaVenda::Outra:
        break;
    }
    return porPeca(rtl::ansiUpperCase(p.unidademedida.trimmed()));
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
    // The list prices a pack barcode as its units together; how many they are is the barcode's own.
    if (!p.codigobarra.isEmpty()) {
        const QVariant fator = janela.ZConnection1.selectValue(
            QStringLiteral("select max(fatorbaixa) from codigobarra where codproduto = :codproduto and "
                           "codigobarra = :codigobarra"),
            {{QStringLiteral("codproduto"), campo("codproduto").asInteger()},
             {QStringLiteral("codigobarra"), p.codigobarra}});
        p.fatorbaixa = fator.isNull() ? 1 : fator.toInt();
    }

    const TextosLeiPrecificacao t = TextosEtiquetaLeiPrecificacao(p);
    AReport.setVariable(QStringLiteral("PrecoPorUnidadeMedida"), t.PrecoPorUnidadeMedida);
    AReport.setVariable(QStringLiteral("PrecoTotalFormatado"), t.PrecoTotalFormatado);
    AReport.setVariable(QStringLiteral("DescricaoProduto"), t.DescricaoProduto);
    AReport.setVariable(QStringLiteral("CodigoBarras"), t.CodigoBarras);
}
