#pragma once

#include <QByteArray>
#include <QDateTime>
#include <optional>

#include "protocol/snapshot.h"

namespace zone {

/// Decodes one binary snapshot datagram; none when it is rejected (too short, wrong magic,
/// invalid own state). Records with an invalid state are left out; truncated lists end where
/// the data ends. `receivedAt` stamps the result.
std::optional<Snapshot> decodeSnapBinary(const QByteArray& bytes, const QDateTime& receivedAt);

}  // namespace zone
