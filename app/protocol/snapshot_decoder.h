#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "protocol/snapshot.h"

namespace zone {

/// Decodes one binary snapshot datagram; none when it is rejected (too short, wrong magic,
/// invalid own state). Records with an invalid state are left out; truncated lists end where
/// the data ends. `receivedAt` stamps the result.
std::optional<Snapshot> decodeSnapBinary(const QByteArray& bytes, const QDateTime& receivedAt);

/// The same decoding for a stream of snapshots: the other players and their names repeat in every
/// snapshot, in the same order, so a decoder that lives as long as the session reuses the decoded
/// name at the same place of the list when its bytes are unchanged, instead of decoding and
/// allocating each name again. Results are identical to decodeSnapBinary's.
///
/// The names it hands out are views of text kept for the rest of the run on the decoding thread (the
/// first kKeptNames distinct names; later ones are ordinary strings), so copying a snapshot's names,
/// and dropping them, touches no reference count: those counts were most of a snapshot's cost.
class SnapshotDecoder {
public:
    /// How many distinct names a thread keeps for the rest of the run.
    static constexpr qsizetype kKeptNames = 4096;

    /// Without `cacheNames` every name is decoded afresh (for one-off decoding).
    explicit SnapshotDecoder(bool cacheNames = true) : cacheNames_(cacheNames) {}

    std::optional<Snapshot> decode(const QByteArray& bytes, const QDateTime& receivedAt);

private:
    using PlayerRecords = std::vector<std::pair<std::uint64_t, EntityState>>;

    /// The player list at `offset` of `bytes`; `offset` ends after it.
    PlayerRecords readPlayers(const QByteArray& bytes, qsizetype& offset);
    /// The decoded text of the name at `index` of the player list.
    const QString& name(std::size_t index, const char* utf8, qsizetype length);
    /// The same when the name at `index` changed: decoded, and kept there.
    Q_DECL_COLD_FUNCTION const QString& keepName(std::size_t index, const char* utf8, qsizetype length);

    // The name's bytes are kept inline (its length on the wire is one byte), right after the text
    // handed out when they match: comparing them follows no pointer.
    struct CachedName {
        QString text;
        std::uint8_t length = 0;
        std::array<char, 255> utf8;
    };
    bool cacheNames_;
    std::vector<CachedName> names_;  // by place in the player list
};

}  // namespace zone
