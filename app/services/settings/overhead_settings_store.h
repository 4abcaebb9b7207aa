#pragma once

#include "services/settings/json_settings_store.h"
#include "services/settings/overhead_settings.h"

namespace game_settings {

inline constexpr char kOverheadSettingsKey[] = "overhead_settings_v1";
inline constexpr char kOverheadSettingsTag[] = "OverheadSettingsStore";

/// The overhead label settings in the secure key-value storage.
using OverheadSettingsStore = JsonSettingsStore<OverheadSettings, kOverheadSettingsKey, kOverheadSettingsTag>;

}  // namespace game_settings
