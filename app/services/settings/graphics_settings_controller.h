#pragma once

#include "core/process_wide.h"
#include "services/settings/graphics_settings_store.h"

namespace game_settings {

/// The process-wide graphics settings: the game world gates camera shake and the combo message by them,
/// the environment particles and the zone tint read them, the graphics sheet changes them.
class GraphicsSettingsController final : public SettingsController<GraphicsSettings, GraphicsSettingsStore>,
                                         public ProcessWide<GraphicsSettingsController> {
public:
    explicit GraphicsSettingsController(storage::KeyValueStore& secureStorage)
        : SettingsController(secureStorage) {}
};

}  // namespace game_settings
