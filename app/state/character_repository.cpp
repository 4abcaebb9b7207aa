/*
 * Sends the character requests of one session to the game server and fills in the levels of listed
 * characters from a second read of stored progression. Creating and updating share characterCall,
 * which turns the reply into one character or passes the failure on. The coroutines work on a copy
 * of context_ made before their first wait, so the repository object may be gone by the time a
 * reply arrives. The client and the clock are held as plain pointers and must outlive every call
 * under way.
 */
#include "state/character_repository.h"

#include <QHash>

namespace state {

namespace {

using base::json::Json;
using nakama::Result;

// Keys come out in the order they were assigned, since ordered_json keeps insertion order: create
// with the name Ann sends name first, then gender.
QString payloadOf(const nlohmann::ordered_json& object) { return QString::fromStdString(object.dump()); }

nlohmann::ordered_json object() { return nlohmann::ordered_json::object(); }

// Plain helpers around the coroutine: GCC 12 mishandles some aggregate temporaries inside coroutines.
QList<nakama::StorageObjectId> progressionIds(const QList<character::Character>& characters, const QString& userId) {
    QList<nakama::StorageObjectId> ids;
    for (const character::Character& character : characters) {
        ids.append({QStringLiteral("character_progression"), character.id(), userId});
    }
    return ids;
}

QList<character::Character> withLevels(const QList<character::Character>& characters,
                                       const QList<nakama::StorageObject>& objects, const LevelFromXp& levelFromXp) {
    // Keyed by character id, the key progressionIds asked for, so the order of the returned
    // objects does not matter. An object that yields no level is skipped, and its character gets 1
    // below, as does one with no stored object at all.
    QHash<QString, std::int64_t> levels;
    for (const nakama::StorageObject& object : objects) {
        if (const auto level = progressionLevel(object.value, levelFromXp)) levels.insert(object.key, *level);
    }
    QList<character::Character> result;
    for (const character::Character& character : characters) {
        result.append(character.copyWith({.level = levels.value(character.id(), 1)}));
    }
    return result;
}

QCoro::Task<QList<character::Character>> attachLevelsIn(CharacterRepository::Context ctx,
                                                        QList<character::Character> characters) {
    // An empty list needs no request, and an expired session is not tried: either way the
    // characters go back as they came.
    if (characters.isEmpty() || ctx.session.isExpired(ctx.clock->nowMs())) co_return characters;
    const auto objects = co_await ctx.client->readStorageObjects(
        ctx.session, progressionIds(characters, ctx.session.userId()), nakama::withDeadline(ctx.timeouts.levelsMs));
    // A failed read is dropped here, so a listing that did succeed still reaches the caller, just
    // without fresh levels.
    if (!objects) co_return characters;
    co_return withLevels(characters, *objects, ctx.levelFromXp);
}

// A server function that answers with one character object.
QCoro::Task<Result<character::Character>> characterCall(CharacterRepository::Context ctx, QString function,
                                                        QString payload) {
    const auto reply = co_await ctx.client->rpc(ctx.session, function, payload);
    if (!reply) co_return reply.failure();
    const auto json = decodeReplyObject(*reply);
    if (!json) co_return json.failure();
    co_return readServerCharacter(*json);
}

}  // namespace

CharacterRepository::CharacterRepository(nakama::NakamaClient& client, nakama::Session session,
                                         const base::Clock& clock, LevelFromXp levelFromXp,
                                         CharacterRepositoryTimeouts timeouts)
    : context_{&client, std::move(session), &clock, std::move(levelFromXp), timeouts} {}

QCoro::Task<Result<character::CharacterListResult>> CharacterRepository::list() const {
    const Context ctx = context_;
    const auto reply = co_await ctx.client->rpc(ctx.session, QStringLiteral("character_list"), QStringLiteral("{}"),
                                                nakama::withDeadline(ctx.timeouts.listMs));
    if (!reply) co_return reply.failure();
    auto result = parseCharacterList(*reply);
    if (!result) co_return result.failure();
    // Only the characters are replaced below; the slot counts stay as they were parsed from the
    // reply.
    character::CharacterListResult listing = *result;
    listing.characters = co_await attachLevelsIn(ctx, listing.characters);
    co_return listing;
}

QCoro::Task<Result<character::Character>> CharacterRepository::create(character::CharacterGender gender,
                                                                       QString name) const {
    const Context ctx = context_;
    auto payload = object();
    payload["name"] = name.toStdString();
    payload["gender"] = character::genderName(gender).toStdString();
    co_return co_await characterCall(ctx, QStringLiteral("character_create"), payloadOf(payload));
}

QCoro::Task<Result<character::Character>> CharacterRepository::update(character::Character character) const {
    const Context ctx = context_;
    auto payload = object();
    payload["id"] = character.id().toStdString();
    payload["name"] = character.name().toStdString();
    payload["gender"] = character::genderName(character.gender()).toStdString();
    co_return co_await characterCall(ctx, QStringLiteral("character_update"), payloadOf(payload));
}

QCoro::Task<Result<nakama::Done>> CharacterRepository::remove(character::Character character) const {
    const Context ctx = context_;
    auto payload = object();
    payload["id"] = character.id().toStdString();
    const auto reply = co_await ctx.client->rpc(ctx.session, QStringLiteral("character_delete"), payloadOf(payload));
    if (!reply) co_return reply.failure();
    // The reply's payload is not read: an accepted call is the whole answer.
    co_return nakama::Done{};
}

QCoro::Task<Result<CharacterEnterTicket>> CharacterRepository::enter(QString characterId) const {
    const Context ctx = context_;
    auto payload = object();
    payload["id"] = characterId.toStdString();
    const auto reply = co_await ctx.client->rpc(ctx.session, QStringLiteral("character_enter"), payloadOf(payload));
    if (!reply) co_return reply.failure();
    co_return parseEnterTicket(*reply);
}

QCoro::Task<QList<character::Character>> CharacterRepository::attachLevels(
    QList<character::Character> characters) const {
    // Not a coroutine itself: context_ is copied into attachLevelsIn's parameters before this
    // returns, so the task does not depend on the repository.
    return attachLevelsIn(context_, std::move(characters));
}

}  // namespace state
