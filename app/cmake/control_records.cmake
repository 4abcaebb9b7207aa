# The player's control records held by the game object, and the registry of sheets a voice command
# may close.
virnak_app_library(app_control_records
  SOURCES
    features/game/hud/quick_slots.cpp
    features/game/hud/auto_combat_mode.cpp
    features/game/hud/control_pad_placement.cpp
    features/game/hud/party_hud_mode.cpp
    features/game/hud/voice_ui_registry.cpp
  LIBS base app_l10n Qt6::Core)
