// GoogleTest entry point of a test program: runs one group of its cases (VIRNAK_TEST_GROUP) inside a Qt
// application object on the main thread, or, without a group named, every group in turn, each in a
// process of its own.
#include "support/test_groups.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr const char* kGroupVariable = "VIRNAK_TEST_GROUP";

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

const VirnakTestGroup* findGroup(std::string_view name) {
    for (const VirnakTestGroup* group = kVirnakTestGroups; group->name != nullptr; ++group)
        if (name == group->name) return group;
    return nullptr;
}

/// True when `file` (as the compiler saw it: absolute, or relative to the build folder) is `source`,
/// a path from the source root.
bool isSource(std::string_view file, std::string_view source) {
    if (file.size() < source.size() || file.substr(file.size() - source.size()) != source) return false;
    return file.size() == source.size() || file[file.size() - source.size() - 1] == '/';
}

bool groupHasFile(const VirnakTestGroup& group, std::string_view file) {
    for (const char* const* source = group.sources; *source != nullptr; ++source)
        if (isSource(file, *source)) return true;
    return false;
}

/// Narrows the case filter to the cases of `group`. Fails when a case belongs to no group of this program,
/// so that no case goes unrun.
bool selectGroup(const VirnakTestGroup& group) {
    std::string others;
    const auto* unit = ::testing::UnitTest::GetInstance();
    for (int s = 0; s < unit->total_test_suite_count(); ++s) {
        const auto* suite = unit->GetTestSuite(s);
        for (int t = 0; t < suite->total_test_count(); ++t) {
            const auto* info = suite->GetTestInfo(t);
            const std::string_view file = info->file();
            if (groupHasFile(group, file)) continue;
            bool owned = false;
            for (const VirnakTestGroup* other = kVirnakTestGroups; other->name != nullptr && !owned; ++other)
                owned = groupHasFile(*other, file);
            if (!owned) {
                std::fprintf(stderr, "%s.%s (%s) is in none of this program's test groups\n", info->test_suite_name(),
                             info->name(), info->file());
                return false;
            }
            if (!others.empty()) others += ':';
            others += std::string(info->test_suite_name()) + '.' + info->name();
        }
    }
    if (others.empty()) return true;
    // "positive-negative": the other groups' cases join the negative patterns.
    const std::string filter = GTEST_FLAG_GET(filter);
    const auto dash = filter.find('-');
    std::string positive = filter.substr(0, dash);
    if (positive.empty()) positive = "*";
    std::string negative = dash == std::string::npos ? std::string() : filter.substr(dash + 1);
    if (!negative.empty()) negative += ':';
    GTEST_FLAG_SET(filter, positive + '-' + negative + others);
    return true;
}

/// Runs this program once per group, with the same arguments; fails when any run fails.
int runEveryGroup(char** argv) {
    int status = 0;
    for (const VirnakTestGroup* group = kVirnakTestGroups; group->name != nullptr; ++group) {
        setenv(kGroupVariable, group->name, 1);
        pid_t child = 0;
        if (posix_spawn(&child, "/proc/self/exe", nullptr, nullptr, argv, environ) != 0) {
            std::perror("posix_spawn");
            return 1;
        }
        int result = 0;
        if (waitpid(child, &result, 0) != child || !WIFEXITED(result) || WEXITSTATUS(result) != 0) status = 1;
    }
    unsetenv(kGroupVariable);
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    const char* groupName = std::getenv(kGroupVariable);
    if (groupName == nullptr || *groupName == '\0') {
        if (kVirnakTestGroups[0].name != nullptr && kVirnakTestGroups[1].name == nullptr)
            groupName = kVirnakTestGroups[0].name;
        else
            return runEveryGroup(argv);
    }
    const VirnakTestGroup* group = findGroup(groupName);
    if (group == nullptr) {
        std::fprintf(stderr, "no test group %s in this program\n", groupName);
        return 2;
    }
    for (const char* const* entry = group->environment; *entry != nullptr; ++entry) {
        const QByteArray assignment(*entry);
        const auto eq = assignment.indexOf('=');
        if (eq > 0) qputenv(assignment.left(eq).constData(), assignment.mid(eq + 1));
    }
    // Without a display the GUI tests use the offscreen platform, also when ctest only lists them.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    if (!selectGroup(*group)) return 1;
    std::unique_ptr<QCoreApplication> app;
    if (group->gui)
        app = std::make_unique<QApplication>(argc, argv);
    else
        app = std::make_unique<QCoreApplication>(argc, argv);
    // The name each group's program had, where settings and state folders derive from it.
    QCoreApplication::setApplicationName(QString::fromUtf8(group->name));
    if (group->gui) previousHandler = qInstallMessageHandler(failOnBrokenPaint);
    return RUN_ALL_TESTS();
}
