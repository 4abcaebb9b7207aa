#pragma once

#include <QRgb>
#include <array>
#include <cstdint>

namespace game2d {

/// A curve per colour channel: what each of the 256 values of red, green and blue becomes.
struct ChannelTables {
    std::array<std::uint8_t, 256> red{}, green{}, blue{};
};

/// Looks each channel of `count` opaque pixels up in `tables`, in place; alpha becomes opaque. Takes
/// the processor's byte-permute instructions where it has them (64 channel values at a time).
void mapChannels(QRgb* pixels, int count, const ChannelTables& tables);
/// The same, a pixel at a time on any processor.
void mapChannelsPortable(QRgb* pixels, int count, const ChannelTables& tables);

}  // namespace game2d
