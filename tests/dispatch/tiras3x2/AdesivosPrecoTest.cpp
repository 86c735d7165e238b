// The MOD 16 price stickers as pure rules: which entry each position of each job shows and how many copies
// the job has, and the four texts of a sticker.
#include "dispatch/rules/AdesivosPreco.h"

#include <gtest/gtest.h>

namespace {

// A job as "[112]x1": the entry of positions 1 to 3 (0 = blank) and the copies.
std::string escrever(const std::vector<LinhaAdesivos>& jobs)
{
    std::string s;
    for (const LinhaAdesivos& j : jobs) {
        s += '[';
        for (int e : j.entradas)
            s += char('0' + e);
        s += "]x" + std::to_string(j.copias) + ' ';
    }
    return s;
}

TEST(AdesivosPreco, EveryEntryGetsExactlyItsStickersInReadingOrder)
{
    const struct {
        std::array<int, 3> quantidades;
        const char* jobs;
    } casos[] = {
        {{4, 4, 2}, "[111]x1 [122]x1 [223]x1 [300]x1 "},
        {{1, 1, 1}, "[123]x1 "},
        {{6, 0, 0}, "[111]x2 "},
        {{7, 0, 0}, "[111]x2 [100]x1 "},
        {{3, 3, 3}, "[111]x1 [222]x1 [333]x1 "},
        {{2, 0, 0}, "[110]x1 "},           // the pending row is not completed by entry 3
        {{1, 1, 0}, "[120]x1 "},
        {{1, 0, 5}, "[133]x1 [333]x1 "},   // entry 3 fills the pending row only with its own stickers
        {{0, 0, 4}, "[333]x1 [300]x1 "},   // its last row is not made up with extra stickers
        {{0, 0, 8}, "[333]x2 [330]x1 "},
        {{2, 7, 0}, "[112]x1 [222]x2 "},
        {{0, 0, 0}, ""},
        {{-3, 2, 0}, "[220]x1 "},          // a count below 1 prints nothing for its entry
        {{9999, 0, 1}, "[111]x3333 [300]x1 "},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << c.quantidades[0] << ' ' << c.quantidades[1] << ' ' << c.quantidades[2]);
        const std::vector<LinhaAdesivos> jobs = DistribuirAdesivos(c.quantidades);
        EXPECT_EQ(escrever(jobs), c.jobs);
        std::array<int, 3> impressos{};
        for (const LinhaAdesivos& j : jobs)
            for (int e : j.entradas)
                if (e > 0)
                    impressos[size_t(e - 1)] += j.copias;
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(impressos[i], std::max(0, c.quantidades[i])) << "entry " << i + 1;
    }
}

TEST(AdesivosPreco, AStickerShowsItsPricesAsMoneyOrNothingWithoutACashPrice)
{
    using rtl::Currency;
    EXPECT_EQ(TextosDoAdesivo(Currency::fromCents(1250), Currency::fromCents(125)),
              (TextosAdesivo{QStringLiteral("R$ 1,25"), QStringLiteral("R$ 12,50"), QStringLiteral("Cartão"),
                             QStringLiteral("10x")}));
    EXPECT_EQ(TextosDoAdesivo(Currency::fromCents(123450), Currency::fromCents(12345)).avista,
              QStringLiteral("R$ 1.234,50"));
    EXPECT_EQ(TextosDoAdesivo(Currency::fromCents(123450), Currency::fromCents(12345)).aprazo,
              QStringLiteral("R$ 123,45"));
    EXPECT_EQ(TextosDoAdesivo(Currency(), Currency::fromCents(100)), TextosAdesivo{});
    EXPECT_EQ(TextosDoAdesivo(Currency::fromCents(-100), Currency()), TextosAdesivo{});
}

} // namespace
