/*
 * Formats a message with the local time and appends it to the log file, opening and closing the
 * file for each line. Two platform variants of appendLine do the writing: the POSIX one creates
 * the folders itself and checks what it opened, the Windows one relies on Qt. Neither reports a
 * failure to append().
 */
#include "services/diagnostics_log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <utility>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

#include "services/app_paths.h"

namespace core {

namespace {

#ifndef _WIN32

// Creates the folder and every missing parent with owner-only access.
bool makeOwnerOnlyPath(const QString& dir) {
    // Cleaning first removes doubled slashes and dot segments, so each part is a real folder name.
    const QString clean = QDir::cleanPath(dir);
    QString prefix;
    for (const QString& part : clean.split(QLatin1Char('/'))) {
        // The empty first part of an absolute path becomes the root: "/a/b" splits into "", "a"
        // and "b", and the prefix grows as "/", "/a/", "/a/b/".
        prefix += part.isEmpty() && prefix.isEmpty() ? QStringLiteral("/") : part + QLatin1Char('/');
        if (part.isEmpty()) continue;
        const QByteArray native = QFile::encodeName(prefix);
        // A folder that already exists is accepted and keeps the access rights it has.
        if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) return false;
    }
    // EEXIST is also reported for a plain file, so the finished path is checked to be a folder.
    struct stat info {};
    return ::stat(QFile::encodeName(clean).constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool writeAll(int fd, const QByteArray& bytes) {
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        // One write may take only part of the bytes, so the loop moves on by the count written and
        // repeats a call that a signal interrupted.
        const ssize_t written = ::write(fd, data, static_cast<size_t>(left));
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        data += written;
        left -= written;
    }
    return true;
}

void appendLine(const QString& path, const QByteArray& line) {
    if (!makeOwnerOnlyPath(QFileInfo(path).absolutePath())) return;
    // O_NOFOLLOW: a symbolic link in the file's place is refused; O_NONBLOCK: a FIFO cannot stall us.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
    if (fd < 0) return;
    struct stat info {};
    // The type is read from the open descriptor, not from the path, so the file checked is the
    // very file written to.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) writeAll(fd, line);
    ::close(fd);
}

#else

void appendLine(const QString& path, const QByteArray& line) {
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) return;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) return;
    file.write(line);
    file.flush();
}

#endif

}  // namespace

DiagnosticsLog::DiagnosticsLog(QString path, const base::Clock& clock)
    : path_(std::move(path)), clock_(clock) {}

DiagnosticsLog& DiagnosticsLog::instance() {
    // Declared before the log, which keeps a reference to it: statics are destroyed in reverse
    // order, so the clock outlives the log.
    static const base::SystemClock clock;
    static DiagnosticsLog log(diagnosticsLogPath(), clock);
    return log;
}

QString DiagnosticsLog::formatLine(const QDateTime& localTime, const QString& message) {
    return localTime.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz")) + QLatin1Char(' ') + message +
           QLatin1Char('\n');
}

void DiagnosticsLog::append(const QString& message) const {
    appendLine(path_, formatLine(clock_.now().toLocalTime(), message).toUtf8());
}

void diagLog(const QString& message) {
    DiagnosticsLog::instance().append(message);
}

}  // namespace core
