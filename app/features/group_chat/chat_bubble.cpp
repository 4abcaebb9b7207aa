/*
 * Builds one chat line as a row holding a rounded body, with the layout fixed once in the
 * constructor from a copy of the line. The line's mine flag decides the colour, the side and
 * whether a header with level and name appears. Later only the maximum width can change, and a
 * left click released on the body runs the tap callback.
 */
#include "features/group_chat/chat_bubble.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "features/board/social_widgets.h"
#include "features/group_chat/chat_colors.h"
#include "features/group_chat/group_chat_texts.h"

namespace group_chat {

namespace {

using social_widgets::fittedLabel;
using social_widgets::plainLabel;

QColor withAlpha(QColor color, double alpha) {
    color.setAlphaF(float(alpha));
    return color;
}

}  // namespace

QString lineTime(std::int64_t timeMs) {
    // Zero and negative times count as unknown and give an empty string, which makes the
    // constructor leave the time label out.
    if (timeMs <= 0) return {};
    return QDateTime::fromMSecsSinceEpoch(timeMs).toLocalTime().toString(QStringLiteral("HH:mm"));
}

ChatBubble::ChatBubble(const social::ChatLine& line, l10n::Lang lang, std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), line_(line), onTap_(std::move(onTap)) {
    setObjectName(QStringLiteral("bubble_") + line.messageId);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 3, 12, 3);
    bubble_ = new QWidget(this);
    bubble_->setObjectName(QStringLiteral("bubbleBody"));
    const QColor fill = line.mine ? chat_colors::primaryBubble() : chat_colors::neutralBubble();
    // The id selector limits the fill and the rounded corners to the body, so the labels inside do
    // not inherit them.
    bubble_->setStyleSheet(QStringLiteral("#bubbleBody { background: %1; border-radius: 12px; }").arg(fill.name()));
    auto* column = new QVBoxLayout(bubble_);
    column->setContentsMargins(10, 6, 10, 6);
    column->setSpacing(2);
    if (!line.mine) {
        auto* header = new QHBoxLayout();
        header->setSpacing(6);
        if (line.level) {
            auto* badge = plainLabel(QStringLiteral("Lv.%1").arg(*line.level), bubble_, 10, chat_colors::primary(), true);
            badge->setObjectName(QStringLiteral("levelBadge"));
            // The badge style is appended so that what plainLabel set stays. HexArgb is needed
            // because the plain colour name would drop the 15 % alpha.
            badge->setStyleSheet(badge->styleSheet() + QStringLiteral(" background: %1; border-radius: 4px; padding: 0 4px;")
                                                           .arg(withAlpha(chat_colors::primary(), 0.15).name(QColor::HexArgb)));
            header->addWidget(badge);
        }
        const QString shown = line.senderName.isEmpty() ? QStringLiteral("...") : line.senderName;
        auto* name = plainLabel(shown, bubble_, 11, chat_colors::primary(), true);
        name->setObjectName(QStringLiteral("senderName"));
        // Elided only after the label exists, because the cut at 180 pixels has to be measured
        // with the label's own font.
        name->setText(name->fontMetrics().elidedText(shown, Qt::ElideRight, 180));
        header->addWidget(name);
        header->addStretch(1);
        column->addLayout(header);
    }
    auto* body = new QHBoxLayout();
    body->setSpacing(8);
    // A deleted line shows the dimmed placeholder, and its stored text is not drawn.
    QLabel* text = line.deleted ? fittedLabel(group_chat_texts::kDeletedMessage.in(lang), bubble_, 13, withAlpha(chat_colors::text(), 0.55),
                                         QWIDGETSIZE_MAX, true)
                                : fittedLabel(line.text, bubble_, 13, chat_colors::text());
    text->setObjectName(QStringLiteral("lineText"));
    // Without text interaction the label lets mouse events through to the bubble, where the tap is
    // handled.
    text->setTextInteractionFlags(Qt::NoTextInteraction);
    body->addWidget(text, 1);
    if (const QString time = lineTime(line.timeMs); !time.isEmpty()) {
        auto* stamp = plainLabel(time, bubble_, 10, withAlpha(chat_colors::text(), 0.6));
        stamp->setObjectName(QStringLiteral("lineTime"));
        body->addWidget(stamp, 0, Qt::AlignBottom);
    }
    column->addLayout(body);
    // The stretch pushes the body to the opposite side: before it for own lines, after it for
    // others.
    if (line.mine) row->addStretch(1);
    row->addWidget(bubble_);
    if (!line.mine) row->addStretch(1);
}

void ChatBubble::setMaxBubbleWidth(int width) { bubble_->setMaximumWidth(width); }

void ChatBubble::mouseReleaseEvent(QMouseEvent* event) {
    // Only the body reacts, not the empty part of the row. The callback is tested because calling
    // an empty std::function throws. It must not delete the bubble directly, since the base
    // handler still runs on it afterwards.
    if (event->button() == Qt::LeftButton && bubble_->geometry().contains(event->position().toPoint()) && onTap_) {
        onTap_();
    }
    QWidget::mouseReleaseEvent(event);
}

}  // namespace group_chat
