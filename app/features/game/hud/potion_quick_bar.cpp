/*
 * Draws a row of potion slots with an automatic-potion switch and turns taps on them into game
 * actions. refresh() reads slots, counts, cooldowns, effect times and settings from the game,
 * builds a Look for each slot and hands it over, and a slot repaints only when that Look or its
 * margins differ from what it holds. Refreshes come from game listeners and from a timer tied to
 * visibility and pausing. Layout has to follow the slot updates, since these can change a slot's
 * width or hide the switch. In the other direction, a slot tells a tap from a long press with a
 * timer and calls the action it was last given.
 */
#include "features/game/hud/potion_quick_bar.h"

#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <cmath>

#include "features/game/hud/design/hud_glyphs.h"
#include "features/game/hud/design/hud_icon_button.h"
#include "features/game/hud/design/hud_style.h"
#include "features/game/hud/design/item_icon.h"
#include "features/game/hud/sheet_parts.h"
#include "game_data/potion_catalog.h"
#include "ui/fonts.h"
#include "ui/navigator.h"
#include "ui/tap_effect.h"
#include "ui/kept_label.h"
#include "ui/ticker_mode.h"
#include "world/iso_hunt_game.h"

namespace hud {

namespace {

constexpr l10n::LocalizedText kClear{.en = "Clear", .ko = "비우기", .ja = "空にする", .zh = "清空"};

// %1 is the slot number as the player sees it, so editSlot() passes index + 1.
constexpr l10n::LocalizedText kAssignTitle{
    .en = "Assign slot %1", .ko = "슬롯 %1 배정", .ja = "スロット %1 割当", .zh = "分配槽位 %1"};

// Only the top left corner of `box` is used; the size comes from the text: its advance plus 6 wide
// and px + 4 high. A caller that aligns a badge to the right must measure the text with the same
// font and the same 6 px, as refreshSlot() does.
void badge(QPainter& p, const QRectF& box, const QString& text, QColor textColor, QColor fill, QColor border,
           double radius, int px) {
    QFont font = ui::Fonts::text(QStringLiteral("en"), px, QFont::ExtraBold);
    const double w = QFontMetricsF(font).horizontalAdvance(text) + 6;
    const QRectF b(box.topLeft(), QSizeF(w, px + 4));
    QPainterPath path;
    path.addRoundedRect(b, radius, radius);
    p.fillPath(path, fill);
    p.setPen(QPen(border, 1));
    p.drawPath(path);
    p.setFont(font);
    p.setPen(textColor);
    p.drawText(b, Qt::AlignCenter, text);
}

/// A row of the slot editor: icon and name, a tap chooses it.
QWidget* editorRow(const CatalogIcon& glyph, QColor color, const QString& text, std::function<void()> onTap) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(4, 10, 4, 10);
    QLabel* icon = catalogIconLabel(glyph, color, 22);
    icon->setObjectName(QStringLiteral("itemIcon"));
    auto* name = new ui::KeptLabel(text);
    name->setTextFormat(Qt::PlainText);
    name->setStyleSheet(QStringLiteral("color: white; font-size: 15px;"));
    layout->addWidget(icon);
    layout->addSpacing(12);
    layout->addWidget(name, 1);
    return new app::TapEffect(row, std::move(onTap), app::UiFeedbackKind::tap);
}

}  // namespace

PotionSlot::PotionSlot(base::Scheduler& scheduler, QWidget* parent) : QWidget(parent), scheduler_(scheduler) {
    setAttribute(Qt::WA_TranslucentBackground);
}

