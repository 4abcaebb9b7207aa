/*
 * Screens a link and passes it to a launcher, by default the desktop's own URL handling. open()
 * parses the text, runs check() and calls the launcher only if that succeeds; a refusal at either
 * step comes back as an error with a message.
 */
#include "desktop/url_opener.h"

#include <QDesktopServices>
#include <utility>

namespace desktop {

QString urlOpenErrorCode(UrlOpenError error) {
    switch (error) {
        case UrlOpenError::InvalidUrl:
            return QStringLiteral("invalid-url");
        case UrlOpenError::UnsupportedScheme:
            return QStringLiteral("unsupported-scheme");
        case UrlOpenError::LaunchFailed:
            return QStringLiteral("launch-failed");
        case UrlOpenError::None:
            break;
    }
    return {};
}

UrlOpener::UrlOpener() : UrlOpener([](const QUrl& url) { return QDesktopServices::openUrl(url); }) {}

UrlOpener::UrlOpener(Launcher launcher) : launcher_(std::move(launcher)) {}

UrlOpenResult UrlOpener::check(const QUrl& url) {
    // Tested before the scheme, so "page.html", which has none, is reported as invalid rather than
    // unsupported.
    if (!url.isValid() || url.isRelative())
        return {UrlOpenError::InvalidUrl, QStringLiteral("not an absolute URL")};
    const QString scheme = url.scheme();  // QUrl keeps schemes in lower case
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return {UrlOpenError::UnsupportedScheme, QStringLiteral("scheme \"%1\" is not opened").arg(scheme)};
    // "http:page.html" is absolute and has an accepted scheme, yet names no host.
    if (url.host().isEmpty()) return {UrlOpenError::InvalidUrl, QStringLiteral("URL without a host")};
    return {};
}

UrlOpenResult UrlOpener::open(const QString& text) const {
    // Strict parsing rejects malformed text, such as a lone percent sign, which the default mode
    // would repair.
    const QUrl url(text, QUrl::StrictMode);
    UrlOpenResult result = check(url);
    if (!result.opened()) return result;
    if (!launcher_(url))
        return {UrlOpenError::LaunchFailed, QStringLiteral("the desktop could not open the URL")};
    return result;
}

}  // namespace desktop
