#include "palette_quantizer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

namespace assetgen {
namespace {

constexpr int kVisibleEntries = 255;

struct Colour {
    std::array<int, 4> channel;  // premultiplied a, r, g, b
    std::int64_t count;
};

std::array<int, 4> channelsOf(QRgb premultiplied) {
    return {qAlpha(premultiplied), qRed(premultiplied), qGreen(premultiplied), qBlue(premultiplied)};
}

// A box of the median cut: a run of `colours` sorted along the box's widest channel when split.
struct Box {
    std::size_t begin;
    std::size_t end;
    std::int64_t weight;
    int widestChannel;
    int range;
};

Box measure(const std::vector<Colour>& colours, std::size_t begin, std::size_t end) {
    std::array<int, 4> low{255, 255, 255, 255};
    std::array<int, 4> high{0, 0, 0, 0};
    std::int64_t weight = 0;
    for (std::size_t i = begin; i < end; ++i) {
        for (int c = 0; c < 4; ++c) {
            low[c] = std::min(low[c], colours[i].channel[c]);
            high[c] = std::max(high[c], colours[i].channel[c]);
        }
        weight += colours[i].count;
    }
    Box box{begin, end, weight, 0, -1};
    for (int c = 0; c < 4; ++c)
        if (high[c] - low[c] > box.range) box = {begin, end, weight, c, high[c] - low[c]};
    return box;
}

// Splits boxes until there are `entries` of them or none can be split; the box picked next is the
// one whose spread times the square root of its pixel count is largest, so that both big areas of
// one shade and rare far-off colours (edges, highlights) get entries.
std::vector<Box> medianCut(std::vector<Colour>& colours, int entries) {
    std::vector<Box> boxes{measure(colours, 0, colours.size())};
    auto priority = [](const Box& b) { return b.end - b.begin < 2 ? -1.0 : b.range * std::sqrt(double(b.weight)); };
    while (static_cast<int>(boxes.size()) < entries) {
        auto widest = std::max_element(boxes.begin(), boxes.end(),
                                       [&](const Box& a, const Box& b) { return priority(a) < priority(b); });
        if (priority(*widest) <= 0) break;
        const Box box = *widest;
        const int c = box.widestChannel;
        std::stable_sort(colours.begin() + std::ptrdiff_t(box.begin), colours.begin() + std::ptrdiff_t(box.end),
                         [c](const Colour& a, const Colour& b) { return a.channel[c] < b.channel[c]; });
        // Split at the weighted median, keeping at least one colour on each side.
        std::int64_t seen = 0;
        std::size_t split = box.begin + 1;
        for (std::size_t i = box.begin; i + 1 < box.end; ++i) {
            seen += colours[i].count;
            split = i + 1;
            if (seen * 2 >= box.weight) break;
        }
        *widest = measure(colours, box.begin, split);
        boxes.push_back(measure(colours, split, box.end));
    }
    return boxes;
}

QRgb meanOf(const std::vector<Colour>& colours, const Box& box) {
    std::array<std::int64_t, 4> sum{0, 0, 0, 0};
    for (std::size_t i = box.begin; i < box.end; ++i)
        for (int c = 0; c < 4; ++c) sum[c] += std::int64_t(colours[i].channel[c]) * colours[i].count;
    auto mean = [&](int c) { return int((sum[c] + box.weight / 2) / box.weight); };
    const int a = mean(0);
    // The palette holds straight (not premultiplied) colours.
    return qUnpremultiply(qRgba(std::min(mean(1), a), std::min(mean(2), a), std::min(mean(3), a), a));
}

int nearest(const std::vector<QRgb>& palette, QRgb premultiplied) {
    const auto want = channelsOf(premultiplied);
    int best = 1;
    std::int64_t bestDistance = INT64_MAX;
    for (std::size_t i = 1; i < palette.size(); ++i) {
        const auto have = channelsOf(qPremultiply(palette[i]));
        std::int64_t d = 0;
        for (int c = 0; c < 4; ++c) {
            const std::int64_t delta = have[c] - want[c];
            d += delta * delta * (c == 0 ? 2 : 1);  // edges show alpha errors first
        }
        if (d < bestDistance) {
            bestDistance = d;
            best = int(i);
        }
    }
    return best;
}

}  // namespace

QImage toPaletteImage(const QImage& source) {
    const QImage image = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Sorted by colour value so that the result does not depend on hash order.
    std::map<QRgb, std::int64_t> histogram;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(line[x]) != 0) ++histogram[line[x]];
    }
    std::vector<Colour> colours;
    colours.reserve(histogram.size());
    for (const auto& [rgb, count] : histogram) colours.push_back({channelsOf(rgb), count});

    std::vector<QRgb> palette{qRgba(0, 0, 0, 0)};
    if (!colours.empty())
        for (const Box& box : medianCut(colours, kVisibleEntries)) palette.push_back(meanOf(colours, box));

    std::unordered_map<QRgb, uchar> indexOf;
    QImage out(image.size(), QImage::Format_Indexed8);
    out.setColorTable(QList<QRgb>(palette.begin(), palette.end()));
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        uchar* target = out.scanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(line[x]) == 0) {
                target[x] = 0;
                continue;
            }
            auto [it, added] = indexOf.try_emplace(line[x], 0);
            if (added) it->second = uchar(nearest(palette, line[x]));
            target[x] = it->second;
        }
    }
    return out;
}

}  // namespace assetgen
