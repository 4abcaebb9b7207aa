# Voice intents, the landmark catalogue, automatic potions and the companion's memory.
virnak_app_library(app_voice_intents
  SOURCES
    game_data/json_field_reader.cpp
    game_data/auto_potion.cpp
    game_data/ai_memory.cpp
    game_data/landmark_catalog.cpp
    game_data/voice_command.cpp
    game_data/voice_command_prompt.cpp
  LIBS base Qt6::Core)
