/*
 * Animates a label's text changes by painting a snapshot of the old look beneath the live label.
 * setText() takes the snapshot before touching the label, then a tween drives apply() until
 * finish() drops the snapshot and the effect. Both fades share one progress value, and the
 * holder's height covers whichever look is taller.
 */
#include "features/character/cross_fade_box.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>

#include "ui/motion.h"

namespace character {

CrossFadeBox::CrossFadeBox(QLabel* box, int durationMs, QWidget* parent)
    : QWidget(parent), box_(box), durationMs_(durationMs) {
    // The holder becomes the label's parent and so deletes it along with itself.
    box_->setParent(this);
    box_->hide();
    hide();
}

void CrossFadeBox::setText(const std::optional<QString>& text) {
    // isVisibleTo() ignores that the holder itself may be hidden, so it tells whether the label
    // currently has a text to show.
    if (text.has_value() == box_->isVisibleTo(this) && (!text || *text == box_->text())) return;
    tween_.stop();
    // What is on screen now, half-faded or not, is what fades out.
    outgoing_ = isVisible() && !ui::Motion::reduced() ? grab() : QPixmap();
    // Removing the effect deletes it, so the pointer has to be cleared with it.
    box_->setGraphicsEffect(nullptr);
    fadeIn_ = nullptr;
    box_->setText(text.value_or(QString()));
    box_->setVisible(text.has_value());
    if (text) {
        fadeIn_ = new QGraphicsOpacityEffect(box_);
        box_->setGraphicsEffect(fadeIn_);
    }
    show();
    updateGeometry();
    // A new text can need another height while the holder's size stays the same, so the label is
    // laid out directly. The handler ignores its event, which makes null acceptable.
    resizeEvent(nullptr);
    apply(0);
    tween_.start(0, 1, durationMs_, QEasingCurve(QEasingCurve::Linear), [this](double t) { apply(t); },
                 [this] { finish(); });
}

void CrossFadeBox::apply(double t) {
    progress_ = t;
    if (fadeIn_) fadeIn_->setOpacity(t);
    update();
}

void CrossFadeBox::finish() {
    progress_ = 1;
    outgoing_ = QPixmap();
    box_->setGraphicsEffect(nullptr);  // at rest the box draws without an offscreen pass
    fadeIn_ = nullptr;
    setVisible(box_->isVisibleTo(this));
    updateGeometry();
    update();
}

int CrossFadeBox::heightForWidth(int width) const {
    const int incoming = box_->isVisibleTo(this) ? box_->heightForWidth(width) : 0;
    const int outgoing = outgoing_.isNull() ? 0 : int(outgoing_.deviceIndependentSize().height());
    // With a 60 high old look and a 40 high new one the holder stays at 60 until finish() clears
    // the snapshot.
    return std::max(incoming, outgoing);
}

QSize CrossFadeBox::sizeHint() const {
    const QSize box = box_->sizeHint();
    return QSize(box.width(), heightForWidth(width() > 0 ? width() : box.width()));
}

void CrossFadeBox::resizeEvent(QResizeEvent*) { box_->setGeometry(0, 0, width(), box_->heightForWidth(width())); }

// A parent paints before its children, so the snapshot lies under the incoming label.
void CrossFadeBox::paintEvent(QPaintEvent*) {
    if (outgoing_.isNull()) return;
    QPainter p(this);
    p.setOpacity(1 - progress_);
    p.drawPixmap(QPointF(0, 0), outgoing_);
}

}  // namespace character
