#pragma once

#include <QByteArray>
#include <QIODevice>
#include <optional>

namespace base {

/// All of what `device` holds when that is at most `limit` bytes; nothing when it holds more.
/// At most `limit` + 1 bytes are ever read, whatever the device's size.
std::optional<QByteArray> readAtMost(QIODevice& device, qint64 limit);

}  // namespace base
