/*
 * Builds the on-screen pad: a joystick with action buttons around it, placed by padLayout() and
 * mirrored for the chosen side. Taps write to the game or call a host action; the buttons' looks
 * come back the other way, through listeners on the inventory, the potion bar flag and the
 * auto-combat state. An inventory change swaps skill slots and the set label, the other two
 * refresh the utility buttons. controls_ maps each action to its current widget, so buildButtons()
 * has to fill it before a refresh or the set label can look one up.
 */
#include "features/game/hud/game_control_pad.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "features/game/hud/control_joystick.h"
#include "features/game/hud/design/hud_button_chrome.h"
#include "features/game/hud/design/hud_glyphs.h"
#include "features/game/hud/design/hud_icon_button.h"
#include "features/game/hud/design/hud_style.h"
#include "features/game/hud/skill_pad_button.h"
#include "game_data/gear_catalog.h"
#include "game_data/skill_catalog.h"
#include "ui/fonts.h"
#include "world/iso_hunt_game.h"

namespace hud {

namespace {

constexpr l10n::LocalizedText kHideControls{
    .en = "Hide controls", .ko = "컨트롤 숨기기", .ja = "操作パッドを隠す", .zh = "隐藏操作面板"};

// The default serves skillParty but also takes any action that is no skill, so rebuildSkillSlots()
// filters with isSkill() first.
const char* tierOf(ControlAction action) {
    switch (action) {
        case ControlAction::skill: return "basic";
        case ControlAction::skillAdvanced: return "advanced";
        default: return "party";
    }
}

bool isSkill(ControlAction a) {
    return a == ControlAction::skill || a == ControlAction::skillAdvanced || a == ControlAction::skillParty;
}

/// The gear set's name on a box of the set's colour, beside the gear button.
class SetLabel : public QWidget {
public:
    // The size is fixed here from the text, with 7 px of room left and right and 3 px above and
    // below; a new name therefore needs a new label.
    SetLabel(QString text, QColor color, QString languageCode, QWidget* parent)
        : QWidget(parent), text_(std::move(text)), color_(color), font_(ui::Fonts::text(languageCode, 12, QFont::Bold)) {
        setObjectName(QStringLiteral("control-inventory-set-label"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAccessibleName(text_);
        const QFontMetrics fm(font_);
        resize(fm.horizontalAdvance(text_) + 14, fm.height() + 6);
    }
    const QString& text() const { return text_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath box;
        box.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
        paintSoftShadow(p, box, withAlpha(Qt::black, 0.25), 1.5, 0, QPointF(0, 1));
        p.fillPath(box, color_);
        p.setFont(font_);
        p.setPen(Qt::black);
        p.drawText(rect(), Qt::AlignCenter, text_);
    }

private:
    QString text_;
    QColor color_;
    QFont font_;
};

}  // namespace

GameControlPad::GameControlPad(game::IsoHuntGame& game, ControlPadPlacement placement, l10n::Lang lang,
                               HudHostActions actions, QWidget* parent)
    : QWidget(parent),
      game_(game),
      placement_(placement),
      lang_(lang),
      actions_(std::move(actions)),
      layout_(padLayout(mirrorSign(placement))) {
    setObjectName(QStringLiteral("game-control-pad"));
    setAttribute(Qt::WA_TranslucentBackground);
    static_assert(kOverflow >= ControlJoystick::kOverflow, "the joystick's drawing stays inside the pad");
    setFixedSize(int(std::ceil(layout_.boxSize.width())) + kOverflow, int(std::ceil(layout_.boxSize.height())));
    buildButtons();
    // Subscribed after buildButtons(), because these callbacks use controls_ and joystick_.
    subscriptions_.push_back(game_.inventory.listen([this](const zone::InventoryState&) {
        rebuildSkillSlots();
        rebuildSetLabel();
    }));
    subscriptions_.push_back(game_.potionBarVisible.listen([this](bool) { refreshUtilityLooks(); }));
    subscriptions_.push_back(game_.autoCombat.listen([this](const game::AutoCombatSession&) { refreshUtilityLooks(); }));
}

GameControlPad::~GameControlPad() = default;

QWidget* GameControlPad::control(ControlAction action) const {
    auto it = controls_.find(action);
    return it == controls_.end() ? nullptr : it->second.data();
}

// toAlignedRect() takes the smallest whole-pixel box around the button, so a touch box grows
// rather than shrinks: 48 px centred on x = 100.5 spans 76.5 to 124.5 and becomes 76 to 125, 49 px
// wide.
QRect GameControlPad::layoutBox(const PadButton& b) const {
    const QPointF c = joystickCentre() + b.offset;
    return QRectF(c.x() - b.layoutSize / 2, c.y() - b.layoutSize / 2, b.layoutSize, b.layoutSize).toAlignedRect();
}

void GameControlPad::buildButtons() {
    const QColor orange(kAttackOrange);
    for (const PadButton& b : layout_.buttons) {
        QWidget* w = nullptr;
        const QString key = QStringLiteral("control-") + name(b.action);
        const int size = int(b.layoutSize);
        switch (b.action) {
            case ControlAction::attack: {
                auto spec = gameHudButtonSpec(icon(b.action), label(b.action, lang_), size, std::nullopt,
                                              [this] { game_.attackFromHud(); }, false, orange, std::nullopt,
                                              app::UiFeedbackKind::silent);
                spec.visualScale = b.drawnSize / b.layoutSize;
                auto* button = new HudIconButton(spec, this);
                button->face()->setObjectName(key + QStringLiteral("-orbit-visual"));
                w = button;
                break;
            }
            case ControlAction::autoHunt:
            case ControlAction::inventory:
            case ControlAction::potion: {
                const QColor accent = b.action == ControlAction::autoHunt    ? orange
                                      : b.action == ControlAction::inventory ? QColor(kCyan)
                                                                             : QColor(kGreen);
                std::function<void()> tap;
                if (b.action == ControlAction::autoHunt) tap = [this] { game_.toggleMagnetic(); };
                if (b.action == ControlAction::inventory)
                    tap = [this] {
                        // The host's action wins, the game's callback is the fallback, and with
                        // neither set the tap does nothing.
                        if (actions_.openGearSheet) actions_.openGearSheet();
                        else if (game_.onOpenGearSheet) game_.onOpenGearSheet();
                    };
                if (b.action == ControlAction::potion)
                    tap = [this] { game_.potionBarVisible.setValue(!game_.potionBarVisible.value()); };
                auto spec = gameHudButtonSpec(icon(b.action), label(b.action, lang_), size, std::nullopt, tap, false,
                                              accent, std::nullopt, app::UiFeedbackKind::tap);
                spec.visualScale = kUtilityScale;
                auto* button = new HudIconButton(spec, this);
                button->face()->setObjectName(key + QStringLiteral("-compact-visual"));
                w = button;
                break;
            }
            case ControlAction::autoHuntSettings: {
                HudIconButtonSpec spec;
                spec.icon = Glyph::settings;
                spec.label = label(b.action, lang_);
                spec.size = size;
                // 32 / 20 undoes the 20 / 32 of visualScale below: 9.6 * 32 / 20 is 15.36, so 15
                // here, which that factor brings back to about 9.4 before kUtilityScale.
                spec.iconSize = int(std::round(9.6 * 32 / 20));
                spec.accent = QColor(kBadgeAmber);
                spec.iconColor = QColor(kGrey);
                spec.translucent = true;
                spec.raised = true;
                spec.visualScale = 20.0 / 32.0 * kUtilityScale;
                spec.onTap = [this] { openSettings(); };
                auto* button = new HudIconButton(spec, this);
                button->face()->setObjectName(key + QStringLiteral("-compact-visual"));
                w = button;
                break;
            }
            default: w = makeSkillSlot(b.action, b); break;
        }
        w->setObjectName(key);
        w->setGeometry(layoutBox(b));
        controls_[b.action] = w;
    }
    // Created after the buttons, so it lies on top of them where they overlap.
    joystick_ = new ControlJoystick(
        int(kJoystickSize), [this](int x, int y) { game_.setVirtualMoveInput(x, y); },
        [this] { game_.stopVirtualMoveInput(); }, this);
    joystick_->move((joystickCentre() - QPointF(kJoystickSize / 2, kJoystickSize / 2)).toPoint());

    HudIconButtonSpec close;
    close.icon = Glyph::close;
    close.label = kHideControls.in(lang_);
    close.size = int(kCloseLayout);
    close.iconSize = 20;
    close.accent = QColor(kAlertRed);
    close.alert = true;
    close.iconColor = QColor(kAlertRed);
    close.translucent = true;
    close.raised = true;
    close.visualScale = kCloseDrawn / kCloseLayout;
    close.feedbackKind = app::UiFeedbackKind::cancel;
    close.onTap = [this] { game_.controlPadVisible.setValue(false); };
    close_ = new HudIconButton(close, this);
    close_->setObjectName(QStringLiteral("control-close"));
    close_->face()->setObjectName(QStringLiteral("control-close-compact-visual"));
    const QPointF cc = joystickCentre() - QPointF(0, kCloseLift);
    close_->setGeometry(QRectF(cc.x() - kCloseLayout / 2, cc.y() - kCloseLayout / 2, kCloseLayout, kCloseLayout).toRect());
    refreshUtilityLooks();
    rebuildSetLabel();
}

QWidget* GameControlPad::makeSkillSlot(ControlAction action, const PadButton& b) {
    const auto id = catalogs::learnedSkillOfTier(game_.inventory.value().learnedSkills, QString::fromLatin1(tierOf(action)));
    // Remembered so that rebuildSkillSlots() can tell whether the slot's skill has changed; a slot
    // with no skill stores an empty string.
    skillIds_[action] = id.value_or(QString());
    if (id) return new SkillPadButton(game_, *id, int(b.layoutSize), int(b.drawnSize), lang_, this);
    // An empty slot: a dim face that takes no touches.
    auto* empty = new HudButtonChrome(int(b.layoutSize), {QColor(kCyan), false, false, true, false}, {},
                                      b.drawnSize / b.layoutSize, this);
    empty->setPaintOpacity(0.35);
    empty->setAttribute(Qt::WA_TransparentForMouseEvents);
    empty->setProperty("emptySkillSlot", true);
    return empty;
}

void GameControlPad::rebuildSkillSlots() {
    for (const PadButton& b : layout_.buttons) {
        if (!isSkill(b.action)) continue;
        const auto id =
            catalogs::learnedSkillOfTier(game_.inventory.value().learnedSkills, QString::fromLatin1(tierOf(b.action)));
        // This runs on every inventory change, so a slot whose skill is the same keeps its button
        // and whatever state that holds.
        if (id.value_or(QString()) == skillIds_[b.action]) continue;
        // Hidden at once but deleted later: deleteLater() waits for the event loop, so a handler
        // of the button that is still running keeps its object.
        if (QWidget* old = control(b.action)) {
            old->hide();
            old->deleteLater();
        }
        QWidget* w = makeSkillSlot(b.action, b);
        w->setObjectName(QStringLiteral("control-") + name(b.action));
        w->setGeometry(layoutBox(b));
        // A child added to a parent already on screen stays hidden until shown.
        w->show();
        // A new child starts on top of its siblings, so it is moved below the joystick to restore
        // the order of buildButtons().
        w->stackUnder(joystick_);
        controls_[b.action] = w;
    }
}

void GameControlPad::rebuildSetLabel() {
    const auto setId = game_.inventory.value().fullSetId();
    // Null when there is no set id or the catalog lacks it; either way the text stays empty and a
    // label still shown is removed.
    const catalogs::GearSetBonus* set = setId ? catalogs::kGearSetBonus.find(*setId) : nullptr;
    const QString text = set ? catalogs::gearSetDisplayName(*setId, lang_) : QString();
    auto* current = static_cast<SetLabel*>(setLabel_);
    if (current && current->text() == text) return;
    // Deleting null does nothing. The pointer is cleared before the early return, so the next call
    // does not read a deleted widget.
    delete setLabel_;
    setLabel_ = nullptr;
    if (!set) return;
    auto* labelWidget = new SetLabel(text, QColor::fromRgba(set->color), l10n::langCode(lang_), this);
    // Beside the gear button on the side toward the screen centre, 6 px beyond its touch box.
    const QRect gear = control(ControlAction::inventory)->geometry();
    const int s = mirrorSign(placement_);
    // QRect::right() is left + width - 1, hence the + 1. A gear box from 100 with width 48 puts
    // the label at 148 + 6 = 154; on the other side a 60 px label starts at 100 - 6 - 60 = 34 and
    // ends 6 px before the button.
    const int x = s > 0 ? gear.right() + 1 + 6 : gear.left() - 6 - labelWidget->width();
    labelWidget->move(x, gear.center().y() - labelWidget->height() / 2);
    labelWidget->show();
    setLabel_ = labelWidget;
}

// Copies each button's spec, changes two fields and sets it again, so the callbacks, sizes and
// accent from buildButtons() survive. The casts hold because buildButtons() makes both actions'
// widgets as HudIconButton.
void GameControlPad::refreshUtilityLooks() {
    if (auto* potion = static_cast<HudIconButton*>(control(ControlAction::potion))) {
        auto spec = potion->spec();
        spec.active = game_.potionBarVisible.value();
        spec.iconColor = spec.active ? std::nullopt : std::optional(QColor(kLightText));
        potion->setSpec(spec);
    }
    if (auto* hunt = static_cast<HudIconButton*>(control(ControlAction::autoHunt))) {
        auto spec = hunt->spec();
        spec.active = game_.autoCombat.value().mode == AutoCombatMode::magnetic;
        spec.iconColor = spec.active ? std::nullopt : std::optional(QColor(kLightText));
        hunt->setSpec(spec);
    }
}

void GameControlPad::openSettings() {
    // Opening the settings once ends the setup hint; the flag is written only while it is set.
    if (game_.autoSetupHint.value()) game_.autoSetupHint.setValue(false);
    if (actions_.openAutoAttackSettings) actions_.openAutoAttackSettings();
    else if (game_.onOpenAutoCombat) game_.onOpenAutoCombat();
}

// An ignored press goes on to the parent widget, so a touch between the controls is not swallowed
// by the pad.
void GameControlPad::mousePressEvent(QMouseEvent* event) { event->ignore(); }

void GameControlPad::paintEvent(QPaintEvent*) {
    // The orbit: three arcs along the attack and skill buttons, cached until the pad is rebuilt.
    const qreal dpr = devicePixelRatioF();
    // Null until the first paint, so the arcs are drawn once, at device resolution.
    if (orbit_.isNull()) {
        orbit_ = QPixmap(size() * dpr);
        orbit_.setDevicePixelRatio(dpr);
        orbit_.fill(Qt::transparent);
        QPainter p(&orbit_);
        p.setRenderHint(QPainter::Antialiasing);
        const bool mirrored = mirrorSign(placement_) > 0;
        // Angles here grow clockwise from three o'clock, while drawArc() counts counter-clockwise
        // in sixteenths of a degree, hence the minus and the 16. Mirrored, -25 becomes 400 (25
        // degrees above the right) and 120 becomes -1920, so the arc runs down the right side to 5
        // degrees past the bottom; 205 and -120 give its mirror image on the left.
        const double start = mirrored ? -25 : 205, sweep = mirrored ? 120 : -120;
        const auto arc = [&](double r, QPen pen) {
            pen.setCapStyle(Qt::RoundCap);
            p.setPen(pen);
            const QPointF c = joystickCentre();
            p.drawArc(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), int(-start * 16), int(-sweep * 16));
        };
        // Three strokes of 14, 11 and 8 px at alpha 0.04 each overlap into a glow that is densest
        // in the middle, under the thin line drawn next.
        for (int i = 3; i >= 1; --i) arc(kOrbitRadius, QPen(withAlpha(QColor(kCyan), 0.12 / 3), 5 + 3 * i));
        arc(kOrbitRadius, QPen(withAlpha(QColor(kCyan), 0.32), 1.2));
        arc(kOrbitRadius - 5, QPen(withAlpha(QColor(kAttackOrange), 0.12), 0.8));
    }
    QPainter p(this);
    p.drawPixmap(0, 0, orbit_);
}

}  // namespace hud
