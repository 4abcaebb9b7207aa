// The five scripted scenarios of the test lab.
#include "features/test_lab/test_scenario_page.h"
#include "state/zone_session_controller.h"
#include "world/iso_hunt_game.h"
#include "world/render/player_component.h"

namespace test_lab {

namespace {

/// Automatic combat off: the player moves with the keyboard.
class ManualWasdScenarioPage : public TestScenarioPage {
public:
    using TestScenarioPage::TestScenarioPage;

protected:
    // A null client means there is nothing to send to, so the page opens without the command. The
    // co_return with no await before it is what makes this function a coroutine.
    QCoro::Task<> runInject(game::IsoHuntGame&) override {
        if (zone::V5ZoneClient* client = zone().client()) client->sendAuto(false);
        co_return;
    }
};

/// Automatic combat on: the zone server's autopilot takes over.
class AutoHuntScenarioPage : public TestScenarioPage {
public:
    using TestScenarioPage::TestScenarioPage;

protected:
    QCoro::Task<> runInject(game::IsoHuntGame&) override {
        // The opposite flag to the manual page. It is sent once, when the scenario is injected,
        // and skipped without a client.
        if (zone::V5ZoneClient* client = zone().client()) client->sendAuto(true);
        co_return;
    }
};

/// The boss-kill message three times, 2 s apart.
class BossTestScenarioPage : public TestScenarioPage {
public:
    using TestScenarioPage::TestScenarioPage;

protected:
    QCoro::Task<> runInject(game::IsoHuntGame& game) override {
        // Taken before the first sleep, because the page can be destroyed while the coroutine is
        // suspended. After each sleep the guard is tested before the game is touched.
        const base::LifetimeGuard alive = guard();
        game.simulateBossKillForTest();
        // The first message is already out, so two rounds make three: at 0, 2 and 4 s.
        for (int i = 0; i < 2; ++i) {
            co_await base::sleep(scheduler(), 2000);
            if (!alive) co_return;
            game.simulateBossKillForTest();
        }
    }
};

/// Three death-and-respawn pairs in 6.4 s, with the player's death lock toggled once.
class DeathCycleScenarioPage : public TestScenarioPage {
public:
    using TestScenarioPage::TestScenarioPage;

protected:
    QCoro::Task<> runInject(game::IsoHuntGame& game) override {
        const base::LifetimeGuard alive = guard();
        game.triggerDeathFade();
        if (game::PlayerComponent* player = game.player()) player->toggleDeath();
        // Each wait counts from the step before it. With the death above at 0 s, deaths fall at 0,
        // 2.8 and 5.6 s and respawns at 0.8, 3.6 and 6.4 s.
        const struct {
            std::int64_t waitMs;
            bool death;
        } steps[] = {{800, false}, {2000, true}, {800, false}, {2000, true}, {800, false}};
        for (const auto& step : steps) {
            co_await base::sleep(scheduler(), step.waitMs);
            if (!alive) co_return;
            if (step.death)
                game.triggerDeathFade();
            else
                game.triggerRespawnFade();
        }
    }
};

/// Thirty synthetic progression events, one a second.
class StressTestScenarioPage : public TestScenarioPage {
public:
    using TestScenarioPage::TestScenarioPage;

protected:
    QCoro::Task<> runInject(game::IsoHuntGame& game) override {
        // The coroutine ends at once while the timer keeps ticking, so the callback holds the game
        // by reference beyond this call. The game must outlive the timer.
        timer_.startPeriodic(scheduler(), 1000, [this, &game] {
            // Ticks 1 to 30 each send an event; the 31st only stops the timer.
            if (ticks_ >= 30) {
                timer_.cancel();
                return;
            }
            const int n = ++ticks_;
            // The streak climbs to 10 and stays there. With integer division, n = 1 sends (1, 1,
            // 1, 1, 50), n = 2 sends (2, 2, 2, 2, 100) and n = 30 sends (10, 10, 16, 30, 1500).
            const int streak = std::min(n, 10);
            game.simulateServerProgForTest(streak, streak, 50 * n / 100 + 1, n, 50 * n);
        });
        co_return;
    }

private:
    // Cancelled with the page.
    base::ScopedTimer timer_;
    int ticks_ = 0;
};

}  // namespace

// The ids must match those in testScenarios(), which the routes are registered from; a new
// scenario needs an entry there and a branch here. An unknown id gives null. No parent is passed,
// so the caller has to take over the page.
QWidget* buildScenarioPage(const QString& scenarioId, const QString& characterId, std::shared_ptr<TestLabDeps> deps) {
    if (scenarioId == QLatin1String("manual-wasd")) return new ManualWasdScenarioPage(scenarioId, characterId, deps);
    if (scenarioId == QLatin1String("auto-hunt")) return new AutoHuntScenarioPage(scenarioId, characterId, deps);
    if (scenarioId == QLatin1String("boss-test")) return new BossTestScenarioPage(scenarioId, characterId, deps);
    if (scenarioId == QLatin1String("death-cycle")) return new DeathCycleScenarioPage(scenarioId, characterId, deps);
    if (scenarioId == QLatin1String("stress-test")) return new StressTestScenarioPage(scenarioId, characterId, deps);
    return nullptr;
}

}  // namespace test_lab
