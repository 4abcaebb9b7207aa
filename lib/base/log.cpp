/*
 * Writes tagged lines to standard output and copies them to the captures alive at that moment. One
 * mutex guards the output and the capture map, so a capture on one thread also collects lines
 * logged on others.
 */
#include "base/log.h"

#include <QMutex>
#include <QMutexLocker>
#include <cstdio>
#include <map>

namespace base {

namespace {
// Logging can happen on worker threads, so the sink registry is guarded here (lib code).
struct Sinks {
    QMutex mutex;
    std::map<int, QStringList> captures;
    int nextId = 1;
};
Sinks& sinks() {
    static Sinks instance;
    return instance;
}
}  // namespace

void logLine(const QString& tag, const QString& message) {
    // Both arguments go in at once, so a "%2" inside the tag stays as text.
    const QString line = QStringLiteral("[%1] %2").arg(tag, message);
    const QByteArray utf8 = line.toUtf8();
    Sinks& s = sinks();
    QMutexLocker lock(&s.mutex);
    // Written under the lock, so lines from different threads do not mix and captures keep the
    // output's order.
    std::fwrite(utf8.constData(), 1, static_cast<size_t>(utf8.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
    for (auto& [id, lines] : s.captures) lines.append(line);
}

LogCapture::LogCapture() {
    Sinks& s = sinks();
    QMutexLocker lock(&s.mutex);
    id_ = s.nextId++;
    // Indexing creates the empty list that logLine() appends to.
    s.captures[id_];
}

LogCapture::~LogCapture() {
    Sinks& s = sinks();
    QMutexLocker lock(&s.mutex);
    s.captures.erase(id_);
}

QStringList LogCapture::lines() const {
    Sinks& s = sinks();
    QMutexLocker lock(&s.mutex);
    return s.captures[id_];
}

QStringList LogCapture::matching(const QString& text) const {
    QStringList out;
    // lines() returns a copy, so the search runs without the lock.
    for (const QString& line : lines())
        if (line.contains(text)) out.append(line);
    return out;
}

void LogCapture::clear() {
    Sinks& s = sinks();
    QMutexLocker lock(&s.mutex);
    s.captures[id_].clear();
}

}  // namespace base
