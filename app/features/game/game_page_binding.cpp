// The game page's view and its binding of each connected zone session to the game object.
#include <QEvent>
#include <QLabel>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "features/game/game_page.h"
#include "features/game/game_page_texts.h"
#include "features/game/inventory_resync_debouncer.h"
#include "features/game/welcome_tuning.h"
#include "game2d/view/game_view.h"
#include "state/chat_controller.h"
#include "state/party_controller.h"
#include "state/zone_session_controller.h"
#include "ui/button.h"
#include "ui/frame.h"
#include "world/iso_hunt_game.h"
#include "world/render/camera_pointer_input.h"

namespace game {

// The slots are QPointers, so an overlay that has been deleted reads as null here, the same answer
// as for an unknown name.
QWidget* GamePage::overlayWidget(const QString& name) const {
    if (name == QLatin1String("hud")) return hudOverlay_;
    if (name == QLatin1String("trade")) return tradeOverlay_;
    return nullptr;
}

// Needs the game and does its work once; later calls return at the first test because the view is
// already there. The overlays are built on the view's HUD layer, so the view has to exist before
// them.
void GamePage::buildView() {
    if (gameView_ || !game_) return;
    const auto backend = deps_->rasterView ? game2d::GameView::Backend::Raster : game2d::GameView::Backend::Auto;
    gameView_ = new game2d::GameView(*game_, clock(), scheduler(), backend, this);
    gameView_->setObjectName(QStringLiteral("gameView"));
    gameView_->setFocusPolicy(Qt::StrongFocus);
    // Shown before it is sized, so that the game is told its canvas size at once.
    gameView_->show();
    gameView_->setGeometry(rect());
    pointerInput_ = std::make_unique<CameraPointerInput>(game_->cameraControls(), scheduler());
    // Pointer input is taken from the surface, while the view itself is watched for its resizes;
    // eventFilter tells the two apart by the watched object.
    if (QWidget* surface = gameView_->surface()) surface->installEventFilter(this);
    gameView_->installEventFilter(this);

    const GameOverlayBuilders& builders = deps_->overlays;
    QWidget* layer = gameView_->hudLayer();
    if (builders.hpVignette) vignette_ = builders.hpVignette(*game_, lang_, layer);
    if (builders.dungeonReadOnly) dungeonOverlay_ = builders.dungeonReadOnly(*game_, lang_, layer);
    // The vignette spans the whole view, so without this attribute it would take the clicks meant
    // for the game and the overlays beneath it.
    if (vignette_) vignette_->setAttribute(Qt::WA_TransparentForMouseEvents);
    setOverlayActive(QStringLiteral("hud"), true);

    coverWorldUntilPlaced();
    layoutView();
    // Keyboard control of the game from the first frame, without a click on it first.
    gameView_->setFocus(Qt::OtherFocusReason);
}

void GamePage::coverWorldUntilPlaced() {
    if (!entering_) return;
    // Before the first snapshot the world would show the player at the map's centre with an empty HP
    // bar, the low-health tint and no potions: the entering screen stays over it, opaque, until then.
    entering_->setAutoFillBackground(true);
    // The view was created after the entering screen and would otherwise lie on top of it, since
    // Qt stacks later siblings higher.
    entering_->raise();
    revealListeners_.push_back(game_->selfPlaced.listen([this](bool) { revealWorldWhenReady(); }));
    revealListeners_.push_back(
        game_->inventory.listen([this](const zone::InventoryState&) { revealWorldWhenReady(); }));
    revealListeners_.push_back(game_->xpReady.listen([this](bool) { revealWorldWhenReady(); }));
    // The values may already be in by now, in which case no later change would be needed to
    // uncover the world.
    revealWorldWhenReady();
}

// Called again whenever one of the awaited values changes, and uncovers the world once. The
// placement is required without a time limit; inventory and progression are required only until
// the wait is over. The wait starts at the first call that finds the player placed: if that is at
// 1000 ms and progression never arrives, the world shows at about 3000 ms.
void GamePage::revealWorldWhenReady() {
    if (worldRevealed_ || !game_ || !entering_ || !game_->selfPlaced.value()) return;
    if ((!game_->inventory.value().ready || !game_->xpReady.value()) && !inventoryWaitOver_) {
        // A lost inventory or progression reply must not keep the world hidden: it shows after a while
        // without it.
        if (!inventoryWaitTimer_.isActive())
            inventoryWaitTimer_.startSingleShot(scheduler(), kInventoryWaitMs, [this] {
                // Set before the call below, which would otherwise find the values still missing
                // and start another wait.
                inventoryWaitOver_ = true;
                revealWorldWhenReady();
            });
        return;
    }
    worldRevealed_ = true;
    inventoryWaitTimer_.cancel();
    entering_->hide();
}

// Keeps the set of active names and the widget slots in step. Without a view, or when the state
// asked for already holds, nothing changes. A name other than "hud" uses the trade slot.
void GamePage::setOverlayActive(const QString& name, bool active) {
    if (active == activeOverlays_.contains(name) || !gameView_) return;
    const bool hud = name == QLatin1String("hud");
    QPointer<QWidget>& slot = hud ? hudOverlay_ : tradeOverlay_;
    if (!active) {
        activeOverlays_.remove(name);
        // Deleting the widget clears the QPointer by itself, and deleting null does nothing, so an
        // overlay that had no builder can be switched off the same way.
        delete slot.data();
        return;
    }
    // The name is recorded before the builder is looked up, so overlayActive reports true even
    // when no widget could be built.
    activeOverlays_.insert(name);
    const GameOverlayBuilder& build = hud ? deps_->overlays.hud : deps_->overlays.trade;
    if (!build) return;
    slot = build(*game_, lang_, gameView_->hudLayer());
    if (slot) {
        slot->setObjectName(name + QStringLiteral("Overlay"));
        slot->show();
    }
    // Gives the new widget its size and puts the full-screen effects back above it, since a fresh
    // sibling starts on top.
    layoutView();
}

// Runs at each resize and after an overlay is added, so it has to cope with any of the widgets
// missing, including the view itself before the game exists.
void GamePage::layoutView() {
    if (entering_) entering_->setGeometry(rect());
    if (!gameView_) return;
    gameView_->setGeometry(rect());
    const QRect area = gameView_->rect();
    // Bottom to top: the game's overlays, then the two full-screen effects.
    for (QWidget* w : {hudOverlay_.data(), tradeOverlay_.data(), vignette_.data(), dungeonOverlay_.data()}) {
        if (!w) continue;
        w->setGeometry(area);
        w->raise();
    }
}

void GamePage::resizeEvent(QResizeEvent*) { layoutView(); }

// Returning true consumes the event, so pointer input on the surface ends at the camera input.
// Anything not handled here returns false and takes its normal course.
bool GamePage::eventFilter(QObject* watched, QEvent* event) {
    if (gameView_ && watched == gameView_ && event->type() == QEvent::Resize) {
        layoutView();
        // The view still has to process its own resize, so the event is passed on after the
        // overlays have been fitted.
        return false;
    }
    if (!gameView_ || watched != gameView_->surface() || !pointerInput_) return false;
    switch (event->type()) {
        case QEvent::MouseButtonPress:
            pointerInput_->mousePress(static_cast<const QMouseEvent&>(*event));
            // A press in the world also brings the keyboard back to the game from whichever widget
            // held it.
            gameView_->setFocus();
            return true;
        case QEvent::MouseMove:
            pointerInput_->mouseMove(static_cast<const QMouseEvent&>(*event));
            return true;
        case QEvent::MouseButtonRelease:
            pointerInput_->mouseRelease(static_cast<const QMouseEvent&>(*event));
            return true;
        case QEvent::Wheel:
            pointerInput_->wheel(static_cast<const QWheelEvent&>(*event));
            return true;
        case QEvent::NativeGesture:
            pointerInput_->nativeGesture(static_cast<const QNativeGestureEvent&>(*event));
            return true;
        default:
            return false;
    }
}

// Picks the text by the type of the current session state at compile time for each alternative.
// States without a branch of their own fall to the last one, where the page's own status is used,
// or the entering text while that is empty.
QString GamePage::statusLine() const {
    return std::visit(
        [this](const auto& s) -> QString {
            using S = std::decay_t<decltype(s)>;
            if constexpr (std::is_same_v<S, zone::ZoneSessionError>) return game_page_texts::statusError(s.text);
            else if constexpr (std::is_same_v<S, zone::ZoneSessionServerShutdown>)
                return game_page_texts::kServerRestarting.in(lang_);
            else if constexpr (std::is_same_v<S, zone::ZoneSessionKicked>) return game_page_texts::statusKicked(lang_, s.reason);
            else if constexpr (std::is_same_v<S, zone::ZoneSessionConnected>)
                return game_page_texts::statusConnected(lang_, s.sid, s.udpAddr);
            else if constexpr (std::is_same_v<S, zone::ZoneSessionConnecting>)
                return game_page_texts::statusConnecting(lang_, s.udpAddr);
            else
                return statusText_.isEmpty() ? game_page_texts::kEntering.in(lang_) : statusText_;
        },
        zone().stateValue());
}

// Runs before rebuild for the same change. The connect time is taken only on the step into the
// connected state, so a second connected state in a row keeps the old time but still applies its
// tuning.
void GamePage::onSessionStateChanged(const zone::ZoneSessionState& previous, const zone::ZoneSessionState& next) {
    const auto* connected = std::get_if<zone::ZoneSessionConnected>(&next);
    if (!connected) {
        // Forgetting the sid makes the next connect bind again even if it brings the same sid.
        attachedSid_.reset();
        connectedAt_.reset();
    } else {
        if (!std::holds_alternative<zone::ZoneSessionConnected>(previous)) {
            connectedAt_ = clock().nowMs();
            // Set once for the life of the page, so a reconnect does not start the narration a
            // second time.
            if (!enterNarrationScheduled_) {
                enterNarrationScheduled_ = true;
                scheduleGameEnterNarration();
            }
        }
        applyWelcomeTuning(connected->tuning);
    }
    if (const auto* kicked = std::get_if<zone::ZoneSessionKicked>(&next); kicked && !kickDialogShown_) {
        showKickDialog(*kicked);
        return;
    }
    if (std::holds_alternative<zone::ZoneSessionServerShutdown>(next) && !shutdownDialogShown_)
        showServerShutdownDialog();
}

// Binding needs both a connected session and a game, and either can come first, so this is called
// from the session listener and from bootstrap alike. An empty attachedSid_ differs from any sid,
// which lets the first connection through.
void GamePage::rebuild() {
    if (const auto* connected = std::get_if<zone::ZoneSessionConnected>(&zone().stateValue());
        connected && game_ && connected->sid != attachedSid_)
        bindSession(connected->sid);
    if (!game_) return;
    // publish reads the state when it runs, not when it was queued, so several rebuilds before one
    // frame all publish the newest state.
    ui::Frame::addPostFrameCallback([this, guard = lifetime_.guard()] {
        if (guard) publish();
    });
}

void GamePage::publish() {
    if (!game_) return;
    game_->language = lang_;
    game_->sessionStatusText.setValue(statusLine());
    game_->sessionConnected.setValue(std::holds_alternative<zone::ZoneSessionConnected>(zone().stateValue()));
}

// Needs game_ to be set, which rebuild checks. The sid is recorded first, so that a rebuild set
// off while binding is under way does not bind the same session again.
void GamePage::bindSession(std::int64_t sid) {
    attachedSid_ = sid;
    zone::ZoneSessionController& session = zone();
    IsoHuntGame& g = *game_;
    g.attachSnapshotStream(session.snapshots());
    g.attachEventStream(session.events());
    g.attachProgStream(session.progressions());
    g.attachLvUpStream(session.lvUpPoints());
    g.attachPartyStream(session.partyEvents());
    g.attachTradeStream(session.tradeEvents());
    g.attachChatStream(session.chatEvents());
    g.attachWhoisStream(session.whoisEvents());
    g.attachInventoryStream(session.inventories(), session.drops(), session.enhanceResults(),
                            session.exchangeResults(), session.questResults(), session.boxOpenResults());

    // The holders of the previous binding go first; then the present lists are copied over, and
    // the listeners bring what changes later.
    listHolders_.clear();
    g.npcExchanges.setValue(session.exchangeList().value());
    g.quests.setValue(session.questList().value());
    listHolders_.push_back(session.exchangeList().listen([this](const QList<zone::NpcExchangeWire>& list) {
        if (game_) game_->npcExchanges.setValue(list);
    }));
    listHolders_.push_back(session.questList().listen([this](const QList<zone::QuestWire>& list) {
        if (game_) game_->quests.setValue(list);
    }));

    // The skill and resync callbacks hold the controller and ask it for the client at each call,
    // since the client can be null or another one by then.
    const std::shared_ptr<zone::ZoneSessionController> shared = deps_->zone;
    g.onSkillUse = [shared](const QString& skillId) {
        if (zone::V5ZoneClient* client = shared->client()) client->sendSkill(skillId);
    };
    g.attachSkillStreams(session.skillResults(), session.skillFx());
    g.selfSid.setValue(sid);

    ui::Frame::addPostFrameCallback([this, guard = lifetime_.guard()] {
        if (guard) setupPartyOnce();
    });
    // Requested only after the streams are attached, so that the game is already listening when
    // the replies come.
    if (zone::V5ZoneClient* client = session.client()) {
        client->sendProgRequest();
        client->sendInvRequest();
    }

    resyncDebouncer_ = std::make_unique<InventoryResyncDebouncer>(scheduler(), kResyncWindowMs, [shared] {
        if (zone::V5ZoneClient* client = shared->client()) client->sendInvRequest();
    });
    // Each drop is reported to the debouncer, which holds the inventory request, instead of
    // sending a request here for every one.
    dropSubscription_ = session.drops().listen([this](const zone::DropEvent&) {
        if (resyncDebouncer_) resyncDebouncer_->onDrop();
    });
}

// Queued after each binding, but the flag lets the body run once per page.
void GamePage::setupPartyOnce() {
    if (partySetUp_) return;
    partySetUp_ = true;
    if (deps_->party) {
        const std::shared_ptr<zone::ZoneSessionController> shared = deps_->zone;
        // Carries party changes from the social side to the zone server, which is told the party
        // id and whether this player leads.
        deps_->party->onPartyChanged = [shared](const QString& partyId, bool leader) {
            if (zone::V5ZoneClient* client = shared->client()) client->sendSetParty(partyId, leader);
        };
    }
    const std::optional<nakama::Session> session = deps_->session ? deps_->session() : std::nullopt;
    // Signed out, neither the party socket nor the chat is opened; the party callback above is
    // already in place.
    if (!session) return;
    if (deps_->party) deps_->party->ensureSocket(*session);
    if (deps_->chat) deps_->chat->attach(*session);
}

void GamePage::onPartyStateChanged() {
    if (!deps_->party) return;
    const social::PartyState& state = deps_->party->state().value();
    if (game_) {
        game_->partyState.setValue(PartyState{state.inParty, state.partyId});
        // The members of the party that was left go with it.
        if (!state.inParty) game_->clearPartyMembers(previousPartyId_.value_or(QString()));
    }
    // Followed while there is no game too, so that the game clears the party that was really left.
    previousPartyId_ = state.partyId;
}

// Waits for inventory and progression by looking every 200 ms, for at most 8000 ms, so about 40
// looks. When the time is up it goes ahead with what is there, provided the game exists.
QCoro::Task<> GamePage::scheduleGameEnterNarration() {
    if (deps_->companion.setUiLanguageCode) deps_->companion.setUiLanguageCode(l10n::langCode(lang_));
    const base::LifetimeGuard guard = lifetime_.guard();
    const std::int64_t deadline = clock().nowMs() + 8000;
    while (true) {
        // Each sleep gives the page time to be destroyed, so the guard is tested before any member
        // is read again.
        if (!guard) co_return;
        if (game_ && game_->inventory.value().ready && game_->lastProg) break;
        if (clock().nowMs() >= deadline) break;
        co_await base::sleep(scheduler(), 200);
    }
    if (!guard || !game_) co_return;
    if (deps_->companion.onGameEnter) deps_->companion.onGameEnter(id_, *game_);
}

}  // namespace game
