find_package(Qt6 REQUIRED COMPONENTS Concurrent)
virnak_app_library(app_audio
  SOURCES
    services/audio/audio_cue.cpp
    services/audio/audio_manifest.cpp
    services/audio/audio_service.cpp
    services/audio/footstep_scheduler.cpp
    services/audio/sfx_throttle.cpp
    services/audio/sound_category.cpp
    services/audio/sound_loader.cpp
    services/audio/sound_pan.cpp
    services/settings/sound_settings_store.cpp
  LIBS audio app_zone app_game_settings app_character_model app_l10n base storage Qt6::Core Qt6::Concurrent)
