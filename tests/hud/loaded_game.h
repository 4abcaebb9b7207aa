#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include "base/manual_clock.h"
#include "support/await_events.h"
#include "world/iso_hunt_game.h"
#include "world/iso_hunt_world.h"
#include "world/render/vfx/skill_vfx_director.h"
#include "world/render/world_assets.h"

namespace hud_test {

/// Attaches a game and steps it until its world has loaded all of it, effect systems included (a
/// game torn down mid-load leaves its loads behind). The game is not stepped after that, so its
/// notifiers keep what a test sets.
inline bool waitForLoadedWorld(game::IsoHuntGame& game, base::ManualClock& clock) {
    game::WorldAssets::setRoot(QStringLiteral(VIRNAK_ASSET_DIR));
    game.attach();
    const auto loaded = [&game] {
        if (game.player() == nullptr) return false;
        // The effect systems load last; the skill-effect director is the last one added.
        for (const auto& child : game.isoWorld().children())
            if (dynamic_cast<vfx::SkillVfxDirector*>(child.get())) return true;
        return false;
    };
    QElapsedTimer timer;
    timer.start();
    while (!loaded() && timer.elapsed() < testing_support::kEventCeilingMs) {
        QCoreApplication::processEvents();
        clock.advance(17);
        game.update(1.0 / 60.0);
        QThread::msleep(1);
    }
    return loaded();
}

}  // namespace hud_test
