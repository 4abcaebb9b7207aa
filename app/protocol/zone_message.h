#pragma once

#include <QDateTime>
#include <variant>

#include "protocol/inventory_records.h"
#include "protocol/party_records.h"
#include "protocol/snapshot.h"
#include "protocol/snapshot_decoder.h"
#include "protocol/trade_records.h"
#include "protocol/zone_packet.h"
#include "protocol/zone_records.h"

namespace zone {

/// What one server packet means after the handshake; monostate for an ignored or malformed one.
using ZoneMessage =
    std::variant<std::monostate, TeleportEvent, ZoneKicked, ZoneReconnect, Snapshot, EntityAction,
                 ProgressionEvent, LvUpPointsEvent, ZonePartyEvent, ZoneTradeEvent, ZoneChatEvent, ZoneWhois,
                 InventoryState, DropEvent, EnhanceEvent, ExchangeEvent, BoxOpenEvent, ExchangeListMessage,
                 QuestEvent, QuestListMessage, SkillResEvent, SkillFxEvent>;

/// Dispatches one packet by its kind to its decoder. Pure: it touches no state, so a test feeds
/// it packets and reads messages. `receivedAt` stamps a decoded snapshot.
ZoneMessage decodeZonePacket(const ZonePacket& packet, const QDateTime& receivedAt);
/// The same, decoding snapshots with a decoder that lives as long as the session.
ZoneMessage decodeZonePacket(const ZonePacket& packet, const QDateTime& receivedAt,
                             SnapshotDecoder& snapshots);

}  // namespace zone
