#pragma once

#include <QString>
#include <functional>

namespace social {

/// What the social screens need from the game page, the zone session and the guest gate, bound by
/// them when they exist. Each is a narrow function; an unset one does nothing (or answers "no").
struct SocialHooks {
    /// Sends "DMBUBBLE" with the peer and the text through the live zone client.
    std::function<void(const QString& peerId, const QString& text)> zoneDmBubble;
    /// The connected character's name; empty without a zone connection.
    std::function<QString()> characterName;
    /// The guest gate: shows its notice and answers true for a guest.
    std::function<bool()> blockIfGuest;

    QString currentCharacterName() const { return characterName ? characterName() : QString(); }
};

}  // namespace social
