#pragma once

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

#include "base/clock.h"
#include "nakama/nakama_client.h"
#include "state/game_server_replies.h"

namespace state {

/// Offline expeditions of one session's characters: started when the player leaves the game,
/// claimed at the next entry. Never fails: failures are logged ("[expedition]") and give false or none.
class ExpeditionRepository {
public:
    ExpeditionRepository(nakama::NakamaClient& client, nakama::Session session, const base::Clock& clock);

    /// True when the server accepted the start.
    QCoro::Task<bool> start(QString characterId) const;
    QCoro::Task<std::optional<ExpeditionReport>> claim(QString characterId) const;

private:
    nakama::NakamaClient* client_;
    nakama::Session session_;
    const base::Clock* clock_;
};

}  // namespace state
