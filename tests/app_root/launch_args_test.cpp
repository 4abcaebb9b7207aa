#include <gtest/gtest.h>

#include <optional>

#include "launch_args.h"

namespace {

using app::LaunchArgs;

struct ParseCase {
    const char* name;
    QStringList args;
    LaunchArgs expected;
};

void PrintTo(const ParseCase& c, std::ostream* os) {
    *os << c.name;
}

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

}  // namespace
