/*
 * Lays out a chat message, draws its text once into an image and shows that image over a box with
 * a tail until the bubble's time is up. The constructor wraps the text, sets the size and
 * rasterises it; loading then fixes the lifetime and adds the pop-in and removal effects. Each
 * render paints the box and copies the finished text image on top. The lifetime setting is shared
 * by the whole process, while each bubble keeps the value it read on loading.
 */
#include "world/render/chat_bubble_component.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

#include "game2d/canvas.h"
#include "game2d/curves.h"
#include "game2d/effects.h"
#include "game2d/text_component.h"
#include "game2d/text_style.h"

namespace game {

namespace {

double& lifetimeSetting() {
    static double seconds = 8.0;
    return seconds;
}

game2d::TextStyle bubbleTextStyle() {
    game2d::TextStyle style;
    style.color = QColor::fromRgba(0xFFF2F4FF);
    style.fontSize = ChatBubbleComponent::kFontSize;
    style.weight = 600;
    return style;
}

/// Lays `text` out as plain text in one paragraph at most `width` wide.
std::vector<std::pair<QString, double>> wrapLines(const QString& text, double width) {
    QTextLayout layout(text, bubbleTextStyle().font());
    QTextOption option;
    // A word wider than the line is broken inside rather than left to run past the width.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    std::vector<std::pair<QString, double>> lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // The natural width is what the text itself takes up, not the width allowed, so callers
        // can shrink the bubble to it and centre shorter lines.
        lines.emplace_back(text.mid(line.textStart(), line.textLength()), line.naturalTextWidth());
    }
    layout.endLayout();
    return lines;
}

// One pair of paints for every bubble of the process.
const QColor& bubbleFill() {
    static const QColor color = QColor::fromRgba(0xE61E2030);
    return color;
}
const QPen& bubbleBorder() {
    static const QPen pen(QColor::fromRgba(0x55A6B6FF), 1);
    return pen;
}

}  // namespace

double ChatBubbleComponent::bubbleLifetimeSec() { return lifetimeSetting(); }

void ChatBubbleComponent::applyWelcomeBubbleLifetime(std::optional<int> bubbleLifeSec) {
    // A missing, zero or negative value leaves the current setting as it is.
    if (bubbleLifeSec && *bubbleLifeSec > 0) lifetimeSetting() = *bubbleLifeSec;
}

void ChatBubbleComponent::resetBubbleLifetimeForTesting() { lifetimeSetting() = 8.0; }

double ChatBubbleComponent::_measureWidth(const QString& text) {
    double widest = 0;
    for (const auto& line : wrapLines(text, kMaxTextWidth)) widest = std::max(widest, line.second);
    // Rounding up gives the second wrap in layOut at least the room of the widest line, up to the
    // cap: 57.3 becomes 58. Empty text still gets a width of 1.
    return std::clamp(std::ceil(widest), 1.0, kMaxTextWidth);
}

ChatBubbleComponent::ChatBubbleComponent(QString text, QPointF position) : text_(std::move(text)) {
    setPosition(position);
    // The anchor is the bottom centre, where the tail ends, so the tip stays on the given position
    // and extra lines grow upwards.
    setAnchor(QPointF(0.5, 1.0));
    setPriority(1000);
    layOut();
}

void ChatBubbleComponent::layOut() {
    textWidth_ = _measureWidth(text_);
    lines_.clear();
    for (auto& [text, width] : wrapLines(text_, textWidth_)) lines_.push_back(Line{std::move(text), width});
    // A bubble without text keeps the height of one line.
    if (lines_.empty()) lines_.push_back(Line{QString(), 0});
    // One line of 40 px gives a box of 46 by 31.225: 13.225 for the line plus 18 of vertical
    // margins, which also hold the tail.
    setSize(QSizeF(textWidth_ + kMarginLeft + kMarginRight, lines_.size() * kLineHeight + kMarginTop + kMarginBottom));
    rasterise();
}

void ChatBubbleComponent::rasterise() {
    // Text and its soft shadow drawn once into an image; every frame draws the image.
    const double pad = 4;
    // The padding on each side leaves room for the blur to spread. render uses the same 4 to shift
    // the image back, so the two values must change together.
    const QSize imageSize(static_cast<int>(std::ceil(size().width() + 2 * pad)),
                          static_cast<int>(std::ceil(size().height() + 2 * pad)));
    const QFont font = bubbleTextStyle().font();
    auto drawLines = [&](QPainter& p, QColor color) {
        p.setFont(font);
        p.setPen(color);
        const QFontMetricsF metrics(font);
        for (std::size_t i = 0; i < lines_.size(); ++i) {
            const double x = pad + kMarginLeft + (textWidth_ - lines_[i].width) / 2;
            const double top = pad + kMarginTop + i * kLineHeight;
            // drawText takes the baseline, so the font's height is first centred in the line and
            // the ascent added.
            const double baseline = top + (kLineHeight - metrics.height()) / 2 + metrics.ascent();
            p.drawText(QPointF(x, baseline), lines_[i].text);
        }
    };
    QImage shadow(imageSize, QImage::Format_ARGB32_Premultiplied);
    shadow.fill(Qt::transparent);
    {
        // The block ends this painter before the blur works on the image.
        QPainter p(&shadow);
        p.setRenderHint(QPainter::TextAntialiasing);
        drawLines(p, QColor::fromRgba(0x99000000));
    }
    game2d::blurImage(shadow, 2);
    // The sharp text goes onto a copy of the blurred shadow, so only the shadow is soft.
    textImage_ = shadow;
    QPainter p(&textImage_);
    p.setRenderHint(QPainter::TextAntialiasing);
    drawLines(p, bubbleTextStyle().color);
}

QCoro::Task<> ChatBubbleComponent::onLoad() {
    // Read once here, so a later change of the setting reaches only bubbles that load after it.
    lifetime_ = bubbleLifetimeSec();
    setScale(QPointF(kStartScale, kStartScale));
    add(game2d::ScaleEffect::to(QPointF(1, 1),
                                game2d::EffectController({.duration = kPopInSeconds, .curve = game2d::curves::easeOutBack})));
    add(std::make_unique<game2d::RemoveEffect>(lifetime_));
    co_return;
}

void ChatBubbleComponent::drawBackground(game2d::Canvas& canvas) const {
    const double w = size().width();
    const double h = size().height();
    QPainter& p = canvas.painter();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(QRectF(0, 0, w, h - 7), 10, 10);
    p.fillPath(box, bubbleFill());
    p.strokePath(box, bubbleBorder());
    QPainterPath tail;
    // The tail starts 1 px inside the box, whose lower edge is at h - 7, so no gap opens between
    // them.
    tail.moveTo(w / 2 - 6, h - 8);
    tail.lineTo(w / 2, h);
    tail.lineTo(w / 2 + 6, h - 8);
    tail.closeSubpath();
    p.fillPath(tail, bubbleFill());
    p.restore();
}

void ChatBubbleComponent::render(game2d::Canvas& canvas) {
    drawBackground(canvas);
    const double pad = 4;
    canvas.drawImage(textImage_, QRectF(textImage_.rect()),
                     QRectF(-pad, -pad, textImage_.width(), textImage_.height()));
}

}  // namespace game
