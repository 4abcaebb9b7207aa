/*
 * Maps one packet from the zone server to one ZoneMessage. A binary packet goes to a snapshot
 * decoder; a text packet is looked up by its first token in a table of small adapter functions.
 * Each adapter calls the typed decoder for its line and wraps the result, so that functions with
 * different return types fit one function pointer type. Unknown kinds and malformed lines both end
 * as monostate, so callers can't tell them apart.
 */
#include "protocol/zone_message.h"

#include <QHash>

#include "protocol/inventory_decoders.h"
#include "protocol/party_trade_decoders.h"
#include "protocol/snapshot_decoder.h"
#include "protocol/zone_line_decoders.h"
#include "protocol/zone_wire_words.h"

namespace zone {

namespace {

using LineDecoder = ZoneMessage (*)(const QStringList&);

// Turns an absent record into monostate and moves a present one into the variant, which is how a
// failed decode becomes an ignored message.
template <typename Record>
ZoneMessage orIgnored(std::optional<Record> record) {
    if (!record) return std::monostate{};
    return ZoneMessage(std::move(*record));
}

ZoneMessage tele(const QStringList& t) {
    return orIgnored(decodeTele(t));
}
ZoneMessage kicked(const QStringList& t) {
    return decodeKicked(t);
}
ZoneMessage reconnect(const QStringList& t) {
    return decodeReconnect(t);
}
ZoneMessage event(const QStringList& t) {
    return orIgnored(decodeEvent(t));
}
ZoneMessage prog(const QStringList& t) {
    return orIgnored(decodeProg(t));
}
ZoneMessage lvUpPoints(const QStringList& t) {
    return orIgnored(decodeLvUpPoints(t));
}
// Eight kinds share this adapter, so token 0 is passed along to tell the decoder which of them it
// has. Indexing it relies on decodeZonePacket having turned away empty token lists.
ZoneMessage party(const QStringList& t) {
    return orIgnored(decodePartyPacket(t[0], t));
}
ZoneMessage trade(const QStringList& t) {
    return orIgnored(decodeTradePacket(t[0], t));
}
ZoneMessage chat(const QStringList& t) {
    return orIgnored(decodeChatPacket(t));
}
ZoneMessage whois(const QStringList& t) {
    return orIgnored(decodeWhoisPacket(t));
}
ZoneMessage inv(const QStringList& t) {
    return orIgnored(decodeInv(t));
}
ZoneMessage drop(const QStringList& t) {
    return orIgnored(decodeDrop(t));
}
ZoneMessage enh(const QStringList& t) {
    return orIgnored(decodeEnh(t));
}
ZoneMessage exch(const QStringList& t) {
    return orIgnored(decodeExch(t));
}
ZoneMessage boxRes(const QStringList& t) {
    return orIgnored(decodeBoxRes(t));
}
// There is no failure path here: an exchange list line gives a message whatever its content,
// unlike the adapters that use orIgnored.
ZoneMessage exlist(const QStringList& t) {
    return ExchangeListMessage{decodeExlist(t)};
}
ZoneMessage questRes(const QStringList& t) {
    return orIgnored(decodeQuestRes(t));
}
ZoneMessage questList(const QStringList& t) {
    return QuestListMessage{decodeQuestList(t)};
}
ZoneMessage skillRes(const QStringList& t) {
    return orIgnored(decodeSkillRes(t));
}
ZoneMessage skillFx(const QStringList& t) {
    return orIgnored(decodeSkillFx(t));
}

// Built on the first call and shared afterwards. Lookup is by the exact, case-sensitive word, so a
// new server line needs an entry here as well as a decoder.
const QHash<QString, LineDecoder>& lineDecoders() {
    static const QHash<QString, LineDecoder> table{
        {wire::kTele, tele},
        {wire::kKicked, kicked},
        {wire::kReconnect, reconnect},
        {wire::kEvent, event},
        {wire::kProg, prog},
        {wire::kLvUpPoints, lvUpPoints},
        {wire::kPartyInv, party},
        {wire::kPartyErr, party},
        {wire::kPartyMembers, party},
        {wire::kPartyDisband, party},
        {wire::kPartyInvCanceled, party},
        {wire::kPartyLeadInv, party},
        {wire::kPartyLeadState, party},
        {wire::kPartyLeadEnd, party},
        {wire::kTradeInv, trade},
        {wire::kTradeInvCanceled, trade},
        {wire::kTradeOpen, trade},
        {wire::kTradeUpdate, trade},
        {wire::kTradeResult, trade},
        {wire::kTradeError, trade},
        {wire::kChat, chat},
        {wire::kDmBubble, chat},
        {wire::kWhois, whois},
        {wire::kInventory, inv},
        {wire::kDrop, drop},
        {wire::kEnhanceResult, enh},
        {wire::kExchangeResult, exch},
        {wire::kBoxResult, boxRes},
        {wire::kExchangeList, exlist},
        {wire::kQuestResult, questRes},
        {wire::kQuestList, questList},
        {wire::kSkillResult, skillRes},
        {wire::kSkillFx, skillFx},
    };
    return table;
}

}  // namespace

// The decoder lives for this call only, so nothing from one snapshot is available to the next.
// Callers with a running session use the overload that takes their decoder.
ZoneMessage decodeZonePacket(const ZonePacket& packet, const QDateTime& receivedAt) {
    SnapshotDecoder oneOff(false);
    return decodeZonePacket(packet, receivedAt, oneOff);
}

ZoneMessage decodeZonePacket(const ZonePacket& packet, const QDateTime& receivedAt,
                             SnapshotDecoder& snapshots) {
    // The bytes are tested before the tokens because a binary packet also carries a token, the
    // snapshot word, which has no entry in the table.
    if (packet.bytes) return orIgnored(snapshots.decode(*packet.bytes, receivedAt));
    if (packet.tokens.isEmpty()) return std::monostate{};
    // For an unknown kind, value() returns a default-constructed entry, here a null function
    // pointer, which the next line tests before calling.
    const LineDecoder decoder = lineDecoders().value(packet.tokens.first());
    return decoder ? decoder(packet.tokens) : std::monostate{};
}

}  // namespace zone
