/*
 * Checks the rules behind the entry screens by calling them directly with plain values and
 * comparing what they return: field validation, panel placement, the text of upgrade errors and
 * the paragraphs of the terms bodies. The first two run mostly as tables of named or sized cases,
 * the others as single tests. No widget is shown and no event loop is needed, so the order of the
 * tests does not matter.
 */
#include <gtest/gtest.h>

#include "core/auth_error_message.h"
#include "features/auth/entry_layout.h"
#include "features/auth/form_rules.h"
#include "features/auth/guest_gate.h"
#include "features/auth/terms_sheet.h"

namespace {

using l10n::Lang;

// One input for one rule. The rule is a plain function pointer, so a single table covers rules
// that share this signature.
struct RuleCase {
    const char* name;
    std::optional<QString> (*rule)(const QString&, Lang);
    const char* text;
    const char* message;  // nullptr: passes
};

class FieldRules : public ::testing::TestWithParam<RuleCase> {};

TEST_P(FieldRules, giveTheirMessageOrPass) {
    const RuleCase& c = GetParam();
    const auto message = c.rule(QString::fromUtf8(c.text), Lang::En);
    // A null message means the rule must return no value. The dereference in the failure text is
    // evaluated only when that comparison fails, which is when a message exists.
    if (c.message)
        EXPECT_EQ(message, QString::fromUtf8(c.message));
    else
        EXPECT_EQ(message, std::nullopt) << message->toStdString();
}

// The pairs fix where blanks count. Email and the two-character rule ignore the outer ones, so "
// a  " has length 1 and is refused, while the password rule counts them and eight blanks pass. For
// an email, a lone "@" is enough.
INSTANTIATE_TEST_SUITE_P(
    Cases, FieldRules,
    ::testing::Values(RuleCase{"blanksOnlyEmail", entry_rules::emailError, "   ", "Enter your email"},
                      RuleCase{"emailWithoutAt", entry_rules::emailError, "player.example.org", "Invalid email format"},
                      RuleCase{"loneAtPasses", entry_rules::emailError, "@", nullptr},
                      RuleCase{"paddedEmailPasses", entry_rules::emailError, "  a@b.c  ", nullptr},
                      RuleCase{"sevenCharacters", entry_rules::passwordError, "1234567", "Enter at least 8 characters"},
                      RuleCase{"eightBlanksPass", entry_rules::passwordError, "        ", nullptr},
                      RuleCase{"oneLetterBetweenBlanks", entry_rules::atLeastTwoError, "  a  ",
                               "Enter at least 2 characters"},
                      RuleCase{"twoLettersBetweenBlanks", entry_rules::atLeastTwoError, " ab ", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// Empty input fails all three rules, so each call returns its message. The parameterized cases
// register under the Cases prefix, so this plain test can share their suite name.
TEST(FieldRules, speakTheDisplayLanguage) {
    EXPECT_EQ(entry_rules::emailError({}, Lang::Ko), QString::fromUtf8("이메일을 입력하세요"));
    EXPECT_EQ(entry_rules::passwordError({}, Lang::Ja), QString::fromUtf8("8文字以上入力してください"));
    EXPECT_EQ(entry_rules::atLeastTwoError({}, Lang::Zh), QString::fromUtf8("请输入至少2个字符"));
}

struct LayoutCase {
    int width;
    int height;
    bool wide;
};

class PanelLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(PanelLayout, isWideOnlyWhenBroadEnoughAndWiderThanTall) {
    const LayoutCase& c = GetParam();
    EXPECT_EQ(entry::isWideEntryLayout(QSize(c.width, c.height)), c.wide) << c.width << "x" << c.height;
}

// Width 840 is the least that counts as wide, and being wider than tall is not enough: 840x790
// (ratio about 1.063) is wide, 840x800 (exactly 1.05) is not.
INSTANTIATE_TEST_SUITE_P(Cases, PanelLayout,
                         ::testing::Values(LayoutCase{839, 300, false}, LayoutCase{840, 790, true},
                                           LayoutCase{840, 800, false}, LayoutCase{1280, 720, true}));

TEST(PanelLayout, placesThePanelAtItsAlignmentWithinTheInsets) {
    const auto fixed = [](int) { return 300; };
    const auto wide = entry::placeEntryPanel(QSize(1280, 720), {0, 0.18}, {1, 0}, 460, fixed);
    EXPECT_TRUE(wide.wide);
    // The wide alignment {1, 0} puts the panel against the right inset and centres it vertically:
    // left is 1280 - 42 - 460 = 778, top is 28 + 364 / 2 = 210.
    EXPECT_EQ(wide.panel, QRect(1280 - 42 - 460, 28 + (720 - 56 - 300) / 2, 460, 300));
    const auto narrow = entry::placeEntryPanel(QSize(600, 900), {0, 0.18}, {1, 0}, 460, fixed);
    EXPECT_FALSE(narrow.wide);
    // The narrow layout caps the panel at 440 although 460 was asked for. Its horizontal alignment
    // 0 centres it: 18 + 124 / 2 = 80.
    EXPECT_EQ(narrow.panel.width(), 440);
    EXPECT_EQ(narrow.panel.left(), 18 + (600 - 36 - 440) / 2);
    // A panel taller than the screen makes the area scroll.
    const auto tall = entry::placeEntryPanel(QSize(600, 400), {0, 0}, {1, 0}, 460, [](int) { return 900; });
    // The panel stays at the top inset instead of being centred to a negative position, and the
    // content height, 936, includes both insets of 18.
    EXPECT_EQ(tall.panel.top(), 18);
    EXPECT_EQ(tall.contentHeight, 900 + 36);
}

TEST(UpgradeErrors, mapTheInUseCodesAndShowOtherErrorsAsTheyAre) {
    // The message "raw" must not appear for these codes, which shows that the text is chosen by
    // code.
    for (const char* code : {"email-already-in-use", "credential-already-in-use", "provider-already-linked"}) {
        core::AuthError error{QStringLiteral("FirebaseAuthException"), QString::fromLatin1(code), std::nullopt,
                              QStringLiteral("raw")};
        EXPECT_EQ(entry::upgradeErrorText(&error, Lang::En),
                  "This account is already in use. Try logging in with it instead.")
            << code;
    }
    core::AuthError other{QStringLiteral("FirebaseAuthException"), QStringLiteral("weak-password"), std::nullopt,
                          QStringLiteral("[firebase_auth/weak-password] too weak")};
    EXPECT_EQ(entry::upgradeErrorText(&other, Lang::En), "[firebase_auth/weak-password] too weak");
    // With no error at all the text is the bare word "error", in Korean too.
    EXPECT_EQ(entry::upgradeErrorText(nullptr, Lang::Ko), "error");
}

TEST(TermsSheet, bodiesHaveEveryParagraphInEveryLanguage) {
    // Paragraphs are counted by their blank-line separators, so one lost, merged or split in a
    // single translation changes the count. The flag picks the terms (8) or the privacy text (7).
    for (Lang lang : {Lang::En, Lang::Ko, Lang::Ja, Lang::Zh}) {
        EXPECT_EQ(entry::TermsSheet::body(lang, true).split(QStringLiteral("\n\n")).size(), 8);
        EXPECT_EQ(entry::TermsSheet::body(lang, false).split(QStringLiteral("\n\n")).size(), 7);
    }
    EXPECT_TRUE(entry::TermsSheet::body(Lang::En, true).startsWith("Article 1 (Purpose)\nThese terms govern"));
    EXPECT_TRUE(entry::TermsSheet::body(Lang::En, false).endsWith("This policy is effective as of June 12, 2026."));
}

}  // namespace
