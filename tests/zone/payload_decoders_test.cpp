/*
 * Checks the decoders that turn a text line of the zone protocol into typed events and inventory
 * values. A test typically splits a line into tokens, passes them to a decoder and compares the
 * result with a value built by hand. The party, trade and inventory decoders answer a refused line
 * with an empty optional, while decodeZonePacket answers with std::monostate. Lists inside a line
 * are more lenient: a bad entry is usually dropped and the others are kept. The accumulator, the
 * trade state and the getters that work on decoded values are covered too.
 */
#include <gtest/gtest.h>

#include <vector>

#include "protocol/inventory_decoders.h"
#include "protocol/party_trade_decoders.h"
#include "protocol/zone_message.h"
#include "protocol/zone_tokens.h"

namespace {

using namespace zone;

QStringList tokens(const char* line) {
    return ZonePacket::splitLine(QString::fromUtf8(line));
}

// Goes through the general packet decoder instead of a specific one. The fixed epoch time keeps
// the result independent of the wall clock.
ZoneMessage decodePayloadLine(const char* line) {
    return decodeZonePacket(ZonePacket{tokens(line), std::nullopt}, QDateTime::fromMSecsSinceEpoch(0));
}

// Entries are stored with set, not added up, so an expected table names each id once with its
// final sum.
ItemCounts counts(std::initializer_list<std::pair<const char*, int>> entries) {
    ItemCounts c;
    for (const auto& [id, n] : entries) c.set(id, n);
    return c;
}

std::optional<ZonePartyEvent> party(const char* line) {
    const QStringList t = tokens(line);
    // The first token selects the kind of line. value(0) yields an empty string for an empty list,
    // where indexing would be out of range.
    return decodePartyPacket(t.value(0), t);
}

std::optional<ZoneTradeEvent> trade(const char* line) {
    const QStringList t = tokens(line);
    return decodeTradePacket(t.value(0), t);
}

TEST(PartyLines, eachKind) {
    struct Case {
        const char* line;
        std::optional<ZonePartyEvent> expected;
    };
    // A missing required token or an unreadable number refuses the whole line. PERR carries a name
    // only for "declined", and "-" there means no name. The optional last number of PLEADSTATE is
    // reduced to a small value: 150 becomes 2, 50 becomes 1 and 900 becomes 7, while a missing or
    // unreadable one becomes 1.
    const std::vector<Case> table{
        {"PINV 4 Big_Bob", std::nullopt},
        {"PINV 4 Big_Bob party9", PartyInviteReceived{{4, "Big Bob", "party9"}}},
        {"PINV x Bob party9", std::nullopt},
        {"PERR", std::nullopt},
        {"PERR full", PartyErrorReceived{"full", std::nullopt}},
        {"PERR declined 4 -", PartyErrorReceived{"declined", std::nullopt}},
        {"PERR declined 4 Ann_Lee", PartyErrorReceived{"declined", QString("Ann Lee")}},
        {"PERR busy 4 Ann", PartyErrorReceived{"busy", std::nullopt}},
        {"PDISBAND", PartyDisbanded{""}},
        {"PDISBAND party9", PartyDisbanded{"party9"}},
        {"PINVCANCELED", PartyInviteCanceled{}},
        {"PLEADINV 3 4", std::nullopt},
        {"PLEADINV 3 4 -", PartyLeadInviteReceived{3, 4, ""}},
        {"PLEADSTATE available 3 4 Ann", std::nullopt},
        {"PLEADSTATE available 3 4 Ann 2", PartyLeadStateReceived{"available", 3, 4, "Ann", 2, 1}},
        {"PLEADSTATE leading 3 4 Ann 2 150", PartyLeadStateReceived{"leading", 3, 4, "Ann", 2, 2}},
        {"PLEADSTATE leading 3 4 Ann 2 50", PartyLeadStateReceived{"leading", 3, 4, "Ann", 2, 1}},
        {"PLEADSTATE leading 3 4 Ann 2 900", PartyLeadStateReceived{"leading", 3, 4, "Ann", 2, 7}},
        {"PLEADSTATE leading 3 4 Ann 2 far", PartyLeadStateReceived{"leading", 3, 4, "Ann", 2, 1}},
        {"PLEADSTATE leading x 4 Ann 2", std::nullopt},
        {"PLEADEND", std::nullopt},
        {"PLEADEND 3", PartyLeadEnded{}},
        {"PLEADEND x", std::nullopt},
        {"PNOPE 1", std::nullopt},
    };
    for (const auto& c : table) {
        // The comparison below reports only true or false on failure, so the trace is what tells
        // which line failed.
        SCOPED_TRACE(c.line);
        EXPECT_TRUE(party(c.line) == c.expected);
    }
    EXPECT_TRUE(std::get<PartyLeadStateReceived>(*party("PLEADSTATE available 3 4 Ann 2")).isAvailable());
}

TEST(PartyLines, memberPagesSkipMalformedMembersAndStopWhereTokensEnd) {
    EXPECT_FALSE(party("PMEMB p1 3 0"));
    EXPECT_FALSE(party("PMEMB p1 x 0 1"));
    // A member takes seven tokens. Member 8 has "x" in its fourth, so all seven are skipped and
    // reading goes on correctly at 9; the leftover "10 a" is too short to make a member. The total
    // stays 3 as sent although two members are kept. The double spaces must not produce empty
    // tokens, or every later position would shift.
    const auto page =
        party("PMEMB p1 3 0 3  7 - Ann 50 100 4 1  8 acc8 Bo x 100 4 0  9 acc9 Cy_D 10 20 5 0  10 a");
    ASSERT_TRUE(page);
    const auto& members = std::get<PartyMembersReceived>(*page);
    EXPECT_EQ(members.partyId, "p1");
    EXPECT_EQ(members.total, 3);
    ASSERT_EQ(members.members.size(), 2);
    EXPECT_EQ(members.members[0], (PartyMemberStat{7, "", "Ann", 50, 100, 4, true}));
    EXPECT_EQ(members.members[1], (PartyMemberStat{9, "acc9", "Cy D", 10, 20, 5, false}));
}

TEST(PartyMembers, gettersOfAMember) {
    // The ratio is kept within 0 and 1: 150 of 100 gives 1.0, and a maximum of 0 gives 0.0 instead
    // of a division by zero. Without a name, the display name is "P" followed by the id.
    EXPECT_DOUBLE_EQ((PartyMemberStat{1, "", "", 150, 100, 1, false}).hpRatio(), 1.0);
    EXPECT_DOUBLE_EQ((PartyMemberStat{1, "", "", 5, 0, 1, false}).hpRatio(), 0.0);
    EXPECT_DOUBLE_EQ((PartyMemberStat{1, "", "", 25, 100, 1, false}).hpRatio(), 0.25);
    EXPECT_EQ((PartyMemberStat{12, "", "", 1, 1, 1, false}).displayName(), "P12");
}

TEST(PartyMemberAccumulator, joinsPagesAndStartsOverAtOffsetZero) {
    auto page = [](int offset, std::initializer_list<int> ids) {
        // Each page announces a total of 5, which is what the accumulator has to reach before it
        // returns the list.
        PartyMembersReceived p{{}, 5, offset, "p"};
        for (int id : ids) p.members.append(PartyMemberStat{id, "", "", 1, 1, 1, false});
        return p;
    };
    PartyMemberAccumulator acc;
    // Three of five members are not enough, so add returns nothing; the page at offset 3 brings
    // the count to 5 and yields the full list.
    EXPECT_FALSE(acc.add(page(0, {1, 2, 3})));
    const auto whole = acc.add(page(3, {4, 5}));
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->size(), 5);
    // Offset 0 discards the five members collected so far, which leaves only member 9 instead of
    // six.
    EXPECT_FALSE(acc.add(page(0, {9})));
    EXPECT_EQ(acc.members().size(), 1);
    acc.reset();
    EXPECT_TRUE(acc.members().isEmpty());
}

