/*
 * Covers the small records behind the on-screen controls: the five quick slots, and the modes for
 * auto combat, pad placement and party display. The slots are checked through their
 * comma-separated form and through single assignments, with a listener recording each change. The
 * modes are checked through their names, their text forms and, for auto combat, the translated
 * texts.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game_data/auto_combat_mode.h"
#include "game_data/control_pad_placement.h"
#include "game_data/party_hud_mode.h"
#include "game_data/quick_slots.h"

namespace {

using hud::QuickSlotList;
using hud::QuickSlots;

TEST(QuickSlots, storedFormReadsFiveTrimmedItems) {
    struct Case {
        const char* csv;
        QuickSlotList expected;
    };
    // The result has five items whatever the input: missing ones are filled with empty text, a
    // sixth is dropped, and an item of blanks trims to an empty slot.
    const Case cases[] = {
        {"potion_hp, ,potion_crit", {"potion_hp", "", "potion_crit", "", ""}},
        {"a,b,c,d,e,f", {"a", "b", "c", "d", "e"}},
        {"", {"", "", "", "", ""}},
        {" potion_run \t,,,,potion_hp", {"potion_run", "", "", "", "potion_hp"}},
        {"elixir_unknown", {"elixir_unknown", "", "", "", ""}},  // not checked against the potion table
    };
    // A new QuickSlots already holds default potions, so the empty-text case also shows that
    // reading replaces them all.
    for (const Case& c : cases) {
        QuickSlots quick;
        quick.fromCsv(c.csv);
        EXPECT_EQ(quick.value(), c.expected) << c.csv;
    }
    QuickSlots quick;
    EXPECT_EQ(quick.toCsv(), QStringLiteral("potion_hp,potion_atkspeed,potion_crit,potion_run,"));
    quick.fromCsv("x,,y");
    // Writing gives all five slots, so the two empty ones at the end leave trailing commas.
    EXPECT_EQ(quick.toCsv(), QStringLiteral("x,,y,,"));
}

TEST(QuickSlots, assignAndSlotAtStayInsideTheFiveSlots) {
    QuickSlots quick;
    std::vector<QuickSlotList> heard;
    const auto subscription = quick.listen([&](const QuickSlotList& value) { heard.push_back(value); });
    quick.assign(5, QStringLiteral("potion_hp"));
    quick.assign(-1, QStringLiteral("potion_hp"));
    // An index outside 0 to 4 is ignored without notifying, and listening alone does not deliver
    // the current value.
    EXPECT_TRUE(heard.empty());
    quick.assign(4, QStringLiteral("potion_hp"));
    quick.assign(0, std::nullopt);
    ASSERT_EQ(heard.size(), 2u);
    // Each notice carries the whole list, so the second still shows slot 4 from the first.
    // Assigning nullopt stores empty text.
    EXPECT_EQ(heard[1], (QuickSlotList{"", "potion_atkspeed", "potion_crit", "potion_run", "potion_hp"}));
    EXPECT_EQ(quick.slotAt(4), QStringLiteral("potion_hp"));
    // An empty slot and an index out of range both read as nullopt, so the caller cannot tell them
    // apart.
    EXPECT_EQ(quick.slotAt(0), std::nullopt);
    EXPECT_EQ(quick.slotAt(5), std::nullopt);
    EXPECT_EQ(quick.slotAt(-1), std::nullopt);
}

TEST(ControlRecords, namesAndTextForms) {
    EXPECT_EQ(name(hud::AutoCombatMode::magnetic), QStringLiteral("magnetic"));
    EXPECT_EQ(toString(hud::AutoCombatMode::off), QStringLiteral("AutoCombatMode.off"));
    EXPECT_EQ(hud::autoCombatModeFromName(QStringLiteral("magnetic")), hud::AutoCombatMode::magnetic);
    // An unknown or absent name falls back to off, so a stored value that is not recognised does
    // not start automatic attacks.
    EXPECT_EQ(hud::autoCombatModeFromName(QStringLiteral("auto_hunt")), hud::AutoCombatMode::off);
    EXPECT_EQ(hud::autoCombatModeFromName(std::nullopt), hud::AutoCombatMode::off);

    EXPECT_EQ(toString(hud::ControlPadPlacement::leftBottom),
              QStringLiteral("ControlPadPlacement.leftBottom"));
    EXPECT_EQ(hud::controlPadPlacementFromName(QStringLiteral("rightCenter")),
              hud::ControlPadPlacement::rightCenter);
    // Names match by exact case. Here and for the party density an unknown name gives nullopt,
    // leaving the fallback to the caller.
    EXPECT_EQ(hud::controlPadPlacementFromName(QStringLiteral("RightCenter")), std::nullopt);

    EXPECT_EQ(toString(hud::PartyHudDensity::detailed), QStringLiteral("PartyHudDensity.detailed"));
    EXPECT_EQ(hud::partyHudDensityFromName(QStringLiteral("compact")), hud::PartyHudDensity::compact);
    EXPECT_EQ(hud::partyHudDensityFromName(QStringLiteral("dense")), std::nullopt);
}

TEST(ControlRecords, autoCombatTextsInFourLanguages) {
    using l10n::Lang;
    // The wording is compared exactly, so changing one of these texts means changing it here too.
    EXPECT_EQ(label(hud::AutoCombatMode::off, Lang::Ko), QString::fromUtf8("끄기 (수동)"));
    EXPECT_EQ(label(hud::AutoCombatMode::magnetic, Lang::En),
              QStringLiteral("Auto-attack nearby after arrival"));
    EXPECT_EQ(description(hud::AutoCombatMode::off, Lang::Zh), QString::fromUtf8("不使用自动攻击。"));
    EXPECT_EQ(description(hud::AutoCombatMode::magnetic, Lang::Ja),
              QString::fromUtf8(
                  "目的地に到着すると、その場で射程内のモンスターを自動攻撃します。移動中は攻撃しません。"));
}

}  // namespace
