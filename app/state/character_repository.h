#pragma once

#include <QList>
#include <QString>
#include <cstdint>
#include <qcoro/qcorotask.h>

#include "base/clock.h"
#include "game_data/character.h"
#include "nakama/nakama_client.h"
#include "state/game_server_replies.h"

namespace state {

/// Deadlines of the calls that have one (the others wait without a deadline of their own).
struct CharacterRepositoryTimeouts {
    std::int64_t listMs = 10'000;
    std::int64_t levelsMs = 10'000;
};

/// The account's characters on the game server, for one session: listing with levels, creating,
/// editing, deleting and entering. Failures go to the caller; only the levels never fail a listing.
class CharacterRepository {
public:
    CharacterRepository(nakama::NakamaClient& client, nakama::Session session, const base::Clock& clock,
                        LevelFromXp levelFromXp, CharacterRepositoryTimeouts timeouts = {});

    const nakama::Session& session() const { return context_.session; }

    QCoro::Task<nakama::Result<character::CharacterListResult>> list() const;
    QCoro::Task<nakama::Result<character::Character>> create(character::CharacterGender gender, QString name) const;
    QCoro::Task<nakama::Result<character::Character>> update(character::Character character) const;
    QCoro::Task<nakama::Result<nakama::Done>> remove(character::Character character) const;
    QCoro::Task<nakama::Result<CharacterEnterTicket>> enter(QString characterId) const;
    /// The same characters with the levels of their stored progression, read in one request;
    /// unchanged (every level 1) when the session has expired or the read fails.
    QCoro::Task<QList<character::Character>> attachLevels(QList<character::Character> characters) const;

    /// What each call needs, copied into the call so a repository replaced meanwhile is not touched.
    struct Context {
        nakama::NakamaClient* client;
        nakama::Session session;
        const base::Clock* clock;
        LevelFromXp levelFromXp;
        CharacterRepositoryTimeouts timeouts;
    };

private:
    Context context_;
};

}  // namespace state
