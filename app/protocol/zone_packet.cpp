/*
 * Classifies a received datagram by its first byte as a binary snapshot or a text line, and gives
 * both forms a common kind for dispatch.
 */
#include "protocol/zone_packet.h"

#include "protocol/zone_wire_words.h"

namespace zone {

namespace {
// A text line starting with an ASCII letter stays below this bound: "TELE" begins with 0x54.
constexpr unsigned char kFirstBinaryByte = 0x80;
}

QString ZonePacket::kind() const {
    if (bytes) return QString::fromLatin1(wire::kSnap);
    return tokens.isEmpty() ? QString() : tokens.first();
}

QString ZonePacket::argOr(qsizetype i) const {
    return i >= 0 && i < tokens.size() ? tokens[i] : QString();
}

QStringList ZonePacket::splitLine(const QString& line) {
    return line.trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

std::optional<ZonePacket> ZonePacket::fromDatagram(const QByteArray& datagram) {
    if (datagram.isEmpty()) return std::nullopt;
    // Without the cast, a signed char would hold 0x80 as -128 and the comparison would fail.
    if (static_cast<unsigned char>(datagram.front()) >= kFirstBinaryByte)
        return ZonePacket{QStringList{QString::fromLatin1(wire::kSnap)}, datagram};
    // fromUtf8 replaces malformed sequences rather than failing.
    QStringList tokens = splitLine(QString::fromUtf8(datagram));
    if (tokens.isEmpty()) return std::nullopt;
    return ZonePacket{std::move(tokens), std::nullopt};
}

}  // namespace zone
