/*
 * Computes repeatable gradient noise from a seeded permutation table. The constructor shuffles the
 * table once, and lookups only read it, so they keep no state between calls. A lookup scales its
 * point by the frequency, hashes the eight corners of the surrounding unit cell to gradients, and
 * blends their contributions by the faded offsets.
 */
#include "game2d/perlin_noise.h"

#include <cmath>
#include <numeric>

namespace game2d {

namespace {
// The twelve edge directions of a cube; 2-D lookups use z = 0.
constexpr double kGrad[12][3] = {{1, 1, 0}, {-1, 1, 0}, {1, -1, 0}, {-1, -1, 0}, {1, 0, 1}, {-1, 0, 1},
                                 {1, 0, -1}, {-1, 0, -1}, {0, 1, 1}, {0, -1, 1}, {0, 1, -1}, {0, -1, -1}};

double noiseLerp(double a, double b, double t) { return a + (b - a) * t; }
}  // namespace

PerlinNoise::PerlinNoise(std::uint32_t seed, double frequency, Interpolation interpolation)
    : frequency_(frequency), interpolation_(interpolation) {
    std::array<std::uint8_t, 256> p{};
    std::iota(p.begin(), p.end(), 0);
    // Shuffle with a small xorshift generator so that one seed always gives one table.
    std::uint32_t s = seed ? seed : 0x9e3779b9u;
    // Xorshift never leaves a zero state, so seed 0 takes the substitute above; otherwise every
    // step would swap with p[0].
    for (int i = 255; i > 0; --i) {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        std::swap(p[i], p[s % std::uint32_t(i + 1)]);
    }
    for (int i = 0; i < 512; ++i) perm_[i] = p[i & 255];
}

// Each mode keeps 0 and 1 fixed; 0.25 becomes 0.25, 0.15625 or about 0.1035.
double PerlinNoise::fade(double t) const {
    switch (interpolation_) {
    case Interpolation::Linear: return t;
    case Interpolation::Hermite: return t * t * (3 - 2 * t);
    case Interpolation::Quintic: return t * t * t * (t * (t * 6 - 15) + 10);
    }
    return t;
}

int PerlinNoise::hash(int x, int y, int z) const { return perm_[(perm_[(perm_[x & 255] + y) & 255] + z) & 255] % 12; }

double PerlinNoise::noise2(double x, double y) const { return noise3(x, y, 0); }

double PerlinNoise::noise3(double x, double y, double z) const {
    x *= frequency_;
    y *= frequency_;
    z *= frequency_;
    const double fx = std::floor(x), fy = std::floor(y), fz = std::floor(z);
    // Flooring before the mask keeps negatives continuous: a scaled x of -0.25 lies in cell 255 at
    // offset 0.75. The pattern repeats every 256 cells, since hash() wraps corner 256 to 0.
    const int x0 = int(static_cast<long long>(fx) & 255), y0 = int(static_cast<long long>(fy) & 255),
              z0 = int(static_cast<long long>(fz) & 255);
    const double dx = x - fx, dy = y - fy, dz = z - fz;
    auto corner = [&](int ix, int iy, int iz) {
        const double* g = kGrad[hash(x0 + ix, y0 + iy, z0 + iz)];
        return g[0] * (dx - ix) + g[1] * (dy - iy) + g[2] * (dz - iz);
    };
    const double u = fade(dx), v = fade(dy), w = fade(dz);
    const double x00 = noiseLerp(corner(0, 0, 0), corner(1, 0, 0), u), x10 = noiseLerp(corner(0, 1, 0), corner(1, 1, 0), u);
    const double x01 = noiseLerp(corner(0, 0, 1), corner(1, 0, 1), u), x11 = noiseLerp(corner(0, 1, 1), corner(1, 1, 1), u);
    return noiseLerp(noiseLerp(x00, x10, v), noiseLerp(x01, x11, v), w);
}

}  // namespace game2d
