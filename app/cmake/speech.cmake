# The companion's speech: microphone capture and voice activity, speech recognition with its model
# downloads, the synthesizer front with its worker and PCM player, the synthesizer model manager, the
# speech settings and the model bootstrap.
find_package(Qt6 REQUIRED COMPONENTS Concurrent Network)
find_package(PkgConfig REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)

virnak_app_library(app_speech
  SOURCES
    services/voice/speech_model_pins.cpp
    services/voice/http_answer_reader.cpp
    services/voice/model_http_get.cpp
    services/voice/model_file_download.cpp
    services/voice/sherpa_vad.cpp
    services/voice/sdl_microphone_capture.cpp
    services/voice/voice_recorder.cpp
    services/voice/sherpa_stt.cpp
    services/voice/speech_model_check.cpp
    services/voice/eluma_model_bootstrap.cpp
    services/voice/tovan/tovan_settings.cpp
    services/voice/tovan/tovan_model_files.cpp
    services/voice/tovan/tovan_model_manager.cpp
    services/voice/tovan/sherpa_tovan_synthesizer.cpp
    services/voice/tovan/tovan_tts_worker.cpp
    services/voice/tovan/tovan_pcm_player.cpp
    services/voice/tovan/tovan_tts.cpp
    services/voice/speech_services.cpp
  LIBS app_core app_companion_text speech audio base storage PkgConfig::SDL2
       Qt6::Core Qt6::Network Qt6::Concurrent)
