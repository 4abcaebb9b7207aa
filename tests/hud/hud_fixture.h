#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "base/manual_clock.h"
#include "features/game/hud/game_hud_overlay.h"
#include "game2d/view/game_view.h"
#include "state/zone_session_controller.h"
#include "support/zone_session_game.h"
#include "ui/motion.h"
#include "ui/navigator.h"
#include "world/iso_hunt_game.h"
#include "world/render/player_component.h"
#include "world/render/world_assets.h"
#include "zone_test_peer.h"
#include "zone_world.h"

namespace hud_test {

inline const QPointF kSpawn(20, -1186);  // the safe zone of the main map

/// The HUD over a game view whose game is connected through the zone session to the zone test peer
/// on loopback, inside a navigator page; everything runs on one manual clock.
class HudOverZonePeer : public testing::Test {
protected:
    void SetUp() override {
        game::WorldAssets::setRoot(QStringLiteral(VIRNAK_ASSET_DIR));
        ui::Motion::setTimeSource(clock, clock);
        ASSERT_TRUE(peer.start());
        zonepeer::ZoneWorldLayout layout;
        layout.spawn = kSpawn;
        layout.minCm = -9000;
        layout.maxCm = 9000;
        layout.monsterCount = 2;
        layout.monsterSpread = 2500;
        world = std::make_unique<zonepeer::ZoneWorld>(peer, clock, 7, layout);
        world->start();
        session = std::make_unique<zone::ZoneSessionController>(clock, clock);
        game::IsoHuntGameOptions options;
        options.onLeaveToLobby = [this] { ++leaveToLobbyRequests; };
        options.onUsePotion = [this](const QString& id) {
            if (auto* c = session->client()) c->sendUseItem(id);
        };
        game = testing_support::makeSessionGame(clock, *session, character::CharacterGender::male,
                                                std::move(options));
        game->onSkillUse = [this](const QString& id) {
            if (auto* c = session->client()) c->sendSkill(id);
        };
        ASSERT_TRUE(testing_support::connectSessionGame(*session, peer, *game)) << "the session joins the zone";
        navigator = std::make_unique<ui::Navigator>();
        navigator->resize(kWidth, kHeight);
        view = new game2d::GameView(*game, clock, clock, game2d::GameView::Backend::Raster);
        navigator->push({}, view);
        navigator->show();
        ASSERT_TRUE(runUntil([this] { return game->player() != nullptr && game->player()->serverDriven(); }))
            << "the world loaded its player";
        ASSERT_TRUE(runUntil([this] { return game->selfState().has_value(); })) << "snapshots reach the game";
    }

    void TearDown() override {
        overlay = nullptr;
        navigator.reset();
        game.reset();
        session.reset();
        clock.advance(1000);
        settle();
        ui::Motion::resetTimeSource();
        ui::Motion::setReducedOverride(std::nullopt);
    }

    /// Puts the HUD over the view.
    hud::GameHudOverlay& showHud(l10n::Lang lang = l10n::Lang::En, hud::HudHostActions actions = {},
                                 hud::HudCompanionLink* companion = nullptr) {
        overlay = new hud::GameHudOverlay(*game, lang, std::move(actions), companion, view->hudLayer());
        overlay->show();
        frames(2);
        return *overlay;
    }

    void settle() {
        for (int i = 0; i < 3; ++i) {
            peer.poll();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        }
    }

    /// Frames of 16 ms on the manual clock: the view steps the game, the peer's world steps too.
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            clock.advance(16);
            settle();
        }
    }
    void runMs(int ms) { frames((ms + 15) / 16); }

    bool runUntil(const std::function<bool()>& done, int realTimeoutMs = 60000) {
        QElapsedTimer timer;
        timer.start();
        while (!done()) {
            if (timer.elapsed() > realTimeoutMs) return false;
            frames(1);
        }
        return true;
    }

    /// The lines of a kind the peer has received, waiting a little for datagrams on their way.
    QList<zonepeer::ReceivedLine> receivedAfterFrames(const QString& kind, int count = 10) {
        frames(count);
        return peer.receivedOfKind(kind);
    }

    static constexpr int kWidth = 960;
    static constexpr int kHeight = 540;

    base::ManualClock clock;
    zonepeer::ZoneTestPeer peer{clock};
    std::unique_ptr<zonepeer::ZoneWorld> world;
    std::unique_ptr<zone::ZoneSessionController> session;
    std::unique_ptr<game::IsoHuntGame> game;
    std::unique_ptr<ui::Navigator> navigator;
    game2d::GameView* view = nullptr;  // owned by the navigator
    hud::GameHudOverlay* overlay = nullptr;  // owned by the view
    int leaveToLobbyRequests = 0;
};

}  // namespace hud_test
