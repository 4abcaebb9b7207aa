#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <functional>
#include <memory>
#include <vector>

#include "game2d/game.h"
#include "game2d/sprite_component.h"
#include "world/iso_hunt_world.h"
#include "world/render/actor_animation_set.h"
#include "world/render/world_assets.h"

namespace world_test {

inline const QString kAssetDir = QStringLiteral(VIRNAK_ASSET_DIR);

/// Points the world's asset reads at the generated assets and forgets every process-wide cache.
inline void useGeneratedAssets() {
    game::WorldAssets::setRoot(kAssetDir);
    game::IsoHuntWorld::resetMapStateForTesting();
    game::ActorAnimationSet::resetForTesting();
}

/// Runs the event loop (worker results come back through it) and steps the tree until `done`.
/// The deadline only ends a test that would otherwise hang.
inline bool pumpUntil(game2d::Game& game, const std::function<bool()>& done, int deadlineMs = 60000) {
    QElapsedTimer deadline;
    deadline.start();
    while (!done()) {
        if (deadline.elapsed() > deadlineMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        game.updateTree(1.0 / 60);
    }
    return true;
}

/// Runs a coroutine to its end while the game keeps stepping.
inline bool runTask(game2d::Game& game, QCoro::Task<> task, int deadlineMs = 60000) {
    bool finished = false;
    auto waiter = [](QCoro::Task<> t, bool* flag) -> QCoro::Task<> {
        co_await t;
        *flag = true;
    }(std::move(task), &finished);
    return pumpUntil(game, [&] { return finished; }, deadlineMs);
}

/// The children of `parent` of type T, in draw order.
template <typename T>
std::vector<T*> childrenOf(game2d::Component& parent) {
    std::vector<T*> out;
    for (const auto& c : parent.children())
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

/// A stand-in for the player: a 128 x 128 actor anchored at its feet, drawing its sheet's idle frame.
inline std::unique_ptr<game2d::PositionComponent> makeTestPlayer(game::ActorAnimationSet::Ptr sheet, const QString&) {
    auto player = std::make_unique<game2d::SpriteAnimationComponent>(sheet->getDir16(game::ActorState::idle, 4));
    player->setSize({128, 128});
    player->setAnchor({0.5, 0.85});
    return player;
}

}  // namespace world_test
