// Combat feedback spawned by the game object into its world's real combat particle system: hit
// bursts with their budgets, potion auras, skill effect cues and the critical zoom.
#include <QDir>
#include <QImage>
#include <QPainter>
#include <map>

#include "game2d/canvas.h"
#include "routing_fixture.h"
#include "world/render/iso_projection.h"
#include "world/render/vfx/combat_vfx_system.h"
#include "world/render/vfx/vfx_atlas.h"

namespace {

using game_test::RoutingFixture;

// Runs each test on a routed game whose world has loaded, so effects land in the real particle
// pool and can be counted there.
class CombatFeedback : public RoutingFixture {
protected:
    void SetUp() override {
        RoutingFixture::SetUp();
        makeRoutedGame();
        loadedPlayer();
        ASSERT_TRUE(pumpUntil([this] { return game->combatVfx() && game->combatVfx()->isReady(); }))
            << "the world's particle system is ready";
        // The cast is unchecked and holds only while the game creates a CombatVfxSystem. The game
        // keeps ownership, so the pointer must not be used after the game is gone.
        system = static_cast<vfx::CombatVfxSystem*>(game->combatVfx());
    }

    // Counts live particles by sprite name. A name with no live particle gets no entry, so
    // comparing whole maps also proves that the other listed sprites are absent. Sprites outside
    // the list, such as "glow", are ignored.
    std::map<std::string, int> liveBySprite() const {
        static const char* names[] = {"muzzle", "streak", "bolt", "ring_sharp", "ring_soft", "star"};
        std::map<std::string, int> counts;
        for (const auto& p : system->pool().particles()) {
            if (!p.alive) continue;
            for (const char* name : names)
                if (vfx::VfxAtlas::spriteIndex(name) == p.spriteIndex) ++counts[name];
        }
        return counts;
    }
    // 120 frames of 17 ms are about two seconds, long enough for a burst to die out before the
    // next count.
    void clearParticles() {
        for (int i = 0; i < 120; ++i) frame(17);
    }
    QPointF onScreen() const { return game->player()->position(); }

