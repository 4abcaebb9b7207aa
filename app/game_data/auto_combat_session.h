#pragma once

#include <QPointF>
#include <QString>
#include <cstddef>
#include <optional>

#include "base/json.h"
#include "game_data/auto_combat_mode.h"
#include "game_data/json_field_reader.h"

namespace game {

/// Fields of AutoCombatSession to replace in copyWith. `huntHereAnchorCm` set to an empty optional
/// clears the anchor; left unset it keeps it.
struct AutoCombatSessionChanges {
    std::optional<hud::AutoCombatMode> mode{};
    std::optional<std::optional<QPointF>> huntHereAnchorCm{};
    std::optional<int> huntMoveRangeM{};
};

/// What the player does after arriving, where "hunt here" anchors and how far around it to roam.
/// Stored per character under the setting "auto_combat_session".
struct AutoCombatSession {
    hud::AutoCombatMode mode = hud::AutoCombatMode::off;
    std::optional<QPointF> huntHereAnchorCm{};  // world centimetres
    int huntMoveRangeM = 1;                      // 0..10 once changed through copyWith
    bool expedition = false;

    using Changes = AutoCombatSessionChanges;

    /// The range, new or old, is clamped to 0..10; `expedition` is copied.
    AutoCombatSession copyWith(const Changes& changes) const;

    /// {"v":2,"mode",["hx","hy"],"rangeM",["exp":true]} in that order.
    nlohmann::ordered_json toJson() const;
    /// "mode" absent or unknown reads as off, a non-text "mode" is the error; the anchor only when
    /// "hx" and "hy" are both numbers; "rangeM" truncated, else 1 (not clamped); "exp" only when true.
    static JsonResult<AutoCombatSession> fromJson(const base::json::Json& json);

    /// "AutoCombatSession(mode: off, huntHere: null, rangeM: 1, expedition: false)", for logs.
    QString toString() const;

    bool operator==(const AutoCombatSession& other) const;
};

std::size_t qHash(const AutoCombatSession& session, std::size_t seed = 0);

}  // namespace game
