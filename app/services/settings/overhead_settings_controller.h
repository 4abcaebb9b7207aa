#pragma once

#include "core/process_wide.h"
#include "services/settings/overhead_settings_store.h"

namespace game_settings {

/// The process-wide overhead label settings, read by the actors every frame and changed by the
/// control menu's overhead display page.
class OverheadSettingsController final : public SettingsController<OverheadSettings, OverheadSettingsStore>,
                                         public ProcessWide<OverheadSettingsController> {
public:
    explicit OverheadSettingsController(storage::KeyValueStore& secureStorage)
        : SettingsController(secureStorage) {}
};

}  // namespace game_settings
