#pragma once

#include <QList>
#include <QStringList>
#include <optional>

#include "protocol/inventory_records.h"

// Decoders of the inventory, result and list lines. Each takes the tokens of one line.
namespace zone {

std::optional<InventoryState> decodeInv(const QStringList& t);
std::optional<DropEvent> decodeDrop(const QStringList& t);
std::optional<EnhanceEvent> decodeEnh(const QStringList& t);
std::optional<ExchangeEvent> decodeExch(const QStringList& t);
std::optional<BoxOpenEvent> decodeBoxRes(const QStringList& t);
std::optional<QuestEvent> decodeQuestRes(const QStringList& t);
/// Empty when nothing could be decoded.
QList<NpcExchangeWire> decodeExlist(const QStringList& t);
/// Empty when nothing could be decoded.
QList<QuestWire> decodeQuestList(const QStringList& t);

/// "-" or "" empty; "id" adds 1; "id:n" adds n (1 when n is not an integer). Counts accumulate.
ItemCounts parseStackableCsv(const QString& token);
/// "-" or "" empty; otherwise the non-empty items split at ",".
QSet<QString> parseQuestCsv(const QString& token);
/// "-" or "" empty; items split at ";", each "itemId|count" with a count above 0.
QList<QuestItemWire> parseQuestItemList(const QString& part);

}  // namespace zone
