#pragma once

#include <QString>
#include <optional>

namespace companion {

/// A request to be called by a new name: the cleaned name and the Korean confirmation line.
struct LocalNicknameReply {
    QString nickname;
    QString reply;

    bool operator==(const LocalNicknameReply&) const = default;
};

/// Recognises a Korean request such as "이제부터 나를 용사님이라고 불러".
std::optional<LocalNicknameReply> tryNicknameReply(const QString& text);

/// Answers simple Korean questions about the player's own state (level, location, potions, gear, selling,
/// where to hunt) from the game's voice context line, without the chat-completion service.
std::optional<QString> tryLocalAnswer(const QString& text, const std::optional<QString>& contextLine);

/// A requested call name cleaned of quotes, end marks and quoting endings, or none when it is not a name.
std::optional<QString> cleanNickname(const QString& raw);

/// Every run of white space becomes one blank; the result is trimmed.
QString collapseSpace(const QString& text);

}  // namespace companion
