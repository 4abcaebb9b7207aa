#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "base/json.h"
#include "game_data/character.h"
#include "nakama/failure.h"

namespace state {

/// Level of a total experience (the experience curve's `lvFromXp`).
using LevelFromXp = std::function<int(std::int64_t)>;

/// The member `key` of `object` when it is there and not null (null counts as absent).
const base::json::Json* presentMember(const base::json::Json& object, std::string_view key);
/// The failure of a member of the wrong type: "\"key\" is not <expected>".
nakama::Failure wrongType(std::string_view key, const char* expected);

/// A server function's reply payload as a JSON object; an absent payload reads as "{}".
nakama::Result<base::json::Json> decodeReplyObject(const std::optional<QString>& payload);

/// The text form of a JSON value: a text as it is, anything else as its JSON text (5, true, 2.5).
QString jsonTextForm(const base::json::Json& value);

/// The character object of a reply reduced to "id", "name", "gender" as given and "createdAt" as
/// given or 0 when absent; every other key is dropped.
base::json::Json normalizeServerJson(const base::json::Json& object);

/// A character of a reply (normalised, then read by the character's JSON reader), level 1.
nakama::Result<character::Character> readServerCharacter(const base::json::Json& object);

/// The "character_list" reply without levels: every character at level 1.
nakama::Result<character::CharacterListResult> parseCharacterList(const std::optional<QString>& payload);

/// The ticket with which a character enters a zone.
struct CharacterEnterTicket {
    QString udpAddr;
    character::Character character;
    QString accountId;
    QString nonce;
};

/// The "character_enter" reply, checked strictly: any key of the wrong type fails it.
nakama::Result<CharacterEnterTicket> parseEnterTicket(const std::optional<QString>& payload);

/// The result of an expedition claim.
struct ExpeditionReport {
    std::int64_t xp = 0;
    std::int64_t elapsedMin = 0;
    QString huntZoneId;
    std::int64_t pcLv = 1;
    std::int64_t newLv = 1;
    bool leveledUp = false;
    QString grantedGear;

    /// None unless "claimed" is exactly true; a non-number where a number belongs fails.
    static nakama::Result<std::optional<ExpeditionReport>> fromJson(const base::json::Json& json);
    bool operator==(const ExpeditionReport&) const = default;
};

/// The level a "character_progression" object's value gives: from "total_xp" when it is a number,
/// else "lv" when it is a number, else 1. None when the value is unreadable or of the wrong types.
std::optional<std::int64_t> progressionLevel(const QString& value, const LevelFromXp& levelFromXp);

}  // namespace state
