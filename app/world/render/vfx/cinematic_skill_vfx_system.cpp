/*
 * Runs a small pool of sprites that three renderers read through one shared list. Mounting creates
 * the renderers, and until then emit() refuses everything. update() ages items and marks expired
 * ones dead, and emit() reuses those slots before growing the list. Removal detaches the renderers
 * and empties the list.
 */
#include "world/render/vfx/cinematic_skill_vfx_system.h"

#include <algorithm>
#include <cmath>

#include "world/render/vfx/cinematic_skill_vfx_renderer.h"

namespace vfx {

CinematicSkillVfxSystem::CinematicSkillVfxSystem(std::shared_ptr<const CinematicSkillVfxAtlas> atlas)
    : atlas_(std::move(atlas)) {}

CinematicSkillVfxSystem::~CinematicSkillVfxSystem() = default;

bool CinematicSkillVfxSystem::emit(const CinematicVfxEmission& e) {
    if (!hasRenderers()) return false;
    const auto index = CinematicSkillVfxAtlas::spriteIndex(e.sprite);
    if (!index) return false;
    auto& items = *items_;
    auto free = std::find_if(items.begin(), items.end(), [](const CinematicVfxItem& i) { return !i.alive; });
    CinematicVfxItem* item = nullptr;
    if (free != items.end()) {
        item = &*free;
    } else {
        if (int(items.size()) >= kMaxItems) return false;
        item = &items.emplace_back();
    }
    // A reused slot still holds its former sprite's values, so every field is written again.
    item->alive = true;
    item->x = e.x;
    item->y = e.y;
    item->spriteIndex = *index;
    item->startSize = e.startSize;
    item->endSize = e.endSize;
    // The floor keeps age / life defined; a life of 0 ends at the first step of at least 0.001.
    item->life = std::max(e.life, 0.001);
    item->age = 0;
    item->rot = e.rot;
    item->alpha = std::clamp(e.alpha, 0.0, 1.0);
    item->fadeIn = std::clamp(e.fadeIn, 0.0, 1.0);
    item->fadeOut = std::clamp(e.fadeOut, 0.0, 1.0);
    item->flicker = std::clamp(e.flicker, 0.0, 1.0);
    item->flickerSpeed = e.flickerSpeed;
    item->jitterPx = e.jitterPx;
    const double twoPi = 2 * M_PI;
    // Derived from sprite and position, so equal emissions flicker alike. fmod keeps the sign:
    // sprite 0 at (-100, 0) gives -1.3, shifted to about 4.98.
    const double phase = std::fmod(*index * 1.618 + e.x * 0.013 + e.y * 0.007, twoPi);
    item->phase = phase < 0 ? phase + twoPi : phase;
    item->anchor = CinematicVfxAnchor::bottomCenter;
    item->layer = e.layer;
    return true;
}

void CinematicSkillVfxSystem::clear() {
    for (auto& item : *items_) item.alive = false;
}

int CinematicSkillVfxSystem::liveCount() const {
    return int(std::count_if(items_->begin(), items_->end(), [](const CinematicVfxItem& i) { return i.alive; }));
}

void CinematicSkillVfxSystem::update(double dt) {
    if (dt <= 0) return;
    // A frame of 0.2 ages items by 0.05.
    const double step = std::min(dt, kMaxStep);
    for (auto& item : *items_) {
        if (!item.alive) continue;
        item.age += step;
        if (item.age >= item.life) item.alive = false;
    }
}

void CinematicSkillVfxSystem::onMount() {
    if (!atlas_ || !parent()) return;
    for (auto layer : {CinematicVfxLayer::ground, CinematicVfxLayer::back, CinematicVfxLayer::front})
        renderers_.push_back(
            parent()->add(std::make_unique<CinematicSkillVfxRenderer>(*atlas_, items_, layer)));
}

void CinematicSkillVfxSystem::onRemove() {
    // The parent was given ownership on mount; these are plain pointers to its children.
    for (auto* renderer : renderers_) renderer->removeFromParent();
    renderers_.clear();
    clear();
    items_->clear();
}

}  // namespace vfx
