#pragma once

#include <cstdint>
#include <string_view>

namespace assetgen {

/// A small deterministic generator (SplitMix64): the same seed gives the same numbers on every
/// machine and compiler, which the standard distributions do not promise.
class Rng {
public:
    explicit Rng(std::uint64_t seed) : state_(seed) {}

    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    /// Uniform in [0, 1).
    double unit() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
    /// Uniform integer in [lo, hi].
    int range(int lo, int hi) {
        return lo + static_cast<int>(next() % static_cast<std::uint64_t>(hi - lo + 1));
    }
    /// Uniform in [lo, hi).
    double between(double lo, double hi) { return lo + (hi - lo) * unit(); }
    bool chance(double p) { return unit() < p; }

private:
    std::uint64_t state_;
};

/// A stable seed from a name (FNV-1a), so that each asset draws its own sequence.
inline std::uint64_t seedOf(std::string_view name, std::uint64_t salt = 0) {
    std::uint64_t h = 1469598103934665603ULL ^ salt;
    for (const char c : name) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ULL;
    }
    return h;
}

/// A stable hash of a cell, for per-cell variation without a sequence.
inline std::uint32_t cellHash(int x, int y, std::uint32_t salt = 0) {
    std::uint32_t h =
        static_cast<std::uint32_t>(x) * 374761393U + static_cast<std::uint32_t>(y) * 668265263U + salt;
    h = (h ^ (h >> 13)) * 1274126177U;
    return h ^ (h >> 16);
}

}  // namespace assetgen
