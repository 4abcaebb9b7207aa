/*
 * Draws the zone through SDL's renderer without changing the zone. create() uploads the tile atlas
 * and collects the tile layers once; other images are uploaded when first drawn and then reused.
 * Each frame() advances a clock of its own by one step, asks the zone for the camera and actor
 * positions at that time, and draws the map first, then decor and characters in order of their
 * ground lines. The zone is held by pointer and must outlive the reference.
 */
#include "sdl_world_reference.h"

#include <SDL.h>

#include <QHash>
#include <algorithm>
#include <cmath>
#include <vector>

#include "busy_zone.h"
#include "support/sdl_target.h"
#include "tiled/tile_atlas_packer.h"
#include "tiled/tiled_map.h"
#include "world/render/culled_tiled_component.h"
#include "world/render/direction8.h"

namespace busy {

struct SdlWorldReference::State {
    const BusyZone* zone = nullptr;
    std::unique_ptr<bench_support::SdlTarget> sdl;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* target = nullptr;
    SDL_Texture* tiles = nullptr;
    QHash<qint64, SDL_Texture*> images;  // by QImage cache key: actor pages, decor, labels
    std::vector<const tiled::Layer*> layers;
    // The last facing of each actor, by actor index; it is fed back when the next facing is
    // chosen.
    std::vector<int> directions;
    double time = 0;

    // Copies of a QImage that share their pixels also share a cache key, so a sheet page used by
    // many actors is uploaded once. Changing an image's pixels gives it a new key and so a new
    // texture.
    SDL_Texture* texture(const QImage& image) {
        auto it = images.find(image.cacheKey());
        if (it != images.end()) return *it;
        SDL_Texture* t = sdl->upload(image);
        images.insert(image.cacheKey(), t);
        return t;
    }
};

std::unique_ptr<SdlWorldReference> SdlWorldReference::create(const BusyZone& zone, Renderer kind) {
    auto sdl = bench_support::SdlTarget::open("reference", kViewW, kViewH, kind);
    if (!sdl) return nullptr;
    std::unique_ptr<SdlWorldReference> ref(new SdlWorldReference);
    ref->s_ = std::make_unique<State>();
    State& s = *ref->s_;
    s.zone = &zone;
    s.sdl = std::move(sdl);
    s.renderer = s.sdl->renderer();
    s.target = s.sdl->target();
    s.tiles = s.sdl->upload(zone.tileAtlas().image);
    s.layers = game::collectTileLayers(zone.map());
    s.directions.assign(zone.actors().size(), 4);
    s.time = zone.time();
    return ref;
}

// Defined here because the unique_ptr needs the complete State type to delete it, and the header
// only declares it.
SdlWorldReference::~SdlWorldReference() = default;

const char* SdlWorldReference::rendererName() const { return s_->sdl->rendererName(); }

QImage SdlWorldReference::lastFrame() const { return s_->sdl->read(); }

void SdlWorldReference::frame() {
    State& s = *s_;
    const BusyZone& zone = *s.zone;
    s.sdl->forgetCurrentContext();
    s.time += kStep;
    const QPointF cam = zone.cameraCentre(s.time);
    const double left = cam.x() - kViewW / 2.0, top = cam.y() - kViewH / 2.0;
    // The subtraction is done in double, and only the small screen coordinate is narrowed to
    // float.
    auto toScreen = [&](QPointF p) { return SDL_FPoint{float(p.x() - left), float(p.y() - top)}; };

    SDL_SetRenderTarget(s.renderer, s.target);
    SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, 255);
    SDL_RenderClear(s.renderer);

