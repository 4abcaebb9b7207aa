/*
 * Builds a crowded hunt zone and moves it along a timeline of fixed steps, with no randomness in
 * the placing of its actors. Loading mounts the world, picks a spot beside a tall decor piece,
 * fills in the actor data, adds the walking actors and the townspeople, and then runs some steps
 * to settle the scene. The decor, sheets and labels are also kept as plain data beside the live
 * components. The zone's time is the shared state: the camera and every actor derive their place
 * from it, so the zone must outlive its actors.
 */
#include "busy_zone.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QPainter>
#include <cmath>

#include "game2d/text_component.h"
#include "game_data/world_metrics.h"
#include "tiled/tile_atlas_packer.h"
#include "world/iso_hunt_world.h"
#include "world/render/culled_tiled_component.h"
#include "world/render/direction8.h"
#include "world/render/iso_projection.h"
#include "world/render/map_decor_component.h"
#include "world/render/pc_hp_bar_component.h"
#include "world/render/town_npc_component.h"
#include "world/render/world_assets.h"

namespace busy {

namespace {

// Used by both the live labels and the images from renderLabel, so the two look alike.
game2d::TextStyle labelStyle(QColor colour) {
    game2d::TextStyle style;
    style.color = colour;
    style.fontSize = 11;
    style.weight = 700;
    style.shadows.push_back(game2d::TextShadow{QColor(0, 0, 0, 204), QPointF(0, 0), 3});
    return style;
}

/// A walking actor with its name and HP bar, ordered by depth.
class BusyActor : public game2d::SpriteAnimationComponent, public game::DepthSortable {
public:
    // Keeps a reference to the zone and looks its data up by index. The anchor puts the actor's
    // position at mid-width and 108.8 of 128 pixels down the sprite.
    BusyActor(const BusyZone& zone, int index) : zone_(zone), index_(index) {
        setSize({128, 128});
        setAnchor({0.5, 0.85});
    }
    double sortY() const override { return game::bottomEdgeSortY(*this); }
    // The index gives actors at the same depth a fixed order.
    int depthTieBreak() const override { return index_; }

protected:
    // Reads the actor's spec, so its sheet and hp must be filled in before the actor is added to
    // the world. The label is centred over the 128 pixel box, just above its top edge.
    QCoro::Task<> onLoad() override {
        const ActorSpec& spec = zone_.actors()[std::size_t(index_)];
        const bool monster = zone_.isMonster(index_);
        auto label = std::make_unique<game2d::TextComponent>(
            monster ? QStringLiteral("Crusher %1").arg(index_) : QStringLiteral("Hunter%1").arg(index_),
            labelStyle(monster ? QColor(255, 200, 170) : QColor(230, 240, 255)));
        label->setPosition({64, -4});
        label->setAnchor({0.5, 1});
        add(std::move(label));
        auto bar = std::make_unique<game::PcHpBarComponent>(QPointF(42, -2));
        bar->setRatio(spec.hp, 100);
        add(std::move(bar));
        place();
        co_return;
    }
    void update(double dt) override {
        // Runs before the base update, so that the animation chosen for this frame is the one that
        // advances.
        place();
        game2d::SpriteAnimationComponent::update(dt);
    }
    game2d::PositionComponent& depthComponent() override { return *this; }

private:
    void place() {
        const double t = zone_.time();
        setPosition(zone_.actorPosition(index_, t));
        direction_ = game::dir16FromVelocity(zone_.actorVelocity(index_, t), direction_);
        setAnimation(zone_.actors()[std::size_t(index_)].sheet->getDir16(game::ActorState::walk, direction_));
        // Follows setPosition because the sort depth is worked out from where the actor now
        // stands.
        syncDepth();
    }

