// Fuzz target: map text from outside must read or be refused, never crash.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "tiled/tile_atlas_packer.h"
#include "tiled/tmx_reader.h"

// Every refused map logs a line on standard output; the fuzzer's own report goes to standard error.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (std::freopen("/dev/null", "w", stdout) == nullptr) return 0;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    // The same bytes also serve as the one external tileset a map may name.
    const auto result = tiled::readMap(bytes, {{QStringLiteral("t.tsx"), bytes}});
    if (result.map) {
        for (const auto& ts : result.map->tilesets)
            for (int id = 0; id < 4; ++id) (void)ts.sourceRect(id);
        (void)tiled::tilesetsOfVisibleTileLayers(*result.map);
        for (const auto& layer : result.map->layers)
            for (auto g : layer.data) (void)tiled::flipOf(g), (void)result.map->tilesetFor(g);
    }
    (void)tiled::readTileset(bytes);
    return 0;
}
