/*
 * Builds the HUD's short messages and the companion's subtitle card, both as a row of icon and
 * wrapping text inside a HudSurface. Their size comes from the layer they lie on: the owner passes
 * it to fitTo() or placeIn(). The card also keeps that size, because its entry tween, the drag and
 * the return tween each change entry_ or dragOffset_ and then call placeIn() again. Opacity is
 * worked out from the same two values.
 */
#include "features/game/hud/hud_messages.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "features/game/hud/design/hud_glyphs.h"
#include "features/game/hud/design/hud_motion.h"
#include "features/game/hud/design/hud_style.h"
#include "features/game/hud/design/hud_surface.h"
#include "ui/fonts.h"

namespace hud {

namespace {

/// The sparkle in its tinted rounded square.
class SparkleBox : public QWidget {
public:
    explicit SparkleBox(QWidget* parent = nullptr) : QWidget(parent) { setFixedSize(30, 30); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath box;
        // The half-pixel inset puts the 1 px outline on whole pixels, so it stays sharp and inside
        // the widget.
        box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 9, 9);
        p.fillPath(box, withAlpha(QColor(kPurple), 0.16));
        p.setPen(QPen(withAlpha(QColor(kPurple), 0.42), 1));
        p.drawPath(box);
        p.setFont(ui::Fonts::icons(16));
        p.setPen(QColor(kPurple));
        p.drawText(rect(), Qt::AlignCenter, glyphText(Glyph::sparkle));
    }
};

}  // namespace

// The symbol stands outside the translated table, so all languages share it; each text brings the
// space that follows it.
QString spawnProtectionText(l10n::Lang lang, int seconds) {
    static constexpr l10n::LocalizedText kProtection{
        .en = " %1s protection", .ko = " %1초 보호", .ja = " %1秒 保護", .zh = " 保护 %1 秒"};
    return QString::fromUtf8("\xF0\x9F\x9B\xA1") + kProtection.format(lang, seconds);
}

HudMessage::HudMessage(const QString& text, QColor accent, char16_t icon, l10n::Lang lang, QWidget* parent)
    : QWidget(parent) {
    // Clicks pass through the message to the game below.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(9);
    auto* iconLabel = new QLabel(glyphText(icon));
    iconLabel->setFont(ui::Fonts::icons(15));
    iconLabel->setStyleSheet(QStringLiteral("color: %1;").arg(accent.name()));
    text_ = new QLabel(text);
    // Markup in the text is shown as written; by default QLabel would detect and render it.
    text_->setTextFormat(Qt::PlainText);
    text_->setWordWrap(true);
    text_->setAlignment(Qt::AlignCenter);
    text_->setFont(ui::Fonts::text(l10n::langCode(lang), 17, QFont::Bold));
    text_->setStyleSheet(QStringLiteral("color: #F4F7FA;"));
    row->addWidget(iconLabel, 0, Qt::AlignVCenter);
    row->addWidget(text_, 1);
    surface_ = new HudSurface(content, QMargins(14, 10, 14, 10), 12, HudSurfaceVariant::action, accent, true, this);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(surface_);
}

QString HudMessage::text() const { return text_->text(); }

// Takes the width of the text on one line up to a limit, beyond which it wraps. The limit is 420
// px or the layer less 64, so a 400 px layer allows 336. Besides the text, the natural width
// counts the icon (15), the spacing (9), the side margins (28) and 4 more: 200 px of text gives
// 256.
void HudMessage::fitTo(int layerWidth) {
    const int maxWidth = std::max(0, std::min(420, layerWidth - 64));
    const int natural = text_->fontMetrics().horizontalAdvance(text_->text()) + 15 + 9 + 28 + 4;
    const int w = std::min(maxWidth, natural);
    setFixedWidth(w);
    // heightForWidth() answers -1 when the layout has no height that depends on width; the size
    // hint serves then.
    setFixedHeight(heightForWidth(w) > 0 ? heightForWidth(w) : sizeHint().height());
}

