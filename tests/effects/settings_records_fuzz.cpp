// Fuzz target: the graphics and overhead settings records are read from the secure store, which
// anything may have written: each reads or is refused, never crashes.
#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/json.h"
#include "features/game/settings/graphics_settings.h"
#include "features/game/settings/overhead_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto object = base::json::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!object) return 0;
    QString error;
    if (const auto graphics = game_settings::GraphicsSettings::fromJson(*object, error)) (void)graphics->toJson();
    if (const auto overhead = game_settings::OverheadSettings::fromJson(*object, error)) (void)overhead->toJson();
    return 0;
}
