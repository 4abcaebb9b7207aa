#include "base/bounded_read.h"

namespace base {

std::optional<QByteArray> readAtMost(QIODevice& device, qint64 limit) {
    QByteArray bytes;
    // read() stops at the end of the data, so a short read is only the end when nothing more comes.
    while (bytes.size() <= limit) {
        const QByteArray part = device.read(limit + 1 - bytes.size());
        if (part.isEmpty()) break;
        bytes += part;
    }
    if (bytes.size() > limit) return std::nullopt;
    return bytes;
}

}  // namespace base
