/*
 * Runs two table-driven checks on the command-line conversion: splitting a whole line into UTF-8
 * arguments with the program name dropped, and turning one wide string into UTF-8. Each row
 * carries an input, the expected bytes and a name that becomes the test's suffix and is what a
 * failure prints. Both tables exercise the cut at kMaxArgumentUnits with texts built by Repeat.
 */
#include "command_line.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace host {
namespace {

using testing::Repeat;

struct ArgumentCase {
    const char* name;
    std::wstring commandLine;
    std::vector<std::string> expected;
};

void PrintTo(const ArgumentCase& value, std::ostream* out) {
    *out << value.name;
}

class CommandLineArgumentsTest : public ::testing::TestWithParam<ArgumentCase> {};

TEST_P(CommandLineArgumentsTest, SplitsAndConvertsWithoutTheProgramName) {
    EXPECT_EQ(ArgumentsFromCommandLine(GetParam().commandLine.c_str()), GetParam().expected);
}

const std::wstring kProgram = L"\"C:\\Program Files\\virnak\\virnak.exe\"";
const std::wstring kLoneHigh(1, wchar_t(0xD83D));

// An argument that cannot be converted becomes an empty string instead of vanishing, so "c" stays
// the second argument.
INSTANTIATE_TEST_SUITE_P(
    Table, CommandLineArgumentsTest,
    ::testing::Values(
        ArgumentCase{"CharacterAndName", kProgram + L" --character Hunter1", {"--character", "Hunter1"}},
        ArgumentCase{"QuotedBlanks", kProgram + L" \"New Hunter\" x", {"New Hunter", "x"}},
        ArgumentCase{"NoArguments", kProgram, {}},
        ArgumentCase{"EmptyQuoted", kProgram + L" \"\" y", {"", "y"}},
        ArgumentCase{"NonAscii", kProgram + L" \u30cf\u30f3\u30bf\u30fc \U0001F98A", {"\xe3\x83\x8f\xe3\x83\xb3\xe3\x82\xbf\xe3\x83\xbc", "\xf0\x9f\xa6\x8a"}},
        ArgumentCase{"UnpairedSurrogateKeepsItsPlace", kProgram + L" a" + kLoneHigh + L"b c", {"", "c"}},
        ArgumentCase{"LongArgumentCut", kProgram + L" " + Repeat(L"a", 40000) + L" z",
                     {Repeat("a", kMaxArgumentUnits), "z"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct Utf8Case {
    const char* name;
    std::wstring text;
    std::string expected;
};

void PrintTo(const Utf8Case& value, std::ostream* out) {
    *out << value.name;
}

class ToUtf8Test : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(ToUtf8Test, Converts) {
    EXPECT_EQ(ToUtf8(GetParam().text.c_str()), GetParam().expected);
}

// The limit counts UTF-16 units and is odd, 32767. In PairsOnly, 16383 pairs take 32766 units and
// the last unit stays unused. In PairEndingAtTheLimit, 32765 letters and one pair fill it exactly,
// so only "zz" is lost.
INSTANTIATE_TEST_SUITE_P(
    Table, ToUtf8Test,
    ::testing::Values(
        Utf8Case{"Empty", L"", ""},
        Utf8Case{"Ascii", L"--character", "--character"},
        Utf8Case{"Pair", L"\U0001F98A", "\xf0\x9f\xa6\x8a"},
        Utf8Case{"LoneLowSurrogate", std::wstring(1, wchar_t(0xDC00)) + L"x", ""},
        Utf8Case{"AtTheLimit", Repeat(L"b", kMaxArgumentUnits), Repeat("b", kMaxArgumentUnits)},
        Utf8Case{"FortyThousandUnits", Repeat(L"a", 40000), Repeat("a", kMaxArgumentUnits)},
        // The pair at units 32767 and 32768 would be split by the cut: it is left out whole.
        Utf8Case{"CutBeforeAStraddlingPair", Repeat(L"a", kMaxArgumentUnits - 1) + L"\U0001F98A" + Repeat(L"a", 100),
                 Repeat("a", kMaxArgumentUnits - 1)},
        Utf8Case{"PairsOnly", Repeat(L"\U0001F98A", 20000), Repeat("\xf0\x9f\xa6\x8a", (kMaxArgumentUnits - 1) / 2)},
        Utf8Case{"PairEndingAtTheLimit", Repeat(L"a", kMaxArgumentUnits - 2) + L"\U0001F98A" + L"zz",
                 Repeat("a", kMaxArgumentUnits - 2) + "\xf0\x9f\xa6\x8a"}),
    [](const auto& info) { return std::string(info.param.name); });

// The table cannot hold this case, since c_str() of its std::wstring is never null.
TEST(ToUtf8Test, NoTextGivesEmpty) {
    EXPECT_EQ(ToUtf8(nullptr), "");
}

}  // namespace
}  // namespace host
