#include "features/group_chat/room_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "features/board/social_widgets.h"
#include "features/group_chat/chat_bubble.h"
#include "features/group_chat/chat_colors.h"
#include "features/group_chat/chat_dialogs.h"
#include "features/group_chat/group_chat_texts.h"
#include "ui/button.h"
#include "ui/frame.h"
#include "ui/navigator.h"
#include "ui/text_field.h"

namespace group_chat {

namespace {
constexpr char16_t kIconSend = 0xe163;
}

RoomView::RoomView(social::GroupChannel room, l10n::Lang lang, social::ChatController& chat, QWidget* parent)
    : QWidget(parent), room_(room), lang_(lang), chat_(chat) {
    setObjectName(QStringLiteral("room_") + social::channelName(room));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    // New lines at the bottom keep a reader at the bottom there; older lines above keep the reader's place.
    lineList_ = new social_widgets::BottomAnchoredList(this, QStringLiteral("roomList"), QStringLiteral("roomLines"),
                                                       QMargins(0, 4, 0, 4), 0);
    lineList_->setFollowBottom(true);
    list_ = lineList_->area();
    lines_ = lineList_->body();
    column->addWidget(list_, 1);
    connect(list_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) { onScrolled(value); });

    empty_ = new QLabel(group_chat_texts::kNoMessages.in(lang), this);
    empty_->setObjectName(QStringLiteral("roomEmpty"));
    empty_->setTextFormat(Qt::PlainText);
    empty_->setAlignment(Qt::AlignCenter);
    empty_->setStyleSheet(QStringLiteral("color: %1;").arg(chat_colors::muted().name()));
    column->addWidget(empty_, 1);

    auto* bar = new QHBoxLayout();
    bar->setContentsMargins(12, 0, 12, 8);
    bar->setSpacing(8);
    field_ = new ui::TextField(this);
    field_->setObjectName(QStringLiteral("messageField"));
    field_->setMaxLength(social::kChatTextMax);
    field_->setPlaceholderText(group_chat_texts::kTypeMessage.in(lang));
    QFont font = field_->font();
    font.setPixelSize(13);
    field_->setFont(font);
    field_->setStyleSheet(QStringLiteral("QLineEdit { color: %1; background: #1AFFFFFF; border: none; border-radius: 18px;"
                                         " padding: 8px 14px; }")
                              .arg(chat_colors::text().name()));
    // A radius beyond half the height is dropped by the style: the field is made tall enough for its pill.
    field_->setMinimumHeight(36);
    bar->addWidget(field_, 1);
    send_ = new ui::Button(QString(), ui::Button::Style::filled, kIconSend, this);
    send_->setObjectName(QStringLiteral("sendButton"));
    send_->setColors(chat_colors::primary(), chat_colors::onPrimary());
    bar->addWidget(send_);
    column->addLayout(bar);
    connect(send_, &QAbstractButton::clicked, this, [this] { sendFromField(); });
    connect(field_, &ui::TextField::submitted, this, [this](const QString&) { sendFromField(); });

    subscription_ = chat_.listen([this](const social::ChatState& state) { show(state); });
    show(chat_.state().value());
}

void RoomView::show(const social::ChatState& state) {
    const social::ChatChannelState& channel = state.channelOf(room_);
    if (channel.messages != shown_) {
        const auto grown = shown_.isEmpty() ? std::nullopt : channel.messages.grownFrom(shown_);
        if (grown)
            extend(channel.messages, grown->first, grown->second);
        else
            rebuild(channel);
    }
    if (state.active == room_ && isVisible()) {
        ui::Frame::addPostFrameCallback([guard = lifetime_.guard(), this] {
            if (guard && !field_->hasFocus()) field_->setFocus();
        });
    }
}

void RoomView::rebuild(const social::ChatChannelState& channel) {
    const bool prepended = !shown_.isEmpty() && !channel.messages.isEmpty() &&
                           channel.messages.first().messageId != shown_.first().messageId &&
                           channel.messages.last().messageId == shown_.last().messageId;
    const QScrollBar* bar = list_->verticalScrollBar();
    lineList_->setFollowBottom(lineList_->atBottom());
    if (prepended) lineList_->keepPlace(bar->maximum(), bar->value());
    shown_ = channel.messages;
    lineList_->clearLines();
    for (const social::ChatLine& line : shown_) addBubble(line);
    list_->setVisible(!shown_.isEmpty());
    empty_->setVisible(shown_.isEmpty());
}

