// Fuzz target: atlas text from outside must read or be refused, never crash.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "atlas/texture_atlas.h"

// Every refused atlas logs a line on standard output; the fuzzer's own report goes to standard error.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (std::freopen("/dev/null", "w", stdout) == nullptr) return 0;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto result = atlas::parseAtlas(QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (result.atlas) {
        // A few names only: every name of a long input would make the run quadratic.
        for (std::size_t i = 0; i < result.atlas->regions.size() && i < 8; ++i)
            (void)atlas::selectFrames(result.atlas->findRegions(result.atlas->regions[i].name));
        (void)result.atlas->extraValues(QStringLiteral("index"));
    }
    return 0;
}
