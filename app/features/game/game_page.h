#pragma once

#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

#include "base/clock.h"
#include "base/lifetime.h"
#include "base/subscription.h"
#include "features/game/game_page_deps.h"
#include "game_data/ai_memory.h"
#include "game_data/auto_combat_mode.h"
#include "game_data/auto_combat_session.h"
#include "l10n/localized_text.h"
#include "state/zone_session_state.h"
#include "ui/app_lifecycle.h"

class QLabel;

namespace character {
class Character;
}
namespace game2d {
class GameView;
}
namespace zone {
struct PartyInvite;
}

namespace game {

class CameraPointerInput;
class InventoryResyncDebouncer;
class IsoHuntGame;

/// The screen behind "/play/:id": enters one character into a zone. It asks the game server for an
/// enter ticket, builds the game object with every request bound to a zone command, loads and saves
/// the character's control settings, connects the zone session, binds each connected session to the
/// game, watches the connection and leaves the zone in order. It is the only bond between the game
/// object and the zone session.
class GamePage : public QWidget {
public:
    GamePage(QString id, std::shared_ptr<GamePageDeps> deps, l10n::Lang lang, QWidget* parent = nullptr);
    ~GamePage() override;

    /// The character id of the route.
    const QString& id() const { return id_; }
    /// The game object once the bootstrap has published it.
    IsoHuntGame* game() const { return game_.get(); }
    game2d::GameView* gameView() const { return gameView_; }
    /// The page's own status (shown while the zone session is idle).
    const QString& statusText() const { return statusText_; }
    /// The one-line status of the zone session as the page shows it.
    QString statusLine() const;
    /// Whether an overlay of the game view ("hud", "trade") is active.
    bool overlayActive(const QString& name) const { return activeOverlays_.contains(name); }
    QWidget* overlayWidget(const QString& name) const;
    ui::AppLifecycleListener& lifecycle() { return *lifecycle_; }

    /// The exit-request handler: asks, starts the expedition, leaves and disconnects, then answers.
    QCoro::Task<ui::AppExitResponse> onExitRequested();
    /// Leaves to the character list after the player confirms (the game's leave-to-lobby callback).
    void leaveToLobby();
    /// Reacts to an application lifecycle change.
    void didChangeAppLifecycleState(ui::AppLifecycleState state, std::int64_t atMs);

    /// How long the window-close road waits for the expedition start and the disconnect.
    static constexpr std::int64_t kExitBoundMs = 3000;
    static constexpr std::int64_t kWatchdogMs = 1000;
    static constexpr std::int64_t kAuthRefreshMs = 300'000;
    static constexpr std::int64_t kResumeCheckMs = 4000;
    static constexpr std::int64_t kResyncWindowMs = 1500;
    static constexpr int kDungeonExitSeconds = 60;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Entering (game_page_bootstrap.cpp).
    void startStep();
    QCoro::Task<> bootstrap();
    std::unique_ptr<IsoHuntGame> makeGame(const character::Character& character);
    void setHooks(IsoHuntGame& game);
    QCoro::Task<> loadControlSettings(std::shared_ptr<const state::ControlSettingsRepository> repo);
    void attachSettingListeners();
    void maybeSettleExpedition();
    QCoro::Task<> settleExpedition(std::shared_ptr<const state::ExpeditionRepository> repo);
    void restoreAutoCombat();
    void showEnteringFailure();

    // Binding and view (game_page_binding.cpp).
    void buildView();
    void layoutView();
    /// Keeps the entering screen over the world until the world shows the zone's state: the player where
    /// the first snapshot puts it, in view, and the inventory and progression in (which have at most
    /// kInventoryWaitMs more).
    void coverWorldUntilPlaced();
    void revealWorldWhenReady();
    static constexpr int kInventoryWaitMs = 2000;
    void setOverlayActive(const QString& name, bool active);
    void rebuild();
    void onSessionStateChanged(const zone::ZoneSessionState& previous, const zone::ZoneSessionState& next);
    void bindSession(std::int64_t sid);
    void publish();
    void setupPartyOnce();
    QCoro::Task<> scheduleGameEnterNarration();
    void onPartyStateChanged();

    // Callbacks (game_page_callbacks.cpp).
    QCoro::Task<bool> onPartyRequest(std::int64_t sid);
    QCoro::Task<> onPartyAccept(zone::PartyInvite invite);
    QCoro::Task<> reportUser(QString accountId, QString name, QString text);
    QCoro::Task<> blockUser(QString accountId, QString name);
    void onTradeStateChanged();
    void showSnackBar(const QString& text);

