// The test harness itself: the offscreen application runs and the fonts the layouts name resolve to
// metric-compatible faces, so text widths on labels match what the shop's printers show.
#include "tests/support/Servers.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>

TEST(Harness, RunsOnTheOffscreenPlatform)
{
    EXPECT_EQ(QGuiApplication::platformName(), QStringLiteral("offscreen"));
}

TEST(Harness, LayoutFontsResolveToMetricCompatibleFaces)
{
    struct Case { const char* asked; const char* family; };
    const Case cases[] = {{"Arial", "Liberation Sans"}, {"Times New Roman", "Liberation Serif"},
                          {"Courier New", "Liberation Mono"}};
    for (const auto& c : cases) {
        QFont f(QString::fromLatin1(c.asked));
        EXPECT_EQ(QFontInfo(f).family(), QString::fromLatin1(c.family)) << c.asked;
    }
}
