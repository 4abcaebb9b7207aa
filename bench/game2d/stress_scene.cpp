/*
 * Builds the scene from engine components and moves it by one fixed step at a time. The world
 * holds one map, the actors and one particle component, with priorities in separate bands. step()
 * places the actors and camera from the scene's clock, then hands the same time step to the
 * component tree, where the particles move themselves. Drawing is separate: the map and particles
 * fill and draw their batches in render().
 */
#include "stress_scene.h"

#include <cmath>
#include <random>

#include "game2d/canvas.h"
#include "game2d/sprite_animation.h"
#include "game2d/sprite_batch.h"
#include "game2d/sprite_component.h"
#include "stress_assets.h"

namespace stress {

namespace {

/// The map: one batch over the tileset, rebuilt only when the visible tile range changes.
class CulledMap : public game2d::PositionComponent {
public:
    // Far below the actors' priorities, which stay between -33000 and 29099.
    CulledMap() : batch_(assets().tileset) { setPriority(-1073741824); }

protected:
    void render(game2d::Canvas& canvas) override {
        const QRectF v = findGame()->camera().visibleWorldRect();
        const TileRange range = visibleTiles(v.left(), v.top(), v.right(), v.bottom());
        if (range.empty()) {
            batch_.clear();
            // Forces a rebuild when the map comes back into view, even at the range remembered
            // before, because the batch is now empty.
            built_ = false;
            return;
        }
        // Tiles are stored at world positions, so the batch can be reused while the camera moves
        // within the same range.
        if (!built_ || range != range_) rebuild(range, v);
        canvas.drawBatch(batch_);
    }

private:
    void rebuild(TileRange range, QRectF v) {
        batch_.clear();
        forEachVisibleTile(v.left(), v.top(), v.right(), v.bottom(), [&](std::uint32_t id, QPointF anchor) {
            const QRectF src((id - 1) * kTileW, 0, kTileW, kTileH);
            batch_.add(src, game2d::SpriteTransform::make(1, 0, QPointF(kTileW / 2.0, kTileH / 2.0), anchor));
        });
        range_ = range;
        built_ = true;
    }

    game2d::SpriteBatch batch_;
    TileRange range_{};
    bool built_ = false;
};

/// A monster or player: an animation with its name label above.
class Actor : public game2d::SpriteAnimationComponent {
public:
    Actor(int index, std::shared_ptr<const game2d::SpriteAnimation> animation)
        : SpriteAnimationComponent(std::move(animation)), index_(index) {
        setSize(QSizeF(kActorSize, kActorSize));
        setAnchor(QPointF(0.5, 0.85));
        // Staggers the walk: actor 10 starts 0.13 s in, which is the second frame at 0.08 s each.
        animationTicker()->clock = index * 0.013;
        auto label = std::make_unique<game2d::SpriteComponent>(game2d::Sprite(assets().labels[index]));
        label->setAnchor(QPointF(0.5, 1.0));
        label->setPosition(QPointF(kActorSize / 2.0, 8));
        add(std::move(label));
    }
    void place(double t) {
        setPosition(actorPosition(index_, t));
        // Height in hundredths of a pixel, plus up to 99 from the index: y = -260.5 and index 120
        // give -26050 + 20 = -26030. Actors less than a pixel apart may thus be ordered by index.
        // The position must be set first.
        setPriority(int(position().y() * 100) + index_ % 100);
    }

private:
    int index_;
};

/// Tinted additive glows, drifting and fading; one batch rebuilt every frame.
class Particles : public game2d::Component {
public:
    Particles() : batch_(assets().glow) {
        setPriority(1048576);
        // Seed and ranges equal those in SdlReference, but drawing doubles consumes the generator
        // differently, so single particles differ.
        std::mt19937 rng(7);
        std::uniform_real_distribution<double> u(0, 1);
        for (int i = 0; i < kParticles; ++i)
            particles_.push_back({QPointF(u(rng) * 1400 - 700, u(rng) * 800 - 400),
                                  QPointF(u(rng) * 60 - 30, -20 - u(rng) * 40), u(rng) * 2, 1 + u(rng) * 2});
    }

protected:
    void update(double dt) override {
        for (auto& p : particles_) {
            p.position += p.velocity * dt;
            p.age += dt;
            // Keeps age at most life, so the alpha in render() stays between 0 and 1.
            if (p.age > p.life) {
                p.age = 0;
                p.position.ry() += 600;
            }
        }
    }
    void render(game2d::Canvas& canvas) override {
        batch_.clear();
        int i = 0;
        for (const auto& p : particles_) {
            QColor c = QColor::fromRgba(particleColour(i++));
            c.setAlphaF(float(1 - p.age / p.life));
            const double scale = 1 + p.age;
            batch_.add(QRectF(0, 0, 16, 16), game2d::SpriteTransform::make(scale, 0, QPointF(8, 8), p.position), c);
        }
        canvas.drawBatch(batch_, game2d::BlendMode::Additive);
    }

private:
    struct Particle {
        QPointF position;
        QPointF velocity;
        double age;
        double life;
    };
    std::vector<Particle> particles_;
    game2d::SpriteBatch batch_;
};

}  // namespace

StressScene::StressScene() {
    game_.setCanvasSize(QSizeF(kViewW, kViewH));
    game_.world().add(std::make_unique<CulledMap>());
    std::vector<game2d::Sprite> frames;
    for (int i = 0; i < kActorFrames; ++i)
        frames.emplace_back(assets().actors, QRectF(i * kActorSize, 0, kActorSize, kActorSize));
    // The actors share this one animation; each keeps its own time in its ticker.
    auto walk = game2d::SpriteAnimation::fromFrames(frames, 0.08, true);
    for (int i = 0; i < kMonsters + kPlayers; ++i) game_.world().add(std::make_unique<Actor>(i, walk))->place(0);
    game_.world().add(std::make_unique<Particles>());
    game_.updateTree(0);
}

void StressScene::step() {
    time_ += kFrameStep;
    for (const auto& c : game_.world().children())
        if (auto* actor = dynamic_cast<Actor*>(c.get())) actor->place(time_);
    game_.camera().moveTo(cameraCentre(time_));
    game_.updateTree(kFrameStep);
}

}  // namespace stress
