/*
 * Turns a line of text and its style into one ready image, so that drawing a frame is a single
 * image copy. The constructor and both setters end in rebuild(), which measures the text, pads the
 * image for shadows, lays down the blurred shadows in list order and puts the glyphs on top.
 * render() then draws that image shifted back by the padding. Shadows blur a single coverage
 * plane, while blurImage() runs the same box passes over all four channels of an image.
 */
#include "game2d/text_component.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <vector>

#include "game2d/canvas.h"
#include "game2d/palette_image.h"

namespace game2d {

QFont TextStyle::font() const {
    QFont f(family.isEmpty() ? QStringLiteral("DejaVu Sans") : family);
    // At least one pixel, since Qt refuses a pixel size of zero or less; 13.5 rounds to 14.
    f.setPixelSize(std::max(1, int(std::lround(fontSize))));
    f.setWeight(static_cast<QFont::Weight>(std::clamp(weight, 100, 900)));
    f.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

TextComponent::TextComponent(QString text, TextStyle style) : text_(std::move(text)), style_(std::move(style)) {
    rebuild();
}

void TextComponent::setText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    rebuild();
}

void TextComponent::setStyle(const TextStyle& style) {
    if (style == style_) return;
    style_ = style;
    rebuild();
}

const QImage& TextComponent::image() { return image_; }

namespace {

void boxBlurPass(std::vector<int>& a, int w, int h, int r, bool horizontal) {
    std::vector<int> out(a.size());
    const int n = horizontal ? w : h, lines = horizontal ? h : w;
    for (int l = 0; l < lines; ++l) {
        auto at = [&](int i) -> int& { return horizontal ? a[l * w + i] : a[i * w + l]; };
        int sum = 0;
        for (int i = -r; i <= r; ++i) sum += (i >= 0 && i < n) ? at(i) : 0;
        for (int i = 0; i < n; ++i) {
            (horizontal ? out[l * w + i] : out[i * w + l]) = sum / (2 * r + 1);
            // Values leaving the window must still be unblurred, which is why results go to a
            // second buffer.
            const int add = i + r + 1, drop = i - r;
            if (add < n) sum += at(add);
            if (drop >= 0) sum -= at(drop);
        }
    }
    a.swap(out);
}

/// The box radius of each of the three passes that come close to a Gaussian blur of `radius`.
int boxRadius(double radius) {
    // A radius of 4 gives a sigma of about 2.81 and a box radius of 2, so each pass averages 5
    // pixels.
    const double sigma = radius * 0.57735 + 0.5;
    return std::max(1, int(std::lround(sigma * 0.85)));
}

void blurPlane(std::vector<int>& a, int w, int h, int r) {
    for (int pass = 0; pass < 3; ++pass) {
        boxBlurPass(a, w, h, r, true);
        boxBlurPass(a, w, h, r, false);
    }
}

/// `layer` holds glyphs drawn in opaque white: their coverage, blurred by `radius`, becomes the layer's
/// strength of `colour`. One plane is blurred instead of four, which for a layer of one colour gives the
/// pixels of blurring it drawn in that colour, to the rounding.
void inkBlurredCoverage(QImage& layer, const QColor& colour, double radius) {
    const int w = layer.width(), h = layer.height();
    std::vector<int> a(std::size_t(w) * h);
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(layer.constScanLine(y));
        for (int x = 0; x < w; ++x) a[std::size_t(y) * w + x] = qAlpha(line[x]);
    }
    // A radius of zero has to skip the blur here, because boxRadius() never returns less than 1.
    if (radius > 0) blurPlane(a, w, h, boxRadius(radius));
    // Scaling premultiplied ink keeps each colour channel within its alpha, as the layer's format
    // requires. Adding 127 rounds to nearest: channel 200 at coverage 128 gives 100.
    const QRgb ink = qPremultiply(colour.rgba());
    const auto strength = [](int channel, int coverage) { return QRgb((channel * coverage + 127) / 255); };
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(layer.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const int c = std::clamp(a[std::size_t(y) * w + x], 0, 255);
            line[x] = strength(qAlpha(ink), c) << 24 | strength(qRed(ink), c) << 16 |
                      strength(qGreen(ink), c) << 8 | strength(qBlue(ink), c);
        }
    }
}

}  // namespace

