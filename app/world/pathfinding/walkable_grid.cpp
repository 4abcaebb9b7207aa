/*
 * Builds a map's walkable grid from its compiled-in bits and answers questions about its cells.
 * Loading goes from the map id to the geometry and Base64 text, then to decoded bits, and one
 * process-wide state holds the grid in use. Component labels, clearance flags and clear radii are
 * each computed for the whole grid on the first query and kept; an empty vector means not computed
 * yet. The radii are derived from the clearance flags, so those are built first. All of these
 * arrays use the index x + y * n.
 */
#include "world/pathfinding/walkable_grid.h"

#include <algorithm>

#include "world/pathfinding/active_map.h"
#include "world/pathfinding/walkable_bitsets.h"

namespace nav {
namespace {

struct GridState {
    std::shared_ptr<const WalkableGrid> grid;
    QString currentMapId = kMainMapId;
};

GridState& state() {
    static GridState s;
    return s;
}

}  // namespace

// Bits that are too short are replaced by zeros as a whole, not padded, so such a grid has no
// walkable cell. For n = 3 the 9 cells need (9 + 7) / 8 = 2 bytes. rowMagic_ lets cellAt split an
// index without dividing: with n = 100 it is 10995116278, and index 250 gives row 2, column 50. A
// value of 0 makes cellAt divide instead.
WalkableGrid::WalkableGrid(QByteArray bits, int n, int offsetCm)
    : bits_(std::move(bits)),
      n_(n),
      offsetCm_(offsetCm),
      rowMagic_(n > 0 && n < 8192 ? (std::uint64_t{1} << 40) / static_cast<std::uint64_t>(n) + 1 : 0) {
    // Every bit read stays inside the array, whatever was handed in.
    const qsizetype needed = (static_cast<qsizetype>(n_) * n_ + 7) / 8;
    if (bits_.size() < needed) bits_ = QByteArray(needed, '\0');
}

std::shared_ptr<const WalkableGrid> WalkableGrid::instance() {
    GridState& s = state();
    if (!s.grid) s.grid = _loadFor(activeMapId());
    return s.grid;
}

void WalkableGrid::switchMapTo(const QString& mapId) {
    GridState& s = state();
    // Without a grid the same id still goes on to the load, since the state starts with a map id
    // but no grid.
    if (s.grid && mapId == s.currentMapId) return;
    setActiveMapId(mapId);
    // Only the shared pointer is replaced; whoever holds the old grid keeps it alive.
    s.grid = _loadFor(mapId);
    s.currentMapId = mapId;
}

QString WalkableGrid::_currentMapId() {
    return state().currentMapId;
}

void WalkableGrid::_resetForTesting() {
    state() = GridState{};
    // The next instance() loads for the active map id, so that has to go back to the main map as
    // well.
    setActiveMapId(kMainMapId);
}

std::string_view WalkableGrid::_bitsBase64For(const QString& mapId) {
    const QString id = mapGeometryFor(mapId).mapId;
    return embeddedWalkableBitsBase64(id.toStdString());
}

std::optional<QByteArray> WalkableGrid::decodeBits(std::string_view base64, int n) {
    // Strict decoding matters: skipping a stray character would shift all bits after it to other
    // cells.
    const auto decoded =
        QByteArray::fromBase64Encoding(QByteArray(base64.data(), static_cast<qsizetype>(base64.size())),
                                       QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) return std::nullopt;
    const qsizetype needed = (static_cast<qsizetype>(n) * n + 7) / 8;
    // Empty text decodes without error to no bytes and is turned away here for any n above 0.
    // Extra bytes are accepted.
    if (decoded.decoded.size() < needed) return std::nullopt;
    return decoded.decoded;
}

std::shared_ptr<WalkableGrid> WalkableGrid::_loadFor(const QString& mapId) {
    const MapGeometry geometry = mapGeometryFor(mapId);
    // A map without a bitset of its own (or with a broken one) has no walkable cell: reading another
    // map's bits under this map's size would invent walls and gaps that match nothing on screen.
    auto bits = decodeBits(_bitsBase64For(mapId), geometry.n);
    return std::make_shared<WalkableGrid>(bits.value_or(QByteArray()), geometry.n, geometry.offsetCm);
}

std::pair<int, int> WalkableGrid::cmToCell(int xCm, int yCm) const {
    const long long sx = static_cast<long long>(xCm) + offsetCm_;
    const long long sy = static_cast<long long>(yCm) + offsetCm_;
    // Checked before dividing, because integer division rounds towards zero and would put -5 / 32
    // into cell 0. With an offset of 160, x = -10 gives 150 / 32 = cell 4, whose centre is 4 * 32
    // - 160 + 16 = -16.
    if (sx < 0 || sy < 0) return {-1, -1};
    const long long x = sx / kCellCm;
    const long long y = sy / kCellCm;
    if (x >= n_ || y >= n_) return {-1, -1};
    return {static_cast<int>(x), static_cast<int>(y)};
}

QPointF WalkableGrid::cellCenterCm(int x, int y) const {
    return {static_cast<double>(x * kCellCm - offsetCm_ + kCellCm / 2),
            static_cast<double>(y * kCellCm - offsetCm_ + kCellCm / 2)};
}

bool WalkableGrid::canStep(int x, int y, int dx, int dy) const {
    if (!isWalkableCell(x + dx, y + dy)) return false;
    // Both cells beside a diagonal must be walkable. kOpenStepsOfBlock encodes the same rule for
    // openSteps, so the two must change together.
    if (dx != 0 && dy != 0) return isWalkableCell(x + dx, y) && isWalkableCell(x, y + dy);
    return true;
}

bool WalkableGrid::hasClearance(int x, int y) const {
    if (!isInside(x, y)) return false;
    _ensureClearance();
    return clearance_[static_cast<std::size_t>(x + y * n_)];
}

void WalkableGrid::_ensureClearance() const {
    if (!clearance_.empty()) return;
    std::vector<bool> clear(static_cast<std::size_t>(n_) * n_, false);
    // The outermost rows and columns are skipped and stay false, which also keeps every neighbour
    // index inside the grid.
    for (int y = 1; y + 1 < n_; ++y) {
        for (int x = 1; x + 1 < n_; ++x) {
            bool all = true;
            for (const auto& [dx, dy] : kNeighbourSteps) all = all && bitAt((x + dx) + (y + dy) * n_);
            clear[static_cast<std::size_t>(x + y * n_)] = all;
        }
    }
    clearance_ = std::move(clear);
}

void WalkableGrid::_ensureClearRadius() const {
    if (!clearRadius_.empty()) return;
    _ensureClearance();
    // Two passes of the Chebyshev distance transform; outside the grid counts as distance 0.
    std::vector<std::uint16_t> d(static_cast<std::size_t>(n_) * n_);
    const auto at = [&](int cx, int cy) -> int {
        return (cx < 0 || cy < 0 || cx >= n_ || cy >= n_) ? 0 : d[static_cast<std::size_t>(cx + cy * n_)];
    };
    for (int cy = 0; cy < n_; ++cy) {
        for (int cx = 0; cx < n_; ++cx) {
            const std::size_t i = static_cast<std::size_t>(cx + cy * n_);
            // Clearance looks only at the eight neighbours, so the cell's own bit is tested too: a
            // lone blocked cell on open ground has clearance but must get 0.
            if (!clearance_[i] || !bitAt(static_cast<int>(i))) {
                d[i] = 0;
                continue;
            }
            const int best =
                std::min({at(cx - 1, cy), at(cx - 1, cy - 1), at(cx, cy - 1), at(cx + 1, cy - 1)});
            d[i] = static_cast<std::uint16_t>(best + 1);
        }
    }
    // The first pass saw only the neighbours to the west and north; this one runs backwards to
    // bring in those to the east and south, keeping the smaller value. A fully walkable 5 x 5 grid
    // ends with 0 on the border, 1 on the ring inside it and 2 in the centre.
    for (int cy = n_ - 1; cy >= 0; --cy) {
        for (int cx = n_ - 1; cx >= 0; --cx) {
            const std::size_t i = static_cast<std::size_t>(cx + cy * n_);
            if (d[i] == 0) continue;
            const int best =
                std::min({at(cx + 1, cy), at(cx + 1, cy + 1), at(cx, cy + 1), at(cx - 1, cy + 1)});
            d[i] = static_cast<std::uint16_t>(std::min<int>(d[i], best + 1));
        }
    }
    clearRadius_ = std::move(d);
}

// Reads cell by cell because bits3At needs all three cells of a row inside the grid; cells outside
// count as blocked. In the corner (0, 0) of an open grid bits 4, 5, 7 and 8 are set, leaving the
// steps east, south-east and south.
unsigned WalkableGrid::_openStepsAtEdge(int x, int y) const {
    unsigned block = 0;
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx)
            block |= static_cast<unsigned>(isWalkableCell(x + dx, y + dy)) << ((dx + 1) + 3 * (dy + 1));
    }
    return kOpenStepsOfBlock[block];
}

