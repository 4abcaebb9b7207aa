#pragma once

#include <QCoro/QCoroTask>
#include <QImage>
#include <QRectF>
#include <QString>
#include <memory>
#include <optional>
#include <string_view>

namespace vfx {

/// The large skill sprites: five named sprites in 512-pixel cells, three to a row, in table order.
class CinematicSkillVfxAtlas {
public:
    static constexpr int kCell = 512;
    static constexpr int kColumns = 3;
    static constexpr int kSpriteCount = 5;
    static constexpr const char* kAssetKey = "assets/images/vfx/cinematic_skills.png";

    /// Keeps the image in the painter's format: the sprite batches of every layer then share this one
    /// image instead of each converting a copy of its own.
    explicit CinematicSkillVfxAtlas(QImage image)
        : image_(std::move(image).convertToFormat(QImage::Format_ARGB32_Premultiplied)) {}

    /// The process-wide atlas: the cached one, else loaded from `assetRoot` and cached; null on failure
    /// (nothing cached, nothing reported).
    static QCoro::Task<std::shared_ptr<const CinematicSkillVfxAtlas>> load(QString assetRoot);
    static std::shared_ptr<const CinematicSkillVfxAtlas> cached();
    static void clearCache();

    static std::optional<int> spriteIndex(std::string_view name);
    static QRectF cellRect(int index);

    const QImage& image() const { return image_; }

private:
    QImage image_;
};

}  // namespace vfx