TEST(PlayerNames, areCutToTheLengthOfACharacterName) {
    const QString emoji = QStringLiteral("\U0001F98C");  // two UTF-16 units
    // The limit is 16 characters counted as code points, not UTF-16 units. Sixteen emoji are
    // therefore kept whole as 32 units, and "x" leaves room for 15 of them, with no surrogate pair
    // split. The Korean syllables are one unit each, so left(16) gives the right expectation
    // there. "Big_Bob_" uses 8 places and leaves 8 for the letters that follow.
    const std::vector<std::pair<QString, QString>> cases{
        {QString(16, QLatin1Char('a')), QString(16, QLatin1Char('a'))},
        {QString(17, QLatin1Char('a')), QString(16, QLatin1Char('a'))},
        {QString(60000, QLatin1Char('W')), QString(16, QLatin1Char('W'))},
        {QStringLiteral("사냥꾼").repeated(7), QStringLiteral("사냥꾼").repeated(6).left(16)},
        {emoji.repeated(20), emoji.repeated(16)},
        {QStringLiteral("x") + emoji.repeated(20), QStringLiteral("x") + emoji.repeated(15)},
        {QStringLiteral("Big_Bob_") + QString(20, QLatin1Char('b')), QStringLiteral("Big Bob ") + QString(8, QLatin1Char('b'))},
        {QStringLiteral("-"), QString()},
    };
    for (const auto& [token, name] : cases) {
        // Shortened because one of the tokens is 60000 characters long.
        SCOPED_TRACE(token.left(40).toStdString());
        // Before "::" the compiler looks only for scopes, so this does not clash with the helper
        // function of the same name.
        EXPECT_EQ(tokens::playerName(token), name);
    }
    // Every line that names a player goes through the same bound.
    const QString huge(60000, QLatin1Char('W'));
    const QString cut(16, QLatin1Char('W'));
    // The tokens helper takes a C string, while these lines are built as QString.
    const auto lineOf = [](const QString& line) { return ZonePacket::splitLine(line); };
    QStringList t = lineOf(QStringLiteral("PINV 4 %1 party9").arg(huge));
    EXPECT_TRUE(decodePartyPacket(t[0], t) == ZonePartyEvent(PartyInviteReceived{{4, cut, "party9"}}));
    t = lineOf(QStringLiteral("TINV 4 %1").arg(huge));
    EXPECT_TRUE(decodeTradePacket(t[0], t) == ZoneTradeEvent(TradeRequestReceived{{4, cut}}));
    t = lineOf(QStringLiteral("PLEADINV 1 4 %1").arg(huge));
    EXPECT_TRUE(decodePartyPacket(t[0], t) == ZonePartyEvent(PartyLeadInviteReceived{1, 4, cut}));
}

