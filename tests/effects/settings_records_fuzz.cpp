// Fuzz target: the graphics, overhead and sound settings records are read from the secure store,
// which anything may have written: each reads or is refused, never crashes; a record read keeps
// its values in range and writes back as the same record.
#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "base/json.h"
#include "services/settings/graphics_settings.h"
#include "services/settings/overhead_settings.h"
#include "services/settings/sound_settings_store.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

// Reads a record, and reads again what it writes: the second reading must succeed the same way.
template <typename Settings>
void readAndWriteBack(const base::json::Json& object) {
    QString error;
    const auto settings = Settings::fromJson(object, error);
    if (!settings) return;
    const auto written = base::json::parse(settings->toJson().dump());
    check(written.has_value());
    QString againError;
    const auto again = Settings::fromJson(*written, againError);
    check(again.has_value() && *again == *settings);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto object = base::json::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!object || !object->is_object()) return 0;
    readAndWriteBack<game_settings::GraphicsSettings>(*object);
    readAndWriteBack<game_settings::OverheadSettings>(*object);
    QString error;
    if (const auto sound = game_settings::SoundSettingsRecord::fromJson(*object, error)) {
        for (const auto& [category, volume] : sound->volumes) check(volume >= 0.0 && volume <= 1.0);
    }
    return 0;
}
