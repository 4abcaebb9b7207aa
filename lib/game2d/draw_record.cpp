/*
 * Turns what a QPainter draws into a list of operations, each a 64-bit key with the device pixels
 * it may touch, so that two frames can be compared without looking at pixels. The engine hashes an
 * operation's geometry and its pen and brush or image; the recorder then mixes in transform,
 * opacity, mode, hints and clip, and cuts the bounds to the frame and the innermost open group.
 * take() hands the list over, changedBetween() turns two lists into the region that differs, and
 * coveringRects() reduces a region to a few rectangles. widenedForRows() moves a rectangle's left
 * edge out to take in row-stepped operations.
 */
#include "game2d/draw_record.h"

#include <QFontMetricsF>
#include <QGradient>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QTextItem>
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <unordered_map>

namespace game2d {

// Seed and value enter differently, so chained calls depend on order: the same numbers fed in
// another sequence give another key. The arithmetic is unsigned and wraps on overflow by
// definition.
std::uint64_t hashMix(std::uint64_t seed, std::uint64_t value) {
    // One round of a 64-bit finaliser over the seed and the value.
    std::uint64_t h = seed ^ (value + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2));
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    return h;
}

std::uint64_t hashReal(std::uint64_t seed, double value) {
    if (value == 0) value = 0;  // +0 and -0 draw alike
    // The exact bits go in, with no tolerance: a coordinate that differs in its last bit makes a
    // new key.
    return hashMix(seed, std::bit_cast<std::uint64_t>(value));
}

std::uint64_t hashRect(std::uint64_t seed, const QRectF& rect) {
    seed = hashReal(seed, rect.x());
    seed = hashReal(seed, rect.y());
    seed = hashReal(seed, rect.width());
    return hashReal(seed, rect.height());
}

