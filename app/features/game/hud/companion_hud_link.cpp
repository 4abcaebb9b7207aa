/*
 * Mirrors the voice controller's state and the narration bubble into the HUD's link, and sends the
 * HUD's requests back to them. Both services are held by reference and must outlive this object.
 */
#include "features/game/hud/companion_hud_link.h"

#include "services/narration/narration_bubble.h"
#include "services/voice/eluma_voice_controller.h"

namespace hud {

CompanionHudLink::CompanionHudLink(companion::ElumaVoiceController& voice, companion::NarrationBubble& bubble,
                                   QObject* parent)
    : QObject(parent), voice_(voice), bubble_(bubble) {
    link_.hideSubtitle = [this] { bubble_.hide(); };
    link_.speak = [this](const QString& text) {
        // Started and left to run: the HUD does not wait for the line to end.
        [](companion::ElumaVoiceController& voice, QString line) -> QCoro::Task<> {
            // The lambda captures nothing and takes the line by value, so the coroutine keeps its
            // own copy after the temporary lambda and the caller's string are gone.
            co_await voice.speak(std::move(line), std::nullopt, true);
        }(voice_, text);
    };
    // Both values are filled in before listening starts, so the link is right even if nothing
    // changes afterwards.
    syncVoice();
    syncSubtitle();
    voiceState_ = voice_.state().listen([this](companion::ElumaVoiceState) { syncVoice(); });
    subtitle_ = bubble_.current().listen([this](const auto&) { syncSubtitle(); });
}

void CompanionHudLink::syncVoice() {
    link_.voiceIdle.setValue(voice_.state().value() == companion::ElumaVoiceState::idle);
}

void CompanionHudLink::syncSubtitle() {
    const std::optional<companion::NarrationBubbleData>& shown = bubble_.current().value();
    if (!shown) {
        link_.subtitle.setValue(std::nullopt);
        return;
    }
    link_.subtitle.setValue(NarrationSubtitle{shown->text, shown->serial});
}

}  // namespace hud
