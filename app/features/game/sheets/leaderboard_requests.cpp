/*
 * Sends the leaderboard RPCs and turns their JSON answers into typed rows. Each fetch function
 * hands a payload and a matching decoder to call(), which takes the session, awaits the reply and
 * decodes it. A missing session, a failed rpc and a malformed answer all reach the caller as a
 * Failure in the same Result. The elapsed-time formatting at the end works on its own, without a
 * request.
 */
#include "features/game/sheets/leaderboard_requests.h"

#include <nlohmann/json.hpp>

#include "game_data/json_field_reader.h"
#include "nakama/nakama_client.h"
#include "state/game_server_replies.h"

namespace sheets {

namespace {

using base::json::Json;

/// Each element of "records" (absent: none) must be an object; `row` reads one into a row or fails.
template <typename Row>
nakama::Result<std::vector<Row>> decodeRecords(const std::optional<QString>& payload,
                                               const std::function<std::optional<Row>(game::JsonFieldReader&)>& row) {
    const auto reply = state::decodeReplyObject(payload);
    if (!reply) return reply.failure();
    std::vector<Row> rows;
    const Json* records = state::presentMember(*reply, "records");
    if (records == nullptr) return rows;
    if (!records->is_array()) return state::wrongType("records", "a list");
    rows.reserve(records->size());
    for (const Json& record : *records) {
        if (!record.is_object()) return nakama::Failure::malformed(QStringLiteral("a record is not an object"));
        game::JsonFieldReader reader(record);
        const std::optional<Row> decoded = row(reader);
        // The row functions fill gaps with value_or, so a problem met while reading shows up in
        // error() and not in the returned row. A row function that returns nullopt must also leave
        // an error in the reader, because decoded is dereferenced next.
        if (reader.error()) return nakama::Failure::malformed(reader.error()->message());
        rows.push_back(*decoded);
    }
    return rows;
}

QString payloadText(const nlohmann::ordered_json& payload) { return QString::fromStdString(payload.dump()); }

/// Calls one leaderboard function with the session of the moment and decodes its answer.
template <typename Row>
QCoro::Task<nakama::Result<std::vector<Row>>> call(LeaderboardServer server, QString function, QString payload,
                                                   nakama::Result<std::vector<Row>> (*decode)(
                                                       const std::optional<QString>&)) {
    // An unset session function is treated like one that returns no session. The session is asked
    // for again on each call, so a renewed sign-in is picked up.
    const std::optional<nakama::Session> session = server.session ? server.session() : std::nullopt;
    if (!session || !server.client) co_return nakama::Failure::malformed(noSessionMessage());
    // Server, function and payload are by-value parameters, so the coroutine frame owns them while
    // the rpc is pending; references could dangle once the fetch function has returned.
    const auto reply = co_await server.client->rpc(*session, function, payload);
    if (!reply) co_return reply.failure();
    co_return decode(*reply);
}

// Pads with a leading zero: 5 gives "05", 42 stays "42".
QString twoDigits(std::int64_t value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); }

}  // namespace

QString noSessionMessage() { return QStringLiteral("세션이 없습니다(로그인 필요)"); }

nakama::Result<std::vector<LevelRow>> decodeTopLevel(const std::optional<QString>& payload) {
    return decodeRecords<LevelRow>(payload, [](game::JsonFieldReader& r) -> std::optional<LevelRow> {
        // The fallbacks match the defaults of LevelRow, so a record without "lv" reads as level 1.
        return LevelRow{r.integer("rank").value_or(0), r.text("name").value_or(QString()), r.integer("lv").value_or(1)};
    });
}

nakama::Result<std::vector<SpeedRow>> decodeSpeedrun(const std::optional<QString>& payload) {
    return decodeRecords<SpeedRow>(payload, [](game::JsonFieldReader& r) -> std::optional<SpeedRow> {
        return SpeedRow{r.integer("rank").value_or(0), r.text("name").value_or(QString()),
                        r.integer("elapsed_ms").value_or(0)};
    });
}

QCoro::Task<nakama::Result<std::vector<LevelRow>>> fetchTopLevel(LeaderboardServer server) {
    nlohmann::ordered_json payload{{"limit", kTopLevelLimit}};
    return call<LevelRow>(std::move(server), QStringLiteral("top_level"), payloadText(payload), decodeTopLevel);
}

QCoro::Task<nakama::Result<std::vector<SpeedRow>>> fetchSpeedrun(LeaderboardServer server, int level, int limit) {
    nlohmann::ordered_json payload{{"level", level}, {"limit", limit}};
    return call<SpeedRow>(std::move(server), QStringLiteral("speedrun_list"), payloadText(payload), decodeSpeedrun);
}

QString formatElapsed(std::int64_t milliseconds, const QString& languageCode) {
    // Negative times count as zero and part seconds are dropped. For 3725999 ms, t is 3725, which
    // gives h = 1, m = 2 and 5 seconds, shown in English as "1h 02m 05s".
    const std::int64_t t = std::max<std::int64_t>(0, milliseconds) / 1000;
    const std::int64_t h = t / 3600;
    const std::int64_t m = (t % 3600) / 60;
    const QString ss = twoDigits(t % 60);
    const QString mm = twoDigits(m);
    // Under an hour the minutes are the leading unit and stay unpadded: 125000 ms gives "2m 05s".
    if (h < 1) {
        if (languageCode == QLatin1String("ko")) return QStringLiteral("%1분 %2초").arg(m).arg(ss);
        if (languageCode == QLatin1String("ja") || languageCode == QLatin1String("zh"))
            return QStringLiteral("%1分 %2秒").arg(m).arg(ss);
        return QStringLiteral("%1m %2s").arg(m).arg(ss);
    }
    if (languageCode == QLatin1String("ko")) return QStringLiteral("%1시간 %2분 %3초").arg(h).arg(mm, ss);
    if (languageCode == QLatin1String("ja")) return QStringLiteral("%1時間 %2分 %3秒").arg(h).arg(mm, ss);
    if (languageCode == QLatin1String("zh")) return QStringLiteral("%1小时 %2分 %3秒").arg(h).arg(mm, ss);
    return QStringLiteral("%1h %2m %3s").arg(h).arg(mm, ss);
}

}  // namespace sheets