namespace {

/// The kinds of operations, so that two kinds with the same numbers differ.
enum class Kind : std::uint64_t {
    Rects = 1,
    Lines,
    Ellipse,
    Path,
    Points,
    Polygon,
    Pixmap,
    Image,
    Tiled,
    Text
};

std::uint64_t hashPoint(std::uint64_t seed, QPointF p) {
    return hashReal(hashReal(seed, p.x()), p.y());
}

std::uint64_t hashColour(std::uint64_t seed, const QColor& colour) {
    // rgba64 holds 16 bits a channel, so shades that 8 bits would merge stay apart, while one
    // colour given as HSV or as RGB hashes alike.
    return hashMix(seed, quint64(colour.rgba64()));
}

std::uint64_t hashTransform(std::uint64_t seed, const QTransform& t) {
    for (double v : {t.m11(), t.m12(), t.m13(), t.m21(), t.m22(), t.m23(), t.m31(), t.m32(), t.m33()})
        seed = hashReal(seed, v);
    return seed;
}

std::uint64_t hashGradient(std::uint64_t seed, const QGradient& g) {
    seed = hashMix(seed, std::uint64_t(g.type()));
    seed = hashMix(seed, std::uint64_t(g.spread()));
    seed = hashMix(seed, std::uint64_t(g.coordinateMode()));
    seed = hashMix(seed, std::uint64_t(g.interpolationMode()));
    for (const QGradientStop& stop : g.stops()) seed = hashColour(hashReal(seed, stop.first), stop.second);
    // The geometry sits in the subclass that type() names, so the cast has to go by it; stops and
    // spread above are common to the kinds.
    switch (g.type()) {
        case QGradient::LinearGradient: {
            const auto& l = static_cast<const QLinearGradient&>(g);
            return hashPoint(hashPoint(seed, l.start()), l.finalStop());
        }
        case QGradient::RadialGradient: {
            const auto& r = static_cast<const QRadialGradient&>(g);
            seed = hashPoint(hashPoint(seed, r.center()), r.focalPoint());
            return hashReal(hashReal(seed, r.centerRadius()), r.focalRadius());
        }
        case QGradient::ConicalGradient: {
            const auto& c = static_cast<const QConicalGradient&>(g);
            return hashReal(hashPoint(seed, c.center()), c.angle());
        }
        default:
            return seed;
    }
}

std::uint64_t hashBrush(std::uint64_t seed, const QBrush& brush) {
    seed = hashMix(seed, std::uint64_t(brush.style()));
    // A brush that paints nothing keeps its colour and transform out of the key, so changing them
    // does not make the operation look different. hashPen does the same for NoPen.
    if (brush.style() == Qt::NoBrush) return seed;
    seed = hashColour(seed, brush.color());
    seed = hashTransform(seed, brush.transform());
    if (const QGradient* g = brush.gradient()) seed = hashGradient(seed, *g);
    // The cache key stands in for the texture's content: it changes when the image is altered, so
    // no pixels need hashing.
    if (brush.style() == Qt::TexturePattern)
        seed = hashMix(seed, std::uint64_t(brush.textureImage().cacheKey()));
    return seed;
}

std::uint64_t hashPen(std::uint64_t seed, const QPen& pen) {
    seed = hashMix(seed, std::uint64_t(pen.style()));
    if (pen.style() == Qt::NoPen) return seed;
    seed = hashReal(seed, pen.widthF());
    // Qt's cap values are multiples of 16, which become steps of 496, while its join values reach
    // 256 at most, so no two pairs give the same sum.
    seed = hashMix(seed, std::uint64_t(pen.capStyle()) * 31 + std::uint64_t(pen.joinStyle()));
    seed = hashMix(seed, std::uint64_t(pen.isCosmetic()));
    seed = hashReal(seed, pen.miterLimit());
    seed = hashReal(seed, pen.dashOffset());
    for (double d : pen.dashPattern()) seed = hashReal(seed, d);
    return hashBrush(seed, pen.brush());
}

/// How far a stroke of `pen` reaches beyond the outline, in the painter's coordinates.
double strokeReach(const QPen& pen) {
    // Zero for a cosmetic pen, because the caller maps this reach through the transform, which
    // would scale a width that must not scale. For other pens, width 4 with miter limit 2 gives 4
    // * 2 / 2 = 4, and widths below 1 count as 1.
    if (pen.style() == Qt::NoPen || pen.isCosmetic()) return 0;
    // Miter joins reach up to the miter limit times half the width.
    return std::max(1.0, pen.widthF()) * std::max(1.0, pen.miterLimit()) / 2;
}

// Gathers coordinates one by one rather than uniting rectangles, since united() ignores a
// rectangle of zero width and height, which is what a single point has.
QRectF boundsOf(const QPointF* points, int count) {
    if (count <= 0) return {};
    double left = points[0].x(), right = left, top = points[0].y(), bottom = top;
    for (int i = 1; i < count; ++i) {
        left = std::min(left, points[i].x());
        right = std::max(right, points[i].x());
        top = std::min(top, points[i].y());
        bottom = std::max(bottom, points[i].y());
    }
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

}  // namespace

/// Turns each operation of the painter into a DrawnOp of the recorder.
class DrawRecorder::Engine : public QPaintEngine {
public:
    // Claiming the full feature set makes the painter hand operations over in its own coordinates
    // instead of emulating transforms or brushes first; DrawRecorder::add does the mapping to
    // device pixels.
    explicit Engine(DrawRecorder& recorder) : QPaintEngine(AllFeatures), recorder_(recorder) {}

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    // Nothing is tracked here: outlined() and add() read the painter's current state at the moment
    // of each operation.
    void updateState(const QPaintEngineState&) override {}
    Type type() const override { return User; }

