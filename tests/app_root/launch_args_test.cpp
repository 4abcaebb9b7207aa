/*
 * Table-driven checks of how the launch options are read and where the password may come from. The
 * first suite hands argument lists to LaunchArgs::parse and compares the account, password and
 * character name. The second passes the parsed result through withPasswordFromOutside with a
 * hand-built environment and a callback in place of standard input, so the test process's own
 * environment and input play no part. Rows carry their input and expected result together, and a
 * row's name becomes the last part of its test's name.
 */
#include <gtest/gtest.h>

#include <optional>

#include "base/log.h"
#include "state/launch_args.h"

namespace {

using app::LaunchArgs;

// An option that was not given is an empty optional in expected, whose braces list account,
// password and character name in that order: {{}, {}, text("Hunter 1")} expects a character name
// alone.
struct ParseCase {
    const char* name;
    QStringList args;
    LaunchArgs expected;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// ParseCase; without it a failing case would be printed as raw bytes.
void PrintTo(const ParseCase& c, std::ostream* os) {
    *os << c.name;
}

// Returns an engaged optional even for "", which keeps an empty value apart from an option that
// was not given. Reading the bytes as UTF-8 lets the rows hold Korean names.
std::optional<QString> text(const char* value) {
    return QString::fromUtf8(value);
}

class LaunchArgsParse : public testing::TestWithParam<ParseCase> {};

TEST_P(LaunchArgsParse, readsTheOptions) {
    const LaunchArgs parsed = LaunchArgs::parse(GetParam().args);
    EXPECT_EQ(parsed.account, GetParam().expected.account);
    EXPECT_EQ(parsed.password, GetParam().expected.password);
    EXPECT_EQ(parsed.characterName, GetParam().expected.characterName);
}

// The rows fix a scan that moves on by one argument, not by key and value pairs: in "--account
// --password word" the account becomes "--password", and that same argument then acts as a key and
// takes "word". The names end up in test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Arguments, LaunchArgsParse,
    testing::Values(
        ParseCase{"none", {}, {}},
        ParseCase{"character", {"--character", "Hunter 1"}, {{}, {}, text("Hunter 1")}},
        ParseCase{"allThree",
                  {"--account", "a@b.c", "--password", "secret", "--character", "Hunter 1"},
                  {text("a@b.c"), text("secret"), text("Hunter 1")}},
        ParseCase{"valueIsExaminedAsAKeyToo", {"--account", "--password", "word"}, {text("--password"), text("word"), {}}},
        ParseCase{"keyAsTheLastArgumentIsIgnored", {"--account", "a@b.c", "--password"}, {text("a@b.c"), {}, {}}},
        ParseCase{"onlyAKey", {"--character"}, {}},
        ParseCase{"repeatedKeyKeepsTheLastValue", {"--character", "first", "--character", "second"}, {{}, {}, text("second")}},
        ParseCase{"keysAreCaseSensitive", {"--Character", "x", "--ACCOUNT", "y"}, {}},
        ParseCase{"otherWordsAreIgnored", {"play", "--verbose", "--character", "사냥꾼", "extra"}, {{}, {}, text("사냥꾼")}},
        ParseCase{"emptyValueIsGiven", {"--character", ""}, {{}, {}, text("")}},
        ParseCase{"keyWithAttachedValueIsNotAKey", {"--character=Hunter", "x"}, {}}),
    [](const testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

// For environmentPassword, nullptr leaves the variable out while "" sets it to an empty value; the
// rows expect no password from either. An empty stdinLine is input that has already ended.
struct OutsideCase {
    const char* name;
    QStringList args;
    const char* environmentPassword;  // nullptr: VIRNAK_PASSWORD not set
    std::optional<QString> stdinLine;
    std::optional<QString> expected;
    bool readsStdin;
    bool refused = false;  // the literal password is refused with its message
};

void PrintTo(const OutsideCase& c, std::ostream* os) {
    *os << c.name;
}

class LaunchPasswordFromOutside : public testing::TestWithParam<OutsideCase> {};

TEST_P(LaunchPasswordFromOutside, keepsThePasswordOutOfTheProcessList) {
    const OutsideCase& c = GetParam();
    QProcessEnvironment environment;
    if (c.environmentPassword) environment.insert(QString::fromLatin1(app::kPasswordVariable), c.environmentPassword);
    int reads = 0;
    base::LogCapture log;
    // Counting the calls shows whether standard input was consulted at all, since a needless read
    // could leave a user waiting at the terminal.
    const LaunchArgs args = LaunchArgs::parse(c.args).withPasswordFromOutside(environment, [&] {
        ++reads;
        return c.stdinLine;
    });
    EXPECT_EQ(args.password, c.expected);
    EXPECT_EQ(reads, c.readsStdin ? 1 : 0);
    // Settling the password must leave the account as a plain parse gives it, also when the
    // password is refused.
    EXPECT_EQ(args.account, LaunchArgs::parse(c.args).account);
    EXPECT_EQ(log.matching(app::kLiteralPasswordRefused).size(), c.refused ? 1 : 0);
    for (const QString& line : log.lines())
        EXPECT_FALSE(line.contains("s3cret-literal")) << "the refused value is never logged";
}

// The rows also fix the precedence: "-" takes the input line even with the variable set, a literal
// yields no password rather than falling back to the variable, and the variable counts only when
// an account is given.
INSTANTIATE_TEST_SUITE_P(
    Sources, LaunchPasswordFromOutside,
    testing::Values(
        OutsideCase{"environment", {"--account", "a@b.c"}, "from-env", {}, text("from-env"), false},
        OutsideCase{"literalIsRefused", {"--account", "a@b.c", "--password", "s3cret-literal"}, "from-env", {},
                    std::nullopt, false, true},
        OutsideCase{"literalWithoutAccountIsRefused", {"--password", "s3cret-literal"}, nullptr, {}, std::nullopt,
                    false, true},
        OutsideCase{"emptyLiteralIsRefused", {"--account", "a@b.c", "--password", ""}, nullptr, {}, std::nullopt, false,
                    true},
        OutsideCase{"emptyEnvironmentIsNone", {"--account", "a@b.c"}, "", {}, std::nullopt, false},
        OutsideCase{"noAccountNoEnvironment", {"--character", "x"}, "from-env", {}, std::nullopt, false},
        OutsideCase{"standardInput", {"--account", "a@b.c", "--password", "-"}, "from-env", text("from-stdin"),
                    text("from-stdin"), true},
        OutsideCase{"standardInputAtItsEnd", {"--account", "a@b.c", "--password", "-"}, nullptr, std::nullopt,
                    std::nullopt, true},
        // "--password=" is no key the options are read by, but the password stands in the process list all the same.
        OutsideCase{"attachedLiteralIsRefused", {"--account", "a@b.c", "--password=s3cret-literal"}, "from-env", {},
                    std::nullopt, false, true},
        OutsideCase{"attachedLiteralBeforeStandardInputIsRefused",
                    {"--account", "a@b.c", "--password=s3cret-literal", "--password", "-"}, nullptr, text("from-stdin"),
                    std::nullopt, false, true},
        OutsideCase{"attachedInLastPlaceIsRefused", {"--character", "x", "--password=s3cret-literal"}, nullptr, {},
                    std::nullopt, false, true}),
    [](const testing::TestParamInfo<OutsideCase>& info) { return std::string(info.param.name); });

}  // namespace
