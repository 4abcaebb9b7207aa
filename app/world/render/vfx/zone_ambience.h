#pragma once

#include <QColor>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

#include "services/settings/graphics_settings.h"

namespace vfx {

/// The mood of a zone: which tint washes it and which motes drift over it.
enum class ZoneKind { safe, hunt, city, mountain, neutral };

/// "safe" is safe; keys with "mountain" are mountains; "gangnam…" and "dongdaemun…" are city;
/// every other key is a hunting ground; no key at all is neutral.
ZoneKind zoneKindOf(const std::optional<QString>& zoneKey);

/// What the ambient components read of the game and its settings at every frame.
struct AmbienceInputs {
    game_settings::ParticleLevel particle = game_settings::ParticleLevel::low;
    bool colorGrading = true;
    bool lowSpec = false;
    std::optional<QString> zoneKey;
    /// The newest server tick of the snapshot interpolator (30 per second), none before the first snapshot.
    std::optional<std::int64_t> newestServerTick;
};
using AmbienceSource = std::function<AmbienceInputs()>;

/// Linear blend of all four channels (alpha included) from `a` to `b` by t.
QColor blendColours(const QColor& a, const QColor& b, double t);

}  // namespace vfx
