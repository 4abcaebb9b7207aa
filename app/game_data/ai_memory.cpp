/*
 * Copies, prints, serialises, compares and hashes the companion's memory of a player. Text read
 * from JSON is trimmed and blank text becomes none, while toJson writes the texts as they stand.
 * Quest ids live in a list but count as a set: copying in new ones, printing, writing and hashing
 * drop repeats, and reading skips them. Equality and qHash both ignore quest order, so equal
 * memories hash alike.
 */
#include "game_data/ai_memory.h"

#include <QHashFunctions>
#include <QSet>

namespace game {

namespace {

// Whitespace alone counts as absent, so a goal of two spaces set directly on the struct still
// makes hasGoal false.
bool isPresent(const std::optional<QString>& text) {
    return text && !text->trimmed().isEmpty();
}

/// A stored text: trimmed when it holds something, else none.
std::optional<QString> nonBlank(const std::optional<QString>& text) {
    if (!isPresent(text)) return std::nullopt;
    return text->trimmed();
}

QString orNull(const std::optional<QString>& text) {
    return text ? *text : QStringLiteral("null");
}

// Works on its own copy of the list; the first of each repeated id stays in place, so a, b, a
// becomes a, b.
QStringList uniqueInOrder(QStringList ids) {
    ids.removeDuplicates();
    return ids;
}

}  // namespace

AiMemory AiMemory::copyWith(std::int64_t newUpdatedAtMs, const Changes& changes) const {
    AiMemory copy = *this;
    // An unset zone keeps the old one, so a copy can replace the zone but not clear it.
    if (changes.lastHuntZoneId) copy.lastHuntZoneId = changes.lastHuntZoneId;
    if (changes.completedQuests) copy.completedQuests = uniqueInOrder(*changes.completedQuests);
    copy.updatedAtMs = newUpdatedAtMs;
    return copy;
}

bool AiMemory::hasGoal() const {
    return isPresent(goal);
}

bool AiMemory::hasCallName() const {
    return isPresent(callName);
}

QString AiMemory::toString() const {
    return QStringLiteral("AiMemory(goal=%1, note=%2, lastHunt=%3, callName=%4, quests={%5}, ts=%6)")
        .arg(orNull(goal), orNull(note), orNull(lastHuntZoneId), orNull(callName),
             uniqueInOrder(completedQuests).join(QStringLiteral(", ")), QString::number(updatedAtMs));
}

nlohmann::ordered_json AiMemory::toJson() const {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    // Written for the stored form only; fromJson does not look at it.
    json["v"] = 1;
    const auto put = [&](const char* key, const std::optional<QString>& text) {
        if (text) json[key] = text->toStdString();
    };
    put("goal", goal);
    put("note", note);
    put("lastHunt", lastHuntZoneId);
    put("callName", callName);
    if (!completedQuests.isEmpty()) {
        auto quests = nlohmann::ordered_json::array();
        for (const QString& id : uniqueInOrder(completedQuests)) quests.push_back(id.toStdString());
        json["quests"] = std::move(quests);
    }
    json["updatedAtMs"] = updatedAtMs;
    return json;
}

JsonResult<AiMemory> AiMemory::fromJson(const base::json::Json& json) {
    if (!json.is_object()) return JsonTypeError{"ai_memory", "object"};
    JsonFieldReader reader(json);
    AiMemory memory;
    memory.goal = nonBlank(reader.text("goal"));
    memory.note = nonBlank(reader.text("note"));
    memory.lastHuntZoneId = nonBlank(reader.text("lastHunt"));
    memory.callName = nonBlank(reader.text("callName"));
    if (const auto* quests = reader.array("quests")) {
        for (const auto& element : *quests) {
            // A quest entry that is not a string is skipped and the rest are kept, unlike a
            // wrongly typed "quests" itself, which fails the whole read.
            if (!element.is_string()) continue;
            const QString id = QString::fromStdString(element.get_ref<const std::string&>()).trimmed();
            if (!id.isEmpty() && !memory.completedQuests.contains(id)) memory.completedQuests.append(id);
        }
    }
    memory.updatedAtMs = reader.integer("updatedAtMs").value_or(0);
    // Asked once, after the last field has been read, so a wrong type in any of them discards the
    // half-filled memory.
    if (reader.error()) return *reader.error();
    return memory;
}

bool AiMemory::operator==(const AiMemory& other) const {
    return goal == other.goal && note == other.note && lastHuntZoneId == other.lastHuntZoneId &&
           callName == other.callName && updatedAtMs == other.updatedAtMs &&
           QSet<QString>(completedQuests.begin(), completedQuests.end()) ==
               QSet<QString>(other.completedQuests.begin(), other.completedQuests.end());
}

std::size_t qHash(const AiMemory& m, std::size_t seed) {
    // Absent text hashes to 0; flipping the lowest bit turns a present text whose own hash is 0
    // into 1, apart from absence.
    const auto text = [](const std::optional<QString>& t) { return t ? qHash(*t) ^ 1u : std::size_t{0}; };
    // Repeats must go before the order-independent hash, which would count them twice: a, a would
    // then hash unlike a, though operator== calls the two equal.
    const QStringList quests = uniqueInOrder(m.completedQuests);
    return qHashMulti(seed, text(m.goal), text(m.note), text(m.lastHuntZoneId), text(m.callName),
                      qHashRangeCommutative(quests.begin(), quests.end()), m.updatedAtMs);
}

}  // namespace game
