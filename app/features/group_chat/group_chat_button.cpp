#include "features/group_chat/group_chat_button.h"

#include "features/game/hud/design/hud_style.h"
#include "features/group_chat/group_chat_texts.h"

namespace group_chat {

namespace {

constexpr char16_t kIconForum = 0xe0bf;
const QColor kBadgeRed(0xE5, 0x39, 0x35);

hud::HudIconButtonSpec chatButtonSpec(l10n::Lang lang, int size, int iconSize, std::function<void()> onTap) {
    hud::HudIconButtonSpec spec;
    spec.icon = kIconForum;
    spec.label = group_chat_texts::kChat.in(lang);
    spec.onTap = std::move(onTap);
    spec.size = size;
    spec.iconSize = iconSize;
    spec.accent = QColor::fromRgba(hud::kCyan);
    spec.translucent = true;
    spec.badgeColor = kBadgeRed;
    return spec;
}

}  // namespace

GroupChatButton::GroupChatButton(l10n::Lang lang, social::ChatController& chat, int size, int iconSize,
                                 std::function<void()> onTap, QWidget* parent)
    : hud::HudIconButton(chatButtonSpec(lang, size, iconSize, std::move(onTap)), parent) {
    setObjectName(QStringLiteral("groupChatButton"));
    const auto follow = [this](const social::ChatState& state) {
        const QString badge = group_chat_texts::unreadBadge(state.totalUnread());
        if (badge == spec().badge) return;
        hud::HudIconButtonSpec next = spec();
        next.badge = badge;
        setSpec(std::move(next));
    };
    follow(chat.state().value());
    subscription_ = chat.listen(follow);
}

}  // namespace group_chat
