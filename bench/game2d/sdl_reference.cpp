/*
 * Draws an animated scene of tiles, labelled actors and glowing particles with SDL2 copies into a
 * target texture. create() uploads the generated images and seeds the particles; frame() then
 * advances the clock by one fixed step and draws. Actor and camera positions are functions of that
 * clock, while the particles carry their own state from frame to frame. Call order makes the
 * layering: map, actors, particles.
 */
#include "sdl_reference.h"

#include <SDL.h>

#include <cmath>
#include <random>
#include <vector>

#include "stress_assets.h"
#include "support/sdl_target.h"

namespace stress {

struct SdlReference::State {
    std::unique_ptr<bench_support::SdlTarget> sdl;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* target = nullptr;
    SDL_Texture* tiles = nullptr;
    SDL_Texture* actors = nullptr;
    SDL_Texture* glow = nullptr;
    std::vector<SDL_Texture*> labels;
    struct Particle {
        float x, y, vx, vy, age, life;
    };
    std::vector<Particle> particles;
    std::vector<int> order;
    double time = 0;
};

std::unique_ptr<SdlReference> SdlReference::create() {
    auto sdl = bench_support::SdlTarget::open("reference", kViewW, kViewH);
    if (!sdl) return nullptr;
    std::unique_ptr<SdlReference> ref(new SdlReference);
    ref->s_ = std::make_unique<State>();
    State& s = *ref->s_;
    s.sdl = std::move(sdl);
    s.renderer = s.sdl->renderer();
    s.target = s.sdl->target();
    const Assets& a = assets();
    s.tiles = s.sdl->upload(a.tileset);
    s.actors = s.sdl->upload(a.actors);
    s.glow = s.sdl->upload(a.glow);
    SDL_SetTextureBlendMode(s.glow, SDL_BLENDMODE_ADD);
    for (const QImage& l : a.labels) s.labels.push_back(s.sdl->upload(l));
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(0, 1);
    // The fixed seed and the left-to-right evaluation of the braces make the particles repeatable.
    // With every u at 0.5, one starts at (0, 0), moves at (0, -40) per second and has age 1 of
    // life 2.
    for (int i = 0; i < kParticles; ++i)
        s.particles.push_back({u(rng) * 1400 - 700, u(rng) * 800 - 400, u(rng) * 60 - 30, -20 - u(rng) * 40, u(rng) * 2,
                               1 + u(rng) * 2});
    for (int i = 0; i < kMonsters + kPlayers; ++i) s.order.push_back(i);
    return ref;
}

// Defined here because State must be complete where its unique_ptr is destroyed.
SdlReference::~SdlReference() = default;

const char* SdlReference::rendererName() const { return s_->sdl->rendererName(); }

QImage SdlReference::lastFrame() const { return s_->sdl->read(); }

void SdlReference::frame() {
    State& s = *s_;
    // Another library's OpenGL context may be current on this thread without SDL knowing; forget
    // SDL's idea of the current context so that its renderer makes its own current again.
    s.sdl->forgetCurrentContext();
    s.time += kFrameStep;
    const QPointF cam = cameraCentre(s.time);
    // World position of the view's top-left corner: a camera at (0, 200) gives (-640, -160).
    const double left = cam.x() - kViewW / 2.0, top = cam.y() - kViewH / 2.0;
    auto toScreen = [&](double x, double y) { return SDL_FPoint{float(x - left), float(y - top)}; };

    SDL_SetRenderTarget(s.renderer, s.target);
    SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, 255);
    SDL_RenderClear(s.renderer);

    // Map: the same tile range and margins as the engine's culling, every tile copied every frame.
    forEachVisibleTile(left, top, left + kViewW, top + kViewH, [&](std::uint32_t id, QPointF anchor) {
        // Ids start at 1 and the walk skips 0, so id 3 reads from x = 256.
        const SDL_Rect src{int(id - 1) * kTileW, 0, kTileW, kTileH};
        const SDL_FPoint p = toScreen(anchor.x() - kTileW / 2.0, anchor.y() - kTileH / 2.0);
        const SDL_FRect dst{p.x, p.y, float(kTileW), float(kTileH)};
        SDL_RenderCopyF(s.renderer, s.tiles, &src, &dst);
    });

    // Actors sorted by their ground line, each with its label.
    std::vector<std::pair<double, int>> depth;
    for (int i : s.order) depth.emplace_back(actorPosition(i, s.time).y(), i);
    // Equal heights fall back to the lower index first, which keeps the order steady between
    // frames.
    std::sort(depth.begin(), depth.end());
    for (const auto& [y, i] : depth) {
        const QPointF p = actorPosition(i, s.time);
        // Each picture lasts 0.08 s, and 0.013 s per index staggers the actors: index 10 at time 1
        // gives 1.13 / 0.08 = 14, so frame 6.
        const int frame = int((s.time + i * 0.013) / 0.08) % kActorFrames;
        const SDL_Rect src{frame * kActorSize, 0, kActorSize, kActorSize};
        const SDL_FPoint tl = toScreen(p.x() - kActorSize * 0.5, p.y() - kActorSize * 0.85);
        const SDL_FRect dst{tl.x, tl.y, float(kActorSize), float(kActorSize)};
        SDL_RenderCopyF(s.renderer, s.actors, &src, &dst);
        int lw = 0, lh = 0;
        SDL_QueryTexture(s.labels[i], nullptr, nullptr, &lw, &lh);
        const SDL_FRect ldst{tl.x + kActorSize / 2.0f - lw / 2.0f, tl.y + 8 - lh, float(lw), float(lh)};
        SDL_RenderCopyF(s.renderer, s.labels[i], nullptr, &ldst);
    }

    // Particles: tinted, fading, additive.
    int i = 0;
    for (auto& p : s.particles) {
        p.x += p.vx * float(kFrameStep);
        p.y += p.vy * float(kFrameStep);
        p.age += float(kFrameStep);
        // Resetting before the alpha is worked out keeps age / life at most 1, so the Uint8
        // conversion below stays in range.
        if (p.age > p.life) {
            p.age = 0;
            p.y += 600;
        }
        const std::uint32_t c = particleColour(i++);
        // Colour and alpha stay set on the texture, so both are set again before each copy. Age
        // 0.5 of life 2 gives alpha 191 and size 24.
        SDL_SetTextureColorMod(s.glow, (c >> 16) & 0xff, (c >> 8) & 0xff, c & 0xff);
        SDL_SetTextureAlphaMod(s.glow, Uint8(255 * (1 - p.age / p.life)));
        const float size = 16 * (1 + p.age);
        const SDL_FPoint tl = toScreen(p.x - size / 2, p.y - size / 2);
        const SDL_FRect dst{tl.x, tl.y, size, size};
        SDL_RenderCopyF(s.renderer, s.glow, nullptr, &dst);
    }

    // Wait for the frame: reading one pixel back flushes and finishes the renderer's work.
    std::uint32_t pixel = 0;
    const SDL_Rect one{0, 0, 1, 1};
    SDL_RenderReadPixels(s.renderer, &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
    // This must follow the read, which takes its pixel from the current target.
    SDL_SetRenderTarget(s.renderer, nullptr);
}

}  // namespace stress
