#pragma once

#include <QCoro/QCoroTask>
#include <QImage>
#include <QRectF>
#include <QString>
#include <array>
#include <memory>
#include <optional>
#include <string_view>

namespace vfx {

/// The large skill sprites: five named sprites drawn in 512-pixel cells, three to a row, in table order.
/// Only the part of each cell that holds its sprite is kept, packed tightly with the pixels around it.
class CinematicSkillVfxAtlas {
public:
    static constexpr int kCell = 512;
    static constexpr int kColumns = 3;
    static constexpr int kSpriteCount = 5;
    static constexpr const char* kAssetKey = "assets/images/vfx/cinematic_skills.png";

    /// Where a sprite's pixels lie in image(), and where that rectangle's corner sat in its cell. A cell
    /// without a visible pixel has an empty source.
    struct SpritePlace {
        QRectF source;
        QPointF inCell;
    };
    using SpritePlaces = std::array<SpritePlace, kSpriteCount>;

    /// Keeps the image in the painter's format: the sprite batches of every layer then share this one
    /// image instead of each converting a copy of its own.
    explicit CinematicSkillVfxAtlas(QImage cells);

    /// The process-wide atlas: the cached one, else loaded from `assetRoot` and cached; null on failure
    /// (nothing cached, nothing reported).
    static QCoro::Task<std::shared_ptr<const CinematicSkillVfxAtlas>> load(QString assetRoot);
    static std::shared_ptr<const CinematicSkillVfxAtlas> cached();
    static void clearCache();

    static std::optional<int> spriteIndex(std::string_view name);
    /// The sprite's cell in the image as drawn.
    static QRectF cellRect(int index);

    const QImage& image() const { return image_; }
    const SpritePlaces& places() const { return places_; }

private:
    QImage image_;
    SpritePlaces places_;
};

}  // namespace vfx
