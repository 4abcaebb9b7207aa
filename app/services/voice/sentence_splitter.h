#pragma once

#include <QString>
#include <QStringList>

namespace companion {

/// Cuts a streamed reply into sentences as they complete, so speech can start with the first one.
/// A final "." is held back until the next piece shows whether it was a decimal point. Each piece
/// is scanned once, and no sentence and no pending text grows past kMaxPending: a longer run without a
/// sentence end is given out as a sentence of its own, cut after a blank where one is near, and a longer
/// run of sentence ends is cut at the bound.
class SentenceSplitter {
public:
    /// The most UTF-16 units the splitter holds back waiting for a sentence end.
    static constexpr qsizetype kMaxPending = 500;

    /// Appends a piece and gives the sentences completed by it (possibly none).
    QStringList add(const QString& piece);
    /// Gives the pending rest, trimmed, and empties it.
    QString flush();

private:
    /// Where a run from `start` that reached `at` without a sentence end is cut.
    qsizetype longRunCut(qsizetype start, qsizetype at) const;

    QString pending_;
    qsizetype scanned_ = 0;  // the pending text before this index holds no sentence end
};

/// All sentences of a complete text.
QStringList splitIntoSentences(const QString& text);

}  // namespace companion
