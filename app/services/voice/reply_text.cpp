/*
 * Turns a raw model reply into a short text to speak or show. trimAiReply cleans it, splits it
 * into sentences, drops leading interjections, keeps the first few and last applies the length
 * limit from the current GameKnowledge. Voice gets the full markdown and emoji stripping, while
 * chat loses only its code fence marks. Lengths are counted in code points, not in QString's
 * UTF-16 units.
 */
#include "services/voice/reply_text.h"

#include <QRegularExpression>
#include <QStringList>
#include <string>

#include "services/voice/game_knowledge.h"

namespace companion {
namespace {

using RE = QRegularExpression;

// The lookbehind leaves the mark on its sentence, and a mark needs white space after it to split,
// so "3.5" stays whole; a line break splits by itself.
const RE& sentenceBoundary() {
    static const RE re(QStringLiteral("(?<=[.!?。！？…])\\s+|\\n+"), RE::UseUnicodePropertiesOption);
    return re;
}

// The whole sentence must consist of these syllables: "네!" matches, "네 레벨은 30." does not.
const RE& interjectionOnly() {
    static const RE re(QStringLiteral("^[응어음아네예오우흠허하][응어음아네예오우흠허하\\s]*[?!.…]*$"),
                       RE::UseUnicodePropertiesOption);
    return re;
}

const RE& codeFence() {
    static const RE re(QStringLiteral("```[A-Za-z]*"));
    return re;
}

bool isSentenceEnd(char32_t c) {
    switch (c) {
    case U'.': case U'!': case U'?': case U'。': case U'！': case U'？': case U'…':
        return true;
    default:
        return false;
    }
}

// The single code points are the joiner, keycap and variation selector, which would otherwise stay
// behind when their emoji is removed.
bool isEmoji(char32_t c) {
    return (c >= 0x1F300 && c <= 0x1FAFF) || (c >= 0x2600 && c <= 0x27BF) || c == 0x200D || c == 0x20E3 ||
           c == 0xFE0F;
}

QString removeEmoji(const QString& text) {
    std::u32string kept;
    for (char32_t c : text.toStdU32String()) {
        if (!isEmoji(c)) kept.push_back(c);
    }
    return QString::fromStdU32String(kept);
}

QString cleanForChat(const QString& text) {
    QString out = text;
    out.remove(codeFence());
    return out.trimmed();
}

/// The first `limit` code points; cut at the last sentence end inside them, else marked with "…".
QString limitLength(const QString& text, int limit) {
    const std::u32string points = text.toStdU32String();
    if (points.size() <= static_cast<std::size_t>(limit)) return text;
    const std::u32string cut = points.substr(0, static_cast<std::size_t>(limit));
    // Counts down to index 0 without the unsigned i wrapping: with limit 5, "Hi. You go" is cut to
    // "Hi. Y" and returns "Hi.".
    for (auto i = cut.size(); i-- > 0;) {
        if (isSentenceEnd(cut[i])) return QString::fromStdU32String(cut.substr(0, i + 1)).trimmed();
    }
    static const RE trailingSpace(QStringLiteral("\\s+$"), RE::UseUnicodePropertiesOption);
    QString head = QString::fromStdU32String(cut);
    head.remove(trailingSpace);
    return head + QStringLiteral("…");
}

}  // namespace

qsizetype codePointCount(const QString& text) { return static_cast<qsizetype>(text.toStdU32String().size()); }

QString trimAiReply(const QString& reply, bool forVoice) {
    const QString trimmed = reply.trimmed();
    if (trimmed.isEmpty()) return {};
    const QString cleaned = forVoice ? stripMarkdownForSpeech(trimmed) : cleanForChat(trimmed);
    QStringList sentences;
    // When cleaning leaves nothing, as with a voice reply of emoji alone, the uncleaned text is
    // split instead.
    for (const QString& piece : (cleaned.isEmpty() ? trimmed : cleaned).split(sentenceBoundary())) {
        if (const QString sentence = piece.trimmed(); !sentence.isEmpty()) sentences << sentence;
    }
    while (sentences.size() > 1 && interjectionOnly().match(sentences.first()).hasMatch()) sentences.removeFirst();
    // Leading interjections are gone by now, unless one is all there is: for voice, "네. 레벨은 30입니다.
    // 좋아요." gives "레벨은 30입니다."
    const qsizetype keep = forVoice ? 1 : 3;
    QString result = sentences.first(std::min(keep, sentences.size()))
                         .join(forVoice ? QStringLiteral(" ") : QStringLiteral("\n"))
                         .trimmed();
    if (result.isEmpty()) result = trimmed;
    const auto knowledge = GameKnowledge::current();
    return limitLength(result, forVoice ? knowledge->voiceReplyMaxChars : knowledge->chatReplyMaxChars);
}

QString stripMarkdownForSpeech(const QString& text) {
    static const RE image(QStringLiteral("!\\[([^\\]]*)\\]\\([^)]*\\)"));
    static const RE link(QStringLiteral("\\[([^\\]]*)\\]\\([^)]*\\)"));
    static const RE inlineCode(QStringLiteral("`([^`]+)`"));
    static const RE lineMarks(QStringLiteral("^[ \\t]{0,3}(#{1,6}[ \\t]+|>[ \\t]*|[-+*][ \\t]+)"),
                              RE::MultilineOption);
    static const RE emphasis(QStringLiteral("~~|\\*\\*|__|\\*"));
    // Keeps the underscore inside "max_hp" but drops both in "_hp_".
    static const RE looseUnderscore(QStringLiteral("(?<![A-Za-z0-9])_|_(?![A-Za-z0-9])"));
    static const RE latinGloss(QStringLiteral("\\s*\\([A-Za-z][A-Za-z0-9 .,'\\-]*\\)"),
                               RE::UseUnicodePropertiesOption);
    static const RE blankRuns(QStringLiteral("[ \\t]{2,}"));

    // The order matters: the link pattern would also match an image and leave its "!", and the
    // inline code pattern would take the inner backticks of a fence for a pair.
    QString out = text;
    out.replace(image, QStringLiteral("\\1"));
    out.replace(link, QStringLiteral("\\1"));
    out.remove(codeFence());
    out.replace(inlineCode, QStringLiteral("\\1"));
    out.remove(lineMarks);
    out.remove(emphasis);
    out.remove(looseUnderscore);
    out = removeEmoji(out);
    out.remove(latinGloss);
    // Removed emoji can leave doubled blanks; line breaks are not touched here, because
    // trimAiReply still splits at them.
    out.replace(blankRuns, QStringLiteral(" "));
    return out.trimmed();
}

}  // namespace companion
