#include "game2d/palette_image.h"

#include <QCache>
#include <QHash>
#include <QHashFunctions>
#include <QMutex>
#include <algorithm>
#include <array>

#include "game2d/byte_lookup_vbmi.h"

namespace game2d {

void expandPaletteRowPortable(const uchar* in, QRgb* out, int count, const QRgb* colour) {
    // Plain pointers: an unoptimised build calls no accessor per pixel.
    for (int x = 0; x < count; ++x) out[x] = colour[in[x]];
}

#ifdef VIRNAK_HAS_VBMI_PATH
namespace {

constexpr int kVbmiMinWidth = 24;

/// The colour table split into its four bytes (blue, green, red, alpha as they lie in memory), each a
/// byte table looked up 64 indices at a time.
struct PlaneTables {
    vbmi::ByteTable blue, green, red, alpha;
};

VIRNAK_VBMI_TARGET PlaneTables planesOf(const QRgb* colour) {
    std::array<std::array<std::uint8_t, 256>, 4> planes{};
    for (int i = 0; i < 256; ++i)
        for (int b = 0; b < 4; ++b)
            planes[std::size_t(b)][std::size_t(i)] = std::uint8_t(colour[i] >> (8 * b));
    return {vbmi::loadTable(planes[0].data()), vbmi::loadTable(planes[1].data()),
            vbmi::loadTable(planes[2].data()), vbmi::loadTable(planes[3].data())};
}

/// Lanes of two registers, as _mm512_shuffle_i32x4 picks them; through the zero-masked form, which
/// GCC 12 compiles without taking its undefined source register for uninitialised.
template <int kLanes>
VIRNAK_VBMI_TARGET __m512i shuffleLanes(__m512i a, __m512i b) {
    return _mm512_maskz_shuffle_i32x4(__mmask16(0xFFFF), a, b, kLanes);
}

/// The pixels of 64 indices (`valid` marks those to read and write, from the first on): each byte of
/// their colours looked up, then woven back into pixels. The byte and word unpacks weave within 128-bit
/// lanes, so the four results hold the pixels lane-transposed; two rounds of lane shuffles put them back
/// in order.
VIRNAK_VBMI_TARGET inline void expandBlockVbmi(const uchar* in, QRgb* out, __mmask64 valid,
                                               const PlaneTables& t) {
    const __m512i index = _mm512_maskz_loadu_epi8(valid, in);
    const __m512i b = vbmi::lookUp(t.blue, index);
    const __m512i g = vbmi::lookUp(t.green, index);
    const __m512i r = vbmi::lookUp(t.red, index);
    const __m512i a = vbmi::lookUp(t.alpha, index);
    const __m512i bgLow = _mm512_unpacklo_epi8(b, g);
    const __m512i bgHigh = _mm512_unpackhi_epi8(b, g);
    const __m512i raLow = _mm512_unpacklo_epi8(r, a);
    const __m512i raHigh = _mm512_unpackhi_epi8(r, a);
    // Lane L of p0 holds pixels 16L..16L+3, of p1 16L+4.., of p2 16L+8.., of p3 16L+12...
    const __m512i p0 = _mm512_unpacklo_epi16(bgLow, raLow);
    const __m512i p1 = _mm512_unpackhi_epi16(bgLow, raLow);
    const __m512i p2 = _mm512_unpacklo_epi16(bgHigh, raHigh);
    const __m512i p3 = _mm512_unpackhi_epi16(bgHigh, raHigh);
    const __m512i t0 = shuffleLanes<0x44>(p0, p1);
    const __m512i t1 = shuffleLanes<0x44>(p2, p3);
    const __m512i t2 = shuffleLanes<0xEE>(p0, p1);
    const __m512i t3 = shuffleLanes<0xEE>(p2, p3);
    // Sixteen pixels a store, each pixel written where its index was read.
    const auto part = [valid](int k) { return __mmask16(valid >> (16 * k)); };
    _mm512_mask_storeu_epi32(out, part(0), shuffleLanes<0x88>(t0, t1));
    _mm512_mask_storeu_epi32(out + 16, part(1), shuffleLanes<0xDD>(t0, t1));
    _mm512_mask_storeu_epi32(out + 32, part(2), shuffleLanes<0x88>(t2, t3));
    _mm512_mask_storeu_epi32(out + 48, part(3), shuffleLanes<0xDD>(t2, t3));
}

/// A row, 64 pixels at a time; the last few with masked loads and stores.
VIRNAK_VBMI_TARGET void expandRowsVbmi(const uchar* in, QRgb* out, int count, const PlaneTables& t) {
    int x = 0;
    for (; x + 64 <= count; x += 64) expandBlockVbmi(in + x, out + x, ~__mmask64(0), t);
    if (x < count) expandBlockVbmi(in + x, out + x, (__mmask64(1) << (count - x)) - 1, t);
}

}  // namespace
#endif

QImage expandPaletteRect(const QImage& image, const QRect& source) {
    const QRect rect = source.intersected(image.rect());
    if (image.format() != QImage::Format_Indexed8 || rect.isEmpty()) return {};
    std::array<QRgb, 256> table{};
    const QList<QRgb> colours = image.colorTable();
    for (qsizetype i = 0; i < colours.size() && i < qsizetype(table.size()); ++i)
        table[std::size_t(i)] = qPremultiply(colours[i]);
    QImage out(rect.size(), QImage::Format_ARGB32_Premultiplied);
    const int w = rect.width();
#ifdef VIRNAK_HAS_VBMI_PATH
    // Rows of a few dozen pixels or more take the byte permutes; narrower ones, the loop (the tables
    // cost more than they save there).
    if (w >= kVbmiMinWidth && vbmi::vbmiAvailable()) {
        const PlaneTables planes = planesOf(table.data());
        for (int y = 0; y < rect.height(); ++y)
            expandRowsVbmi(image.constScanLine(rect.y() + y) + rect.x(),
                           reinterpret_cast<QRgb*>(out.scanLine(y)), w, planes);
        return out;
    }
#endif
    for (int y = 0; y < rect.height(); ++y)
        expandPaletteRowPortable(image.constScanLine(rect.y() + y) + rect.x(),
                                 reinterpret_cast<QRgb*>(out.scanLine(y)), w, table.data());
    return out;
}

QImage paletteImageOfFewColours(const QImage& image) {
    if (image.format() != QImage::Format_ARGB32 && image.format() != QImage::Format_RGB32) return {};
    QHash<QRgb, uchar> indexOf;
    QList<QRgb> colours;
    QImage out(image.size(), QImage::Format_Indexed8);
    for (int y = 0; y < image.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        uchar* row = out.scanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            QRgb colour = in[x];
            if (image.format() == QImage::Format_RGB32) colour |= 0xff000000u;
            else if (qAlpha(colour) == 0) colour = 0;
            auto found = indexOf.constFind(colour);
            if (found == indexOf.constEnd()) {
                if (colours.size() == 256) return {};
                found = indexOf.insert(colour, uchar(colours.size()));
                colours.append(colour);
            }
            row[x] = *found;
        }
    }
    out.setColorTable(colours);
    return out;
}

