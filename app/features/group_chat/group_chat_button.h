#pragma once

#include <functional>

#include "base/subscription.h"
#include "features/game/hud/design/hud_icon_button.h"
#include "l10n/localized_text.h"
#include "state/chat_controller.h"

namespace group_chat {

/// The chat button of the HUD: a round icon button with a speech-bubbles icon, the accessible name
/// "Chat", and a red badge with the unread count of the three rooms ("99+" from 100). A tap calls
/// `onTap`, which the HUD binds (the guest gate, then the group chat sheet).
class GroupChatButton : public hud::HudIconButton {
public:
    GroupChatButton(l10n::Lang lang, social::ChatController& chat, int size, int iconSize, std::function<void()> onTap,
                    QWidget* parent = nullptr);

    /// The badge shown now; empty for none.
    const QString& badge() const { return spec().badge; }

private:
    base::Subscription subscription_;
};

}  // namespace group_chat
