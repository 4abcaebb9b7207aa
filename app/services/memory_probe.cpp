/*
 * Measures the process's resident memory on Linux and formats a size as a short report line; on
 * other platforms the size is -1.
 */
#include "services/memory_probe.h"

#include <QFile>
#include <QList>

#ifdef __linux__
#include <unistd.h>
#endif

namespace core {

std::int64_t currentRssBytes() {
#ifdef __linux__
    // /proc/self/statm: total and resident size in pages.
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) return -1;
    // simplified() drops the trailing newline and leaves single spaces to split at.
    const QList<QByteArray> fields = statm.readAll().simplified().split(' ');
    if (fields.size() < 2) return -1;
    bool ok = false;
    const qint64 pages = fields[1].toLongLong(&ok);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (!ok || pages < 0 || pageSize <= 0) return -1;
    return pages * pageSize;
#else
    return -1;
#endif
}

QString memoryReportFor(std::int64_t rssBytes) {
    constexpr std::int64_t kMiB = 1048576;
    // Rounds by the remainder, so no sum can overflow: 1572864 bytes is 1 MiB plus 524288, which
    // gives 2MB.
    const QString rss =
        rssBytes < 0
            ? QStringLiteral("n/a")
            : QString::number(rssBytes / kMiB + (rssBytes % kMiB >= kMiB / 2 ? 1 : 0)) + QStringLiteral("MB");
    return QStringLiteral("rss=") + rss + QStringLiteral(" avail=n/a");
}

QString memoryReport() {
    return memoryReportFor(currentRssBytes());
}

}  // namespace core
