#pragma once

#include <QRectF>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace game {

class MapDecorComponent;

/// The map's decor in square buckets of the world plane, so that what lies in a rectangle is found
/// without looking at every object. Each decor sits in every bucket its rectangle touches.
class DecorGrid {
public:
    static constexpr double kBucketSize = 512;

    void insert(MapDecorComponent* decor);
    void remove(MapDecorComponent* decor);
    bool isEmpty() const { return count_ == 0; }

    /// Every decor whose rectangle overlaps `rect` strictly (touching edges do not count), each once.
    void overlapping(const QRectF& rect, std::vector<MapDecorComponent*>& out);

private:
    struct Cells {
        int left, top, right, bottom;
    };
    static Cells cellsOf(const QRectF& rect);
    static std::uint64_t key(int x, int y) {
        return (std::uint64_t(std::uint32_t(x)) << 32) | std::uint32_t(y);
    }

    std::unordered_map<std::uint64_t, std::vector<MapDecorComponent*>> buckets_;
    Cells occupied_{0, 0, -1, -1};  // the cells any decor was ever put in; queries look only there
    std::uint64_t stamp_ = 0;
    std::size_t count_ = 0;
};

}  // namespace game
