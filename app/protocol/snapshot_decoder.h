#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>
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
    /// The decoded text of the name at `index` of the player list.
    QString name(std::size_t index, const char* utf8, qsizetype length);

private:
    struct CachedName {
        QByteArray utf8;
        QString text;
    };
    bool cacheNames_;
    std::vector<CachedName> names_;  // by place in the player list
};

}  // namespace zone
