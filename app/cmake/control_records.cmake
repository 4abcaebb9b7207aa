# The player's control records held by the game object, and the registry of sheets a voice command
# may close.
virnak_app_library(app_control_records
  SOURCES
    game_data/quick_slots.cpp
    game_data/auto_combat_mode.cpp
    game_data/control_pad_placement.cpp
    game_data/party_hud_mode.cpp
    features/game/hud/voice_ui_registry.cpp
  LIBS base app_l10n Qt6::Core)