namespace {

/// The expansions kept at most: the canvas blends unscaled palette images from their indices, so only the
/// frames drawn scaled or turned come here, a few dozen actors at a time in a busy zone, or every actor
/// frame and decor piece of the view while the camera is zoomed.
constexpr qsizetype kCacheBytes = 16 << 20;

struct RectKey {
    qint64 image;  // the image's cache key: another image, or the same one changed, has another
    QRect rect;
    bool operator==(const RectKey&) const = default;
};

size_t qHash(const RectKey& key, size_t seed) {
    return qHashMulti(seed, key.image, key.rect.x(), key.rect.y(), key.rect.width(), key.rect.height());
}

/// An expansion kept, and whether it was handed out since the last release of idle ones.
struct Kept {
    QImage image;
    bool used = true;
};

struct KeptExpansions {
    QMutex mutex;
    QCache<RectKey, Kept> cache{int(kCacheBytes >> 10)};  // costs in KiB
};

KeptExpansions& keptExpansions() {
    static KeptExpansions kept;
    return kept;
}

}  // namespace

QImage cachedPaletteRect(const QImage& image, const QRect& source) {
    auto& [mutex, cache] = keptExpansions();
    const RectKey key{image.cacheKey(), source};
    {
        const QMutexLocker lock(&mutex);
        if (Kept* found = cache.object(key)) {
            found->used = true;
            return found->image;
        }
    }
    QImage expanded = expandPaletteRect(image, source);
    if (expanded.isNull()) return expanded;
    // The cache deletes at once what is larger than it may hold, so the copy handed out is taken first.
    const int cost = int(std::max<qsizetype>(1, expanded.sizeInBytes() >> 10));
    const QMutexLocker lock(&mutex);
    cache.insert(key, new Kept{expanded}, cost);
    return expanded;
}

void releaseIdlePaletteExpansions() {
    auto& [mutex, cache] = keptExpansions();
    const QMutexLocker lock(&mutex);
    for (const RectKey& key : cache.keys()) {
        Kept* kept = cache.object(key);
        if (!kept->used) cache.remove(key);
        else kept->used = false;
    }
}

}  // namespace game2d
