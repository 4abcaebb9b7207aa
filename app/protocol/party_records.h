#pragma once

#include <QList>
#include <QString>
#include <cstdint>
#include <optional>
#include <variant>

namespace zone {

/// A party invitation received from another player.
struct PartyInvite {
    std::int64_t inviterId = 0;  // the inviter's session id
    QString name;
    QString partyId;  // the game-server party to join
    bool operator==(const PartyInvite&) const = default;
};

/// One party member from a PMEMB page.
struct PartyMemberStat {
    std::int64_t id = 0;  // session id
    QString accountId;
    QString name;
    int hp = 0;
    int maxHp = 0;
    int level = 0;
    bool leader = false;

    /// hp / maxHp within 0..1; 0 when maxHp is below 1.
    double hpRatio() const;
    /// The name, or "P" and the id when the name is empty.
    QString displayName() const;
    bool operator==(const PartyMemberStat&) const = default;
};

struct PartyInviteReceived {
    PartyInvite invite;
    bool operator==(const PartyInviteReceived&) const = default;
};
struct PartyInviteCanceled {
    bool operator==(const PartyInviteCanceled&) const = default;
};
struct PartyErrorReceived {
    QString code;
    std::optional<QString> declinerName;
    bool operator==(const PartyErrorReceived&) const = default;
};
struct PartyDisbanded {
    QString partyId;
    bool operator==(const PartyDisbanded&) const = default;
};
struct PartyMembersReceived {
    QList<PartyMemberStat> members;
    int total = 0;
    int offset = 0;
    QString partyId;
    bool operator==(const PartyMembersReceived&) const = default;
};
struct PartyLeadInviteReceived {
    std::int64_t leadId = 0;
    std::int64_t leaderSid = 0;
    QString leaderName;
    bool operator==(const PartyLeadInviteReceived&) const = default;
};
struct PartyLeadStateReceived {
    QString state;  // "idle", "leading", "following" or "available"
    std::int64_t leadId = 0;
    std::int64_t leaderSid = 0;
    QString leaderName;
    int followers = 0;
    int rangeM = 1;  // 1 to 7

    /// A lead is on offer that this player may follow.
    bool isAvailable() const;
    bool operator==(const PartyLeadStateReceived&) const = default;
};
struct PartyLeadEnded {
    bool operator==(const PartyLeadEnded&) const = default;
};

/// Every party record the zone server sends.
using ZonePartyEvent =
    std::variant<PartyInviteReceived, PartyInviteCanceled, PartyErrorReceived, PartyDisbanded,
                 PartyMembersReceived, PartyLeadInviteReceived, PartyLeadStateReceived, PartyLeadEnded>;

/// Joins the pages of a member list into the whole party.
class PartyMemberAccumulator {
public:
    /// Adds one page; returns the whole party once the page completes it, else none.
    std::optional<QList<PartyMemberStat>> add(const PartyMembersReceived& page);
    void reset() { members_.clear(); }
    const QList<PartyMemberStat>& members() const { return members_; }

private:
    QList<PartyMemberStat> members_;  // by id, in the order first seen
};

}  // namespace zone