NarrationSubtitleCard::NarrationSubtitleCard(const QString& text, std::int64_t serial, std::function<void()> onDismiss,
                                             l10n::Lang lang, QWidget* parent)
    : QWidget(parent), serial_(serial), onDismiss_(std::move(onDismiss)) {
    setObjectName(QStringLiteral("narration-subtitle-card"));
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    row->addWidget(new SparkleBox, 0, Qt::AlignTop);
    text_ = new QLabel(text);
    text_->setTextFormat(Qt::PlainText);
    text_->setWordWrap(true);
    text_->setFont(ui::Fonts::text(l10n::langCode(lang), 18, QFont::Medium));
    text_->setStyleSheet(QStringLiteral("color: #F4F7FA;"));
    row->addWidget(text_, 1);
    auto* surface =
        new HudSurface(content, QMargins(16, 11, 16, 11), 14, HudSurfaceVariant::canvas, QColor(kPurple), true, this);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(surface);
    effect_ = new QGraphicsOpacityEffect(this);
    setGraphicsEffect(effect_);
    // Started after the effect exists, since each step sets the opacity on it. Until the owner
    // first calls placeIn(), layer_ is empty and the steps change the opacity alone.
    entryTween_.start(0, 1, 220, QEasingCurve::OutCubic, [this](double v) {
        entry_ = v;
        applyOpacity();
        placeIn(layer_);
    });
}

QString NarrationSubtitleCard::text() const { return text_->text(); }

// Fades with the distance dragged in any direction: 0.75 at 32 px, and no lower than 0.35, which
// is reached at about 83 px.
double NarrationSubtitleCard::dragOpacity() const {
    const double distance = std::hypot(dragOffset_.x(), dragOffset_.y());
    return std::clamp(1 - distance / 128, 0.35, 1.0);
}

// Multiplies both factors, so a drag begun during the entry neither cancels nor restarts the
// fade-in.
void NarrationSubtitleCard::applyOpacity() { effect_->setOpacity(entry_ * dragOpacity()); }

void NarrationSubtitleCard::placeIn(QSize layer) {
    layer_ = layer;
    if (layer_.isEmpty()) return;
    const int w = std::min(460, layer_.width() - 48);
    setFixedWidth(std::max(0, w));
    // Must follow setFixedWidth(), because the height of the wrapped text depends on the width
    // just set.
    const int h = heightForWidth(width()) > 0 ? heightForWidth(width()) : sizeHint().height();
    setFixedHeight(h);
    // Puts the card at 91 % of the free height, and up to 8 px lower while it enters. In a 700 px
    // layer a 100 px card starts at y 554 and settles at 546.
    const double y = (layer_.height() - h) * (0.82 + 1) / 2 + (1 - entry_) * 8;
    move(QPointF((layer_.width() - w) / 2.0 + dragOffset_.x(), y + dragOffset_.y()).toPoint());
}

void NarrationSubtitleCard::mousePressEvent(QMouseEvent* event) {
    event->accept();
    // Otherwise the return tween would keep overwriting dragOffset_ and pull the card away from
    // the pointer.
    backTween_.stop();
    dragging_ = true;
    // Subtracting the current offset lets a card caught on its way back go on from where it is:
    // pressed at x 300 with an offset of 20 it stores 280, so moving to 310 gives 30. Global
    // positions are used because local ones shift as the card moves.
    pressAt_ = event->globalPosition() - dragOffset_;
}

void NarrationSubtitleCard::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_) return;
    event->accept();
    dragOffset_ = event->globalPosition() - pressAt_;
    applyOpacity();
    placeIn(layer_);
}

void NarrationSubtitleCard::mouseReleaseEvent(QMouseEvent* event) {
    if (!dragging_) return;
    event->accept();
    dragging_ = false;
    if (std::hypot(dragOffset_.x(), dragOffset_.y()) >= kDismissDistance) {
        // The card does not hide or move itself here; that is left to the callback. Returning
        // right after means no member is touched should the callback destroy the card.
        if (onDismiss_) onDismiss_();
        return;
    }
    // A fixed copy of the start, as each step overwrites dragOffset_. Scaling the member itself
    // would compound the shrinking. From 40 px, a step at 0.5 gives 20 px, and the opacity
    // recovers along with it.
    const QPointF from = dragOffset_;
    backTween_.start(1, 0, HudMotion::duration(180), QEasingCurve::OutCubic, [this, from](double v) {
        dragOffset_ = from * v;
        applyOpacity();
        placeIn(layer_);
    });
}

}  // namespace hud
