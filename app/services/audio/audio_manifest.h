#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "services/audio/actor_kinds.h"
#include "services/audio/audio_cue.h"

namespace game_audio {

/// Turns cues into sound files. Paths are relative to the asset folder "assets/audio/".
class AudioManifest {
public:
    AudioManifest() = delete;

    static SoundCategory categoryOf(AudioCue cue);
    static double volumeFor(AudioCue cue);
    /// The cue's candidate files, in variant order, for the actor that makes the sound (no archetype
    /// reads as crusher, no gender as male). Empty for the music cues.
    static QStringList pathsFor(AudioCue cue, std::optional<ArchetypeKind> archetype = std::nullopt,
                                std::optional<CharacterGender> gender = std::nullopt, int setIndex = 0);
    /// Every file the audio service loads at start, in load order (243 entries, 159 distinct paths).
    static const QStringList& allSfxPaths();

    /// The weapon set folder: 1 "vector", 2 "quantum", 3 "chrome", anything else "pc_default".
    static QString setFolder(int setIndex);
    /// The monster sound folder of an archetype ("crusher" when none is given).
    static QString mobFolder(std::optional<ArchetypeKind> archetype);
};

}  // namespace game_audio
