#pragma once

#include <QString>
#include <QStringList>

namespace companion {

/// Cuts a streamed reply into sentences as they complete, so speech can start with the first one.
/// A final "." is held back until the next piece shows whether it was a decimal point.
class SentenceSplitter {
public:
    /// Appends a piece and gives the sentences completed by it (possibly none).
    QStringList add(const QString& piece);
    /// Gives the pending rest, trimmed, and empties it.
    QString flush();

private:
    QString pending_;
};

/// All sentences of a complete text.
QStringList splitIntoSentences(const QString& text);

}  // namespace companion
