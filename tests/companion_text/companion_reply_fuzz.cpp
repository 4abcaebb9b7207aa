// Fuzz target: a reply of the chat-completion service, for a narration copy or to be spoken or
// shown, never crashes the readers and text functions; trimmed replies keep within their limits,
// and every sentence cut from a reply is non-empty, trimmed and within the splitter's bound.
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "services/narration/narration_copy.h"
#include "services/voice/game_knowledge.h"
#include "services/voice/reply_text.h"
#include "services/voice/sentence_splitter.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

void checkSentences(const QStringList& sentences) {
    for (const QString& sentence : sentences) {
        check(!sentence.isEmpty() && sentence == sentence.trimmed());
        check(sentence.size() <= companion::SentenceSplitter::kMaxPending);
    }
}

// The reply streamed in pieces of `pieceSize` characters, as the voice path feeds its deltas.
void streamInPieces(const QString& text, qsizetype pieceSize) {
    companion::SentenceSplitter splitter;
    for (qsizetype at = 0; at < text.size(); at += pieceSize) checkSentences(splitter.add(text.mid(at, pieceSize)));
    const QString rest = splitter.flush();
    check(rest == rest.trimmed() && rest.size() <= companion::SentenceSplitter::kMaxPending);
    check(splitter.flush().isEmpty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const qsizetype pieceSize = 1 + data[0] % 16;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));

    if (const auto copy = companion::parseNarrationCopy(text)) {
        check(!copy->display.isEmpty() && copy->display == copy->display.trimmed());
        check(!copy->speech.isEmpty() && copy->speech == copy->speech.trimmed());
    }
    (void)companion::narrationTextMatchesLang(text, QStringLiteral("ko"));

    const auto knowledge = companion::GameKnowledge::current();
    for (const bool forVoice : {true, false}) {
        const QString trimmed = companion::trimAiReply(text, forVoice);
        const int limit = forVoice ? knowledge->voiceReplyMaxChars : knowledge->chatReplyMaxChars;
        check(companion::codePointCount(trimmed) <= limit + 1);  // the cut may end in "…"
    }
    (void)companion::stripMarkdownForSpeech(text);
    checkSentences(companion::splitIntoSentences(text));
    streamInPieces(text, pieceSize);
    return 0;
}
