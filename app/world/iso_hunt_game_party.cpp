// Party relations as the game object sees them: invitations with their timers, members, the lead,
// party events from the zone and their error texts, and the account ids of other players.
#include "base/clock.h"
#include "world/iso_hunt_game.h"
#include "world/render/notice_timer.h"
#include "world/render/party_trade_texts.h"

namespace game {

namespace {

constexpr double kSentInviteSec = 10;
// Lifetime of a received invitation; the timer started in _routeParty withdraws it from
// pendingInvite after this many seconds.
constexpr double kInviteSec = 20;
constexpr double kLeadInviteSec = 20;
constexpr double kPartyErrorSec = 3;
// How long resolveAccountId waits for a whois reply before it answers with nothing.
constexpr std::int64_t kWhoisWaitMs = 2000;

// Merges several lambdas into one callable whose overloads std::visit picks from by event type.
// Each alternative of the variant needs a matching lambda, or the visit does not compile.
template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
// Clang 14 deduces no aggregate's template arguments by itself.
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

}  // namespace

// --- Account ids ---------------------------------------------------------------------------------

std::optional<zone::ZoneChatEvent> IsoHuntGame::chatPcInfo(std::int64_t sid) const {
    const auto it = lastChatBySid.constFind(sid);
    return it == lastChatBySid.constEnd() ? std::nullopt : std::optional<zone::ZoneChatEvent>(*it);
}

// Looks in three places in order: whois replies, the sender's last chat line, then the party
// member list. An empty id counts as unknown at each step, so the search goes on instead of
// returning an empty string.
std::optional<QString> IsoHuntGame::accountIdForSid(std::int64_t sid) const {
    if (const QString cached = accountIdBySid.value(sid); !cached.isEmpty()) return cached;
    if (const auto chat = chatPcInfo(sid); chat && !chat->userId.isEmpty()) return chat->userId;
    if (const auto it = partyMembers.value().constFind(sid);
        it != partyMembers.value().constEnd() && !it->accountId.isEmpty())
        return it->accountId;
    return std::nullopt;
}

// Answers at once from known ids; otherwise it asks by whois and suspends until onWhoisResponse or
// the timeout completes the wait. Several callers may wait for the same sid, each with its own
// completion, and one reply serves them all.
QCoro::Task<std::optional<QString>> IsoHuntGame::resolveAccountId(std::int64_t sid) {
    if (auto known = accountIdForSid(sid)) co_return known;
    if (onWhoisRequest) onWhoisRequest(sid);
    // Shared between the waiting list, the timer callback and this coroutine, so it stays valid
    // whichever of them lets go first.
    auto completion = std::make_shared<zone::OneShot<std::optional<QString>>>();
    pendingWhois_[sid].push_back(completion);
    base::ScopedTimer timeout;
    // A timeout yields no account id and caches nothing, so a later call for the same sid asks
    // again.
    timeout.startSingleShot(scheduler_, kWhoisWaitMs, [completion] { completion->complete(std::nullopt); });
    const base::LifetimeGuard alive = guard();
    const std::optional<QString> answer = co_await *completion;
    // The game may be gone when the coroutine resumes, so members are touched only behind the
    // guard. After a timeout the completion is still listed and is taken out here; the entry for
    // the sid goes with its last waiter.
    if (alive) {
        auto& waiting = pendingWhois_[sid];
        std::erase(waiting, completion);
        if (waiting.empty()) pendingWhois_.remove(sid);
    }
    co_return answer;
}

// --- Invitations ---------------------------------------------------------------------------------

QCoro::Task<> IsoHuntGame::requestParty() {
    const auto selected = selectedPc.value();
    if (!selected || !named_.onPartyRequest) co_return;
    if (sentInvite.value() && sentInvite.value()->sid == selected->sid) co_return;
    // Taken before the await, because the game object can be destroyed while the request is being
    // sent; no member may be read afterwards until it is checked.
    const base::LifetimeGuard alive = guard();
    const bool sent = co_await named_.onPartyRequest(selected->sid);
    if (!alive) co_return;
    if (!sent) {
        _onPartyError(QStringLiteral("sendfail"), std::nullopt);
        co_return;
    }
    // The selection may have changed while the page was sending.
    if (!selectedPc.value() || selectedPc.value()->sid != selected->sid) co_return;
    const std::int64_t sid = selected->sid;
    sentInvite.setValue(SentInvite{sid});
    sentInviteTimer_.start(*this, kSentInviteSec, [this, sid] {
        // Compares the sid so that an expiry meant for one player can't remove an invitation to
        // another.
        if (sentInvite.value() && sentInvite.value()->sid == sid) sentInvite.setValue(std::nullopt);
    });
}

// Tells the callback first, while the invitee is still known, then clears the state and its timer
// even if no callback is set.
void IsoHuntGame::cancelSentInvite() {
    if (const auto invite = sentInvite.value(); invite && named_.onPartyCancel) named_.onPartyCancel(invite->sid);
    sentInvite.setValue(std::nullopt);
    sentInviteTimer_.cancel();
}

// The invitation is cleared whether or not a callback takes it, so it can't be answered twice.
void IsoHuntGame::acceptInvite() {
    if (const auto invite = pendingInvite.value(); invite && named_.onPartyAccept) named_.onPartyAccept(*invite);
    pendingInvite.setValue(std::nullopt);
}

void IsoHuntGame::declineInvite() {
    if (const auto invite = pendingInvite.value(); invite && named_.onPartyDecline) named_.onPartyDecline(*invite);
    pendingInvite.setValue(std::nullopt);
}

// --- Members and leaving -------------------------------------------------------------------------

void IsoHuntGame::clearPartyMembers(const QString& partyId) {
    partyMemberAccumulator_.reset();
    // Remembered so that _routeParty can reject a member list of this party that arrives after
    // leaving. An empty id keeps the earlier memory.
    if (!partyId.isEmpty()) lastPartyId_ = partyId;
    if (!partyMembers.value().isEmpty()) partyMembers.setValue({});
}

void IsoHuntGame::leaveParty() {
    if (named_.onPartyLeave) named_.onPartyLeave();
    // Copied before partyState is reset, since clearPartyMembers needs the id of the party being
    // left.
    const QString previous = partyState.value().partyId;
    partyState.setValue(PartyState{});
    clearPartyMembers(previous);
    leadState.setValue(std::nullopt);
    leadInvite.setValue(std::nullopt);
}

// Only forwards the request, and only for a sid in the party. The member list itself is not
// changed here; it follows the next PartyMembersReceived.
void IsoHuntGame::requestKickMember(std::int64_t sid) {
    if (isSidPartyMember(sid) && named_.onKickMember) named_.onKickMember(sid);
}

void IsoHuntGame::requestPromoteMember(std::int64_t sid) {
    if (isSidPartyMember(sid) && named_.onPromoteMember) named_.onPromoteMember(sid);
}

void IsoHuntGame::resetPartyCachesForMapChange() {
    partyState.setValue(PartyState{});
    partyMembers.setValue({});
    partyMemberAccumulator_.reset();
    // Unlike leaveParty, this forgets the last party, so a member list for the same party is
    // accepted again after the map change.
    lastPartyId_.clear();
    leadState.setValue(std::nullopt);
    leadInvite.setValue(std::nullopt);
    pendingInvite.setValue(std::nullopt);
    sentInvite.setValue(std::nullopt);
    sentInviteTimer_.cancel();
}

// --- Lead ----------------------------------------------------------------------------------------

void IsoHuntGame::requestLead() {
    if (named_.onLeadStart) named_.onLeadStart();
}

void IsoHuntGame::stopLead() {
    if (named_.onLeadStop) named_.onLeadStop();
}

void IsoHuntGame::setLeadRange(int metres) {
    if (named_.onLeadRange) named_.onLeadRange(metres);
}

// Sends the ids of the offer and then drops it, even when no callback is set.
void IsoHuntGame::acceptLead() {
    if (const auto offer = leadInvite.value(); offer && named_.onLeadAccept)
        named_.onLeadAccept(offer->leadId, offer->leaderSid);
    leadInvite.setValue(std::nullopt);
}

void IsoHuntGame::declineLead() {
    if (const auto offer = leadInvite.value(); offer && named_.onLeadDecline)
        named_.onLeadDecline(offer->leadId, offer->leaderSid);
    leadInvite.setValue(std::nullopt);
}

// Joins through the lead state instead of an invitation, and only while that state is "available".
// leadState is left as it is; the next lead event updates it.
void IsoHuntGame::acceptLeadFromState() {
    const auto state = leadState.value();
    if (!state || state->state != QLatin1String("available") || !named_.onLeadAccept) return;
    named_.onLeadAccept(state->leadId, state->leaderSid);
}

// --- Party panel ---------------------------------------------------------------------------------

hud::PartyHudDensity IsoHuntGame::setPartyHudDensity(hud::PartyHudDensity density) {
    partyHudDensity.setValue(density);
    return density;
}

// Any density other than compact switches to compact.
hud::PartyHudDensity IsoHuntGame::togglePartyHudDensity() {
    return setPartyHudDensity(partyHudDensity.value() == hud::PartyHudDensity::compact
                                  ? hud::PartyHudDensity::detailed
                                  : hud::PartyHudDensity::compact);
}

bool IsoHuntGame::setPartyHudHidden(bool hidden) {
    partyHudHidden.setValue(hidden);
    return hidden;
}

// --- Errors --------------------------------------------------------------------------------------

void IsoHuntGame::showPartyError(const QString& code) { _onPartyError(code, std::nullopt); }

void IsoHuntGame::_onPartyError(const QString& code, const std::optional<QString>& declinerName) {
    // The code "self" leaves a sent invitation standing; every other code withdraws it together
    // with its timer. This happens before the text lookup, so it also applies to codes that have
    // no message.
    if (code != QLatin1String("self")) {
        sentInvite.setValue(std::nullopt);
        sentInviteTimer_.cancel();
    }
    const auto text = partyErrorMessage(language, code, declinerName);
    if (!text) return;
    partyError.setValue(*text);
    partyErrorTimer_.start(*this, kPartyErrorSec, [this] { partyError.setValue(std::nullopt); });
}

// --- Party events --------------------------------------------------------------------------------

void IsoHuntGame::_routeParty(const zone::ZonePartyEvent& event) {
    // Read once before the dispatch; the member list handler uses it to tell a late list from a
    // current one.
    const bool inParty = !partyState.value().partyId.isEmpty();
    std::visit(
        Overloaded{
            [&](const zone::PartyInviteReceived& e) {
                pendingInvite.setValue(e.invite);
                const std::int64_t inviter = e.invite.inviterId;
                inviteTimer_.start(*this, kInviteSec, [this, inviter] {
                    if (pendingInvite.value() && pendingInvite.value()->inviterId == inviter)
                        pendingInvite.setValue(std::nullopt);
                });
            },
            [&](const zone::PartyInviteCanceled&) { pendingInvite.setValue(std::nullopt); },
            [&](const zone::PartyErrorReceived& e) { _onPartyError(e.code, e.declinerName); },
            [&](const zone::PartyDisbanded& e) {
                const QString current = partyState.value().partyId;
                // A disband naming a different party than the current one is ignored. If either id
                // is empty it is taken to concern the current state.
                if (!e.partyId.isEmpty() && !current.isEmpty() && e.partyId != current) return;
                // Has to run before partyState is reset, and records the ended party in
                // lastPartyId_ so that its late member lists are refused.
                clearPartyMembers(e.partyId.isEmpty() ? current : e.partyId);
                partyState.setValue(PartyState{});
                pendingInvite.setValue(std::nullopt);
                leadState.setValue(std::nullopt);
                leadInvite.setValue(std::nullopt);
                if (named_.onPartyLeave) named_.onPartyLeave();
            },
            [&](const zone::PartyMembersReceived& e) {
                if (!e.partyId.isEmpty()) {
                    // Outside a party, a list for the party just left is a latecomer and would
                    // bring its members back. Inside one, only lists with the current id count.
                    // Lists without an id skip both checks.
                    if (!inParty && e.partyId == lastPartyId_) return;
                    if (inParty && e.partyId != partyState.value().partyId) return;
                }
                // A list can come in several pieces; the accumulator returns it only once it is
                // whole, and until then the shown members stay unchanged.
                const auto whole = partyMemberAccumulator_.add(e);
                if (!whole) return;
                QMap<std::int64_t, zone::PartyMemberStat> members;
                for (const zone::PartyMemberStat& m : *whole) members.insert(m.id, m);
                // Replaces the whole map, so members absent from the new list disappear. Keying by
                // id keeps one entry per member, the last one if an id is repeated.
                partyMembers.setValue(members);
                // The invited player showing up as a member settles the invitation, so it need not
                // wait for its timer.
                if (sentInvite.value() && members.contains(sentInvite.value()->sid)) {
                    sentInvite.setValue(std::nullopt);
                    sentInviteTimer_.cancel();
                }
            },
            [&](const zone::PartyLeadInviteReceived& e) {
                leadInvite.setValue(e);
                const std::int64_t leadId = e.leadId;
                leadInviteTimer_.start(*this, kLeadInviteSec, [this, leadId] {
                    if (leadInvite.value() && leadInvite.value()->leadId == leadId) leadInvite.setValue(std::nullopt);
                });
            },
            [&](const zone::PartyLeadStateReceived& e) {
                // "idle" is stored as no state at all, so readers need only one test for having no
                // lead.
                if (e.state == QLatin1String("idle"))
                    leadState.setValue(std::nullopt);
                else
                    leadState.setValue(e);
            },
            [&](const zone::PartyLeadEnded&) {
                leadState.setValue(std::nullopt);
                leadInvite.setValue(std::nullopt);
            },
        },
        event);
}

}  // namespace game
