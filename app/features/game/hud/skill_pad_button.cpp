/*
 * Polls the game for one skill's remaining cooldown and the player's MP, and repaints the face
 * when either differs from what was last stored. The constructor reads the catalog once and
 * installs a painter that works from the stored state; refresh() updates that state, and a timer
 * calls it while the button is visible and its ticker runs. A tap goes straight to the game
 * without looking at the stored state.
 */
#include "features/game/hud/skill_pad_button.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "features/game/hud/design/hud_button_chrome.h"
#include "features/game/hud/design/hud_glyphs.h"
#include "features/game/hud/design/hud_icon_button.h"
#include "features/game/hud/design/hud_style.h"
#include "game_data/skill_catalog.h"
#include "ui/fonts.h"
#include "ui/tap_effect.h"
#include "ui/ticker_mode.h"
#include "world/iso_hunt_game.h"

namespace hud {

SkillPadButton::SkillPadButton(game::IsoHuntGame& game, QString skillId, int layoutSize, int drawnSize,
                               l10n::Lang lang, QWidget* parent)
    : QWidget(parent), game_(game), skillId_(std::move(skillId)), drawnSize_(drawnSize) {
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(layoutSize, layoutSize);
    const catalogs::SkillDef* def = catalogs::kSkillCatalog.find(skillId_);
    known_ = def != nullptr;
    // For an unknown id face_ stays null and no tap area is made; refresh() and followTicker()
    // both test known_, so the timer never starts either.
    if (!known_) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        return;
    }
    cooldownSec_ = def->cooldownSec;
    mpCost_ = def->mpCost;
    const QColor color = QColor::fromRgba(def->color);
    const char16_t glyph = glyphForCatalogIcon(def->icon);
    face_ = new HudButtonChrome(layoutSize, {color, false, false, true, true}, {}, double(drawnSize) / layoutSize);
    face_->setObjectName(QStringLiteral("skill-face"));
    // Runs at paint time and reads remainingMs_ and lowMp_ through `this`, so refresh() has only
    // to change them and call contentChanged().
    face_->setContent([this, color, glyph](QPainter& p, const QRectF& box, double scale) {
        const QRectF face = box;
        const double d = box.width();
        const bool dimmed = cooling() || lowMp_;
        paintHudIcon(p, face, glyph, d * 0.34, withAlpha(color, dimmed ? 0.4 : 1.0), 4);
        if (cooling()) {
            // The pen is 3 units wide and centred on its path, so a ring 6 units smaller than the
            // box keeps its outer edge 1.5 units inside.
            const double ring = d - 6 * scale;
            const QRectF ringBox(face.center().x() - ring / 2, face.center().y() - ring / 2, ring, ring);
            QPen pen(withAlpha(Qt::white, 0.85), 3 * scale);
            p.setPen(pen);
            p.setBrush(Qt::NoBrush);
            // Qt counts arcs in sixteenths of a degree, anticlockwise from three o'clock. With 3 s
            // left of 12 s the span is -1440: a quarter turn clockwise from the top.
            p.drawArc(ringBox, 90 * 16, -int(std::round(ringFraction() * 360 * 16)));
            p.setFont(ui::Fonts::text(QStringLiteral("en"), std::max(1, int(std::round(14 * scale))), QFont::ExtraBold));
            p.setPen(withAlpha(Qt::black, 0.6));
            // The dark copy one pixel lower goes first, so that the white digits lie over their
            // shadow.
            p.drawText(face.translated(0, 1), Qt::AlignCenter, QString::number(secondsShown()));
            p.setPen(Qt::white);
            p.drawText(face, Qt::AlignCenter, QString::number(secondsShown()));
        }
        QFont costFont = ui::Fonts::text(QStringLiteral("en"), std::max(1, int(std::round(9 * scale))), QFont::Bold);
        const QString cost = QString::number(mpCost_);
        const double w = QFontMetricsF(costFont).horizontalAdvance(cost) + 6 * scale, h = 12 * scale;
        const QRectF badge(box.right() - w, box.bottom() - h, w, h);
        QPainterPath path;
        path.addRoundedRect(badge, 7 * scale, 7 * scale);
        p.fillPath(path, QColor::fromRgba(lowMp_ ? 0xCCB71C1C : 0xCC1565C0));
        p.setFont(costFont);
        p.setPen(Qt::white);
        p.drawText(badge, Qt::AlignCenter, cost);
    });
    // The face fills the touch box; it draws itself at the smaller drawn size.
    auto* tap = new app::TapEffect(face_, [this] { game_.useSkill(skillId_); }, app::UiFeedbackKind::confirm, this);
    tap->setObjectName(QStringLiteral("skill-tap"));
    // The button, not its frame, carries the skill's name.
    tap->setAccessibleName(def->displayLabel(lang));
    tap->setGeometry(rect());
    refresh();
}

double SkillPadButton::ringFraction() const {
    // A skill without a cooldown would divide by zero below. The clamp covers a remaining time
    // longer than the catalog's cooldown.
    if (cooldownSec_ <= 0) return 0;
    return std::clamp(double(remainingMs_) / (cooldownSec_ * 1000.0), 0.0, 1.0);
}

void SkillPadButton::refresh() {
    if (!known_) return;
    const int remaining = game_.skillCooldownRemainMs(skillId_);
    // MP equal to the cost is enough, so only a smaller value counts as low.
    const bool lowMp = game_.mp.value() < mpCost_;
    // Ready and unchanged: nothing to repaint.
    if (remaining == remainingMs_ && lowMp == lowMp_) return;
    remainingMs_ = remaining;
    lowMp_ = lowMp;
    if (face_) face_->contentChanged();
}

void SkillPadButton::followTicker() {
    const bool run = known_ && isVisible() && !ui::TickerMode::paused(this);
    // Repeated show and ticker events end here, so a running timer is not restarted.
    if (run == timer_.isActive()) return;
    if (!run) return timer_.cancel();
    // The stored cooldown is stale after a pause, and the timer's first tick comes only after a
    // full period.
    refresh();
    timer_.startPeriodic(game_.scheduler(), kRefreshMs, [this] { refresh(); });
}

bool SkillPadButton::event(QEvent* event) {
    if (event->type() == ui::TickerMode::changeEvent()) followTicker();
    return QWidget::event(event);
}

void SkillPadButton::showEvent(QShowEvent*) {
    refresh();
    followTicker();
}

void SkillPadButton::hideEvent(QHideEvent*) { timer_.cancel(); }

// Empty on purpose: the child face does the drawing.
void SkillPadButton::paintEvent(QPaintEvent*) {}

}  // namespace hud
