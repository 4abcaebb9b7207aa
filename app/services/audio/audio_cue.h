#pragma once

#include <QString>
#include <array>
#include <cstddef>
#include <string_view>

#include "services/audio/sound_category.h"

namespace game_audio {

/// The 34 sound cues, in declaration order. Callers name the occasion; the manifest maps it to files.
// clang-format off
enum class AudioCue {
    pcWalk, pcRun, pcAttack, pcAttackHit, pcHit, pcDeath, pcRespawn, mobAttack, mobHit, mobDeath,
    uiClick, uiConfirm, uiCancel, uiError, uiOpen, uiClose, bgmField, bgmCombat, rewardLevelUp, critHit,
    potionDrink, rewardItem, bossDeath, shieldOn, skillScatter, skillFlame, skillOvercurrent, skillShield,
    skillJammer, skillGlitch, skillPlasma, skillMissile, skillOrbital, skillDrone,
};
// clang-format on
inline constexpr std::size_t kAudioCueCount = 34;

/// What is fixed per cue: its category, base volume, cooldown and whether it bypasses the shared rate
/// budget of effects.
struct CueTraits {
    std::string_view name;
    SoundCategory category;
    double volume;
    int cooldownMs;  // 0 = none
    bool priority;
};

const CueTraits& cueTraits(AudioCue cue);
/// "AudioCue." followed by the cue's name.
QString cueText(AudioCue cue);

}  // namespace game_audio
