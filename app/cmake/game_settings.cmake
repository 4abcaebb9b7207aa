virnak_app_library(app_game_settings
  SOURCES
    services/settings/graphics_settings.cpp
    services/settings/overhead_settings.cpp
    services/settings/settings_json_storage.cpp
  LIBS base storage Qt6::Core)
