#pragma once

#include <QObject>

#include "base/subscription.h"
#include "features/game/hud/hud_companion_link.h"

namespace companion {
class ElumaVoiceController;
class NarrationBubble;
}  // namespace companion

namespace hud {

/// The HUD's link kept in step with the companion's own services: the voice controller's state gives
/// voiceIdle, the narration bubble gives the subtitle; hiding the subtitle hides the bubble, and
/// speaking asks the voice controller (waiting for its model). Parent it to the HUD that reads it, so
/// that it goes after the HUD's own subscriptions.
class CompanionHudLink : public QObject {
public:
    CompanionHudLink(companion::ElumaVoiceController& voice, companion::NarrationBubble& bubble,
                     QObject* parent = nullptr);

    HudCompanionLink& link() { return link_; }

private:
    void syncVoice();
    void syncSubtitle();

    companion::ElumaVoiceController& voice_;
    companion::NarrationBubble& bubble_;
    HudCompanionLink link_;
    base::Subscription voiceState_;
    base::Subscription subtitle_;
};

}  // namespace hud
