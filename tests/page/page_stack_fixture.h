#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTest>
#include <QThread>
#include <memory>

#include "account_fixture.h"
#include "base/manual_clock.h"
#include "features/game/game_page.h"
#include "game_data/world_metrics.h"
#include "state/character_repository.h"
#include "state/chat_controller.h"
#include "state/control_settings_repository.h"
#include "state/expedition_repository.h"
#include "state/party_controller.h"
#include "state/settings_write_queue.h"
#include "state/zone_session_controller.h"
#include "support/await_events.h"
#include "ui/frame.h"
#include "ui/motion.h"
#include "ui/navigator.h"
#include "world/iso_hunt_game.h"
#include "world/iso_hunt_world.h"
#include "world/render/chat_bubble_component.h"
#include "world/render/player_component.h"
#include "world/render/world_assets.h"
#include "zone_test_peer.h"
#include "zone_world.h"

namespace page_test {

using testing_support::runTask;

/// The zone side of the local stack, started before the game server so that its enter tickets point
/// at it: the zone test peer with its world, on a manual clock that also drives the page.
class ZoneSide {
protected:
    ZoneSide() : zoneClock(QDateTime::currentMSecsSinceEpoch()) {
        zonePeer = std::make_unique<zonepeer::ZoneTestPeer>(zoneClock);
        zonePeerStarted = zonePeer->start();
    }
    std::string zoneAddr() const { return zonePeer->udpAddr().toStdString(); }

    base::ManualClock zoneClock;
    std::unique_ptr<zonepeer::ZoneTestPeer> zonePeer;
    bool zonePeerStarted = false;
};

/// The local stack a game page runs over: the identity-service emulator and the game-server peer (with
/// its realtime socket) sign a player in and issue enter tickets; the zone test peer runs the world on
/// the zone's manual clock, which also drives the page.
class ZoneStackTest : public ZoneSide, public accounts_test::AccountTest {
protected:
    ZoneStackTest() : AccountTest(zoneAddr()) {}

    void SetUp() override {
        AccountTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(zonePeerStarted);
        ASSERT_TRUE(peer_.startRealtime());
        game::WorldAssets::setRoot(QStringLiteral(VIRNAK_ASSET_DIR));
        ui::Motion::setReducedOverride(true);
        metrics = core::WorldMetrics::instance();
    }

    void TearDown() override {
        // A map prewarm that the character list started is let end: its frame waits for decodes on
        // worker threads, and one left suspended when the program ends is a leak.
        waitReal([] { return game::IsoHuntWorld::prewarmsInFlight() == 0; });
        world.reset();
        core::WorldMetrics::instance() = metrics;
        ui::Motion::setReducedOverride(std::nullopt);
        ui::Frame::end();
        AccountTest::TearDown();
    }

    /// Starts the zone's world around the safe zone of the main map with `monsterCount` monsters.
    void startWorld(int monsterCount) {
        zonepeer::ZoneWorldLayout layout;
        layout.spawn = QPointF(20, -1186);
        layout.minCm = -9000;
        layout.maxCm = 9000;
        layout.monsterCount = monsterCount;
        layout.monsterSpread = 600;
        world = std::make_unique<zonepeer::ZoneWorld>(*zonePeer, zoneClock, 11, layout);
        world->start();
    }

    /// Opens realtime sockets to the game-server peer.
    social::RealtimeConnector realtimeConnector() {
        const nakama::RealtimeEndpoint endpoint{QStringLiteral("127.0.0.1"), peer_.realtimePort(), false, {}};
        return [this, endpoint](const nakama::Session& s, const QString&, nakama::RealtimeClient::Callbacks callbacks) {
            return std::make_shared<nakama::RealtimeClient>(endpoint, s.token(), clock_, std::move(callbacks));
        };
    }

    /// Lets the page's last waits end (the farewell's pause, the narration's wait): `turns` steps of
    /// 500 ms of zone time.
    void settle(int turns) {
        for (int i = 0; i < turns; ++i) {
            zoneClock.advance(500);
            pump(1);
        }
    }

    /// Delivers what is waiting: Qt events, the peers' datagrams and the end of the frame.
    void pump(int turns = 4) {
        for (int i = 0; i < turns; ++i) {
            if (zonePeer) zonePeer->poll();
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            ui::Frame::end();
        }
    }

    /// Runs the zone side in 16 ms steps until `done`, giving the workers that load the world real time
    /// too (up to the tests' ceiling).
    bool runUntil(const std::function<bool()>& done) {
        QElapsedTimer real;
        real.start();
        while (!done() && real.elapsed() < testing_support::kEventCeilingMs) {
            pump(1);
            zoneClock.advance(16);
            QThread::msleep(1);
        }
        return done();
    }

    /// Runs the zone side in steps of the manual clock (16 ms, a frame) for `zoneMs` of zone time, or until
    /// `done`. Every timer due within a step still runs, the frame's among them; only one picture is drawn
    /// a step, so a long wait for a clock (a countdown) can take longer steps.
    bool run(std::int64_t zoneMs, const std::function<bool()>& done = [] { return false; },
             std::int64_t stepMs = 16) {
        for (std::int64_t t = 0; t < zoneMs; t += stepMs) {
            pump(1);
            if (done()) return true;
            zoneClock.advance(stepMs);
        }
        pump(1);
        return done();
    }

