#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "game_data/voice_intent.h"

namespace companion {

/// Turns a short spoken or typed command into one voice intent by keywords alone, without the
/// chat-completion service. Anything that looks like a question is left to the explaining paths.
/// The reply lines are Korean whatever the language of the command.
std::optional<std::vector<game::VoiceIntent>> tryFastPath(const QString& text);

/// Korean question markers in the compact form (lower case, no white space).
bool looksLikeQuestion(const QString& compact);
/// A "?" or an English question word in the lower form.
bool looksLikeQuestionEn(const QString& lower);

/// Whether `word` occurs in `text` between ASCII word boundaries (case-sensitive).
bool hasWord(const QString& text, const QString& word);
bool anyWord(const QString& text, const QStringList& words);

/// Korean label of a menu key ("map" -> "지도"); any other key is returned as it is.
QString menuKo(const QString& key);
/// Korean label of an auto-potion kind ("hp" -> "HP 물약"); "물약" for any other.
QString autoPotionKo(const QString& kind);

}  // namespace companion
