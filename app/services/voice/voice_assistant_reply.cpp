/*
 * Parses the companion's raw reply through the three-argument parseAssistant, with
 * companion::trimAiReply shortening the spoken part.
 */
#include "services/voice/voice_assistant_reply.h"

#include "services/voice/reply_text.h"

namespace game {

JsonResult<VoiceAssistantResult> parseAssistant(const QString& raw, const QString& utterance) {
    return parseAssistant(raw, utterance, [](const QString& reply) { return companion::trimAiReply(reply, true); });
}

}  // namespace game
