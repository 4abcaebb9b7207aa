#pragma once

#include <QString>
#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>

#include "base/json.h"

namespace game_settings {

/// Which overhead labels are drawn over the own character, other players and monsters.
struct OverheadSettings {
    bool selfHpBar = true;
    bool selfName = false;
    bool selfLevel = false;
    bool remoteHpBar = true;
    bool remoteName = true;
    bool remoteLevel = true;
    bool mobHpBar = true;
    bool mobName = true;
    bool mobLevel = true;

    /// The switches to replace; the others are kept.
    struct Change {
        std::optional<bool> selfHpBar = std::nullopt;
        std::optional<bool> selfName = std::nullopt;
        std::optional<bool> selfLevel = std::nullopt;
        std::optional<bool> remoteHpBar = std::nullopt;
        std::optional<bool> remoteName = std::nullopt;
        std::optional<bool> remoteLevel = std::nullopt;
        std::optional<bool> mobHpBar = std::nullopt;
        std::optional<bool> mobName = std::nullopt;
        std::optional<bool> mobLevel = std::nullopt;
    };
    OverheadSettings copyWith(const Change& change) const;

    /// {"version": 1} followed by the nine switches under their names, in field order.
    nlohmann::ordered_json toJson() const;
    /// Absent or null switches read as their defaults; a switch that is not a bool fails the whole read.
    static std::optional<OverheadSettings> fromJson(const base::json::Json& object, QString& error);

    bool operator==(const OverheadSettings&) const = default;
};

std::size_t qHash(const OverheadSettings& settings, std::size_t seed = 0);

}  // namespace game_settings
