#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "protocol/item_counts.h"
#include "protocol/party_records.h"
#include "protocol/trade_records.h"

namespace zone {

/// A party line (PINV, PERR, PMEMB, PDISBAND, PINVCANCELED, PLEADINV, PLEADSTATE, PLEADEND);
/// none when malformed or of another kind.
std::optional<ZonePartyEvent> decodePartyPacket(const QString& kind, const QStringList& t);
/// A trade line (TINV, TINVCANCELED, TOPEN, TUPD, TRES, TERR); none when malformed or of another kind.
std::optional<ZoneTradeEvent> decodeTradePacket(const QString& kind, const QStringList& t);
/// One trade list token: "-" or "" empty; "id" adds 1; "id:n" sets n when n is an integer above 0.
ItemCounts decodeOfferCsv(const QString& token);

}  // namespace zone
