#pragma once

// 256-entry byte tables looked up 64 bytes at a time with AVX-512 VBMI byte permutes. Only for code
// compiled with VIRNAK_VBMI_TARGET and called after vbmiAvailable() said yes.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>

#include <cstdint>

#define VIRNAK_HAS_VBMI_PATH 1
#define VIRNAK_VBMI_TARGET __attribute__((target("avx512f,avx512bw,avx512vbmi")))

namespace game2d::vbmi {

/// A 256-entry byte table in four registers: a lookup is two 128-entry permutes, chosen by the top bit.
struct ByteTable {
    __m512i low0, low1, high0, high1;
};

VIRNAK_VBMI_TARGET inline ByteTable loadTable(const std::uint8_t* table) {
    return {_mm512_loadu_si512(table), _mm512_loadu_si512(table + 64), _mm512_loadu_si512(table + 128),
            _mm512_loadu_si512(table + 192)};
}

/// The table's value for each of the 64 bytes of `index`.
VIRNAK_VBMI_TARGET inline __m512i lookUp(const ByteTable& t, __m512i index) {
    const __m512i low = _mm512_permutex2var_epi8(t.low0, index, t.low1);
    const __m512i high = _mm512_permutex2var_epi8(t.high0, index, t.high1);
    return _mm512_mask_blend_epi8(_mm512_movepi8_mask(index), low, high);
}

/// Whether this processor has the instructions (checked once).
inline bool vbmiAvailable() {
    static const bool has = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                            __builtin_cpu_supports("avx512vbmi");
    return has;
}

}  // namespace game2d::vbmi
#endif
