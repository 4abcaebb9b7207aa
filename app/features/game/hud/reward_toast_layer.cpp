/*
 * Shows two kinds of short-lived notice over the game, both letting the mouse through: a column of
 * chips for items dropped, and one banner naming the zone entered. Game notifiers start both; each
 * notice then gets two timers on the game's scheduler, one to fade it and a later one to remove
 * it. The layers remember the last size given to relayout() and use it again whenever their
 * contents change, so nothing is placed until a non-empty size has arrived. Chips and banner are
 * held by guarded pointers, checked before use, because their widgets can go before the records
 * do.
 */
#include "features/game/hud/reward_toast_layer.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <algorithm>

#include "features/game/hud/design/hud_glyphs.h"
#include "features/game/hud/design/hud_style.h"
#include "features/game/hud/design/hud_surface.h"
#include "features/game/hud/design/item_icon.h"
#include "ui/fonts.h"
#include "ui/tween.h"
#include "world/iso_hunt_game.h"
#include "world/pathfinding/poi.h"

namespace hud {

namespace {

constexpr int kMaxToasts = 5;
constexpr int kFadeAfterMs = 2500;
// The fade started at 2500 ms lasts 400 ms, so removal at 2900 falls at its end; change these
// together with the duration passed to fadeTo().
constexpr int kRemoveAfterMs = 2900;
constexpr int kBannerHideMs = 2200;
// Likewise 2200 plus the banner's fade of 450 ms.
constexpr int kBannerRemoveMs = 2650;

/// The icon box of a toast: the item's icon on a tint of its colour.
class ItemIconBox : public QWidget {
public:
    explicit ItemIconBox(ItemIcon item, QWidget* parent = nullptr) : QWidget(parent), item_(std::move(item)) {
        setFixedSize(28, 28);
        setObjectName(QStringLiteral("toast-icon"));
        // Reads item_, not item, which has been moved from by now.
        setProperty("glyph", item_.icon.text);
        setProperty("itemFont", item_.icon.itemFont);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath box;
        box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        p.fillPath(box, withAlpha(item_.colour, 0.14));
        p.setPen(QPen(withAlpha(item_.colour, 0.42), 1));
        p.drawPath(box);
        p.setFont(item_.icon.font(15));
        p.setPen(item_.colour);
        p.drawText(rect(), Qt::AlignCenter, item_.icon.text);
    }

private:
    ItemIcon item_;
};

/// Fades a widget's opacity over `ms` (ease-out), deleting the tween with the widget.
void fadeTo(QWidget* widget, double target, int ms) {
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect());
    if (!effect) {
        // An effect belongs to its widget and is reused on a later call, so a new fade goes on
        // from the opacity reached.
        effect = new QGraphicsOpacityEffect(widget);
        widget->setGraphicsEffect(effect);
    }
    auto* tween = new ui::Tween;
    // The tween has no parent, so this connection is what frees it, together with the widget.
    QObject::connect(widget, &QObject::destroyed, [tween] { delete tween; });
    QPointer<QGraphicsOpacityEffect> guard(effect);
    tween->start(effect->opacity(), target, ms, QEasingCurve::OutCubic, [guard](double v) {
        // A step may still come after the effect is gone; the guard turns it into nothing.
        if (guard) guard->setOpacity(v);
    });
}

}  // namespace

