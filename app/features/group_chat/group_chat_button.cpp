#include "features/group_chat/group_chat_button.h"

#include <QMouseEvent>
#include <QPainter>

#include "features/group_chat/group_chat_texts.h"
#include "ui/fonts.h"

namespace group_chat {

namespace {
constexpr char16_t kIconForum = 0xe0bf;
const QColor kCyan(0x4D, 0xD0, 0xE1);
constexpr int kLabelHeight = 16;
}  // namespace

GroupChatButton::GroupChatButton(l10n::Lang lang, social::ChatController& chat, int size, int iconSize,
                                 std::function<void()> onTap, QWidget* parent)
    : QWidget(parent),
      label_(group_chat_texts::kChat.in(lang)),
      size_(size),
      iconSize_(iconSize),
      onTap_(std::move(onTap)) {
    setObjectName(QStringLiteral("groupChatButton"));
    const auto follow = [this](const social::ChatState& state) {
        badge_ = group_chat_texts::unreadBadge(state.totalUnread());
        update();
    };
    follow(chat.state().value());
    subscription_ = chat.listen(follow);
}

QSize GroupChatButton::sizeHint() const { return {size_ + 16, size_ + kLabelHeight}; }

void GroupChatButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF circle((width() - size_) / 2.0, 0, size_, size_);
    p.setPen(QPen(kCyan, 1.5));
    p.setBrush(QColor(10, 14, 24, 200));
    p.drawEllipse(circle);
    p.setFont(ui::Fonts::icons(iconSize_));
    p.setPen(kCyan);
    p.drawText(circle, Qt::AlignCenter, QString(QChar(kIconForum)));
    QFont text = font();
    text.setPixelSize(11);
    p.setFont(text);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, size_, width(), kLabelHeight), Qt::AlignCenter, label_);
    if (badge_.isEmpty()) return;
    QFont badgeFont = font();
    badgeFont.setPixelSize(10);
    badgeFont.setBold(true);
    p.setFont(badgeFont);
    const int w = std::max(16, QFontMetrics(badgeFont).horizontalAdvance(badge_) + 8);
    const QRectF badge(circle.right() - w + 4, -2, w, 16);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xE5, 0x39, 0x35));
    p.drawRoundedRect(badge, 8, 8);
    p.setPen(Qt::white);
    p.drawText(badge, Qt::AlignCenter, badge_);
}

void GroupChatButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap_) onTap_();
}

}  // namespace group_chat
