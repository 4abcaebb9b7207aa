#pragma once

#include <QString>

namespace social {

/// The player's party membership. A party is named by a random id the inviting client makes.
struct PartyState {
    bool inParty = false;
    QString partyId;

    static PartyState none() { return {}; }
    bool operator==(const PartyState&) const = default;
};

/// A new party id: a version-4 UUID in lower-case 8-4-4-4-12 form, from the system's secure
/// random source.
QString generateSecurePartyId();

}  // namespace social
