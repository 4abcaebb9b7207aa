/*
 * Checks a web host address in order from missing to wrong kind to unencrypted, and returns the
 * first problem found as text, or an empty text.
 */
#include "net/web_host_request.h"

#include "net/deployment_settings.h"

namespace core {

QString webHostProblem(const QUrl& base) {
    if (base.host().isEmpty() && base.scheme().isEmpty()) return QStringLiteral("the deployment gives no usable web host");
    if ((base.scheme() != QLatin1String("http") && base.scheme() != QLatin1String("https")) || base.host().isEmpty())
        return QStringLiteral("the web host is not an http or https address");
    // The scheme is known to be http or https here, so https passes with any host.
    if (base.scheme() == QLatin1String("http") && !isLoopbackHost(base.host()))
        return QStringLiteral("the web host may use plain http only on a loopback host, not %1").arg(base.host());
    return {};
}

}  // namespace core
