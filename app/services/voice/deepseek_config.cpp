/*
 * Keeps the chat service's key, model, endpoint and enabled flag up to date from a server
 * function. ensureLoaded returns at once after a recent load or failure; otherwise it starts load
 * or joins the one under way. load passes the outcome to applyReply or fail, which set the
 * timestamps the next ensureLoaded tests. Key, model and endpoint change only when a reply passes
 * every check, while a disabled or refused reply just lowers the flag.
 */
#include "services/voice/deepseek_config.h"

#include <QUrl>

#include "base/json.h"
#include "net/deployment_settings.h"
#include "services/diagnostics_log.h"

namespace companion {

DeepseekConfig::DeepseekConfig(const base::Clock& clock, bool requireHttps)
    : clock_(clock), requireHttps_(requireHttps) {}

QCoro::Task<> DeepseekConfig::ensureLoaded(nakama::NakamaClient& client, nakama::Session session) {
    // A named call, not a temporary inside the co_await expression.
    SettingsCall call = [&client, session](nakama::CallOptions options) {
        return client.rpc(session, QStringLiteral("deepseek_config"), QStringLiteral("{}"), options);
    };
    co_await ensureLoaded(std::move(call));
}

QCoro::Task<> DeepseekConfig::ensureLoaded(SettingsCall call) {
    const std::int64_t now = clock_.monotonicMs();
    // A reply that says "disabled" also sets loadedAt_, so that answer holds for the full hour as
    // well.
    if (loadedAt_ && now - *loadedAt_ < kFreshMs) co_return;
    if (failedAt_ && now - *failedAt_ < kRetryAfterMs) co_return;
    std::shared_ptr<base::SharedResult<bool>> result = inflight_;
    if (!result) {
        result = std::make_shared<base::SharedResult<bool>>();
        // Must be set before load runs: a QCoro task starts at once, and load could finish and
        // clear inflight_ before returning here.
        inflight_ = result;
        load(std::move(call), result);
    }
    co_await *result;
}

QCoro::Task<> DeepseekConfig::load(SettingsCall call, std::shared_ptr<base::SharedResult<bool>> result) {
    const nakama::Result<std::optional<QString>> reply = co_await call(nakama::withDeadline(kLoadTimeoutMs));
    if (reply.ok())
        applyReply(reply.value());
    else
        fail(reply.failure().text());
    // Cleared before the waiters are released, so one that calls ensureLoaded again does not join
    // a finished load.
    if (inflight_ == result) inflight_.reset();
    result->complete(reply.ok());
}

void DeepseekConfig::fail(const QString& error) {
    failedAt_ = clock_.monotonicMs();
    core::diagLog(QStringLiteral("deepseek_config: EXC ") + error);
}

void DeepseekConfig::applyReply(const std::optional<QString>& replyText) {
    const auto parsed = base::json::parse(replyText.value_or(QStringLiteral("{}")).toUtf8());
    // loadedAt_ stays as it was, so a malformed reply is retried after 30 s. An absent reply
    // becomes "{}", passes this check and ends as disabled below.
    if (!parsed || !parsed->is_object()) return fail(QStringLiteral("reply is not a JSON object"));
    const auto& reply = *parsed;
    loadedAt_ = clock_.monotonicMs();
    failedAt_.reset();
    if (!base::json::readBool(reply, "ok").value_or(false) || !base::json::readBool(reply, "enabled").value_or(false)) {
        enabledFlag_ = false;
        core::diagLog(QStringLiteral("deepseek_config: disabled(서버 미설정)"));
        return;
    }
    // A missing endpoint or model keeps the value in use, at first the built-in default; a missing
    // key becomes empty and so disables the service.
    const QString endpoint = base::json::readQString(reply, "endpoint").value_or(endpoint_);
    const QUrl url(endpoint);
    // The key travels as a bearer header: plain http only to this machine, and only without transport security.
    const bool plainLoopback =
        !requireHttps_ && url.scheme() == QLatin1String("http") && core::isLoopbackHost(url.host());
    if (!url.isValid() || (url.scheme() != QLatin1String("https") && !plainLoopback)) {
        enabledFlag_ = false;
        core::diagLog(QStringLiteral("deepseek_config: endpoint refused (https required) scheme=") + url.scheme());
        return;
    }
    apiKey_ = base::json::readQString(reply, "apiKey").value_or(QString());
    model_ = base::json::readQString(reply, "model").value_or(model_);
    endpoint_ = endpoint;
    enabledFlag_ = !apiKey_.isEmpty();
    core::diagLog(QStringLiteral("deepseek_config: enabled model=%1 keyLen=%2").arg(model_).arg(apiKey_.size()));
}

}  // namespace companion
