#pragma once

#include <QCoro/QCoroTask>
#include <QImage>
#include <QRectF>
#include <QString>
#include <memory>
#include <optional>
#include <string_view>

#include "world/render/vfx/combat_effects.h"

namespace vfx {

/// The combat particle image: 24 named sprites in 128-pixel cells, four to a row, in table order.
class VfxAtlas {
public:
    static constexpr int kCell = 128;
    static constexpr int kColumns = 4;
    static constexpr int kSpriteCount = 24;
    /// Asset key of the image under the asset bundle.
    static constexpr const char* kAssetKey = "assets/images/vfx/combat_particles.png";

    /// Keeps the image in the painter's format: the sprite batches of every layer then share this one
    /// image instead of each converting a copy of its own.
    explicit VfxAtlas(QImage image)
        : image_(std::move(image).convertToFormat(QImage::Format_ARGB32_Premultiplied)) {}

    /// The process-wide atlas: the cached one, else loaded from `assetRoot` and cached. A failed load
    /// yields null, caches nothing and reports nothing, so a later call tries again.
    static QCoro::Task<std::shared_ptr<const VfxAtlas>> load(QString assetRoot);
    /// The cached atlas, or null before the first successful load.
    static std::shared_ptr<const VfxAtlas> cached();
    /// Forgets the cached atlas (tests).
    static void clearCache();

    /// Index of a sprite name in the table, or none for a name that is not there.
    static std::optional<int> spriteIndex(std::string_view name);
    /// `ground` for the rings, the scorch mark and the flame patch; `foreground` for the rest.
    static VfxLayer layerForName(std::string_view name);
    /// The cell of sprite `index` in the image.
    static QRectF cellRect(int index);

    const QImage& image() const { return image_; }

private:
    QImage image_;
};

}  // namespace vfx
