#pragma once

#include <functional>
#include <optional>

#include "services/audio/audio_cue.h"

namespace app {

enum class UiFeedbackKind { open, close, tap, toggle, confirm, cancel, error, silent };

/// The sound cue of a feedback kind; none for `silent`.
std::optional<game_audio::AudioCue> cueFor(UiFeedbackKind kind);

/// The interface's short sounds: a click on taps, open and close sounds when screens, dialogs and
/// sheets come and go, and the confirm, cancel, toggle and error sounds. Open, close and click of one
/// frame do not pile up: a close in the frame of an open is silent, and the click is dropped when the
/// tap opened or closed something (see GlobalTapSound).
class UiFeedback {
public:
    using CuePlayer = std::function<void(game_audio::AudioCue)>;

    /// Plays the kind's feedback now.
    static void trigger(UiFeedbackKind kind);
    static void tap() { trigger(UiFeedbackKind::tap); }
    /// A screen, dialog, sheet or menu came over another one.
    static void open();
    /// One of them went; sounded at the end of the frame unless an open comes in the same frame.
    static void close();

    /// An open or close happened in the current frame.
    static bool navigatedThisFrame();

    /// Where the cues go: the audio service unless replaced (a recorder in tests); none restores it.
    static void setCuePlayer(CuePlayer player);

private:
    static void playSound(UiFeedbackKind kind);
    static void markNavigated();
};

}  // namespace app