    // One call gives one operation however many rectangles it holds, so a change to one of them
    // marks the united bounds of the whole call as changed.
    void drawRects(const QRectF* rects, int count) override {
        std::uint64_t key = outlined(Kind::Rects);
        QRectF bounds;
        for (int i = 0; i < count; ++i) {
            key = hashRect(key, rects[i]);
            bounds = bounds.united(rects[i].normalized());
        }
        add(key, bounds);
    }
    void drawLines(const QLineF* lines, int count) override {
        std::uint64_t key = outlined(Kind::Lines);
        QRectF bounds;
        for (int i = 0; i < count; ++i) {
            key = hashPoint(hashPoint(key, lines[i].p1()), lines[i].p2());
            // The end points may come in either order, which would give a negative width or
            // height; normalized() turns the rectangle upright before it is united.
            bounds = bounds.united(QRectF(lines[i].p1(), lines[i].p2()).normalized());
        }
        add(key, bounds);
    }
    void drawEllipse(const QRectF& rect) override {
        add(hashRect(outlined(Kind::Ellipse), rect), rect.normalized());
    }
    void drawPath(const QPainterPath& path) override {
        std::uint64_t key = hashMix(outlined(Kind::Path), std::uint64_t(path.fillRule()));
        for (int i = 0; i < path.elementCount(); ++i) {
            const QPainterPath::Element e = path.elementAt(i);
            // The element type goes in with its point, since a line and a curve through the same
            // coordinates draw differently.
            key = hashPoint(hashMix(key, std::uint64_t(e.type)), QPointF(e.x, e.y));
        }
        // The control points enclose the curves, so this rectangle may be larger than the drawn
        // shape but not smaller, and it is cheaper than the exact bounds.
        add(key, path.controlPointRect());
    }
    void drawPoints(const QPointF* points, int count) override {
        std::uint64_t key = outlined(Kind::Points);
        for (int i = 0; i < count; ++i) key = hashPoint(key, points[i]);
        add(key, boundsOf(points, count));
    }
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override {
        // The mode separates an open polyline from a filled polygon over the same points, and one
        // fill rule from another.
        std::uint64_t key = hashMix(outlined(Kind::Polygon), std::uint64_t(mode));
        for (int i = 0; i < count; ++i) key = hashPoint(key, points[i]);
        add(key, boundsOf(points, count));
    }
    void drawPixmap(const QRectF& rect, const QPixmap& pixmap, const QRectF& source) override {
        // Images start from their kind rather than from outlined(), so another pen or brush set
        // beforehand leaves the key as it was; likewise add() is told not to widen by the stroke.
        const std::uint64_t key = hashMix(std::uint64_t(Kind::Pixmap), std::uint64_t(pixmap.cacheKey()));
        add(hashRect(hashRect(key, rect), source), rect.normalized(), false, resampled(rect, source));
    }
    void drawImage(const QRectF& rect, const QImage& image, const QRectF& source,
                   Qt::ImageConversionFlags flags) override {
        std::uint64_t key = hashMix(std::uint64_t(Kind::Image), std::uint64_t(image.cacheKey()));
        key = hashMix(key, std::uint64_t(flags));
        add(hashRect(hashRect(key, rect), source), rect.normalized(), false, resampled(rect, source));
    }
    void drawTiledPixmap(const QRectF& rect, const QPixmap& pixmap, const QPointF& offset) override {
        const std::uint64_t key = hashMix(std::uint64_t(Kind::Tiled), std::uint64_t(pixmap.cacheKey()));
        add(hashPoint(hashRect(key, rect), offset), rect.normalized(), false, true);
    }
    void drawTextItem(const QPointF& at, const QTextItem& item) override {
        const QFont font = item.font();
        std::uint64_t key = hashPoint(outlined(Kind::Text), at);
        key = hashMix(key, std::uint64_t(qHash(item.text())));
        key = hashMix(key, std::uint64_t(qHash(font.key())));
        key = hashMix(key, std::uint64_t(item.renderFlags()));
        // Glyphs may reach past their advance and their line (italics, accents): a line's height around.
        const QFontMetricsF metrics(font, &recorder_);
        // With height 20, ascent 16 and a baseline at y = 100, the line covers 84..104 and the box
        // 64..124.
        const double h = metrics.height();
        add(key, QRectF(at.x() - h, at.y() - metrics.ascent() - h, item.width() + 2 * h, 3 * h));
    }

private:
    /// A key of the painter's pen and brush, which decide what outlines and fills draw.
    std::uint64_t outlined(Kind kind) const {
        const QPainter& p = *painter();
        std::uint64_t key = hashPen(hashMix(0, std::uint64_t(kind)), p.pen());
        // The origin shifts where a pattern or texture starts, so the same brush with another
        // origin fills differently.
        key = hashPoint(hashBrush(key, p.brush()), p.brushOrigin());
        return hashMix(key, std::uint64_t(p.backgroundMode()));
    }
    /// Whether an image drawn from `source` into `rect` is resampled rather than copied pixel for pixel.
    bool resampled(const QRectF& rect, const QRectF& source) const {
        // Types above TxTranslate scale, rotate or project. Under a plain translation, a 32x32
        // source drawn into 64x32 still counts, because the sizes differ.
        return painter()->deviceTransform().type() > QTransform::TxTranslate || rect.size() != source.size();
    }
    void add(std::uint64_t key, const QRectF& local, bool stroked = true, bool rowStepped = false) {
        const QPainter& p = *painter();
        const double reach = stroked ? strokeReach(p.pen()) : 0;
        const double cosmetic = stroked && p.pen().isCosmetic() ? p.pen().widthF() : 0;
        // The stroke is added before mapping, so that the transform scales it along with the
        // shape.
        QRectF bounds = local.adjusted(-reach, -reach, reach, reach);
        // Gradient fills and strokes count as row-stepped just as resampled images do;
        // widenedForRows() reads this flag.
        if (stroked) rowStepped = rowStepped || p.brush().gradient() || p.pen().brush().gradient();
        recorder_.add(p, key, bounds, rowStepped);
        if (cosmetic > 0) {
            // A cosmetic pen's width is in device pixels: widen the last operation by it.
            DrawnOp& last = recorder_.ops_.back();
            const int w = int(std::ceil(cosmetic));
            last.bounds.adjust(-w, -w, w, w);
        }
    }

