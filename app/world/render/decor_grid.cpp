/*
 * Files each decor under the 512-unit square cells its static rectangle touches, and answers a
 * rectangle query by walking only the cells the query shares with the occupied range. insert and
 * remove both work out the cells from staticRect(), so that rectangle must stay the same between
 * the two calls. The buckets hold bare pointers: a decor has to be removed before it is destroyed.
 */
#include "world/render/decor_grid.h"

#include <algorithm>
#include <cmath>

#include "world/render/map_decor_component.h"

namespace game {

// Flooring keeps negative coordinates in cells of their own: -10 falls in cell -1, 600 in cell 1.
DecorGrid::Cells DecorGrid::cellsOf(const QRectF& r) {
    // Far-off coordinates (a view zoomed far out) are held to a range an int keeps.
    const auto cell = [](double v) { return int(std::clamp(std::floor(v / kBucketSize), -1e9, 1e9)); };
    return {cell(r.left()), cell(r.top()), cell(r.right()), cell(r.bottom())};
}

void DecorGrid::insert(MapDecorComponent* decor) {
    const Cells c = cellsOf(decor->staticRect());
    // The starting range is empty (right below left); merging with it would stretch the range to
    // cell 0.
    if (occupied_.right < occupied_.left) occupied_ = c;
    occupied_ = {std::min(occupied_.left, c.left), std::min(occupied_.top, c.top),
                 std::max(occupied_.right, c.right), std::max(occupied_.bottom, c.bottom)};
    for (int y = c.top; y <= c.bottom; ++y)
        for (int x = c.left; x <= c.right; ++x) buckets_[key(x, y)].push_back(decor);
    ++count_;
}

void DecorGrid::remove(MapDecorComponent* decor) {
    const Cells c = cellsOf(decor->staticRect());
    for (int y = c.top; y <= c.bottom; ++y) {
        for (int x = c.left; x <= c.right; ++x) {
            const auto it = buckets_.find(key(x, y));
            if (it == buckets_.end()) continue;
            std::erase(it->second, decor);
            // Empty buckets are dropped, but occupied_ does not shrink with them.
            if (it->second.empty()) buckets_.erase(it);
        }
    }
    --count_;
}

void DecorGrid::overlapping(const QRectF& rect, std::vector<MapDecorComponent*>& out) {
    out.clear();
    if (buckets_.empty()) return;
    const Cells q = cellsOf(rect);
    // If the query misses the occupied range, right ends below left or bottom below top, and the
    // loops do not run.
    const Cells c{std::max(q.left, occupied_.left), std::max(q.top, occupied_.top),
                  std::min(q.right, occupied_.right), std::min(q.bottom, occupied_.bottom)};
    // An object in several buckets is reported once: each query marks what it has seen.
    ++stamp_;
    for (int y = c.top; y <= c.bottom; ++y) {
        for (int x = c.left; x <= c.right; ++x) {
            const auto it = buckets_.find(key(x, y));
            if (it == buckets_.end()) continue;
            for (MapDecorComponent* d : it->second) {
                if (d->gridStamp_ == stamp_) continue;
                d->gridStamp_ = stamp_;
                if (overlapsStrictly(rect, d->staticRect())) out.push_back(d);
            }
        }
    }
}

}  // namespace game
