// What the trade overlay lists and shows, from an inventory and the offers: rows, lines, banner and
// typed quantities.
#include <gtest/gtest.h>

#include "features/game/sheets/trade_rows.h"

namespace {

using sheets::TradeBanner;

// Mixes the cases the row functions must tell apart: positive, zero and negative potion counts,
// and gear that is partly worn, wholly worn or down to 0. One worn copy leaves 2 of the 3 armors
// free and none of the single weapon.
zone::InventoryState inventory() {
    zone::InventoryState inv;
    inv.hpPotions = 3;
    inv.runPotions = 0;
    inv.aspdPotions = 2;
    inv.critPotions = -1;
    inv.stackables.set(QStringLiteral("s2_armor"), 3);
    inv.stackables.set(QStringLiteral("s1_weapon"), 1);
    inv.stackables.set(QStringLiteral("s1_accessory"), 0);
    inv.armor = QStringLiteral("s2_armor");
    inv.weapon = QStringLiteral("s1_weapon");
    return inv;
}

// Counts of 0 and -1 give no row. The offer leaves the maximum at the 3 owned and lowers what is
// available to 3 - 2 = 1.
TEST(TradeRows, potionsWithoutCountAreLeftOutAndTheOfferLowersWhatIsAvailable) {
    zone::TradeOffer own;
    own.potions.set(QStringLiteral("potion_hp"), 2);
    const auto rows = sheets::tradePotionRows(inventory(), own, l10n::Lang::En);
    // Fatal on purpose, since the indexing below would run past the end of a shorter list.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].id, QStringLiteral("potion_hp"));
    EXPECT_EQ(rows[0].offered, 2);
    EXPECT_EQ(rows[0].maximum, 3);
    EXPECT_EQ(rows[0].available, 1);
    // The row for aspdPotions goes by the id potion_atkspeed.
    EXPECT_EQ(rows[1].id, QStringLiteral("potion_atkspeed"));
    EXPECT_FALSE(rows[1].disabled);
}

TEST(TradeRows, equippedCopiesCannotBeOfferedButAnOfferedOneCanBeTakenBack) {
    zone::TradeOffer own;
    own.gear.set(QStringLiteral("s1_weapon"), 1);
    const auto rows = sheets::tradeGearRows(inventory(), own, l10n::Lang::En);
    ASSERT_EQ(rows.size(), 2) << "a count of 0 gets no row";
    // Sorted by id: s1_weapon before s2_armor.
    EXPECT_EQ(rows[0].id, QStringLiteral("s1_weapon"));
    EXPECT_TRUE(rows[0].disabled);
    // One owned less one worn gives 0, so nothing can be added, though the copy already offered
    // still counts as 1 below.
    EXPECT_EQ(rows[0].maximum, 0);
    EXPECT_TRUE(rows[0].label.endsWith(QStringLiteral(" (Equipped)"))) << rows[0].label.toStdString();
    EXPECT_EQ(rows[0].offered, 1) << "still offered, so minus stays usable";
    EXPECT_EQ(rows[1].id, QStringLiteral("s2_armor"));
    EXPECT_EQ(rows[1].maximum, 2) << "three owned, one worn";
    EXPECT_FALSE(rows[1].label.contains(QStringLiteral("Equipped")));
    // Rows come from the inventory and not from the offer: with nothing owned, the weapon still on
    // offer gets no row.
    EXPECT_TRUE(sheets::tradeGearRows(zone::InventoryState{}, own, l10n::Lang::Ko).isEmpty());
}

// Gear is set first, so the potions' lead must come from the function. potion_run is set before
// potion_mystery, which an alphabetical order would turn round.
TEST(TradeOfferLines, potionsFirstThenGearInServerOrderWithUnknownIdsAsThemselves) {
    zone::TradeOffer offer;
    offer.gear.set(QStringLiteral("s2_armor"), 2);
    offer.potions.set(QStringLiteral("potion_run"), 1);
    offer.potions.set(QStringLiteral("potion_mystery"), 4);
    const auto lines = sheets::tradeOfferLines(offer, l10n::Lang::En);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[1].label, QStringLiteral("potion_mystery"));
    EXPECT_EQ(lines[1].count, 4);
    EXPECT_EQ(lines[2].count, 2);
}

// The own flag comes first, the partner's second; the four pairs cover both flags completely.
TEST(TradeBannerFor, followsBothReadyFlags) {
    EXPECT_EQ(sheets::tradeBannerFor(false, false), TradeBanner::none);
    EXPECT_EQ(sheets::tradeBannerFor(true, false), TradeBanner::waitingForPeer);
    EXPECT_EQ(sheets::tradeBannerFor(false, true), TradeBanner::peerConfirmed);
    EXPECT_EQ(sheets::tradeBannerFor(true, true), TradeBanner::finalizing);
}

// The current value counts when nothing is typed: "" with 3 stays 3. A typed "0" is a real answer
// and gives 0. Digits too long for an int clamp to the maximum of 5 rather than falling back to 1,
// spaces around the number are dropped, and a maximum of 0 turns 7 into 0.
TEST(ParseTradeQuantity, readsDigitsWithFallbacksAndClamps) {
    struct Case {
        const char* text;
        int current;
        int maximum;
        int expected;
    };
    const Case cases[] = {
        {"2", 1, 5, 2},
        {"0", 3, 5, 0},
        {"9", 1, 5, 5},
        {"", 3, 5, 3},
        {"99999999999999999999", 1, 5, 5},
        {" 4 ", 1, 5, 4},
        {"7", 1, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sheets::parseTradeQuantity(QString::fromLatin1(c.text), c.current, c.maximum), c.expected) << c.text;
}

}  // namespace
