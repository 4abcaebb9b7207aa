/*
 * Loads the combat particle image, shares one copy across the process and maps sprite names to
 * cells and layers. load() returns the cached atlas if there is one, and looks again after its
 * await because another load may have filled the cache meanwhile. A name's position in
 * kSpriteNames is the index that cellRect() turns into a cell, so the table must keep the order of
 * the image.
 */
#include "world/render/vfx/vfx_atlas.h"

#include <array>

#include "game2d/image_cache.h"

namespace vfx {

namespace {

constexpr std::array<std::string_view, VfxAtlas::kSpriteCount> kSpriteNames = {
    "ring_soft",        "ring_sharp",       "glow",        "flash",        "streak",      "slash_a",
    "slash_b",          "star",             "muzzle",      "fire",         "flame",       "smoke",
    "magic",            "bolt",             "twirl",       "scorch",       "lightning_column",
    "lightning_branch", "flame_patch",      "flame_tongue", "radio_arc_a", "radio_arc_b", "glitch_bar",
    "shield_hex",
};

std::shared_ptr<const VfxAtlas>& cachedAtlas() {
    static std::shared_ptr<const VfxAtlas> atlas;
    return atlas;
}

}  // namespace

QCoro::Task<std::shared_ptr<const VfxAtlas>> VfxAtlas::load(QString assetRoot) {
    if (auto atlas = cachedAtlas()) co_return atlas;
    // An image cache of its own, rooted at the bundle's "assets/" folder.
    game2d::ImageCache cache(assetRoot + QStringLiteral("/assets/"));
    const auto image = co_await cache.load(QStringLiteral("images/vfx/combat_particles.png"));
    if (!image || image->isNull()) co_return {};
    if (auto atlas = cachedAtlas()) co_return atlas;  // another load finished first
    // A copy goes out: the task moves from what it is given.
    auto atlas = std::make_shared<const VfxAtlas>(*image);
    cachedAtlas() = atlas;
    co_return atlas;
}

std::shared_ptr<const VfxAtlas> VfxAtlas::cached() { return cachedAtlas(); }

// Atlases already handed out live on through their shared pointers; only the next load() reads the
// image again.
void VfxAtlas::clearCache() { cachedAtlas().reset(); }

std::optional<int> VfxAtlas::spriteIndex(std::string_view name) {
    for (std::size_t i = 0; i < kSpriteNames.size(); ++i)
        if (kSpriteNames[i] == name) return int(i);
    return std::nullopt;
}

VfxLayer VfxAtlas::layerForName(std::string_view name) {
    const bool flat = name == "ring_soft" || name == "ring_sharp" || name == "scorch" || name == "flame_patch";
    // A name missing from the table also lands in the foreground.
    return flat ? VfxLayer::ground : VfxLayer::foreground;
}

QRectF VfxAtlas::cellRect(int index) {
    // Cells run row by row: index 17 is column 1, row 4, so its cell starts at (128, 512). The
    // index must be one that spriteIndex() can return.
    return QRectF(kCell * (index % kColumns), kCell * (index / kColumns), kCell, kCell);
}

}  // namespace vfx
