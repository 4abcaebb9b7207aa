// Fuzz target: any datagram goes through classification and the dispatcher of server lines
// without a crash; every decoder copes with any token list.
#include <QByteArray>
#include <cstddef>
#include <cstdint>

#include "protocol/zone_message.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto packet = zone::ZonePacket::fromDatagram(bytes);
    if (!packet) return 0;
    const zone::ZoneMessage message = zone::decodeZonePacket(*packet, QDateTime::fromMSecsSinceEpoch(0));
    (void)message.index();
    return 0;
}
