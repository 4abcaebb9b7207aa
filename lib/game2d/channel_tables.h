#pragma once

#include <QRgb>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace game2d {

/// Factors of red, green and blue out of 255: a value v of a channel with factor k becomes
/// (v k) / 255, rounded as the painter's multiply rounds.
using ChannelScale = std::array<std::uint8_t, 3>;

/// A curve per colour channel: what each of the 256 values of red, green and blue becomes.
struct ChannelTables {
    std::array<std::uint8_t, 256> red{}, green{}, blue{};
    /// Where the curves are scalings one after another (multiplied washes), the scalings, which give
    /// the same values and can be computed many pixels at a time; empty otherwise.
    std::vector<ChannelScale> scales;
};

/// The value `v` scaled by `k` (see ChannelScale).
inline std::uint8_t scaledChannel(unsigned v, unsigned k) {
    const unsigned x = v * k;
    return std::uint8_t((x + (x >> 8) + 0x80u) >> 8);
}

/// The scale whose curves `tables` are, if they are one.
std::optional<ChannelScale> scaleOf(const ChannelTables& tables);

/// Whether the curves of `tables` are `scales` one after another.
bool areScales(const ChannelTables& tables, const std::vector<ChannelScale>& scales);

/// Looks each channel of `count` opaque pixels up in `tables`, in place; alpha becomes opaque. Takes
/// the processor's byte-permute instructions where it has them (64 channel values at a time), else
/// computes the tables' scales eight pixels at a time where it can.
void mapChannels(QRgb* pixels, int count, const ChannelTables& tables);
/// The same, a pixel at a time on any processor.
void mapChannelsPortable(QRgb* pixels, int count, const ChannelTables& tables);

}  // namespace game2d
