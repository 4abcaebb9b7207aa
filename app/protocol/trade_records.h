#pragma once

#include <QString>
#include <cstdint>
#include <variant>

#include "protocol/item_counts.h"

namespace zone {

/// A trade request received from another player.
struct TradeRequest {
    std::int64_t requesterId = 0;  // session id
    QString name;
    /// The name, or "P" and the id when the name is empty.
    QString displayName() const;
    bool operator==(const TradeRequest&) const = default;
};

/// One side of an open trade.
struct TradeOffer {
    ItemCounts gear;
    ItemCounts potions;
    bool ready = false;
    bool isEmpty() const { return gear.empty() && potions.empty(); }
    bool operator==(const TradeOffer&) const = default;
};

struct TradeRequestReceived {
    TradeRequest request;
    bool operator==(const TradeRequestReceived&) const = default;
};
struct TradeRequestCanceled {
    bool operator==(const TradeRequestCanceled&) const = default;
};
struct TradeOpened {
    std::int64_t tradeId = 0;
    std::int64_t peerId = 0;
    QString peerName;
    bool operator==(const TradeOpened&) const = default;
};
struct TradeUpdated {
    TradeOffer own;
    TradeOffer peer;
    bool operator==(const TradeUpdated&) const = default;
};
struct TradeResult {
    bool ok = false;
    QString reason;
    bool operator==(const TradeResult&) const = default;
};
struct TradeErrorReceived {
    QString code;
    bool operator==(const TradeErrorReceived&) const = default;
};

/// Every trade record the zone server sends.
using ZoneTradeEvent = std::variant<TradeRequestReceived, TradeRequestCanceled, TradeOpened, TradeUpdated,
                                    TradeResult, TradeErrorReceived>;

/// The open trade as the game world keeps it.
struct TradeState {
    std::int64_t tradeId = 0;
    std::int64_t peerId = 0;
    QString peerName;
    TradeOffer own;
    TradeOffer peer;

    static TradeState opened(const TradeOpened& open) {
        return {open.tradeId, open.peerId, open.peerName, {}, {}};
    }
    TradeState copyWith(TradeOffer newOwn, TradeOffer newPeer) const {
        return {tradeId, peerId, peerName, std::move(newOwn), std::move(newPeer)};
    }
    /// The peer name, or "P" and the peer id when it is empty.
    QString peerDisplayName() const;
    bool operator==(const TradeState&) const = default;
};

}  // namespace zone
