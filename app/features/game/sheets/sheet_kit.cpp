/*
 * Builds the small widgets that the sheets share, and closes their routes. Colours reach the
 * labels and the divider through style sheets, while the ring, the badge and the tinted box paint
 * themselves from stored colours. textLabel goes through label to styledLabel, so these share one
 * plain-text setup, whereas the two glyph builders set up their labels on their own. Routes are
 * closed through closeRoute, either directly or from the callback that closerFor makes.
 */
#include "features/game/sheets/sheet_kit.h"

#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>

#include "ui/button.h"
#include "ui/fonts.h"
#include "ui/kept_label.h"
#include "ui/navigator.h"
#include "ui/tooltip.h"

namespace sheet_kit {

QFont font(l10n::Lang lang, int pixelSize, QFont::Weight weight) {
    return ui::Fonts::text(l10n::langCode(lang), pixelSize, weight);
}

QLabel* styledLabel(const QString& text, const QFont& font, const QString& styleSheet, QWidget* parent) {
    auto* label = new ui::KeptLabel(text, parent);
    // With plain text fixed, markup characters in the text show as they are instead of being
    // detected as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    label->setStyleSheet(styleSheet);
    return label;
}

QLabel* label(const QString& text, const QColor& colour, const QFont& font, QWidget* parent) {
    // HexArgb keeps the alpha, which the default name() would drop: kDimText becomes #96eceef4,
    // with 150 written as 96.
    return styledLabel(text, font,
                       QStringLiteral("color: %1; background: transparent;").arg(colour.name(QColor::HexArgb)), parent);
}

QLabel* textLabel(const QString& text, int pixelSize, const QColor& colour, l10n::Lang lang, QWidget* parent,
                  QFont::Weight weight) {
    return label(text, colour, font(lang, pixelSize, weight), parent);
}

QLabel* glyphLabel(char16_t glyph, int pixelSize, const QColor& colour, QWidget* parent) {
    auto* label = new ui::KeptLabel(QString(QChar(glyph)), parent);
    label->setFont(ui::Fonts::icons(pixelSize));
    // Unlike icon(), this sets no fixed size or alignment, so the label takes its size from the
    // glyph and the layout around it.
    label->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name(QColor::HexArgb)));
    return label;
}

QLabel* icon(char16_t glyph, int size, const QColor& colour, QWidget* parent) {
    auto* label = new ui::KeptLabel(QString(QChar(glyph)), parent);
    label->setFont(ui::Fonts::icons(size));
    label->setAlignment(Qt::AlignCenter);
    // The 4 extra pixels leave a margin of 2 on each side, so a size of 24 gives a 28 by 28
    // square.
    label->setFixedSize(size + 4, size + 4);
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(colour.name(QColor::HexArgb)));
    return label;
}

ui::Button* iconButton(char16_t glyph, const QString& tooltip, QWidget* parent) {
    auto* button = new ui::Button(QString(), ui::Button::Style::text, glyph, parent);
    button->setFixedSize(40, 40);
    button->setColors(Qt::transparent, kText);
    // The button has no text, so the tooltip's words also serve as its name for screen readers.
    button->setAccessibleName(tooltip);
    ui::setTooltip(button, tooltip);
    return button;
}

void makeScrollTransparent(QScrollArea* area) {
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->viewport()->setAutoFillBackground(false);
    // The child selectors reach the viewport and the body inside it; left opaque, either would
    // cover the sheet's surface.
    area->setStyleSheet(QStringLiteral(
        "QScrollArea, QScrollArea > QWidget, QScrollArea > QWidget > QWidget { background: transparent; }"
        "QScrollBar:vertical { width: 6px; background: transparent; margin: 0; }"
        "QScrollBar::handle:vertical { background: rgba(255, 255, 255, 70); border-radius: 3px; min-height: 24px; }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }"));
}

QScrollArea* darkScrollArea(QWidget* parent) {
    auto* scroll = new QScrollArea(parent);
    // The body is resized to the viewport's width, which matters because the horizontal bar is
    // switched off and wider content could not be reached with it.
    scroll->setWidgetResizable(true);
    makeScrollTransparent(scroll);
    return scroll;
}

QWidget* divider(const QColor& colour, QWidget* parent) {
    auto* line = new QWidget(parent);
    line->setFixedHeight(1);
    line->setAttribute(Qt::WA_StyledBackground);
    line->setStyleSheet(QStringLiteral("background: %1;").arg(colour.name(QColor::HexArgb)));
    return line;
}

void closeRoute(QWidget* content) {
    ui::Navigator* navigator = ui::Navigator::of(content);
    // pop() takes no target and acts on the top route, so without this comparison a call from
    // covered content would close the route above it.
    if (navigator && navigator->top() && navigator->top()->content() == content) navigator->pop();
}

std::function<void()> closerFor(QWidget* content) {
    // The QPointer turns null when the widget is destroyed, so the callback may outlive the
    // content.
    return [guard = QPointer<QWidget>(content)] {
        if (guard) closeRoute(guard);
    };
}

ProgressIndicator::ProgressIndicator(QColor colour, QWidget* parent) : QWidget(parent), colour_(colour) {
    setObjectName(QStringLiteral("progress-indicator"));
    setFixedSize(36, 36);
}

void ProgressIndicator::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The inset leaves room for the pen, which reaches 1.75 px outside the ellipse: a 36 px widget
    // gets a ring 28 px across.
    const QRectF ring = QRectF(rect()).adjusted(4, 4, -4, -4);
    QColor track = colour_;
    // This replaces the colour's own alpha, where faded() would scale it.
    track.setAlphaF(0.2);
    p.setPen(QPen(track, 3.5));
    p.drawEllipse(ring);
    p.setPen(QPen(colour_, 3.5, Qt::SolidLine, Qt::RoundCap));
    // Angles are in sixteenths of a degree, and a negative span runs clockwise: the arc starts at
    // the top and covers 100 degrees, ending just past the three o'clock point.
    p.drawArc(ring, 90 * 16, -100 * 16);
}

}  // namespace sheet_kit

namespace sheet_kit {

NumberBadge::NumberBadge(int number, QColor accent, int diameter, QWidget* parent)
    : QWidget(parent), number_(number), accent_(accent) {
    setFixedSize(diameter, diameter);
}

void NumberBadge::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(accent_);
    p.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    // The digits are half the badge's height but at least 10 px: a diameter of 28 gives 14, and
    // one of 16 gives 10 instead of 8.
    QFont f = ui::Fonts::text(QStringLiteral("en"), std::max(10, height() / 2), QFont::Bold);
    p.setFont(f);
    p.setPen(QColor(0x14, 0x16, 0x1C));
    p.drawText(rect(), Qt::AlignCenter, QString::number(number_));
}

TintedBox::TintedBox(QColor accent, int radius, QWidget* parent) : QWidget(parent), accent_(accent), radius_(radius) {}

void TintedBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(faded(accent_, 0.35), 1));
    p.setBrush(faded(accent_, 0.12));
    // The half-pixel inset puts the centre of the 1 px border on pixel centres, so the stroke
    // stays inside the widget and looks crisp on its straight sides.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius_, radius_);
}

QColor faded(QColor colour, double factor) {
    // Scaling keeps a translucent colour translucent: an alpha of 0.5 with a factor of 0.12 gives
    // 0.06.
    colour.setAlphaF(colour.alphaF() * factor);
    return colour;
}

}  // namespace sheet_kit
