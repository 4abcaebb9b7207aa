// Decoding the leaderboard answers, the speedrun times and the rank badges.
#include <gtest/gtest.h>

#include "features/game/sheets/leaderboard_requests.h"
#include "features/game/sheets/leaderboard_views.h"

namespace {

using sheets::LevelRow;
using sheets::SpeedRow;

// Rows stay in the order 3, 1, 0 and are not sorted by rank. Fractions are cut, so 12.9 reads as
// 12. A missing rank becomes 0, a missing or null name becomes empty and a missing level becomes
// 1, while a level that is present stays even at -4. Unknown fields are ignored.
TEST(LeaderboardDecode, RecordsKeepTheServersOrderAndTakeDefaults) {
    const auto rows = sheets::decodeTopLevel(QStringLiteral(
        R"({"records":[{"rank":3,"name":"Cy","lv":12.9},{"rank":1},{"name":null,"lv":-4,"extra":true}]})"));
    ASSERT_TRUE(rows) << rows.failure().text().toStdString();
    EXPECT_EQ(*rows, (std::vector<LevelRow>{{3, "Cy", 12}, {1, "", 1}, {0, "", -4}}));

    // Speedrun ranks are cut the same way, 2.7 to 2, and a missing time reads as 0.
    const auto speed = sheets::decodeSpeedrun(QStringLiteral(R"({"records":[{"rank":2.7,"name":"Bo"}]})"));
    ASSERT_TRUE(speed);
    EXPECT_EQ(*speed, (std::vector<SpeedRow>{{2, "Bo", 0}}));
}

// No payload, no records field and null records all count as success with zero rows, as distinct
// from a failed decode.
TEST(LeaderboardDecode, AnAbsentOrEmptyAnswerHasNoRows) {
    for (const std::optional<QString>& payload : {std::optional<QString>(), std::optional(QStringLiteral("{}")),
                                                  std::optional(QStringLiteral(R"({"records":null})"))}) {
        const auto rows = sheets::decodeTopLevel(payload);
        ASSERT_TRUE(rows);
        EXPECT_TRUE(rows->empty());
    }
}

// One bad element refuses everything: the valid row "A" is not returned when a 3 follows it.
TEST(LeaderboardDecode, AnyMalformedPartFailsTheWholeAnswer) {
    for (const char* payload : {
             "[]",                                   // not an object
             "not json",                             //
             R"({"records":{}})",                    // records not a list
             R"({"records":[{"name":"A"},3]})",      // an element not an object
             R"({"records":[{"name":5}]})",          // a name not text
             R"({"records":[{"rank":"1"}]})",        // a rank not a number
             R"({"records":[{"lv":"high"}]})",       // a level not a number
         }) {
        SCOPED_TRACE(payload);
        EXPECT_FALSE(sheets::decodeTopLevel(QString::fromUtf8(payload)));
    }
    EXPECT_FALSE(sheets::decodeSpeedrun(QStringLiteral(R"({"records":[{"elapsed_ms":"1s"}]})")));
}

TEST(FormatElapsed, ReadsInEachLanguage) {
    struct Case {
        std::int64_t ms;
        const char* lang;
        const char* text;
    };
    // Milliseconds are dropped, so 59,999 shows 59 seconds, and negative times show as zero. Hours
    // appear only when there are some, and minutes are then padded to two digits: 3,725 seconds is
    // 1h 02m 05s. Hours never roll over into days, and an unknown language such as "fr" reads as
    // English.
    const Case cases[] = {
        {59'999, "en", "0m 59s"},
        {3'600'000, "en", "1h 00m 00s"},
        {3'725'000, "en", "1h 02m 05s"},
        {-5, "en", "0m 00s"},
        {605'000, "en", "10m 05s"},
        {3'725'000, "ko", "1시간 02분 05초"},
        {65'000, "ko", "1분 05초"},
        {3'725'000, "ja", "1時間 02分 05秒"},
        {65'000, "ja", "1分 05秒"},
        {3'725'000, "zh", "1小时 02分 05秒"},
        {65'000, "zh", "1分 05秒"},
        {3'725'000, "fr", "1h 02m 05s"},
        {360'000'000'000, "en", "100000h 00m 00s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lang) + " " + std::to_string(c.ms));
        EXPECT_EQ(sheets::formatElapsed(c.ms, QString::fromLatin1(c.lang)), QString::fromUtf8(c.text));
    }
}

TEST(RankBadge, PodiumColoursAndSizes) {
    struct Case {
        std::int64_t rank;
        QRgb colour;
        int size;
    };
    // Colour and size follow different rules. Ranks 0 and -2 get the grey of the ranks below the
    // podium but keep the large size 18; only ranks above 3 drop to 14.
    const Case cases[] = {
        {1, 0xFFFFD700, 18}, {2, 0xFFC0C0C0, 18}, {3, 0xFFCD7F32, 18},
        {4, 0xFF969696, 14}, {250, 0xFF969696, 14}, {0, 0xFF969696, 18}, {-2, 0xFF969696, 18},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rank);
        EXPECT_EQ(sheets::rankBadgeStyle(c.rank), (sheets::RankBadgeStyle{QColor::fromRgba(c.colour), c.size}));
    }
}

}  // namespace
