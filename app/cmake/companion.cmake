# The companion's conversation: the chat-completion client with its settings, the voice controller with
# the conversation routing, the AI chat service and the narration controller.
find_package(Qt6 REQUIRED COMPONENTS Network)

virnak_app_library(app_companion
  SOURCES
    services/voice/deepseek_config.cpp
    services/voice/deepseek_chat.cpp
    services/voice/speech_services_companion.cpp
    services/voice/eluma_voice_controller.cpp
    services/voice/eluma_voice_converse.cpp
  LIBS app_speech app_companion_text app_core nakama base Qt6::Core Qt6::Network)
