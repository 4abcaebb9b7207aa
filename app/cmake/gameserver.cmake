# The auto-combat record stored with the per-character settings.
virnak_app_library(app_auto_combat_session
  SOURCES game_data/auto_combat_session.cpp
  LIBS app_voice_intents app_control_records base Qt6::Core)

# Readers of the game server's replies and stored settings: no network, so the fuzz target uses them alone.
virnak_app_library(app_gameserver_replies
  SOURCES
    state/game_server_replies.cpp
    state/control_settings_values.cpp
    state/version_gate.cpp
  LIBS app_character_model app_voice_intents app_control_records app_auto_combat_session nakama_core base Qt6::Core)

# The repositories of characters, expeditions and control settings, and the version check, over the
# game-server client.
virnak_app_library(app_gameserver
  SOURCES
    state/character_repository.cpp
    state/characters_loader.cpp
    state/characters_listing.cpp
    state/expedition_repository.cpp
    state/settings_write_queue.cpp
    state/control_settings_repository.cpp
    state/version_gate_check.cpp
  LIBS app_gameserver_replies nakama base QCoro6::Core Qt6::Core)

# The one game-server client of the run, built from the deployment's settings.
virnak_app_library(app_gameserver_providers
  SOURCES net/nakama_client_provider.cpp state/game_server_providers.cpp
  LIBS app_gameserver app_core nakama ui Qt6::Core)
