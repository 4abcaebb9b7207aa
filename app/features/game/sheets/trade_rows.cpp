/*
 * Turns an inventory and the offers of a trade into plain row values for drawing, and works out
 * the status banner and a typed quantity. No state is kept: the row builders look labels, glyphs
 * and colours up in the potion and gear catalogs and return new lists. Offered counts come from
 * the own offer and limits from the inventory, so the rows have to be built again when either
 * changes.
 */
#include "features/game/sheets/trade_rows.h"

#include <QByteArray>
#include <algorithm>
#include <charconv>
#include <limits>

#include "features/game/sheets/trade_texts.h"
#include "game_data/gear_catalog.h"
#include "game_data/gear_slots.h"
#include "game_data/potion_catalog.h"

namespace sheets {

namespace {

const QColor kLightBlue(130, 190, 255);

QColor colourOf(std::uint32_t argb) { return QColor::fromRgba(argb); }

struct PotionLook {
    QString label;
    QString shortLabel;
    char32_t icon;
    QColor colour;
};
PotionLook potionLook(const QString& id, l10n::Lang lang) {
    if (const catalogs::PotionDef* def = catalogs::kPotionCatalog.find(id))
        return {def->displayLabel(lang), def->displayShortLabel(lang), def->icon, colourOf(def->color)};
    // An id the potion catalog does not know still gets a row, with the raw id as both labels.
    return {id, id, catalogs::kCrateGlyph, kLightBlue};
}

}  // namespace

// Potions have no equipped copies, so the whole count can be offered: with 5 owned and 2 offered,
// maximum is 5 and available is 3. Kinds with none left are skipped.
QList<TradeStepRow> tradePotionRows(const zone::InventoryState& inventory, const zone::TradeOffer& own,
                                    l10n::Lang lang) {
    const std::pair<const char*, int> owned[] = {{"potion_hp", inventory.hpPotions},
                                                 {"potion_run", inventory.runPotions},
                                                 {"potion_atkspeed", inventory.aspdPotions},
                                                 {"potion_crit", inventory.critPotions}};
    QList<TradeStepRow> rows;
    for (const auto& [idText, count] : owned) {
        if (count <= 0) continue;
        const QString id = QString::fromLatin1(idText);
        const PotionLook look = potionLook(id, lang);
        const int offered = own.potions.count(id);
        rows.append({id, look.label, look.icon, look.colour, offered, count, count - offered, false});
    }
    return rows;
}

QList<TradeStepRow> tradeGearRows(const zone::InventoryState& inventory, const zone::TradeOffer& own,
                                  l10n::Lang lang) {
    QList<std::pair<QString, int>> owned;
    for (const auto& [id, count] : inventory.stackables)
        if (count > 0) owned.append({id, count});
    // Sorting by id keeps the rows in place between rebuilds, whatever order the inventory yields
    // them in.
    std::sort(owned.begin(), owned.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QList<TradeStepRow> rows;
    for (const auto& [id, count] : owned) {
        const catalogs::GearDef def = catalogs::gearDefOf(id);
        // Equipped copies are taken off first: 3 owned, 1 equipped and 1 offered give maximum 2
        // and available 1. With no copy left over, the row stays in the list but is disabled and
        // marked as equipped.
        const int tradable = count - inventory.equippedCount(id);
        const int offered = own.gear.count(id);
        QString label = def.displayName(lang);
        if (tradable <= 0) label += QStringLiteral(" (") + trade_texts::kEquipped.in(lang) + QStringLiteral(")");
        rows.append({id, label, def.icon, colourOf(def.color), offered, tradable, tradable - offered, tradable < 1});
    }
    return rows;
}

QList<TradeOfferLine> tradeOfferLines(const zone::TradeOffer& offer, l10n::Lang lang) {
    QList<TradeOfferLine> lines;
    for (const auto& [id, count] : offer.potions) {
        const PotionLook look = potionLook(id, lang);
        lines.append({look.shortLabel, look.icon, look.colour, count});
    }
    for (const auto& [id, count] : offer.gear) {
        const catalogs::GearDef def = catalogs::gearDefOf(id);
        lines.append({def.displayName(lang), def.icon, colourOf(def.color), count});
    }
    return lines;
}

TradeBanner tradeBannerFor(bool ownReady, bool peerReady) {
    // Both flags must be tested first, because either single test below would match too.
    if (ownReady && peerReady) return TradeBanner::finalizing;
    if (ownReady) return TradeBanner::waitingForPeer;
    if (peerReady) return TradeBanner::peerConfirmed;
    return TradeBanner::none;
}

int parseTradeQuantity(const QString& text, int current, int maximum) {
    const QByteArray digits = text.trimmed().toLatin1();
    int value = current;
    // The parse must consume the whole text. With current 4 and maximum 10, "12" gives 10, "12a"
    // and empty text give 4, and "-3" gives 0.
    const auto [end, error] = std::from_chars(digits.constData(), digits.constData() + digits.size(), value);
    if (error == std::errc::result_out_of_range) value = std::numeric_limits<int>::max();
    else if (error != std::errc() || end != digits.constData() + digits.size()) value = current;
    // The inner max keeps the upper bound at 0 or more, since std::clamp is undefined when the
    // bounds cross.
    return std::clamp(value, 0, std::max(0, maximum));
}

}  // namespace sheets