    /// Turns the loop without moving the zone clock until `done` holds (up to the tests' ceiling of real
    /// time).
    bool waitReal(const std::function<bool()>& done) {
        QElapsedTimer real;
        real.start();
        while (!done() && real.elapsed() < testing_support::kEventCeilingMs) {
            pump(1);
            testing_support::awaitEvents(1);
        }
        return done();
    }

    std::unique_ptr<zonepeer::ZoneWorld> world;
    core::WorldMetrics metrics;
};

/// The game page over the local stack, in a navigator of its own; its navigation is recorded.
class PageStackTest : public ZoneStackTest {
protected:
    void SetUp() override {
        ZoneStackTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        spacing = game::IsoHuntWorld::activeSepSpacingPx();
        controller_->build();
        signUp();
        ASSERT_TRUE(controller_->session());
        session = controller_->session();
        characters = std::make_shared<state::CharacterRepository>(*client_, *session, clock_,
                                                                   [](std::int64_t) { return 1; });
        const auto created = runTask(characters->create(character::CharacterGender::female, QStringLiteral("Hunter")));
        ASSERT_TRUE(created.ok()) << created.failure().text().toStdString();
        characterId = created.value().id();
        startWorld(8);
        zone = std::make_shared<zone::ZoneSessionController>(zoneClock, zoneClock);
        makeSocial();
    }

    void TearDown() override {
        navigator.reset();
        pump();
        settle(20);
        if (zone) zone->dispose();
        chat.reset();
        party.reset();
        game::IsoHuntWorld::activeSepSpacingPx() = spacing;
        game::ChatBubbleComponent::resetBubbleLifetimeForTesting();
        ZoneStackTest::TearDown();
    }

    void makeSocial() {
        party = std::make_shared<social::PartyController>(realtimeConnector(), clock_, clock_,
                                                          [this] { return session; });
        social::ChatController::Deps chatDeps{*party, *client_, [this] { return session; },
                                              []() -> QCoro::Task<bool> { co_return false; }, [] { return false; },
                                              clock_};
        chat = std::make_shared<social::ChatController>(std::move(chatDeps));
    }

    /// The page's dependencies on this stack; a test may change them before `openPage`.
    std::shared_ptr<game::GamePageDeps> makeDeps() {
        auto deps = std::make_shared<game::GamePageDeps>();
        deps->clock = &zoneClock;
        deps->scheduler = &zoneClock;
        deps->zone = zone;
        deps->party = party;
        deps->chat = chat;
        deps->characterRepository = [this] { return signedOut ? nullptr : characters; };
        deps->expeditionRepository = [this]() -> std::shared_ptr<const state::ExpeditionRepository> {
            if (signedOut) return nullptr;
            return std::make_shared<state::ExpeditionRepository>(*client_, *session, clock_);
        };
        deps->controlSettingsRepository =
            [this](const QString& id) -> std::shared_ptr<const state::ControlSettingsRepository> {
            if (signedOut) return nullptr;
            return std::make_shared<state::ControlSettingsRepository>(*client_, *session, clock_, id, writes);
        };
        deps->session = [this] { return signedOut ? std::nullopt : session; };
        deps->rejectWireProtocol = [this] { ++wireRejections; };
        deps->go = [this](const QString& location) { locations.push_back(location); };
        deps->markAutoEntered = [this] { autoEntered = true; };
        deps->rasterView = true;
        return deps;
    }

    game::GamePage* openPage(std::shared_ptr<game::GamePageDeps> deps = nullptr,
                             l10n::Lang lang = l10n::Lang::En) {
        navigator = std::make_unique<ui::Navigator>();
        navigator->resize(1280, 720);
        navigator->show();
        auto* page = new game::GamePage(characterId, deps ? deps : makeDeps(), lang);
        navigator->push(ui::RouteOptions{}, page);
        pump();
        return page;
    }

    /// The zone's world stops: no more snapshots (the peer still answers).
    void stopWorld() {
        zonePeer->setCommandHandler({});
        zonePeer->setLeaveHandler({});
        world.reset();
    }

    bool connected() const { return std::holds_alternative<zone::ZoneSessionConnected>(zone->stateValue()); }

    /// The first-token words the zone peer received, in order.
    QStringList wordsAtPeer() const {
        QStringList words;
        if (!zonePeer) return words;
        for (const auto& r : zonePeer->received()) words.push_back(r.line.section(QLatin1Char(' '), 0, 0));
        return words;
    }

    /// The top route's content when it is a dialog of that name.
    QWidget* dialog(const QString& name) const {
        const ui::Route* top = navigator ? navigator->top() : nullptr;
        return top && top->kind() == ui::RouteKind::dialog && top->name() == name ? top->content() : nullptr;
    }
    void press(const QString& objectName) {
        const ui::Route* top = navigator->top();
        auto* button = top ? top->content()->findChild<QAbstractButton*>(objectName) : nullptr;
        ASSERT_NE(button, nullptr) << objectName.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
        pump();
    }

    std::shared_ptr<zone::ZoneSessionController> zone;
    std::shared_ptr<social::PartyController> party;
    std::shared_ptr<social::ChatController> chat;
    std::shared_ptr<state::SettingsWriteQueue> writes = state::SettingsWriteQueue::create();
    std::shared_ptr<state::CharacterRepository> characters;
    std::optional<nakama::Session> session;
    QString characterId;
    bool signedOut = false;
    bool autoEntered = false;
    int wireRejections = 0;
    QStringList locations;
    std::unique_ptr<ui::Navigator> navigator;
    double spacing = 0;
};

}  // namespace page_test