RewardToastLayer::RewardToastLayer(game::IsoHuntGame& game, QWidget* parent) : QWidget(parent), game_(game) {
    setObjectName(QStringLiteral("reward-toast-layer"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    subscriptions_.push_back(game_.lastDrop.listen([this](const std::optional<zone::DropEvent>& drop) {
        if (drop) onDrop(drop->itemId, drop->count);
    }));
    subscriptions_.push_back(
        game_.controlPadPlacement.listen([this](ControlPadPlacement) { relayout(layer_); }));
}

RewardToastLayer::~RewardToastLayer() = default;

// The toasts take the side away from the pad: left when it is at the right centre, right for every
// other placement.
bool RewardToastLayer::onLeft() const { return game_.controlPadPlacement.value() == ControlPadPlacement::rightCenter; }

void RewardToastLayer::onDrop(const std::optional<QString>& itemId, int count) {
    // A drop without an item makes no toast.
    if (!itemId) return;
    // The reference is used to the end of the method: the trimming below removes only from the
    // front and stops at kMaxToasts, so the newest entry at the back stays.
    Toast& toast = toasts_.emplace_back();
    toast.id = nextId_++;
    toast.itemId = *itemId;
    toast.count = count;
    const ItemIcon look = itemIconOf(*itemId);
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(new ItemIconBox(look));
    // A single item shows only its icon; three show "×3" beside it.
    if (count > 1) {
        auto* text = new QLabel(QChar(0x00D7) + QString::number(count));
        text->setObjectName(QStringLiteral("toast-count"));
        text->setFont(ui::Fonts::text(QStringLiteral("en"), 16, QFont::Bold));
        text->setStyleSheet(QStringLiteral("color: #F4F7FA;"));
        row->addWidget(text);
    }
    auto* chip = new HudSurface(content, QMargins(8, 6, 8, 6), 10, HudSurfaceVariant::canvas, look.colour, true, this);
    chip->setObjectName(QStringLiteral("reward-toast"));
    chip->setProperty("itemId", *itemId);
    chip->adjustSize();
    chip->show();
    toast.chip = chip;
    // A sixth toast pushes out the oldest at once, without a fade.
    while (int(toasts_.size()) > kMaxToasts) {
        if (toasts_.front().chip) delete toasts_.front().chip.data();
        toasts_.pop_front();
    }
    // The timers look the toast up by id instead of keeping a pointer, since it may have been
    // pushed out before they fire; an unknown id then matches nothing.
    const int id = toast.id;
    toast.fadeTimer.startSingleShot(game_.scheduler(), kFadeAfterMs, [this, id] {
        for (Toast& t : toasts_)
            if (t.id == id) {
                t.fading = true;
                if (t.chip) fadeTo(t.chip, 0, 400);
            }
    });
    toast.removeTimer.startSingleShot(game_.scheduler(), kRemoveAfterMs, [this, id] { remove(id); });
    relayout(layer_);
}

void RewardToastLayer::remove(int id) {
    for (auto it = toasts_.begin(); it != toasts_.end(); ++it) {
        if (it->id != id) continue;
        if (it->chip) it->chip->deleteLater();
        toasts_.erase(it);
        break;
    }
    // Closes the gap: the remaining chips are centred anew.
    relayout(layer_);
}

void RewardToastLayer::relayout(QSize layerSize) {
    // Stored even when empty, so toasts arriving before the first real size wait unplaced for the
    // next call.
    layer_ = layerSize;
    if (layer_.isEmpty()) return;
    setGeometry(0, 0, layer_.width(), layer_.height());
    int total = 0;
    int widest = 0;
    for (const Toast& t : toasts_) {
        if (!t.chip) continue;
        // The 6 px are the 3 above and 3 below that the second loop adds.
        total += t.chip->height() + 6;
        widest = std::max(widest, t.chip->width());
    }
    // Centres the column: two chips 40 px high make 92, so in a 400 px layer it starts at 154 and
    // the chips stand at 157 and 203.
    int y = (layer_.height() - total) / 2;
    const bool left = onLeft();
    // Against the edge, or beside the pad's box when the column would stand across it.
    int edge = left ? 8 : layer_.width() - 8;
    const QRect column(left ? edge : edge - widest, y, widest, total);
    // QRect::right() is the last pixel inside, hence the + 1: a pad box at x = 0, 100 px wide, has
    // right() 99, and the chips start at 108, 8 px clear of it.
    if (padBox_ && column.intersects(*padBox_)) edge = left ? padBox_->right() + 1 + 8 : padBox_->left() - 8;
    for (const Toast& t : toasts_) {
        if (!t.chip) continue;
        y += 3;
        // On the right `edge` is the chips' right side, so chips of different widths line up
        // there.
        const int x = left ? edge : edge - t.chip->width();
        t.chip->move(x, y);
        y += t.chip->height() + 3;
    }
}

void RewardToastLayer::setPadBox(std::optional<QRect> box) {
    // An unchanged box costs no layout, so this may be called often.
    if (padBox_ == box) return;
    padBox_ = box;
    relayout(layer_);
}

ZoneBannerLayer::ZoneBannerLayer(game::IsoHuntGame& game, l10n::Lang lang, QWidget* parent)
    : QWidget(parent), game_(game), lang_(lang) {
    setObjectName(QStringLiteral("zone-banner-layer"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    subscription_ = game_.zoneKey.listen([this](const std::optional<QString>& key) { onZone(key); });
}

QString ZoneBannerLayer::bannerText() const {
    if (!shownKey_) return {};
    const auto poi = nav::poiById(shownKey_);
    // A key with no matching place is shown as it is.
    return poi ? poi->displayName(lang_) : *shownKey_;
}

void ZoneBannerLayer::onZone(const std::optional<QString>& key) {
    // Leaving a zone without entering another lets the current banner run out its time.
    if (!key) return;
    // Both timers go first; left running, those of the previous banner would fade or remove the
    // new one early.
    fadeTimer_.cancel();
    removeTimer_.cancel();
    shownKey_ = key;
    visible_ = true;
    delete banner_.data();
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(5);
    auto* ornament = new QWidget;
    ornament->setFixedHeight(14);
    auto* ornamentRow = new QHBoxLayout(ornament);
    ornamentRow->setContentsMargins(0, 0, 0, 0);
    const auto line = [](bool toRight) {
        auto* l = new QWidget;
        l->setFixedHeight(1);
        // Each line is solid next to the pin and fades towards the outer end.
        l->setStyleSheet(toRight ? QStringLiteral("background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 transparent, stop:1 #FFC857);")
                                 : QStringLiteral("background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #FFC857, stop:1 transparent);"));
        return l;
    };
    auto* pin = new QLabel(glyphText(Glyph::place));
    pin->setFont(ui::Fonts::icons(14));
    pin->setStyleSheet(QStringLiteral("color: #FFC857;"));
    ornamentRow->addWidget(line(true), 1);
    ornamentRow->addSpacing(9);
    ornamentRow->addWidget(pin);
    ornamentRow->addSpacing(9);
    ornamentRow->addWidget(line(false), 1);
    column->addWidget(ornament);
    auto* name = new QLabel;
    name->setObjectName(QStringLiteral("zone-banner-name"));
    // Keeps a name with angle brackets from being read as rich text.
    name->setTextFormat(Qt::PlainText);
    QFont font = ui::Fonts::text(l10n::langCode(lang_), 22, QFont::ExtraBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    name->setFont(font);
    name->setStyleSheet(QStringLiteral("color: #F4F7FA;"));
    name->setAlignment(Qt::AlignCenter);
    // 268 px: the banner's maximum width less its side margins of 16 each. Keep it in step with
    // setMaximumWidth() and the margins below.
    name->setText(QFontMetrics(font).elidedText(bannerText(), Qt::ElideRight, 300 - 32));
    column->addWidget(name);
    auto* banner = new HudSurface(content, QMargins(16, 8, 16, 10), 12, HudSurfaceVariant::canvas,
                                  QColor(kBadgeAmber), true, this);
    banner->setObjectName(QStringLiteral("zone-banner"));
    banner->setMinimumWidth(188);
    banner->setMaximumWidth(300);
    // After the width limits, so that the size found respects them.
    banner->adjustSize();
    banner->show();
    banner_ = banner;
    fadeTimer_.startSingleShot(game_.scheduler(), kBannerHideMs, [this] {
        // The key stays set during the fade, so bannerText() still gives the name until the
        // removal timer resets it.
        visible_ = false;
        if (banner_) fadeTo(banner_, 0, 450);
    });
    removeTimer_.startSingleShot(game_.scheduler(), kBannerRemoveMs, [this] {
        shownKey_.reset();
        if (banner_) banner_->deleteLater();
        // Cleared at once, because the deletion is only queued and relayout() must not move a
        // banner on its way out.
        banner_ = nullptr;
    });
    relayout(layer_);
}

void ZoneBannerLayer::relayout(QSize layerSize) {
    layer_ = layerSize;
    if (layer_.isEmpty()) return;
    setGeometry(0, 0, layer_.width(), layer_.height());
    if (!banner_) return;
    const QSize b = banner_->size();
    // 19 percent of the free height goes above the banner: in a 600 px layer a 60 px one stands at
    // 102.
    banner_->move((layer_.width() - b.width()) / 2, int(0.19 * (layer_.height() - b.height())));
}

}  // namespace hud
