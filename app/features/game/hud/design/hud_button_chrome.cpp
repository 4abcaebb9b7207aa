/*
 * Paints round HUD buttons: a soft shadow, a gradient face, a border and, for raised ones, a ring,
 * with the button's content on top. Finished faces and rings are kept as pixmaps in caches shared
 * by all buttons and looked up by everything that alters their look. A change of style keeps the
 * former style and fades from its face to the new one. The content painter runs after the faces,
 * at a scale relative to the design size.
 */
#include "features/game/hud/design/hud_button_chrome.h"

#include <QHash>
#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <numbers>

#include "features/game/hud/design/hud_motion.h"
#include "features/game/hud/design/hud_style.h"

namespace hud {

namespace {

constexpr double kPi = std::numbers::pi;

// The gradient runs from the top left corner to the bottom right. Raised faces have a third stop
// at 0.42, which keeps the highlight in the upper left part; translucent styles use the same
// colours with lower alphas.
QLinearGradient faceGradient(const QRectF& box, const HudChromeStyle& s) {
    const QColor accent = s.effectiveAccent();
    QLinearGradient g(box.topLeft(), box.bottomRight());
    const QColor top(kIdleTop), bottom(kIdleBottom);
    if (s.raised) {
        if (s.active) {
            const double a = s.translucent ? 0.42 : 0.72, b = s.translucent ? 0.46 : 0.96,
                         c = s.translucent ? 0.32 : 0.94;
            g.setColorAt(0, withAlpha(accent, a));
            g.setColorAt(0.42, withAlpha(mix(top, accent, 0.24), b));
            g.setColorAt(1, withAlpha(bottom, c));
        } else {
            const double a = s.translucent ? 0.46 : 0.96, b = s.translucent ? 0.38 : 0.94,
                         c = s.translucent ? 0.28 : 0.92;
            g.setColorAt(0, withAlpha(lighten(top, 0.12), a));
            g.setColorAt(0.42, withAlpha(top, b));
            g.setColorAt(1, withAlpha(bottom, c));
        }
    } else if (s.translucent) {
        if (s.active) {
            g.setColorAt(0, withAlpha(accent, 0.40));
            g.setColorAt(1, withAlpha(darken(accent, 0.68), 0.44));
        } else {
            g.setColorAt(0, withAlpha(top, 0.42));
            g.setColorAt(1, withAlpha(bottom, 0.25));
        }
    } else if (s.active) {
        g.setColorAt(0, withAlpha(accent, 0.88));
        g.setColorAt(1, darken(accent, 0.55));
    } else {
        g.setColorAt(0, top);
        g.setColorAt(1, bottom);
    }
    return g;
}

}  // namespace

QColor HudChromeStyle::effectiveAccent() const { return alert ? QColor(kAlertRed) : accent; }

void paintHudButtonChrome(QPainter& p, const QRectF& box, const HudChromeStyle& s) {
    const QColor accent = s.effectiveAccent();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath circle;
    circle.addEllipse(box);

    // Shadows and glows lie inside the button's box: the face is inset to leave them room.
    const double shadowAlpha = s.translucent ? 0.22 : s.raised ? 0.5 : 0.4;
    // Raised and translucent can be set together, and the choices then differ: the blur follows
    // raised (14 / 4 = 3.5), while the alpha (0.22 * 0.5 = 0.11) and the spread (-2) follow
    // translucent.
    const double blur = s.raised ? 14 : s.translucent ? 12 : 8;
    const double spread = s.translucent ? -2 : s.raised ? -1 : 0;
    paintSoftShadow(p, circle, withAlpha(Qt::black, shadowAlpha * 0.5), blur / 4, spread,
                    QPointF(0, s.raised ? 5 : 4) / 3);
    if (s.active) paintSoftShadow(p, circle, withAlpha(accent, s.raised ? 0.34 : 0.24), (s.raised ? 16 : 12) / 4, -1);

    p.fillPath(circle, faceGradient(box, s));
    if (s.raised || s.translucent) {
        // Rim light on the upper left.
        p.setPen(QPen(withAlpha(Qt::white, s.raised ? 0.16 : 0.12), 1));
        p.setBrush(Qt::NoBrush);
        // Qt measures arcs in sixteenths of a degree, counter-clockwise from three o'clock, so
        // this one runs from the top to the left side.
        p.drawArc(box.adjusted(1, 1, -1, -1), 90 * 16, 90 * 16);
    }
    QPen border;
    if (s.active) border = QPen(withAlpha(accent, 0.96), 1.6);
    else if (s.raised) border = QPen(withAlpha(accent, 0.34), 1.25);
    else border = QPen(QColor::fromRgba(0x70D8E7F0), 1);
    p.setPen(border);
    p.setBrush(Qt::NoBrush);
    // A pen is centred on its path, so half its width is taken off on each side: the active border
    // of 1.6 is inset by 0.8 and stays within the box.
    const double inset = border.widthF() / 2;
    p.drawEllipse(box.adjusted(inset, inset, -inset, -inset));
    p.restore();
    if (s.raised) {
        // The ring is made at the device's pixel ratio to stay sharp, and is drawn after restore,
        // under the caller's own painter settings.
        const QPixmap ring = hudRingImage(int(std::round(box.width())), accent, s.active, p.device()->devicePixelRatioF());
        p.drawPixmap(box.topLeft(), ring);
    }
}

QPixmap hudRingImage(int diameter, QColor accent, bool active, qreal dpr) {
    static QHash<QString, QPixmap> cache;
    // Each input that affects the picture is part of the key; one left out would return a ring
    // made for another look.
    const QString key = QStringLiteral("%1:%2:%3:%4").arg(diameter).arg(accent.rgba()).arg(active).arg(dpr);
    if (auto it = cache.constFind(key); it != cache.constEnd()) return *it;
    QPixmap image(QSize(diameter, diameter) * dpr);
    // With the ratio set on the pixmap, the drawing below uses logical units: a diameter of 48 at
    // ratio 2 has 96 pixels a side but is still drawn as 48 wide.
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(diameter / 2.0, diameter / 2.0);
    const double r = diameter / 2.0 - 3.5;
    const auto arc = [&](double radius, double startRad, double sweepRad, QPen pen) {
        pen.setCapStyle(Qt::RoundCap);
        p.setPen(pen);
        // QPainter angles run counter-clockwise in sixteenths of a degree; ours run clockwise.
        p.drawArc(QRectF(c.x() - radius, c.y() - radius, 2 * radius, 2 * radius), int(-startRad * 180 / kPi * 16),
                  int(-sweepRad * 180 / kPi * 16));
    };
    p.setPen(QPen(withAlpha(accent, active ? 0.34 : 0.13), 1));
    p.drawEllipse(c, r, r);
    // Clockwise from three o'clock this goes from about 212 to 328 degrees, so the highlight is
    // centred on the top.
    arc(r - 1, 1.18 * kPi, 0.64 * kPi, QPen(withAlpha(Qt::white, 0.28), 1.35));
    // The accent arc goes from about 61 to 119 degrees, centred on the bottom.
    if (active) arc(r - 0.5, 0.34 * kPi, 0.32 * kPi, QPen(withAlpha(accent, 0.92), 2.2));
    p.end();
    // The cache is emptied as a whole once it holds more than 256 rings. This comes before the
    // insert, so the new ring is kept.
    if (cache.size() > 256) cache.clear();
    cache.insert(key, image);
    return image;
}

HudButtonChrome::HudButtonChrome(int designSize, HudChromeStyle style, ContentPainter content, double visualScale,
                                 QWidget* parent)
    : QWidget(parent),
      designSize_(designSize),
      visualScale_(visualScale),
      style_(style),
      previous_(style),
      content_(std::move(content)) {
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    resize(designSize, designSize);
}

void HudButtonChrome::setStyle(const HudChromeStyle& style) {
    if (style == style_) return;
    // The old style has to be saved before it is overwritten, as paintEvent draws both during the
    // fade. A change in the middle of a fade starts from the full face of the style it replaces,
    // not from the blend on screen.
    previous_ = style_;
    style_ = style;
    fade_ = 0;
    tween_.start(0, 1, HudMotion::duration(kSurfaceChangeMs), QEasingCurve::OutCubic, [this](double v) {
        fade_ = v;
        update();
    });
    update();
}

void HudButtonChrome::setContent(ContentPainter content) {
    content_ = std::move(content);
    contentChanged();
}

void HudButtonChrome::contentChanged() {
    // The version is part of the tuple that paintEvent hands to painted_, so new content shows
    // there as a changed value even if the style stays the same.
    ++contentVersion_;
    update();
}

QRectF HudButtonChrome::faceRect() const {
    const double d = std::min(width(), height()) * visualScale_;
    return QRectF((width() - d) / 2, (height() - d) / 2, d, d);
}

QPixmap HudButtonChrome::faceImage(const HudChromeStyle& style, QSize size) {
    static QHash<QString, QPixmap> cache;
    const qreal dpr = devicePixelRatioF();
    // The cache is shared between buttons, so the key names size, style and pixel ratio. A new
    // style field that alters the face must be added here, or buttons would get faces made for
    // another style.
    const QString key = QStringLiteral("%1x%2:%3:%4%5%6%7:%8")
                            .arg(size.width())
                            .arg(size.height())
                            .arg(style.accent.rgba())
                            .arg(style.active)
                            .arg(style.alert)
                            .arg(style.translucent)
                            .arg(style.raised)
                            .arg(dpr);
    if (auto it = cache.constFind(key); it != cache.constEnd()) return *it;
    QPixmap image(size * dpr);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    QPainter p(&image);
    paintHudButtonChrome(p, QRectF(QPointF(0, 0), QSizeF(size)), style);
    p.end();
    if (cache.size() > 512) cache.clear();
    cache.insert(key, image);
    return image;
}

void HudButtonChrome::setPaintOpacity(double opacity) {
    if (opacity == paintOpacity_) return;
    paintOpacity_ = opacity;
    update();
}

void HudButtonChrome::paintEvent(QPaintEvent*) {
    const QRectF face = faceRect();
    const QSize faceSize(int(std::round(face.width())), int(std::round(face.height())));
    // A face that rounds to nothing has no pixmap to paint on, so it is skipped.
    if (faceSize.isEmpty()) return;
    // The tuple lists the values the picture depends on besides the widget itself; a further input
    // to the drawing belongs in it too.
    painted_.paint(*this, std::tuple(contentVersion_, fade_, paintOpacity_, style_, previous_), [&](QPainter& p) {
        // Whole positions, like the rounded size, keep the stored face from being resampled
        // between pixels.
        const QPointF at(std::round(face.left()), std::round(face.top()));
        // The two faces share the paint opacity: at 0.8 with fade_ = 0.25 the old face is drawn at
        // 0.6 and the new one at 0.2. Once fade_ reaches 1 the old face is no longer drawn.
        if (fade_ < 1) {
            p.setOpacity(paintOpacity_ * (1 - fade_));
            p.drawPixmap(at, faceImage(previous_, faceSize));
        }
        p.setOpacity(paintOpacity_ * fade_);
        p.drawPixmap(at, faceImage(style_, faceSize));
        p.setOpacity(paintOpacity_);
        if (content_) {
            p.setRenderHint(QPainter::Antialiasing);
            p.setRenderHint(QPainter::TextAntialiasing);
            // The last argument converts design units to pixels: a face 36 wide with a design size
            // of 48 gives 0.75.
            content_(p, face, face.width() / designSize_);
        }
    });
}

}  // namespace hud
