# The effects' screens over the game and its menus: the sound and graphics settings sheets, and the
# low-health vignette and dungeon read-only overlay that the game page layers over the game view.
find_package(Qt6 REQUIRED COMPONENTS Widgets)
virnak_app_library(app_settings_sheets
  SOURCES
    features/game/settings/settings_sheet_frame.cpp
    features/game/settings/graphics_settings_sheet.cpp
    features/game/settings/sound_settings_sheet.cpp
  LIBS app_game_settings app_sheet_kit app_audio app_speech app_companion app_l10n ui Qt6::Widgets QCoro6::Core)

virnak_app_library(app_game_overlays
  SOURCES
    features/game/overlays/hp_vignette.cpp
    features/game/overlays/dungeon_read_only_overlay.cpp
  LIBS app_world app_game_loop app_l10n ui Qt6::Widgets)
