// Fuzz target: any datagram must decode to a snapshot or be refused, never crash or read out of bounds.
#include <QByteArray>
#include <cstddef>
#include <cstdint>

#include "protocol/snapshot_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto snapshot = zone::decodeSnapBinary(bytes, QDateTime::fromMSecsSinceEpoch(0));
    if (snapshot) {
        for (const auto& [id, player] : snapshot->players) (void)player.name.size();
        (void)snapshot->mobs.size();
    }
    return 0;
}
