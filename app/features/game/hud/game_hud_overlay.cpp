/*
 * Builds the HUD layer's child widgets from the game's and companion's current values, then
 * rebuilds single pieces as their notifiers change. Most rebuilds end in relayout(), the one place
 * that positions the pieces and restores their stacking, so a new or resized piece needs no
 * placement code of its own. The layer copies its parent's geometry, and mouse and wheel events
 * that no child takes are re-sent to the widget beneath it. Separately, a one-time showcase waits
 * for a quiet moment, then puts a coach mark on the pad's settings button and has the companion
 * speak, retrying while the voice is busy.
 */
#include "features/game/hud/game_hud_overlay.h"

#include <QApplication>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "features/game/hud/coach_mark.h"
#include "features/game/hud/design/game_panel.h"
#include "features/game/hud/design/hud_glyphs.h"
#include "features/game/hud/design/hud_icon_button.h"
#include "features/game/hud/design/hud_status_chip.h"
#include "features/game/hud/design/hud_style.h"
#include "features/game/hud/game_control_pad.h"
#include "features/game/hud/hud_messages.h"
#include "features/game/hud/party_hud_slot.h"
#include "features/game/hud/potion_quick_bar.h"
#include "features/game/hud/request_cards.h"
#include "features/game/hud/reward_toast_layer.h"
#include "features/game/hud/selected_player_bar.h"
#include "features/game/hud/top_bar.h"
#include "features/game/hud/voice_closable.h"
#include "features/game/hud/voice_ui_registry.h"
#include "game_data/skill_catalog.h"
#include "ui/frame.h"
#include "ui/navigator.h"
#include "world/iso_hunt_game.h"

