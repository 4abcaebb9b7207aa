// Fuzz target: a WELCOME line and a zone address from outside are read leniently, never crash; a
// split address keeps its host and a port only from the text.
#include <QByteArray>
#include <cstddef>
#include <cstdint>

#include "net/zone_address.h"
#include "protocol/welcome.h"
#include "protocol/zone_packet.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (const auto packet = zone::ZonePacket::fromDatagram(bytes); packet && !packet->bytes) {
        const zone::Welcome welcome = zone::decodeWelcome(packet->tokens);
        if (welcome.assignedMapId && welcome.assignedMapId->isEmpty()) __builtin_trap();
    }
    const QString text = QString::fromUtf8(bytes);
    const zone::ZoneAddress address = zone::splitZoneAddress(text);
    if (address.host.size() > text.size()) __builtin_trap();
    return 0;
}