    const BusyZone& zone_;
    int index_;
    int direction_ = 4;
};

// Turns the event loop and the game tree by turns until done holds or 120 s have passed. The zero
// time step lets loading go on without advancing any animation.
void pumpUntil(game2d::Game& game, const std::function<bool()>& done) {
    QElapsedTimer deadline;
    deadline.start();
    while (!done() && deadline.elapsed() < 120000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        game.updateTree(0);
    }
}

template <typename T>
T awaitTask(game2d::Game& game, QCoro::Task<T> task) {
    std::optional<T> result;
    // The task and the result pointer are parameters, not captures: parameters live in the
    // coroutine's frame, while the closure is gone after this statement.
    auto run = [](QCoro::Task<T> t, std::optional<T>* out) -> QCoro::Task<> { *out = co_await t; }(std::move(task), &result);
    pumpUntil(game, [&] { return result.has_value(); });
    return *result;
}

QImage renderLabel(const QString& text, QColor colour) {
    game2d::TextComponent label(text, labelStyle(colour));
    return label.image();
}

// The sheet choice in load takes the index modulo 8 here and modulo 4 for the players, so those
// numbers must follow the lengths of these arrays.
const char* const kMonsterSheets[] = {"crusher", "pulse", "skitter", "recon", "swarm", "bastion", "stalker", "glitch"};
const char* const kPlayerSheets[] = {"male", "female", "male_vector", "female_chrome"};

}  // namespace

std::unique_ptr<BusyZone> BusyZone::load(int actors) {
    // Comes first, because the world and the sheets below load from this root.
    game::WorldAssets::setRoot(QStringLiteral(VIRNAK_ASSET_DIR));
    std::unique_ptr<BusyZone> zone(new BusyZone);
    zone->game_ = std::make_unique<game2d::Game>();
    game2d::Game& game = *zone->game_;
    game.setCanvasSize(QSizeF(kViewW, kViewH));

    game::IsoHuntWorldDeps deps;
    // The player gets the same size and anchor as BusyActor, so both stand on the ground alike.
    deps.makePlayer = [](game::ActorAnimationSet::Ptr sheet, const QString&) {
        auto player = std::make_unique<game2d::SpriteAnimationComponent>(sheet->getDir16(game::ActorState::idle, 4));
        player->setSize({128, 128});
        player->setAnchor({0.5, 0.85});
        return std::unique_ptr<game2d::PositionComponent>(std::move(player));
    };
    zone->world_ = game.world().add(std::make_unique<game::IsoHuntWorld>(std::move(deps)));
    game::IsoHuntWorld& world = *zone->world_;
    // The code below walks the world's children and moves the player, so it has to wait for both.
    pumpUntil(game, [&] { return world.isMounted() && world.playerOrNull(); });

    // The busy spot: a tall building near the middle of the map, the player just behind it.
    game::MapDecorComponent* tree = nullptr;
    // Takes the tallest decor within 3000 across and 1500 down of the origin; of equal heights the
    // first one stays.
    for (const auto& c : world.children())
        if (auto* d = dynamic_cast<game::MapDecorComponent*>(c.get()))
            if (std::abs(d->position().x()) < 3000 && std::abs(d->position().y()) < 1500 &&
                (!tree || d->size().height() > tree->size().height()))
                tree = d;
    // For a piece at (100, 400) the centre is (100, 280) and the player stands at (100, 370). With
    // no piece in range both fall back to the origin.
    zone->centre_ = tree ? tree->position() - QPointF(0, 120) : QPointF(0, 0);
    zone->playerPosition_ = tree ? tree->position() - QPointF(0, 30) : QPointF(0, 0);
    game2d::PositionComponent* player = world.playerOrNull();
    player->setPosition(zone->playerPosition_);
    // The player made above is a plain sprite without DepthSortable, so its depth is set by hand
    // and must be set again if it moves.
    player->setPriority(game::depthPriority(game::bottomEdgeSortY(*player), 1));
    zone->playerSheet_ = world.playerSheet();

    for (const auto& c : world.children())
        if (auto* d = dynamic_cast<game::MapDecorComponent*>(c.get()))
            zone->decor_.push_back({d->sprite().image(), d->position(), d->size()});

    // A negative count gives an empty list, and the loops below then do nothing.
    zone->actors_.resize(std::size_t(std::max(0, actors)));
    QHash<QString, game::ActorAnimationSet::Ptr> sheets;
    for (int i = 0; i < actors; ++i) {
        const bool monster = zone->isMonster(i);
        const QString name = monster ? QString::fromLatin1(kMonsterSheets[i % 8]) : QString::fromLatin1(kPlayerSheets[i % 4]);
        ActorSpec& spec = zone->actors_[std::size_t(i)];
        // Actors share sheets, so each name is loaded once and later actors reuse it.
        if (!sheets.contains(name)) sheets.insert(name, awaitTask(game, game::ActorAnimationSet::loadActor(name)));
        spec.sheet = sheets.value(name);
        // Spreads the values over 20 to 99 so that the bars differ: actors 0, 1, 2 and 3 get 20,
        // 57, 94 and 51.
        spec.hp = 20 + (i * 37) % 80;
        spec.label = renderLabel(monster ? QStringLiteral("Crusher %1").arg(i) : QStringLiteral("Hunter%1").arg(i),
                                 monster ? QColor(255, 200, 170) : QColor(230, 240, 255));
    }
    // A separate loop, after every spec is complete, since an actor reads its sheet and hp from
    // there when it loads.
    for (int i = 0; i < actors; ++i) world.add(std::make_unique<BusyActor>(*zone, i));

    const char* const npcIds[] = {"astra", "jackie", "oskel", "pete", "swat", "vangar"};
    int n = 0;
    for (const char* id : npcIds) {
        const auto loaded = awaitTask(game, game::NpcAnimationSet::loadNpc(QString::fromLatin1(id)));
        if (!loaded.set) continue;
        // n grows only for a set that loaded, so a failed one leaves no gap in the row: offsets
        // run -450, -270, -90 and so on, up to 450 for six.
        const QPointF at = zone->centre_ + QPointF(-450 + 180 * n++, 220);
        const QString name = QStringLiteral("Keeper %1").arg(id);
        zone->npcs_.push_back({loaded.set, at, renderLabel(name, QColor(0x9E, 0xE6, 0xB4))});
        world.add(std::make_unique<game::TownNpcComponent>(n, n, loaded.set, name, [at](int) {
            return std::optional<zone::NpcSnap>(zone::NpcSnap{game::screenToWorld(at), {}, zone::NpcState::idle, 2, 1});
        }));
    }
    game.camera().moveTo(zone->cameraCentre(0));
    for (int i = 0; i < 90; ++i) zone->step();  // the decor opens, every actor is placed
    return zone;
}

BusyZone::~BusyZone() = default;

// Finds the first tiled component among the world's children. With none there is no map to refer
// to, so the program aborts, whereas mapPosition returns the origin.
const tiled::TiledMap& BusyZone::map() const {
    for (const auto& c : world_->children())
        if (auto* m = dynamic_cast<game::CulledTiledComponent*>(c.get())) return m->map();
    std::abort();
}

const tiled::TileAtlas& BusyZone::tileAtlas() const {
    for (const auto& c : world_->children())
        if (auto* m = dynamic_cast<game::CulledTiledComponent*>(c.get())) return *m->atlas();
    std::abort();
}

QPointF BusyZone::mapPosition() const {
    for (const auto& c : world_->children())
        if (auto* m = dynamic_cast<game::CulledTiledComponent*>(c.get())) return m->position();
    return {};
}

QPointF BusyZone::cameraCentre(double t) const {
    // A slow sway that crosses tile boundaries now and then.
    return centre_ + QPointF(180 * std::sin(t * 0.35), 60 * std::sin(t * 0.5));
}

// Actors circle the camera's centre, not a fixed point, so the crowd stays in view: at most 560 to
// either side, and from 260 above to 340 below. The index shifts the phase to spread them out;
// actor 0 at time 0 is 340 straight below the centre.
QPointF BusyZone::actorPosition(int i, double t) const {
    const QPointF c = cameraCentre(t);
    return c + QPointF(560 * std::sin(i * 1.7 + t * 0.3), 40 + 300 * std::cos(i * 2.3 + t * 0.25));
}

QPointF BusyZone::actorVelocity(int i, double t) const {
    const QPointF cam(180 * 0.35 * std::cos(t * 0.35), 60 * 0.5 * std::cos(t * 0.5));
    return cam + QPointF(560 * 0.3 * std::cos(i * 1.7 + t * 0.3), -300 * 0.25 * std::sin(i * 2.3 + t * 0.25));
}

void BusyZone::step() {
    // Time advances first, so the camera and the actors updated below use the same moment.
    time_ += kStep;
    game_->camera().moveTo(cameraCentre(time_));
    game_->updateTree(kStep);
}

}  // namespace busy