void RoomView::extend(const social::ChatLines& lines, qsizetype dropped, qsizetype added) {
    lineList_->setFollowBottom(lineList_->atBottom());
    lineList_->removeFirstLines(dropped);
    for (qsizetype i = lines.size() - added; i < lines.size(); ++i) addBubble(lines[i]);
    shown_ = lines;
}

void RoomView::addBubble(const social::ChatLine& line) {
    auto* bubble = new ChatBubble(line, lang_, [this, line] { openActions(line); }, lines_);
    bubble->setMaxBubbleWidth(std::max(120, int(window()->width() * 0.72)));
    lineList_->addLine(bubble);
}

void RoomView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int maxWidth = std::max(120, int(window()->width() * 0.72));
    // ChatBubble has no meta-object of its own: find it by its type, not through qobject_cast.
    for (QWidget* child : lines_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (auto* bubble = dynamic_cast<ChatBubble*>(child)) bubble->setMaxBubbleWidth(maxWidth);
    }
}

void RoomView::onScrolled(int value) {
    QScrollBar* bar = list_->verticalScrollBar();
    lineList_->setFollowBottom(value >= bar->maximum() - 4);
    if (bar->maximum() > 0 && value <= kLoadOlderPx) chat_.loadHistory(room_, true);
}

void RoomView::snack(const QString& text) {
    ui::SnackBar bar;
    bar.text = text;
    if (auto* navigator = ui::Navigator::of(this)) navigator->showSnackBar(bar);
}

QCoro::Task<> RoomView::sendFromField() {
    const auto guard = lifetime_.guard();
    const QString text = field_->text();
    if (text.trimmed().isEmpty()) {
        field_->setFocus();
        co_return;
    }
    const std::optional<bool> sent = co_await chat_.send(room_, text);
    if (!guard) co_return;
    if (sent == true) {
        field_->clear();
    } else if (sent == false) {
        snack(group_chat_texts::kSendFailed.in(lang_));
    }
    field_->setFocus();
}

QCoro::Task<> RoomView::openActions(social::ChatLine line) {
    const auto guard = lifetime_.guard();
    ui::Navigator* navigator = ui::Navigator::of(this);
    if (navigator == nullptr) co_return;
    const auto action = co_await showMessageActions(*navigator, lang_, line);
    if (!guard || !action) co_return;
    switch (*action) {
        case MessageAction::edit: co_await edit(line); break;
        case MessageAction::remove: co_await remove(line); break;
        case MessageAction::report: co_await report(line); break;
        case MessageAction::block: co_await block(line); break;
    }
}

QCoro::Task<> RoomView::edit(social::ChatLine line) {
    const auto guard = lifetime_.guard();
    const auto text = co_await showEditMessageDialog(*ui::Navigator::of(this), lang_, line.text);
    if (!guard || !text) co_return;
    const bool edited = co_await chat_.editMessage(room_, line.messageId, *text);
    if (guard && !edited) snack(group_chat_texts::kEditFailed.in(lang_));
}

QCoro::Task<> RoomView::remove(social::ChatLine line) {
    const auto guard = lifetime_.guard();
    const bool confirmed = co_await showDeleteMessageDialog(*ui::Navigator::of(this), lang_);
    if (!guard || !confirmed) co_return;
    const bool deleted = co_await chat_.deleteMessage(room_, line.messageId);
    if (guard && !deleted) snack(group_chat_texts::kDeleteFailed.in(lang_));
}

QCoro::Task<> RoomView::report(social::ChatLine line) {
    const auto guard = lifetime_.guard();
    const auto reason = co_await showReportReasonSheet(*ui::Navigator::of(this), lang_);
    if (!guard || !reason) co_return;
    const bool reported = co_await chat_.reportMessage(line, *reason);
    if (guard) snack(reported ? group_chat_texts::kReported.in(lang_) : group_chat_texts::kReportFailed.in(lang_));
}

QCoro::Task<> RoomView::block(social::ChatLine line) {
    const auto guard = lifetime_.guard();
    const bool blocked = co_await chat_.blockUser(line.senderId);
    if (!guard) co_return;
    const QString name = line.senderName.isEmpty() ? QStringLiteral("...") : line.senderName;
    // A refused block is told as such: the lines come back with the next history load.
    snack(blocked ? group_chat_texts::blockedNotice(lang_, name) : group_chat_texts::kBlockFailed.in(lang_));
}

}  // namespace group_chat
