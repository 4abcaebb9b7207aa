/*
 * Maps feedback kinds to sound cues and settles which of them sound when an open and a close share
 * a frame. The state is one set of file-wide flags, set during the frame and cleared by post-frame
 * callbacks. A cue goes to the replacement player if one is set, otherwise to the audio service.
 */
#include "ui/ui_feedback.h"

#include "services/audio/audio_service.h"
#include "ui/frame.h"

namespace app {

namespace {

using game_audio::AudioCue;

struct FrameFlags {
    bool navigatedThisFrame = false;
    bool openedThisFrame = false;
    // Several closes in one frame give one sound, because the first callback to run clears this
    // and the later ones return.
    bool closePending = false;
};

FrameFlags flags;
UiFeedback::CuePlayer cuePlayer;

void playOnAudioService(AudioCue cue) {
    // Without an audio service the cue is dropped, not queued.
    if (game_audio::AudioService::hasInstance()) game_audio::AudioService::instance().play(cue);
}

}  // namespace

std::optional<AudioCue> cueFor(UiFeedbackKind kind) {
    switch (kind) {
    case UiFeedbackKind::open: return AudioCue::uiOpen;
    case UiFeedbackKind::close: return AudioCue::uiClose;
    case UiFeedbackKind::tap:
    case UiFeedbackKind::toggle: return AudioCue::uiClick;
    case UiFeedbackKind::confirm: return AudioCue::uiConfirm;
    case UiFeedbackKind::cancel: return AudioCue::uiCancel;
    case UiFeedbackKind::error: return AudioCue::uiError;
    case UiFeedbackKind::silent: return std::nullopt;
    }
    return std::nullopt;
}

void UiFeedback::trigger(UiFeedbackKind kind) {
    if (kind == UiFeedbackKind::silent) return;
    if (kind == UiFeedbackKind::open || kind == UiFeedbackKind::close) markNavigated();
    playSound(kind);
}

void UiFeedback::open() {
    flags.openedThisFrame = true;
    // Cancels a close that came earlier in this frame; its callback then finds nothing pending.
    flags.closePending = false;
    ui::Frame::addPostFrameCallback([] { flags.openedThisFrame = false; });
    trigger(UiFeedbackKind::open);
}

void UiFeedback::close() {
    // The open before it has already marked the navigation, so nothing is left to do here.
    if (flags.openedThisFrame) return;
    flags.closePending = true;
    // Marked now and not when the sound plays, so that the click of the tap that caused the close
    // is dropped.
    markNavigated();
    ui::Frame::addPostFrameCallback([] {
        if (!flags.closePending) return;
        flags.closePending = false;
        trigger(UiFeedbackKind::close);
    });
}

bool UiFeedback::navigatedThisFrame() { return flags.navigatedThisFrame; }

void UiFeedback::setCuePlayer(CuePlayer player) { cuePlayer = std::move(player); }

void UiFeedback::playSound(UiFeedbackKind kind) {
    const auto cue = cueFor(kind);
    if (!cue) return;
    if (cuePlayer)
        cuePlayer(*cue);
    else
        playOnAudioService(*cue);
}

void UiFeedback::markNavigated() {
    flags.navigatedThisFrame = true;
    ui::Frame::addPostFrameCallback([] { flags.navigatedThisFrame = false; });
}

}  // namespace app