    vfx::CombatVfxSystem* system = nullptr;
};

TEST_F(CombatFeedback, aHitBurstOnScreenAndWithinItsBudget) {
    using Counts = std::map<std::string, int>;
    // The later bursts leave out the second argument and expect the same counts, so 0.5 does not
    // change how many particles appear.
    game->spawnImpactBurst(onScreen(), 0.5);
    EXPECT_EQ(liveBySprite(), (Counts{{"muzzle", 1}, {"streak", 22}, {"bolt", 11}}));
    clearParticles();

    game->spawnImpactBurst(onScreen() + QPointF(50000, 0));
    EXPECT_TRUE(liveBySprite().empty()) << "off screen";

    // The filler uses a sprite that liveBySprite() does not count, so it fills the pool without
    // disturbing the expected burst.
    vfx::VfxEmission filler;
    filler.sprite = "glow";
    filler.life = 100;
    for (int i = 0; i < 879; ++i) system->emit(filler);
    game->spawnImpactBurst(onScreen());
    EXPECT_EQ(liveBySprite(), (Counts{{"muzzle", 1}, {"streak", 22}, {"bolt", 11}})) << "879 live still leaves room";
    // The limit is tested before a burst, not for each particle: starting from 879, all 34
    // particles are added and the pool ends above 880.
    EXPECT_GE(system->pool().liveCount(), 880);
    const int before = system->pool().liveCount();
    game->spawnImpactBurst(onScreen());
    EXPECT_EQ(system->pool().liveCount(), before) << "at 880 live nothing more";
}

TEST_F(CombatFeedback, lowSpecModeThinsTheBurst) {
    game->lowSpecController().tick(1.0, 20);
    ASSERT_TRUE(game->lowSpecActive());
    game->spawnImpactBurst(onScreen());
    // Compared with the full burst, streaks drop from 22 to 10 and bolts from 11 to 5, while the
    // single muzzle stays.
    EXPECT_EQ(liveBySprite(), (std::map<std::string, int>{{"muzzle", 1}, {"streak", 10}, {"bolt", 5}}));
}

TEST_F(CombatFeedback, potionsShowTheirOwnEffects) {
    zone::InventoryState inv;
    inv.ready = true;
    // Both potions must be in stock before usePotion() is called for them.
    inv.runPotions = inv.aspdPotions = 1;
    game->inventory.setValue(inv);
    game->usePotion(QStringLiteral("potion_run"));
    EXPECT_TRUE(liveBySprite().empty()) << "a run potion has no visual";
    EXPECT_EQ(cueKinds(), std::vector{game_audio::AudioCue::potionDrink});
    game->usePotion(QStringLiteral("potion_atkspeed"));
    // The run potion left no particles, so these two rings come from the attack speed potion
    // alone.
    EXPECT_EQ(liveBySprite(), (std::map<std::string, int>{{"ring_sharp", 1}, {"ring_soft", 1}}));
}

TEST_F(CombatFeedback, skillEffectsPlayTheirCueByCasterAndDistance) {
    // Events from caster 7 now count as the player's own, and those from caster 8 as someone
    // else's.
    game->selfSid.setValue(7);
    const QPointF self = game->player()->position();
    const QPointF selfCm = game::screenToWorld(self);
    publish(skillFx, zone::SkillFxEvent{7, QStringLiteral("skill_energy_shield"), int(selfCm.x()), int(selfCm.y())});
    ASSERT_EQ(cues.size(), 1u);
    EXPECT_EQ(cues[0].cue, game_audio::AudioCue::skillShield);
    EXPECT_EQ(*cues[0].options.distancePx, 0);
    EXPECT_EQ(*cues[0].options.panX, 0);

    cues.clear();
    const QPointF away = game::screenToWorld(self + QPointF(260, 0));
    // The event carries whole centimetres, so converting back to pixels loses a little; the
    // distance is therefore compared with a tolerance of 3.
    publish(skillFx, zone::SkillFxEvent{8, QStringLiteral("skill_data_glitch"), int(away.x()), int(away.y())});
    ASSERT_EQ(cues.size(), 1u);
    EXPECT_EQ(cues[0].cue, game_audio::AudioCue::skillGlitch);
    EXPECT_NEAR(*cues[0].options.distancePx, 260, 3);
    // The pan is the horizontal offset divided by 480, here 260 / 480, or about 0.54.
    EXPECT_NEAR(*cues[0].options.panX, 260.0 / 480, 0.01);

    cues.clear();
    publish(skillFx, zone::SkillFxEvent{8, QStringLiteral("skill_unknown"), 0, 0});
    EXPECT_TRUE(cues.empty());
}

TEST_F(CombatFeedback, aCriticalZoomRunningIsNotRestarted) {
    game->triggerCritZoomShake();
    ASSERT_EQ(game->critZoomProgress(), 0);
    for (int i = 0; i < 6; ++i) frame(17);
    // About 102 ms into the wobble. An unchanged value after the second trigger shows that the
    // call was ignored, since a restart would put it back to 0.
    const double progress = game->critZoomProgress();
    EXPECT_GT(progress, 0);
    game->triggerCritZoomShake();
    EXPECT_EQ(game->critZoomProgress(), progress);
    for (int i = 0; i < 20; ++i) frame(17);
    // A negative progress means that no zoom is running.
    EXPECT_LT(game->critZoomProgress(), 0) << "the wobble ends after 0.28 s";
}

}  // namespace

namespace {

// A level-up with its burst and message, a critical ring and a kill burst, painted in each language
// into the build tree for a look.
TEST_F(CombatFeedback, aLevelUpAndHitsPaintedInFourLanguages) {
    const std::pair<l10n::Lang, const char*> langs[] = {
        {l10n::Lang::En, "en"}, {l10n::Lang::Ko, "ko"}, {l10n::Lang::Ja, "ja"}, {l10n::Lang::Zh, "zh"}};
    for (const auto& [lang, code] : langs) {
        game->language = lang;
        // Going back to level 1 on each pass lets the same kill reward cause a level-up again.
        game->currentLevel = 1;
        game->onMobKill(100000);  // enough for a level-up
        const QPointF at = game->player()->position();
        game->spawnAttackRing(at + QPointF(120, 0), true);
        game->spawnKillBurst(at + QPointF(-120, 20));
        // 340 ms of frames lets the effects develop while particles are still alive for the
        // picture.
        for (int i = 0; i < 20; ++i) frame(17);
        QImage image(game->canvasSize().toSize(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        QPainter painter(&image);
        game2d::Canvas canvas(painter);
        game->renderTree(canvas);
        // The painter has to finish with the image before it is saved.
        painter.end();
        const QDir dir(QStringLiteral(VIRNAK_GAME_SCREENSHOT_DIR));
        QDir().mkpath(dir.path());
        EXPECT_TRUE(image.save(dir.filePath(QStringLiteral("level_up_%1.png").arg(QLatin1String(code)))));
        EXPECT_GT(system->pool().liveCount(), 0);
        // Keeps one language's particles out of the next picture.
        clearParticles();
    }
}

}  // namespace