// Takes the new look and margins, and changes the widget's size only when needed. A look with an
// empty `shows` never counts as unchanged, so it repaints on each call.
void PotionSlot::setLook(Look look, SlotMargins margins) {
    // The bar refreshes five times a second; an unchanged slot is not painted again.
    const bool sameMargins = margins.left == margins_.left && margins.top == margins_.top &&
                             margins.right == margins_.right && margins.bottom == margins_.bottom;
    if (sameMargins && look.sameAs(look_)) return;
    look_ = std::move(look);
    // The number is the key of the kept picture in paintEvent(). Without a new one, the update()
    // below would have no changed key to draw the new look for.
    ++lookNumber_;
    // The size test matters on the first call: margins_ already holds the defaults, so default
    // margins alone would look unchanged and the widget would never get its 6 + 38 + 6 = 50 by 19
    // + 38 + 11 = 68 px.
    if (margins.left != margins_.left || margins.top != margins_.top || size() != QSize(margins.left + kFace + margins.right, margins.top + kFace + margins.bottom)) {
        margins_ = margins;
        setFixedSize(margins_.left + kFace + margins_.right, margins_.top + kFace + margins_.bottom);
    }
    update();
}

// Kept apart from setLook() because actions are replaced on each refresh, even when the look is
// unchanged and setLook() returns early.
void PotionSlot::setActions(std::function<void()> onTap, std::function<void()> onLongPress) {
    onTap_ = std::move(onTap);
    onLongPress_ = std::move(onLongPress);
}

QRect PotionSlot::faceRect() const { return {margins_.left, margins_.top, kFace, kFace}; }

void PotionSlot::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    event->accept();
    pressed_ = true;
    longPressed_ = false;
    // A press held for 500 ms fires the long press while the button is still down. Clearing
    // pressed_ there makes the later release return early, so one press never gives both a long
    // press and a tap.
    longPress_.startSingleShot(scheduler_, kLongPressMs, [this] {
        longPressed_ = true;
        pressed_ = false;
        if (onLongPress_) onLongPress_();
    });
}

void PotionSlot::mouseReleaseEvent(QMouseEvent* event) {
    // Cancelled before anything else, so a press released early cannot still turn into a long
    // press.
    longPress_.cancel();
    if (!pressed_) return;
    event->accept();
    pressed_ = false;
    // The test uses the full widget with its margins, so a release beside the face still counts,
    // while sliding off the widget before letting go drops the tap.
    if (!longPressed_ && rect().contains(event->position().toPoint()) && onTap_) onTap_();
}

void PotionSlot::paintEvent(QPaintEvent*) {
    painted_.paint(*this, lookNumber_, [this](QPainter& p) { paintSlot(p); });
}

