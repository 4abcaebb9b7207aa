#pragma once

#include "services/settings/graphics_settings.h"
#include "services/settings/json_settings_store.h"

namespace game_settings {

inline constexpr char kGraphicsSettingsKey[] = "graphics_settings_v1";
inline constexpr char kGraphicsSettingsTag[] = "GraphicsSettingsStore";

/// The graphics settings in the secure key-value storage.
using GraphicsSettingsStore = JsonSettingsStore<GraphicsSettings, kGraphicsSettingsKey, kGraphicsSettingsTag>;

}  // namespace game_settings