int WalkableGrid::componentOf(int x, int y) const {
    if (!isInside(x, y)) return -1;
    _ensureComponents();
    return components_[static_cast<std::size_t>(x + y * n_)];
}

// Flood fill with an explicit stack, so large areas cannot exhaust the call stack. Labels count up
// from 0 in the order in which the scan meets each area's first cell. Spreading by canStep means
// that two areas touching only at a blocked corner get different labels.
void WalkableGrid::_ensureComponents() const {
    if (!components_.empty()) return;
    const int cells = n_ * n_;
    std::vector<std::int32_t> labels(static_cast<std::size_t>(cells), -1);
    std::vector<int> stack;
    int next = 0;
    for (int start = 0; start < cells; ++start) {
        if (labels[static_cast<std::size_t>(start)] != -1 || !bitAt(start)) continue;
        labels[static_cast<std::size_t>(start)] = next;
        stack.push_back(start);
        while (!stack.empty()) {
            const int index = stack.back();
            stack.pop_back();
            const int x = index % n_;
            const int y = index / n_;
            for (const auto& [dx, dy] : kNeighbourSteps) {
                if (!canStep(x, y, dx, dy)) continue;
                const int neighbour = (x + dx) + (y + dy) * n_;
                if (labels[static_cast<std::size_t>(neighbour)] != -1) continue;
                // Labelled when pushed, not when popped, so no cell enters the stack twice.
                labels[static_cast<std::size_t>(neighbour)] = next;
                stack.push_back(neighbour);
            }
        }
        ++next;
    }
    components_ = std::move(labels);
}

}  // namespace nav
