#pragma once

#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "base/json.h"
#include "game_data/json_field_reader.h"

namespace game {

/// Fields of AiMemory to replace in copyWith; unset ones are kept.
struct AiMemoryChanges {
    std::optional<QString> lastHuntZoneId{};
    std::optional<QStringList> completedQuests{};
};

/// What the companion remembers about the player of one character. Stored per character under the
/// setting "ai_memory"; the empty memory has no texts, no quests and time 0.
struct AiMemory {
    std::optional<QString> goal{};            // the goal the player stated, trimmed
    std::optional<QString> note{};            // a detail of that goal
    std::optional<QString> lastHuntZoneId{};  // the last hunting sub-zone the player was sent to
    std::optional<QString> callName{};        // how the companion addresses the player
    QStringList completedQuests{};            // a set: each id once, in the order first added
    std::int64_t updatedAtMs = 0;             // wall-clock ms since the epoch of the last change

    using Changes = AiMemoryChanges;

    AiMemory copyWith(std::int64_t newUpdatedAtMs, const Changes& changes = {}) const;

    bool hasGoal() const;
    bool hasCallName() const;

    /// "AiMemory(goal=…, note=…, lastHunt=…, callName=…, quests={…}, ts=…)", for logs.
    QString toString() const;

    /// "v" 1, the present texts, "quests" when not empty, and "updatedAtMs", in that order.
    nlohmann::ordered_json toJson() const;
    /// Blank texts read as none, blank quest ids are dropped; a non-object, or a text, number or
    /// array member of another type, gives the error.
    static JsonResult<AiMemory> fromJson(const base::json::Json& json);

    /// Quest sets compare by their members, whatever their order.
    bool operator==(const AiMemory& other) const;
};

std::size_t qHash(const AiMemory& memory, std::size_t seed = 0);

}  // namespace game
