// Fuzz target: the asset manifest must read or be refused, never crash; what it reads are strings
// the text held.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "world/render/asset_manifest.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray json(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (const auto keys = game::parseAssetManifest(json)) {
        // Every key is a quoted string of the text: never more keys than its size allows.
        if (static_cast<std::size_t>(keys->size()) * 2 > size) std::abort();
    }
    return 0;
}
