// GoogleTest entry point of a test program: runs one group of its cases (VIRNAK_TEST_GROUP) inside a Qt
// application object on the main thread, or, without a group named, every group in turn, each in a
// process of its own.
#include "support/test_display.h"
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

#include <fcntl.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "base/address_sanitizer_options.h"

extern char** environ;

namespace {

constexpr const char* kGroupVariable = "VIRNAK_TEST_GROUP";
constexpr std::string_view kSanitizerOptions = "ASAN_OPTIONS=";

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

/// The group this process runs: the one VIRNAK_TEST_GROUP names, or the program's only one.
const VirnakTestGroup* chosenGroup() {
    const char* name = std::getenv(kGroupVariable);
    if (name != nullptr && *name != '\0') return findGroup(name);
    if (kVirnakTestGroups[0].name != nullptr && kVirnakTestGroups[1].name == nullptr) return &kVirnakTestGroups[0];
    return nullptr;
}

bool groupHasFile(const VirnakTestGroup& group, std::string_view file) {
    for (const char* const* source = group.sources; *source != nullptr; ++source)
        if (isSource(file, *source)) return true;
    return false;
}

/// True when a test display was given and `group` has a file whose cases draw on it.
bool usesTestDisplay(const VirnakTestGroup& group) {
    if (!testing_support::testDisplayGiven()) return false;
    for (const char* file : testing_support::displayUsers())
        if (groupHasFile(group, file)) return true;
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
    const std::string positive = dash == 0 || filter.empty() ? std::string(1, '*') : filter.substr(0, dash);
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

namespace {

/// True when `text` starts with `prefix`; plain code the sanitizers do not instrument, for use before
/// they are set up.
__attribute__((no_sanitize("address", "undefined"))) bool startsWithEarly(const char* text, const char* prefix) {
    for (; *prefix != '\0'; ++text, ++prefix)
        if (*text != *prefix) return false;
    return true;
}

__attribute__((no_sanitize("address", "undefined"))) bool equalEarly(const char* a, const char* b) {
    return startsWithEarly(a, b) && startsWithEarly(b, a);
}

/// The value of VIRNAK_TEST_GROUP, read from /proc/self/environ: the sanitizer asks for its defaults from
/// the program's pre-init step, before the C library has set up `environ`, so getenv finds nothing yet.
/// Raw system calls, since the sanitizer's interceptors of open and read are not set up either.
__attribute__((no_sanitize("address", "undefined"))) const char* groupNameEarly() {
    static char value[256];
    static char entry[sizeof(value) + 32];
    const long fd = syscall(SYS_openat, AT_FDCWD, "/proc/self/environ", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    bool found = false;
    unsigned long length = 0;
    char chunk[4096];
    for (long got; !found && (got = syscall(SYS_read, fd, chunk, sizeof(chunk))) > 0;) {
        for (long i = 0; i < got && !found; ++i) {
            if (chunk[i] != '\0') {
                if (length + 1 < sizeof(entry)) entry[length++] = chunk[i];
                continue;
            }
            entry[length] = '\0';
            if (startsWithEarly(entry, "VIRNAK_TEST_GROUP=")) {
                const char* text = entry + sizeof("VIRNAK_TEST_GROUP=") - 1;
                unsigned long n = 0;
                for (; text[n] != '\0' && n + 1 < sizeof(value); ++n) value[n] = text[n];
                value[n] = '\0';
                found = true;
            }
            length = 0;
        }
    }
    syscall(SYS_close, fd);
    return found ? value : nullptr;
}

/// `text` and then `more` into `out` (at most `size` - 1 characters); uninstrumented, as above.
__attribute__((no_sanitize("address", "undefined"))) void joinEarly(char* out, std::size_t size, const char* text,
                                                                    const char* more) {
    std::size_t n = 0;
    for (; *text != '\0' && n + 1 < size; ++text) out[n++] = *text;
    for (; *more != '\0' && n + 1 < size; ++more) out[n++] = *more;
    out[n] = '\0';
}

/// The chosen group's ASAN_OPTIONS entry, or "". The sanitizer asks before it is set up, so this reads
/// the constant table with uninstrumented code only.
__attribute__((no_sanitize("address", "undefined"))) const char* groupOptionsEarly() {
    const char* name = groupNameEarly();
    const VirnakTestGroup* group = nullptr;
    for (const VirnakTestGroup* candidate = kVirnakTestGroups; candidate->name != nullptr; ++candidate) {
        if (name != nullptr && *name != '\0' ? equalEarly(candidate->name, name) : candidate == kVirnakTestGroups)
            group = candidate;
    }
    // Without a name only a program of one group has a chosen group.
    if (group == nullptr || ((name == nullptr || *name == '\0') && kVirnakTestGroups[1].name != nullptr)) return "";
    for (const char* const* entry = group->environment; *entry != nullptr; ++entry)
        if (startsWithEarly(*entry, "ASAN_OPTIONS=")) return *entry + sizeof("ASAN_OPTIONS=") - 1;
    return "";
}

}  // namespace

/// The address sanitizer's defaults: those of every program of ours, then the chosen group's ASAN_OPTIONS
/// entry.
extern "C" __attribute__((no_sanitize("address", "undefined"))) const char* __asan_default_options() {
    static char options[1024];
    joinEarly(options, sizeof(options), VIRNAK_ADDRESS_SANITIZER_OPTIONS ":", groupOptionsEarly());
    return options;
}

int main(int argc, char** argv) {
    const char* groupName = std::getenv(kGroupVariable);
    if ((groupName == nullptr || *groupName == '\0') && chosenGroup() == nullptr) return runEveryGroup(argv);
    const VirnakTestGroup* group = chosenGroup();
    if (group == nullptr) {
        std::fprintf(stderr, "no test group %s in this program\n", groupName);
        return 2;
    }
    for (const char* const* entry = group->environment; *entry != nullptr; ++entry) {
        // The sanitizer's options are this program's defaults, not its children's.
        if (std::string_view(*entry).starts_with(kSanitizerOptions)) continue;
        const QByteArray assignment(*entry);
        const auto eq = assignment.indexOf('=');
        if (eq > 0) qputenv(assignment.left(eq).constData(), assignment.mid(eq + 1));
    }
    // A group whose cases draw on the test display uses it; the others, and every group without a
    // display, use the offscreen platform, also when ctest only lists them.
    if (usesTestDisplay(*group)) {
        qputenv("DISPLAY", qgetenv("VIRNAK_TEST_DISPLAY"));
        qputenv("QT_QPA_PLATFORM", "xcb");
    } else if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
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
