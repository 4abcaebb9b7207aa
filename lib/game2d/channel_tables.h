#pragma once

#include <QRgb>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace game2d {

/// Factors of red, green and blue out of 255: a value v of a channel with factor k becomes
/// (v k) / 255, rounded as the painter's multiply rounds.
using ChannelScale = std::array<std::uint8_t, 3>;

/// Curves that stay near the values themselves (a faint soft light), as thresholds per channel (red,
/// green, blue): a value v becomes v + start, plus one for each threshold of `up` below v, minus one for
/// each of `down` below v (all modulo 256). Few thresholds compare against many pixels at a time.
struct ChannelSteps {
    /// Thresholds of either kind in a channel at most: more are looked up instead.
    static constexpr std::size_t kMost = 12;
    std::array<std::uint8_t, 3> start{};
    std::array<std::vector<std::uint8_t>, 3> up, down;
};

/// One wash of a run in a form computed many pixels at a time: a scaling where it is one, else steps.
struct ChannelWash {
    std::optional<ChannelScale> scale;
    ChannelSteps steps;
};

/// A curve per colour channel: what each of the 256 values of red, green and blue becomes.
struct ChannelTables {
    std::array<std::uint8_t, 256> red{}, green{}, blue{};
    /// Where the curves are washes one after another that each are a scaling or few steps, those
    /// washes, which give the same values and can be computed many pixels at a time; empty otherwise.
    std::vector<ChannelWash> washes;
};

/// The value `v` scaled by `k` (see ChannelScale).
inline std::uint8_t scaledChannel(unsigned v, unsigned k) {
    const unsigned x = v * k;
    return std::uint8_t((x + (x >> 8) + 0x80u) >> 8);
}

/// The scale whose curves `tables` are, if they are one.
std::optional<ChannelScale> scaleOf(const ChannelTables& tables);

/// The steps whose curves `tables` are, if they take at most ChannelSteps::kMost thresholds of a kind.
std::optional<ChannelSteps> stepsOf(const ChannelTables& tables);

/// `tables` as a wash computed many pixels at a time (its scale, else its steps), if it is one.
std::optional<ChannelWash> computedWashOf(const ChannelTables& tables);

/// What the value `v` of `channel` (0 red, 1 green, 2 blue) becomes through `wash`.
std::uint8_t washedChannel(const ChannelWash& wash, int channel, unsigned v);

/// Whether the curves of `tables` are `washes` one after another.
bool areWashes(const ChannelTables& tables, const std::vector<ChannelWash>& washes);

/// Looks each channel of `count` opaque pixels up in `tables`, in place, in each of `rows` rows whose
/// starts lie `stride` pixels apart; alpha becomes opaque. Takes the processor's byte-permute
/// instructions where it has them (64 channel values at a time), else computes the tables' washes eight
/// pixels at a time where it can.
void mapChannels(QRgb* pixels, int count, const ChannelTables& tables, int rows = 1, std::ptrdiff_t stride = 0);
/// The same from `rows` rows of `count` pixels at `from` (rows `fromStride` pixels apart) into those at `to`
/// (`toStride` apart): a copy that washes on the way.
void mapChannels(const QRgb* from, std::ptrdiff_t fromStride, QRgb* to, std::ptrdiff_t toStride, int count,
                 int rows, const ChannelTables& tables);
/// The same, a pixel at a time on any processor.
void mapChannelsPortable(QRgb* pixels, int count, const ChannelTables& tables);
void mapChannelsPortable(const QRgb* from, QRgb* to, int count, const ChannelTables& tables);

}  // namespace game2d
