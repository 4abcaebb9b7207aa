#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

#include "nakama/failure.h"
#include "nakama/session.h"

namespace nakama {
class NakamaClient;
}

namespace sheets {

/// One row of the top-level list.
struct LevelRow {
    std::int64_t rank = 0;
    QString name;
    std::int64_t level = 1;
    bool operator==(const LevelRow&) const = default;
};

/// One row of a speedrun list: how long the character took from its start to the level.
struct SpeedRow {
    std::int64_t rank = 0;
    QString name;
    std::int64_t elapsedMs = 0;
    bool operator==(const SpeedRow&) const = default;
};

/// Where the leaderboards come from: the game-server client and the signed-in session of the moment.
struct LeaderboardServer {
    std::shared_ptr<nakama::NakamaClient> client;
    std::function<std::optional<nakama::Session>()> session;
};

/// Rows the top-level request asks for, and those a speedrun request asks for by default.
inline constexpr int kTopLevelLimit = 1000;
inline constexpr int kSpeedrunLimit = 100;

/// The text of the failure of a request made without a session.
QString noSessionMessage();

/// The rows of a "top_level" answer (an absent answer reads as "{}"); any malformed part fails it all.
nakama::Result<std::vector<LevelRow>> decodeTopLevel(const std::optional<QString>& payload);
/// The rows of a "speedrun_list" answer, likewise.
nakama::Result<std::vector<SpeedRow>> decodeSpeedrun(const std::optional<QString>& payload);

/// The characters with the highest levels, in the server's order.
QCoro::Task<nakama::Result<std::vector<LevelRow>>> fetchTopLevel(LeaderboardServer server);
/// The characters that reached `level` fastest, in the server's order.
QCoro::Task<nakama::Result<std::vector<SpeedRow>>> fetchSpeedrun(LeaderboardServer server, int level,
                                                                  int limit = kSpeedrunLimit);

/// A speedrun time for display: minutes and seconds under an hour, else hours, minutes and
/// seconds, in the words of `languageCode` ("ko", "ja", "zh", anything else English).
QString formatElapsed(std::int64_t milliseconds, const QString& languageCode);

}  // namespace sheets
