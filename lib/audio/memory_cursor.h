#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "audio/pcm.h"

namespace audio {

/// A read position in shared encoded bytes, for the decoders' read and seek callbacks.
struct MemoryCursor {
    Bytes bytes;
    std::size_t position = 0;

    std::size_t read(void* out, std::size_t count) {
        const std::size_t n = std::min(count, bytes->size() - position);
        if (n > 0) std::memcpy(out, bytes->data() + position, n);
        position += n;
        return n;
    }

    /// Like lseek; gives the new position or -1 when it would leave the data.
    std::int64_t seek(std::int64_t offset, int whence) {
        const auto size = static_cast<std::int64_t>(bytes->size());
        std::int64_t base = 0;
        if (whence == SEEK_CUR) base = static_cast<std::int64_t>(position);
        if (whence == SEEK_END) base = size;
        const std::int64_t target = base + offset;
        if (target < 0 || target > size) return -1;
        position = static_cast<std::size_t>(target);
        return target;
    }
};

}  // namespace audio
