#pragma once

#include <QString>

namespace zone {

inline constexpr int kDefaultZonePort = 8002;

/// The host and port of a zone address "host:port".
struct ZoneAddress {
    QString host;
    int port = kDefaultZonePort;
    bool operator==(const ZoneAddress&) const = default;
};

/// Splits at the last ":"; without one, or when it is the first character, the whole text is the host.
/// A port that is not an integer gives the default port. IPv6 literals are written "[addr]:port", or bare
/// without a port.
ZoneAddress splitZoneAddress(const QString& udpAddr);

}  // namespace zone
