#pragma once

#include <QPointer>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include "base/lifetime.h"
#include "base/subscription.h"
#include "l10n/localized_text.h"
#include "state/chat_controller.h"

class QLabel;
class QScrollArea;

namespace social_widgets {
class BottomAnchoredList;
}

namespace ui {
class Button;
class TextField;
}  // namespace ui

namespace group_chat {

/// One room of the group chat sheet: its lines from the newest at the bottom, older pages loaded when
/// scrolled near the top, the message actions, and the input bar (at most 200 characters).
class RoomView : public QWidget {
public:
    RoomView(social::GroupChannel room, l10n::Lang lang, social::ChatController& chat, QWidget* parent = nullptr);

    social::GroupChannel room() const { return room_; }
    ui::TextField* field() const { return field_; }
    QScrollArea* list() const { return list_; }
    /// Sends the field's text as the send button does.
    QCoro::Task<> sendFromField();
    /// Opens the actions of a line and carries out the one chosen.
    QCoro::Task<> openActions(social::ChatLine line);

    /// Within this distance of the oldest line, the next older page is asked for.
    static constexpr int kLoadOlderPx = 200;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void show(const social::ChatState& state);
    void rebuild(const social::ChatChannelState& channel);
    /// Follows lines that came and went at the ends: the oldest `dropped` bubbles go, the newest
    /// `added` lines get theirs.
    void extend(const social::ChatLines& lines, qsizetype dropped, qsizetype added);
    void addBubble(const social::ChatLine& line);
    void onScrolled(int value);
    void snack(const QString& text);
    QCoro::Task<> edit(social::ChatLine line);
    QCoro::Task<> remove(social::ChatLine line);
    QCoro::Task<> report(social::ChatLine line);
    QCoro::Task<> block(social::ChatLine line);

    social::GroupChannel room_;
    l10n::Lang lang_;
    social::ChatController& chat_;
    QScrollArea* list_;
    QWidget* lines_;
    social_widgets::BottomAnchoredList* lineList_;
    QLabel* empty_;
    ui::TextField* field_;
    ui::Button* send_;
    social::ChatLines shown_;
    base::Subscription subscription_;
    base::Lifetime lifetime_;
};

}  // namespace group_chat
