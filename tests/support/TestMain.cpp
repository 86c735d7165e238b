// One main() for every test program: a QApplication on the offscreen platform (set by CTest, defaulted
// here for runs by hand), so widget, picture and printing code works in any suite.
#include <QApplication>
#include <QLocale>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("ImprimeEtiquetaTestes"));
    QApplication::setApplicationName(QStringLiteral("ImprimeEtiquetaTestes"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
