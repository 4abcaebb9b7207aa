#pragma once

#include <QString>
#include <optional>

namespace companion {

/// A narration line rewritten by the chat-completion service: the subtitle and the text to speak.
struct NarrationCopy {
    QString display;
    QString speech;

    QString toString() const;
    bool operator==(const NarrationCopy&) const = default;
};

/// Reads the service's copy JSON {"display_text": ..., "speech_text": ...}; both must be non-empty texts.
std::optional<NarrationCopy> parseNarrationCopy(const std::optional<QString>& text);

/// Whether a line is written in the language: for "ko" at least 30 % of its letters are Hangul syllables,
/// for any other language at most 15 %. A text without letters matches every language.
bool narrationTextMatchesLang(const QString& text, const QString& languageCode);

}  // namespace companion
