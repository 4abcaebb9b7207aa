/*
 * Supplies the small parts the party HUD is put together from: HP bars, icon labels, two kinds of
 * button, tinted boxes and a tap area. The painted widgets take their look in the constructor, and
 * paintEvent reads it back on each repaint. The two buttons leave press tracking and the clicked
 * signal to QAbstractButton, while TapArea is a plain QWidget and follows the press itself.
 */
#include "features/game/hud/party_widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "features/game/hud/design/hud_glyphs.h"
#include "features/game/hud/design/hud_icon_button.h"
#include "features/game/hud/design/hud_progress_bar.h"
#include "features/game/hud/design/hud_style.h"
#include "features/game/hud/party_texts.h"
#include "features/game/sheets/sheet_kit.h"
#include "ui/fonts.h"

namespace hud {

// The bounds are strict: a ratio of exactly 0.5 is yellow and exactly 0.25 is red.
QColor partyHpColor(double ratio) {
    if (ratio > 0.5) return QColor(kGreen);
    if (ratio > 0.25) return QColor(0xFFFFD66B);
    return QColor(kAlertRed);
}

// Colour and fill come from the same ratio, expected as a fraction of 1: 0.4 gives a yellow bar.
HudProgressBar* makeMiniHpBar(double ratio, QWidget* parent) {
    auto* bar = new HudProgressBar(partyHpColor(ratio), 5, false, QString::fromLatin1(party_texts::kPartyHp), parent);
    bar->setValue(ratio);
    bar->setFixedHeight(5);
    return bar;
}

// With no name, a leader with session id 17 is shown as "P17".
QString leaderShownName(const zone::PartyLeadStateReceived& lead) {
    return lead.leaderName.isEmpty() ? QStringLiteral("P%1").arg(lead.leaderSid) : lead.leaderName;
}

QLabel* partyIconLabel(char16_t glyph, int pixelSize, QColor color, QWidget* parent) {
    QLabel* label = sheet_kit::label(glyphText(glyph), color, ui::Fonts::icons(pixelSize), parent);
    label->setAlignment(Qt::AlignCenter);
    // Presses on the icon go to the widget beneath it, so an icon inside a tappable area does not
    // block the tap.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

PartyHudIconButton::PartyHudIconButton(char16_t icon, QString label, std::function<void()> onTap, bool active,
                                       QWidget* parent)
    : QAbstractButton(parent), icon_(icon), active_(active) {
    setFixedSize(30, 30);
    // A click leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(label);
    setToolTip(label);
    // An empty onTap is not connected, since calling an empty std::function throws.
    if (onTap) connect(this, &QAbstractButton::clicked, this, [fn = std::move(onTap)] { fn(); });
}

void PartyHudIconButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Two pixels off each side of the 30 px button leave a 26 px circle, so its border is not cut
    // off at the widget's edge.
    const QRectF box = QRectF(rect()).adjusted(2, 2, -2, -2);
    QPainterPath circle;
    circle.addEllipse(box);
    const QColor accent(kCyan);
    if (active_) {
        paintSoftShadow(p, circle, withAlpha(accent, 0.35), 6);
        p.fillPath(circle, withAlpha(accent, 0.18));
        p.setPen(QPen(accent, 1.2));
    } else {
        p.fillPath(circle, withAlpha(Qt::white, 0.06));
        p.setPen(QPen(withAlpha(QColor(kMutedGrey), 0.6), 0.8));
    }
    p.drawPath(circle);
    // The pressed tint goes over the face and border but under the icon, which keeps its full
    // colour.
    if (isDown()) p.fillPath(circle, withAlpha(Qt::white, 0.08));
    p.setFont(ui::Fonts::icons(16));
    // The pen still holds the border's colour and must be set again before the glyph is drawn.
    p.setPen(active_ ? accent : QColor(kGrey));
    p.drawText(box, Qt::AlignCenter, glyphText(icon_));
}

// The painter is called on every repaint without a check, so it must not be empty. The label is
// also stored as the button's text, but it appears on screen only if the painter draws it.
PaintedButton::PaintedButton(QString accessibleLabel, Painter painter, std::function<void()> onTap, QWidget* parent)
    : QAbstractButton(parent), painter_(std::move(painter)) {
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(accessibleLabel);
    setText(accessibleLabel);
    if (onTap) connect(this, &QAbstractButton::clicked, this, [fn = std::move(onTap)] { fn(); });
}

void PaintedButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // Set before the painter runs, so the dimming covers everything it draws at the opacity it was
    // handed.
    if (isDown()) p.setOpacity(0.75);
    painter_(p, QRectF(rect()));
}

// The tile is created without a parent, so the caller must place it in a layout or give it one.
// Adding inner to the layout makes it the tile's child.
TintedBox* tintedTile(QColor accent, double fillAlpha, double borderAlpha, double radius, int side, QWidget* inner) {
    auto* tile = new TintedBox(withAlpha(accent, fillAlpha), withAlpha(accent, borderAlpha), radius);
    tile->setFixedSize(side, side);
    auto* layout = new QHBoxLayout(tile);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(inner);
    return tile;
}

TintedBox::TintedBox(QColor fill, QColor border, double radius, QWidget* parent, double borderWidth)
    : QWidget(parent), fill_(fill), border_(border), radius_(radius), borderWidth_(borderWidth) {
    // Keeps the corners outside the rounded box see-through.
    setAttribute(Qt::WA_TranslucentBackground);
}

void TintedBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A stroke is centred on its path, so the box moves in by half the border width. A 1 px border
    // moves it 0.5 px and the line then stays fully inside the widget.
    const double inset = borderWidth_ / 2;
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), radius_, radius_);
    p.fillPath(box, fill_);
    // The width test matters because Qt draws a pen of width 0 as a one-pixel line, not as
    // nothing.
    if (border_.alpha() > 0 && borderWidth_ > 0) {
        p.setPen(QPen(border_, borderWidth_));
        p.drawPath(box);
    }
}

TapArea::TapArea(std::function<void()> onTap, QWidget* parent) : QWidget(parent), onTap_(std::move(onTap)) {
    setCursor(Qt::PointingHandCursor);
}

// Pressing another button while the left one is held clears the flag, which cancels the tap.
// Accepting the event keeps it from reaching the parent.
void TapArea::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton;
    event->accept();
}

void TapArea::mouseReleaseEvent(QMouseEvent* event) {
    // Qt sends the release here even when the pointer has left the area, so the position decides
    // whether it counts as a tap.
    const bool tap = pressed_ && rect().contains(event->position().toPoint());
    // Cleared before the callback, after which this object may no longer exist.
    pressed_ = false;
    event->accept();
    // The tap may rebuild what holds this area; the callback runs from a copy.
    if (tap && onTap_) callCopy(onTap_);
}

}  // namespace hud
