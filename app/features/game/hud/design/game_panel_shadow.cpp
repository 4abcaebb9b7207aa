/*
 * Draws a blurred, tinted copy of a frame's outline in a widget that lies just below the frame.
 * The frame calls follow on each change, which places the widget and drops the stored image if the
 * outline differs; the next paint then builds the image again. Moving the frame alone reuses the
 * image.
 */
#include "features/game/hud/design/game_panel_shadow.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <vector>

namespace hud {

namespace {

constexpr int kBoxPasses = 3;

/// One box blur of radius `r` along the rows (or columns) of an alpha image, zero outside. Plain
/// pointers and a stride: the shadow of a panel that changes size is blurred again every frame.
void boxBlur(QImage& image, int r, bool rows) {
    const int w = image.width();
    const int h = image.height();
    const int lines = rows ? h : w;
    const int length = rows ? w : h;
    const int window = 2 * r + 1;
    uchar* const bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    const qsizetype lineStep = rows ? stride : 1;
    const qsizetype pixelStep = rows ? 1 : stride;
    // Results are written back in place, so the line is copied first: the running sum still has to
    // subtract original values.
    std::vector<int> buffer(std::size_t(length), 0);
    int* const line = buffer.data();
    for (int l = 0; l < lines; ++l) {
        uchar* const first = bits + l * lineStep;
        for (int i = 0; i < length; ++i) line[i] = first[i * pixelStep];
        int sum = 0;
        for (int i = 0; i < std::min(r, length); ++i) sum += line[i];
        for (int i = 0; i < length; ++i) {
            if (i + r < length) sum += line[i + r];
            if (i - r - 1 >= 0) sum -= line[i - r - 1];
            first[i * pixelStep] = uchar((sum + window / 2) / window);
        }
    }
}

}  // namespace

GamePanelShadow::GamePanelShadow(QColor color, double blur, QPointF offset, QWidget* parent)
    : QWidget(parent), color_(color), blur_(blur), offset_(offset) {
    setObjectName(QStringLiteral("gamePanelShadow"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
}

// A blur of 18 gives a radius of 9 and a reach of 27; paintEvent divides by the passes to get the
// 9 back.
int GamePanelShadow::reach() const {
    // Three box blurs of width 2r + 1 come close to a Gaussian of sigma blur / 2.
    return kBoxPasses * std::max(1, int(std::lround(blur_ / 2)));
}

void GamePanelShadow::follow(const QWidget& frame, const QPainterPath& shape) {
    const int pad = reach();
    const QRect box = frame.geometry().translated(offset_.toPoint()).adjusted(-pad, -pad, pad, pad);
    if (shape != shape_) {
        shape_ = shape;
        image_ = QImage();
    }
    setGeometry(box);
    setVisible(frame.isVisible());
    // stackUnder needs both widgets to share a parent. The cast only meets its signature, as the
    // shadow is what moves.
    stackUnder(const_cast<QWidget*>(&frame));
    update();
}

void GamePanelShadow::paintEvent(QPaintEvent*) {
    if (shape_.isEmpty() || color_.alpha() == 0) return;
    if (image_.isNull()) {
        const int pad = reach();
        const QSize size = shape_.boundingRect().toAlignedRect().size() + QSize(2 * pad, 2 * pad);
        QImage alpha(size, QImage::Format_Alpha8);
        alpha.fill(0);
        {
            // The block ends the painter before boxBlur writes to the pixels directly.
            QPainter p(&alpha);
            p.setRenderHint(QPainter::Antialiasing);
            p.translate(pad, pad);
            p.fillPath(shape_, Qt::black);
        }
        const int r = pad / kBoxPasses;
        for (int pass = 0; pass < kBoxPasses; ++pass) {
            boxBlur(alpha, r, true);
            boxBlur(alpha, r, false);
        }
        image_ = QImage(size, QImage::Format_ARGB32_Premultiplied);
        image_.fill(color_);
        QPainter p(&image_);
        // DestinationIn keeps the filled colour in proportion to the blurred alpha, so the
        // colour's own alpha is the shadow's greatest strength.
        p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        p.drawImage(0, 0, alpha);
    }
    QPainter(this).drawImage(0, 0, image_);
}

}  // namespace hud
