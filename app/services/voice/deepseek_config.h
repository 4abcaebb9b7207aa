#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "base/clock.h"
#include "base/shared_result.h"
#include "core/process_wide.h"
#include "nakama/nakama_client.h"

namespace companion {

/// The chat-completion service's settings (key, model, endpoint), fetched from the game server's
/// "deepseek_config" function. Fresh for 60 minutes; after a failed load no new attempt for 30 s, and the
/// settings loaded before stay in use. The key lives in memory only and is never logged.
class DeepseekConfig : public game_settings::ProcessWide<DeepseekConfig> {
public:
    /// Calls the settings function with a deadline: its reply text (possibly absent), or the failure.
    using SettingsCall = std::function<QCoro::Task<nakama::Result<std::optional<QString>>>(nakama::CallOptions)>;

    static constexpr std::int64_t kFreshMs = 60 * 60 * 1000;
    static constexpr std::int64_t kRetryAfterMs = 30 * 1000;
    static constexpr std::int64_t kLoadTimeoutMs = 6000;

    /// `requireHttps`: an endpoint other than https is refused (the deployment turns it off only for
    /// the local stack on loopback).
    DeepseekConfig(const base::Clock& clock, bool requireHttps);

    /// Enabled by the server and holding a key.
    bool enabled() const { return enabledFlag_ && !apiKey_.isEmpty(); }
    bool enabledFlag() const { return enabledFlag_; }
    const QString& apiKey() const { return apiKey_; }
    const QString& model() const { return model_; }
    const QString& endpoint() const { return endpoint_; }

    /// Completes when the settings are fresh, failed recently, or have just been loaded; never fails.
    /// Callers meanwhile share one load.
    QCoro::Task<> ensureLoaded(nakama::NakamaClient& client, nakama::Session session);
    QCoro::Task<> ensureLoaded(SettingsCall call);

    /// Applies a settings reply (the function's JSON text; none counts as "{}"). Public for tests.
    void applyReply(const std::optional<QString>& replyText);

private:
    QCoro::Task<> load(SettingsCall call, std::shared_ptr<base::SharedResult<bool>> result);
    void fail(const QString& error);

    const base::Clock& clock_;
    bool requireHttps_;
    bool enabledFlag_ = false;
    QString apiKey_;
    QString model_ = QStringLiteral("deepseek-v4-flash");
    QString endpoint_ = QStringLiteral("https://api.deepseek.com");
    std::optional<std::int64_t> loadedAt_;
    std::optional<std::int64_t> failedAt_;
    std::shared_ptr<base::SharedResult<bool>> inflight_;
};

}  // namespace companion
