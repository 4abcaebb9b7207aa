/*
 * Sends the URL over a platform channel and waits for the answer; a failure logs only the error
 * code, so the caller sees just true or false.
 */
#include "services/url_launcher.h"

#include "base/log.h"
#include "services/platform_call.h"

namespace core {

QCoro::Task<bool> launchUrl(engine::BinaryMessenger& messenger, QString url) {
    const engine::MethodResult result =
        co_await PlatformCall(messenger, "virnak/url_launcher", "launch", url.toStdString());
    if (result.isSuccess()) co_return true;
    base::logLine(QStringLiteral("url"), QStringLiteral("not opened: %1").arg(QString::fromStdString(result.errorCode)));
    co_return false;
}

}  // namespace core
