#pragma once

#include <QWidget>
#include <functional>

#include "l10n/localized_text.h"
#include "state/chat_payload.h"

namespace group_chat {

/// "HH:mm" of a time in local time; empty for 0.
QString lineTime(std::int64_t timeMs);

/// One line of a room: the player's own at the right on the primary colour, others at the left with
/// their level badge and name; a deleted line reads "Deleted message". A tap opens its actions.
class ChatBubble : public QWidget {
public:
    ChatBubble(const social::ChatLine& line, l10n::Lang lang, std::function<void()> onTap, QWidget* parent = nullptr);

    const social::ChatLine& line() const { return line_; }
    /// Caps the bubble's width (72 % of the screen's).
    void setMaxBubbleWidth(int width);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    social::ChatLine line_;
    std::function<void()> onTap_;
    QWidget* bubble_;
};

}  // namespace group_chat