TEST(TradeLines, eachKind) {
    struct Case {
        const char* line;
        std::optional<ZoneTradeEvent> expected;
    };
    // A lone "-" is an accepted empty name, but a missing name token refuses the line. TUPD holds
    // two flags, then two lists for the own side and two for the peer, so three lists are too few.
    // In the full example the peer's "b:3,b" gives 3 + 1 = 4, and "c:0,c:x" leaves its second list
    // empty.
    const std::vector<Case> table{
        {"TINV 4", std::nullopt},
        {"TINV 4 -", TradeRequestReceived{{4, ""}}},
        {"TINV x Ann", std::nullopt},
        {"TINVCANCELED", TradeRequestCanceled{}},
        {"TOPEN 1 4", std::nullopt},
        {"TOPEN 1 4 Ann_B", TradeOpened{1, 4, "Ann B"}},
        {"TUPD 1 0 - - -", std::nullopt},
        {"TUPD 1 0 a,a,b:3 - b:3,b c:0,c:x",
         TradeUpdated{{counts({{"a", 2}, {"b", 3}}), {}, true}, {counts({{"b", 4}}), {}, false}}},
        {"TRES", std::nullopt},
        {"TRES 1", TradeResult{true, ""}},
        {"TRES 0 peer_left", TradeResult{false, "peer_left"}},
        {"TERR", std::nullopt},
        {"TERR busy", TradeErrorReceived{"busy"}},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(c.line);
        EXPECT_TRUE(trade(c.line) == c.expected);
    }
}

