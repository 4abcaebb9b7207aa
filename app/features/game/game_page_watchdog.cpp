// The game page's connection watchdog, its reaction to lifecycle changes and the three server dialogs.
#include <QApplication>

#include "features/game/connection_watchdog.h"
#include "features/game/game_page.h"
#include "features/game/game_page_dialogs.h"
#include "features/game/game_page_texts.h"
#include "state/chat_controller.h"
#include "state/party_controller.h"
#include "state/zone_session_controller.h"
#include "ui/navigator.h"

namespace game {

namespace {
// Where the three dialogs send the player once they close.
const QString kCharacters = QStringLiteral("/characters");
}  // namespace

void GamePage::startConnectionWatchdog() {
    watchdogTimer_.startPeriodic(scheduler(), kWatchdogMs, [this] { tickConnectionWatchdog(); });
}

// Gathers the connection state, the times and the page's flags and leaves the decision to
// shouldFlagDisconnect.
void GamePage::tickConnectionWatchdog() {
    const bool connected = std::holds_alternative<zone::ZoneSessionConnected>(zone().stateValue());
    std::optional<std::int64_t> lastSnapshot;
    // A snapshot counts only when it came after this connection was made. With connectedAt_ at
    // 5000, one stamped 4800 leaves lastSnapshot empty and one stamped 5200 is passed on.
    if (const auto& at = zone().lastSnapshotAt(); at && connectedAt_ && at->toMSecsSinceEpoch() > *connectedAt_)
        lastSnapshot = at->toMSecsSinceEpoch();
    const WatchdogInputs in{connected, connectedAt_, disconnectDialogShowing_, lastSnapshot,
                            clock().nowMs(), pausedAt_.has_value(), resumedAt_};
    if (shouldFlagDisconnect(in)) showDisconnectedDialog();
}

void GamePage::didChangeAppLifecycleState(ui::AppLifecycleState state, std::int64_t atMs) {
    switch (state) {
        case ui::AppLifecycleState::detached: {
            // The expedition and party steps come first, while the disconnect below hasn't been
            // started yet.
            maybeStartExpedition();
            if (deps_->party) deps_->party->leaveParty();
            const std::shared_ptr<zone::ZoneSessionController> session = deps_->zone;
            // The controller goes by value into a lambda without captures, so the coroutine frame
            // holds its own reference and the disconnect can finish after the page is gone.
            [](std::shared_ptr<zone::ZoneSessionController> s) -> QCoro::Task<> { co_await s->disconnect(); }(session);
            break;
        }
        case ui::AppLifecycleState::paused:
        case ui::AppLifecycleState::hidden:
            // A later report of the same absence keeps its first moment.
            if (!pausedAt_) pausedAt_ = atMs;
            break;
        case ui::AppLifecycleState::resumed:
            onResume();
            break;
        // pausedAt_ stays as it is, so a resume after nothing but this state skips the snapshot
        // check in onResume.
        case ui::AppLifecycleState::inactive:
            break;
    }
}

void GamePage::onResume() {
    const std::int64_t now = clock().nowMs();
    resumedAt_ = now;
    refreshThenRejoinChat();
    // Taken and cleared in one step, ahead of the returns below, so an old pause isn't measured
    // again at the next resume.
    const std::optional<std::int64_t> pausedAt = std::exchange(pausedAt_, std::nullopt);
    if (!pausedAt || disconnectDialogShowing_) return;
    // Whole seconds are compared: 2999 ms gives 2 and returns, 3000 ms gives 3 and goes on.
    if ((now - *pausedAt) / 1000 <= 2) return;
    if (!std::holds_alternative<zone::ZoneSessionConnected>(zone().stateValue())) return;
    const std::int64_t checkFrom = now;
    resumeCheckTimer_.startSingleShot(scheduler(), kResumeCheckMs, [this, checkFrom] {
        if (disconnectDialogShowing_) return;
        const auto& last = zone().lastSnapshotAt();
        // With a resume at 10000, a last snapshot at 9900 isn't fresh, and a session that still
        // reports itself connected gets the dialog.
        const bool freshSnapshot = last && last->toMSecsSinceEpoch() > checkFrom;
        if (!freshSnapshot && std::holds_alternative<zone::ZoneSessionConnected>(zone().stateValue()))
            showDisconnectedDialog();
    });
}

QCoro::Task<> GamePage::refreshThenRejoinChat() {
    const base::LifetimeGuard guard = lifetime_.guard();
    if (deps_->ensureFresh) co_await deps_->ensureFresh();
    // The page may have gone during the wait, so the guard is tested before deps_ is touched.
    if (!guard || !deps_->chat) co_return;
    const std::shared_ptr<social::ChatController> chat = deps_->chat;
    co_await chat->rejoinAll();
}

// Without a navigator this returns an empty value at once, and the callers go on to leave the page
// with no dialog shown. The button is named after the dialog: "kickDialog" gives
// "kickDialogButton".
QCoro::Task<QVariant> GamePage::showMessageDialog(const QString& name, const QString& title, const QString& message,
                                                  const QString& button, bool filled) {
    ui::Navigator* navigator = ui::Navigator::of(this);
    if (!navigator) co_return QVariant();
    ui::RouteResult shown = navigator->showDialog(
        buildGameDialog(name, title, message, {{name + QStringLiteral("Button"), button, filled, true}}), name, false);
    co_return co_await shown;
}

void GamePage::clearFocusAndGo(const QString& location) {
    if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
    if (deps_->go) deps_->go(location);
}

QCoro::Task<> GamePage::showDisconnectedDialog() {
    if (disconnectDialogShowing_) co_return;
    const base::LifetimeGuard guard = lifetime_.guard();
    // Set before the wait, so a watchdog tick or the resume check can't open a second dialog over
    // this one.
    disconnectDialogShowing_ = true;
    co_await showMessageDialog(QStringLiteral("connectionLostDialog"), game_page_texts::kLostTitle.in(lang_),
                               game_page_texts::kLostMessage.in(lang_), game_page_texts::kLostButton.in(lang_), true);
    // The page can be destroyed while the dialog is open, and its members must not be read then.
    if (!guard) co_return;
    const std::shared_ptr<zone::ZoneSessionController> session = deps_->zone;
    [](std::shared_ptr<zone::ZoneSessionController> s) -> QCoro::Task<> { co_await s->disconnect(); }(session);
    clearFocusAndGo(kCharacters);
}

QCoro::Task<> GamePage::showKickDialog(zone::ZoneSessionKicked kicked) {
    kickDialogShown_ = true;
    const base::LifetimeGuard guard = lifetime_.guard();
    // A kick that carries no name falls back to the page's character id, so the message doesn't
    // quote an empty name.
    const QString name = kicked.name.isEmpty() ? id_ : kicked.name;
    co_await showMessageDialog(QStringLiteral("kickDialog"), game_page_texts::kKickTitle.in(lang_),
                               game_page_texts::kickMessage(lang_, name, kicked.reason), game_page_texts::kOk.in(lang_), false);
    if (!guard) co_return;
    zone().acknowledgeKick();
    clearFocusAndGo(kCharacters);
}

// Ends through acknowledgeKick like the kick dialog, not through disconnect as the connection-lost
// dialog does.
QCoro::Task<> GamePage::showServerShutdownDialog() {
    shutdownDialogShown_ = true;
    const base::LifetimeGuard guard = lifetime_.guard();
    co_await showMessageDialog(QStringLiteral("serverShutdownDialog"), game_page_texts::kShutdownTitle.in(lang_),
                               game_page_texts::kShutdownMessage.in(lang_), game_page_texts::kOk.in(lang_), false);
    if (!guard) co_return;
    zone().acknowledgeKick();
    clearFocusAndGo(kCharacters);
}

}  // namespace game
