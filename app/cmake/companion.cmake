# The companion's conversation: the chat-completion client with its settings, the voice controller with
# the conversation routing, the AI chat service and the narration controller.
find_package(Qt6 REQUIRED COMPONENTS Concurrent Network)

# What the chat-completion service sends, decoded without the network: complete replies, the event
# lines of a streamed reply, tool-call arguments.
virnak_app_library(app_chat_wire
  SOURCES services/voice/chat_completion_wire.cpp
  LIBS base Qt6::Core)

virnak_app_library(app_companion
  SOURCES
    services/voice/deepseek_config.cpp
    services/voice/deepseek_chat.cpp
    services/voice/game_knowledge_init.cpp
    services/voice/speech_services_companion.cpp
    services/voice/eluma_voice_controller.cpp
    services/voice/eluma_voice_converse.cpp
    services/ai_chat/ai_chat_context.cpp
    services/ai_chat/ai_chat_service.cpp
    services/narration/narration_bubble.cpp
    services/narration/narration_controller.cpp
  LIBS app_chat_wire app_speech app_companion_text app_core nakama base Qt6::Core Qt6::Network Qt6::Concurrent)

# The companion's screens: the AI guide chat sheet and the microphone dock.
find_package(Qt6 REQUIRED COMPONENTS Widgets)
virnak_app_library(app_companion_ui
  SOURCES
    features/ai_chat/ai_guide_texts.cpp
    features/ai_chat/ai_chat_sheet.cpp
    features/game/hud/mic_level_bars.cpp
    features/game/hud/pulsing_mic_button.cpp
    features/game/hud/global_voice_mic_dock.cpp
  LIBS app_companion app_control_records app_shell_kit ui Qt6::Widgets)

# The companion's view of the running game: the microphone's game, the AI guide's snapshot, narration's source.
virnak_app_library(app_companion_game
  SOURCES features/game/hud/companion_game_bridge.cpp features/game/hud/companion_hud_link.cpp
  LIBS app_companion_ui app_world)
