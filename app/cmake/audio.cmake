find_package(Qt6 REQUIRED COMPONENTS Concurrent)
virnak_app_library(app_audio
  SOURCES
    features/game/audio/audio_cue.cpp
    features/game/audio/audio_manifest.cpp
    features/game/audio/audio_service.cpp
    features/game/audio/footstep_scheduler.cpp
    features/game/audio/sfx_throttle.cpp
    features/game/audio/sound_category.cpp
    features/game/audio/sound_loader.cpp
    features/game/audio/sound_pan.cpp
    features/game/settings/sound_settings_store.cpp
  LIBS audio app_zone app_game_settings app_character_model app_l10n base storage Qt6::Core Qt6::Concurrent)
