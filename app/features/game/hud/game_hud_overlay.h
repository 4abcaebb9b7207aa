#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>
#include <vector>

#include "base/clock.h"
#include "base/subscription.h"
#include "features/game/hud/coach_mark.h"
#include "features/game/hud/hud_companion_link.h"
#include "features/game/hud/hud_host_actions.h"
#include "game_data/control_pad_placement.h"
#include "l10n/localized_text.h"

namespace game {
class IsoHuntGame;
}

namespace hud {

class GameControlPad;
class GamePanelAwareHudControl;
class HudMessage;
class HudStatusChip;
class NarrationSubtitleCard;
class PartyHudSlot;
class PotionQuickBar;
class RequestCards;
class SelectedPlayerBar;
class RewardToastLayer;
class TopBar;
class ZoneBannerLayer;

/// The HUD drawn over the game view while a character plays: the top bar, the spawn-protection
/// badge, the control pad (or the buttons that bring it back), the potion quick bar, the party error
/// and trade messages, the narration subtitle, the reward toasts and the zone banner, stacked in that
/// order. It fills its parent (the game view's HUD layer); presses that land on none of its controls
/// go on to the widget beneath it, the world. Each piece follows its own notifiers of the game object.
/// It also reports refused skills in a snack bar and, once per overlay, shows the auto-setup coach
/// mark on the pad's settings button with the companion's spoken guide.
class GameHudOverlay : public QWidget {
public:
    static constexpr int kGuideRetryMs = 500;
    static constexpr int kGuideMaxRetries = 40;

    /// `companion` may be null (an idle companion without subtitles).
    GameHudOverlay(game::IsoHuntGame& game, l10n::Lang lang, HudHostActions actions = {},
                   HudCompanionLink* companion = nullptr, QWidget* parent = nullptr);
    ~GameHudOverlay() override;

    game::IsoHuntGame& game() const { return game_; }
    TopBar* topBar() const { return topBar_; }
    /// The pad while it shows, else none.
    GameControlPad* controlPad() const;
    /// The pad's panel-aware wrapper (key "control-pad-panel-visibility"); also wraps the buttons
    /// shown while the pad is hidden.
    GamePanelAwareHudControl* padSlot() const { return padSlot_; }
    /// The potion bar's panel-aware wrapper (key "potion-bar-panel-visibility"), none while hidden.
    GamePanelAwareHudControl* potionSlot() const { return potionSlot_; }
    PotionQuickBar* potionBar() const;
    RewardToastLayer* rewardToasts() const { return toasts_; }
    ZoneBannerLayer* zoneBanner() const { return banner_; }
    HudStatusChip* spawnBadge() const { return spawnBadge_; }
    HudMessage* partyErrorMessage() const { return partyError_; }
    /// The party panel or badge and the party menu.
    PartyHudSlot* partySlot() const { return partySlot_; }
    /// The invitation and trade request cards.
    RequestCards& requestCards() const { return *requestCards_; }
    /// The selected player's action bar.
    SelectedPlayerBar* selectedPlayerBar() const { return selectedBar_; }
    HudMessage* tradeMessage() const { return tradeMessage_; }
    NarrationSubtitleCard* subtitleCard() const { return subtitle_; }
    bool showcaseStarted() const { return showcaseStarted_; }
    int guideAttempts() const { return guideAttempts_; }
    CoachMark* coachMark() const { return coachMark_; }
    /// The new-player onboarding card, none when the host gave no builder.
    QWidget* onboarding() const { return onboarding_; }

    /// The guide the companion speaks with the coach mark.
    static QString autoSetupGuideText(l10n::Lang lang);
    /// The coach mark's description.
    static QString autoSetupDescription(l10n::Lang lang);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void relayout();
    void rebuildPadSlot();
    void rebuildPotionSlot();
    void rebuildSpawnBadge();
    void rebuildMessage(HudMessage*& slot, const std::optional<QString>& text, unsigned accent, char16_t icon,
                        const char* key);
    void rebuildSubtitle();
    QWidget* buildPadToggleColumn();
    void placePadSlot();
    void onSkillResult();
    void maybeStartAutoSetupShowcase();
    void scheduleAutoSetupGuideVoice();
    void tryAutoSetupGuideVoice();
    void lowerHint();
    void openAutoAttackSettings();
    QWidget* widgetBelow(QPointF globalPos);
    void forward(QEvent* event);

    game::IsoHuntGame& game_;
    l10n::Lang lang_;
    HudHostActions actions_;
    std::unique_ptr<HudCompanionLink> ownCompanion_;
    HudCompanionLink* companion_;

    TopBar* topBar_ = nullptr;
    HudStatusChip* spawnBadge_ = nullptr;
    GamePanelAwareHudControl* padSlot_ = nullptr;
    GamePanelAwareHudControl* potionSlot_ = nullptr;
    PartyHudSlot* partySlot_ = nullptr;
    std::unique_ptr<RequestCards> requestCards_;
    HudMessage* partyError_ = nullptr;
    HudMessage* tradeMessage_ = nullptr;
    NarrationSubtitleCard* subtitle_ = nullptr;
    RewardToastLayer* toasts_ = nullptr;
    ZoneBannerLayer* banner_ = nullptr;
    SelectedPlayerBar* selectedBar_ = nullptr;
    QWidget* onboarding_ = nullptr;

    bool showcaseStarted_ = false;
    int guideAttempts_ = 0;
    base::ScopedTimer guideTimer_;
    QPointer<CoachMark> coachMark_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

    QPointer<QWidget> forwardTarget_;
    std::vector<base::Subscription> subscriptions_;
};

}  // namespace hud
