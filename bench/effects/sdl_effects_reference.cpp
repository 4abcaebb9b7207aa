/*
 * Steps a fixed pool of particles and another of large sprites by hand and draws both with plain
 * SDL render copies. create() loads the two atlases, opens the SDL target and uploads the textures
 * into State, which the other methods share. Each frame() refills dead slots from the shared load,
 * ages and moves what lives, draws the layers back to front into the target and reads one pixel
 * back. liveParticles() and lastFrame() then report what the latest frame left behind.
 */
#include "sdl_effects_reference.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "effects_load.h"
#include "support/sdl_target.h"
#include "world/render/vfx/cinematic_skill_vfx_atlas.h"
#include "world/render/vfx/vfx_atlas.h"

namespace effects_bench {

namespace {

// Positions are offsets from the view centre and angles are radians. frame() fills the fields by
// position, so a change of their order must be repeated there.
struct Particle {
    bool alive = false;
    float x, y, vx, vy, ay, age, life, startSize, endSize, rot, spin, baseAlpha, fadeIn;
    Uint8 r, g, b;
    int cell;
    bool ground, bottom, additive;
};

// Layer 0 is drawn flattened on the ground, layer 1 behind the airborne particles and layer 2 in
// front of them.
struct Item {
    bool alive = false;
    float x, y, startSize, endSize, life, age, rot, alpha, fadeIn, fadeOut, flicker, flickerSpeed, jitter, phase;
    int cell, layer;
};

}  // namespace

struct SdlEffectsReference::State {
    std::unique_ptr<bench_support::SdlTarget> sdl;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* target = nullptr;
    SDL_Texture* particlesNormal = nullptr;
    SDL_Texture* particlesAdd = nullptr;
    SDL_Texture* cinematic = nullptr;
    std::vector<Particle> particles = std::vector<Particle>(kParticles);
    std::vector<Item> items = std::vector<Item>(kCinematicItems);
    // These counters only grow, by one for each refilled slot, so the load is taken in the same
    // order in every run.
    long nextParticle = 0;
    long nextItem = 0;
};

std::unique_ptr<SdlEffectsReference> SdlEffectsReference::create() {
    const QImage particleImage = particleAtlasImage();
    const QImage cinematicImage = cinematicAtlasImage();
    if (particleImage.isNull() || cinematicImage.isNull()) return nullptr;
    auto sdl = bench_support::SdlTarget::open("effects reference", kViewW, kViewH);
    if (!sdl) return nullptr;
    std::unique_ptr<SdlEffectsReference> ref(new SdlEffectsReference);
    ref->s_ = std::make_unique<State>();
    State& s = *ref->s_;
    s.sdl = std::move(sdl);
    s.renderer = s.sdl->renderer();
    s.target = s.sdl->target();
    // The same image is uploaded twice because SDL keeps the blend mode on the texture;
    // drawParticles() then picks a texture instead of switching modes.
    s.particlesNormal = s.sdl->upload(particleImage, SDL_BLENDMODE_BLEND);
    s.particlesAdd = s.sdl->upload(particleImage, SDL_BLENDMODE_ADD);
    s.cinematic = s.sdl->upload(cinematicImage, SDL_BLENDMODE_BLEND);
    return ref;
}

// Defined here, where State is complete, because unique_ptr needs the full type to delete it.
SdlEffectsReference::~SdlEffectsReference() = default;

const char* SdlEffectsReference::rendererName() const { return s_->sdl->rendererName(); }

// Can be below kParticles after a frame, as slots that expired in it stay empty until the next
// top-up.
int SdlEffectsReference::liveParticles() const {
    return int(std::count_if(s_->particles.begin(), s_->particles.end(), [](const Particle& p) { return p.alive; }));
}

QImage SdlEffectsReference::lastFrame() const { return s_->sdl->read(); }

void SdlEffectsReference::frame() {
    State& s = *s_;
    s.sdl->forgetCurrentContext();
    // Top up: every free record takes the next particle of the shared load.
    for (auto& p : s.particles) {
        if (p.alive) continue;
        const vfx::VfxEmission e = particle(s.nextParticle++);
        const std::string_view name = e.sprite;
        // The bare 0 is the starting age. The sprite name must exist in the atlas, since the index
        // is dereferenced directly.
        p = Particle{true, float(e.x), float(e.y), float(e.vx), float(e.vy), float(e.ay), 0, float(e.life),
                     float(e.startSize), float(e.endSize), float(e.rot), float(e.spin), float(e.baseAlpha),
                     float(e.fadeInFrac), Uint8(e.r), Uint8(e.g), Uint8(e.b), *vfx::VfxAtlas::spriteIndex(name),
                     vfx::VfxAtlas::layerForName(name) == vfx::VfxLayer::ground,
                     e.anchor == vfx::VfxAnchor::bottomCenter, e.additive};
    }
    for (auto& it : s.items) {
        if (it.alive) continue;
        const vfx::CinematicVfxEmission e = cinematicItem(s.nextItem++);
        // Unlike in Particle, life comes before age here, so the 0 follows e.life.
        it = Item{true, float(e.x), float(e.y), float(e.startSize), float(e.endSize), float(e.life), 0, float(e.rot),
                  float(e.alpha), float(e.fadeIn), float(e.fadeOut), float(e.flicker), float(e.flickerSpeed),
                  float(e.jitterPx), 0, *vfx::CinematicSkillVfxAtlas::spriteIndex(e.sprite), int(e.layer)};
    }
    const float dt = float(kFrameStep);
    // The top-up has just filled every slot, so this loop needs no alive check.
    for (auto& p : s.particles) {
        p.age += dt;
        if (p.age >= p.life) {
            p.alive = false;
            continue;
        }
        // Velocity changes before position, so the new speed already counts in this step: with vy
        // 0, ay 100 and dt 0.1, vy becomes 10 and y moves by 1.
        p.vy += p.ay * dt;
        p.x += p.vx * dt;
        p.y += p.vy * dt;
        p.rot += p.spin * dt;
    }
    for (auto& it : s.items) {
        it.age += std::min(dt, 0.05f);
        if (it.age >= it.life) it.alive = false;
    }

    SDL_SetRenderTarget(s.renderer, s.target);
    SDL_SetRenderDrawColor(s.renderer, 20, 28, 24, 255);
    SDL_RenderClear(s.renderer);
    const float cx = kViewW / 2.0f, cy = kViewH / 2.0f;
    auto drawParticles = [&](bool ground, bool additive) {
        SDL_Texture* texture = additive ? s.particlesAdd : s.particlesNormal;
        for (const auto& p : s.particles) {
            if (!p.alive || p.ground != ground || p.additive != additive) continue;
            const float t = p.age / p.life;
            // A live particle has age below life, so t stays under 1. With baseAlpha 0.8, fadeIn
            // 0.2 and t 0.1, alpha is 0.8 * 0.9 * 0.5 = 0.36.
            float alpha = p.baseAlpha * (1 - t);
            if (p.fadeIn > 0 && t < p.fadeIn) alpha *= t / p.fadeIn;
            if (alpha <= 0.003f) continue;
            const float size = p.startSize + (p.endSize - p.startSize) * t;
            const float scale = size / 128;
            // The anchor is (64, 64) or (64, 120) within the 128-pixel cell, scaled to the drawn
            // size. Ground sprites are half as high, so their anchor height halves too: size 64
            // with a bottom anchor gives ay 60, or 30 on the ground.
            const float ax = 64 * scale, ay = (p.bottom ? 120 : 64) * scale * (ground ? 0.5f : 1);
            const SDL_FRect dst{cx + p.x - ax, cy + p.y - ay, size, ground ? size / 2 : size};
            if (dst.x > kViewW || dst.y > kViewH || dst.x + dst.w < 0 || dst.y + dst.h < 0) continue;
            // Cells run row by row, four to a row: cell 6 starts at (256, 128).
            const SDL_Rect src{128 * (p.cell % 4), 128 * (p.cell / 4), 128, 128};
            const SDL_FPoint centre{ax, ay};
            // Tint and alpha stay on the shared texture until changed, so both are set before each
            // copy.
            SDL_SetTextureColorMod(texture, p.r, p.g, p.b);
            SDL_SetTextureAlphaMod(texture, Uint8(std::lround(alpha * 255)));
            // SDL takes degrees, and the centre is relative to dst, so the sprite turns about its
            // anchor.
            SDL_RenderCopyExF(s.renderer, texture, &src, &dst, p.rot * 180 / M_PI, &centre, SDL_FLIP_NONE);
        }
    };
    auto drawItems = [&](int layer) {
        for (const auto& it : s.items) {
            if (!it.alive || it.layer != layer) continue;
            const float t = it.age / it.life;
            float a = it.alpha;
            if (it.fadeIn > 0 && t < it.fadeIn) a *= t / it.fadeIn;
            if (it.fadeOut > 0 && t > 1 - it.fadeOut) a *= std::clamp((1 - t) / it.fadeOut, 0.0f, 1.0f);
            // The weights keep the wave between 0.16 and 1. With flicker 0 the alpha is unchanged;
            // with flicker 0.5 and w 0.16 it is multiplied by 0.58.
            const float w = std::clamp(0.58f + 0.25f * std::sin(it.age * it.flickerSpeed) +
                                           0.17f * std::sin(2.37f * it.age * it.flickerSpeed),
                                       0.0f, 1.0f);
            a *= 1 - it.flicker + w * it.flicker;
            if (a <= 0.003f) continue;
            // Smoothstep makes the size change start and end gently: t 0.25 gives about 0.156.
            const float e = t * t * (3 - 2 * t);
            const float size = it.startSize + (it.endSize - it.startSize) * e;
            const float scale = size / 512;
            const float jx = std::sin(it.age * 83) * it.jitter, jy = std::cos(it.age * 71) * it.jitter;
            const float ax = 256 * scale, ay = 496 * scale * (layer == 0 ? 0.5f : 1);
            const SDL_FRect dst{cx + it.x + jx - ax, cy + it.y + jy - ay, size, layer == 0 ? size / 2 : size};
            const SDL_Rect src{512 * (it.cell % 3), 512 * (it.cell / 3), 512, 512};
            const SDL_FPoint centre{ax, ay};
            SDL_SetTextureAlphaMod(s.cinematic, Uint8(std::lround(std::clamp(a, 0.0f, 1.0f) * 255)));
            SDL_RenderCopyExF(s.renderer, s.cinematic, &src, &dst, it.rot * 180 / M_PI, &centre, SDL_FLIP_NONE);
        }
    };
    // The engine's drawing order: particle ground, large ground, large back, particle air, large front.
    drawParticles(true, false);
    drawParticles(true, true);
    drawItems(0);
    drawItems(1);
    drawParticles(false, false);
    drawParticles(false, true);
    drawItems(2);

    // Reading back a pixel makes SDL submit its queued copies and wait for the result. It must
    // come before the target is reset, so that it reads from the texture just drawn.
    std::uint32_t pixel = 0;
    const SDL_Rect one{0, 0, 1, 1};
    SDL_RenderReadPixels(s.renderer, &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
    SDL_SetRenderTarget(s.renderer, nullptr);
}

}  // namespace effects_bench
