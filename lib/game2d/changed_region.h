#pragma once

#include <QImage>
#include <QRegion>
#include <QSize>
#include <cstdint>
#include <vector>

namespace game2d {

/// Where each frame differs from the one before, in square tiles of `tile` pixels (those side by side in
/// a band joined into one rectangle), found from a hash of each tile: the frame before is not kept.
/// A tile in which one 64-bit word (two pixels) changed always counts as changed; more changes go
/// unnoticed only where the hashes collide by chance (about one in 2^64).
class FrameChanges {
public:
    explicit FrameChanges(int tile) : tile_(tile) {}

    /// Where the 32-bit `frame` differs from the frame given before; the whole frame the first time, after
    /// a change of size or format, and after forget().
    QRegion next(const QImage& frame);
    /// The next frame counts as changed everywhere (the last one was altered after it was given).
    void forget() { hashes_.clear(); }

private:
    int tile_;
    QSize size_;
    QImage::Format format_ = QImage::Format_Invalid;
    std::vector<std::uint64_t> hashes_;
};

}  // namespace game2d
