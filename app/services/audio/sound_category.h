#pragma once

#include <QString>
#include <array>
#include <optional>
#include <string_view>

#include "l10n/app_localizations.h"

namespace game_audio {

/// The five volume categories of sound, in this order; `master` multiplies every other one.
enum class SoundCategory { master, bgm, footstep, attack, effects };

inline constexpr std::array<SoundCategory, 5> kAllSoundCategories = {
    SoundCategory::master, SoundCategory::bgm, SoundCategory::footstep, SoundCategory::attack,
    SoundCategory::effects};

/// The value name: "master", "bgm", "footstep", "attack" or "effects" (the persisted form).
std::string_view categoryName(SoundCategory category);
/// The category whose value name is `name`.
std::optional<SoundCategory> categoryNamed(std::string_view name);
/// "SoundCategory." followed by the name.
QString categoryText(SoundCategory category);
/// The volume the service starts with before stored settings apply.
double defaultVolume(SoundCategory category);
/// The category's label in the language of the message set.
QString label(SoundCategory category, const l10n::AppLocalizations& messages);

}  // namespace game_audio