    // Watchdog, lifecycle and dialogs (game_page_watchdog.cpp).
    void startConnectionWatchdog();
    void tickConnectionWatchdog();
    void onResume();
    QCoro::Task<> refreshThenRejoinChat();
    QCoro::Task<> showDisconnectedDialog();
    QCoro::Task<> showKickDialog(zone::ZoneSessionKicked kicked);
    QCoro::Task<> showServerShutdownDialog();
    QCoro::Task<QVariant> showMessageDialog(const QString& name, const QString& title, const QString& message,
                                            const QString& button, bool filled);
    void clearFocusAndGo(const QString& location);

    // Leaving, dungeon entry and teardown (game_page_leaving.cpp).
    QCoro::Task<std::optional<bool>> confirm(const QString& name, const QString& confirmLabel,
                                             const QString& message, const QString& title);
    QCoro::Task<> leaveToLobbyAsync();
    QCoro::Task<> disconnectAll();
    QCoro::Task<> maybeStartExpedition();
    QCoro::Task<> enterDungeon(QString mapId, int arriveX, int arriveY);
    void onDungeonReadOnlyChanged();
    void startDungeonExitCountdown();
    void cancelDungeonExitCountdown();
    void dispose();

    // Sheet hooks (game_page_sheets.cpp).
    void openExclusiveSheet(GameSheetOpener opener);
    QCoro::Task<> trackSheet(GameSheetOpener opener);
    /// Registers the sheet that `show` pushes on the page's navigator until it closes.
    QCoro::Task<> trackShown(std::function<QCoro::Task<>()> show);

    base::Clock& clock() const { return *deps_->clock; }
    base::Scheduler& scheduler() const { return *deps_->scheduler; }
    zone::ZoneSessionController& zone() const { return *deps_->zone; }

    QString id_;
    std::shared_ptr<GamePageDeps> deps_;
    l10n::Lang lang_;

    QString statusText_;
    std::unique_ptr<IsoHuntGame> game_;
    game2d::GameView* gameView_ = nullptr;
    std::unique_ptr<CameraPointerInput> pointerInput_;
    QWidget* entering_ = nullptr;
    QLabel* enteringText_ = nullptr;
    QWidget* enteringSpinner_ = nullptr;
    QWidget* backButton_ = nullptr;
    QSet<QString> activeOverlays_;
    QPointer<QWidget> hudOverlay_;
    QPointer<QWidget> tradeOverlay_;
    QPointer<QWidget> vignette_;
    QPointer<QWidget> dungeonOverlay_;

    std::unique_ptr<ui::AppLifecycleListener> lifecycle_;
    base::ScopedTimer watchdogTimer_;
    base::ScopedTimer authRefreshTimer_;
    base::ScopedTimer resumeCheckTimer_;
    base::ScopedTimer dungeonExitTimer_;
    std::optional<std::int64_t> pausedAt_;
    std::optional<std::int64_t> resumedAt_;
    std::optional<std::int64_t> connectedAt_;
    bool disconnectDialogShowing_ = false;
    bool kickDialogShown_ = false;
    bool shutdownDialogShown_ = false;
    std::optional<std::int64_t> attachedSid_;
    bool enterNarrationScheduled_ = false;
    bool partySetUp_ = false;
    base::Subscription teleportSubscription_;
    base::Subscription dropSubscription_;
    std::unique_ptr<InventoryResyncDebouncer> resyncDebouncer_;
    std::optional<hud::AutoCombatMode> savedAutoCombatMode_;
    std::optional<AutoCombatSession> lastSavedAutoCombat_;
    std::optional<AiMemory> lastSavedAiMemory_;
    bool leaving_ = false;
    bool expeditionSettled_ = false;
    int dungeonRemaining_ = 0;

    zone::ZoneSessionState lastState_;
    base::Subscription sessionListener_;
    base::Subscription partyListener_;
    base::Subscription chatListener_;
    std::optional<QString> previousPartyId_;
    std::vector<base::Subscription> listHolders_;      // exchange and quest lists, replaced at each binding
    std::vector<base::Subscription> settingListeners_;  // the game's notifiers, from bootstrap step 7
    std::vector<base::Subscription> revealListeners_;   // until the world is shown
    base::ScopedTimer inventoryWaitTimer_;
    bool inventoryWaitOver_ = false;
    bool worldRevealed_ = false;
    base::Lifetime lifetime_;
};

/// The page for a "/play/:id" route, on the run's providers (found through the root navigator).
QWidget* buildGamePage(const QString& characterId);

}  // namespace game
