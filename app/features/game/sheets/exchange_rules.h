#pragma once

#include <QList>
#include <QString>
#include <QStringView>
#include <optional>

#include "l10n/localized_text.h"
#include "protocol/inventory_records.h"

namespace sheets {

/// The rules of the town character's exchange apart from any widget: which recipes it lists, how
/// many times a recipe can run, how a typed quantity reads and what a result says.
namespace exchange_rules {

/// The recipes shown while the zone server has sent none, in their order.
const QList<zone::NpcExchangeWire>& defaultExchanges();

/// The server's recipes when it sent any, else the built-in ones.
QList<zone::NpcExchangeWire> recipesToShow(const QList<zone::NpcExchangeWire>& fromServer);

/// How many of an input item the inventory holds for an exchange: its materials count only.
int ownedInput(const zone::InventoryState& inventory, const QString& itemId);

/// Whole exchanges that `owned` items allow; 0 for an input count below 1.
int maxTimes(int owned, int inCount);

/// The typed quantity: the field's digits as a whole number clamped to 0..maxTimes, 0 when the text is
/// not a plain run of digits. Any number of digits reads without overflow: a number above maxTimes
/// reads as maxTimes.
int typedQuantity(QStringView text, int maxTimes);

/// The numbered presets (10, 50, 100) that `maxTimes` reaches, in that order.
QList<int> numberedPresets(int maxTimes);

/// The short message for an exchange result; none for a single successful exchange.
std::optional<QString> resultMessage(const zone::ExchangeEvent& event, l10n::Lang lang);

}  // namespace exchange_rules

}  // namespace sheets
