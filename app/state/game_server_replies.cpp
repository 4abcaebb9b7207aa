/*
 * Turns the server's JSON replies into typed values or a failure that names the offending key. The
 * parsers for whole replies first pass the payload through decodeReplyObject, then read members
 * with small helpers that treat null as absent and stop at the first wrong type. Character lists
 * go through normalizeServerJson before the character's own reader sees them, while the enter
 * ticket reads its character directly. The functions keep no state, so they can be called in any
 * order.
 */
#include "state/game_server_replies.h"

#include "game_data/json_field_reader.h"

namespace state {

namespace {

using base::json::Json;

const Json* present(const Json& object, std::string_view key) { return presentMember(object, key); }

// An optional number member as an integer (integer part); absent gives `fallback`, another type fails.
nakama::Result<std::int64_t> integerOr(const Json& object, std::string_view key, std::int64_t fallback) {
    // Absent and null both take the fallback, but a value that does not convert fails instead of
    // being replaced by it.
    const Json* value = present(object, key);
    if (value == nullptr) return fallback;
    const auto integer = game::truncatedInt(*value);
    if (!integer) return wrongType(key, "a number");
    return *integer;
}

// A member that must be a text when present (absent: empty).
nakama::Result<QString> optionalText(const Json& object, std::string_view key) {
    const Json* value = present(object, key);
    if (value == nullptr) return QString();
    if (!value->is_string()) return wrongType(key, "a text");
    return QString::fromStdString(value->get<std::string>());
}

int toInt(std::int64_t value) {
    // Clamping comes before the cast, so an oversized count saturates instead of wrapping:
    // 3000000000 becomes 2147483647.
    return static_cast<int>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

}  // namespace

const Json* presentMember(const Json& object, std::string_view key) {
    const Json* value = base::json::member(object, key);
    return value != nullptr && !value->is_null() ? value : nullptr;
}

nakama::Failure wrongType(std::string_view key, const char* expected) {
    return nakama::Failure::malformed(
        QStringLiteral("\"%1\" is not %2").arg(QString::fromUtf8(key.data(), key.size()), QString::fromLatin1(expected)));
}

nakama::Result<Json> decodeReplyObject(const std::optional<QString>& payload) {
    // A missing payload becomes an empty object and so passes both checks below; an empty text
    // that is present still goes to the parser.
    const auto json = base::json::parse(payload ? payload->toUtf8() : QByteArray("{}"));
    if (!json) return nakama::Failure::malformed(QStringLiteral("the reply is not JSON"));
    if (!json->is_object()) return nakama::Failure::malformed(QStringLiteral("the reply is not a JSON object"));
    return *json;
}

QString jsonTextForm(const Json& value) {
    if (value.is_string()) return QString::fromStdString(value.get<std::string>());
    return QString::fromStdString(base::json::dump(value));
}

Json normalizeServerJson(const Json& object) {
    Json normalized = Json::object();
    for (const char* key : {"id", "name", "gender"}) {
        // Unlike "createdAt" below, these keys are copied without a null check, so an explicit
        // null reaches the character reader, which decides whether it is acceptable.
        if (const Json* value = base::json::member(object, key)) normalized[key] = *value;
    }
    const Json* createdAt = present(object, "createdAt");
    normalized["createdAt"] = createdAt != nullptr ? *createdAt : Json(0);
    return normalized;
}

nakama::Result<character::Character> readServerCharacter(const Json& object) {
    if (!object.is_object()) return nakama::Failure::malformed(QStringLiteral("a character is not an object"));
    // The reader's own error is replaced by one general message, so the failure does not say which
    // field was wrong.
    auto character = character::Character::fromJson(normalizeServerJson(object));
    if (!character) return nakama::Failure::malformed(QStringLiteral("a character has fields of the wrong type"));
    return *character;
}

nakama::Result<character::CharacterListResult> parseCharacterList(const std::optional<QString>& payload) {
    const auto reply = decodeReplyObject(payload);
    if (!reply) return reply.failure();
    character::CharacterListResult result;
    if (const Json* list = present(*reply, "characters")) {
        if (!list->is_array()) return wrongType("characters", "a list");
        for (const Json& element : *list) {
            auto character = readServerCharacter(element);
            // One unreadable character fails the whole list; a shortened list would also make the
            // "slotsUsed" fallback below too small.
            if (!character) return character.failure();
            result.characters.append(*character);
        }
    }
    // The fallback is the number of characters just read, so this must follow the loop: three
    // characters and no "slotsUsed" give 3 used slots, and without "slotsMax" the limit is 5.
    const auto used = integerOr(*reply, "slotsUsed", result.characters.size());
    if (!used) return used.failure();
    const auto max = integerOr(*reply, "slotsMax", 5);
    if (!max) return max.failure();
    result.slotsUsed = toInt(*used);
    result.slotsMax = toInt(*max);
    return result;
}

nakama::Result<CharacterEnterTicket> parseEnterTicket(const std::optional<QString>& payload) {
    const auto reply = decodeReplyObject(payload);
    if (!reply) return reply.failure();
    const Json* characterJson = base::json::member(*reply, "character");
    // The character is required here, so absent, null and non-object values all give the same
    // failure.
    if (characterJson == nullptr || !characterJson->is_object()) return wrongType("character", "an object");
    const auto id = base::json::readQString(*characterJson, "id");
    const auto name = base::json::readQString(*characterJson, "name");
    const auto gender = base::json::readQString(*characterJson, "gender");
    if (!id || !name || !gender) return wrongType("character", "an object with texts id, name and gender");
    const auto udpAddr = base::json::readQString(*reply, "udp_addr");
    if (!udpAddr) return wrongType("udp_addr", "a text");
    const auto accountId = optionalText(*reply, "accountId");
    if (!accountId) return accountId.failure();
    const auto nonce = optionalText(*reply, "nonce");
    if (!nonce) return nonce.failure();
    // From here on the values are checked but not kept: "issuedAt" must be a number, while "mapId"
    // and "lastPosition" may be absent. None of them appears in the ticket.
    if (!base::json::readNumber(*reply, "issuedAt")) return wrongType("issuedAt", "a number");
    if (const auto mapId = optionalText(*reply, "mapId"); !mapId) return mapId.failure();
    if (const Json* position = present(*reply, "lastPosition")) {
        if (!position->is_object()) return wrongType("lastPosition", "an object");
        for (const char* key : {"x_cm", "y_cm"}) {
            // A position may lack either coordinate or hold null there; only a present value of
            // another type, such as a text, fails the reply.
            const Json* coordinate = present(*position, key);
            if (coordinate != nullptr && !coordinate->is_number()) return wrongType(key, "a number");
        }
    }
    return CharacterEnterTicket{*udpAddr, character::Character(*id, *name, character::genderFromString(*gender)),
                                *accountId, *nonce};
}

nakama::Result<std::optional<ExpeditionReport>> ExpeditionReport::fromJson(const Json& json) {
    // An unclaimed expedition is a successful result holding an empty optional, which callers must
    // keep apart from a failure. The other members are not examined in that case.
    if (base::json::readBool(json, "claimed") != true) return std::optional<ExpeditionReport>();
    ExpeditionReport report;
    struct IntegerField {
        const char* key;
        std::int64_t fallback;
        std::int64_t ExpeditionReport::*field;
    };
    // Each row ties a JSON key to its fallback and to the report field it fills, so the loop
    // treats all four alike. An absent "xp" gives 0, an absent "newLv" gives 1.
    static constexpr IntegerField kIntegers[] = {{"xp", 0, &ExpeditionReport::xp},
                                                 {"elapsedMin", 0, &ExpeditionReport::elapsedMin},
                                                 {"pcLv", 1, &ExpeditionReport::pcLv},
                                                 {"newLv", 1, &ExpeditionReport::newLv}};
    for (const IntegerField& field : kIntegers) {
        const auto value = integerOr(json, field.key, field.fallback);
        if (!value) return value.failure();
        report.*field.field = *value;
    }
    // These two accept any JSON type: a zone id sent as the number 5 is stored as the text "5",
    // and an object is stored as its JSON text.
    if (const Json* zone = present(json, "huntZoneId")) report.huntZoneId = jsonTextForm(*zone);
    if (const Json* gear = present(json, "grantedGear")) report.grantedGear = jsonTextForm(*gear);
    report.leveledUp = base::json::readBool(json, "leveledUp") == true;
    return std::optional<ExpeditionReport>(report);
}

std::optional<std::int64_t> progressionLevel(const QString& value, const LevelFromXp& levelFromXp) {
    const auto json = base::json::parse(value.toUtf8());
    if (!json || !json->is_object()) return std::nullopt;
    const Json* totalXp = present(*json, "total_xp");
    const Json* lv = present(*json, "lv");
    // Both types are checked before either value is used, so a text in "lv" gives none even when
    // "total_xp" is a good number.
    if ((totalXp != nullptr && !totalXp->is_number()) || (lv != nullptr && !lv->is_number())) return std::nullopt;
    // Experience takes precedence over the stored level: with "total_xp" 0 and "lv" 7 the result
    // is levelFromXp(0), and the 7 is ignored.
    if (totalXp != nullptr) return levelFromXp(*game::truncatedInt(*totalXp));
    if (lv != nullptr) return *game::truncatedInt(*lv);
    return 1;
}

}  // namespace state
