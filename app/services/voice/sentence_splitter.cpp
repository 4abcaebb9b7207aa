#include "services/voice/sentence_splitter.h"

namespace companion {
namespace {

bool isTerminator(QChar c) {
    switch (c.unicode()) {
    case u'.': case u'!': case u'?': case u'\n':
    case u'。': case u'！': case u'？': case u'…':
        return true;
    default:
        return false;
    }
}

bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

void addTrimmed(QStringList& sentences, QStringView text) {
    const QStringView sentence = text.trimmed();
    if (!sentence.isEmpty()) sentences << sentence.toString();
}

}  // namespace

QStringList SentenceSplitter::add(const QString& piece) {
    pending_ += piece;
    QStringList sentences;
    qsizetype start = 0;
    const qsizetype size = pending_.size();
    qsizetype i = scanned_;
    for (; i < size; ++i) {
        if (i - start >= kMaxPending) {
            const qsizetype cut = longRunCut(start, i);
            addTrimmed(sentences, QStringView(pending_).mid(start, cut - start));
            start = cut;
        }
        const QChar c = pending_[i];
        if (!isTerminator(c)) continue;
        if (c == u'.') {
            if (i == size - 1) break;  // may be a decimal point: wait for the next piece
            if (i > 0 && isAsciiDigit(pending_[i - 1]) && isAsciiDigit(pending_[i + 1])) continue;
        }
        qsizetype end = i + 1;
        if (c != u'\n') {
            // A run of ends belongs to its sentence up to the bound; what is left of it starts the next.
            while (end < size && end - start < kMaxPending && isTerminator(pending_[end]) &&
                   pending_[end] != u'\n')
                ++end;
        }
        addTrimmed(sentences, QStringView(pending_).mid(start, end - start));
        start = end;
        i = end - 1;
    }
    pending_.remove(0, start);
    scanned_ = i - start;
    return sentences;
}

qsizetype SentenceSplitter::longRunCut(qsizetype start, qsizetype at) const {
    // After the last blank of the run's second half, so that a word stays whole.
    for (qsizetype j = at; j > start + kMaxPending / 2; --j)
        if (pending_[j - 1].isSpace()) return j;
    // Never between the two halves of a surrogate pair.
    return pending_[at].isLowSurrogate() && pending_[at - 1].isHighSurrogate() ? at - 1 : at;
}

QString SentenceSplitter::flush() {
    const QString rest = pending_.trimmed();
    pending_.clear();
    scanned_ = 0;
    return rest;
}

QStringList splitIntoSentences(const QString& text) {
    SentenceSplitter splitter;
    QStringList sentences = splitter.add(text);
    if (const QString rest = splitter.flush(); !rest.isEmpty()) sentences << rest;
    return sentences;
}

}  // namespace companion
