virnak_app_library(app_game_settings
  SOURCES
    features/game/settings/graphics_settings.cpp
    features/game/settings/overhead_settings.cpp
    features/game/settings/settings_json_storage.cpp
  LIBS base storage Qt6::Core)
