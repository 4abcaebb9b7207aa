#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace base {

/// Writes one line "[TAG] message" to standard output (and to any capture in place).
/// Never pass secrets: tokens, passwords, keys, or URLs that carry them.
void logLine(const QString& tag, const QString& message);

/// Collects the lines logged while it lives (for tests); lines still go to standard output.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    QStringList lines() const;
    /// Lines that contain `text`.
    QStringList matching(const QString& text) const;
    void clear();

private:
    int id_;
};

}  // namespace base
