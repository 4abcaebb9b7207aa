#pragma once

#include <QString>
#include <functional>

namespace social {

/// What the social screens need from the zone session, bound by the application. Each is a narrow
/// function; an unset one does nothing (or answers empty).
struct SocialHooks {
    /// Sends "DMBUBBLE" with the peer and the text through the live zone client.
    std::function<void(const QString& peerId, const QString& text)> zoneDmBubble;
    /// The connected character's name; empty without a zone connection.
    std::function<QString()> characterName;

    QString currentCharacterName() const { return characterName ? characterName() : QString(); }
};

}  // namespace social
