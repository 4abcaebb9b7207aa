#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <optional>

#include "l10n/localized_text.h"
#include "protocol/inventory_records.h"
#include "protocol/trade_records.h"

namespace sheets {

/// One stepper row of the trade lists: what can be offered of one item.
struct TradeStepRow {
    QString id;
    QString label;
    char32_t icon = 0;  // the catalog glyph
    QColor colour;
    int offered = 0;
    int maximum = 0;
    int available = 0;
    bool disabled = false;
    bool operator==(const TradeStepRow&) const = default;
};

/// One line of an offer panel: an item and how many of it are offered.
struct TradeOfferLine {
    QString label;
    char32_t icon = 0;  // the catalog glyph
    QColor colour;
    int count = 0;
    bool operator==(const TradeOfferLine&) const = default;
};

/// The owned potions, in the fixed potion order, that can go into the own offer.
QList<TradeStepRow> tradePotionRows(const zone::InventoryState& inventory, const zone::TradeOffer& own,
                                    l10n::Lang lang);
/// The owned gear sorted by id; equipped copies cannot be offered.
QList<TradeStepRow> tradeGearRows(const zone::InventoryState& inventory, const zone::TradeOffer& own,
                                  l10n::Lang lang);
/// The potions of an offer, then its gear, in the order the server listed them.
QList<TradeOfferLine> tradeOfferLines(const zone::TradeOffer& offer, l10n::Lang lang);

/// The banner over the offers from both ready flags.
enum class TradeBanner { none, waitingForPeer, peerConfirmed, finalizing };
TradeBanner tradeBannerFor(bool ownReady, bool peerReady);

/// A typed quantity: digits read without overflow (a number too large for an int counts as above any
/// maximum), the current quantity when nothing readable was typed, then clamped to 0..maximum.
int parseTradeQuantity(const QString& text, int current, int maximum);

}  // namespace sheets
