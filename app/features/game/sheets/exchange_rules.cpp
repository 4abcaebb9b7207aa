/*
 * Holds the widget-free decisions of an item exchange. The recipe list falls back to a table built
 * from static game data, and the owned input count divided by a recipe's input count gives the
 * upper bound that typedQuantity and numberedPresets work against. After the exchange,
 * resultMessage turns the event into text.
 */
#include "features/game/sheets/exchange_rules.h"

#include "features/game/sheets/npc_exchange_texts.h"
#include "game_data/exchange_recipes.h"

namespace sheets::exchange_rules {

const QList<zone::NpcExchangeWire>& defaultExchanges() {
    // Built once, on the first call; the returned reference stays valid for the rest of the run.
    static const QList<zone::NpcExchangeWire> recipes = [] {
        QList<zone::NpcExchangeWire> list;
        for (const exchange_recipes::Recipe& r : exchange_recipes::kRecipes)
            list.append({QString::fromLatin1(r.id), QString::fromLatin1(r.inItem), r.inCount,
                         QString::fromLatin1(r.outItem), r.outCount});
        return list;
    }();
    return recipes;
}

QList<zone::NpcExchangeWire> recipesToShow(const QList<zone::NpcExchangeWire>& fromServer) {
    return fromServer.isEmpty() ? defaultExchanges() : fromServer;
}

int ownedInput(const zone::InventoryState& inventory, const QString& itemId) {
    return inventory.materials.count(itemId);
}

int maxTimes(int owned, int inCount) {
    // An input count of 0 would divide by zero below.
    if (inCount < 1 || owned < 1) return 0;
    return owned / inCount;
}

int typedQuantity(QStringView text, int maxTimes) {
    if (text.isEmpty() || maxTimes < 1) return 0;
    qint64 value = 0;  // at most maxTimes * 10 + 9 while counting: no overflow
    for (QChar c : text) {
        // Signs, spaces and non-ASCII digits make the whole text read as 0.
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return 0;
        // Once past maxTimes the number only grows: keep reading digits but stop counting.
        if (value <= maxTimes) value = value * 10 + (c.unicode() - u'0');
    }
    // "999" with maxTimes 25 counts 9, then 99, skips the last digit and gives 25.
    return value > maxTimes ? maxTimes : int(value);
}

QList<int> numberedPresets(int maxTimes) {
    QList<int> presets;
    for (int n : {10, 50, 100})
        if (maxTimes >= n) presets.append(n);
    return presets;
}

std::optional<QString> resultMessage(const zone::ExchangeEvent& event, l10n::Lang lang) {
    if (event.status == 1) {
        if (event.times < 2) return std::nullopt;
        return npc_exchange_texts::exchanged(event.times, lang);
    }
    // A failure code other than these two falls through to the general message.
    if (event.code == QLatin1String("need_item")) return npc_exchange_texts::kNeedItem.in(lang);
    if (event.code == QLatin1String("trading")) return npc_exchange_texts::kTrading.in(lang);
    return npc_exchange_texts::kUnavailable.in(lang);
}

}  // namespace sheets::exchange_rules
