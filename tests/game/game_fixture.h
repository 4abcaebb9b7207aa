#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "base/manual_clock.h"
#include "world/iso_hunt_game.h"
#include "world/render/player_component.h"
#include "world/render/snapshot_interpolator.h"
#include "world/render/world_assets.h"

namespace game_test {

/// What the game sent through its three positional callbacks, with the wall time of each call.
struct Sent {
    struct Input {
        int x, y;
        std::int64_t atMs;
    };
    struct Toggle {
        bool on;
        int hx, hy, leash;
    };
    std::vector<Input> inputs;
    std::vector<Toggle> toggles;
    int attacks = 0;
};

/// A game object on a manual clock over the generated assets, stepped frame by frame.
class GameFixture : public testing::Test {
protected:
    void SetUp() override { game::WorldAssets::setRoot(QStringLiteral(VIRNAK_ASSET_DIR)); }

    void makeGame(character::CharacterGender gender = character::CharacterGender::male,
                  game::IsoHuntGameOptions options = {}) {
        game = std::make_unique<game::IsoHuntGame>(
            game::IsoHuntGameEnv{clock, clock}, [this] { ++sent.attacks; },
            [this](bool on, int hx, int hy, int leash) { sent.toggles.push_back({on, hx, hy, leash}); },
            [this](int x, int y) { sent.inputs.push_back({x, y, clock.nowMs()}); }, gender, QStringLiteral("Tester"),
            std::move(options));
    }

    /// Makes the game and runs frames until its world has loaded the player.
    game::PlayerComponent& loadedPlayer() {
        if (!game) makeGame();
        game->attach();
        EXPECT_TRUE(pumpUntil([this] { return game->player() != nullptr && game->player()->serverDriven(); }))
            << "the world did not load its player";
        return *game->player();
    }

    /// One displayed frame of `ms` milliseconds: the clock moves, then the game ticks.
    void frame(std::int64_t ms = 16) {
        QCoreApplication::processEvents();
        clock.advance(ms);
        game->update(double(ms) / 1000.0);
    }

    /// Frames of 1/60 s (17 ms on the clock, so that input repeats are due) until `done` or a real timeout.
    bool pumpUntil(const std::function<bool()>& done, int realTimeoutMs = 120000) {
        QElapsedTimer timer;
        timer.start();
        while (!done()) {
            if (timer.elapsed() > realTimeoutMs) return false;
            QCoreApplication::processEvents();
            clock.advance(17);
            game->update(1.0 / 60.0);
            QThread::msleep(1);
        }
        return true;
    }

    /// A snapshot of the own character received now.
    zone::Snapshot snapshotAt(QPointF positionCm, const std::function<void(zone::EntityState&)>& change = {}) {
        zone::Snapshot s;
        s.tick = ++tick;
        s.receivedAt = clock.now();
        s.self.position = positionCm;
        s.self.hp = 300;
        s.self.maxHp = 300;
        if (change) change(s.self);
        return s;
    }
    void pushSelf(QPointF positionCm, const std::function<void(zone::EntityState&)>& change = {}) {
        game->interpolator().push(snapshotAt(positionCm, change));
    }

    base::ManualClock clock;
    Sent sent;
    std::unique_ptr<game::IsoHuntGame> game;
    std::uint32_t tick = 0;
};

}  // namespace game_test