TEST(TradeOffers, tradeListsSetCountsWhileBareIdsAdd) {
    EXPECT_TRUE(decodeOfferCsv("-").empty());
    EXPECT_TRUE(decodeOfferCsv("").empty());
    EXPECT_EQ(decodeOfferCsv("a,a,b:3"), counts({{"a", 2}, {"b", 3}}));
    // A bare id adds one to what is already there, so 3 becomes 4. An explicit count overwrites
    // instead, so order matters in such a list.
    EXPECT_EQ(decodeOfferCsv("b:3,b"), counts({{"b", 4}}));
    EXPECT_EQ(decodeOfferCsv("b:3,b:5"), counts({{"b", 5}}));  // a later count replaces
    // A count of zero, an unreadable count and an empty id each leave no entry behind.
    EXPECT_FALSE(decodeOfferCsv("c:0,c:x,:4").contains("c"));
    TradeState state = TradeState::opened(TradeOpened{1, 12, ""});
    EXPECT_EQ(state.peerDisplayName(), "P12");
    EXPECT_TRUE(state.own.isEmpty());
    // Both offers are replaced while the peer id is carried over. The new state is the return
    // value, so it has to be assigned back.
    state = state.copyWith(TradeOffer{counts({{"g", 1}}), {}, true}, {});
    EXPECT_EQ(state.peerId, 12);
    EXPECT_FALSE(state.own.isEmpty());
}

TEST(InventoryLines, stackableListsAddUp) {
    // Unlike the trade lists, explicit counts here are added, and an unreadable count is taken as
    // one: "b:3,b:x" gives 3 + 1 = 4.
    EXPECT_EQ(parseStackableCsv("a,a,b:3,b:x"), counts({{"a", 2}, {"b", 4}}));
    // A zero count still creates an entry, so contains and count have to be told apart. The trade
    // list decoder drops the same input.
    const ItemCounts zero = parseStackableCsv("a:0");
    EXPECT_TRUE(zero.contains("a"));
    EXPECT_EQ(zero.count("a"), 0);
    EXPECT_TRUE(parseStackableCsv("-").empty());
}

TEST(InventoryLines, minimalAndFullInventory) {
    // Seven values after the command are required and this line has six; the next one has enough
    // but an unreadable potion count.
    EXPECT_FALSE(decodeInv(tokens("INV 1 2 3 - w a")));
    EXPECT_FALSE(decodeInv(tokens("INV 1 x 3 - w a c")));
    // The shortest accepted line: three potion counts, the stackables, then weapon, armor and
    // accessory. Everything after that falls back to zero or empty, and "-" leaves a slot without
    // an item.
    const auto minimal = decodeInv(tokens("INV 1 2 3 - s1_weapon - s1_accessory"));
    ASSERT_TRUE(minimal);
    EXPECT_TRUE(minimal->ready);
    EXPECT_EQ(minimal->critPotions, 0);
    EXPECT_EQ(minimal->armor, std::nullopt);
    EXPECT_EQ(minimal->cloak, std::nullopt);
    EXPECT_EQ(minimal->boots, std::nullopt);
    EXPECT_TRUE(minimal->materials.empty() && minimal->setEnhanceLevels.empty());
    EXPECT_TRUE(minimal->completedQuests.isEmpty() && minimal->learnedSkills.isEmpty());
    EXPECT_EQ(minimal->revision, 0);

    // The optional tail starts with the crit potions, 8. Equipment slots follow, with "-" for the
    // gloves, then materials, set levels, the revision 4, the quests and the skills. These are
    // read by position, so an empty one still needs its "-".
    const auto full = decodeInv(
        tokens("INV 5 6 7 s1_weapon,potion_x:2 s1_weapon s1_armor s1_accessory 8 c1 - l1 h1 b1 ore:3 s1:2 4 "
               "quest_1,quest_2 skill_a"));
    ASSERT_TRUE(full);
    EXPECT_EQ(full->hpPotions, 5);
    EXPECT_EQ(full->aspdPotions, 7);
    EXPECT_EQ(full->critPotions, 8);
    EXPECT_EQ(full->stackables, counts({{"s1_weapon", 1}, {"potion_x", 2}}));
    EXPECT_EQ(full->cloak, "c1");
    EXPECT_EQ(full->gloves, std::nullopt);
    EXPECT_EQ(full->boots, "b1");
    EXPECT_EQ(full->materials, counts({{"ore", 3}}));
    EXPECT_EQ(full->setEnhanceLevels, counts({{"s1", 2}}));
    EXPECT_EQ(full->revision, 4);
    EXPECT_EQ(full->completedQuests, (QSet<QString>{"quest_1", "quest_2"}));
    EXPECT_EQ(full->learnedSkills, (QSet<QString>{"skill_a"}));
    EXPECT_EQ(full->fullSetId(), "s1");
    EXPECT_EQ(full->equippedCount("s1_armor"), 1);
}