    DrawRecorder& recorder_;
};

DrawRecorder::DrawRecorder(const QImage& like) : like_(like), engine_(std::make_unique<Engine>(*this)) {}

// Defined here, where Engine is a complete type, as the unique_ptr needs in order to delete it.
DrawRecorder::~DrawRecorder() = default;

QPaintEngine* DrawRecorder::paintEngine() const {
    return engine_.get();
}

// Answers as the image would, because the painter's device scaling and the pixel size of fonts
// given in points follow from these numbers; other values would record geometry that the real
// drawing does not have.
int DrawRecorder::metric(PaintDeviceMetric metric) const {
    switch (metric) {
        case PdmWidth:
            return like_.width();
        case PdmHeight:
            return like_.height();
        case PdmWidthMM:
            return like_.widthMM();
        case PdmHeightMM:
            return like_.heightMM();
        case PdmNumColors:
            return like_.colorCount();
        case PdmDepth:
            return like_.depth();
        case PdmDpiX:
            return like_.logicalDpiX();
        case PdmDpiY:
            return like_.logicalDpiY();
        case PdmPhysicalDpiX:
            return like_.physicalDpiX();
        case PdmPhysicalDpiY:
            return like_.physicalDpiY();
        case PdmDevicePixelRatio:
            return int(like_.devicePixelRatio());
        // The plain metric above truncates a ratio of 1.5 to 1; this one carries the fraction as a
        // scaled integer.
        case PdmDevicePixelRatioScaled:
            return int(like_.devicePixelRatio() * devicePixelRatioFScale());
        default:
            return QPaintDevice::metric(metric);
    }
}

void DrawRecorder::add(const QPainter& painter, std::uint64_t key, const QRectF& local, bool rowStepped) {
    // The engine hashed coordinates as the painter was given them, so the transform must enter the
    // key: the same shape under another translation is another drawing.
    const QTransform toDevice = painter.deviceTransform();
    key = hashTransform(key, toDevice);
    key = hashReal(key, painter.opacity());
    key = hashMix(key, std::uint64_t(painter.compositionMode()));
    key = hashMix(key, std::uint64_t(painter.renderHints().toInt()));
    QRectF clip;
    if (painter.hasClipping()) {
        // The painter reports the clip in its own coordinates, while addBounds() intersects in
        // device pixels.
        clip = toDevice.mapRect(painter.clipBoundingRect());
        key = hashMix(hashRect(key, clip), std::uint64_t(painter.clipRegion().rectCount()));
    }
    addBounds(key, toDevice.mapRect(local), clip, rowStepped);
}

// For drawing described by its caller. Neither the rectangle nor any painter state is mixed into
// the key, so the key itself must change whenever the position or the look does, or
// changedBetween() takes the two for the same.
void DrawRecorder::addDevice(std::uint64_t key, const QRect& device) {
    addBounds(key, QRectF(device), QRectF(), false);
}

void DrawRecorder::addBounds(std::uint64_t key, const QRectF& device, const QRectF& clip, bool rowStepped) {
    // Filtering and antialiasing reach a pixel beyond the exact outline.
    QRect bounds = device.adjusted(-2, -2, 2, 2).toAlignedRect().intersected(QRect(0, 0, width(), height()));
    // A null clip sets no limit. A real one gets a pixel of margin before rounding outwards, so
    // that partly covered edge pixels stay in.
    if (!clip.isNull()) bounds = bounds.intersected(clip.adjusted(-1, -1, 1, 1).toAlignedRect());
    // The innermost group is enough, since beginGroup() has already cut it to the groups around
    // it.
    if (!groups_.empty()) bounds = bounds.intersected(groups_.back());
    // What lands on no pixel draws nothing.
    if (bounds.isEmpty()) return;
    ops_.push_back(DrawnOp{key, bounds, rowStepped});
}

void DrawRecorder::beginGroup(const QRect& device) {
    const QRect inside = groups_.empty() ? device : device.intersected(groups_.back());
    // The marker is an operation like others: something moving into or out of the group changes
    // its order against the markers, and a group of another size leaves its markers unpaired,
    // which marks the visible group area as changed.
    addDevice(hashRect(0x6772, QRectF(device)), inside);
    // Pushed even when empty, so that what the group holds is dropped and the matching endGroup()
    // still closes this group and not an outer one.
    groups_.push_back(inside);
}

void DrawRecorder::endGroup() {
    if (groups_.empty()) return;
    const QRect inside = groups_.back();
    groups_.pop_back();
    // Added after the pop, so it is cut by the enclosing group only; its own seed keeps it from
    // pairing with the opening marker.
    addDevice(hashRect(0x656e64, QRectF(inside)), inside);
}

DrawRecord DrawRecorder::take() {
    // Groups still open are forgotten with the list, so the next recording starts uncut, and a
    // late endGroup() finds nothing to close.
    groups_.clear();
    return std::exchange(ops_, {});
}

// Operations found in both lists in the same relative order are taken as unchanged; the bounds of
// the rest make up the result. Order counts because overlapping operations that swap places look
// different. From A B C to A C B the paired indices are 0, 2, 1; the run 0, 1 keeps A and B, and
// the bounds of C are returned.
QRegion changedBetween(const DrawRecord& before, const DrawRecord& after) {
    // Each operation of `after` is paired with the earliest unpaired one of `before` with its key.
    std::unordered_map<std::uint64_t, std::vector<int>> byKey;
    byKey.reserve(before.size());
    // Filled from the last index down, so that back() is the earliest and pop_back() removes it
    // cheaply. With three equal operations before and two after, the third one before stays
    // unpaired.
    for (int i = int(before.size()) - 1; i >= 0; --i) byKey[before[std::size_t(i)].key].push_back(i);
    std::vector<int> pair(after.size(), -1);
    for (std::size_t i = 0; i < after.size(); ++i) {
        auto found = byKey.find(after[i].key);
        if (found == byKey.end() || found->second.empty()) continue;
        pair[i] = found->second.back();
        found->second.pop_back();
    }
    // The pairs that keep their order: the longest increasing run of paired indices of `before`
    // (patience sorting, with links back to rebuild it).
    std::vector<int> tails, tailAt, previous(after.size(), -1);
    for (std::size_t i = 0; i < after.size(); ++i) {
        if (pair[i] < 0) continue;
        // tails[n] is the smallest index that ends a run of n + 1 pairs, and tailAt[n] its place
        // in `after`. It stays ascending, which the binary search needs; since each index is
        // paired at most once, runs are strictly increasing.
        const auto at = std::lower_bound(tails.begin(), tails.end(), pair[i]);
        const std::size_t n = std::size_t(at - tails.begin());
        if (n > 0) previous[i] = tailAt[n - 1];
        if (at == tails.end()) {
            tails.push_back(pair[i]);
            tailAt.push_back(int(i));
        } else {
            *at = pair[i];
            tailAt[n] = int(i);
        }
    }
    std::vector<bool> keptAfter(after.size(), false), keptBefore(before.size(), false);
    // Starts at the end of the longest run and follows the links back; -1 ends the walk, at once
    // when nothing was paired.
    for (int i = tailAt.empty() ? -1 : tailAt.back(); i >= 0; i = previous[std::size_t(i)]) {
        keptAfter[std::size_t(i)] = true;
        keptBefore[std::size_t(pair[std::size_t(i)])] = true;
    }
    // Both sides count: what is new must appear at its place in `after`, and what is gone must
    // vanish from its place in `before`. A moved shape gives both places.
    std::vector<QRegion> pieces;
    for (std::size_t i = 0; i < after.size(); ++i)
        if (!keptAfter[i]) pieces.emplace_back(after[i].bounds);
    for (std::size_t i = 0; i < before.size(); ++i)
        if (!keptBefore[i]) pieces.emplace_back(before[i].bounds);
    // Joined in pairs, round by round: adding one at a time to a growing region costs the square.
    for (std::size_t step = 1; step < pieces.size(); step *= 2)
        for (std::size_t i = 0; i + step < pieces.size(); i += 2 * step)
            pieces[i] = pieces[i].united(pieces[i + step]);
    return pieces.empty() ? QRegion() : pieces.front();
}

// The rectangles returned cover the region, may take in more than it and may overlap. An empty
// region gives an empty list, and `most` below 1 counts as 1.
std::vector<QRect> coveringRects(const QRegion& region, int most, qint64 freeArea) {
    std::vector<QRect> rects(region.begin(), region.end());
    // The search below compares each pair again after each merge, which grows with the cube of the
    // count, so a finely cut region falls back to one box.
    if (rects.size() > 64) return {region.boundingRect()};
    const auto area = [](const QRect& r) { return qint64(r.width()) * r.height(); };
    // Pieces that join without adding area (a shape the region cut into bands, rectangles side by side)
    // are joined first, pass by pass: few remain for the costlier search below.
    for (bool joined = true; joined && rects.size() > 1;) {
        joined = false;
        for (std::size_t a = 0; a < rects.size(); ++a)
            for (std::size_t b = a + 1; b < rects.size();) {
                const QRect both = rects[a].united(rects[b]);
                // Two 10x10 squares side by side span 200, the sum of their areas, and are joined;
                // set corner to corner they span 400 and stay apart.
                if (area(both) > area(rects[a]) + area(rects[b]) - area(rects[a].intersected(rects[b]))) {
                    ++b;
                    continue;
                }
                rects[a] = both;
                // The next rectangle slides into slot b, so b is not advanced. A grown rectangle
                // may now fit one passed over earlier, hence another pass.
                rects.erase(rects.begin() + std::ptrdiff_t(b));
                joined = true;
            }
    }
    while (rects.size() > 1) {
        // Merge the two whose joint rectangle adds the least area beyond theirs.
        std::size_t bestA = 0, bestB = 1;
        qint64 bestCost = std::numeric_limits<qint64>::max();
        for (std::size_t a = 0; a < rects.size(); ++a)
            for (std::size_t b = a + 1; b < rects.size(); ++b) {
                // Squares of 10x10 with a gap of 2 span 22x10, a cost of 220 - 200 = 20. Shared
                // area is subtracted twice, so overlapping rectangles can cost less than nothing
                // and go first.
                const qint64 cost = area(rects[a].united(rects[b])) - area(rects[a]) - area(rects[b]);
                if (cost < bestCost) {
                    bestCost = cost;
                    bestA = a;
                    bestB = b;
                }
            }
        // Stops once the count is within the limit and the cheapest merge exceeds freeArea; above
        // the limit it merges at whatever cost.
        if (int(rects.size()) <= std::max(1, most) && bestCost > freeArea) break;
        rects[bestA] = rects[bestA].united(rects[bestB]);
        // bestB is the higher index, so erasing it leaves bestA in place.
        rects.erase(rects.begin() + std::ptrdiff_t(bestB));
    }
    return rects;
}

}  // namespace game2d

namespace game2d {

// Only the left edge moves, and never past the leftmost operation, so the loop ends. With the part
// starting at 50, B over 10..35 and A over 30..60 in that order, the first pass skips B and moves
// to 30 for A; the second now meets B and moves to 10.
QRect widenedForRows(QRect part, const DrawRecord& record) {
    // Widening may meet further operations: until none starts inside the part.
    for (bool widened = true; widened;) {
        widened = false;
        for (const DrawnOp& op : record) {
            if (!op.rowStepped || op.bounds.left() >= part.left() || !op.bounds.intersects(part)) continue;
            part.setLeft(op.bounds.left());
            widened = true;
        }
    }
    return part;
}

}  // namespace game2d
