/*
 * Keeps the fixed traits of the sound cues in one constant table and answers lookups by using a
 * cue's enum value as the row index. cueTraits() hands out a reference to the row, and cueText()
 * builds its label from the same row. The table never changes at run time, so lookups share no
 * mutable state.
 */
#include "services/audio/audio_cue.h"

namespace game_audio {

namespace {

using C = SoundCategory;

// Rows must stand in the order of AudioCue: pcHit has the value 4 and reads the fifth row, volume
// 0.75 and cooldown 360 ms. The array size rejects an extra row at compile time, but a missing one
// would leave an empty row at the end.
constexpr std::array<CueTraits, kAudioCueCount> kCues = {{
    {"pcWalk", C::footstep, 0.30, 0, false},
    {"pcRun", C::footstep, 0.30, 0, false},
    {"pcAttack", C::attack, 0.55, 280, false},
    {"pcAttackHit", C::attack, 0.70, 240, false},
    {"pcHit", C::effects, 0.75, 360, false},
    {"pcDeath", C::effects, 0.85, 560, false},
    {"pcRespawn", C::effects, 0.60, 0, false},
    {"mobAttack", C::attack, 0.55, 600, false},
    {"mobHit", C::effects, 0.50, 400, false},
    {"mobDeath", C::effects, 0.65, 500, false},
    {"uiClick", C::effects, 0.70, 0, false},
    {"uiConfirm", C::effects, 0.70, 0, false},
    {"uiCancel", C::effects, 0.70, 0, false},
    {"uiError", C::effects, 0.70, 0, false},
    {"uiOpen", C::effects, 0.60, 160, false},
    {"uiClose", C::effects, 0.60, 160, false},
    {"bgmField", C::bgm, 0.45, 0, false},
    {"bgmCombat", C::bgm, 0.45, 0, false},
    {"rewardLevelUp", C::effects, 0.85, 1600, true},
    {"critHit", C::effects, 0.95, 240, true},
    {"potionDrink", C::effects, 0.55, 600, true},
    {"rewardItem", C::effects, 0.60, 400, true},
    {"bossDeath", C::effects, 0.90, 2000, true},
    {"shieldOn", C::effects, 0.55, 800, true},
    {"skillScatter", C::effects, 0.95, 800, true},
    {"skillFlame", C::effects, 0.95, 800, true},
    {"skillOvercurrent", C::effects, 0.95, 800, true},
    {"skillShield", C::effects, 0.85, 800, true},
    {"skillJammer", C::effects, 0.95, 800, true},
    {"skillGlitch", C::effects, 0.95, 800, true},
    {"skillPlasma", C::effects, 0.95, 800, true},
    {"skillMissile", C::effects, 0.95, 800, true},
    {"skillOrbital", C::effects, 0.95, 800, true},
    {"skillDrone", C::effects, 0.80, 800, true},
}};

}  // namespace

const CueTraits& cueTraits(AudioCue cue) {
    // There is no range check, so the cue must be a declared enumerator.
    return kCues[static_cast<std::size_t>(cue)];
}

QString cueText(AudioCue cue) {
    return QStringLiteral("AudioCue.") + QString::fromUtf8(cueTraits(cue).name);
}

}  // namespace game_audio
