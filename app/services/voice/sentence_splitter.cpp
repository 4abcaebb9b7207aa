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

}  // namespace

QStringList SentenceSplitter::add(const QString& piece) {
    pending_ += piece;
    QStringList sentences;
    qsizetype start = 0;
    const qsizetype size = pending_.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = pending_[i];
        if (!isTerminator(c)) continue;
        if (c == u'.') {
            if (i == size - 1) break;  // may be a decimal point: wait for the next piece
            if (i > 0 && isAsciiDigit(pending_[i - 1]) && isAsciiDigit(pending_[i + 1])) continue;
        }
        qsizetype end = i + 1;
        if (c != u'\n') {
            while (end < size && isTerminator(pending_[end]) && pending_[end] != u'\n') ++end;
        }
        const QString sentence = pending_.mid(start, end - start).trimmed();
        if (!sentence.isEmpty()) sentences << sentence;
        start = end;
        i = end - 1;
    }
    pending_.remove(0, start);
    return sentences;
}

QString SentenceSplitter::flush() {
    const QString rest = pending_.trimmed();
    pending_.clear();
    return rest;
}

QStringList splitIntoSentences(const QString& text) {
    SentenceSplitter splitter;
    QStringList sentences = splitter.add(text);
    if (const QString rest = splitter.flush(); !rest.isEmpty()) sentences << rest;
    return sentences;
}

}  // namespace companion
