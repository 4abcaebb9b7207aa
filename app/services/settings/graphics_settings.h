#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

#include "base/json.h"

namespace game_settings {

/// How many ambient particles are drawn: none, some or many.
enum class ParticleLevel { off, low, high };

/// "off", "low" or "high" (the persisted form).
const char* particleLevelName(ParticleLevel level);
/// "ParticleLevel." followed by the name.
QString particleLevelText(ParticleLevel level);

/// The player's graphics choices.
struct GraphicsSettings {
    ParticleLevel particle = ParticleLevel::low;
    bool colorGrading = true;
    bool screenShake = true;
    bool showCombo = true;

    /// The fields to replace; the others are kept.
    struct Change {
        std::optional<ParticleLevel> particle = std::nullopt;
        std::optional<bool> colorGrading = std::nullopt;
        std::optional<bool> screenShake = std::nullopt;
        std::optional<bool> showCombo = std::nullopt;
    };
    GraphicsSettings copyWith(const Change& change) const;

    /// {"version": 1, "particle", "colorGrading", "screenShake", "showCombo"}, in that order.
    nlohmann::ordered_json toJson() const;
    /// Absent or null members read as their defaults; a member of another type fails the whole read.
    static std::optional<GraphicsSettings> fromJson(const base::json::Json& object, QString& error);

    bool operator==(const GraphicsSettings&) const = default;
};

}  // namespace game_settings
