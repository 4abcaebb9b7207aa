#pragma once

#include <QDateTime>
#include <QString>

#include "base/clock.h"

namespace core {

/// Appends lines "<local time> <message>" to the diagnostics file, synchronously and in call
/// order; the file is never truncated. Every failure is swallowed: a lost line, never an error.
/// On Linux the folder is created for its owner only, the file is created readable and writable
/// by its owner only, and a symbolic link or any other non-regular file in its place is refused.
class DiagnosticsLog {
public:
    DiagnosticsLog(QString path, const base::Clock& clock);

    /// The process's log at its standard place, on the system clock.
    static DiagnosticsLog& instance();

    void append(const QString& message) const;
    const QString& path() const { return path_; }

    /// "2026-03-04T05:06:07.089 message\n" (local time, milliseconds, no zone).
    static QString formatLine(const QDateTime& localTime, const QString& message);

private:
    QString path_;
    const base::Clock& clock_;
};

/// Appends one line to the process's diagnostics log.
void diagLog(const QString& message);

}  // namespace core
