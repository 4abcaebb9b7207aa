// GoogleTest entry point that runs the cases inside a Qt application object on the main thread.
#include <gtest/gtest.h>

#include <QByteArray>

#ifdef VIRNAK_TEST_GUI
#include <QApplication>
#include <QString>
#include <cstdio>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

// The variables the build lists for this program, "NAME=value", ending with nullptr.
extern const char* const kVirnakTestEnvironment[];

#ifdef VIRNAK_TEST_GUI
namespace {

QtMessageHandler previousHandler = nullptr;

/// A paint that did not happen as intended (two painters on one device, a graphics effect drawn
/// without its painter, a painter restored more often than saved): the case in which it shows fails.
bool isBrokenPaint(const QString& message) {
    return message.startsWith(QLatin1String("QPainter::begin: A paint device can only be painted by one painter")) ||
           message.startsWith(QLatin1String("QWidgetEffectSourcePrivate::")) ||
           message.startsWith(QLatin1String("QPainter::restore: Unbalanced save/restore"));
}

void failOnBrokenPaint(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtWarningMsg && isBrokenPaint(message) && ::testing::UnitTest::GetInstance()->current_test_info())
        ADD_FAILURE() << "painting went wrong: " << message.toStdString();
    if (previousHandler)
        previousHandler(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

}  // namespace
#endif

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
#ifdef VIRNAK_TEST_GUI
    previousHandler = qInstallMessageHandler(failOnBrokenPaint);
#endif
    return RUN_ALL_TESTS();
}