void PotionSlot::paintSlot(QPainter& p) const {
    p.setRenderHint(QPainter::Antialiasing);
    // The half pixel inset puts thin outlines on pixel centres and keeps them inside the 38 px
    // face. With the default margins the face runs from 6.5 to 43.5 across, 37 px wide.
    const QRectF face = QRectF(faceRect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QColor c = look_.accent;
    QPainterPath shape;
    shape.addRoundedRect(face, 9.5, 9.5);
    paintSoftShadow(p, shape, withAlpha(Qt::black, 0.12), 3, 0, QPointF(0, 3));
    if (look_.active) paintSoftShadow(p, shape, withAlpha(c, 0.28), 3, -1);
    QLinearGradient g(face.topLeft(), face.bottomRight());
    const QColor top(kIdleTop), bottom(kIdleBottom);
    // Active is tested before enabled, so a slot whose effect still runs keeps its bright face and
    // border even after the last potion is used up.
    if (look_.active) {
        g.setColorAt(0, withAlpha(c, 0.38));
        g.setColorAt(0.44, withAlpha(mix(top, c, 0.16), 0.52));
        g.setColorAt(1, withAlpha(bottom, 0.38));
    } else if (look_.enabled) {
        g.setColorAt(0, withAlpha(mix(top, Qt::white, 0.10), 0.48));
        g.setColorAt(0.44, withAlpha(top, 0.42));
        g.setColorAt(1, withAlpha(bottom, 0.34));
    } else {
        g.setColorAt(0, withAlpha(top, 0.28));
        g.setColorAt(0.44, withAlpha(top, 0.22));
        g.setColorAt(1, withAlpha(bottom, 0.18));
    }
    p.fillPath(shape, g);
    p.setPen(look_.active ? QPen(withAlpha(c, 0.92), 1.8) : QPen(withAlpha(c, look_.enabled ? 0.34 : 0.14), 1.1));
    p.drawPath(shape);
    p.setPen(QPen(withAlpha(Qt::white, 0.07), 1));
    p.drawRoundedRect(face.adjusted(2.5, 2.5, -2.5, -2.5), 7, 7);
    QLinearGradient sheen(QPointF(face.left() + 8, 0), QPointF(face.right() - 8, 0));
    sheen.setColorAt(0, Qt::transparent);
    sheen.setColorAt(0.5, withAlpha(Qt::white, 0.36));
    sheen.setColorAt(1, Qt::transparent);
    // A one pixel highlight near the top edge that fades out at both ends; the gradient spans the
    // same 8 px inset as the rectangle, so its brightest point sits in the middle.
    p.fillRect(QRectF(face.left() + 8, face.top() + 3, face.width() - 16, 1), sheen);
    if (look_.content) look_.content(p, face);
    if (!look_.label.isEmpty())
        badge(p, face.adjusted(2, 2, 0, 0), look_.label, QColor(kGrey), withAlpha(Qt::black, 0.48),
              withAlpha(c, 0.18), 4, 7);
    // Painted last so that the effect pill lies over the border and the label badge.
    if (look_.overlay) look_.overlay(p, face);
}

PotionQuickBar::PotionQuickBar(game::IsoHuntGame& game, bool padOnLeft, l10n::Lang lang,
                               std::function<void()> openAutoSettings, QWidget* parent)
    : QWidget(parent), game_(game), padOnLeft_(padOnLeft), lang_(lang), openAutoSettings_(std::move(openAutoSettings)) {
    setObjectName(QStringLiteral("potion-quick-bar"));
    setAttribute(Qt::WA_TranslucentBackground);
    // The slots and the switch must exist before the listeners are added and refresh() runs,
    // because refresh() uses all of them without a check.
    for (int i = 0; i < 5; ++i) {
        auto* slot = new PotionSlot(game_.scheduler(), this);
        slot->setObjectName(QStringLiteral("potion-slot-%1").arg(i + 1));
        slots_.push_back(slot);
    }
    auto_ = new PotionSlot(game_.scheduler(), this);
    auto_->setObjectName(QStringLiteral("potion-auto-toggle"));
    subscriptions_.push_back(game_.quickSlots().listen([this](const QuickSlotList&) { refresh(); }));
    subscriptions_.push_back(game_.inventory.listen([this](const zone::InventoryState&) { refresh(); }));
    subscriptions_.push_back(game_.autoCombat.listen([this](const game::AutoCombatSession&) { refresh(); }));
    subscriptions_.push_back(game_.autoPotion.listen([this](const game::AutoPotionSettings&) { refresh(); }));
    refresh();
}

// isVisibleTo() asks about the switch relative to the bar, so the answer is right even while the
// bar itself is not on screen.
PotionSlot* PotionQuickBar::autoToggle() const { return auto_->isVisibleTo(this) ? auto_ : nullptr; }

// Compares the wanted state with the running timer, so repeated calls neither restart the period
// nor refresh again. On a start it refreshes first, as the timer's first call comes only after 200
// ms.
void PotionQuickBar::followTicker() {
    const bool run = isVisible() && !ui::TickerMode::paused(this);
    if (run == timer_.isActive()) return;
    if (!run) return timer_.cancel();
    refresh();
    timer_.startPeriodic(game_.scheduler(), kRefreshMs, [this] { refresh(); });
}

bool PotionQuickBar::event(QEvent* event) {
    // Pausing and resuming arrive as a custom event. It still goes on to QWidget::event(), which
    // dispatches the show, hide and other handlers.
    if (event->type() == ui::TickerMode::changeEvent()) followTicker();
    return QWidget::event(event);
}

void PotionQuickBar::showEvent(QShowEvent*) {
    // Needed besides the refresh in followTicker(): when the bar is shown while paused, no timer
    // starts and this call alone brings the slots up to date.
    refresh();
    followTicker();
}

void PotionQuickBar::hideEvent(QHideEvent*) { timer_.cancel(); }

// The order matters: relayout() uses the widths set by refreshSlot() and the hidden state set by
// refreshAutoToggle().
void PotionQuickBar::refresh() {
    for (int i = 0; i < 5; ++i) refreshSlot(i);
    refreshAutoToggle();
    relayout();
}

// Turns the game's state for slot `i` into a look and two actions. A slot with no id and one whose
// id is not in the catalog are treated alike: a plus sign, with both tap and long press opening
// the editor.
void PotionQuickBar::refreshSlot(int i) {
    PotionSlot* slot = slots_[std::size_t(i)];
    const auto id = game_.quickSlots().slotAt(i);
    const catalogs::PotionDef* def = id ? catalogs::kPotionCatalog.find(*id) : nullptr;
    SlotMargins margins;
    // Moves the face 15 px to the right of its usual place and makes this slot 65 px wide instead
    // of 50; relayout() then shifts the slots after it.
    if (padOnLeft_ && id == QStringLiteral("potion_hp")) margins.left = 21;
    PotionSlot::Look look;
    look.label = QString::number(i + 1);
    if (!def) {
        look.accent = QColor(kMutedGrey);
        look.shows = QStringLiteral("empty");
        look.content = [](QPainter& p, const QRectF& face) {
            paintHudIcon(p, face, Glyph::add, 15, QColor(kMutedGrey), 2);
        };
        slot->setLook(std::move(look), margins);
        slot->setActions([this, i] { editSlot(i); }, [this, i] { editSlot(i); });
        return;
    }
    const int count = game_.potionCountOf(*id);
    const int cooldown = game_.potionCdRemainMs(*id);
    const QColor c = QColor::fromRgba(def->color);
    // `usable` only dulls the icon, while the face dims on `empty` alone. A cooling potion
    // therefore keeps its enabled face with a muted icon.
    const bool empty = count < 1, cooling = cooldown > 0, usable = !empty && !cooling;
    // Stays 0 for potions without a case below and while there is no self state, which means no
    // active face and no pill.
    int ticks = 0;
    if (const auto& self = game_.selfState()) {
        if (*id == QLatin1String("potion_run")) ticks = self->runPotionTicks;
        if (*id == QLatin1String("potion_atkspeed")) ticks = self->aspdPotionTicks;
        if (*id == QLatin1String("potion_crit")) ticks = int(std::lround(game_.critPotionLeft()));
    }
    const bool effectOn = ticks > 0;
    look.accent = c;
    look.active = effectOn;
    look.enabled = !empty;
    // This text decides whether the slot repaints, so whatever the content or overlay draws must
    // be reflected in it. Times go in as whole seconds, rounded up: a cooldown of 4900 or 4100 ms
    // gives cd5 and keeps the picture, 4000 ms gives cd4 and repaints. Effect ticks count 30 to
    // the second, so 31 ticks give on2 and 30 give on1.
    look.shows = QStringLiteral("%1 x%2 cd%3 on%4")
                     .arg(*id)
                     .arg(count)
                     .arg(cooling ? (cooldown + 999) / 1000 : 0)
                     .arg(effectOn ? (ticks + 29) / 30 : 0);
    const CatalogIcon icon = itemIconOf(*id).icon;
    look.shows += QLatin1Char(' ') + icon.text;
    // Captures by value because the slot keeps this function and may paint long after
    // refreshSlot() has returned.
    look.content = [=](QPainter& p, const QRectF& face) {
        paintHudIcon(p, face, icon, 17, usable ? c : mix(c, QColor(kMutedGrey), 0.45), 2);
        const QString countText = QChar(0x00D7) + QString::number(count);
        QFont font = ui::Fonts::text(QStringLiteral("en"), 8, QFont::ExtraBold);
        const double w = QFontMetricsF(font).horizontalAdvance(countText) + 6;
        // Sits 2 px inside the bottom right corner of the face; the 12 px height matches what
        // badge() makes of an 8 px font.
        badge(p, QRectF(face.right() - 2 - w, face.bottom() - 2 - 12, w, 12), countText,
              empty ? withAlpha(Qt::white, 0.3) : QColor(Qt::white), withAlpha(Qt::black, 0.66),
              withAlpha(c, empty ? 0.10 : 0.28), 5, 8);
        if (cooling) {
            const QString secs = QString::number((cooldown + 999) / 1000);
            const double sw = QFontMetricsF(font).horizontalAdvance(secs) + 6;
            const QColor orange(0xFFFF9F2D);
            badge(p, QRectF(face.right() - 2 - sw, face.top() + 2, sw, 12), secs, orange,
                  QColor::fromRgba(0xD92A1809), withAlpha(orange, 0.38), 5, 8);
        }
    };
    if (effectOn)
        look.overlay = [=](QPainter& p, const QRectF& face) {
            const QString text = QString::number((ticks + 29) / 30) + QLatin1Char('s');
            QFont font = ui::Fonts::text(QStringLiteral("en"), 10, QFont::Bold);
            const double w = QFontMetricsF(font).horizontalAdvance(text) + 10;
            // The pill starts 11 px above the face and reaches 4 px into it. With the default top
            // margin of 19 it spans 8.5 to 23.5, so the margin leaves room for the pill and its
            // shadow.
            const QRectF pill(face.center().x() - w / 2, face.top() - 11, w, 15);
            QPainterPath path;
            path.addRoundedRect(pill, 8, 8);
            paintSoftShadow(p, path, withAlpha(c, 0.28), 2);
            QLinearGradient g(pill.topLeft(), pill.bottomRight());
            g.setColorAt(0, lighten(c, 0.22));
            g.setColorAt(1, c);
            p.fillPath(path, g);
            p.setPen(QPen(withAlpha(Qt::white, 0.42), 1));
            p.drawPath(path);
            p.setFont(font);
            p.setPen(Qt::black);
            p.drawText(pill, Qt::AlignCenter, text);
        };
    slot->setLook(std::move(look), margins);
    const QString potionId = *id;
    slot->setActions(
        [this, potionId] {
            // Count and cooldown are read again at the tap, since the values behind the picture
            // can be up to a refresh period old.
            if (game_.potionCountOf(potionId) >= 1 && game_.potionCdRemainMs(potionId) <= 0) game_.usePotion(potionId);
        },
        [this, i] { editSlot(i); });
}

// The switch is offered only while auto combat is off. In other modes it is hidden and its look
// left as it was, to be rebuilt when the mode returns to off.
void PotionQuickBar::refreshAutoToggle() {
    if (game_.autoCombat.value().mode != AutoCombatMode::off) {
        auto_->hide();
        return;
    }
    const game::AutoPotionSettings s = game_.autoPotion.value();
    // The switch lights up as soon as one of the four settings is on, not only when all are.
    const bool anyOn = s.hpEnabled || s.runEnabled || s.atkEnabled || s.critEnabled;
    PotionSlot::Look look;
    look.accent = QColor(0xFFFFD740);
    look.active = anyOn;
    const QColor color = anyOn ? QColor(0xFFFFD740) : QColor(kGrey);
    look.shows = anyOn ? QStringLiteral("auto on") : QStringLiteral("auto off");
    look.content = [color](QPainter& p, const QRectF& face) {
        paintHudIcon(p, QRectF(face.left(), face.top() + 4, face.width(), 18), Glyph::autoMode, 14, color, 2);
        p.setFont(ui::Fonts::text(QStringLiteral("en"), 7, QFont::Bold));
        p.setPen(color);
        p.drawText(QRectF(face.left(), face.top() + 22, face.width(), 10), Qt::AlignCenter, QStringLiteral("AUTO"));
    };
    auto_->setLook(std::move(look), SlotMargins{});
    auto_->setActions(
        [this] {
            game::AutoPotionSettings next = game_.autoPotion.value();
            // One state for all four: with only hpEnabled on, a tap turns everything off, and the
            // next tap turns all four on. The earlier mix is not restored.
            const bool on = !(next.hpEnabled || next.runEnabled || next.atkEnabled || next.critEnabled);
            next.hpEnabled = next.runEnabled = next.atkEnabled = next.critEnabled = on;
            game_.autoPotion.setValue(next);
        },
        [this] {
            if (openAutoSettings_) openAutoSettings_();
        });
    auto_->show();
}

// Places the slots side by side by their own widths. Five default slots take 250 px, the switch
// adds 50 and a widened slot 15.
void PotionQuickBar::relayout() {
    int x = 0, h = 0;
    for (PotionSlot* slot : slots_) {
        slot->move(x, 0);
        x += slot->width();
        h = std::max(h, slot->height());
    }
    // isHidden() rather than !isVisible(): the first layout runs in the constructor, before the
    // bar is shown, when no child is visible yet.
    if (!auto_->isHidden()) {
        auto_->move(x, 0);
        x += auto_->width();
    }
    // The parent is asked to lay out again only when the size really changes, not on each periodic
    // refresh.
    if (size() != QSize(x, h)) {
        setFixedSize(x, h);
        if (parentWidget()) parentWidget()->updateGeometry();
    }
}

void PotionQuickBar::editSlot(int index) {
    ui::Navigator* navigator = ui::Navigator::of(this);
    // Checked before anything is built, because the content has no parent and only the push at the
    // end hands it on.
    if (!navigator) return;
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("potion-slot-editor"));
    ui::setRouteSurface(content, QColor::fromRgba(0xB01A1D24), 16);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(16, 16, 16, 16);
    auto* title = new QLabel(kAssignTitle.format(lang_, index + 1));
    title->setStyleSheet(QStringLiteral("color: white; font-size: 16px; font-weight: bold;"));
    layout->addWidget(title);
    QPointer<QWidget> guard(content);
    const auto choose = [this, index, navigator, guard](std::optional<QString> id) {
        game_.quickSlots().assign(index, id);
        // The pointer turns null once the editor is destroyed, so a late call still assigns the
        // slot but does not pop whatever route is then on top.
        if (guard) navigator->pop();
    };
    for (const catalogs::PotionDef& def : catalogs::kPotionCatalog) {
        const QString id = QString::fromLatin1(def.id);
        auto* row = editorRow(itemIconOf(id).icon, QColor::fromRgba(def.color), def.displayLabel(lang_),
                              [choose, id] { choose(id); });
        row->setObjectName(QStringLiteral("assign-") + id);
        layout->addWidget(row);
    }
    auto* divider = new QWidget;
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: rgba(255,255,255,40);"));
    layout->addWidget(divider);
    // Clearing goes through the same path as choosing, with no id in place of a potion's.
    auto* clear = editorRow(CatalogIcon{glyphText(Glyph::block), false}, QColor(kGrey), kClear.in(lang_), [choose] { choose(std::nullopt); });
    clear->setObjectName(QStringLiteral("assign-clear"));
    layout->addWidget(clear);
    navigator->push({.kind = ui::RouteKind::bottomSheet, .name = QStringLiteral("potionSlotEditor"), .maxHeightFactor = 0.4,
                     .barrierColor = QColor::fromRgba(kFaintBarrier)},
                    content);
}

}  // namespace hud
