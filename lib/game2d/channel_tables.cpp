#include "game2d/channel_tables.h"

#include "game2d/byte_lookup_vbmi.h"

namespace game2d {

void mapChannelsPortable(QRgb* pixels, int count, const ChannelTables& tables) {
    // Plain pointers and shifts in the loop over every pixel: an unoptimised build calls no accessor per
    // pixel.
    const std::uint8_t* const red = tables.red.data();
    const std::uint8_t* const green = tables.green.data();
    const std::uint8_t* const blue = tables.blue.data();
    for (QRgb* const end = pixels + count; pixels != end; ++pixels) {
        const QRgb c = *pixels;
        *pixels = 0xff000000u | QRgb(red[(c >> 16) & 0xffu]) << 16 | QRgb(green[(c >> 8) & 0xffu]) << 8 |
                  QRgb(blue[c & 0xffu]);
    }
}

#ifdef VIRNAK_HAS_VBMI_PATH
namespace {

using vbmi::ByteTable;
using vbmi::loadTable;
using vbmi::lookUp;

VIRNAK_VBMI_TARGET void mapChannelsVbmi(QRgb* pixels, int count, const ChannelTables& tables) {
    const ByteTable red = loadTable(tables.red.data());
    const ByteTable green = loadTable(tables.green.data());
    const ByteTable blue = loadTable(tables.blue.data());
    // Bytes of a pixel in memory: blue, green, red, alpha.
    constexpr __mmask64 kGreen = 0x2222222222222222ull;
    constexpr __mmask64 kRed = 0x4444444444444444ull;
    const __m512i opaque = _mm512_set1_epi32(int(0xff000000u));
    int i = 0;
    for (; i + 16 <= count; i += 16) {
        const __m512i v = _mm512_loadu_si512(pixels + i);
        __m512i out = lookUp(blue, v);
        out = _mm512_mask_blend_epi8(kGreen, out, lookUp(green, v));
        out = _mm512_mask_blend_epi8(kRed, out, lookUp(red, v));
        // The alpha lanes took the blue table's value: opaque instead.
        out = _mm512_or_si512(out, opaque);
        _mm512_storeu_si512(pixels + i, out);
    }
    mapChannelsPortable(pixels + i, count - i, tables);
}

}  // namespace
#endif

void mapChannels(QRgb* pixels, int count, const ChannelTables& tables) {
#ifdef VIRNAK_HAS_VBMI_PATH
    if (vbmi::vbmiAvailable()) {
        mapChannelsVbmi(pixels, count, tables);
        return;
    }
#endif
    mapChannelsPortable(pixels, count, tables);
}

}  // namespace game2d
