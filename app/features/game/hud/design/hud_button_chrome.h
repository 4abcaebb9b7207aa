#pragma once

#include <QColor>
#include <QPixmap>
#include <QRectF>
#include <QWidget>
#include <functional>
#include <tuple>

#include "ui/cached_paint.h"
#include "ui/tween.h"

class QPainter;

namespace hud {

/// The look of a round HUD button face.
struct HudChromeStyle {
    QColor accent;
    bool active = false;
    bool alert = false;
    bool translucent = false;
    bool raised = false;

    /// The alert red while alert is set, else the accent.
    QColor effectiveAccent() const;
    bool operator==(const HudChromeStyle&) const = default;
};

/// Paints the face (drop shadow, rim light, glow, gradient, border and, when raised, the ring) of a
/// round button filling `box`.
void paintHudButtonChrome(QPainter& painter, const QRectF& box, const HudChromeStyle& style);

/// The ring drawn between a raised face and its content, as a cached image of the given diameter;
/// made again only when the accent or the active flag changes.
QPixmap hudRingImage(int diameter, QColor accent, bool active, qreal devicePixelRatio);

/// A round face of the given style with content painted over it. The face itself is cached and
/// cross-fades over 190 ms when the style changes; the content is painted scaled with the face
/// (the tap effect shrinks it while pressed). The whole button is kept as a picture until its style,
/// fade, opacity, size or content changes: the game repaints beneath it every frame.
class HudButtonChrome : public QWidget {
public:
    /// Paints the content into `box` (the face's current rect); `scale` is the drawn face's size over
    /// the design size (the visual scale, times the tap effect's shrink while pressed).
    using ContentPainter = std::function<void(QPainter&, const QRectF& box, double scale)>;

    /// `designSize` is the touch box; the face is drawn at `visualScale` of it, about its centre.
    HudButtonChrome(int designSize, HudChromeStyle style, ContentPainter content = {}, double visualScale = 1.0,
                    QWidget* parent = nullptr);

    const HudChromeStyle& style() const { return style_; }
    void setStyle(const HudChromeStyle& style);
    void setContent(ContentPainter content);
    /// The content painter now draws something else (what it reads has changed): paints it again.
    void contentChanged();
    int designSize() const { return designSize_; }
    QSize sizeHint() const override { return {designSize_, designSize_}; }
    /// The opacity the whole button is painted with (1 by default). Painted, not a graphics effect, so
    /// that a dimmed button inside a faded HUD control nests no effects.
    void setPaintOpacity(double opacity);
    double paintOpacity() const { return paintOpacity_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap faceImage(const HudChromeStyle& style, QSize size);

    QRectF faceRect() const;

    int designSize_;
    double visualScale_;
    HudChromeStyle style_;
    HudChromeStyle previous_;
    ContentPainter content_;
    double fade_ = 1.0;  // share of the new face while cross-fading
    double paintOpacity_ = 1.0;
    quint64 contentVersion_ = 0;
    ui::CachedPaint<std::tuple<quint64, double, double, HudChromeStyle, HudChromeStyle>> painted_;
    ui::Tween tween_;
};

}  // namespace hud
