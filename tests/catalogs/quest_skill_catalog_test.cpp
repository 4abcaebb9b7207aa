/*
 * Covers the quest texts, the skill table, the choice of a learned skill per tier and the messages
 * for a failed skill. Each lookup has its own answer for an unknown key: a quest id becomes its
 * own title, a missing skill row is null, a tier without a learned skill is nullopt and an unknown
 * failure reason gives a general sentence. Callers depend on these differences, so the fallbacks
 * are tested next to the normal values.
 */
#include <gtest/gtest.h>

#include <QSet>
#include <QStringList>
#include <set>

#include "catalog_ids.h"
#include "game_data/quest_catalog.h"
#include "game_data/skill_catalog.h"

namespace catalogs {
namespace {

using l10n::Lang;

// Used by the fallback tests below. A language added to Lang is not picked up by itself and has to
// be added here too.
constexpr Lang kEveryLang[] = {Lang::En, Lang::Ko, Lang::Ja, Lang::Zh};

TEST(QuestCatalog, titlesAndDescriptionsInEachLanguage) {
    EXPECT_EQ(questTitle(Lang::En, u"quest_chrome"), "Assemble the Chrome Set");
    EXPECT_EQ(questTitle(Lang::Ko, u"quest_1"), "망가진 배터리 회수");
    EXPECT_EQ(questTitle(Lang::Ja, u"quest_skill_3"), "分散戦闘網の復旧");
    EXPECT_EQ(questTitle(Lang::Zh, u"quest_4"), "获取数据碎片");
    EXPECT_EQ(questDesc(Lang::En, u"quest_2"), "Gather 5 scrap parts to receive 20 attack speed potions.");
    EXPECT_EQ(questDesc(Lang::Zh, u"quest_3"), "带来3个受损电路板即可获得20个暴击药水。");
    EXPECT_TRUE(questDesc(Lang::Ko, u"quest_skill_2").startsWith("아스트라의 연구에는"));
}

TEST(QuestCatalog, unknownIdsAreTheirOwnTitleWithoutDescription) {
    for (const QString& id : {QString("quest_5"), QString(" quest_1"), QString("Quest_1"), QString()}) {
        for (Lang lang : kEveryLang) {
            // The id comes back exactly as passed, with its leading space or capital letter. An
            // empty id therefore gives an empty title.
            EXPECT_EQ(questTitle(lang, id), id);
            EXPECT_TRUE(questDesc(lang, id).isEmpty());
        }
    }
}

TEST(SkillCatalog, sixteenSkillsInTableOrder) {
    EXPECT_EQ(idsOf(kSkillCatalog),
              (QStringList{"skill_scatter_burst", "skill_flame_vortex", "skill_overcurrent_field",
                           "skill_energy_shield", "skill_signal_jammer", "skill_data_glitch",
                           "skill_plasma_shot", "skill_homing_missile", "skill_orbital_strike",
                           "skill_hijack_drone", "skill_party_heal", "skill_party_attack", "skill_party_crit",
                           "skill_party_defense", "skill_party_mana", "skill_party_haste"}));
}

TEST(SkillCatalog, rowsCarryCostsAndTimings) {
    const SkillDef* missile = kSkillCatalog.find(u"skill_homing_missile");
    ASSERT_NE(missile, nullptr);
    EXPECT_EQ(missile->mpCost, 18);
    EXPECT_EQ(missile->cooldownSec, 10);
    EXPECT_STREQ(missile->tier, "advanced");
    EXPECT_EQ(missile->delaySec, 1);
    const SkillDef* drone = kSkillCatalog.find(u"skill_hijack_drone");
    ASSERT_NE(drone, nullptr);
    EXPECT_EQ(drone->durationSec, 20);
    const SkillDef* overcurrent = kSkillCatalog.find(u"skill_overcurrent_field");
    const SkillDef* haste = kSkillCatalog.find(u"skill_party_haste");
    // drone was already asserted above; the two new pointers are the ones that need the check
    // before they are read.
    ASSERT_TRUE(overcurrent && haste && drone);
    // Icons and colours may repeat between skills, so neither can serve as a key.
    EXPECT_EQ(overcurrent->icon, haste->icon);
    EXPECT_EQ(drone->color, haste->color);
    EXPECT_EQ(kSkillCatalog.find(u"skill_unknown"), nullptr);
}

TEST(SkillCatalog, labelsAreTheLongFormsInEachLanguage) {
    const SkillDef* heal = kSkillCatalog.find(u"skill_party_heal");
    ASSERT_NE(heal, nullptr);
    // A row has a short name as well as the longer label meant for display. Here the English label
    // adds "Protocol" to the name.
    EXPECT_STREQ(heal->name, "Emergency Repair");
    EXPECT_EQ(heal->displayLabel(Lang::En), "Emergency Repair Protocol");
    EXPECT_EQ(heal->displayLabel(Lang::Ko), "긴급 복구 프로토콜");
    EXPECT_EQ(heal->displayDesc(Lang::Ja),
              "自分と周囲のパーティメンバー(20m以内)の最大HPの40%を即時回復する。");
    const SkillDef* shot = kSkillCatalog.find(u"skill_plasma_shot");
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->displayLabel(Lang::Zh), "等离子射击");
}

TEST(SkillCatalog, rowWithoutTextsFallsBackToItsShortName) {
    // Built here instead of found in the table, so the fallback can be tested while the real rows
    // keep their texts.
    const SkillDef custom{"skill_test", "Test Shot", 0xE0B6, 0xFF000000, 1, 1, "basic", 0, 0};
    for (Lang lang : kEveryLang) {
        EXPECT_EQ(custom.displayLabel(lang), "Test Shot");
        EXPECT_TRUE(custom.displayDesc(lang).isEmpty());
    }
}

TEST(LearnedSkillOfTier, takesTheEarliestRowOfTheTier) {
    // The set has no order of its own, so the table decides. For "basic", skill_scatter_burst in
    // row 1 beats skill_plasma_shot in row 7; for "party", skill_party_crit in row 13 beats
    // skill_party_mana in row 15.
    const QSet<QString> learned{"skill_plasma_shot", "skill_scatter_burst", "skill_party_mana",
                                "skill_party_crit"};
    EXPECT_EQ(learnedSkillOfTier(learned, u"basic"), "skill_scatter_burst");
    EXPECT_EQ(learnedSkillOfTier(learned, u"party"), "skill_party_crit");
    EXPECT_EQ(learnedSkillOfTier(learned, u"advanced"), std::nullopt);

    // An ordered set is accepted too. It sorts skill_party_crit first, but that id belongs to
    // another tier and must be passed over.
    const std::set<QString> reversed{"skill_party_crit", "skill_plasma_shot"};
    EXPECT_EQ(learnedSkillOfTier(reversed, u"basic"), "skill_plasma_shot");
}

TEST(LearnedSkillOfTier, nothingForEmptyOrUnknownSets) {
    const QSet<QString> empty;
    // Holds a tier name and an empty string as if they were skill ids. Neither may match the tier
    // being asked for.
    const QSet<QString> unknown{"skill_x", "basic", ""};
    for (const char16_t* tier : {u"basic", u"advanced", u"party", u"legendary"}) {
        EXPECT_EQ(learnedSkillOfTier(empty, tier), std::nullopt);
        EXPECT_EQ(learnedSkillOfTier(unknown, tier), std::nullopt);
    }
}

TEST(SkillFailText, knownReasonsAndTheGenericFallback) {
    EXPECT_EQ(skillFailText(Lang::En, u"no_mp"), "Not enough MP");
    EXPECT_EQ(skillFailText(Lang::Ko, u"cooldown"), "아직 재사용 대기 중입니다");
    EXPECT_EQ(skillFailText(Lang::Ja, u"not_learned"), "まだ習得していないプロトコルです");
    EXPECT_EQ(skillFailText(Lang::Zh, u"skill_learned"), "已习得该协议");
    // Reasons are matched exactly, so "NO_MP" gets the general text although "no_mp" has its own.
    for (const char16_t* reason : {u"", u"busy", u"NO_MP"}) {
        EXPECT_EQ(skillFailText(Lang::En, reason), "Cannot use right now");
        EXPECT_EQ(skillFailText(Lang::Zh, reason), "现在无法使用");
    }
}

}  // namespace
}  // namespace catalogs
