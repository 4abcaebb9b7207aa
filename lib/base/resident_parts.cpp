#include "base/resident_parts.h"

#include <QFile>
#include <QList>
#include <QSet>
#include <vector>

namespace base {

namespace {

constexpr qint64 kKiB = 1024;
// A stack's guard is a page or a few; anything larger in front of a mapping is not a guard.
constexpr qint64 kMaxGuardBytes = 1024 * 1024;

struct Mapping {
    quint64 start = 0;
    quint64 end = 0;
    QByteArray perms;
    QByteArray path;
    qint64 rss = 0;

    bool anonymous() const { return path.isEmpty(); }
    bool inaccessible() const { return perms.startsWith("---"); }
};

std::vector<Mapping> mappingsOf(const QByteArray& smaps) {
    std::vector<Mapping> out;
    for (const QByteArray& line : smaps.split('\n')) {
        const QByteArray trimmed = line.trimmed();
        if (trimmed.isEmpty()) continue;
        const qsizetype space = trimmed.indexOf(' ');
        const QByteArray first = trimmed.left(space);
        if (first.endsWith(':')) {
            // A field of the current mapping: only the resident size is read.
            if (first == "Rss:" && !out.empty()) {
                const QList<QByteArray> parts = trimmed.simplified().split(' ');
                if (parts.size() >= 2) out.back().rss = parts[1].toLongLong() * kKiB;
            }
            continue;
        }
        const qsizetype dash = first.indexOf('-');
        if (dash <= 0) continue;
        Mapping m;
        bool okStart = false, okEnd = false;
        m.start = first.left(dash).toULongLong(&okStart, 16);
        m.end = first.mid(dash + 1).toULongLong(&okEnd, 16);
        if (!okStart || !okEnd) continue;
        // address perms offset device inode [path]: the path, which may hold spaces, is the rest.
        qsizetype at = 0;
        for (int field = 0; field < 5 && at < trimmed.size(); ++field) {
            const qsizetype begin = at;
            while (at < trimmed.size() && trimmed[at] != ' ') ++at;
            if (field == 1) m.perms = trimmed.mid(begin, at - begin);
            while (at < trimmed.size() && trimmed[at] == ' ') ++at;
        }
        m.path = trimmed.mid(at);
        out.push_back(std::move(m));
    }
    return out;
}

bool isFont(const QByteArray& path) {
    const QByteArray lower = path.toLower();
    if (lower.contains("/fonts/")) return true;
    for (const char* ending : {".ttf", ".otf", ".ttc", ".pfb", ".pfa", ".pcf", ".pcf.gz", ".woff", ".woff2"})
        if (lower.endsWith(ending)) return true;
    return false;
}

}  // namespace

QString ResidentParts::describe() const {
    const auto mb = [](qint64 bytes) { return QString::number(bytes >> 20) + QStringLiteral("MB"); };
    return QStringLiteral("heap %1 blocks %2 stacks %3 code %4 fonts %5 files %6 other %7")
        .arg(mb(heap), mb(blocks), mb(stacks), mb(code), mb(fonts), mb(files), mb(other));
}

ResidentParts residentPartsOf(const QByteArray& smaps) {
    const std::vector<Mapping> mappings = mappingsOf(smaps);
    // A file with an executable mapping is code, and so are its other (data) mappings.
    QSet<QByteArray> codeFiles;
    for (const Mapping& m : mappings)
        if (!m.anonymous() && m.perms.contains('x')) codeFiles.insert(m.path);

    ResidentParts parts;
    for (std::size_t i = 0; i < mappings.size(); ++i) {
        const Mapping& m = mappings[i];
        const Mapping* next = i + 1 < mappings.size() ? &mappings[i + 1] : nullptr;
        const Mapping* prev = i > 0 ? &mappings[i - 1] : nullptr;
        if (m.path == "[heap]") {
            parts.heap += m.rss;
        } else if (m.path.startsWith("[stack")) {
            parts.stacks += m.rss;
        } else if (m.path.startsWith("[anon:")) {
            // Anonymous mappings that their maker named.
            if (m.path.contains("malloc")) parts.heap += m.rss;
            else if (m.path.contains("stack")) parts.stacks += m.rss;
            else parts.blocks += m.rss;
        } else if (m.path.startsWith('[')) {
            parts.other += m.rss;
        } else if (m.anonymous()) {
            // A thread's stack lies just above its inaccessible guard (and may lie just below the guard of
            // the next stack). An arena is reserved whole and made accessible from its start: its used
            // part lies just below the inaccessible rest, which is larger than a guard (a block mapped
            // just below a stack's guard is a block).
            if (!m.inaccessible() && prev && prev->anonymous() && prev->inaccessible() && prev->end == m.start &&
                qint64(prev->end - prev->start) <= kMaxGuardBytes)
                parts.stacks += m.rss;
            else if (!m.inaccessible() && next && next->anonymous() && next->inaccessible() && next->start == m.end &&
                     qint64(next->end - next->start) > kMaxGuardBytes)
                parts.heap += m.rss;
            else
                parts.blocks += m.rss;
        } else if (m.path.startsWith("/dev/") || m.path.startsWith("/memfd:") || m.path.startsWith("/SYSV") ||
                   m.path.endsWith("(deleted)")) {
            parts.other += m.rss;
        } else if (codeFiles.contains(m.path)) {
            parts.code += m.rss;
        } else if (isFont(m.path)) {
            parts.fonts += m.rss;
        } else {
            parts.files += m.rss;
        }
    }
    return parts;
}

std::optional<ResidentParts> currentResidentParts() {
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly)) return std::nullopt;
    // A file of the proc file system reports no size: read it to the end.
    return residentPartsOf(smaps.readAll());
}

}  // namespace base
