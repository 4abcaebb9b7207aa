// The game page's exit roads, the dungeon switch after a teleport, the read-only countdown and the
// teardown.
#include <QApplication>
#include <coroutine>

#include "base/log.h"
#include "features/game/game_page.h"
#include "features/game/game_page_dialogs.h"
#include "features/game/game_page_texts.h"
#include "features/game/inventory_resync_debouncer.h"
#include "game2d/view/game_view.h"
#include "game_data/world_metrics.h"
#include "state/character_repository.h"
#include "state/expedition_repository.h"
#include "state/party_controller.h"
#include "state/zone_session_controller.h"
#include "ui/navigator.h"
#include "world/iso_hunt_game.h"
#include "world/iso_hunt_world.h"
#include "world/render/camera_pointer_input.h"
#include "world/render/player_component.h"

namespace game {

namespace {

/// Waits for a piece of work, but at most a bound: the waiter goes on at whichever comes first, and
/// the work carries on by itself when the bound wins.
class BoundedWait {
public:
    // The work starts at once, not at the co_await, since QCoro tasks run eagerly. Both the work
    // and the timer hold the shared state, so whichever comes second can still call finish after
    // this object is gone.
    BoundedWait(base::Scheduler& scheduler, std::int64_t boundMs, std::function<QCoro::Task<>()> work)
        : state_(std::make_shared<State>()) {
        run(std::move(work), state_);
        scheduler.singleShot(boundMs, [state = state_] { finish(state); });
    }
    // Work that ended inside the constructor has already set the flag, so the waiter does not
    // suspend; no one would be left to resume it before the timer, which then finds the flag set.
    bool await_ready() const noexcept { return state_->finished; }
    void await_suspend(std::coroutine_handle<> handle) { state_->waiter = handle; }
    void await_resume() const noexcept {}

private:
    struct State {
        bool finished = false;
        std::coroutine_handle<> waiter;
    };
    static void finish(const std::shared_ptr<State>& state) {
        if (state->finished) return;
        // The flag is set and the handle taken out before resuming, because the resumed coroutine
        // may run to its end within this call. The later of the two callers then returns at the
        // check above.
        state->finished = true;
        if (auto waiter = std::exchange(state->waiter, {})) waiter.resume();
    }
    // The callable is a parameter so that it lives in this coroutine's frame: a lambda coroutine
    // reads its captures through the callable, which must outlast its suspensions.
    static QCoro::Task<> run(std::function<QCoro::Task<>()> work, std::shared_ptr<State> state) {
        co_await work();
        finish(state);
    }
    std::shared_ptr<State> state_;
};

}  // namespace

// Gives true for the confirm button, false for cancel, and none when there is no navigator or the
// dialog closes without a bool. The name also forms the button names: "exitDialog" yields
// "exitDialogCancel" and "exitDialogConfirm".
QCoro::Task<std::optional<bool>> GamePage::confirm(const QString& name, const QString& confirmLabel,
                                                   const QString& message, const QString& title) {
    ui::Navigator* navigator = ui::Navigator::of(this);
    if (!navigator) co_return std::nullopt;
    QWidget* dialog = buildGameDialog(name, title, message,
                                      {{name + QStringLiteral("Cancel"), game_page_texts::kCancel.in(lang_), false, false},
                                       {name + QStringLiteral("Confirm"), confirmLabel, true, true}});
    ui::RouteResult shown = navigator->showDialog(dialog, name, false);
    const QVariant answer = co_await shown;
    if (answer.typeId() != QMetaType::Bool) co_return std::nullopt;
    co_return answer.toBool();
}

// Lets the program end at once when a departure is already under way or no client is connected.
// Otherwise only an explicit yes goes on; both false and none from confirm keep the program open.
QCoro::Task<ui::AppExitResponse> GamePage::onExitRequested() {
    if (leaving_) co_return ui::AppExitResponse::exit;
    if (!zone().client()) co_return ui::AppExitResponse::exit;
    const base::LifetimeGuard guard = lifetime_.guard();
    const std::optional<bool> confirmed = co_await confirm(
        QStringLiteral("exitDialog"), game_page_texts::kExitConfirm.in(lang_), game_page_texts::kExitMessage.in(lang_),
        game_page_texts::kExitTitle.in(lang_));
    if (!guard) co_return ui::AppExitResponse::exit;
    if (confirmed != true) co_return ui::AppExitResponse::cancel;
    leaving_ = true;
    // The program is about to end: a slow server must not hold the window open for long.
    // Built as locals: temporaries inside a co_await expression are not safe with every compiler.
    std::function<QCoro::Task<>()> work = [this, guard]() -> QCoro::Task<> {
        // The expedition is started before the disconnection. The guard is tested before each step
        // because the work may outlive the wait, and with it the page.
        if (guard) co_await maybeStartExpedition();
        if (guard) co_await disconnectAll();
    };
    BoundedWait bounded(scheduler(), kExitBoundMs, std::move(work));
    co_await bounded;
    co_return ui::AppExitResponse::exit;
}

// The returned task is dropped on purpose: the coroutine carries on without its task object.
void GamePage::leaveToLobby() { leaveToLobbyAsync(); }

QCoro::Task<> GamePage::leaveToLobbyAsync() {
    if (leaving_) co_return;
    const base::LifetimeGuard guard = lifetime_.guard();
    const std::optional<bool> confirmed = co_await confirm(
        QStringLiteral("leaveDialog"), game_page_texts::kLeaveConfirm.in(lang_), game_page_texts::kLeaveMessage.in(lang_),
        game_page_texts::kLeaveTitle.in(lang_));
    // The flag is read again because an exit may have been confirmed while this dialog was open;
    // the two roads must not both tear the session down.
    if (!guard || confirmed != true || leaving_) co_return;
    leaving_ = true;
    if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
    co_await disconnectAll();
    if (!guard) co_return;
    if (deps_->go) deps_->go(QStringLiteral("/characters"));
}

QCoro::Task<> GamePage::disconnectAll() {
    // Captured so the whole road finishes even when the page goes meanwhile.
    const std::shared_ptr<zone::ZoneSessionController> session = deps_->zone;
    // The trade cancellation needs a live client, so it is sent before the session is
    // disconnected.
    if (game_ && game_->trade.value().has_value())
        if (zone::V5ZoneClient* client = session->client()) client->sendTradeCancel();
    if (deps_->party) deps_->party->leaveParty();
    co_await session->disconnect();
}

QCoro::Task<> GamePage::maybeStartExpedition() {
    if (!game_ || !game_->expeditionEnabled()) co_return;
    auto repo = deps_->expeditionRepository ? deps_->expeditionRepository() : nullptr;
    if (!repo) co_return;
    co_await repo->start(id_);
}

// Changes maps by replacing the session: disconnect, leave the party, fetch a fresh ticket,
// connect with the target map, and only then switch the local world. If the ticket or the
// connection fails, the world stays on its old map and the disconnected dialog is shown. The guard
// is tested after every wait because the page may go in between.
QCoro::Task<> GamePage::enterDungeon(QString mapId, int arriveX, int arriveY) {
    auto characters = deps_->characterRepository ? deps_->characterRepository() : nullptr;
    if (!game_ || !characters) co_return;
    const base::LifetimeGuard guard = lifetime_.guard();
    const std::shared_ptr<zone::ZoneSessionController> session = deps_->zone;
    co_await session->disconnect();
    if (!guard) co_return;
    if (deps_->party) deps_->party->leaveParty();
    game_->resetPartyCachesForMapChange();

    const nakama::Result<state::CharacterEnterTicket> entered = co_await characters->enter(id_);
    if (!guard) co_return;
    if (!entered) {
        base::logLine(QStringLiteral("game"),
                      QStringLiteral("enterDungeon(%1) 실패: %2").arg(mapId, entered.failure().text()));
        showDisconnectedDialog();
        co_return;
    }
    const state::CharacterEnterTicket& ticket = entered.value();
    zone::ZoneConnectRequest request{ticket.accountId, ticket.character.id(), ticket.character.name(),
                                     ticket.nonce, ticket.udpAddr};
    request.appearance = ticket.character.gender() == character::CharacterGender::female ? 1 : 0;
    request.mapId = mapId;
    request.arriveX = arriveX;
    request.arriveY = arriveY;
    const bool connected = co_await session->connect(std::move(request));
    if (!guard) co_return;
    if (!connected) {
        base::logLine(QStringLiteral("game"),
                      QStringLiteral("enterDungeon(%1) 서버 재연결 실패 — 맵 전환 취소(서버-클라 정합 유지)").arg(mapId));
        // A failed reconnection is a lost connection: the dialog, then the character list.
        showDisconnectedDialog();
        co_return;
    }
    // The server's assignment wins over the requested map, so the client shows the map the server
    // put the character on. The requested id is used only when none was assigned.
    const QString target = session->assignedMapId().value_or(mapId);
    if (target != mapId)
        base::logLine(QStringLiteral("game"),
                      QStringLiteral("enterDungeon(%1): 서버가 %2 로 배정 — 그 맵으로 전환(RC3 정합)").arg(mapId, target));
    co_await game_->isoWorld().switchMapTo(target);
    if (!guard || !game_) co_return;
    // Automatic combat and local movement begun on the old map must not carry on in the new one.
    game_->setAutoCombatMode(hud::AutoCombatMode::off);
    if (PlayerComponent* player = game_->player()) player->cancelLocalMovement();
}

void GamePage::onDungeonReadOnlyChanged() {
    if (!game_) return;
    if (game_->dungeonReadOnly.value()) {
        startDungeonExitCountdown();
        const int gate = core::WorldMetrics::instance().activeMap.readOnlyMaxLevel;
        // The gate is the highest level still kept read-only, so the required level is one more: a
        // gate of 10 reports 11. A gate of zero or below triggers no narration.
        if (gate > 0 && deps_->companion.onDungeonBlocked) deps_->companion.onDungeonBlocked(*game_, gate + 1);
    } else {
        cancelDungeonExitCountdown();
    }
}

// The full value is published at once, and the timer then lowers it each second. Starting from 3,
// the game sees 3, 2, 1, 0, and the timer stops itself on reaching 0. The callback does nothing
// else at the end.
void GamePage::startDungeonExitCountdown() {
    dungeonRemaining_ = kDungeonExitSeconds;
    game_->dungeonExitCountdown.setValue(kDungeonExitSeconds);
    dungeonExitTimer_.startPeriodic(scheduler(), 1000, [this] {
        --dungeonRemaining_;
        if (game_) game_->dungeonExitCountdown.setValue(std::max(0, dungeonRemaining_));
        if (dungeonRemaining_ < 1) dungeonExitTimer_.cancel();
    });
}

void GamePage::cancelDungeonExitCountdown() {
    dungeonExitTimer_.cancel();
    // Zero is also the value a finished countdown leaves, so observers see the same state in both
    // cases.
    if (game_) game_->dungeonExitCountdown.setValue(0);
}

// The order matters: the companion hears of the ending while the game still exists, then timers,
// subscriptions and listeners stop so that none calls into a half-dismantled page, and the view
// and game go last.
void GamePage::dispose() {
    if (deps_->companion.cancelListening) deps_->companion.cancelListening();
    if (deps_->companion.hideNarrationBubble) deps_->companion.hideNarrationBubble();
    if (game_ && deps_->companion.gameEnding) deps_->companion.gameEnding(*game_);
    lifecycle_.reset();
    resumeCheckTimer_.cancel();
    authRefreshTimer_.cancel();
    watchdogTimer_.cancel();
    dropSubscription_.cancel();
    resyncDebouncer_.reset();
    listHolders_.clear();
    settingListeners_.clear();
    revealListeners_.clear();
    inventoryWaitTimer_.cancel();
    teleportSubscription_.cancel();
    dungeonExitTimer_.cancel();
    sessionListener_.cancel();
    partyListener_.cancel();
    chatListener_.cancel();
    if (gameView_ && gameView_->hasFocus()) gameView_->clearFocus();
    if (deps_->party) deps_->party->leaveParty();
    const std::shared_ptr<zone::ZoneSessionController> session = deps_->zone;
    // The session is passed as a parameter, not captured, so the coroutine's own frame keeps it
    // alive until the disconnection ends; the lambda object is gone after this statement.
    [](std::shared_ptr<zone::ZoneSessionController> s) -> QCoro::Task<> { co_await s->disconnect(); }(session);
    // The view draws the game: it goes first, the game after it.
    pointerInput_.reset();
    // The member is cleared before the deletion, so code reached while the view is being destroyed
    // finds null. The filters come off first so that the page gets no events from a dying view.
    if (game2d::GameView* view = std::exchange(gameView_, nullptr)) {
        view->removeEventFilter(this);
        if (QWidget* surface = view->surface()) surface->removeEventFilter(this);
        delete view;
    }
    game_.reset();
}

}  // namespace game
