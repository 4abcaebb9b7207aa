# Voice intents, the landmark catalogue, automatic potions and the companion's memory.
virnak_app_library(app_voice_intents
  SOURCES
    features/game/json_field_reader.cpp
    features/game/auto_potion.cpp
    features/game/ai_memory.cpp
    features/game/control_set/landmark_catalog.cpp
    features/game/control_set/voice_command.cpp
    features/game/control_set/voice_command_prompt.cpp
  LIBS base Qt6::Core)
