#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace zone {

/// One message from the zone server: the tokens of a text line, or a binary snapshot datagram.
struct ZonePacket {
    QStringList tokens;
    std::optional<QByteArray> bytes;  // the whole datagram of a binary snapshot

    /// "SNAP" for a snapshot, else token 0 ("" without tokens).
    QString kind() const;
    /// Token i, or "" when i is out of range (index 1 is the first argument).
    QString argOr(qsizetype i) const;

    bool operator==(const ZonePacket&) const = default;

    /// Classifies one received datagram: none for an empty datagram or a line that trims to nothing.
    static std::optional<ZonePacket> fromDatagram(const QByteArray& datagram);
    /// Splits a text line at runs of spaces (only U+0020 separates tokens) after trimming it.
    static QStringList splitLine(const QString& line);
};

}  // namespace zone
