#include "world/render/vfx/cinematic_skill_vfx_atlas.h"

#include <array>

#include "game2d/image_cache.h"

namespace vfx {

namespace {

constexpr std::array<std::string_view, CinematicSkillVfxAtlas::kSpriteCount> kCinematicSpriteNames = {
    "inferno_bank", "thunder_column", "hex_canopy_back", "signal_helix", "glitch_rift_upright"};

std::shared_ptr<const CinematicSkillVfxAtlas>& cachedCinematicAtlas() {
    static std::shared_ptr<const CinematicSkillVfxAtlas> atlas;
    return atlas;
}

}  // namespace

QCoro::Task<std::shared_ptr<const CinematicSkillVfxAtlas>> CinematicSkillVfxAtlas::load(QString assetRoot) {
    if (auto atlas = cachedCinematicAtlas()) co_return atlas;
    // An image cache of its own, rooted at the bundle's "assets/images/" folder.
    game2d::ImageCache cache(assetRoot + QStringLiteral("/assets/images/"));
    const auto image = co_await cache.load(QStringLiteral("vfx/cinematic_skills.png"));
    if (!image || image->isNull()) co_return {};
    if (auto atlas = cachedCinematicAtlas()) co_return atlas;
    // A copy goes out: the task moves from what it is given.
    auto atlas = std::make_shared<const CinematicSkillVfxAtlas>(*image);
    cachedCinematicAtlas() = atlas;
    co_return atlas;
}

std::shared_ptr<const CinematicSkillVfxAtlas> CinematicSkillVfxAtlas::cached() { return cachedCinematicAtlas(); }

void CinematicSkillVfxAtlas::clearCache() { cachedCinematicAtlas().reset(); }

std::optional<int> CinematicSkillVfxAtlas::spriteIndex(std::string_view name) {
    for (std::size_t i = 0; i < kCinematicSpriteNames.size(); ++i)
        if (kCinematicSpriteNames[i] == name) return int(i);
    return std::nullopt;
}

QRectF CinematicSkillVfxAtlas::cellRect(int index) {
    return QRectF(kCell * (index % kColumns), kCell * (index / kColumns), kCell, kCell);
}

}  // namespace vfx
