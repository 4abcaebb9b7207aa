#pragma once

#include <array>
#include <cstdint>

namespace game2d {

/// Gradient (Perlin) noise in two and three dimensions, values in about [-1, 1].
class PerlinNoise {
public:
    enum class Interpolation { Linear, Hermite, Quintic };

    explicit PerlinNoise(std::uint32_t seed = 1337, double frequency = 0.01,
                         Interpolation interpolation = Interpolation::Quintic);

    double noise2(double x, double y) const;
    double noise3(double x, double y, double z) const;

private:
    double fade(double t) const;
    int hash(int x, int y, int z) const;

    std::array<std::uint8_t, 512> perm_{};
    double frequency_;
    Interpolation interpolation_;
};

}  // namespace game2d
