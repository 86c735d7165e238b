// Entity JSON and gzip text on the sizes a synchronisation page and a large change feed reach.
#include "Compartilhados/ORM/DTO/CodigoBarra.h"
#include "Compartilhados/ORM/Json/JsonBr.h"
#include "Compartilhados/ORM/vxEntidade.h"
#include "Compartilhados/ORM/vxFuncoesSQL.h"
#include "platform/rtl/DateTime.h"

#include <benchmark/benchmark.h>

namespace {

// Both the list size and the count LeJson and AnalisaJson expect back.
constexpr int Quantidade = 10000;

TObjectList<TCodigoBarra> lista()
{
    TObjectList<TCodigoBarra> l;
    // Created_at advances by i/1440 of a day, one minute per entity, and Updated_at by two
    // minutes; for i = 1440 Created_at is one day after base.
    const rtl::TDateTime base = rtl::encodeDate(2024, 3, 5) + rtl::encodeTime(10, 20, 30);
    for (int i = 0; i < Quantidade; ++i) {
        auto cb = l.Add();
        cb->Empresa_id = 1;
        cb->Codcodigobarra = i + 1;
        cb->Codproduto = 100000 + i;
        // The number is padded to ten digits, so every code has 13 characters; for i = 5 it is
        // "7891000000005".
        cb->Codigobarra = QStringLiteral("789%1").arg(1000000000 + i, 10, 10, QLatin1Char('0'));
        // Fatorbaixa cycles through 1 to 12, and Indicedesconto runs from 0 to 24.75 in steps of
        // 0.25.
        cb->Fatorbaixa = 1 + i % 12;
        cb->Indicedesconto = (i % 100) / 4.0;
        cb->Campo1 = QStringLiteral("Gerado pelo sistema");
        cb->Status = QStringLiteral("ativo");
        cb->Created_at = TDataHora(base + i / 1440.0);
        cb->Updated_at = TDataHora(base + i / 720.0);
    }
    return l;
}

void EscreveJson(benchmark::State& state)
{
    const auto l = lista();
    qsizetype tamanho = 0;
    for (auto _ : state) {
        const QString json = TJsonBr::ObjectListToJsonString(l);
        // Holds the last iteration's length in QChars, which the counter reports as "bytes".
        tamanho = json.size();
        benchmark::DoNotOptimize(json.constData());
    }
    state.counters["bytes"] = double(tamanho);
}
BENCHMARK(EscreveJson)->Unit(benchmark::kMillisecond);

void LeJson(benchmark::State& state)
{
    // The JSON is built once outside the loop, so only the parse and the filling of entities are
    // timed.
    const QString json = TJsonBr::ObjectListToJsonString(lista());
    for (auto _ : state) {
        auto l = TJsonBr::JsonToObjectList<TCodigoBarra>(json);
        if (!l || l->Count() != Quantidade)
            state.SkipWithError("lista lida incompleta");
        benchmark::DoNotOptimize(l.get());
    }
}
BENCHMARK(LeJson)->Unit(benchmark::kMillisecond);

// The parser alone, to tell its share of the read from the filling of entities.
void AnalisaJson(benchmark::State& state)
{
    const QString json = TJsonBr::ObjectListToJsonString(lista());
    for (auto _ : state) {
        // Parses into the document alone, with no entities built, for comparison with LeJson.
        const TJsonData doc(json);
        if (doc.Count() != Quantidade)
            state.SkipWithError("documento incompleto");
    }
}
BENCHMARK(AnalisaJson)->Unit(benchmark::kMillisecond);

// About 1 MB of entity JSON.
QString textoDeUmMega()
{
    const QString json = TJsonBr::ObjectListToJsonString(lista());
    QString texto = json;
    // Repeats the JSON until it reaches a million characters, then cuts to exactly 1,000,000; the
    // cut may fall inside an entity, which compression does not care about.
    while (texto.size() < 1000000)
        texto += json;
    return texto.left(1000000);
}

void CompactaGzip(benchmark::State& state)
{
    const QString texto = textoDeUmMega();
    for (auto _ : state)
        benchmark::DoNotOptimize(CompactaTextoGzip(texto).size());
    // Counts QChars of input per iteration as the bytes processed.
    state.SetBytesProcessed(state.iterations() * texto.size());
}
BENCHMARK(CompactaGzip)->Unit(benchmark::kMillisecond);

void DescompactaGzip(benchmark::State& state)
{
    const QString texto = textoDeUmMega();
    // Compressed once before the loop; each iteration checks that decompression gives back the
    // original length.
    const QString gz = CompactaTextoGzip(texto);
    for (auto _ : state) {
        if (DescompactaTextoGzip(gz).size() != texto.size())
            state.SkipWithError("texto descompactado diferente");
    }
    state.SetBytesProcessed(state.iterations() * texto.size());
    // Reports the size of the compressed text beside the million characters it came from.
    state.counters["gzip_base64"] = double(gz.size());
}
BENCHMARK(DescompactaGzip)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
