// Fuzz target: atlas text from outside must read or be refused, never crash.
#include <cstddef>
#include <cstdint>

#include "atlas/texture_atlas.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto result = atlas::parseAtlas(QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (result.atlas) {
        for (const auto& r : result.atlas->regions) (void)atlas::selectFrames(result.atlas->findRegions(r.name));
        (void)result.atlas->extraValues(QStringLiteral("index"));
    }
    return 0;
}
