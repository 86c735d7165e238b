// The four A4 sheets filled in every position with long texts, prepared and written to PDF: each must take
// under 50 ms.
#include "platform/report/Layout.h"
#include "platform/report/LayoutRegistry.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

namespace {

// Fills every text position to its length limit; three sheets use it whole and the 20-label sheet
// takes its first 50 characters.
const QString DescricaoLonga = QStringLiteral(
    "BISCOITO RECHEADO SABOR CHOCOLATE COM AVELA PACOTE FAMILIA 400G EMBALAGEM ECONOMICA COM SEIS UNIDADES SORTIDAS");

// Variables are set once, before timing, so each iteration times only prepare and PDF export. A
// prefix containing '#' has the '#' replaced by the position number; any other prefix gets the
// number appended. At n = 3, "#localizacao1" becomes "3localizacao1" and "descricao" becomes
// "descricao3".
void PrepararEPdf(benchmark::State& state, const char* dono, const char* nome, int posicoes,
                  const std::vector<std::pair<QString, QString>>& variaveis)
{
    report::Layout& layout = report::layout(QLatin1String(dono), QLatin1String(nome));
    // Positions run from 1 to `posicoes`, so a sheet of 22 with four prefixes gets 88 variables.
    for (int n = 1; n <= posicoes; ++n)
        for (const auto& [prefixo, valor] : variaveis)
            layout.setVariable(prefixo.contains(u'#') ? QString(prefixo).replace(u'#', QString::number(n))
                                                      : prefixo + QString::number(n),
                               valor);
    // The directory lives until the function returns, so each iteration overwrites the same file
    // and it is removed afterwards.
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("folha.pdf"));
    for (auto _ : state) {
        layout.prepare();
        layout.exportPdf(pdf);
    }
}

// The two '#' prefixes give the shelf label two location fields per position, such as
// "5localizacao1" and "5localizacao2".
void BM_Folha22Prateleira(benchmark::State& state)
{
    PrepararEPdf(state, "TFProdutosA4MOD2", "frxREtiqueta22x1A4", 22,
                 {{QStringLiteral("codproduto"), QStringLiteral("Cód.: 123456")},
                  {QStringLiteral("#localizacao1"), QStringLiteral("Prat: A-12-B")},
                  {QStringLiteral("#localizacao2"), QStringLiteral("C-4")},
                  {QStringLiteral("descricao"), DescricaoLonga}});
}
void BM_Folha16Oferta(benchmark::State& state)
{
    PrepararEPdf(state, "TFProdutosA4MOD3", "frxREtiqueta16x1A4", 16,
                 {{QStringLiteral("nomeproduto"), DescricaoLonga},
                  {QStringLiteral("preco"), QStringLiteral("R$ 1.234,50")},
                  {QStringLiteral("unidademedida"), QStringLiteral("KG")}});
}
void BM_Folha20Datas(benchmark::State& state)
{
    // The description is cut to 50 characters here, so this sheet is timed with a shorter text
    // than the other three.
    PrepararEPdf(state, "TDMModelosEtiqueta", "frxRA420EtMOD1", 20,
                 {{QStringLiteral("produto"), DescricaoLonga.left(50)},
                  {QStringLiteral("fabricacao"), QStringLiteral("Data Fab.: 01/12/2026")},
                  {QStringLiteral("validade"), QStringLiteral("Data Val.: 01/03/2027")},
                  {QStringLiteral("preco"), QStringLiteral("Valor: R$ 1.234,50")}});
}
void BM_Folha7Pesados(benchmark::State& state)
{
    PrepararEPdf(state, "TDMModelosEtiqueta", "frxRA47EtMOD1", 7,
                 {{QStringLiteral("produto"), DescricaoLonga},
                  {QStringLiteral("preco"), QStringLiteral("R$ 12.345,67")},
                  {QStringLiteral("peso"), QStringLiteral(" / 1500g")},
                  {QStringLiteral("codigo"), QStringLiteral("123456")},
                  {QStringLiteral("validade"), QStringLiteral("Validade.: 31/01/2027")}});
}

// Milliseconds match the 50 ms limit each sheet is held to.
BENCHMARK(BM_Folha22Prateleira)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Folha16Oferta)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Folha20Datas)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Folha7Pesados)->Unit(benchmark::kMillisecond);

} // namespace
