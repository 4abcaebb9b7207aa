#pragma once

#include <QWidget>
#include <functional>

#include "base/subscription.h"
#include "l10n/localized_text.h"
#include "state/chat_controller.h"

namespace group_chat {

/// The chat button of the HUD: a round button with a speech-bubbles icon and the label "Chat", and a
/// badge with the unread count of the three rooms ("99+" from 100). A tap calls `onTap`, which the
/// HUD binds (the guest gate, then the group chat sheet).
class GroupChatButton : public QWidget {
public:
    GroupChatButton(l10n::Lang lang, social::ChatController& chat, int size, int iconSize, std::function<void()> onTap,
                    QWidget* parent = nullptr);

    /// The badge shown now; empty for none.
    const QString& badge() const { return badge_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString label_;
    int size_;
    int iconSize_;
    std::function<void()> onTap_;
    QString badge_;
    base::Subscription subscription_;
};

}  // namespace group_chat