    // Map: the visible tile range with the same margins, every tile copied every frame.
    const tiled::TiledMap& map = zone.map();
    const tiled::TileAtlas& atlas = zone.tileAtlas();
    const QPointF origin = zone.mapPosition();
    // Half a tile's width and height. The shift moves the map right so that its leftmost cell,
    // column 0 of the last row, has its centre at hx and its left corner at 0.
    const double hx = map.tileSize.width() / 2.0, hy = map.tileSize.height() / 2.0, shift = map.height * hx;
    // The view's edges in the map's own coordinates, widened by the margins. Tile images reach
    // upward from their cell, so a cell below the view can still show in it.
    const double L = left - origin.x() - 256, R = left + kViewW - origin.x() + 256;
    const double T = top - origin.y() - 1280, B = top + kViewH - origin.y() + 384;
    // Inverts the projection used in the loop: d = c - r comes from x and s = r + c from y, so c =
    // (s + d) / 2 and r = (s - d) / 2. For example d = 2 and s = 8 give column 5, row 3. Taking
    // the extremes of both gives a box of cells around the view; clamping leaves the range empty
    // when the view is off the map.
    const double dmin = (L - shift) / hx, dmax = (R - shift) / hx, smin = (T - hy) / hy, smax = (B - hy) / hy;
    const int c0 = std::max(0, int(std::floor((dmin + smin) / 2))), c1 = std::min(map.width - 1, int(std::ceil((dmax + smax) / 2)));
    const int r0 = std::max(0, int(std::floor((smin - dmax) / 2))), r1 = std::min(map.height - 1, int(std::ceil((smax - dmin) / 2)));
    for (const tiled::Layer* layer : s.layers)
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c) {
                const std::uint32_t id = tiled::gid::tileId(layer->gidAt(c, r));
                if (id == 0) continue;
                const double u = shift + hx * (c - r), v = hy * (r + c) + hy;
                // The cell box is a diamond on screen and covers more than the widened view, so
                // cells in its corners are dropped here.
                if (u < L || u > R || v < T || v > B) continue;
                const tiled::Tileset* ts = map.tilesetFor(id);
                if (!ts) continue;
                const int local = int(id) - ts->firstGid;
                const tiled::TiledImage* image = ts->imageFor(local);
                if (!image) continue;
                const auto offset = atlas.offsetOf(image->source);
                if (!offset) continue;
                const QRect src = ts->sourceRect(local).translated(*offset);
                const SDL_Rect srect{src.x(), src.y(), src.width(), src.height()};
                // Puts the image's bottom edge at v + hy and its right edge at u + hx, the cell's
                // own limits. With hx = 64 and hy = 32, a 128 x 256 image starts at (u - 64, v -
                // 224).
                const SDL_FPoint p = toScreen(origin + QPointF(u - (src.width() - hx), v - (src.height() - hy)));
                const SDL_FRect dst{p.x, p.y, float(src.width()), float(src.height())};
                SDL_RenderCopyF(s.renderer, s.tiles, &srect, &dst);
            }

    // Decor and actors in one list, sorted by ground line.
    struct Item {
        double y;
        int kind;  // 0 decor, 1 actor, 2 town character, 3 player
        int index;
    };
    std::vector<Item> items;
    const QRectF view(left, top, kViewW, kViewH);
    for (int i = 0; i < int(zone.decor().size()); ++i) {
        const DecorSpec& d = zone.decor()[std::size_t(i)];
        const QRectF box(d.position.x() - d.size.width() / 2, d.position.y() - d.size.height(), d.size.width(), d.size.height());
        if (box.intersects(view)) items.push_back({d.position.y(), 0, i});
    }
    // The ground line is the bottom of the frame: drawFrame() puts the feet at 85% of its height,
    // so 15% lies below them, 19.2 for a size of 128 and 25.92 for 172.8. These offsets must
    // follow any change of the sizes below.
    for (int i = 0; i < int(zone.actors().size()); ++i) items.push_back({zone.actorPosition(i, s.time).y() + 19.2, 1, i});
    for (int i = 0; i < int(zone.npcs().size()); ++i) items.push_back({zone.npcs()[std::size_t(i)].position.y() + 25.92, 2, i});
    items.push_back({zone.playerPosition().y() + 19.2, 3, 0});
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.y < b.y; });

    const QPointF player = zone.playerPosition();
    // A frame is copied piece by piece as the game draws it: the packed rectangle, or each band of it.
    auto drawFrame = [&](const game2d::Sprite& sprite, QPointF feet, float size) {
        const SDL_FPoint tl = toScreen(feet - QPointF(size * 0.5, size * 0.85));
        SDL_Texture* texture = s.texture(sprite.image());
        sprite.forEachPiece(QRectF(tl.x, tl.y, size, size), [&](const QRectF& source, const QRectF& placed) {
            const SDL_Rect src{int(source.x()), int(source.y()), int(source.width()), int(source.height())};
            const SDL_FRect dst{float(placed.x()), float(placed.y()), float(placed.width()), float(placed.height())};
            SDL_RenderCopyF(s.renderer, texture, &src, &dst);
        });
        return tl;
    };
    auto drawLabel = [&](const QImage& label, SDL_FPoint centreBottom) {
        const SDL_FRect dst{centreBottom.x - label.width() / 2.0f, centreBottom.y - label.height(), float(label.width()),
                            float(label.height())};
        SDL_RenderCopyF(s.renderer, s.texture(label), nullptr, &dst);
    };
    for (const Item& item : items) {
        if (item.kind == 0) {
            const DecorSpec& d = zone.decor()[std::size_t(item.index)];
            const SDL_FPoint tl = toScreen(d.position - QPointF(d.size.width() / 2, d.size.height()));
            const SDL_FRect dst{tl.x, tl.y, float(d.size.width()), float(d.size.height())};
            SDL_Texture* t = s.texture(d.image);
            // Behind means that the player's ground line is higher on screen than the decor's and
            // the player is within its width and below its top. For decor 200 x 300 at (0, 1000),
            // a player at (50, 900) qualifies: 919.2 < 1000, 50 < 100 and 900 > 700.
            const bool behind = player.y() + 19.2 < d.position.y() && std::abs(player.x() - d.position.x()) < d.size.width() / 2 &&
                                player.y() > d.position.y() - d.size.height();
            // The alpha belongs to the texture, which decor with the same image shares, so it is
            // set before each copy, also back to 255.
            SDL_SetTextureAlphaMod(t, behind ? 97 : 255);
            SDL_RenderCopyF(s.renderer, t, nullptr, &dst);
        } else if (item.kind == 1) {
            const ActorSpec& a = zone.actors()[std::size_t(item.index)];
            int& dir = s.directions[std::size_t(item.index)];
            dir = game::dir16FromVelocity(zone.actorVelocity(item.index, s.time), dir);
            const auto animation = a.sheet->getDir16(game::ActorState::walk, dir);
            if (!animation || animation->frames.empty()) continue;
            const auto& frames = animation->frames;
            // The first frame's step time serves the whole cycle: at 1.25 s, with 0.1 s steps and
            // 8 frames, step 12 shows frame 4.
            const auto& frame = frames[std::size_t(s.time / frames[0].stepTime) % frames.size()];
            const SDL_FPoint tl = drawFrame(frame.sprite, zone.actorPosition(item.index, s.time), 128);
            drawLabel(a.label, {tl.x + 64, tl.y - 4});
            const SDL_FRect back{tl.x + 42, tl.y - 2, 44, 5};
            SDL_SetRenderDrawColor(s.renderer, 5, 5, 5, 238);
            SDL_RenderFillRectF(s.renderer, &back);
            // hp is used as a percentage of the 44 pixel bar, so 50 fills 22 pixels.
            const SDL_FRect fill{tl.x + 42, tl.y - 2, 44.0f * a.hp / 100, 5};
            SDL_SetRenderDrawColor(s.renderer, 31, 184, 31, 255);
            SDL_RenderFillRectF(s.renderer, &fill);
            SDL_SetRenderDrawColor(s.renderer, 255, 255, 255, 255);
            SDL_RenderDrawRectF(s.renderer, &back);
        } else if (item.kind == 2) {
            const NpcSpec& n = zone.npcs()[std::size_t(item.index)];
            const auto animation = n.sheet->getDir8(zone::NpcState::idle, 2);
            if (!animation || animation->frames.empty()) continue;
            const auto& frames = animation->frames;
            const SDL_FPoint tl = drawFrame(frames[std::size_t(s.time / 0.14) % frames.size()].sprite, n.position, 172.8f);
            drawLabel(n.label, {tl.x + 86.4f, tl.y - 14});
        } else {
            const auto animation = zone.playerSheet()->getDir16(game::ActorState::idle, 4);
            if (animation && !animation->frames.empty()) drawFrame(animation->frames[0].sprite, player, 128);
        }
    }

    // Wait for the frame: reading one pixel back flushes and finishes the renderer's work.
    std::uint32_t pixel = 0;
    const SDL_Rect one{0, 0, 1, 1};
    // Reads from the current target, so it must come before the target is reset. The last argument
    // is the row pitch: one ARGB pixel of 4 bytes.
    SDL_RenderReadPixels(s.renderer, &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
    SDL_SetRenderTarget(s.renderer, nullptr);
}

}  // namespace busy
