#pragma once

#include <QString>
#include <functional>
#include <vector>

#include "game_data/json_field_reader.h"
#include "game_data/voice_intent.h"

namespace game {

/// Shortens a spoken reply of the chat-completion service (the companion's voice trim).
using ReplyShortener = std::function<QString(const QString&)>;

/// Reads the companion's classified reply: a route with either actions or a reply text. Without
/// usable JSON the result is the empty result (route "unknown"). A key of the wrong JSON type gives
/// the error instead; the caller logs it and ends the turn without speaking. `shorten` is applied to
/// the reply of "explain" and "chat". The two-argument form, which shortens with the companion's voice
/// trim, is in voice_assistant_reply.h; there is no default here, so no caller speaks a whole paragraph
/// by forgetting it.
JsonResult<VoiceAssistantResult> parseAssistant(const QString& raw, const QString& utterance,
                                                const ReplyShortener& shorten);

/// Reads the actions of the companion's command reply; never empty (an unusable reply gives one
/// unknown intent). `utterance` is the player's own words, used only to find a place the reply
/// left out or misnamed. A key of the wrong JSON type gives the error instead.
JsonResult<std::vector<VoiceIntent>> parseVoiceCommand(const QString& raw, const QString& utterance);

/// The system prompt sent for an utterance already known to be a game command.
QString voiceCommandDetailPrompt();

/// The command rules with the place list, vocabulary and examples; embedded in the detail prompt.
QString voiceIntentSystemPrompt();

}  // namespace game
