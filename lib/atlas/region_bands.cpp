#include "atlas/region_bands.h"

#include <QList>
#include <algorithm>
#include <array>
#include <limits>
#include <optional>

namespace atlas {

namespace {

constexpr int kMaxBands = 6;
/// Cuts fall on rows a multiple of this from the region's top: the search stays short and a band is
/// never only a row or two high.
constexpr int kCutStep = 4;
/// What one more band costs, in stored pixels: each is one more draw.
constexpr qint64 kBandCost = 192;
/// Taller regions stay whole: the search keeps a table of every pair of cuts.
constexpr int kMaxCutRows = 1024;

/// The columns [first, end) of a row between its first and last pixel that is not clear.
struct Span {
    int first = std::numeric_limits<int>::max();
    int end = 0;
    bool empty() const { return first >= end; }
    void add(const Span& other) {
        first = std::min(first, other.first);
        end = std::max(end, other.end);
    }
};

/// The spans of the region's rows; none when the page has no clear pixels to leave out.
std::optional<std::vector<Span>> rowSpans(const QImage& page, const QRect& bounds) {
    const bool indexed = page.format() == QImage::Format_Indexed8;
    if (!indexed && page.format() != QImage::Format_ARGB32 &&
        page.format() != QImage::Format_ARGB32_Premultiplied)
        return std::nullopt;
    std::array<bool, 256> clearIndex{};
    if (indexed) {
        const QList<QRgb> colours = page.colorTable();
        for (qsizetype i = 0; i < std::min<qsizetype>(colours.size(), 256); ++i)
            clearIndex[std::size_t(i)] = qAlpha(colours[i]) == 0;
    }
    std::vector<Span> spans(std::size_t(bounds.height()));
    for (int y = 0; y < bounds.height(); ++y) {
        const uchar* line = page.constScanLine(bounds.y() + y);
        const auto clearAt = [&](int x) {
            const int at = bounds.x() + x;
            return indexed ? clearIndex[line[at]] : qAlpha(reinterpret_cast<const QRgb*>(line)[at]) == 0;
        };
        int first = 0, end = bounds.width();
        while (first < end && clearAt(first)) ++first;
        while (end > first && clearAt(end - 1)) --end;
        if (first < end) spans[std::size_t(y)] = {first, end};
    }
    return spans;
}

}  // namespace

std::vector<AtlasRegion::Band> regionBands(const QImage& page, const QRect& bounds) {
    if (page.isNull() || bounds.isEmpty() || bounds.height() > kMaxCutRows || !page.rect().contains(bounds))
        return {};
    const std::optional<std::vector<Span>> spans = rowSpans(page, bounds);
    if (!spans) return {};
    const int w = bounds.width(), h = bounds.height();
    std::vector<int> cuts;
    for (int y = 0; y < h; y += kCutStep) cuts.push_back(y);
    cuts.push_back(h);
    const std::size_t n = cuts.size();

    // The columns each run of rows between two cuts keeps: what is not clear in its rows and the row
    // on either side (a scaled draw blends those in), one pixel wider on each side.
    std::vector<std::vector<Span>> kept(n, std::vector<Span>(n));
    std::vector<std::vector<qint64>> cost(n, std::vector<qint64>(n, 0));
    for (std::size_t i = 0; i + 1 < n; ++i) {
        Span run;
        int next = std::max(cuts[i] - 1, 0);
        for (std::size_t j = i + 1; j < n; ++j) {
            for (const int last = std::min(cuts[j], h - 1); next <= last; ++next)
                run.add((*spans)[std::size_t(next)]);
            if (run.empty()) continue;
            const Span wide{std::max(run.first - 1, 0), std::min(run.end + 1, w)};
            kept[i][j] = wide;
            cost[i][j] = qint64(wide.end - wide.first + 2) * (cuts[j] - cuts[i] + 2) + kBandCost;
        }
    }
    // The cheapest cover of the rows above each cut by at most kMaxBands runs.
    constexpr qint64 kNone = std::numeric_limits<qint64>::max();
    std::vector<std::vector<qint64>> best(kMaxBands + 1, std::vector<qint64>(n, kNone));
    std::vector<std::vector<std::size_t>> from(kMaxBands + 1, std::vector<std::size_t>(n, 0));
    best[0][0] = 0;
    for (int k = 1; k <= kMaxBands; ++k)
        for (std::size_t j = 1; j < n; ++j)
            for (std::size_t i = 0; i < j; ++i) {
                if (best[std::size_t(k - 1)][i] == kNone) continue;
                const qint64 total = best[std::size_t(k - 1)][i] + cost[i][j];
                if (total < best[std::size_t(k)][j]) {
                    best[std::size_t(k)][j] = total;
                    from[std::size_t(k)][j] = i;
                }
            }
    int bands = 1;
    for (int k = 2; k <= kMaxBands; ++k)
        if (best[std::size_t(k)][n - 1] < best[std::size_t(bands)][n - 1]) bands = k;
    const qint64 whole = qint64(w + 2) * (h + 2) + kBandCost;
    if (best[std::size_t(bands)][n - 1] >= whole) return {};

    std::vector<AtlasRegion::Band> out;
    for (std::size_t j = n - 1; bands > 0; --bands) {
        const std::size_t i = from[std::size_t(bands)][j];
        const Span& columns = kept[i][j];
        if (!columns.empty()) {
            const QPoint inRegion(columns.first, cuts[i]);
            out.push_back(
                {QRect(bounds.topLeft() + inRegion, QSize(columns.end - columns.first, cuts[j] - cuts[i])),
                 inRegion});
        }
        j = i;
    }
    std::reverse(out.begin(), out.end());
    return out;
}

}  // namespace atlas
