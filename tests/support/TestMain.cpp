// One main() for every test program: a QApplication on the offscreen platform (set by CTest, defaulted
// here for runs by hand), so widget, picture and printing code works in any suite.
#include <QApplication>
#include <QLocale>
#include <gtest/gtest.h>

#if defined(__SANITIZE_THREAD__)
#include <cstdio>
#include <dlfcn.h>
#endif

int main(int argc, char** argv)
{
#if defined(__SANITIZE_THREAD__)
    // Without tests/sanitizers' clone_nofork the first QProcess start leaves ThreadSanitizer's runtime with its
    // order of accesses lost (it reports races on memory every use of which is ordered) or dying at the next
    // thread: nothing the run said would be true. The loader only warns when LD_PRELOAD names a missing file.
    if (!dlsym(RTLD_DEFAULT, "etiqueta_clone_nofork_carregado")) {
        std::fprintf(stderr, "ThreadSanitizer build run without libetiqueta_clone_nofork.so preloaded: build the "
                             "target etiqueta_clone_nofork and run the test through ctest (or set LD_PRELOAD to "
                             "tests/sanitizers/libetiqueta_clone_nofork.so of the build)\n");
        return 1;
    }
#endif
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("ImprimeEtiquetaTestes"));
    QApplication::setApplicationName(QStringLiteral("ImprimeEtiquetaTestes"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
