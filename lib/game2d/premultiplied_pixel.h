#pragma once

#include <cstdint>

namespace game2d::premultiplied {

using Pixel = std::uint32_t;  // 0xAARRGGBB, premultiplied

/// Each byte of `x` times `a` over 255, rounded as the painter rounds.
inline Pixel byteMul(Pixel x, Pixel a) {
    Pixel rb = (x & 0xff00ffu) * a;
    rb = ((rb + ((rb >> 8) & 0xff00ffu) + 0x800080u) >> 8) & 0xff00ffu;
    Pixel ag = ((x >> 8) & 0xff00ffu) * a;
    ag = (ag + ((ag >> 8) & 0xff00ffu) + 0x800080u) & 0xff00ff00u;
    return ag | rb;
}

}  // namespace game2d::premultiplied
