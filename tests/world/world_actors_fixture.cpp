/*
 * Supplies world tests with hand-made snapshots, drawn test sheets and a small game driven by a
 * manual clock. A test fills a SnapshotBuilder and hands it to pushNow(), then step() moves the
 * clock, lets the interpolator choose its bracket and updates the component tree. The actor
 * context reads the fixture's fields through callbacks, and its damage popup and attack ring
 * callbacks write into lists that a test can inspect.
 */
#include "world_actors_fixture.h"

#include <QPainter>
#include <cmath>

#include "game2d/canvas.h"
#include "game2d/sprite.h"
#include "game2d/sprite_animation.h"

namespace game::testing {

zone::EntityState entityAt(double x, double y, double vx, double vy) {
    zone::EntityState e;
    e.position = {x, y};
    e.velocity = {vx, vy};
    return e;
}

SnapshotBuilder::SnapshotBuilder(std::int64_t receivedOffsetMs, std::uint32_t tick) {
    snapshot.tick = tick;
    snapshot.receivedAt = QDateTime::fromMSecsSinceEpoch(kBaseMs + receivedOffsetMs);
}
SnapshotBuilder& SnapshotBuilder::self(zone::EntityState e) {
    snapshot.self = std::move(e);
    return *this;
}
SnapshotBuilder& SnapshotBuilder::mob(std::uint16_t id, zone::EntityState e) {
    mobs.emplace_back(id, std::move(e));
    return *this;
}
SnapshotBuilder& SnapshotBuilder::player(std::uint64_t sid, zone::EntityState e) {
    players.emplace_back(sid, std::move(e));
    return *this;
}
SnapshotBuilder& SnapshotBuilder::npc(std::uint16_t id, zone::NpcSnap n) {
    npcs.emplace_back(id, n);
    return *this;
}
// Fills the maps in a copy, so the builder itself is unchanged and can be extended and built
// again.
zone::Snapshot SnapshotBuilder::build() const {
    zone::Snapshot s = snapshot;
    s.mobs = zone::IdMap<std::uint16_t, zone::EntityState>::fromRecords(mobs);
    s.players = zone::IdMap<std::uint64_t, zone::EntityState>::fromRecords(players);
    s.npcs = zone::IdMap<std::uint16_t, zone::NpcSnap>::fromRecords(npcs);
    return s;
}

// The slots all hold the same drawing, twice each, so a test has to tell them apart by the
// animation object and not by pixels.
ActorAnimationSet::Ptr makeTestSheet(QColor colour, const QString& imageSource) {
    QImage image(128, 128, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the image is copied into sprites.
        QPainter p(&image);
        p.setBrush(colour);
        p.setPen(Qt::black);
        p.drawEllipse(QRectF(40, 40, 48, 68));
    }
    auto set = std::make_shared<ActorAnimationSet>();
    for (int state = 0; state < zone::kActorStateCount; ++state) {
        if (state == static_cast<int>(ActorState::respawn)) continue;  // never filled: falls back to idle
        for (int dir = 0; dir < kDirectionCount; ++dir)
            set->animations[state][dir] =
                game2d::SpriteAnimation::fromFrames({game2d::Sprite(image), game2d::Sprite(image)}, 0.1,
                                                    state != static_cast<int>(ActorState::death));
    }
    set->imageSource = imageSource;
    return set;
}

// The callbacks capture `this` and read the fields when called, so a test can change a field
// between steps and the actors see the new value. They also tie the context to this object: a
// copied fixture would still read the original's fields.
ActorFixture::ActorFixture() {
    context.interpolator = &interpolator;
    context.selfState = [this] { return self; };
    context.lowSpec = [this] { return lowSpec; };
    context.overhead = [this] { return overhead; };
    context.dungeonReadOnly = [this] { return readOnly; };
    context.language = [this] { return lang; };
    context.mapLevelGate = [this] { return levelGate; };
    context.liveDamagePopups = [this] { return livePopups; };
    context.spawnDamagePopup = [this](game2d::PositionComponent&, QPointF, int damage, int maxHp) {
        popups.push_back({damage, maxHp});
    };
    context.spawnMobAttackRing = [this](QPointF, int r, int g, int b) { rings.push_back(QColor(r, g, b)); };
    game.setCanvasSize(QSizeF(1280, 720));
}

// Replaces the builder's receive time with the clock's, so the offset given to its constructor has
// no effect here.
void ActorFixture::pushNow(SnapshotBuilder builder) {
    builder.snapshot.receivedAt = QDateTime::fromMSecsSinceEpoch(clock.nowMs());
    interpolator.push(builder.build());
}

void ActorFixture::step(int count) {
    for (int i = 0; i < count; ++i) {
        // The clock takes whole milliseconds, but a step lasts 16.67 ms. The fraction is carried
        // over, so three steps advance 16, 17 and 17 ms, 50 in total. Dropping it would make 60
        // steps last 960 ms instead of 1000.
        stepRemainderMs += 1000.0 / 60.0;
        const auto whole = static_cast<std::int64_t>(std::floor(stepRemainderMs));
        stepRemainderMs -= static_cast<double>(whole);
        clock.advance(whole);
        // Has to come after the clock has moved and before the tree updates, so that the actors
        // sample the new moment.
        interpolator.beginFrame();
        game.updateTree(1.0 / 60.0);
    }
}

// Rounds to the nearest whole step: 0.5 s is 30 steps, and 0.01 s is 1.
void ActorFixture::run(double seconds) { step(static_cast<int>(std::lround(seconds * 60))); }

QImage ActorFixture::paint(QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter painter(&image);
    game2d::Canvas canvas(painter);
    game.renderTree(canvas);
    return image;
}

}  // namespace game::testing
