// What the preloaded clone keeps true in a thread build's test program: after a QProcess start, memory written
// before a thread starts and used under one mutex is no race (without the library the runtime reported one
// there). Run without the library, the program says so and runs nothing.
#include <gtest/gtest.h>

#include <QProcess>

#include <memory>
#include <mutex>
#include <thread>

namespace {

TEST(CloneNofork, AProcessStartLeavesTheOrderOfLaterAccessesSeen)
{
    QProcess filho;
    filho.start(QStringLiteral("true"), {});
    ASSERT_TRUE(filho.waitForFinished(30000));
    for (int volta = 0; volta < 200; ++volta) {
        struct Dados {
            std::mutex trava;
            int valor = 0;
        };
        auto dados = std::make_unique<Dados>();
        dados->valor = 1; // before the thread starts
        std::thread linha([&dados] {
            const std::lock_guard trava(dados->trava);
            ++dados->valor;
        });
        {
            const std::lock_guard trava(dados->trava);
            ++dados->valor;
        }
        linha.join();
        EXPECT_EQ(dados->valor, 3);
    }
}

} // namespace