namespace hud {

namespace {

// Shared by the pad and potion wrappers, so both dim to the same level.
constexpr double kDimmedOpacity = 0.22;

constexpr l10n::LocalizedText kShowControls{
    .en = "Show controls", .ko = "컨트롤 표시", .ja = "操作パッドを表示", .zh = "显示操作面板"};
constexpr l10n::LocalizedText kCoachAutoAttack{.en = "Auto-attack", .ko = "자동 공격", .ja = "自動攻撃", .zh = "自动攻击"};
constexpr l10n::LocalizedText kCoachDescription{.en = "Tap to set auto-attack & potions",
                                                .ko = "눌러서 자동 공격·물약 설정",
                                                .ja = "タップで自動攻撃・ポーション設定",
                                                .zh = "点击设置自动攻击与药水"};
constexpr l10n::LocalizedText kCoachGuide{
    .en = "Tap this gear icon to set up auto-hunting after you arrive. First, choose the search range for how far to "
          "look for nearby monsters. Second, set potions to be used automatically when your health runs low.",
    .ko = "여기 이 톱니바퀴 아이콘을 누르면 도착 후 자동 사냥을 설정할 수 있어. 첫째, 주변 몬스터를 얼마나 넓게 "
          "찾아다닐지 탐색 거리를 정하고, 둘째, 체력이 부족할 때 물약을 자동으로 마시도록 설정할 수 있어.",
    .ja = "この歯車のアイコンを押すと、到着後の自動狩りを設定できるよ。まず、周りのモンスターをどれくらい広く探すか、"
          "探索距離を決めてね。次に、体力が減ったときにポーションを自動で飲むように設定できるよ。",
    .zh = "点击这个齿轮图标，就可以设置到达后的自动狩猎。第一，选择搜索距离，决定要在多大范围内寻找周围的怪物。"
          "第二，可以设置在生命值不足时自动喝药水。"};

/// Top-left point of a piece of `size` at vertical alignment `a` (-1 top .. 1 bottom), centred across.
QPoint aligned(QSize layer, QSize size, double a) {
    // The free height is scaled by (a + 1) / 2 and cut to a whole pixel: in a layer 600 high, a
    // piece 43 high at -0.35 gets y = 557 * 0.65 / 2 = 181. A piece larger than the layer gets a
    // negative offset, which still centres it across.
    return {(layer.width() - size.width()) / 2, int((layer.height() - size.height()) * (a + 1) / 2)};
}

}  // namespace

QString GameHudOverlay::autoSetupGuideText(l10n::Lang lang) { return kCoachGuide.in(lang); }
QString GameHudOverlay::autoSetupDescription(l10n::Lang lang) { return kCoachDescription.in(lang); }

GameHudOverlay::GameHudOverlay(game::IsoHuntGame& game, l10n::Lang lang, HudHostActions actions,
                               HudCompanionLink* companion, QWidget* parent)
    : QWidget(parent), game_(game), lang_(lang), actions_(std::move(actions)) {
    setObjectName(QStringLiteral("game-hud-overlay"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    // The rest of the class uses companion_ without a null check, so a missing link is replaced by
    // one this object owns. A link passed in is not owned and is used for the overlay's whole
    // life.
    if (!companion) {
        ownCompanion_ = std::make_unique<HudCompanionLink>();
        companion = ownCompanion_.get();
    }
    companion_ = companion;
    // What the HUD opens outside itself hides the companion's microphone while open, and a voice
    // command may close it.
    actions_.openGuide = voiceClosable(this, std::move(actions_.openGuide));
    actions_.openBoard = voiceClosable(this, std::move(actions_.openBoard));
    actions_.openAutoAttackSettings = voiceClosable(this, std::move(actions_.openAutoAttackSettings));
    actions_.openDirectMessage = voiceClosable(this, std::move(actions_.openDirectMessage));
    if (parent) {
        // The filter reports later parent resizes only, so the present size is taken over by hand.
        parent->installEventFilter(this);
        setGeometry(parent->rect());
    }

    // The top bar, toasts and banner must exist before the first rebuild call below: relayout()
    // uses these three without a null check, while it tests the other pieces first.
    topBar_ = new TopBar(game_, lang_, actions_, this);
    toasts_ = new RewardToastLayer(game_, this);
    banner_ = new ZoneBannerLayer(game_, lang_, this);
    rebuildSpawnBadge();
    rebuildPadSlot();
    rebuildPotionSlot();
    partySlot_ = new PartyHudSlot(game_, lang_, this);
    requestCards_ = std::make_unique<RequestCards>(game_, lang_, this, [this] { relayout(); });
    rebuildMessage(partyError_, game_.partyError.value(), kAlertRed, Glyph::warning, "party-error-message");
    rebuildMessage(tradeMessage_, game_.tradeToast.value(), kPurple, Glyph::swapHoriz, "trade-message");
    rebuildSubtitle();
    selectedBar_ = new SelectedPlayerBar(game_, lang_, {actions_.blockIfGuest, actions_.openDirectMessage}, this);
    if (actions_.makeOnboarding) onboarding_ = actions_.makeOnboarding(this);

    // The state so far was read directly from the notifiers; from here on, changes arrive through
    // these listeners. Their callbacks capture this, so the subscriptions are kept in a member and
    // dropped first among the HUD's parts in the destructor.
    subscriptions_.push_back(game_.shieldSec.listen([this](int) { rebuildSpawnBadge(); }));
    subscriptions_.push_back(game_.controlPadVisible.listen([this](bool) { rebuildPadSlot(); }));
    // Both slots depend on the placement, since the potion bar stands on the side opposite the
    // pad.
    subscriptions_.push_back(game_.controlPadPlacement.listen([this](ControlPadPlacement) {
        rebuildPadSlot();
        rebuildPotionSlot();
    }));
    subscriptions_.push_back(game_.potionBarVisible.listen([this](bool) { rebuildPotionSlot(); }));
    subscriptions_.push_back(game_.partyError.listen([this](const std::optional<QString>& text) {
        rebuildMessage(partyError_, text, kAlertRed, Glyph::warning, "party-error-message");
    }));
    subscriptions_.push_back(game_.tradeToast.listen([this](const std::optional<QString>& text) {
        rebuildMessage(tradeMessage_, text, kPurple, Glyph::swapHoriz, "trade-message");
    }));
    subscriptions_.push_back(companion_->subtitle.listen([this](const auto&) { rebuildSubtitle(); }));
    subscriptions_.push_back(game_.lastSkillResult.listen([this](const auto&) { onSkillResult(); }));

    // Each of these changes may be the one that meets the last open condition of the showcase, so
    // each simply tries again; showcaseStarted_ lets only one attempt through.
    const auto showcase = [this] { maybeStartAutoSetupShowcase(); };
    subscriptions_.push_back(game_.autoSetupHint.listen([showcase](bool) { showcase(); }));
    subscriptions_.push_back(game_.onboardingPending.listen([showcase](bool) { showcase(); }));
    subscriptions_.push_back(game_.level.listen([showcase](int) { showcase(); }));
    subscriptions_.push_back(VoiceUiRegistry::revision().listen([showcase](int) { showcase(); }));
    subscriptions_.push_back(companion_->subtitle.listen([showcase](const auto&) { showcase(); }));
    subscriptions_.push_back(companion_->voiceIdle.listen([showcase](bool) { showcase(); }));
    relayout();
    maybeStartAutoSetupShowcase();
}

// Order matters here. The alive flag, the timer and the subscriptions go first, so no late
// callback reaches a half-destroyed overlay. The request cards, party slot and selected-player bar
// are then deleted while the members are still valid; the remaining child widgets go later, in
// QWidget's destructor, after this class's members are gone.
GameHudOverlay::~GameHudOverlay() {
    *alive_ = false;
    guideTimer_.cancel();
    subscriptions_.clear();
    requestCards_.reset();
    delete partySlot_;
    delete selectedBar_;
    // The coach mark was given the window, not this overlay, so it is deleted here. The QPointer
    // is null if it has already gone, and deleting null does nothing.
    delete coachMark_.data();
}

// The slot wraps either the pad or the column of two buttons, so the cast is checked and gives
// null for the column. Callers use that null to tell the two cases apart.
GameControlPad* GameHudOverlay::controlPad() const {
    return padSlot_ ? dynamic_cast<GameControlPad*>(padSlot_->child()) : nullptr;
}

// A plain cast is enough because rebuildPotionSlot() puts nothing but a PotionQuickBar in this
// slot.
PotionQuickBar* GameHudOverlay::potionBar() const {
    return potionSlot_ ? static_cast<PotionQuickBar*>(potionSlot_->child()) : nullptr;
}

// --- Layers ---------------------------------------------------------------------------------------

void GameHudOverlay::rebuildSpawnBadge() {
    const int seconds = game_.shieldSec.value();
    // Below one second the badge is removed altogether; a later positive value builds a new one.
    if (seconds < 1) {
        delete spawnBadge_;
        spawnBadge_ = nullptr;
        return;
    }
    const QString text = spawnProtectionText(lang_, seconds);
    if (!spawnBadge_) {
        spawnBadge_ = new HudStatusChip(Glyph::shield, text, QColor(kGreen), false, l10n::langCode(lang_), this);
        spawnBadge_->setObjectName(QStringLiteral("spawn-protection-badge"));
        spawnBadge_->setAttribute(Qt::WA_TransparentForMouseEvents);
        spawnBadge_->show();
        // A new child starts on top of its siblings; the layout pass puts the badge back in its
        // place in the stack.
        relayout();
    } else {
        spawnBadge_->setLabel(text);
    }
    // A changed label may change the badge's width, so it is centred again on every tick without a
    // full layout: a badge 120 wide in a layer 800 wide goes to x = 340.
    spawnBadge_->move((width() - spawnBadge_->width()) / 2, 96);
}

QWidget* GameHudOverlay::buildPadToggleColumn() {
    auto* column = new QWidget;
    column->setObjectName(QStringLiteral("control-pad-hidden-buttons"));
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    HudIconButtonSpec autoHunt;
    autoHunt.icon = Glyph::autorenew;
    autoHunt.label = kCoachAutoAttack.in(lang_);
    autoHunt.size = 46;
    autoHunt.iconSize = 18;
    autoHunt.accent = QColor(kBadgeAmber);
    autoHunt.feedbackKind = app::UiFeedbackKind::toggle;
    autoHunt.onTap = [this] { game_.toggleMagnetic(); };
    auto* quick = new HudIconButton(autoHunt);
    quick->setObjectName(QStringLiteral("auto-hunt-quick-button"));
    // Copies the button's current spec and changes only the active state and icon colour, so the
    // label, sizes and tap handler set above survive each update.
    const auto followMode = [this, quick] {
        HudIconButtonSpec spec = quick->spec();
        spec.active = game_.autoCombat.value().mode == AutoCombatMode::magnetic;
        spec.iconColor = spec.active ? std::optional(QColor(0xFF171B20)) : std::nullopt;
        quick->setSpec(spec);
    };
    followMode();
    // The subscription lives exactly as long as the button: the handler of the destroyed signal
    // holds it and releases it there. Without that, followMode would go on using a deleted button
    // after the column is replaced.
    auto sub = std::make_shared<base::Subscription>(
        game_.autoCombat.listen([followMode](const game::AutoCombatSession&) { followMode(); }));
    QObject::connect(quick, &QObject::destroyed, [sub]() mutable { sub.reset(); });
    HudIconButtonSpec show;
    show.icon = Glyph::gamepad;
    show.label = kShowControls.in(lang_);
    show.size = 46;
    show.iconSize = 19;
    show.accent = QColor(kBadgeAmber);
    show.active = true;
    show.iconColor = QColor(0xFF171B20);
    show.onTap = [this] { game_.controlPadVisible.setValue(true); };
    auto* showButton = new HudIconButton(show);
    showButton->setObjectName(QStringLiteral("show-controls-button"));
    quick->setFixedSize(46, 46);
    showButton->setFixedSize(46, 46);
    layout->addWidget(quick);
    layout->addWidget(showButton);
    // Two buttons of 46 and the gap of 8 make 100. The size is fixed here because rebuildPadSlot()
    // reads it right away, before the layout has run.
    column->setFixedSize(46, 46 * 2 + 8);
    return column;
}

void GameHudOverlay::rebuildPadSlot() {
    // A rebuild can start from a tap inside this very slot, as with the show-controls button, so
    // the old slot is hidden at once but deleted later, when its handler has returned.
    if (padSlot_) {
        padSlot_->hide();
        padSlot_->deleteLater();
    }
    QWidget* content = game_.controlPadVisible.value()
                           ? static_cast<QWidget*>(new GameControlPad(game_, game_.controlPadPlacement.value(), lang_,
                                                                     [this] {
                                                                         // The pad gets a copy of the actions whose settings
                                                                         // entry leads to this overlay's
                                                                         // openAutoAttackSettings(), and so also gets its
                                                                         // fallback to the game's own handler.
                                                                         HudHostActions a = actions_;
                                                                         a.openAutoAttackSettings = [this] {
                                                                             openAutoAttackSettings();
                                                                         };
                                                                         return a;
                                                                     }()))
                           : buildPadToggleColumn();
    padSlot_ = new GamePanelAwareHudControl(content, kDimmedOpacity, this);
    padSlot_->setObjectName(QStringLiteral("control-pad-panel-visibility"));
    padSlot_->resize(content->size());
    padSlot_->show();
    relayout();
}

void GameHudOverlay::rebuildPotionSlot() {
    // Unlike the pad slot, this one may stay empty, so the pointer is cleared before the
    // visibility is read; relayout() and potionBar() take null as no bar.
    if (potionSlot_) {
        potionSlot_->hide();
        potionSlot_->deleteLater();
        potionSlot_ = nullptr;
    }
    if (game_.potionBarVisible.value()) {
        auto* bar = new PotionQuickBar(game_, padOnLeft(game_.controlPadPlacement.value()), lang_,
                                       [this] { openAutoAttackSettings(); });
        potionSlot_ = new GamePanelAwareHudControl(bar, kDimmedOpacity, this);
        potionSlot_->setObjectName(QStringLiteral("potion-bar-panel-visibility"));
        potionSlot_->show();
    }
    relayout();
}

void GameHudOverlay::rebuildMessage(HudMessage*& slot, const std::optional<QString>& text, unsigned accent,
                                    char16_t icon, const char* key) {
    // The slot is a reference to the member itself, so one function serves both messages. The old
    // message is always dropped, and a missing or empty text leaves null behind.
    delete slot;
    slot = nullptr;
    if (text && !text->isEmpty()) {
        slot = new HudMessage(*text, QColor::fromRgba(accent), icon, lang_, this);
        slot->setObjectName(QLatin1String(key));
        slot->show();
    }
    // Runs after the slot is set, since relayout() reaches the message through the member, where
    // it is fitted to the layer's width and placed.
    relayout();
}

void GameHudOverlay::rebuildSubtitle() {
    const auto& current = companion_->subtitle.value();
    // The serial, not the text, identifies a subtitle: a notification with the serial already
    // shown keeps the card, while the same text under a new serial builds a new one.
    if (subtitle_ && current && subtitle_->serial() == current->serial) return;
    delete subtitle_;
    subtitle_ = nullptr;
    if (current) {
        subtitle_ = new NarrationSubtitleCard(
            current->text, current->serial,
            [this] {
                if (companion_->hideSubtitle) companion_->hideSubtitle();
                else companion_->subtitle.setValue(std::nullopt);
            },
            lang_, this);
        subtitle_->show();
    }
    relayout();
}

void GameHudOverlay::placePadSlot() {
    if (!padSlot_) return;
    // The pad's box is placed; the room beside it for its drawing lies past the side margin.
    const int overflow = controlPad() ? GameControlPad::kOverflow : 0;
    // Leaves the width of the box alone, without the drawing room. The button column has no such
    // room, so its overflow is 0.
    const QSize s = padSlot_->size() - QSize(overflow, 0);
    const bool left = padOnLeft(game_.controlPadPlacement.value());
    const ControlPadPlacement p = game_.controlPadPlacement.value();
    const bool bottom = p == ControlPadPlacement::rightBottom || p == ControlPadPlacement::leftBottom;
    // Either way the box ends up 12 px from its edge. With a slot 330 wide in a layer of 800, the
    // left case gives x = -18, and the box, 30 px into the widget, starts at 12. The right case
    // gives x = 488, the box ends at 788, and the drawing room runs on past the edge.
    const int x = left ? 12 - overflow : width() - 12 - s.width();
    // Bottom placements keep 16 px below the pad, the others centre it: a slot 240 high in a layer
    // 600 high gets y = 344 or y = 180.
    const int y = bottom ? height() - 16 - s.height() : (height() - s.height()) / 2;
    padSlot_->move(x, y);
}

// Safe to call at any point after the first three layers exist, and it may be repeated freely,
// since each position is worked out afresh from the current sizes.
void GameHudOverlay::relayout() {
    const QSize layer = size();
    // With no area there is nothing to place; resizeEvent() calls again once the layer has a size.
    if (layer.isEmpty()) return;
    topBar_->move(8, 8);
    // Takes off the 8 px margin on both sides; the lower bound keeps a layer narrower than 16 from
    // giving a negative width.
    topBar_->relayout(std::max(0, layer.width() - 16));
    if (spawnBadge_) spawnBadge_->move((layer.width() - spawnBadge_->width()) / 2, 96);
    placePadSlot();
    if (potionSlot_) {
        // The wrapper takes its bar's present size first, because the position below is measured
        // from the wrapper's right and bottom edges.
        potionSlot_->resize(potionSlot_->child()->size());
        const bool left = padOnLeft(game_.controlPadPlacement.value());
        const QSize s = potionSlot_->size();
        potionSlot_->move(left ? layer.width() - 12 - s.width() : 12, layer.height() - 10 - s.height());
    }
    if (partySlot_) partySlot_->place();
    if (requestCards_) requestCards_->relayout(layer.width());
    if (partyError_) {
        partyError_->fitTo(layer.width());
        partyError_->move(aligned(layer, partyError_->size(), -0.35));
    }
    if (subtitle_) subtitle_->placeIn(layer);
    if (tradeMessage_) {
        tradeMessage_->fitTo(layer.width());
        tradeMessage_->move(aligned(layer, tradeMessage_->size(), -0.2));
    }
    // The toasts are told which area the pad covers, in overlay coordinates. For the pad this is
    // its box without the drawing room, rounded outwards to whole pixels; for the button column it
    // is the whole slot. It must be set before the toasts are laid out.
    std::optional<QRect> padBox;
    if (const GameControlPad* pad = controlPad()) padBox = pad->box().toAlignedRect().translated(padSlot_->pos());
    else if (padSlot_) padBox = padSlot_->geometry();
    toasts_->setPadBox(padBox);
    toasts_->relayout(layer);
    banner_->relayout(layer);
    if (selectedBar_) selectedBar_->place(layer);
    // Keep the stacking order of the layers, whichever was rebuilt last.
    RequestCard* noCard = nullptr;
    const RequestCards* cards = requestCards_.get();
    // Each raise() puts a widget above all its siblings, so the list runs from bottom to top and
    // the selected-player bar ends up highest. A new layer has to be added here, or it will sink
    // below the others.
    for (QWidget* w : std::initializer_list<QWidget*>{
             topBar_, spawnBadge_, padSlot_, potionSlot_, partySlot_, cards ? cards->inviteCard() : noCard,
             cards ? cards->leadInviteCard() : noCard, partyError_, subtitle_,
             cards ? cards->tradeRequestCard() : noCard, tradeMessage_, toasts_, banner_, onboarding_, selectedBar_})
        if (w) w->raise();
}

void GameHudOverlay::resizeEvent(QResizeEvent*) { relayout(); }

bool GameHudOverlay::eventFilter(QObject* watched, QEvent* event) {
    // The new geometry leads to resizeEvent() and from there to relayout(). The event is only
    // observed: the parent still handles it.
    if (watched == parentWidget() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

// --- Skill refusals -------------------------------------------------------------------------------

void GameHudOverlay::onSkillResult() {
    const auto& result = game_.lastSkillResult.value();
    // Successful casts and a cleared result show nothing.
    if (!result || result->ok) return;
    ui::Navigator* navigator = ui::Navigator::of(this);
    // The snack bar belongs to the navigator, so without one the refusal is dropped silently.
    if (!navigator) return;
    ui::SnackBar bar;
    bar.text = catalogs::skillFailText(lang_, result->reason);
    bar.durationMs = 1000;
    bar.objectName = QStringLiteral("skill-refused-snack-bar");
    navigator->showSnackBar(bar);
}

// --- Auto-setup showcase --------------------------------------------------------------------------

void GameHudOverlay::maybeStartAutoSetupShowcase() {
    // All conditions are tested together on each call, and a failed one costs nothing, as a later
    // notification tries again.
    if (showcaseStarted_) return;
    if (!game_.autoSetupHint.value() || !game_.controlPadVisible.value()) return;
    // A pending onboarding holds the showcase back only up to level 4; from level 5 on it no
    // longer matters.
    if (game_.level.value() <= 4 && game_.onboardingPending.value()) return;
    // The guide is spoken, so it waits until the voice is idle, no subtitle is up and no
    // voice-closable sheet is open.
    if (!companion_->voiceIdle.value() || companion_->subtitle.value() || VoiceUiRegistry::hasOpenSheet()) return;
    // Set before the callback is queued, so notifications that arrive before the frame ends cannot
    // queue a second one.
    showcaseStarted_ = true;
    std::weak_ptr<bool> alive = alive_;
    ui::Frame::addPostFrameCallback([this, alive] {
        // The overlay may be destroyed before the frame ends. The flag is then false or already
        // freed, and both are tested before any member is touched.
        if (alive.expired() || !*alive.lock()) return;
        // Looked up now rather than captured, since the pad may have been rebuilt or hidden since
        // the callback was queued. Without a pad there is no coach mark, but the spoken guide
        // still follows.
        GameControlPad* pad = controlPad();
        if (pad && window()) {
            CoachMark::Callbacks callbacks{[this] { lowerHint(); }, [this] { lowerHint(); }, [this] { lowerHint(); }};
            coachMark_ = new CoachMark(pad->settingsButton(), autoSetupDescription(lang_), callbacks,
                                       [this] { openAutoAttackSettings(); }, window());
        }
        scheduleAutoSetupGuideVoice();
    });
}

void GameHudOverlay::scheduleAutoSetupGuideVoice() {
    guideAttempts_ = 0;
    tryAutoSetupGuideVoice();
}

void GameHudOverlay::tryAutoSetupGuideVoice() {
    // Keeps at most one retry pending, whichever way this is entered.
    guideTimer_.cancel();
    if (!companion_->voiceIdle.value()) {
        // The count before the increment is compared, so values 0 to 39 each start a timer and the
        // 41st busy check gives up: 40 waits of 500 ms, about 20 seconds in all.
        const int taken = guideAttempts_++;
        if (taken < kGuideMaxRetries)
            guideTimer_.startSingleShot(game_.scheduler(), kGuideRetryMs, [this] { tryAutoSetupGuideVoice(); });
        return;
    }
    // A link without a speak function, possible when the overlay made its own, ends the guide here
    // without a retry.
    if (companion_->speak) companion_->speak(autoSetupGuideText(lang_));
}

void GameHudOverlay::lowerHint() { game_.autoSetupHint.setValue(false); }

void GameHudOverlay::openAutoAttackSettings() {
    // The host's action wins over the game's own handler; with neither set, the press does
    // nothing.
    if (actions_.openAutoAttackSettings) actions_.openAutoAttackSettings();
    else if (game_.onOpenAutoCombat) game_.onOpenAutoCombat();
}

// --- Presses in the gaps go on to the world -------------------------------------------------------

QWidget* GameHudOverlay::widgetBelow(QPointF globalPos) {
    QWidget* host = parentWidget();
    if (!host) return nullptr;
    // childAt() passes over widgets that are transparent for mouse events, so the overlay hides
    // itself from this one search. The attribute must be taken back at once, or the overlay's own
    // controls would stop getting presses.
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
    QWidget* below = host->childAt(host->mapFromGlobal(globalPos).toPoint());
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
    // Where no other child lies under the point, the parent itself receives the event.
    return below ? below : host;
}

void GameHudOverlay::forward(QEvent* event) {
    if (event->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        // Wheel events have no press to follow, so each one looks for its own target, and the
        // position is converted to that widget's coordinates.
        QWidget* target = widgetBelow(wheel->globalPosition());
        if (!target) return;
        QWheelEvent copy(target->mapFromGlobal(wheel->globalPosition()), wheel->globalPosition(), wheel->pixelDelta(),
                         wheel->angleDelta(), wheel->buttons(), wheel->modifiers(), wheel->phase(), wheel->inverted());
        QApplication::sendEvent(target, &copy);
        return;
    }
    auto* mouse = static_cast<QMouseEvent*>(event);
    // The target is chosen on a press and kept for the moves and the release, so a drag that
    // leaves the widget still ends where it began. Qt sends a double click in place of the second
    // press, so it chooses a target too.
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
        forwardTarget_ = widgetBelow(mouse->globalPosition());
    QWidget* target = forwardTarget_.data();
    // There is no target before a press, or when the pressed widget was deleted during the drag,
    // which the QPointer shows as null. Ignoring the event lets Qt offer it to the parent.
    if (!target) {
        event->ignore();
        return;
    }
    QMouseEvent copy(mouse->type(), target->mapFromGlobal(mouse->globalPosition()), mouse->scenePosition(),
                     mouse->globalPosition(), mouse->button(), mouse->buttons(), mouse->modifiers(),
                     mouse->pointingDevice());
    QApplication::sendEvent(target, &copy);
    event->accept();
    // On a release, buttons() lists those still held, so with two buttons down the target is kept
    // until the last one is let go.
    if (event->type() == QEvent::MouseButtonRelease && mouse->buttons() == Qt::NoButton) forwardTarget_.clear();
}

void GameHudOverlay::mousePressEvent(QMouseEvent* event) { forward(event); }
void GameHudOverlay::mouseMoveEvent(QMouseEvent* event) { forward(event); }
void GameHudOverlay::mouseReleaseEvent(QMouseEvent* event) { forward(event); }
void GameHudOverlay::mouseDoubleClickEvent(QMouseEvent* event) { forward(event); }
void GameHudOverlay::wheelEvent(QWheelEvent* event) { forward(event); }

}  // namespace hud