TEST(InventoryLines, aPresentRevisionMustBeValid) {
    // Leaving the revision out gives 0, as in the minimal line, but a sent 0 or "r2" refuses the
    // whole inventory. A decoded revision of 0 therefore means that none was sent.
    EXPECT_FALSE(decodeInv(tokens("INV 1 2 3 - - - - 0 - - - - - - - 0")));
    EXPECT_FALSE(decodeInv(tokens("INV 1 2 3 - - - - 0 - - - - - - - r2")));
    EXPECT_TRUE(decodeInv(tokens("INV 1 2 3 - - - - 0 - - - - - - - 1")));
}

TEST(InventoryState, fullSetNeedsWeaponArmorAndAccessoryOfOneSet) {
    InventoryState inv;
    inv.weapon = "s1_weapon";
    inv.armor = "s1_armor";
    EXPECT_EQ(inv.fullSetId(), std::nullopt);
    inv.accessory = "s1_accessory";
    EXPECT_EQ(inv.fullSetId(), "s1");
    inv.accessory = "s2_accessory";
    EXPECT_EQ(inv.fullSetId(), std::nullopt);
    inv = {};
    // Three equal items are not enough: "plain" has no underscore to end a set id, and "_x" would
    // give an empty one, so neither counts as a set.
    inv.weapon = inv.armor = inv.accessory = "plain";
    EXPECT_EQ(inv.fullSetId(), std::nullopt);
    inv.weapon = inv.armor = inv.accessory = "_x";
    EXPECT_EQ(inv.fullSetId(), std::nullopt);
    // Counts the slots that hold the id, so the same item in three slots gives 3.
    EXPECT_EQ(inv.equippedCount("_x"), 3);
}

TEST(ResultLines, eachKind) {
    struct Case {
        const char* line;
        ZoneMessage expected;
    };
    // The entry "ore" has no count in the line and is taken as one.
    BoxOpenEvent opened{12, true, "-", counts({{"potion_hp", 2}, {"ore", 1}})};
    // A missing reason becomes "ok". The optional last number of EXCH is lenient and turns "x"
    // into 0, whereas an unreadable DROP count or BOXRES id refuses the line. A failed BOXRES
    // reports no items even if the line lists some: "potion_hp:2" after "trading" is ignored.
    const std::vector<Case> table{
        {"DROP potion_hp", std::monostate{}},
        {"DROP potion_hp 3", DropEvent{"potion_hp", 3}},
        {"DROP potion_hp x", std::monostate{}},
        {"ENH 0 2", std::monostate{}},
        {"ENH 0 2 1", EnhanceEvent{2, 1, "ok"}},
        {"ENH 0 2 3 need_material", EnhanceEvent{2, 3, "need_material"}},
        {"EXCH 0", std::monostate{}},
        {"EXCH 0 1", ExchangeEvent{1, "ok", 0}},
        {"EXCH 0 1 ok 4", ExchangeEvent{1, "ok", 4}},
        {"EXCH 0 0 need_item x", ExchangeEvent{0, "need_item", 0}},
        {"BOXRES 12 0 ok -", std::monostate{}},
        {"BOXRES 12 0 ok - potion_hp:2,ore", opened},
        {"BOXRES 12 0 fail trading potion_hp:2", BoxOpenEvent{12, false, "trading", {}}},
        {"BOXRES x 0 ok - a", std::monostate{}},
        {"QUESTRES quest_1", std::monostate{}},
        {"QUESTRES quest_1 1", QuestEvent{"quest_1", 1, "ok"}},
        {"QUESTRES quest_1 0 low_level", QuestEvent{"quest_1", 0, "low_level"}},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(c.line);
        EXPECT_TRUE(decodePayloadLine(c.line) == c.expected);
    }
}

