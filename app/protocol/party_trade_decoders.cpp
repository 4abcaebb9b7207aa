/*
 * Turns the tokens of one party or trade line into a typed event, and supplies the name, health
 * and list helpers of the records involved. The two packet functions look the line's kind up in a
 * table and call the decoder found there; each decoder checks the token count and numbers it
 * depends on before building its record. Decoding keeps no state between lines. Only the member
 * accumulator does: it takes the pages that the member decoder produces, in the order received,
 * until the party is whole.
 */
#include "protocol/party_trade_decoders.h"

#include <QHash>
#include <algorithm>
#include <cmath>

#include "protocol/zone_tokens.h"
#include "protocol/zone_wire_words.h"

namespace zone {

using namespace tokens;

namespace {

bool isFlagOn(const QString& token) {
    return token == QLatin1String("1");
}

std::optional<ZonePartyEvent> decodePartyInvite(const QStringList& t) {
    if (t.size() < 4) return std::nullopt;
    const auto inviter = int64At(t, 1);
    if (!inviter) return std::nullopt;
    return PartyInviteReceived{PartyInvite{*inviter, playerName(t[2]), t[3]}};
}

// The decliner's name is read only for the declined code, and only when token 3 exists and isn't
// "-". For other codes it stays unset, even if more tokens follow.
std::optional<ZonePartyEvent> decodePartyError(const QStringList& t) {
    if (t.size() < 2) return std::nullopt;
    std::optional<QString> decliner;
    if (t[1] == QLatin1String(wire::kDeclined) && t.size() >= 4 && t[3] != QLatin1String("-"))
        decliner = playerName(t[3]);
    return PartyErrorReceived{t[1], decliner};
}

std::optional<ZonePartyEvent> decodePartyDisband(const QStringList& t) {
    return PartyDisbanded{textOr(t, 1)};
}

std::optional<ZonePartyEvent> decodePartyInviteCanceled(const QStringList&) {
    return PartyInviteCanceled{};
}

// Reads the seven tokens starting at `at`. The caller must have checked that all seven exist,
// since the texts and the leader flag are indexed directly.
std::optional<PartyMemberStat> decodeMember(const QStringList& t, qsizetype at) {
    const auto id = int64At(t, at);
    const auto hp = intAt(t, at + 3);
    const auto maxHp = intAt(t, at + 4);
    const auto level = intAt(t, at + 5);
    if (!id || !hp || !maxHp || !level) return std::nullopt;
    return PartyMemberStat{*id,    userId(t[at + 1]),  playerName(t[at + 2]), *hp, *maxHp,
                           *level, isFlagOn(t[at + 6])};
}

std::optional<ZonePartyEvent> decodePartyMembers(const QStringList& t) {
    constexpr qsizetype kMemberTokens = 7;
    if (t.size() < 5) return std::nullopt;
    const auto total = intAt(t, 2);
    const auto offset = intAt(t, 3);
    const auto count = intAt(t, 4);
    if (!total || !offset || !count) return std::nullopt;
    PartyMembersReceived page{{}, *total, *offset, t[1]};
    qsizetype at = 5;
    // Stops at the announced count or at the last complete member, whichever comes first: with a
    // count of 3 but 19 tokens, members are read at 5 and 12 only. A member with a bad number is
    // skipped without losing the place of the next.
    for (int i = 0; i < *count && at + kMemberTokens <= t.size(); ++i, at += kMemberTokens)
        if (auto member = decodeMember(t, at)) page.members.append(*member);
    return page;
}

/// "KIND id id name": two integers and a player name, the shape of PLEADINV and TOPEN.
template <typename Record>
std::optional<Record> twoIdsAndName(const QStringList& t) {
    if (t.size() < 4) return std::nullopt;
    const auto first = int64At(t, 1);
    const auto second = int64At(t, 2);
    if (!first || !second) return std::nullopt;
    return Record{*first, *second, playerName(t[3])};
}

std::optional<ZonePartyEvent> decodePartyLeadInvite(const QStringList& t) {
    return twoIdsAndName<PartyLeadInviteReceived>(t);
}

/// A range in cm as whole metres, halves away from zero, within 1..7; 1 without a usable token.
int rangeMetres(const QStringList& t) {
    const auto cm = int64At(t, 6);
    if (!cm) return 1;
    const double metres = std::round(static_cast<double>(*cm) / 100.0);
    // Clamping before the cast keeps a huge distance within int. 250 cm gives 2.5, rounded to 3;
    // 40 cm rounds to 0 and is raised to 1.
    return static_cast<int>(std::clamp(metres, 1.0, 7.0));
}

std::optional<ZonePartyEvent> decodePartyLeadState(const QStringList& t) {
    // Six tokens are enough because the range in token 6 is optional.
    if (t.size() < 6) return std::nullopt;
    const auto leadId = int64At(t, 2);
    const auto leaderSid = int64At(t, 3);
    const auto followers = intAt(t, 5);
    if (!leadId || !leaderSid || !followers) return std::nullopt;
    return PartyLeadStateReceived{t[1], *leadId, *leaderSid, playerName(t[4]), *followers, rangeMetres(t)};
}

std::optional<ZonePartyEvent> decodePartyLeadEnd(const QStringList& t) {
    // The id must be an integer for the line to count, but the event doesn't carry it.
    if (t.size() < 2 || !int64At(t, 1)) return std::nullopt;
    return PartyLeadEnded{};
}

std::optional<ZoneTradeEvent> decodeTradeInvite(const QStringList& t) {
    if (t.size() < 3) return std::nullopt;
    const auto requester = int64At(t, 1);
    if (!requester) return std::nullopt;
    return TradeRequestReceived{TradeRequest{*requester, playerName(t[2])}};
}

std::optional<ZoneTradeEvent> decodeTradeInviteCanceled(const QStringList&) {
    return TradeRequestCanceled{};
}

std::optional<ZoneTradeEvent> decodeTradeOpen(const QStringList& t) {
    return twoIdsAndName<TradeOpened>(t);
}

std::optional<ZoneTradeEvent> decodeTradeUpdate(const QStringList& t) {
    if (t.size() < 7) return std::nullopt;
    // The flags come first on the line: token 1 belongs to the lists in 3 and 4, token 2 to those
    // in 5 and 6.
    return TradeUpdated{TradeOffer{decodeOfferCsv(t[3]), decodeOfferCsv(t[4]), isFlagOn(t[1])},
                        TradeOffer{decodeOfferCsv(t[5]), decodeOfferCsv(t[6]), isFlagOn(t[2])}};
}

std::optional<ZoneTradeEvent> decodeTradeResult(const QStringList& t) {
    if (t.size() < 2) return std::nullopt;
    return TradeResult{isFlagOn(t[1]), textOr(t, 2)};
}

std::optional<ZoneTradeEvent> decodeTradeError(const QStringList& t) {
    if (t.size() < 2) return std::nullopt;
    return TradeErrorReceived{t[1]};
}

template <typename Event>
using Decoder = std::optional<Event> (*)(const QStringList&);

const QHash<QString, Decoder<ZonePartyEvent>>& partyDecoders() {
    // Built once, on the first call, and only read afterwards.
    static const QHash<QString, Decoder<ZonePartyEvent>> table{
        {wire::kPartyInv, decodePartyInvite},
        {wire::kPartyErr, decodePartyError},
        {wire::kPartyMembers, decodePartyMembers},
        {wire::kPartyDisband, decodePartyDisband},
        {wire::kPartyInvCanceled, decodePartyInviteCanceled},
        {wire::kPartyLeadInv, decodePartyLeadInvite},
        {wire::kPartyLeadState, decodePartyLeadState},
        {wire::kPartyLeadEnd, decodePartyLeadEnd},
    };
    return table;
}

const QHash<QString, Decoder<ZoneTradeEvent>>& tradeDecoders() {
    static const QHash<QString, Decoder<ZoneTradeEvent>> table{
        {wire::kTradeInv, decodeTradeInvite},    {wire::kTradeInvCanceled, decodeTradeInviteCanceled},
        {wire::kTradeOpen, decodeTradeOpen},     {wire::kTradeUpdate, decodeTradeUpdate},
        {wire::kTradeResult, decodeTradeResult}, {wire::kTradeError, decodeTradeError},
    };
    return table;
}

}  // namespace

std::optional<ZonePartyEvent> decodePartyPacket(const QString& kind, const QStringList& t) {
    // An unlisted kind yields a null function pointer, which the next line turns into an empty
    // result.
    const auto decoder = partyDecoders().value(kind);
    return decoder ? decoder(t) : std::nullopt;
}

std::optional<ZoneTradeEvent> decodeTradePacket(const QString& kind, const QStringList& t) {
    const auto decoder = tradeDecoders().value(kind);
    return decoder ? decoder(t) : std::nullopt;
}

// Order matters for a repeated id: "a" followed by "a:3" gives 3, while "a:3" followed by "a"
// gives 4.
ItemCounts decodeOfferCsv(const QString& token) {
    ItemCounts counts;
    forEachListItem(
        token, [&](const QString& id) { counts.add(id, 1); },
        [&](const QString& id, QStringView n) {
            const auto count = parseInt(n);
            if (count && *count > 0) counts.set(id, *count);  // a later count replaces
        });
    return counts;
}

double PartyMemberStat::hpRatio() const {
    if (maxHp < 1) return 0.0;
    // The cast avoids integer division, so 50 of 200 gives 0.25 rather than 0. The clamp covers hp
    // below 0 or above maxHp.
    return std::clamp(static_cast<double>(hp) / maxHp, 0.0, 1.0);
}

QString PartyMemberStat::displayName() const {
    return name.isEmpty() ? QStringLiteral("P%1").arg(id) : name;
}

bool PartyLeadStateReceived::isAvailable() const {
    return state == QLatin1String(wire::kLeadAvailable);
}

std::optional<QList<PartyMemberStat>> PartyMemberAccumulator::add(const PartyMembersReceived& page) {
    // Offset 0 marks the first page, so members left from an earlier list are dropped here.
    if (page.offset == 0) members_.clear();
    for (const PartyMemberStat& member : page.members) {
        auto it = std::find_if(members_.begin(), members_.end(),
                               [&](const PartyMemberStat& m) { return m.id == member.id; });
        // A known id is updated in place, so a repeated page neither duplicates members nor
        // changes their order.
        if (it != members_.end())
            *it = member;
        else
            members_.append(member);
    }
    // Completion is judged from this page alone: with a total of 5, offset 0 and 3 members returns
    // none, then offset 3 and 2 members returns the party. The sum is taken in 64 bits so a large
    // offset can't overflow.
    if (static_cast<qint64>(page.offset) + page.members.size() >= page.total) return members_;
    return std::nullopt;
}

QString TradeRequest::displayName() const {
    return name.isEmpty() ? QStringLiteral("P%1").arg(requesterId) : name;
}

QString TradeState::peerDisplayName() const {
    return peerName.isEmpty() ? QStringLiteral("P%1").arg(peerId) : peerName;
}

}  // namespace zone
