/*
 * Draws the HUD's round buttons' icons and badges, and builds the two button widgets on top of the
 * tap effect. Each widget hands the tap effect a HudButtonChrome and keeps a pointer to it; the
 * face calls back a content painter, which draws through paintHudIcon. That function looks the
 * icon up in one image cache shared by all callers, so text is shaped only on a miss or under a
 * scaled or rotated painter.
 */
#include "features/game/hud/design/hud_icon_button.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "features/game/hud/design/hud_glyphs.h"
#include "features/game/hud/design/hud_style.h"
#include "ui/fonts.h"

namespace hud {

// Alert alone does not recolour the icon: it shows through the effective accent only while the
// button is active and no icon colour is given.
QColor hudIconColor(const HudIconButtonSpec& spec) {
    if (spec.iconColor) return withAlpha(*spec.iconColor, 1.0);
    if (spec.active) return HudChromeStyle{spec.accent, spec.active, spec.alert}.effectiveAccent();
    return QColor(kLightText);
}

namespace {

/// What an icon image shows; equal keys draw the same pixels. `box` is the text's box inside the
/// image, which keeps the box's fraction of a device pixel.
struct IconKey {
    QString text;
    bool itemFont;
    int pixelSize;
    QRgb color;
    double shadowBlur;
    std::optional<QRgb> glow;
    QRectF box;
    qreal dpr;
    bool operator==(const IconKey&) const = default;
};

// Hashing has_value as well keeps "no glow" apart from a fully transparent black glow, which
// value_or(0) alone would merge.
size_t qHash(const IconKey& k, size_t seed = 0) {
    return qHashMulti(seed, k.text, k.itemFont, k.pixelSize, k.color, k.shadowBlur, k.glow.value_or(0), k.glow.has_value(),
                      k.box.x(), k.box.y(), k.box.width(), k.box.height(), k.dpr);
}

/// Room around the box for the shadow and the glow.
double iconPad(double shadowBlur) { return std::ceil(shadowBlur * 0.4) + 2; }

/// The glyph with its shadow and glow, each clipped to its box as text drawn into a box is.
void drawIconText(QPainter& p, const QRectF& box, const CatalogIcon& icon, int pixelSize, QColor color,
                  double shadowBlur, std::optional<QColor> glow) {
    p.save();
    p.setFont(icon.font(pixelSize));
    const QString& text = icon.text;
    // The glow is four copies shifted by 0.4 of the blur, 1.2 px for a blur of 3. It goes down
    // first, so that the shadow and then the glyph cover its middle.
    if (glow) {
        p.setPen(*glow);
        for (const QPointF d : {QPointF(-1, 0), QPointF(1, 0), QPointF(0, -1), QPointF(0, 1)})
            p.drawText(box.translated(d * shadowBlur * 0.4), Qt::AlignCenter, text);
    }
    p.setPen(withAlpha(Qt::black, 0.5));
    p.drawText(box.translated(0, 1), Qt::AlignCenter, text);
    p.setPen(color);
    p.drawText(box, Qt::AlignCenter, text);
    p.restore();
}

QPixmap renderIcon(const IconKey& k) {
    const double pad = iconPad(k.shadowBlur);
    // The box already starts at least one pad in from the left and top, so only the right and
    // bottom need the pad added: a 42 px box at 4 with pad 4 gives 50 px at ratio 1.
    QPixmap image(QSize(int(std::ceil((k.box.right() + pad) * k.dpr)), int(std::ceil((k.box.bottom() + pad) * k.dpr))));
    // Set before the painter opens, so that the drawing below is in logical units like the key's
    // box.
    image.setDevicePixelRatio(k.dpr);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    drawIconText(p, k.box, CatalogIcon{k.text, k.itemFont}, k.pixelSize, QColor::fromRgba(k.color), k.shadowBlur,
                 k.glow ? std::optional(QColor::fromRgba(*k.glow)) : std::nullopt);
    return image;
}

QPixmap iconImage(const IconKey& key) {
    static QHash<IconKey, QPixmap> cache;
    if (auto it = cache.constFind(key); it != cache.constEnd()) return *it;
    QPixmap image = renderIcon(key);
    // Checked before inserting, so the cache holds at most 513 images; then all go at once. The
    // caller's copy shares its pixels and outlives the clearing.
    if (cache.size() > 512) cache.clear();
    cache.insert(key, image);
    return image;
}

}  // namespace

void paintHudIcon(QPainter& p, const QRectF& box, char16_t glyph, double pixelSize, QColor color, double shadowBlur,
                  std::optional<QColor> glow) {
    paintHudIcon(p, box, CatalogIcon{glyphText(glyph), false}, pixelSize, color, shadowBlur, glow);
}

void paintHudIcon(QPainter& p, const QRectF& box, const CatalogIcon& icon, double pixelSize, QColor color,
                  double shadowBlur, std::optional<QColor> glow) {
    // Shaping the glyph's text on every paint was the HUD's largest cost: the icon is drawn once into
    // an image that sits on whole device pixels, then that image is drawn.
    const int px = std::max(1, int(std::round(pixelSize)));
    const QTransform& t = p.worldTransform();
    // A cached image would be resampled under scaling or rotation, so the text is drawn directly
    // there.
    if (t.type() > QTransform::TxTranslate) {
        drawIconText(p, box, icon, px, color, shadowBlur, glow);
        return;
    }
    const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    const double pad = iconPad(shadowBlur);
    const QRectF onDevice = box.translated(t.dx(), t.dy());
    // Rounds the padded corner down to a whole device pixel; the remainder stays in the key's box.
    // At ratio 2 with pad 4, a box at 10.25 gets origin 6 and one at 20.25 gets origin 16: both
    // lie at 4.25 in the image and share it.
    const QPointF origin(std::floor((onDevice.left() - pad) * dpr) / dpr,
                         std::floor((onDevice.top() - pad) * dpr) / dpr);
    const IconKey key{icon.text, icon.itemFont, px, color.rgba(), shadowBlur, glow ? std::optional(glow->rgba()) : std::nullopt,
                      onDevice.translated(-origin), dpr};
    // The painter adds its translation again, so it is taken off here.
    p.drawPixmap(origin - QPointF(t.dx(), t.dy()), iconImage(key));
}

// The base is built before spec_, so spec is still whole when its size, scale and feedback kind
// are read. Those three reach the face and the tap effect only here, not through setSpec.
HudIconButton::HudIconButton(HudIconButtonSpec spec, QWidget* parent)
    : app::TapEffect(new HudButtonChrome(spec.size, {}, {}, spec.visualScale), [this] { tapped(); }, spec.feedbackKind, parent),
      spec_(std::move(spec)),
      face_(static_cast<HudButtonChrome*>(child())) {
    setFocusPolicy(Qt::NoFocus);
    setSpec(spec_);
    resize(spec_.size, spec_.size);
}

// spec_ is replaced first because the content painter reads it when called. The style carries
// neither icon nor badge, so the painter is handed over again to get a change of those drawn.
void HudIconButton::setSpec(HudIconButtonSpec spec) {
    spec_ = std::move(spec);
    setAccessibleName(spec_.label);
    face_->setStyle({spec_.accent, spec_.active, spec_.alert, spec_.translucent, spec_.raised});
    face_->setContent([this](QPainter& p, const QRectF& box, double scale) { paintContent(p, box, scale); });
}

void HudIconButton::paintContent(QPainter& p, const QRectF& box, double scale) const {
    const QColor effective = face_->style().effectiveAccent();
    const std::optional<QColor> glow =
        spec_.active ? std::optional(withAlpha(effective, 0.72 * 0.4)) : std::nullopt;
    paintHudIcon(p, box, spec_.icon, spec_.iconSize * scale, hudIconColor(spec_), spec_.raised ? 3.5 : 3, glow);
    if (spec_.badge.isEmpty()) return;
    QFont font = ui::Fonts::text(QStringLiteral("en"), std::max(1, int(std::round(12 * scale))), QFont::Black);
    const double textWidth = QFontMetricsF(font).horizontalAdvance(spec_.badge);
    // Never narrower than high: at scale 1 a 7 px text gives an 18 px circle, a 14 px text a 22 px
    // pill.
    const double h = 18 * scale, w = std::max(h, textWidth + 8 * scale);
    // The pill sits on the face's top-right corner.
    const QRectF pill(std::min(box.right() + 3 * scale, double(width())) - w, std::max(box.top() - 3 * scale, 0.0), w, h);
    QPainterPath path;
    // Qt limits the radius to half the height, so the ends are full half circles.
    path.addRoundedRect(pill, 10 * scale, 10 * scale);
    p.fillPath(path, spec_.badgeColor ? *spec_.badgeColor : spec_.alert ? QColor(kAlertRed) : QColor(kBadgeAmber));
    p.setPen(QPen(QColor::fromRgba(0xFF10151D), 1.5));
    p.drawPath(path);
    p.setFont(font);
    p.setPen(QColor::fromRgba(0xFF11161D));
    p.drawText(pill, Qt::AlignCenter, spec_.badge);
}

// Looks up onTap at the moment of the tap, so a handler replaced by setSpec takes effect at once;
// an empty one is allowed.
void HudIconButton::tapped() {
    if (spec_.onTap) spec_.onTap();
}

HudIconButtonSpec gameHudButtonSpec(char16_t icon, QString label, int size, std::optional<int> iconSize,
                                    std::function<void()> onTap, bool active, QColor accent,
                                    std::optional<QColor> iconColor, app::UiFeedbackKind feedback) {
    HudIconButtonSpec spec;
    spec.icon = icon;
    spec.label = std::move(label);
    spec.size = size;
    // A size of 42 gives 19.32, rounded to 19.
    spec.iconSize = iconSize.value_or(int(std::round(size * 0.46)));
    spec.onTap = std::move(onTap);
    spec.active = active;
    spec.accent = accent;
    // Left unset while active, so that hudIconColor falls through to the accent.
    spec.iconColor = iconColor ? iconColor : (active ? std::optional<QColor>() : std::optional(QColor(kLightText)));
    spec.translucent = true;
    spec.raised = true;
    spec.feedbackKind = feedback;
    return spec;
}

ZoomHudButton::ZoomHudButton(int size, int iconSize, double zoom, QString label, std::function<void()> onTap,
                             QWidget* parent)
    : app::TapEffect(new HudButtonChrome(size, {QColor(kCyan), false, false, true, true}), std::move(onTap),
                     app::UiFeedbackKind::toggle, parent),
      size_(size),
      iconSize_(iconSize),
      zoom_(zoom),
      face_(static_cast<HudButtonChrome*>(child())) {
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(label);
    resize(size, size);
    setZoom(zoom);
}

// The text is captured by value, while the sizes are read from the button at paint time.
void ZoomHudButton::setZoom(double zoom) {
    zoom_ = zoom;
    const QString text = zoomText(zoom);
    face_->setContent([this, text](QPainter& p, const QRectF& box, double scale) {
        const double iconPx = iconSize_ * 0.72 * scale;
        const double textPx = size_ * 0.22 * scale;
        const double total = iconPx + 1 * scale + textPx;
        // Centres icon, gap and text as one block: size 42 with icon size 19 gives 13.68 + 1 +
        // 9.24 = 23.92, starting 11.96 above the centre.
        const double top = box.center().y() - total / 2;
        paintHudIcon(p, QRectF(box.left(), top, box.width(), iconPx), Glyph::search, iconPx, QColor(kLightText), 3);
        p.setFont(ui::Fonts::text(QStringLiteral("en"), std::max(1, int(std::round(textPx))), QFont::ExtraBold));
        p.setPen(QColor(kCyan));
        p.drawText(QRectF(box.left(), top + iconPx + scale, box.width(), textPx + 2), Qt::AlignCenter, text);
    });
}

// 1.995 gives "2×" and 2.5 gives "2.5×", but 1.98 lies outside the tolerance and gives "2.0×".
QString ZoomHudButton::zoomText(double zoom) {
    const double whole = std::round(zoom);
    const QString number =
        std::abs(zoom - whole) <= 0.01 ? QString::number(qint64(whole)) : QString::number(zoom, 'f', 1);
    return number + QChar(0x00D7);
}

}  // namespace hud
