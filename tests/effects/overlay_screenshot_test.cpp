// Screenshots of the pop-ups, fade messages, screen flashes, hit bursts, potion heart and zone
// ambience over a world, in the four display languages, written to the build tree to look at.
#include <gtest/gtest.h>

#include <QDir>
#include <QPainter>

#include "game2d/canvas.h"
#include "game2d/game.h"
#include "game2d/gl_offscreen_target.h"
#include "world/render/vfx/crit_label_component.h"
#include "world/render/vfx/damage_popup_component.h"
#include "world/render/vfx/environment_particle_system.h"
#include "world/render/vfx/fade_message_component.h"
#include "world/render/vfx/impact_burst_component.h"
#include "world/render/vfx/potion_use_effect.h"
#include "world/render/vfx/screen_fade_component.h"
#include "world/render/vfx/xp_popup_component.h"
#include "world/render/vfx/zone_tint_component.h"

namespace {

// Builds one crowded scene per language and saves it as a picture; apart from the save succeeding,
// nothing is checked. World effects are added to the game's world and take world positions, while
// fades and messages go to the camera's viewport and are built with the canvas size. After a first
// update the messages are triggered, the scene runs for a fifth of a second, and a raster drawing
// of it is written to disk.
const QString kShotDir = QStringLiteral(VIRNAK_EFFECTS_SCREENSHOT_DIR);

/// A stand-in floor: a checker of isometric-looking tiles, so that tints and flashes show against it.
class Floor : public game2d::Component {
protected:
    // With the camera at (0, 0) a canvas of 960 by 540 reaches 480 to each side and 270 up and
    // down, so this range covers it with room to spare.
    void render(game2d::Canvas& canvas) override {
        for (int y = -400; y < 400; y += 40)
            for (int x = -700; x < 700; x += 80)
                canvas.fillRect(QRectF(x, y, 80, 40), ((x / 80 + y / 40) & 1) ? QColor(70, 96, 78) : QColor(58, 82, 66));
    }
};

struct Shot {
    l10n::Lang lang;
    const char* code;
};

TEST(EffectsOverlayScreenshots, popUpsMessagesFlashesAndAmbienceOverTheWorldInFourLanguages) {
    QDir().mkpath(kShotDir);
    const Shot shots[] = {{l10n::Lang::En, "en"}, {l10n::Lang::Ko, "ko"}, {l10n::Lang::Ja, "ja"}, {l10n::Lang::Zh, "zh"}};
    for (const Shot& shot : shots) {
        game2d::Game game;
        game.setCanvasSize(QSizeF(960, 540));
        game.camera().moveTo(QPointF(0, 0));
        // One set of inputs, handed out by source, feeds both the particles and the tint, so the
        // two describe the same zone and tick.
        vfx::AmbienceInputs inputs{.particle = game_settings::ParticleLevel::high, .zoneKey = QString("hunt_1"),
                                   .newestServerTick = 70000};
        auto source = [&inputs] { return inputs; };
        auto lang = [l = shot.lang] { return std::optional(l); };
        auto& world = game.world();
        // Far below the other priorities, so the floor is drawn first and everything else lies
        // over it.
        world.add(std::make_unique<Floor>())->setPriority(-2000000000);
        world.add(std::make_unique<vfx::EnvironmentParticleSystem>(1073741822, source));
        world.add(std::make_unique<vfx::ZoneTintComponent>(1073741823, source));
        // One counter shared by the three damage pop-ups; shared ownership keeps it alive as long
        // as any of them.
        auto live = std::make_shared<int>(0);
        world.add(std::make_unique<vfx::DamagePopupComponent>(3, 100, QPointF(-300, -40), live));
        world.add(std::make_unique<vfx::DamagePopupComponent>(8, 100, QPointF(-220, -40), live));
        world.add(std::make_unique<vfx::DamagePopupComponent>(40, 100, QPointF(-130, -40), live));
        world.add(std::make_unique<vfx::XpPopupComponent>(QPointF(-300, 60), 120));
        // Only the Korean picture passes a locale; the other three languages take the label's form
        // for no locale.
        world.add(std::make_unique<vfx::CritLabelComponent>(
            QPointF(-180, 80), shot.lang == l10n::Lang::Ko ? std::optional(l10n::Locale("ko")) : std::nullopt));
        world.add(std::make_unique<vfx::ImpactBurstComponent>(QPointF(200, -60), 0.0));
        world.add(std::make_unique<vfx::PotionUseEffect>(QPointF(300, 120), 40));
        auto& screen = game.camera().viewport();
        auto* respawnFade = screen.add(std::make_unique<vfx::RespawnFadeComponent>(game.canvasSize()));
        auto* level = screen.add(std::make_unique<vfx::LevelUpMessageComponent>(game.canvasSize(), lang));
        auto* streak = screen.add(std::make_unique<vfx::StreakMessageComponent>(game.canvasSize(), lang));
        auto* boss = screen.add(std::make_unique<vfx::BossKillMessageComponent>(game.canvasSize(), lang));
        // The components pass through one update of zero length before their messages are
        // triggered, which uses up none of their time.
        game.updateTree(0);
        level->beginFade();
        streak->activate(7);
        boss->beginFade();
        respawnFade->activate();
        for (int i = 0; i < 12; ++i) game.updateTree(1.0 / 60);  // 0.2 s: messages holding, pop-ups in flight
        boss->setPosition(boss->position() + QPointF(0, -120));  // keep the two centred words apart for the picture
        QImage image(game.canvasSize().toSize(), QImage::Format_ARGB32_Premultiplied);
        game2d::drawRaster(image, [&](game2d::Canvas& c) { game.renderTree(c); }, Qt::black);
        // A failed save ends the test at once, so the remaining languages are not drawn.
        ASSERT_TRUE(image.save(QStringLiteral("%1/overlays_%2.png").arg(kShotDir, QLatin1String(shot.code))));
    }
}

}  // namespace
