#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <variant>

#include "protocol/welcome.h"

namespace zone {

struct ZoneSessionIdle {
    bool operator==(const ZoneSessionIdle&) const = default;
};
struct ZoneSessionConnecting {
    QString udpAddr;
    bool operator==(const ZoneSessionConnecting&) const = default;
};
struct ZoneSessionConnected {
    std::int64_t sid = 0;
    QString name;
    QString udpAddr;
    ZoneTuning tuning;
    std::optional<bool> autoCombatDefault;
    bool operator==(const ZoneSessionConnected&) const = default;
};
/// The handshake failed; `text` is its failure text.
struct ZoneSessionError {
    QString text;
    bool operator==(const ZoneSessionError&) const = default;
};
struct ZoneSessionKicked {
    QString reason;
    QString name;
    bool operator==(const ZoneSessionKicked&) const = default;
};
struct ZoneSessionServerShutdown {
    QString reason;
    bool operator==(const ZoneSessionServerShutdown&) const = default;
};

/// The state of the zone session as its watchers see it.
using ZoneSessionState = std::variant<ZoneSessionIdle, ZoneSessionConnecting, ZoneSessionConnected,
                                      ZoneSessionError, ZoneSessionKicked, ZoneSessionServerShutdown>;

/// The connected character's name, or "" in every other state.
QString currentCharacterName(const ZoneSessionState& state);

}  // namespace zone
