/*
 * Plays a looping character preview and paints effects and optional badges over its frames. A
 * tween moves value_ from 0 to 1 once per loop, currentMs() turns that into loop time, and the
 * pose, action progress and effects are derived from this time, so a repaint at the same time
 * gives the same picture. advanceTo() is the step that moves the loop; it requests a repaint and
 * starts the readout's cross-fade when needed. Frames come from a pixmap cache shared with other
 * users, which precache() fills ahead of the clock. Under reduced motion the clock stops and the
 * loop time is held at 0.
 */
#include "features/character/character_base_sprite.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>
#include <functional>

#include "game2d/stamp_cache.h"
#include "ui/fonts.h"
#include "ui/motion.h"
#include "ui/pixmap_cache.h"

namespace character {

namespace {

// Subtracting the floor keeps the result in 0..1 for negative input too: -0.25 gives 0.75.
double frac(double v) { return v - std::floor(v); }

// Replaces the colour's alpha instead of multiplying it, so callers that want to keep the old
// alpha have to work it in themselves.
QColor alpha(QColor c, double a) {
    c.setAlphaF(float(std::clamp(a, 0.0, 1.0)));
    return c;
}

double easeOutCubic(double t) { return 1 - std::pow(1 - t, 3); }

// Blurs without an offscreen pass: a stroke becomes four strokes widening by about two sigma, whose
// alphas add up to the peak a Gaussian blur leaves on the line's centre; a disc becomes a radial
// gradient reaching 2.5 sigma past its edge.

/// Draws `stroke` (with the pen set) blurred by about `sigma`.
void softStroke(QPainter& p, QColor colour, double width, double sigma, Qt::PenCapStyle cap,
                const std::function<void()>& stroke) {
    // The share of a blurred line's strength left at its centre. For width 6 and sigma 8,
    // erf(0.265) is about 0.29, so an alpha of 0.08 peaks near 0.023. Sigma must be above 0.
    const double peak = colour.alphaF() * std::erf(width / (2 * std::sqrt(2.0) * sigma));
    // With width 6 and sigma 8 the strokes are 38, 28.4, 18.8 and 9.2 px wide. All four cover the
    // centre, fewer reach further out, which forms the falloff. `stroke` runs four times and must
    // leave the pen alone.
    for (const double spread : {2.0, 1.4, 0.8, 0.2}) {
        p.setPen(QPen(alpha(colour, peak / 4), width + 2 * sigma * spread, Qt::SolidLine, cap, Qt::RoundJoin));
        stroke();
    }
}

/// A filled circle blurred by `sigma`.
void softDisc(QPainter& p, QPointF centre, double radius, QColor colour, double sigma) {
    const double outer = radius + 2.5 * sigma;
    const double peak = colour.alphaF() * (1 - std::exp(-radius * radius / (2 * sigma * sigma)));
    QRadialGradient g(centre, outer);
    g.setColorAt(0, alpha(colour, peak));
    // Half the peak at the disc's original edge, fading to nothing at `outer`. For radius 3 and
    // sigma 8 the edge lies at 3/23 of the gradient and the peak is about 0.07 of the colour's
    // alpha.
    g.setColorAt(radius / outer, alpha(colour, peak * 0.5));
    g.setColorAt(1, alpha(colour, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(centre, outer, outer);
}

/// `softDisc` of an opaque colour, rendered once per size and then drawn as a copy at whole device
/// pixels with the painter's opacity times the colour's alpha: a dozen small gradients a frame per
/// sprite cost far more than copies.
void softDiscStamp(QPainter& p, QPointF centre, double radius, QColor colour, double sigma) {
    const QTransform t = p.transform();
    // A stamp is copied pixel for pixel, which holds only while the painter at most translates;
    // under scaling or rotation the disc is drawn directly.
    if (t.type() > QTransform::TxTranslate) {
        softDisc(p, centre, radius, colour, sigma);
        return;
    }
    const double dpr = p.device() ? p.device()->devicePixelRatio() : 1.0;
    // Alpha is left out of the key, so a disc whose opacity pulses reuses one stamp instead of
    // filling the cache with one per level.
    const QRgb rgb = colour.rgb() & 0xffffffu;
    const game2d::StampKey key{
        .shape = game2d::stampShape("sdsc"),
        .colour = rgb,
        .sizes = {std::lround(radius * 8), std::lround(sigma * 8), std::lround(dpr * 8)}};
    const QImage image = game2d::cachedStamp(key, [&] {
        // Half the side in device pixels, with one spare pixel for antialiasing: radius 1.5 and
        // sigma 2 at ratio 2 give 13 + 1 = 14, a 28 x 28 image.
        const int half = int(std::ceil((radius + 2.5 * sigma) * dpr)) + 1;
        QImage stamp(2 * half, 2 * half, QImage::Format_ARGB32_Premultiplied);
        stamp.fill(Qt::transparent);
        QPainter painter(&stamp);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(dpr, dpr);
        softDisc(painter, QPointF(half / dpr, half / dpr), radius, alpha(colour, 1), sigma);
        painter.end();
        // Set only after painting, because the painter was already scaled by hand; setting it
        // earlier would apply the ratio twice.
        stamp.setDevicePixelRatio(dpr);
        return stamp;
    });
    game2d::drawStampCentred(p, centre, image, colour.alphaF());
}

}  // namespace

CharacterBaseSprite::CharacterBaseSprite(QString assetRoot, CharacterGender gender, QString semanticLabel,
                                         bool showOverlays, std::int64_t phaseOffsetMs, QWidget* parent)
    : QWidget(parent),
      assetRoot_(std::move(assetRoot)),
      gender_(gender),
      showOverlays_(showOverlays),
      phaseOffsetMs_(phaseOffsetMs) {
    setAccessibleName(semanticLabel);
    // Lets clicks pass through to the widget underneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    updateMotion();
}

void CharacterBaseSprite::setGender(CharacterGender gender) {
    if (gender == gender_) return;
    gender_ = gender;
    precache();
    update();
}

void CharacterBaseSprite::showEvent(QShowEvent*) { updateMotion(); }

void CharacterBaseSprite::updateMotion() {
    if (ui::Motion::reduced()) {
        clock_.stop();
        advanceTo(0);
    } else if (!clock_.running()) {
        // The double modulo brings a negative offset into the loop: in a 48640 ms loop, -1000
        // becomes 47640 and starts the clock at about 0.98. A clock that is already running is
        // left alone, so showing the widget again doesn't restart the loop.
        runClock(double(((phaseOffsetMs_ % kPreviewLoopMs) + kPreviewLoopMs) % kPreviewLoopMs) / kPreviewLoopMs);
    }
    precache();
    update();
}

void CharacterBaseSprite::runClock(double from) {
    // The duration shrinks with the part already passed, so the speed is the same from any start:
    // from 0.75, a quarter of the loop time remains. At least 1 ms is asked for even when `from`
    // is close to 1.
    clock_.start(
        from, 1.0, std::max(1, int((1.0 - from) * kPreviewLoopMs)), QEasingCurve(QEasingCurve::Linear),
        [this](double v) { advanceTo(v); },
        [this] {
            // Each pass after the first covers the full loop. If motion was reduced meanwhile, the
            // chain ends here and updateMotion() has to start it again.
            if (!ui::Motion::reduced()) runClock(0);
        });
}

void CharacterBaseSprite::advanceTo(double value) {
    value_ = value;
    update();
    if (!showOverlays_) return;
    const CharacterPreviewPose now = pose();
    if (!readoutPlaced_) {
        readoutPlaced_ = true;  // the first readout is simply there
        readoutPose_ = now;
        return;
    }
    // The frame number is left out of the comparison, as it changes without altering the readout's
    // text or icon.
    if (now.action == readoutPose_.action && now.direction == readoutPose_.direction) return;
    // The old pose must be saved before it is overwritten. A change during a running fade makes
    // the pose then fading in the one that fades out.
    fadingReadout_ = readoutPose_;
    readoutPose_ = now;
    readoutTween_.start(
        0, 1, kReadoutFadeMs, QEasingCurve(QEasingCurve::Linear),
        [this](double t) {
            readoutFade_ = t;
            update();
        },
        [this] { fadingReadout_.reset(); });
}

std::int64_t CharacterBaseSprite::currentMs() const {
    if (ui::Motion::reduced()) return 0;
    // Floors to whole microseconds, then drops to whole milliseconds: 0.25 of a 48640 ms loop
    // gives 12160.
    return std::int64_t(std::floor(value_ * kPreviewLoopMs * 1000)) / 1000;
}

QString CharacterBaseSprite::framePath() const {
    const CharacterPreviewPose p = pose();
    return characterBaseSpriteFramePath(gender_, p.frame, p.action, p.direction);
}

QPixmap CharacterBaseSprite::frame(const QString& path) const {
    QPixmap pixmap = ui::PixmapCache::find(path);
    if (!pixmap.isNull()) return pixmap;
    // The cache key is the path without assetRoot_. A failed load isn't cached, so a missing file
    // is tried again on the next call and the caller gets a null pixmap.
    if (pixmap.load(assetRoot_ + QLatin1Char('/') + path)) ui::PixmapCache::insert(path, pixmap);
    return pixmap;
}

void CharacterBaseSprite::precache() const {
    // The frames the loop shows next, up to a quarter of the shared cache. The whole loop's frames would
    // not fit: each would push out another before it is drawn, and every frame be decoded again.
    if (ui::Motion::reduced()) {
        frame(framePath());
        return;
    }
    const std::int64_t loop = kPreviewLoopMs;
    // Just after runClock() the first tick may not have come and value_ may still be 0, so the
    // phase offset tells where the loop is about to start.
    const std::int64_t from = value_ > 0 ? currentMs() : ((phaseOffsetMs_ % loop) + loop) % loop;
    constexpr std::int64_t kStepMs = 20;  // shorter than the shortest frame
    qint64 bytes = 0;
    QString previous;
    for (std::int64_t ahead = 0; ahead < loop && bytes < ui::PixmapCache::kLimitBytes / 4; ahead += kStepMs) {
        const CharacterPreviewPose p = characterPreviewFrameAt(from + ahead);
        const QString path = characterBaseSpriteFramePath(gender_, p.frame, p.action, p.direction);
        // Several 20 ms steps usually land on one frame; comparing with the previous path keeps it
        // from being looked up and counted again.
        if (path == previous) continue;
        previous = path;
        const QPixmap image = frame(path);
        // Estimated at 4 bytes per pixel, so 512 x 512 counts as 1 MiB. Frames that were already
        // cached count as well. The first factor is widened to keep the product out of int.
        bytes += qint64(image.width()) * image.height() * 4;
        if (image.isNull()) break;  // no frames on disk: nothing to wait for
    }
}

void CharacterBaseSprite::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Read once, so that the pose, the progress and the effects of this paint belong to the same
    // moment.
    const std::int64_t ms = currentMs();
    const CharacterPreviewPose pose = characterPreviewFrameAt(ms);
    const double progress = characterPreviewActionProgressAt(ms);
    QPixmap image = frame(characterBaseSpriteFramePath(gender_, pose.frame, pose.action, pose.direction));
    if (image.isNull()) image = last_;  // the previous frame stays while the next one is missing
    const QRectF box = rect();
    // Fits the image into the widget, scales it about the centre and then shifts it. A 200 x 400
    // image in a 180 x 240 box becomes 120 x 240, and at 1.08 it is 129.6 x 259.2, with the
    // overhang clipped by the widget.
    const auto fitted = [&](double scale, QPointF shift) {
        const QSizeF size = QSizeF(image.size()).scaled(box.size(), Qt::KeepAspectRatio) * scale;
        return QRectF(box.center() - QPointF(size.width() / 2, size.height() / 2) + shift, size);
    };
    if (!image.isNull()) {
        if (pose.action == CharacterPreviewAction::run) {
            // The running direction on screen, where y points down and each step is 22.5 degrees.
            // Direction 0 gives 90 degrees, straight down, so the afterimages below are shifted
            // up, behind the character.
            const double a = pose.direction * M_PI / 8 + M_PI / 2;
            // The farther, fainter copy goes first and the sprite itself is drawn over both. The
            // factor 0.55 shortens the vertical shift.
            for (const auto& [d, opacity, scale] : {std::tuple{20.0, 0.08, 1.04}, std::tuple{11.0, 0.16, 1.06}}) {
                p.setOpacity(opacity);
                p.drawPixmap(fitted(scale, QPointF(-std::cos(a) * d, -std::sin(a) * d * 0.55)), image, image.rect());
            }
            p.setOpacity(1);
        }
        p.drawPixmap(fitted(1.08, {}), image, image.rect());
        last_ = image;
    } else {
        p.setPen(QColor(157, 174, 188));
        p.setFont(ui::Fonts::icons(84));
        p.drawText(box, Qt::AlignCenter, QString(QChar(gender_ == CharacterGender::female ? 0xe7fd : 0xe7fd)));
    }
    paintEffects(p, pose, progress, ms / 1000.0);
    if (showOverlays_) paintOverlays(p);
}

void CharacterBaseSprite::paintEffects(QPainter& p, const CharacterPreviewPose& pose, double progress,
                                       double s) const {
    const QColor accent = characterPreviewAccent(gender_);
    const double w = width();
    const double h = height();
    const QPointF c(0.5 * w, 0.54 * h);
    // Scan line: a soft band with a thin sharp line over it.
    const double y = frac(0.38 * s) * h;
    softStroke(p, alpha(accent, 0.08), 6, 8, Qt::FlatCap, [&] { p.drawLine(QPointF(0.12 * w, y), QPointF(0.88 * w, y)); });
    p.setPen(QPen(alpha(accent, 0.22), 0.7));
    p.drawLine(QPointF(0.18 * w, y), QPointF(0.82 * w, y));
    // Orbiting motes.
    for (int i = 0; i < 12; ++i) {
        const int k = i % 3;
        // The motes start 30 degrees apart and turn at 0.2, 0.25 or 0.3 radians per second, so
        // their spacing keeps changing. Only two radii occur, which limits the stamps to two per
        // accent colour and pixel ratio.
        const double angle = i / 12.0 * 2 * M_PI + (0.2 + 0.05 * k) * s;
        const QPointF at = c + QPointF((0.2 + 0.025 * (i % 4)) * w * std::cos(angle), (0.11 + 0.018 * k) * h * std::sin(angle));
        softDiscStamp(p, at, i % 2 == 0 ? 1.5 : 1.0, alpha(accent, 0.16 + 0.08 * (std::sin(i + 2 * s) + 1)), 2);
    }
    if (pose.action != CharacterPreviewAction::attack) return;
    // The slash of an attack.
    const double swing = easeOutCubic(std::clamp((progress - 0.08) / 0.72, 0.0, 1.0));
    const double fade = std::clamp((progress - 0.6) / 0.4, 0.0, 1.0);
    const double g = std::abs(std::sin(M_PI * swing)) * (1 - fade);
    // Outside the swing g is practically 0, so the ring, the arc, the sparks and the flash are all
    // skipped.
    if (g <= 0.001) return;
    const double d = pose.direction * M_PI / 8 - M_PI / 2;
    const QPointF centre = c + QPointF(std::cos(d) * 0.07 * w, std::sin(d) * 0.045 * h);
    // softDisc() leaves its gradient as the brush when the motes are drawn directly, and that
    // would fill the ellipse below.
    p.setBrush(Qt::NoBrush);
    softStroke(p, alpha(accent, 0.72 * (1 - fade)), 1.8 + 2.4 * g, 2, Qt::FlatCap, [&] {
        p.drawEllipse(centre, (0.12 + 0.54 * swing) * w / 2, (0.05 + 0.18 * swing) * h / 2);
    });
    const QRectF arc(centre.x() - 0.26 * w, centre.y() - 0.2 * h, 0.52 * w, 0.4 * h);
    // drawArc() takes sixteenths of a degree, counter-clockwise, while d grows clockwise on
    // screen, hence the minus signs. The arc covers d - 1.75 to d + 0.5 radians; for direction 0,
    // `start` is 3044 (about 190 degrees) and `span` is -2062.
    const int start = int(-(d - 1.75) * 180 / M_PI * 16);
    const int span = int(-2.25 * 180 / M_PI * 16);
    for (const double width : {12.0, 5.0})
        softStroke(p, alpha(accent, 0.18 * g), width, 8, Qt::RoundCap, [&] { p.drawArc(arc, start, span); });
    p.setPen(QPen(alpha(Qt::white, 0.96 * g), 1.6, Qt::SolidLine, Qt::RoundCap));
    p.drawArc(arc, start, span);
    for (int i = 0; i < 22; ++i) {
        // Pseudo-random values in 0..1 that depend only on the spark and, for h1, the direction.
        // They are the same on each repaint, so a spark keeps its angle and reach while it flies;
        // fresh random numbers would make it jump.
        const double h1 = frac(std::abs(std::sin((7.31 * i + 2.17 * pose.direction) * 12.9898) * 43758.5453));
        const double h2 = frac(std::abs(std::sin(3.73 * i * 12.9898) * 43758.5453));
        // Spreads the sparks up to 1.175 radians, about 67 degrees, to either side of d. The
        // length below eases a swing that is already eased, so they shoot out early and then
        // nearly stop.
        const double u = d + (h1 - 0.5) * 2.35;
        const double length = (0.06 + 0.26 * h2) * w * easeOutCubic(swing);
        const QPointF end = centre + QPointF(std::cos(u) * length, std::sin(u) * length * 0.72);
        const QPointF from = end - QPointF(8 * std::cos(u), 5 * std::sin(u));
        softStroke(p, alpha(i % 3 == 0 ? QColor(Qt::white) : accent, (0.25 + 0.65 * h1) * (1 - fade)), 1.2 + 2 * h1, 1.2,
                   Qt::RoundCap, [&] { p.drawLine(from, end); });
    }
    softDisc(p, centre, 6 + 12 * g, alpha(Qt::white, 0.58 * g), 11);
}

void CharacterBaseSprite::paintOverlays(QPainter& p) const {
    const QColor accent = characterPreviewAccent(gender_);
    QFont f = font();
    f.setPixelSize(9);
    f.setWeight(QFont::Black);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 1.4);
    // "LIVE" badge.
    const QRectF badge(14, 12, 62, 22);
    QPainterPath pill;
    pill.addRoundedRect(badge, 11, 11);
    p.fillPath(pill, QColor(4, 10, 16, 150));
    p.strokePath(pill, QPen(alpha(accent, 0.25), 1));
    const QPointF dot(badge.left() + 12, badge.center().y());
    softDisc(p, dot, 3, accent, 8);
    p.setPen(Qt::NoPen);
    // softDisc() has just set its gradient as the brush, so the solid dot needs its own.
    p.setBrush(accent);
    p.drawEllipse(dot, 3, 3);
    p.setFont(f);
    p.setPen(alpha(accent, 0.92));
    p.drawText(QRectF(badge.left() + 21, badge.top(), badge.width() - 21, badge.height()), Qt::AlignVCenter, QStringLiteral("LIVE"));
    if (fadingReadout_) paintReadout(p, *fadingReadout_, 1 - readoutFade_);
    // At a fade of 0.25 the old readout is drawn at 0.75 and the new one at 0.25. With no pose
    // fading out, readoutFade_ is ignored and the readout is fully opaque.
    paintReadout(p, readoutPose_, fadingReadout_ ? readoutFade_ : 1);
}

void CharacterBaseSprite::paintReadout(QPainter& p, const CharacterPreviewPose& pose, double opacity) const {
    if (opacity <= 0) return;
    const QColor accent = characterPreviewAccent(gender_);
    p.save();
    p.setOpacity(p.opacity() * opacity);
    QFont f = font();
    f.setPixelSize(9);
    const QString text = QStringLiteral("%1  %2/16").arg(previewDirectionCode(pose.direction)).arg(pose.direction + 1, 2, 10, QLatin1Char('0'));
    f.setWeight(QFont::ExtraBold);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.7);
    // Measured after size, weight and letter spacing are set; each of them changes the width the
    // box is built from.
    const double textWidth = QFontMetricsF(f).horizontalAdvance(text);
    // From the left: 9 px padding, a 13 px icon, a 5 px gap, the text and 9 px padding, 36 px
    // besides the text. In a 300 px wide widget, 60 px of text gives a box from 190 to 286,
    // leaving 14 px on the right.
    const QRectF readout(width() - 14 - (textWidth + 9 + 13 + 5 + 9), 12, textWidth + 36, 22);
    QPainterPath box;
    box.addRoundedRect(readout, 11, 11);
    // Three faint layers reach 7, 4.5 and 2 px past the box and add up to an alpha of about 0.1 at
    // its edge. The corner radius grows by the same amount, so the outlines stay parallel.
    for (const double spread : {14.0, 9.0, 4.0}) {
        QPainterPath glow;
        glow.addRoundedRect(readout.adjusted(-spread / 2, -spread / 2, spread / 2, spread / 2), 11 + spread / 2,
                            11 + spread / 2);
        p.fillPath(glow, alpha(accent, 0.1 / 3));
    }
    p.fillPath(box, QColor(4, 10, 16, 166));
    p.strokePath(box, QPen(alpha(accent, 0.3), 1));
    const char16_t icon = pose.action == CharacterPreviewAction::idle ? 0xe034
                          : pose.action == CharacterPreviewAction::run ? 0xe566 : 0xe3e7;
    p.setPen(accent);
    p.setFont(ui::Fonts::icons(13));
    p.drawText(QRectF(readout.left() + 9, readout.top(), 13, readout.height()), Qt::AlignCenter, QString(QChar(icon)));
    p.setFont(f);
    p.setPen(QColor(217, 227, 233));
    // Starts after the 9 + 13 + 5 px taken by padding, icon and gap; a change to one of them must
    // be made here and in the box width together.
    p.drawText(QRectF(readout.left() + 27, readout.top(), textWidth + 2, readout.height()), Qt::AlignVCenter, text);
    p.restore();
}

}  // namespace character