TEST(ListLines, exchangeListKeepsOnlyFivePartEntriesWithPositiveCounts) {
    EXPECT_TRUE(decodeExlist(tokens("EXLIST")).isEmpty());
    EXPECT_TRUE(decodeExlist(tokens("EXLIST -")).isEmpty());
    // Only e1 survives: e2 has four parts, e3 has six, e4 has a count of zero and e5 an unreadable
    // one.
    const auto list =
        decodeExlist(tokens("EXLIST e1:ore:3:potion_hp:1,e2:a:1:b,e3:a:1:b:1:x,e4:a:0:b:1,e5:a:2:b:x"));
    // ASSERT stops the test here, so the index below is never used on an empty list.
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0], (NpcExchangeWire{"e1", "ore", 3, "potion_hp", 1}));
}

TEST(ListLines, questListEntriesAndTheirItemLists) {
    EXPECT_TRUE(decodeQuestList(tokens("QUESTLIST -")).isEmpty());
    // q1 has seven parts, and its last adds nothing, so its single item pairs remain in force. q2
    // has all ten parts: item lists, a giver kind and skill ids. The others are dropped: q3 for
    // its level, q4 for a zero count and q5 for having only five parts.
    const auto list = decodeQuestList(
        tokens("QUESTLIST q1:3:ore:2:gold:5:x,q2:1:a:1:b:1:a|2;;b|0;c:d|1:7:skill_a;;skill_b,q3:x:a:1:b:1,"
               "q4:1:a:0:b:1,q5:1:a:1:b"));
    ASSERT_EQ(list.size(), 2);
    const QuestWire& seven = list[0];
    EXPECT_EQ(seven.id, "q1");
    EXPECT_EQ(seven.minLevel, 3);
    EXPECT_TRUE(seven.requires_.isEmpty() && seven.rewards.isEmpty());
    EXPECT_EQ(seven.giverKind, 0);
    EXPECT_FALSE(seven.isSkillQuest());
    // With no item list sent, requireList and rewardList fall back to the single pairs, here ore 2
    // and gold 5.
    EXPECT_EQ(seven.requireList(), (QList<QuestItemWire>{{"ore", 2}}));
    EXPECT_EQ(seven.rewardList(), (QList<QuestItemWire>{{"gold", 5}}));
    const QuestWire& ten = list[1];
    // The list part replaces the single pair, so "a" is required twice, not once. Its entries
    // "b|0" and "c" are dropped.
    EXPECT_EQ(ten.requires_, (QList<QuestItemWire>{{"a", 2}}));
    EXPECT_EQ(ten.rewardList(), (QList<QuestItemWire>{{"d", 1}}));
    EXPECT_EQ(ten.giverKind, 7);
    // The empty piece between the two semicolons is skipped and does not become an empty skill id.
    EXPECT_EQ(ten.skillIds, (QStringList{"skill_a", "skill_b"}));
    EXPECT_TRUE(ten.isSkillQuest());
}

TEST(ListLines, questItemList) {
    // Only "a|2" is a full pair with a positive count; the empty piece, the zero and the id
    // without a count are skipped.
    EXPECT_EQ(parseQuestItemList("a|2;;b|0;c"), (QList<QuestItemWire>{{"a", 2}}));
    EXPECT_TRUE(parseQuestItemList("-").isEmpty());
    // An empty id and an entry with three parts are dropped as well.
    EXPECT_TRUE(parseQuestItemList("|3;a|1|2").isEmpty());
}

}  // namespace
