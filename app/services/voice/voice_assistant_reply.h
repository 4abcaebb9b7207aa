#pragma once

#include "game_data/voice_command.h"

namespace game {

/// The companion's classified reply with a spoken reply shortened by her voice trim (one sentence within
/// the knowledge record's voice limit).
JsonResult<VoiceAssistantResult> parseAssistant(const QString& raw, const QString& utterance);

}  // namespace game
