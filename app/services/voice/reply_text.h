#pragma once

#include <QString>

namespace companion {

/// Shortens a complete reply of the chat-completion service: for voice one sentence within the knowledge
/// record's voice limit, for the chat sheet three sentences (one a line) within its chat limit.
QString trimAiReply(const QString& reply, bool forVoice);

/// The text without markdown, emoji and parenthesised Latin glosses, which a synthesizer would read aloud.
QString stripMarkdownForSpeech(const QString& text);

/// Number of Unicode code points (a surrogate pair counts once).
qsizetype codePointCount(const QString& text);

}  // namespace companion
