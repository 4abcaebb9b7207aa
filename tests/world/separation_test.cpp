/*
 * Checks the offsets that keep actors on one spot from hiding each other. computeSeparationOffsets
 * takes positions, matching ids and a spacing, and returns one offset per position; the entry with
 * id -1 is the local player, which stays put. Distances count y divided by 0.6, to match the
 * flattened ground.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "world/iso_hunt_world.h"

namespace game {
namespace {

double distanceUnsquashed(QPointF a, QPointF b) { return std::hypot(a.x() - b.x(), (a.y() - b.y()) / 0.6); }

/// The push direction of two actors on one spot, from their ids in unsigned 64-bit arithmetic.
double hashedAngle(std::uint64_t a, std::uint64_t b) {
    // The products wrap modulo 2^64, and the low 16 bits divided by 65536 give a fraction below 1,
    // hence an angle in [0, 2π).
    const std::uint64_t h = ((a * 73856093ULL) ^ (b * 19349663ULL)) & 0xFFFFULL;
    return static_cast<double>(h) / 65536.0 * 2 * std::numbers::pi;
}

TEST(VisualSeparation, nothingMovesWithOneActorOrNoSpacing) {
    EXPECT_EQ(IsoHuntWorld::computeSeparationOffsets({QPointF(1, 2)}, {-1}, 40), std::vector<QPointF>{QPointF(0, 0)});
    const auto offsets = IsoHuntWorld::computeSeparationOffsets({QPointF(0, 0), QPointF(0, 0)}, {-1, 5}, 0);
    EXPECT_EQ(offsets, (std::vector<QPointF>{QPointF(0, 0), QPointF(0, 0)}));
}

TEST(VisualSeparation, twoPlayersOnOneSpotEndUpSpacingApartAlongTheHashedDirection) {
    struct Case {
        std::int64_t a;
        std::int64_t b;
    } cases[] = {{5, 9}, {1234567, 7654321}, {0x7FFFFFFFFFFF, 0x12345678ABCD}};  // large ids overflow 32 bits
    for (const auto& c : cases) {
        SCOPED_TRACE(c.a);
        const QPointF spot(100, 50);
        // The local player stands far away, so the other two share the push: 20 each, in opposite
        // directions.
        const std::vector<QPointF> positions{QPointF(-1000, -1000), spot, spot};
        const auto offsets = IsoHuntWorld::computeSeparationOffsets(positions, {-1, c.a, c.b}, 40);
        const QPointF pa = spot + offsets[1];
        const QPointF pb = spot + offsets[2];
        EXPECT_NEAR(distanceUnsquashed(pa, pb), 40, 1e-9);
        const double angle = hashedAngle(static_cast<std::uint64_t>(c.a), static_cast<std::uint64_t>(c.b));
        EXPECT_NEAR(offsets[1].x(), std::cos(angle) * 20, 1e-9);
        EXPECT_NEAR(offsets[1].y(), std::sin(angle) * 20 * 0.6, 1e-9);
        EXPECT_EQ(IsoHuntWorld::computeSeparationOffsets(positions, {-1, c.a, c.b}, 40), offsets);  // every step alike
    }
}

TEST(VisualSeparation, aPlayerOnTheLocalPlayerIsPushedTheWholeDistance) {
    // The local player does not yield, so the other takes all 40 instead of half.
    const auto offsets = IsoHuntWorld::computeSeparationOffsets({QPointF(0, 0), QPointF(0, 0)}, {-1, 42}, 40);
    EXPECT_EQ(offsets[0], QPointF(0, 0));
    EXPECT_NEAR(distanceUnsquashed(QPointF(0, 0), offsets[1]), 40, 1e-9);
    const auto apart = IsoHuntWorld::computeSeparationOffsets({QPointF(0, 0), QPointF(30, 0)}, {-1, 42}, 40);
    // Already 30 apart, so only the missing 10 is added.
    EXPECT_NEAR(apart[1].x(), 10, 1e-9);  // pushed out along the line between them
    EXPECT_NEAR(apart[1].y(), 0, 1e-9);
    const auto far = IsoHuntWorld::computeSeparationOffsets({QPointF(0, 0), QPointF(0, 24)}, {-1, 42}, 40);
    EXPECT_EQ(far[1], QPointF(0, 0));  // 24 / 0.6 = 40 apart already
}

}  // namespace
}  // namespace game
