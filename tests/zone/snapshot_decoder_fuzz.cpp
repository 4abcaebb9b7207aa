// Fuzz target: any datagram must decode to a snapshot or be refused, never crash or read out of bounds.
// It decodes through the session's decoder with its name cache, twice, as a session meets the same
// players in snapshot after snapshot: the cached names must be the names decoded afresh, and no name
// is longer than a character name.
#include <QByteArray>
#include <cstddef>
#include <cstdint>

#include "protocol/snapshot_decoder.h"
#include "protocol/zone_tokens.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(0);
    zone::SnapshotDecoder session;
    const auto first = session.decode(bytes, at);
    const auto again = session.decode(bytes, at);
    const auto fresh = zone::decodeSnapBinary(bytes, at);
    if (first.has_value() != fresh.has_value() || again.has_value() != fresh.has_value()) __builtin_trap();
    if (fresh) {
        if (again->players.size() != fresh->players.size()) __builtin_trap();
        for (const auto& [id, player] : fresh->players) {
            const auto cached = again->players.find(id);
            if (cached == again->players.end() || cached->second.name != player.name) __builtin_trap();
            if (player.name.toUcs4().size() > zone::tokens::kPlayerNameMaxCodePoints) __builtin_trap();
        }
        (void)fresh->mobs.size();
    }
    return 0;
}
