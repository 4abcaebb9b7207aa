// The test lab's pure helpers: the last-run line of a card and the choice of the bot character.
#include <gtest/gtest.h>

#include "features/test_lab/test_lab_page.h"

namespace {

// Checks helpers that need no page, fixture or server: each test passes literal input and compares
// the returned value. They cover how elapsed time is worded, how one bot is picked from a list,
// and the fixed scenario table.
TEST(FormatLastRun, countsSecondsThenMinutesThenHours) {
    // This constructor reads the date and time as local time, so the formatter has to convert back
    // to local time to print 09:05:07.
    const std::int64_t t = QDateTime(QDate(2026, 12, 14), QTime(9, 5, 7)).toMSecsSinceEpoch();
    struct Case {
        std::int64_t elapsedMs;
        const char* ago;
    };
    // Units are cut, not rounded: 59'999 ms is still 59s, 60'000 is the first minute, and 3 h 5 s
    // reads 3h.
    for (const Case c : {Case{0, "0s ago"}, Case{59'999, "59s ago"}, Case{60'000, "1m ago"},
                         Case{(59 * 60 + 59) * 1000, "59m ago"}, Case{3600'000, "1h ago"},
                         Case{3 * 3600'000 + 5000, "3h ago"}})
        EXPECT_EQ(test_lab::formatLastRun(t, t + c.elapsedMs), QStringLiteral("🕒 09:05:07 (%1)").arg(c.ago))
            << c.elapsedMs;
}

TEST(FindBot, isTheFirstCharacterNamedExactlyBotLab) {
    using character::Character;
    using character::CharacterGender;
    // The first entry rules out a prefix match, and the second "bot_lab" shows that list order
    // decides between equal names.
    const QList<Character> list{Character("a", "bot_lab2", CharacterGender::male),
                                Character("b", "bot_lab", CharacterGender::female),
                                Character("c", "bot_lab", CharacterGender::male)};
    ASSERT_TRUE(test_lab::findBot(list));
    EXPECT_EQ(test_lab::findBot(list)->id(), "b");
    EXPECT_FALSE(test_lab::findBot({Character("d", "Bot_lab", CharacterGender::male)}));
}

TEST(ScenarioMeta, fiveScenariosInTheLabsOrderEachWithItsOwnColour) {
    QStringList ids;
    QSet<QRgb> colours;
    for (const auto& meta : test_lab::testScenarios()) {
        ids.push_back(meta.id);
        colours.insert(meta.color.rgb());
    }
    EXPECT_EQ(ids, (QStringList{"manual-wasd", "auto-hunt", "boss-test", "death-cycle", "stress-test"}));
    // The set drops equal colours, so five entries mean no two scenarios share one.
    EXPECT_EQ(colours.size(), 5);
    EXPECT_FALSE(test_lab::scenarioMeta("unknown"));
}

}  // namespace
