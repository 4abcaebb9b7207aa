# The companion's text functions: reply trimming and sentences, Korean speech text, the persona prompt with
# hunting advice and reply guard, the game-knowledge record, local answers, the voice fast path and the
# narration rule format.
find_package(yaml-cpp REQUIRED)

virnak_app_library(app_companion_text
  SOURCES
    services/voice/korean_speech_text.cpp
    services/voice/sentence_splitter.cpp
    services/voice/reply_text.cpp
    services/voice/voice_assistant_reply.cpp
    services/voice/game_facts.cpp
    services/voice/game_knowledge.cpp
    services/voice/local_answers.cpp
    services/voice/voice_fast_path.cpp
    services/ai_chat/hunting_advice.cpp
    services/ai_chat/reply_guard.cpp
    services/ai_chat/virnak_system_prompt.cpp
    services/narration/yaml_value.cpp
    services/narration/narration_context.cpp
    services/narration/narration_config.cpp
    services/narration/narration_fill.cpp
    services/narration/narration_copy.cpp
  LIBS base app_catalogs app_voice_intents yaml-cpp Qt6::Core)
