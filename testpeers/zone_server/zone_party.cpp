// The party side of the zone world: invitations and their answers, membership (PSETPARTY), promotion,
// kicks and the one lead. Every change of a party's members sends its members the whole list.
#include <algorithm>

#include "zone_world.h"

namespace zonepeer {

namespace {

// An invitation is refused once the party has this many members in the world: with 31 one more can
// still be invited, with 32 the answer is "full".
constexpr std::size_t kPartyMax = 32;

}  // namespace

void ZoneWorld::onPartyCommand(Hunter& h, const QStringList& t) {
    const QString& kind = t.first();
    const std::int64_t sid = h.client.sid;
    // A party without an entry reads as leader 0, so nobody counts as its leader. PPROMOTE and
    // PKICK from anyone else match no branch below and get no answer.
    const bool leader = !h.partyId.isEmpty() && partyLeaders_.value(h.partyId) == sid;
    if (kind == QLatin1String("PINVITE") && t.size() >= 3) {
        Hunter* invitee = hunterBySid(t[1].toLongLong());
        const QString& partyId = t[2];
        QString refusal;
        // The first reason that fits wins, and the order matters: the null check guards the later
        // uses of the invitee, and the empty id must go before the comparison, or a hunter without
        // a party would count as "already" in it.
        if (!invitee)
            refusal = QStringLiteral("offline");
        else if (invitee == &h)
            refusal = QStringLiteral("self");
        else if (partyId.isEmpty())
            refusal = QStringLiteral("noparty");
        else if (invitee->partyId == partyId)
            refusal = QStringLiteral("already");
        else if (!invitee->partyId.isEmpty())
            refusal = QStringLiteral("busy");
        else if (partyOf(partyId).size() >= kPartyMax)
            refusal = QStringLiteral("full");
        if (!refusal.isEmpty()) return peer_.sendLine(QStringLiteral("PERR ") + refusal, h.client);
        const std::int64_t inviteeSid = invitee->client.sid;
        // One invitation per pair of inviter and invitee is kept: inviting again replaces the old
        // one, with the party id of the new line.
        std::erase_if(invitations_,
                      [&](const PartyInvitation& i) { return i.fromSid == sid && i.toSid == inviteeSid; });
        invitations_.push_back({sid, inviteeSid, partyId});
        peer_.sendLine(QStringLiteral("PINV %1 %2 %3").arg(sid).arg(nameField(h.client.name), partyId),
                       invitee->client);
    } else if (kind == QLatin1String("PDECLINE") && t.size() >= 2) {
        const std::int64_t inviterSid = t[1].toLongLong();
        const auto removed = std::erase_if(invitations_, [&](const PartyInvitation& i) {
            return i.fromSid == inviterSid && i.toSid == sid;
        });
        Hunter* inviter = hunterBySid(inviterSid);
        // Only an invitation that was really pending is reported back, so a repeated PDECLINE
        // sends nothing, nor does one whose inviter has left the world.
        if (removed > 0 && inviter)
            peer_.sendLine(QStringLiteral("PERR declined %1 %2").arg(sid).arg(nameField(h.client.name)),
                           inviter->client);
    } else if (kind == QLatin1String("PCANCEL") && t.size() >= 2) {
        // The mirror of PDECLINE: here the sender is the inviter and token 1 the invitee.
        const std::int64_t inviteeSid = t[1].toLongLong();
        const auto removed = std::erase_if(invitations_, [&](const PartyInvitation& i) {
            return i.fromSid == sid && i.toSid == inviteeSid;
        });
        Hunter* invitee = hunterBySid(inviteeSid);
        if (removed > 0 && invitee) peer_.sendLine(QStringLiteral("PINVCANCELED"), invitee->client);
    } else if (kind == QLatin1String("PSETPARTY") && t.size() >= 2) {
        // "PSETPARTY", the party id (empty on leaving) and the flag 1 for the party's creator.
        setParty(h, t[1], t.value(2) == QLatin1String("1"));
    } else if (kind == QLatin1String("PPROMOTE") && t.size() >= 2 && leader) {
        Hunter* member = hunterBySid(t[1].toLongLong());
        // The new leader must already belong to the sender's party. Membership stays as it is; the
        // list goes out again for its leader flags.
        if (!member || member->partyId != h.partyId) return;
        partyLeaders_[h.partyId] = member->client.sid;
        sendPartyMembers(h.partyId);
    } else if (kind == QLatin1String("PKICK") && t.size() >= 2 && leader) {
        Hunter* member = hunterBySid(t[1].toLongLong());
        if (!member || member == &h || member->partyId != h.partyId) return;
        const QString partyId = h.partyId;
        // Leaving comes first, so the others get the list without the kicked member, who is then
        // told by PDISBAND alone.
        leaveParty(*member);
        peer_.sendLine(QStringLiteral("PDISBAND %1").arg(partyId), member->client);
    } else if (kind == QLatin1String("PLEADSTART") && !h.partyId.isEmpty()) {
        // Any member may lead, not just the party's leader. The world holds a single lead, so this
        // one takes the place of the last, with a new id but the same range.
        lead_ = Lead{++leadSeq_, sid, h.partyId, lead_.rangeCm};
        sendLeadState(h, QStringLiteral("leading"));
        for (Hunter* m : partyOf(h.partyId))
            if (m != &h)
                peer_.sendLine(
                    QStringLiteral("PLEADINV %1 %2 %3").arg(lead_.id).arg(sid).arg(nameField(h.client.name)),
                    m->client);
    } else if (kind == QLatin1String("PLEADSTOP") && lead_.id != 0 && lead_.leaderSid == sid) {
        endLead();
    } else if (kind == QLatin1String("PLEADRANGE") && t.size() >= 2 && lead_.leaderSid == sid) {
        // The range outlives the lead: endLead and the next PLEADSTART both carry it over. The new
        // value is echoed to the one leading only.
        lead_.rangeCm = t[1].toInt();
        sendLeadState(h, QStringLiteral("leading"));
    }
}

// Joins, creates or leaves, depending on the id. Naming the present party again leaves nothing and
// just sends the list once more.
void ZoneWorld::setParty(Hunter& h, const QString& partyId, bool created) {
    if (h.partyId != partyId) leaveParty(h);
    if (partyId.isEmpty()) return;
    const std::int64_t sid = h.client.sid;
    // Joining uses up the invitations to this party from every inviter; those to other parties
    // stay pending.
    std::erase_if(invitations_,
                  [&](const PartyInvitation& i) { return i.toSid == sid && i.partyId == partyId; });
    h.partyId = partyId;
    // Without the creator's flag the first to join leads: if session 5 enters a party with no
    // leader entry it leads, and session 6 joining later changes nothing.
    if (created || !partyLeaders_.contains(partyId)) partyLeaders_[partyId] = sid;
    sendPartyMembers(partyId);
}

// The members who stay get the list without the leaver; a leader who leaves hands the party to the
// member who joined first, and ends a lead of its own.
void ZoneWorld::leaveParty(Hunter& h) {
    // A copy, because the hunter's own id is cleared below while the party is still needed.
    const QString partyId = h.partyId;
    if (partyId.isEmpty()) return;
    // Ends the lead while the leaver still counts as a member, so that PLEADEND reaches the leaver
    // too.
    if (lead_.id != 0 && lead_.leaderSid == h.client.sid) endLead();
    // Must come before partyOf, which would otherwise list the leaver among the rest.
    h.partyId.clear();
    const std::vector<Hunter*> rest = partyOf(partyId);
    if (rest.empty()) {
        // Dropping the entry lets a party that uses this id again take its first member as leader.
        partyLeaders_.remove(partyId);
        return;
    }
    if (partyLeaders_.value(partyId) == h.client.sid) partyLeaders_[partyId] = rest.front()->client.sid;
    sendPartyMembers(partyId);
}

void ZoneWorld::endLead() {
    // The members are told before the reset, which wipes the party and the id this loop needs. Id
    // 0 then stands for no lead.
    for (Hunter* m : partyOf(lead_.partyId))
        peer_.sendLine(QStringLiteral("PLEADEND %1").arg(lead_.id), m->client);
    lead_ = Lead{0, 0, {}, lead_.rangeCm};
}

// Scans all hunters and keeps their order in hunters_. The empty id yields nobody, since it is
// what all hunters without a party share. The pointers lead into hunters_, so use them before
// hunters come or go.
std::vector<ZoneWorld::Hunter*> ZoneWorld::partyOf(const QString& partyId) {
    std::vector<Hunter*> members;
    for (Hunter& m : hunters_)
        if (!partyId.isEmpty() && m.partyId == partyId) members.push_back(&m);
    return members;
}

void ZoneWorld::sendLeadState(const Hunter& to, const QString& state) {
    const Hunter* leader = hunterBySid(lead_.leaderSid);
    peer_.sendLine(QStringLiteral("PLEADSTATE %1 %2 %3 %4 0 %5")
                       .arg(state)
                       .arg(lead_.id)
                       .arg(lead_.leaderSid)
                       .arg(nameField(leader ? leader->client.name : QString()))
                       .arg(lead_.rangeCm),
                   to.client);
}

// Builds one line for all: the party id, the member count in two places, then seven fields for
// each member, the last being 1 for the leader. Two members in party P start it with "PMEMB P 2 0
// 2".
void ZoneWorld::sendPartyMembers(const QString& partyId) {
    QStringList members;
    const std::vector<Hunter*> inParty = partyOf(partyId);
    const std::int64_t leader = partyLeaders_.value(partyId);
    for (const Hunter* m : inParty)
        members << QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                       .arg(m->client.sid)
                       .arg(accountField(m->client.accountId), nameField(m->client.name))
                       .arg(m->hp)
                       .arg(m->maxHp)
                       .arg(m->level)
                       .arg(m->client.sid == leader ? 1 : 0);
    const QString line =
        QStringLiteral("PMEMB %1 %2 0 %2 %3").arg(partyId).arg(inParty.size()).arg(members.join(' '));
    for (const Hunter* m : inParty) peer_.sendLine(line, m->client);
}

}  // namespace zonepeer
