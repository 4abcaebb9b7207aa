// A short recording of the player walking a path among monsters: frames of the real game object,
// painted by the raster backend into images in the build tree for people to look at.
#include <QDir>
#include <QImage>
#include <QPainter>
#include <cmath>

#include "game2d/canvas.h"
#include "game_data/world_metrics.h"
#include "game_fixture.h"
#include "world/iso_hunt_world.h"

namespace {

using game_test::GameFixture;

// The monsters and the goal are placed relative to this point, so moving it moves the whole scene.
const QPointF kStart(20, -1186);

class WalkRecording : public GameFixture {
protected:
    /// The own state at `self` and a ring of monsters around the walk, received now.
    zone::Snapshot worldAt(QPointF self, QPointF velocity) {
        zone::Snapshot s = snapshotAt(self, [&](zone::EntityState& e) {
            e.velocity = velocity;
            e.state = velocity.isNull() ? zone::ActorState::idle : zone::ActorState::walk;
        });
        std::vector<std::pair<std::uint16_t, zone::EntityState>> mobs;
        for (int i = 0; i < 14; ++i) {
            zone::EntityState mob;
            // Places depend on i alone, so repeated snapshots leave the monsters where they are,
            // even those marked as walking. For i = 1, a is 0.45 and the offset from the start is
            // about (290, 151).
            const double a = i * 0.45;
            mob.position = kStart + QPointF(250 + 45 * i * std::cos(a), 160 * std::sin(a * 1.7) + 40 * (i % 3));
            mob.archetype = (i * 7) % 41;
            mob.hp = 40 + 10 * i;
            mob.maxHp = 200;
            mob.level = 1 + i % 9;
            mob.facing = (i * 5) % 16;
            mob.state = i % 4 == 0 ? zone::ActorState::walk : zone::ActorState::idle;
            mob.name = QStringLiteral("m%1").arg(i);
            // The ids run from 2101 to 2114 without repeats, one record for each monster.
            mobs.push_back({std::uint16_t(2101 + i), mob});
        }
        s.mobs = zone::IdMap<std::uint16_t, zone::EntityState>::fromRecords(std::move(mobs));
        return s;
    }

    void save(const QImage& image, int index) {
        const QDir dir(QStringLiteral(VIRNAK_GAME_SCREENSHOT_DIR));
        QDir().mkpath(dir.path());
        // The index is padded to two digits, as in walk_03.png, so the images sort by name in the
        // order of the walk.
        EXPECT_TRUE(image.save(dir.filePath(QStringLiteral("walk_%1.png").arg(index, 2, 10, QLatin1Char('0')))));
    }

    QImage paint() {
        QImage image(game->canvasSize().toSize(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        QPainter painter(&image);
        game2d::Canvas canvas(painter);
        game->renderTree(canvas);
        // Painting is finished before the image is handed out.
        painter.end();
        return image;
    }
};

TEST_F(WalkRecording, ofThePlayerWalkingAPathAmongMonsters) {
    makeGame(character::CharacterGender::female);
    game->setCanvasSize(QSizeF(960, 540));
    game::PlayerComponent& p = loadedPlayer();
    QPointF server = kStart;
    game->interpolator().push(worldAt(server, {}));
    ASSERT_TRUE(pumpUntil([&] {
        game->interpolator().push(worldAt(server, {}));
        // The count must match the loop in worldAt.
        return game->isoWorld().mobs.size() == 14;
    })) << "the monsters appear";

    game->requestManualMoveTo(kStart + QPointF(900, 300));
    ASSERT_TRUE(p.pathGoal());
    const double speed = core::WorldMetrics::instance().walkSpeedCmPerSec;
    int saved = 0;
    // The test plays the server: it turns the player's input into a velocity, moves the position
    // by a sixtieth of a second and sends it back. The cap of 1200 frames ends a walk that never
    // arrives.
    for (int frameIndex = 0; frameIndex < 60 * 20 && p.pathGoal(); ++frameIndex) {
        const QPointF input(p.moveInput());
        const double len = std::hypot(input.x(), input.y());
        // Zero input has no direction to divide by; the null velocity also makes worldAt report
        // idle.
        const QPointF velocity = len > 0 ? input / len * speed : QPointF();
        server += velocity / 60.0;
        game->interpolator().push(worldAt(server, velocity));
        frame(17);
        if (frameIndex % 60 == 0) save(paint(), saved++);
    }
    save(paint(), saved++);
    // Seven images come from the loop, so the walk must last beyond frame 360.
    EXPECT_GE(saved, 8);
    EXPECT_FALSE(p.pathGoal()) << "the walk reached its end";
}

}  // namespace
