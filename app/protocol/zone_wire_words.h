/*
 * Holds the spelling of the protocol words, so that the code that writes lines and the code that
 * reads them use the same constants. The words are plain char arrays, which the decoders convert
 * to QString or QLatin1String where they compare or return them. Defining a server word here does
 * not make it understood: it also needs an entry in the table of zone_message.cpp, or its lines
 * decode to the empty message.
 */
#pragma once

// The words of the zone protocol, named once. Client commands first, then the server's lines.

namespace zone::wire {

// Handshake, keep-alive and farewell.
inline constexpr char kHello[] = "HELLO";
// decodeWelcome reads this line. The handshake and keep-alive words have no entry in the line
// decoder table, so decodeZonePacket ignores them.
inline constexpr char kWelcome[] = "WELCOME";
inline constexpr char kPing[] = "PING";
inline constexpr char kBye[] = "BYE";
inline constexpr char kAck[] = "ACK";
inline constexpr char kError[] = "ERROR";
// Kept as text like the other words, not as a number.
inline constexpr char kProtocolVersion[] = "2";

// Client commands.
inline constexpr char kInput[] = "INPUT";
inline constexpr char kAttack[] = "ATTACK";
inline constexpr char kSkill[] = "SKILL";
inline constexpr char kAuto[] = "AUTO";
inline constexpr char kStatChoose[] = "STATCHOOSE";
inline constexpr char kStatBatch[] = "STATBATCH";
inline constexpr char kEquip[] = "EQUIP";
inline constexpr char kUnequip[] = "UNEQUIP";
inline constexpr char kUseItem[] = "USEITEM";
inline constexpr char kOpenBox[] = "OPENBOX";
inline constexpr char kEnhance[] = "ENHANCE";
inline constexpr char kExchange[] = "EXCHANGE";
inline constexpr char kQuest[] = "QUEST";
inline constexpr char kTradeReady[] = "TREADY";
inline constexpr char kInvRequest[] = "INVREQ";
inline constexpr char kProgRequest[] = "PROGREQ";
// This word and the next two stand among the client commands but are also decoded as server lines,
// so changing one affects both directions.
inline constexpr char kChat[] = "CHAT";
inline constexpr char kDmBubble[] = "DMBUBBLE";
inline constexpr char kWhois[] = "WHOIS";
inline constexpr char kPartyInvite[] = "PINVITE";
inline constexpr char kPartyDecline[] = "PDECLINE";
inline constexpr char kPartyCancel[] = "PCANCEL";
inline constexpr char kPartyPromote[] = "PPROMOTE";
inline constexpr char kPartyKick[] = "PKICK";
inline constexpr char kSetParty[] = "PSETPARTY";
inline constexpr char kPartyLeadStart[] = "PLEADSTART";
inline constexpr char kPartyLeadStop[] = "PLEADSTOP";
inline constexpr char kPartyLeadAccept[] = "PLEADACCEPT";
inline constexpr char kPartyLeadDecline[] = "PLEADDECLINE";
inline constexpr char kPartyLeadRange[] = "PLEADRANGE";
inline constexpr char kTradeRequest[] = "TREQ";
inline constexpr char kTradeAccept[] = "TACCEPT";
inline constexpr char kTradeDecline[] = "TDECLINE";
inline constexpr char kTradeCancelReq[] = "TCANCELREQ";
inline constexpr char kTradeSetGear[] = "TSETGEAR";
inline constexpr char kTradeSetPotion[] = "TSETPOTION";
inline constexpr char kTradeClear[] = "TCLEAR";
inline constexpr char kTradeCancel[] = "TCANCEL";

// Server lines after the handshake.
inline constexpr char kSnap[] = "SNAP";  // the kind given to a binary snapshot datagram
// Followed by the map id, then x and y: "TELE m2 40 60" arrives at (40, 60) on map m2.
inline constexpr char kTele[] = "TELE";
inline constexpr char kKicked[] = "KICKED";
// The reason starts at token 2; the decoder does not read token 1.
inline constexpr char kReconnect[] = "RECONNECT";
inline constexpr char kEvent[] = "EVENT";
inline constexpr char kProg[] = "PROG";
inline constexpr char kLvUpPoints[] = "LVUPPT";
inline constexpr char kPartyInv[] = "PINV";
inline constexpr char kPartyErr[] = "PERR";
inline constexpr char kPartyMembers[] = "PMEMB";
inline constexpr char kPartyDisband[] = "PDISBAND";
// Begins with the letters of PINV, but the two can't be confused because the kind is matched as a
// whole token, not as a prefix.
inline constexpr char kPartyInvCanceled[] = "PINVCANCELED";
inline constexpr char kPartyLeadInv[] = "PLEADINV";
inline constexpr char kPartyLeadState[] = "PLEADSTATE";
inline constexpr char kPartyLeadEnd[] = "PLEADEND";
inline constexpr char kTradeInv[] = "TINV";
inline constexpr char kTradeInvCanceled[] = "TINVCANCELED";
inline constexpr char kTradeOpen[] = "TOPEN";
inline constexpr char kTradeUpdate[] = "TUPD";
inline constexpr char kTradeResult[] = "TRES";
inline constexpr char kTradeError[] = "TERR";
inline constexpr char kInventory[] = "INV";
inline constexpr char kDrop[] = "DROP";
inline constexpr char kEnhanceResult[] = "ENH";
inline constexpr char kExchangeResult[] = "EXCH";
inline constexpr char kBoxResult[] = "BOXRES";
inline constexpr char kExchangeList[] = "EXLIST";
inline constexpr char kQuestResult[] = "QUESTRES";
inline constexpr char kQuestList[] = "QUESTLIST";
// Followed by the skill id, a result and a reason. Only result 1 means success; any other integer
// is a failure, and a non-integer drops the line.
inline constexpr char kSkillResult[] = "SKILLRES";
// Followed by the caster id, the skill id, x and y, all of them required.
inline constexpr char kSkillFx[] = "SKILLFX";

// Reason words the client supplies when a line carries none.
inline constexpr char kUnknownReason[] = "unknown";
// Used when a RECONNECT line has fewer than three tokens and so carries no reason.
inline constexpr char kServerRestart[] = "server_restart";
inline constexpr char kOk[] = "ok";
inline constexpr char kDeclined[] = "declined";
inline constexpr char kLeadAvailable[] = "available";

}  // namespace zone::wire
