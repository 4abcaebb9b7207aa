/*
 * Pins the landmark catalogue: how free text is matched to a place, which district code a text
 * yields, how ids are looked up and what the prompt block says. Matching text goes through
 * resolveLandmark, which tolerates case and spacing, whereas landmarkById takes an exact id.
 * Several checks depend on the order of the table, both for breaking ties and for the line numbers
 * of the prompt block, so moving or adding a row affects them.
 */
#include "game_data/landmark_catalog.h"

#include <gtest/gtest.h>

#include <QSet>
#include <QStringList>
#include <optional>

namespace {

// Reduces the landmark pointer to its id, with nullopt for no match, so that a failed row shows an
// id instead of an address.
std::optional<QString> resolvedId(const QString& text) {
    const game::Landmark* landmark = game::resolveLandmark(text);
    return landmark ? std::optional<QString>(landmark->id) : std::nullopt;
}

TEST(LandmarkCatalog, resolvesTheLongestAliasWithTiesToTableOrder) {
    struct Case {
        QString text;
        std::optional<QString> id;
    };
    // Aliases are compared with white space removed, and length is counted in that form: "강남역 6번
    // 출구로" contains 강남역6번출구 with 7 characters, which beats 강남역 with 3. Where lengths are equal, as
    // with cherry and jangan at 6, the earlier table row wins, whichever word comes first in the
    // text.
    const Case cases[] = {
        {"", std::nullopt},
        {" \t\n", std::nullopt},
        {QString::fromUtf8("\u3000\u00a0"), std::nullopt},
        {"let's go to the moon", std::nullopt},
        {"Safe Zone", "safe"},
        {"safezone", "safe"},
        {"세이프 존", "safe"},
        {"관악산 가자", "kwanak_mountain"},               // 관악산 (3) beats 관악 (2)
        {"강남역 6번 출구로", "gangnam_station_exit_6"},  // 강남역6번출구 (7) beats 강남역 (3)
        {"강남역으로 가줘", "gangnam_station"},           // inside a longer word; 강남역 beats 강남
        {"gangnam station exit 7 please", "gangnam_station_exit_7"},
        {"jangan cherry", "gangdong_cherry_blossoms"},  // cherry and jangan both 6: the earlier row wins
        {"cherry jangan", "gangdong_cherry_blossoms"},  // the position in the text does not matter
        {"GWANAK", "kwanak"},
        {"LIBRARY", "gangdong_library"},
        {"프로 포즈 벽", "dongdaemun_proposal_wall"},
        // White space of any kind between the words, lower-casing of the whole text.
        {QString::fromUtf8("강남역\u00a06번\u3000출구"), "gangnam_station_exit_6"},
        {QString::fromUtf8("SAFE\u2003ZONE"), "safe"},
        {QString::fromUtf8("Exit\u20287"), "gangnam_station_exit_7"},
    };
    for (const Case& c : cases) EXPECT_EQ(resolvedId(c.text), c.id) << c.text.toStdString();
}

TEST(LandmarkCatalog, districtCodesFoldKwanakIntoGwanak) {
    struct Case {
        const char* text;
        std::optional<QString> code;
    };
    const Case cases[] = {
        {"gwanak", "gwanak"},  // alias of the district row "kwanak", whose code is "kwanak"
        {"관악", "gwanak"},        {"관악산", "gwanak"},  // a hunting ground that carries "gwanak" already
        {"보라매 공원", "gwanak"}, {"안전지대", std::nullopt},  // the safe zone has no district
        {"반포", "banpo"},         {"연습", "practice"},       {"강남역 7번 출구", "gangnam"},
        {"nowhere", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(game::districtCodeOf(QString::fromUtf8(c.text)), c.code) << c.text;
    ASSERT_NE(game::landmarkById("kwanak"), nullptr);
    // The row itself keeps kwanak; the change to gwanak happens only in what districtCodeOf
    // returns. The hunting sub-zones are matched by the row's spelling, so altering it here would
    // cut them off from their district.
    EXPECT_EQ(game::landmarkById("kwanak")->districtCode, QStringLiteral("kwanak"));
}

TEST(LandmarkCatalog, idsAreExactAndComplete) {
    EXPECT_EQ(game::kLandmarks().size(), 34u);
    EXPECT_EQ(game::kLandmarkIds().size(), 34);
    EXPECT_EQ(game::landmarkById("Safe"), nullptr);
    EXPECT_EQ(game::landmarkById(""), nullptr);
    const game::Landmark* station = game::landmarkById("gangnam_station");
    ASSERT_NE(station, nullptr);
    EXPECT_EQ(station->cm(), QPointF(4418, -2280));
    EXPECT_EQ(station->koName, QString::fromUtf8("강남역"));
    EXPECT_EQ(game::landmarkById("safe")->kind, game::LandmarkKind::safe);
    EXPECT_EQ(game::landmarkById("gangnam_station_exit_6")->kind, game::LandmarkKind::waypoint);
}

TEST(LandmarkCatalog, promptBlockListsEveryPlace) {
    // Splitting after the final line feed leaves an empty last element, which is taken off before
    // the lines are counted.
    QStringList lines = game::landmarkIntentBlock().split(u'\n');
    ASSERT_EQ(lines.takeLast(), QString());  // every line ends with a line feed
    ASSERT_EQ(lines.size(), 34);
    EXPECT_EQ(lines[0], QString::fromUtf8(
                            "- safe | 안전지대 | 안전지대 | 별칭: 안전지대, 안전 지대, 세이프존, 세이프 존"));
    EXPECT_EQ(lines[1], QString::fromUtf8("- practice | 연습 사냥터 | 사냥터 | 등장:Scrap | 별칭: 연습 "
                                          "사냥터, 연습사냥터, 연습장, 연습 사냥"));
    EXPECT_EQ(lines[26],
              QString::fromUtf8(
                  "- gangnam_station_exit_6 | 강남역 6번 출구 | 이동지점 | 별칭: 강남역 6번 출구, 강남역 "
                  "6번출구, 강남역6번출구, 6번 출구"));
    EXPECT_EQ(lines[28], QString::fromUtf8("- gangdong | 강동 | 사냥터 | 별칭: 강동, gangdong"));
    EXPECT_EQ(lines[33], QString::fromUtf8("- kwanak | 관악 | 사냥터 | 별칭: 관악, kwanak, gwanak"));
    // These nine indices are the safe zone, the exits and the districts. The other 25 of the 34
    // lines have to name a monster, so the check works in both directions.
    const QSet<int> withoutMonsters{0, 26, 27, 28, 29, 30, 31, 32, 33};
    for (int i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i].contains(QString::fromUtf8(" | 등장:")), !withoutMonsters.contains(i)) << i;
}

}  // namespace
