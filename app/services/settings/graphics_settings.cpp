/*
 * Converts the graphics choices to and from their JSON form and builds changed copies of them. The
 * names in kLevelNames serve both directions: toJson() writes them and fromJson() compares against
 * them, so a level stored under a since renamed entry reads as the default.
 */
#include "services/settings/graphics_settings.h"

#include "services/settings/settings_json_storage.h"

namespace game_settings {

namespace {
// Indexed by the enum's value, so the order must follow ParticleLevel: high is 2 and gives "high".
constexpr const char* kLevelNames[] = {"off", "low", "high"};
}

const char* particleLevelName(ParticleLevel level) {
    return kLevelNames[static_cast<int>(level)];
}

QString particleLevelText(ParticleLevel level) {
    return QStringLiteral("ParticleLevel.") + QLatin1String(particleLevelName(level));
}

GraphicsSettings GraphicsSettings::copyWith(const Change& change) const {
    return {change.particle.value_or(particle), change.colorGrading.value_or(colorGrading),
            change.screenShake.value_or(screenShake), change.showCombo.value_or(showCombo)};
}

nlohmann::ordered_json GraphicsSettings::toJson() const {
    nlohmann::ordered_json json;
    json["version"] = 1;
    json["particle"] = particleLevelName(particle);
    json["colorGrading"] = colorGrading;
    json["screenShake"] = screenShake;
    json["showCombo"] = showCombo;
    return json;
}

std::optional<GraphicsSettings> GraphicsSettings::fromJson(const base::json::Json& object, QString& error) {
    GraphicsSettings settings;
    if (const auto* particle = base::json::member(object, "particle"); particle && !particle->is_null()) {
        if (!particle->is_string()) {
            error = QStringLiteral("\"particle\" is not a text");
            return std::nullopt;
        }
        // A text that matches no level, such as "ultra", leaves the default low without an error.
        for (ParticleLevel level : {ParticleLevel::off, ParticleLevel::low, ParticleLevel::high})
            if (particle->get<std::string>() == particleLevelName(level)) settings.particle = level;
    }
    settings.colorGrading = readFlag(object, "colorGrading", true, error);
    settings.screenShake = readFlag(object, "screenShake", true, error);
    settings.showCombo = readFlag(object, "showCombo", true, error);
    // The three flag reads share error and are judged together here, so the caller must pass it in
    // empty.
    if (!error.isEmpty()) return std::nullopt;
    return settings;
}

}  // namespace game_settings
