/*
 * Runs the built program as a separate process and judges it from outside, by its exit code, its
 * error output and the report the probe application writes. A test installs the probe as
 * data/app.so or leaves it out, then calls run(), which waits for the program to end; the exit
 * code and the report mean something only after that. The tests expect exit code 0 for a normal
 * run, 1 when the application library is missing and 2 when a password stands on the command line.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include "window_geometry.h"
#include "support/required_service.h"

namespace {

/// The real program copied into a fresh folder with a chosen data/app.so (or none).
class ProgramTest : public testing::Test {
protected:
    void SetUp() override {
        display = qEnvironmentVariable("VIRNAK_TEST_DISPLAY");
        VIRNAK_REQUIRE_SERVICE(!display.isEmpty(), "VIRNAK_TEST_DISPLAY is not set");
        ASSERT_TRUE(folder.isValid());
        // QFile::copy creates no folders, so data must exist before an application is installed
        // into it.
        ASSERT_TRUE(QDir(folder.path()).mkpath("data"));
        ASSERT_TRUE(QFile::copy(VIRNAK_PROGRAM, program()));
    }

    QString program() const { return folder.filePath("virnak"); }
    QString report() const { return folder.filePath("report.json"); }
    // QFile::copy does not overwrite, so this works once per test. A failed assertion here leaves
    // only this function, not the test that called it.
    void installApplication(const char* library) { ASSERT_TRUE(QFile::copy(library, folder.filePath("data/app.so"))); }

    /// Runs the program on the test display; false when it did not end in time.
    bool run(const QStringList& args, const QString& fontDpi = {}) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", display);
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("VIRNAK_PROBE_REPORT", report());
        // A scale set in the tester's own environment would change the geometry the tests compare.
        // QT_FONT_DPI is removed below for the same reason when no value is chosen.
        env.remove("QT_SCALE_FACTOR");
        // The X11 and D-Bus libraries keep some memory to the end; our own code is leak-checked in process.
        env.insert("ASAN_OPTIONS", "detect_leaks=0");
        if (fontDpi.isEmpty())
            env.remove("QT_FONT_DPI");
        else
            env.insert("QT_FONT_DPI", fontDpi);
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(QDir::tempPath());  // the program finds data/ beside itself
        process.start(program(), args);
        // The bytes are buffered until the program runs, and the channel closes only after they
        // are written. The program therefore reads them and then meets the end of its input
        // instead of waiting for more.
        process.write(standardInput);
        process.closeWriteChannel();
        // The limit is 90 seconds. The answer is also false when the program could not be started.
        return process.waitForFinished(90000);
    }

    // A missing or unreadable report gives an empty object, which differs from any report the
    // probe writes.
    QJsonObject readReport() const {
        QFile file(report());
        if (!file.open(QIODevice::ReadOnly)) return {};
        return QJsonDocument::fromJson(file.readAll()).object();
    }

    QString display;
    QByteArray standardInput;  // what the program reads on standard input, which then ends
    QTemporaryDir folder;
    // Declared after the folder and so destroyed before it: QProcess kills a program that is still
    // running before its folder is removed.
    QProcess process;
};

struct DisplayCase {
    const char* name;
    const char* fontDpi;  // empty: the display's own
};

// gtest finds this function by its name and prints the case's name in messages instead of its raw
// bytes.
void PrintTo(const DisplayCase& c, std::ostream* os) {
    *os << c.name;
}

class ProgramOnDisplay : public ProgramTest, public testing::WithParamInterface<DisplayCase> {};

TEST_P(ProgramOnDisplay, passesItsArgumentsAndShowsTheWindowAfterTheFirstFrameAtTheDisplaysScale) {
    installApplication(VIRNAK_PROBE_APP);
    ASSERT_TRUE(run({"--character", "Hunter 1"}, GetParam().fontDpi));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();

    const QJsonObject observed = readReport();
    // Without a report every check below would compare with empty values, so the test stops here
    // and shows what the program wrote to its error output.
    ASSERT_FALSE(observed.isEmpty()) << process.readAllStandardError().toStdString();
    EXPECT_EQ(observed["args"].toArray(), (QJsonArray{"--character", "Hunter 1"}));
    EXPECT_EQ(observed["characterName"].toString(), "Hunter 1");
    EXPECT_TRUE(observed["hiddenAtFirstFrame"].toBool());
    EXPECT_EQ(observed["title"].toString(), "virnak");

    // The test does not know the display's own DPI, so the expected rectangle is worked out from
    // the DPI the probe observed. Only a chosen value, such as 144, is checked against the report
    // itself.
    const unsigned dpi = static_cast<unsigned>(observed["dpi"].toInt());
    if (*GetParam().fontDpi != '\0') {
        EXPECT_EQ(dpi, QString(GetParam().fontDpi).toUInt());
    }
    const QRect expected = host::scaledWindowRect({10, 10}, {1280, 720}, dpi);
    EXPECT_EQ(observed["geometry"].toArray(),
              (QJsonArray{expected.x(), expected.y(), expected.width(), expected.height()}));
}

INSTANTIATE_TEST_SUITE_P(Dpi, ProgramOnDisplay,
                         testing::Values(DisplayCase{"displayDefault", ""}, DisplayCase{"dpi144", "144"}),
                         [](const testing::TestParamInfo<DisplayCase>& info) { return std::string(info.param.name); });

struct PasswordCase {
    const char* name;
    QStringList args;
};

void PrintTo(const PasswordCase& c, std::ostream* os) {
    *os << c.name;
}

class PasswordOnCommandLine : public ProgramTest, public testing::WithParamInterface<PasswordCase> {};

// Anyone on the machine can read a command line: the program stops with a message before the
// application (or the toolkit) starts, whichever way the password got there.
TEST_P(PasswordOnCommandLine, isRefusedBeforeTheApplicationStarts) {
    installApplication(VIRNAK_PROBE_APP);
    // The probe would end the program normally as well, so it is the exit code, the message and
    // the missing report below that show the refusal.
    ASSERT_TRUE(run(GetParam().args)) << "the program ran on with a password on its command line";
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 2);
    const QString errors = QString::fromUtf8(process.readAllStandardError());
    EXPECT_TRUE(errors.contains("refusing to start")) << errors.toStdString();
    // The message must name the accepted way, a password read from standard input.
    EXPECT_TRUE(errors.contains("--password -")) << errors.toStdString();
    // The refusal must not repeat the password, which would only copy it to one more place.
    EXPECT_FALSE(errors.contains("hunter-pass")) << errors.toStdString();
    // The probe writes this file once it has started, so its absence shows that the application
    // never got that far.
    EXPECT_FALSE(QFile::exists(report()));
}

// Each case hides the password from a simpler check. In "--account --password hunter-pass" a
// reader that pairs keys with values would take "--password" as the account and miss what follows,
// and a later "--password -" must not excuse an earlier password.
INSTANTIATE_TEST_SUITE_P(
    Arguments, PasswordOnCommandLine,
    testing::Values(
        PasswordCase{"withAccount", {"--account", "hunter@example.test", "--password", "hunter-pass"}},
        PasswordCase{"aloneWithCharacter", {"--password", "hunter-pass", "--character", "Hunter 1"}},
        PasswordCase{"laterStandardInputDoesNotHideIt", {"--password", "hunter-pass", "--password", "-"}},
        PasswordCase{"afterAKeyTakenAsAValue", {"--account", "--password", "hunter-pass"}},
        PasswordCase{"attachedWithAnEqualsSign", {"--account", "hunter@example.test", "--password=hunter-pass"}},
        PasswordCase{"attachedInLastPlace", {"--password=hunter-pass"}},
        PasswordCase{"attachedBeforeStandardInput", {"--password=hunter-pass", "--password", "-"}}),
    [](const testing::TestParamInfo<PasswordCase>& info) { return std::string(info.param.name); });

// A password on standard input, and a "--password" with nothing after it, start the program as usual.
TEST_F(ProgramTest, passwordFromStandardInputOrWithoutAValueStarts) {
    installApplication(VIRNAK_PROBE_APP);
    for (const QStringList& args : {QStringList{"--account", "hunter@example.test", "--password", "-"},
                                    QStringList{"--account", "hunter@example.test", "--password"}}) {
        // Both rounds share one folder, so the first report must go or the second round could pass
        // by reading it.
        QFile::remove(report());
        standardInput = "hunter-pass\n";
        ASSERT_TRUE(run(args));
        EXPECT_EQ(process.exitCode(), 0) << args.join(' ').toStdString() << ": "
                                         << process.readAllStandardError().toStdString();
        // The arguments reach the application unchanged, with the "-" still in its place.
        EXPECT_EQ(readReport()["args"].toArray(), QJsonArray::fromStringList(args));
    }
}

// No application is installed here, so data stays empty.
TEST_F(ProgramTest, withoutTheApplicationLibraryExitsWithOne) {
    ASSERT_TRUE(run({"--character", "Hunter 1"}));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_FALSE(QFile::exists(report()));
}

}  // namespace
