#pragma once

#include <QString>
#include <QUrl>
#include <functional>

namespace desktop {

/// Why a link was not opened.
enum class UrlOpenError { None, InvalidUrl, UnsupportedScheme, LaunchFailed };

struct UrlOpenResult {
    UrlOpenError error = UrlOpenError::None;
    QString message;  // for logs and channel replies; empty on success

    bool opened() const { return error == UrlOpenError::None; }
};

/// "invalid-url", "unsupported-scheme", "launch-failed" (empty for None).
QString urlOpenErrorCode(UrlOpenError error);

/// Opens web links in the desktop's browser. Only absolute http and https URLs with a host are
/// opened; every other scheme (file:, javascript:, data:, custom handlers...) is refused, so a
/// link from outside cannot start a local program or read a local file.
class UrlOpener {
public:
    /// Hands a checked URL to the desktop; returns whether the desktop accepted it.
    using Launcher = std::function<bool(const QUrl&)>;

    /// Uses the desktop's browser (QDesktopServices; needs a QGuiApplication).
    UrlOpener();
    explicit UrlOpener(Launcher launcher);

    UrlOpenResult open(const QString& url) const;

    /// The check alone: None when `url` may be opened.
    static UrlOpenResult check(const QUrl& url);

private:
    Launcher launcher_;
};

}  // namespace desktop
