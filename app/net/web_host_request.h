#pragma once

#include <QString>
#include <QUrl>

namespace core {

/// Why `base` cannot be used as the web host, or an empty text when it can: it must be an http or
/// https address with a host, and plain http only on a loopback host (what the web host serves is
/// downloaded and run).
QString webHostProblem(const QUrl& base);

}  // namespace core
