/*
 * Draws a rounded push button and keeps the result as a picture. Each paint gathers the inputs of
 * the drawing into a key, and paintLook runs only when CachedPaint holds no picture for that key
 * at the current size. The setters store their value and ask for a repaint, so the new key decides
 * whether anything is drawn afresh. The busy ring is a child widget that lies above the picture
 * and is placed by hand.
 */
#include "ui/button.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include "ui/fonts.h"
#include "ui/progress_ring.h"

namespace ui {

namespace {
constexpr int kButtonHeight = 40;
constexpr int kButtonPadding = 24;
constexpr int kButtonIconSize = 18;
constexpr int kIconGap = 8;
constexpr int kBusyRing = 18;
}  // namespace

Button::Button(const QString& label, Style style, char16_t icon, QWidget* parent)
    : QAbstractButton(parent), style_(style), icon_(icon) {
    setText(label);
    setAccessibleName(label);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

void Button::setColors(QColor background, QColor foreground) {
    background_ = background;
    foreground_ = foreground;
    update();
}

void Button::setGlyph(char16_t icon) {
    if (icon == icon_) return;
    icon_ = icon;
    // The icon counts in sizeHint, so gaining or losing one changes the width asked of the layout.
    updateGeometry();
    update();
}

void Button::setBusy(bool busy) {
    if (busy == busy_) return;
    busy_ = busy;
    setEnabled(!busy);
    // The ring is made at the first busy spell and only hidden afterwards; as a child it is
    // deleted with the button.
    if (busy && ring_ == nullptr) {
        ring_ = new ProgressRing(kBusyRing, this);
        ring_->setObjectName(QStringLiteral("buttonBusyRing"));
        ring_->setStrokeWidth(2);
    }
    if (ring_) {
        ring_->setColor(foreground());
        ring_->move((width() - kBusyRing) / 2, (height() - kBusyRing) / 2);
        ring_->setVisible(busy);
    }
    update();
}

void Button::resizeEvent(QResizeEvent*) {
    if (ring_) ring_->move((width() - kBusyRing) / 2, (height() - kBusyRing) / 2);
}

QSize Button::sizeHint() const {
    const int textWidth = QFontMetrics(font()).horizontalAdvance(text());
    const int gap = text().isEmpty() ? 0 : kIconGap;
    // A 60 px label with an icon asks for 60 + 48 + 18 + 8 = 134 px, an icon alone for 66.
    return {textWidth + 2 * kButtonPadding + (icon_ ? kButtonIconSize + gap : 0), kButtonHeight};
}

QColor Button::background() const {
    if (background_.isValid()) return background_;
    return style_ == Style::filled ? palette().color(QPalette::Highlight) : QColor(Qt::transparent);
}

QColor Button::foreground() const {
    if (foreground_.isValid()) return foreground_;
    // A text or outlined button is a text action: the link colour, which a dark surface lightens.
    return style_ == Style::filled ? palette().color(QPalette::HighlightedText) : palette().color(QPalette::Link);
}

// Whatever paintLook reads must also be in the key, or a change to it would leave the old picture
// showing.
void Button::paintEvent(QPaintEvent*) {
    // Kept while the look stays: buttons above a backdrop that repaints every frame repaint with it.
    const Look look{text(), icon_, int(style_), isEnabled(), isDown(), busy_, background().rgba(),
                    foreground().rgba(), palette().color(QPalette::Mid).rgba(), font()};
    painted_.paint(*this, look, [&](QPainter& p) { paintLook(p); });
}

void Button::paintLook(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The half-pixel inset keeps the 1 px outline, which straddles the path, inside the widget; at
    // height 40 the radius is 19.5.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    path.addRoundedRect(box, box.height() / 2, box.height() / 2);
    QColor bg = background();
    // Scaling the alpha keeps a transparent background transparent; setting it outright would show
    // as grey.
    if (!isEnabled()) bg.setAlphaF(bg.alphaF() * 0.38f);
    p.fillPath(path, bg);
    QColor fg = foreground();
    if (isDown()) {
        QColor overlay = fg;
        overlay.setAlphaF(0.12f);
        p.fillPath(path, overlay);
    }
    if (style_ == Style::outlined) p.strokePath(path, QPen(palette().color(QPalette::Mid), 1));
    if (busy_) return;  // the ring stands in for the icon and label
    if (!isEnabled()) fg.setAlphaF(0.38f);
    p.setPen(fg);
    const QFontMetrics fm(font());
    const int gap = text().isEmpty() ? 0 : kIconGap;
    const int contentWidth = fm.horizontalAdvance(text()) + (icon_ ? kButtonIconSize + gap : 0);
    int x = (width() - contentWidth) / 2;
    if (icon_) {
        p.setFont(Fonts::icons(kButtonIconSize));
        p.drawText(QRect(x, 0, kButtonIconSize, height()), Qt::AlignCenter, QString(QChar(icon_)));
        x += kButtonIconSize + gap;
    }
    p.setFont(font());
    p.drawText(QRect(x, 0, width() - x, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
}

}  // namespace ui
