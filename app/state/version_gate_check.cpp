/*
 * Asks the game server about this build and falls back to the default gate, so a failed check does
 * not lock the player out.
 */
#include "state/version_gate_check.h"

#include "base/log.h"

namespace version {

namespace {
VersionGate defaultGate() { return {}; }
}  // namespace

QCoro::Task<VersionGate> checkVersionGate(nakama::NakamaClient& client, std::optional<nakama::Session> session) {
    if (!session) co_return defaultGate();
    const auto reply = co_await client.rpc(*session, QStringLiteral("boot_check"), bootCheckPayload());
    if (!reply) {
        base::logLine(QStringLiteral("VERSION"), QStringLiteral("boot_check 실패(fail-open ok): ") + reply.failure().text());
        co_return defaultGate();
    }
    // Even a successful call can give the default gate, when its text is not JSON.
    co_return parseBootCheckResponse(*reply);
}

}  // namespace version
