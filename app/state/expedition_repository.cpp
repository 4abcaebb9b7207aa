/*
 * Starts an expedition for a character and later claims its result through two server functions.
 * Both calls stop early on an expired session, send the character id as a JSON object and wait for
 * the reply. start looks only at whether the call succeeded, while claim decodes the reply into a
 * report and logs a failure from any of its three stages.
 */
#include "state/expedition_repository.h"

#include "base/log.h"

namespace state {

ExpeditionRepository::ExpeditionRepository(nakama::NakamaClient& client, nakama::Session session,
                                           const base::Clock& clock)
    : client_(&client), session_(std::move(session)), clock_(&clock) {}

QCoro::Task<bool> ExpeditionRepository::start(QString characterId) const {
    nakama::NakamaClient* client = client_;
    // Client and session are copied into the coroutine frame, so nothing after the wait reads the
    // repository, which may be gone by then.
    const nakama::Session session = session_;
    if (session.isExpired(clock_->nowMs())) co_return false;
    nlohmann::ordered_json payload = nlohmann::ordered_json::object();
    payload["character_id"] = characterId.toStdString();
    payload["hunt_zone_id"] = "";
    const auto reply =
        co_await client->rpc(session, QStringLiteral("dispatch_start"), QString::fromStdString(payload.dump()));
    if (!reply) {
        base::logLine(QStringLiteral("expedition"), QStringLiteral("start 실패: ") + reply.failure().text());
        co_return false;
    }
    co_return true;
}

QCoro::Task<std::optional<ExpeditionReport>> ExpeditionRepository::claim(QString characterId) const {
    nakama::NakamaClient* client = client_;
    const nakama::Session session = session_;
    if (session.isExpired(clock_->nowMs())) co_return std::nullopt;
    nlohmann::ordered_json payload = nlohmann::ordered_json::object();
    payload["character_id"] = characterId.toStdString();
    const auto reply =
        co_await client->rpc(session, QStringLiteral("dispatch_claim"), QString::fromStdString(payload.dump()));
    const auto fail = [](const nakama::Failure& failure) {
        base::logLine(QStringLiteral("expedition"), QStringLiteral("claim 실패: ") + failure.text());
        return std::optional<ExpeditionReport>();
    };
    if (!reply) co_return fail(reply.failure());
    const auto json = decodeReplyObject(*reply);
    if (!json) co_return fail(json.failure());
    const auto report = ExpeditionReport::fromJson(*json);
    if (!report) co_return fail(report.failure());
    // A reply whose "claimed" is not true is no failure: the report is then itself empty, and the
    // caller gets none without a log line.
    co_return *report;
}

}  // namespace state
