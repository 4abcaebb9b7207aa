// GoogleTest entry point that runs the cases inside a Qt application object on the main thread.
#include <gtest/gtest.h>

#include <QByteArray>

#ifdef VIRNAK_TEST_GUI
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

// The variables the build lists for this program, "NAME=value", ending with nullptr.
extern const char* const kVirnakTestEnvironment[];

int main(int argc, char** argv) {
    for (const char* const* entry = kVirnakTestEnvironment; *entry != nullptr; ++entry) {
        const QByteArray assignment(*entry);
        const auto eq = assignment.indexOf('=');
        if (eq > 0) qputenv(assignment.left(eq).constData(), assignment.mid(eq + 1));
    }
    // Without a display the GUI tests use the offscreen platform, also when ctest only lists them.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    TestApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