void blurImage(QImage& image, double radius) {
    if (radius <= 0 || image.isNull()) return;
    // Averaging premultiplied values keeps the colour of transparent pixels from bleeding into the
    // edges. The caller's image stays in this format afterwards.
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int w = image.width(), h = image.height();
    const int r = boxRadius(radius);
    for (int channel = 0; channel < 4; ++channel) {
        std::vector<int> a(std::size_t(w) * h);
        for (int y = 0; y < h; ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < w; ++x) a[std::size_t(y) * w + x] = (line[x] >> (channel * 8)) & 0xff;
        }
        blurPlane(a, w, h, r);
        for (int y = 0; y < h; ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < w; ++x)
                line[x] = (line[x] & ~(0xffu << (channel * 8))) | (QRgb(a[std::size_t(y) * w + x] & 0xff) << (channel * 8));
        }
    }
}

void TextComponent::rebuild() {
    const QFont font = style_.font();
    const QFontMetricsF metrics(font);
    const double textWidth = std::ceil(metrics.horizontalAdvance(text_));
    const double textHeight = std::ceil(metrics.height());
    setSize(QSizeF(textWidth, textHeight));
    // Room around the glyphs for shadow offsets and blur.
    double margin = 0;
    // A blur of 4 with an offset of (1, 3) asks for 8 + 3 = 11 pixels on every side; the largest
    // need among the shadows wins.
    for (const auto& s : style_.shadows)
        margin = std::max(margin, s.blurRadius * 2 + std::max(std::abs(s.offset.x()), std::abs(s.offset.y())));
    margin = std::ceil(margin);
    // The extra pixel keeps the image from having zero width when the text is empty.
    const QSize imageSize(int(textWidth + 2 * margin) + 1, int(textHeight + 2 * margin) + 1);
    image_ = QImage(imageSize, QImage::Format_ARGB32_Premultiplied);
    image_.fill(Qt::transparent);
    imageOffset_ = QPointF(-margin, -margin);
    if (text_.isEmpty()) return;
    // drawText() places text by its baseline, hence the ascent below the top margin.
    const QPointF baseline(margin, margin + metrics.ascent());
    auto drawGlyphs = [&](QImage& target, const QColor& color, QPointF offset) {
        QPainter p(&target);
        p.setRenderHint(QPainter::TextAntialiasing, true);
        p.setFont(font);
        p.setPen(color);
        p.drawText(baseline + offset, text_);
    };
    for (const auto& s : style_.shadows) {
        // Each shadow needs its own layer, since inking rewrites every pixel and would wipe out
        // shadows already drawn.
        QImage layer(imageSize, QImage::Format_ARGB32_Premultiplied);
        layer.fill(Qt::transparent);
        drawGlyphs(layer, Qt::white, s.offset);
        inkBlurredCoverage(layer, s.color, s.blurRadius);
        QPainter p(&image_);
        p.drawImage(0, 0, layer);
    }
    drawGlyphs(image_, style_.color, QPointF());
    // Most labels hold few colours (one ink at the strengths of its edges): a palette image of them takes
    // a quarter of the memory.
    if (QImage few = paletteImageOfFewColours(image_.convertToFormat(QImage::Format_ARGB32)); !few.isNull())
        image_ = std::move(few);
}

void TextComponent::render(Canvas& canvas) {
    if (text_.isEmpty()) return;
    canvas.drawImage(image_, QRectF(image_.rect()), QRectF(imageOffset_, QSizeF(image_.size())));
}

}  // namespace game2d
