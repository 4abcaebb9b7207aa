#pragma once

#include <QString>

namespace companion {

/// The companion's system prompt: the answer-language rule for `languageCode` ("ko", "ja", "zh", else
/// English), her persona, the rules against invented facts, and either the game's data in full or an
/// instruction to look it up with the knowledge tool. Every block but the language rule is Korean.
QString buildVirnakSystemPrompt(const QString& languageCode, bool includeGameKnowledge = true);

/// The sentence the companion answers any question outside the game with.
inline constexpr const char* kOffTopicSentence = "저는 virnak 관련된 답변만 할 수 있습니다.";

}  // namespace companion
