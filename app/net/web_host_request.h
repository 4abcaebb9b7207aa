#pragma once

#include <QNetworkRequest>
#include <QString>
#include <QUrl>

namespace core {

/// Why `base` cannot be used as the web host, or an empty text when it can: it must be an http or
/// https address with a host, and plain http only on a loopback host (what the web host serves is
/// downloaded and run).
QString webHostProblem(const QUrl& base);

/// A request for `url` on the web host. A redirect is followed only within the same origin (scheme,
/// host and port), so an answer can never move the fetch to another host or from https to http; any
/// other redirect ends the request with an error.
QNetworkRequest webHostRequest(const QUrl& url);

}  // namespace core
