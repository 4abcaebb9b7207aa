/*
 * Checks how a reply becomes text to speak or show. SentenceSplitter takes streamed text through
 * add(), which returns the sentences finished so far and holds the rest until more text or flush()
 * comes; splitIntoSentences() cuts a complete text. stripMarkdownForSpeech() removes formatting
 * for the voice, and trimAiReply() limits sentences and length, its second argument choosing voice
 * (true) or chat (false). The trimming tests keep a KnowledgeScope alive while they call it,
 * because the limits come from the knowledge in use.
 */
#include "services/voice/reply_text.h"

#include <gtest/gtest.h>

#include <vector>

#include "knowledge_scope.h"
#include "services/voice/sentence_splitter.h"

namespace companion {
namespace {

struct Case {
    QString input;
    QString expected;
};

TEST(SentenceSplitter, holdsBackAPointThatMayBeDecimal) {
    SentenceSplitter splitter;
    // A point at the end of the input may still be followed by a digit, so it is held: "3." and
    // "5초야" join to "3.5초야". The point opening the third piece has a blank after it and therefore
    // ends the sentence.
    EXPECT_TRUE(splitter.add("지속 시간은 3.").isEmpty());
    EXPECT_TRUE(splitter.add("5초야").isEmpty());
    EXPECT_EQ(splitter.add(". 다음"), QStringList{"지속 시간은 3.5초야."});
    EXPECT_EQ(splitter.flush(), "다음");
    // flush() also empties the splitter, so a second call has nothing to return.
    EXPECT_EQ(splitter.flush(), "");
}

TEST(SentenceSplitter, finalPointWaitsForMoreTextOrFlush) {
    SentenceSplitter splitter;
    EXPECT_TRUE(splitter.add("Hi.").isEmpty());
    EXPECT_EQ(splitter.flush(), "Hi.");
}

TEST(SentenceSplitter, terminatorRunsAndLineFeeds) {
    SentenceSplitter splitter;
    EXPECT_EQ(splitter.add("Wow?! Next"), QStringList{"Wow?!"});
    EXPECT_EQ(splitter.flush(), "Next");

    SentenceSplitter split;
    // Unlike a point, a question mark ends the sentence at once, even as the last character. A "!"
    // in the next piece then has no text to join and becomes a sentence of its own.
    EXPECT_EQ(split.add("정말?"), QStringList{"정말?"});
    EXPECT_EQ(split.add("! 좋아!"), (QStringList{"!", "좋아!"}));

    SentenceSplitter lines;
    // A line feed ends a sentence but is not kept, and neither the empty line here nor the feed
    // right after "끝!" below produces an empty sentence.
    EXPECT_EQ(lines.add("첫 줄\n\n둘째 줄\n"), (QStringList{"첫 줄", "둘째 줄"}));
    EXPECT_EQ(lines.add("끝!\n셋"), (QStringList{"끝!"}));
    EXPECT_EQ(lines.flush(), "셋");
}

TEST(SentenceSplitter, splitIntoSentencesOfCompleteTexts) {
    // Text after the last end counts as a sentence too, while an empty or blank text gives an
    // empty list, not a list holding an empty string.
    const std::vector<std::pair<QString, QStringList>> cases{
        {"안녕. 반가워! 가자", {"안녕.", "반가워!", "가자"}},
        {"HP 1.5배야.", {"HP 1.5배야."}},
        {"끝。다음？정말！", {"끝。", "다음？", "정말！"}},
        {"음… 글쎄", {"음…", "글쎄"}},
        {"", {}},
        {"   ", {}},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(splitIntoSentences(text), expected);
    }
}

// A reply that never ends a sentence is given out in pieces as it streams, each at most the pending
// bound, cut after a blank or, without one, between whole code points; nothing of the text is lost.
TEST(SentenceSplitter, longRunWithoutAnEndIsGivenOutAsSentences) {
    const QString word = QStringLiteral("사냥 ");
    const QString emoji = QStringLiteral("\U0001F3F9");  // two UTF-16 units
    // The single unit before the pairs in the last case shifts them to odd positions, so a cut
    // after an even number of units would split a pair and has to move.
    const std::vector<std::pair<const char*, QString>> cases{
        {"words", word.repeated(1200)},
        {"one long word", QString(3000, QLatin1Char('a'))},
        {"surrogate pairs", emoji.repeated(1500)},
        {"odd start then pairs", QStringLiteral("x") + emoji.repeated(1500)},
    };
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        // Pieces of 1 and 7 units also split surrogate pairs between two add() calls; the full
        // size makes one add() call do all the cutting.
        for (const qsizetype pieceSize : {qsizetype(1), qsizetype(7), qsizetype(100), text.size()}) {
            SCOPED_TRACE(pieceSize);
            SentenceSplitter splitter;
            QStringList sentences;
            for (qsizetype at = 0; at < text.size(); at += pieceSize) sentences << splitter.add(text.mid(at, pieceSize));
            // Counted before flush(), so the pieces must have come out while the text was
            // streaming.
            ASSERT_GE(sentences.size(), 2);
            const QString rest = splitter.flush();
            for (const QString& sentence : sentences) {
                EXPECT_LE(sentence.size(), SentenceSplitter::kMaxPending);
                EXPECT_FALSE(sentence.front().isLowSurrogate());
                EXPECT_FALSE(sentence.back().isHighSurrogate());
            }
            EXPECT_LE(rest.size(), SentenceSplitter::kMaxPending);
            QString joined = sentences.join(QString()) + rest;
            // Blanks around a cut may be trimmed, so both sides are compared without them.
            EXPECT_EQ(joined.remove(QLatin1Char(' ')), QString(text).remove(QLatin1Char(' ')));
        }
    }
}

// A run of sentence ends is cut at the same bound: none of its sentences passes it, streamed whole or in
// pieces, and nothing of the run is lost.
TEST(SentenceSplitter, longRunOfSentenceEndsIsCutAtTheBound) {
    const std::vector<std::pair<const char*, QString>> cases{
        {"one piece of exclamation marks", QString(262'144, u'!')},
        {"after a word", QStringLiteral("정말") + QString(1'200, u'?')},
        {"every kind of end", QStringLiteral("?!。！？…").repeated(300) + QStringLiteral(". 다음")},
    };
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        for (const qsizetype pieceSize : {qsizetype(7), qsizetype(333), text.size()}) {
            SCOPED_TRACE(pieceSize);
            SentenceSplitter splitter;
            QStringList sentences;
            for (qsizetype at = 0; at < text.size(); at += pieceSize) sentences << splitter.add(text.mid(at, pieceSize));
            // The flushed rest joins the list, so it is held to the same bound and counted in the
            // lossless comparison.
            sentences << splitter.flush();
            ASSERT_GE(sentences.size(), 3);
            for (const QString& sentence : sentences) EXPECT_LE(sentence.size(), SentenceSplitter::kMaxPending);
            EXPECT_EQ(sentences.join(QString()).remove(u' '), QString(text).remove(u' '));
        }
    }
}

TEST(SentenceSplitter, sentenceEndsStillCutAfterALongRun) {
    SentenceSplitter splitter;
    // The 600 letters pass the bound: 500 go out first, and the remaining 100 stay with " 3.5초야."
    // as the second sentence, whose decimal point does not cut.
    const QStringList first = splitter.add(QString(600, QLatin1Char('a')) + QStringLiteral(" 3.5초야. 다음"));
    ASSERT_EQ(first.size(), 2);
    EXPECT_EQ(first.back(), QString(100, QLatin1Char('a')) + QStringLiteral(" 3.5초야."));
    EXPECT_EQ(splitter.flush(), "다음");
}

TEST(StripMarkdownForSpeech, removesFormattingEmojiAndLatinGlosses) {
    // The near misses matter as much as the removals: four leading blanks make "#" plain text
    // where three do not, underscores inside a word stay, and brackets holding only digits are no
    // Latin gloss.
    const std::vector<Case> cases{
        {"![지도](http://x/y.png) 봐", "지도 봐"},
        {"[강남](http://x) 가자", "강남 가자"},
        {"```dart\ncode\n```", "code"},
        {"`물약` 써", "물약 써"},
        {"# 제목\n> 인용\n- 항목\n* 별\n   ## 셋째", "제목\n인용\n항목\n별\n셋째"},
        {"    # 들여쓰기 넷", "# 들여쓰기 넷"},
        {"**굵게** ~~취소~~ *기울임* __밑줄__", "굵게 취소 기울임 밑줄"},
        {"snake_case 와 _word_", "snake_case 와 word"},
        {"좋아 😀👍 가자 ❤️", "좋아 가자"},
        {"관악구(Gwanak)에서 사냥해", "관악구에서 사냥해"},
        {"강남역 (Gangnam Stn.) 근처", "강남역 근처"},
        {"레벨(12) 유지", "레벨(12) 유지"},
        {"a  \t b", "a b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input.toStdString());
        EXPECT_EQ(stripMarkdownForSpeech(c.input), c.expected);
    }
}

TEST(StripMarkdownForSpeech, surrogatePairEmojiRemovedWhole) {
    // The literal is split before "B" because a hex escape takes every hex digit after it, and B
    // is one.
    const QString text = QString::fromUtf8("A\xF0\x9F\x98\x80" "B");  // U+1F600 is two UTF-16 units
    ASSERT_EQ(text.size(), 4);
    EXPECT_EQ(stripMarkdownForSpeech(text), "AB");
}

TEST(TrimAiReply, sentenceLimitsForVoiceAndChat) {
    KnowledgeScope scope;
    const QString five = "하나. 둘. 셋. 넷. 다섯.";
    EXPECT_EQ(trimAiReply(five, true), "하나.");
    EXPECT_EQ(trimAiReply(five, false), "하나.\n둘.\n셋.");
    EXPECT_EQ(trimAiReply("  ", true), "");
}

TEST(TrimAiReply, dropsLeadingInterjectionsButKeepsALoneOne) {
    KnowledgeScope scope;
    // Interjections go before sentences are counted; otherwise the voice limit of one would leave
    // only "음...".
    EXPECT_EQ(trimAiReply("음... 좋아! 가자.", true), "좋아!");
    EXPECT_EQ(trimAiReply("응. 어어… 가자!", true), "가자!");
    EXPECT_EQ(trimAiReply("응.", true), "응.");
    EXPECT_EQ(trimAiReply("음... 좋아! 가자.", false), "좋아!\n가자.");
}

TEST(TrimAiReply, chatKeepsMarkdownButDropsCodeFences) {
    KnowledgeScope scope;
    EXPECT_EQ(trimAiReply("```json\n**굵게** 답이야.", false), "**굵게** 답이야.");
    EXPECT_EQ(trimAiReply("**굵게** 답이야.", true), "굵게 답이야.");
}

TEST(TrimAiReply, onlyMarkdownFallsBackToTheReply) {
    KnowledgeScope scope;
    // Stripping leaves nothing here, so the untouched reply is returned instead of an empty one.
    EXPECT_EQ(trimAiReply("**", true), "**");
    EXPECT_EQ(trimAiReply("```", false), "```");
}

TEST(TrimAiReply, lengthLimitInCodePoints) {
    KnowledgeScope scope;
    const QString noEnd = QString(150, QChar(u'가'));
    const QString cutNoEnd = trimAiReply(noEnd, true);
    // The mark comes on top of the limit: 100 letters plus "…" make 101 code points.
    EXPECT_EQ(cutNoEnd, QString(100, QChar(u'가')) + "…");

    // The cut ends at the last sentence end inside the limit, even a decimal point.
    const QString withPoint = QString(60, QChar(u'가')) + "1.5" + QString(90, QChar(u'나'));
    EXPECT_EQ(trimAiReply(withPoint, true), QString(60, QChar(u'가')) + "1.");

    // Trailing blanks before the mark are dropped.
    const QString blanks = QString(99, QChar(u'가')) + "   " + QString(10, QChar(u'나'));
    // The first 100 code points are 99 letters and one blank; the blank goes, then the mark is
    // added.
    EXPECT_EQ(trimAiReply(blanks, true), QString(99, QChar(u'가')) + "…");

    // Code points, not UTF-16 units: 100 letters outside the BMP fit exactly.
    const QString wide = QString::fromUtf8("\xF0\xA0\x80\x80").repeated(100);
    EXPECT_EQ(trimAiReply(wide, true), wide);
    EXPECT_EQ(codePointCount(wide), 100);
}

TEST(TrimAiReply, limitsComeFromTheKnowledgeInUse) {
    GameKnowledge record = GameKnowledge::builtIn();
    record.voiceReplyMaxChars = 20;
    record.chatReplyMaxChars = 30;
    KnowledgeScope scope(record);
    EXPECT_EQ(trimAiReply(QString(50, QChar(u'가')), true), QString(20, QChar(u'가')) + "…");
    EXPECT_EQ(trimAiReply(QString(50, QChar(u'가')), false), QString(30, QChar(u'가')) + "…");
}

}  // namespace
}  // namespace companion
