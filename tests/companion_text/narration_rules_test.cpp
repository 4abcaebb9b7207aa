/*
 * Follows narration rules from document text to spoken line. YAML or JSON is first read into typed
 * values under size limits, then into rules with warnings, and a rule's conditions and
 * placeholders are finally evaluated against a context of values and flags. Two ways of parsing
 * run side by side: the lenient one drops what it cannot use and warns, while the strict one gives
 * nothing as soon as there is a warning. One length limit runs through parsing, substitution and
 * filling, so many cases sit exactly at it or one unit past it. The last tests cover the display
 * and speech pair and the language check.
 */
#include <gtest/gtest.h>

#include <vector>

#include "services/narration/narration_config.h"
#include "services/narration/narration_context.h"
#include "services/narration/narration_copy.h"
#include "services/narration/narration_fill.h"
#include "services/narration/yaml_value.h"

namespace companion {
namespace {

using Kind = YamlValue::Kind;

// The lenient way in, for documents written as literals; tests of the strict way call it directly.
NarrationConfig parse(const char* text) { return NarrationConfig::parse(QByteArray(text)); }

TEST(YamlScalars, typedByTheCoreSchema) {
    struct Case {
        const char* plain;
        Kind kind;
    };
    // Only the three usual spellings of a boolean count (true, True, TRUE and likewise for false),
    // so tRUE is text, and so are yes, no and on. An empty scalar is null rather than empty text,
    // and 1_000 is not a number.
    const std::vector<Case> cases{
        {"yes", Kind::text},    {"no", Kind::text},      {"on", Kind::text},      {"True", Kind::boolean},
        {"true", Kind::boolean}, {"FALSE", Kind::boolean}, {"tRUE", Kind::text},    {"12", Kind::integer},
        {"-7", Kind::integer},   {"0x1F", Kind::integer},  {"0o17", Kind::integer}, {"2.5", Kind::real},
        {"1e3", Kind::real},     {".inf", Kind::real},     {"1_000", Kind::text},   {"~", Kind::null},
        {"null", Kind::null},    {"", Kind::null},         {"Voice", Kind::text},   {"12a", Kind::text},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plain);
        EXPECT_EQ(resolvePlainScalar(QString::fromUtf8(c.plain)).kind, c.kind);
    }
    // The prefixes select the base: 0x1F is 16 + 15 = 31 and 0o17 is 8 + 7 = 15.
    EXPECT_EQ(resolvePlainScalar("0x1F").integer, 31);
    EXPECT_EQ(resolvePlainScalar("0o17").integer, 15);
}

TEST(YamlScalars, quotedScalarsStayText) {
    // Quotes or a !!str tag keep a scalar as text even when its characters would resolve to
    // another kind; the bare 12 shows the contrast.
    const auto parsed = parseYaml(R"(a: "true"
b: '12'
c: 12
d: !!str 5
e: yes)");
    ASSERT_TRUE(std::holds_alternative<YamlValue>(parsed));
    const YamlValue& root = std::get<YamlValue>(parsed);
    EXPECT_EQ(root.find("a")->kind, Kind::text);
    EXPECT_EQ(root.find("b")->kind, Kind::text);
    EXPECT_EQ(root.find("c")->kind, Kind::integer);
    EXPECT_EQ(root.find("d")->kind, Kind::text);
    EXPECT_EQ(root.find("e")->kind, Kind::text);
    EXPECT_EQ(root.find("e")->text, "yes");
}

TEST(YamlDocuments, hostileDocumentsAreErrors) {
    QByteArray deep;
    // The brackets are never closed, so this must come back as an error text, the QString
    // alternative, rather than as a value or a stack overflow.
    for (int i = 0; i < 200; ++i) deep += '[';
    EXPECT_TRUE(std::holds_alternative<QString>(parseYaml(deep)));

    // Alias expansion beyond the node budget.
    QByteArray laughs = "a: &a [x, x, x, x, x, x, x, x, x, x]\n";
    // Each anchor holds ten aliases of the one before. The list a has 10 items, b stands for 100,
    // and h for 10 to the power of 8, all from a few hundred bytes of input, so the input's size
    // alone would not reveal the cost.
    for (char c = 'b'; c <= 'h'; ++c) {
        const char prev = static_cast<char>(c - 1);
        laughs += QByteArray(1, c) + ": &" + c + " [*" + prev + ", *" + prev + ", *" + prev + ", *" + prev + ", *" +
                  prev + ", *" + prev + ", *" + prev + ", *" + prev + ", *" + prev + ", *" + prev + "]\n";
    }
    EXPECT_TRUE(std::holds_alternative<QString>(parseYaml(laughs)));
}

// The parser reads a flow collection whole before it gives out a node: a document with more indicators
// than the node bound could ever need is refused before it is read, here before its syntax error at the
// end, as a flat list of a mebibyte is.
TEST(YamlDocuments, tooManyIndicatorsAreRefusedBeforeReading) {
    const QString tooLarge = QStringLiteral("문서가 너무 크거나 깊음");
    // This document also ends in a syntax error. Getting the size message instead of a parse error
    // shows that the indicators were counted before the parser ran.
    EXPECT_EQ(std::get<QString>(parseYaml("[" + QByteArray("0,").repeated(40'001) + "0, {]")), tooLarge);
    EXPECT_EQ(std::get<QString>(parseYaml("[" + QByteArray("0,").repeated(512 * 1024 - 1) + "0]")), tooLarge);
    // Block lists are bounded too: every item costs a dash, although there are no commas or
    // brackets.
    EXPECT_EQ(std::get<QString>(parseYaml(QByteArray("- 0\n").repeated(20'001))), tooLarge);

    // The other side of the bound: 10,000 commas separate 10,001 items, and the list is read in
    // full.
    const auto fits = parseYaml("[" + QByteArray("0,").repeated(10'000) + "0]");
    ASSERT_TRUE(std::holds_alternative<YamlValue>(fits));
    EXPECT_EQ(std::get<YamlValue>(fits).items.size(), 10'001u);
    // Length by itself is no reason to refuse. About a million letters in one quoted scalar need
    // only a handful of indicators.
    const auto longText = parseYaml("{\"say\": \"" + QByteArray(1000 * 1024, 'x') + "\"}");
    ASSERT_TRUE(std::holds_alternative<YamlValue>(longText));
    EXPECT_EQ(std::get<YamlValue>(longText).find("say")->text.size(), 1000 * 1024);
}

// Shared by three tests, and it must parse without a single warning because one of them feeds it
// to the strict parser. The odd values are deliberate cases of silent handling: padded texts, a
// number and an empty string among the landmarks, a quoted priority, a real priority and a
// capitalised channel. Another test appends a rule to this text, so it must end with a newline
// inside the rules list, with items indented by two spaces.
constexpr const char* kRules = R"(
version: 4
rules:
  - id: welcome
    trigger: game_enter
    when: first_time
    say: "  어서 와, {name}!  "
    recommend_zones: [practice, " banpo ", 3, ""]
    once: true
    channel: voice
    priority: "5"
    polish: true
    sub_rules:
      - say: 첫 번째 자식
        when: {level: ">= 10 and < 30"}
      - id: goal
        set_goal: 연습 사냥터 가기
        set_goal_note: "  "
  - id: levelup
    trigger: level_up
    text: 레벨 {level} 달성!
    cooldown_sec: 30
    channel: Voice
    priority: 2.5
  - id: low
    trigger: low_hp
    say: 조심해
    priority: 9
  - id: low2
    trigger: low_hp
    say: 물약 마셔
    priority: 9
  - id: low3
    trigger: low_hp
    say: 도망가
    priority: 10
)";

TEST(NarrationConfigParse, readsRulesSubRulesAndTypedFields) {
    const NarrationConfig config = parse(kRules);
    EXPECT_TRUE(config.warnings.isEmpty()) << config.warnings.join('\n').toStdString();
    EXPECT_EQ(config.version, 4);
    ASSERT_EQ(config.rules.size(), 5u);

    const NarrationRule& welcome = config.rules[0];
    EXPECT_EQ(welcome.id, "welcome");
    EXPECT_EQ(welcome.trigger, NarrationTrigger::gameEnter);
    EXPECT_EQ(welcome.conditions, QStringList{"first_time"});
    EXPECT_EQ(welcome.say, "어서 와, {name}!");
    // The 3 and the empty string are left out, and the blanks around banpo are trimmed.
    EXPECT_EQ(welcome.recommendZones, (QStringList{"practice", "banpo"}));
    EXPECT_TRUE(welcome.once);
    EXPECT_EQ(welcome.channel, NarrationChannel::voice);
    // A quoted whole number is accepted as a priority, unlike the real 2.5 further down.
    EXPECT_EQ(welcome.priority, 5);
    EXPECT_TRUE(welcome.polish);
    ASSERT_EQ(welcome.subRules.size(), 2u);
    // A sub-rule without an id is named after its parent and its index; one with an id gets the
    // parent's id in front. Both take the parent's trigger, since they state none.
    EXPECT_EQ(welcome.subRules[0].id, "welcome.sub0");
    EXPECT_EQ(welcome.subRules[0].trigger, NarrationTrigger::gameEnter);
    // Under a map key, a range is split at "and" and the key is repeated, giving two atoms that
    // must both hold. A plain text condition is not split this way.
    EXPECT_EQ(welcome.subRules[0].conditions, (QStringList{"level >= 10", "level < 30"}));
    EXPECT_EQ(welcome.subRules[1].id, "welcome.goal");
    EXPECT_EQ(welcome.subRules[1].setGoal, "연습 사냥터 가기");
    // A note of blanks counts as no note.
    EXPECT_EQ(welcome.subRules[1].setGoalNote, std::nullopt);

    const NarrationRule& levelUp = config.rules[1];
    // The document uses the key text here, which is read into the same field as say.
    EXPECT_EQ(levelUp.say, "레벨 {level} 달성!");
    EXPECT_EQ(levelUp.cooldownSec, 30);
    EXPECT_EQ(levelUp.channel, NarrationChannel::automatic);  // "Voice" is not "voice"
    EXPECT_EQ(levelUp.priority, 0);                           // a real is no integer
    EXPECT_FALSE(levelUp.once);
}

TEST(NarrationConfigParse, jsonDocumentParsesLikeYaml) {
    const NarrationConfig json = parse(R"({"version": "4", "rules": [
        {"id": "levelup", "trigger": "level_up", "text": "레벨 {level} 달성!", "cooldown_sec": 30,
         "when": {"pc.level": 20, "location": "safe"}}]})");
    const NarrationConfig yaml = parse(R"(
version: 4
rules:
  - id: levelup
    trigger: level_up
    text: 레벨 {level} 달성!
    cooldown_sec: 30
    when: {pc.level: 20, location: safe}
)");
    EXPECT_TRUE(json.warnings.isEmpty());
    EXPECT_TRUE(yaml.warnings.isEmpty());
    EXPECT_EQ(json.version, 4);
    ASSERT_EQ(json.rules.size(), 1u);
    ASSERT_EQ(yaml.rules.size(), 1u);
    // The "pc." prefix is dropped from the key, and a bare value turns into an equality test. The
    // number and the text are both written into the atom as plain characters.
    EXPECT_EQ(json.rules[0].conditions, (QStringList{"level == 20", "location == safe"}));
    EXPECT_EQ(json.rules[0].conditions, yaml.rules[0].conditions);
    EXPECT_EQ(json.rules[0].say, yaml.rules[0].say);
    EXPECT_EQ(json.rules[0].cooldownSec, yaml.rules[0].cooldownSec);
}

TEST(NarrationConfigParse, warningsForEveryProblem) {
    // Here rules is the number of rules that survive, and warnings holds the expected beginnings,
    // in order.
    struct Case {
        const char* document;
        int rules;
        std::vector<const char*> warnings;
    };
    // The cases fall into three groups. A broken top level yields no rules; a missing id, trigger
    // or utterance drops that one rule; a faulty condition or sub-rule list only warns and keeps
    // the rule. In the last case a child with landmarks alone is dropped first, which leaves the
    // parent with nothing to say or do, so the parent goes too and its warning comes second.
    const std::vector<Case> cases{
        {"rules: [", 0, {"파싱 실패: "}},
        {"- a\n- b", 0, {"최상위가 map 이 아님"}},
        {"version: 2", 0, {"rules 가 list 가 아님"}},
        {"rules: {a: 1}", 0, {"rules 가 list 가 아님"}},
        {"rules: [5]", 0, {"rule 항목이 map 이 아님: 5"}},
        {"rules: [{trigger: idle, say: hi}]", 0, {"rule id 누락/불량: {trigger: idle, say: hi}"}},
        {"rules: [{id: 7, trigger: idle, say: hi}]", 0, {"rule id 누락/불량: "}},
        {"rules: [{id: a, trigger: dance, say: hi}]", 0, {"rule \"a\": 알 수 없는 trigger dance"}},
        {"rules: [{id: a, say: hi}]", 0, {"rule \"a\": 알 수 없는 trigger null"}},
        {"rules: [{id: a, trigger: idle, recommend_zones: [safe]}]", 0,
         {"rule \"a\": 발화(say/text)·액션이 모두 없음 — skip"}},
        {"rules: [{id: a, trigger: idle, say: hi, when: [x]}]", 1,
         {"rule \"a\": when 은 문자열 또는 map 이어야 함 — [x]"}},
        {"rules: [{id: a, trigger: idle, say: hi, when: {level: [1]}}]", 1,
         {"rule \"a\": when.level 값 형식 불량 — [1]"}},
        {"rules: [{id: a, trigger: idle, say: hi, when: {first_time: true}}]", 1, {"rule \"a\": flag \"first_time\""}},
        {"rules: [{id: a, trigger: idle, say: hi, sub_rules: oops}]", 1, {"rule \"a\": sub_rules 는 list 여야 함"}},
        {"rules: [{id: a, trigger: idle, sub_rules: [{say: x, once: true, sub_rules: []}]}]", 1,
         {"rule \"a.sub0\": 중첩 sub_rules 는 실행되지 않습니다(1단계만 지원)",
          "rule \"a.sub0\": 자식 규칙의 once/cooldown_sec 은 무시됩니다(부모가 억제 관리)"}},
        {"rules: [{id: a, trigger: idle, sub_rules: [{say: x, cooldown_sec: '5'}]}]", 1,
         {"rule \"a.sub0\": 자식 규칙의 once/cooldown_sec 은 무시됩니다(부모가 억제 관리)"}},
        {"rules: [{id: a, trigger: idle, sub_rules: [{recommend_zones: safe}]}]", 0,
         {"rule \"a.sub0\": 발화(say/text)·액션이 모두 없음 — skip", "rule \"a\": 발화(say/text)·액션이 모두 없음 — skip"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.document);
        const NarrationConfig config = parse(c.document);
        EXPECT_EQ(static_cast<int>(config.rules.size()), c.rules);
        // The count is asserted first so that the loop below never indexes past the list, and so
        // that an unexpected extra warning fails the case.
        ASSERT_EQ(config.warnings.size(), static_cast<qsizetype>(c.warnings.size())) << config.warnings.join('\n').toStdString();
        for (std::size_t i = 0; i < c.warnings.size(); ++i) {
            // Only the beginning is compared, because some entries leave out the detail that
            // follows, such as the parser's own message.
            EXPECT_TRUE(config.warnings[static_cast<qsizetype>(i)].startsWith(QString::fromUtf8(c.warnings[i])))
                << config.warnings[static_cast<qsizetype>(i)].toStdString();
        }
    }
}

// Nothing is escaped, so the text must not contain a single quote, which would end the YAML scalar
// early.
QByteArray quoted(const QString& text) { return "'" + text.toUtf8() + "'"; }

// A rule whose line, goal or note, filled with the document's own values, would pass a line's length is
// refused with a warning, and so is one whose recommended landmarks make too long a value; a document
// from outside with such a rule is refused whole.
TEST(NarrationConfigParse, rulesPastALineWhenFilledAreRefused) {
    const QString atTheBound(kMaxNarrationLineUnits, u'z');
    const QString pastTheBound(kMaxNarrationLineUnits + 1, u'z');
    const QString zones = QStringLiteral("{recommend_zones}");
    struct Case {
        const char* name;
        QByteArray rule;
        int subRules;
        QStringList refused;
    };
    // Lengths are those after filling, not as written. Twenty-three landmarks of 20 letters and
    // one of 1 make 461, and the 23 separators of two characters bring the value to 507, past the
    // limit of 500. Two placeholders for a 300-letter landmark make 600, though the template is
    // only 34 characters long. In the last case the sub-rule inherits the landmarks and is refused
    // alone, so its parent and its sibling stay.
    const std::vector<Case> cases{
        {"a line at the bound", "say: '{recommend_zones}', recommend_zones: [" + quoted(atTheBound) + "]", 0, {}},
        {"a text past the bound", "say: " + quoted(pastTheBound), 0, {"a"}},
        {"one landmark past the bound", "say: hi, recommend_zones: [" + quoted(pastTheBound) + "]", 0, {"a"}},
        {"landmarks joined past the bound",
         "say: hi, recommend_zones: [" + (quoted(QString(20, u'z')) + ",").repeated(23) + "z]", 0, {"a"}},
        {"a line of many placeholders", "say: " + quoted(zones.repeated(60)) + ", recommend_zones: [zzzzzzzzzz]",
         0, {"a"}},
        {"a goal", "set_goal: " + quoted(zones + zones) + ", recommend_zones: [" + quoted(QString(300, u'z')) + "]",
         0, {"a"}},
        {"a goal's note",
         "set_goal: go, set_goal_note: " + quoted(zones + zones) + ", recommend_zones: [" +
             quoted(QString(300, u'z')) + "]",
         0, {"a"}},
        {"a sub-rule with the rule's landmarks",
         "say: hi, recommend_zones: [" + quoted(QString(300, u'z')) + "], sub_rules: [{say: " + quoted(zones + zones) +
             "}, {say: ok}]",
         1, {"a.sub0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray document = "version: 2\nrules: [{id: a, trigger: idle, " + c.rule + "}]";
        const NarrationConfig config = NarrationConfig::parse(document);
        QStringList refused;
        for (const QString& warning : config.warnings) {
            EXPECT_TRUE(warning.endsWith(QStringLiteral(": 채운 줄이 너무 김 — skip"))) << warning.toStdString();
            // Takes the text between the first pair of double quotes, which is the rule's id.
            refused << warning.section(u'"', 1, 1);
        }
        EXPECT_EQ(refused, c.refused);
        // A refused "a.sub0" leaves the rule itself in place; only the id "a" means that the whole
        // rule went.
        const bool ruleKept = !c.refused.contains(QStringLiteral("a"));
        ASSERT_EQ(config.rules.size(), ruleKept ? 1u : 0u);
        if (ruleKept) EXPECT_EQ(static_cast<int>(config.rules[0].subRules.size()), c.subRules);
        EXPECT_EQ(NarrationConfig::parseStrict(document).has_value(), c.refused.isEmpty());
    }
}

// A version too large for one is refused however it is written, never clamped to the largest version
// (which no later document could pass); other values read as before.
TEST(NarrationConfigParse, versionsTooLargeAreRefused) {
    constexpr const char* rules = "\nrules: [{id: a, trigger: idle, say: hi}]";
    // The first values are one past each end of a 32-bit integer, in decimal, hexadecimal and
    // quoted form. The longer ones do not fit 64 bits either, so the check cannot depend on a
    // successful conversion to a wider integer.
    for (const char* version : {"2147483648", "0x80000000", "'9999999999'", "-2147483649", "99999999999999999999",
                                "0xFFFFFFFFFFFFFFFFFF", "'0x80000000'", "1e10", ".inf"}) {
        SCOPED_TRACE(version);
        const QByteArray document = QByteArray("version: ") + version + rules;
        const NarrationConfig config = NarrationConfig::parse(document);
        ASSERT_EQ(config.warnings.size(), 1);
        EXPECT_TRUE(config.warnings[0].startsWith(QStringLiteral("version 범위 밖: ")));
        // The result is 0, distinct from the 1 that stands for a document without a version.
        EXPECT_EQ(config.version, 0);
        EXPECT_FALSE(NarrationConfig::parseStrict(document));
    }
    // This is 2 to the power of 32, which would turn into 0 if it were merely cut to 32 bits.
    EXPECT_FALSE(NarrationConfig::parseStrict(R"({"version": 4294967296, "rules": [{"id": "a", "trigger": "idle", "say": "hi"}]})"));
    // Both ends of the range are accepted. A fraction and .nan are not integers, so they fall back
    // to the default of 1 without a warning, whereas 1e10 and .inf above are refused.
    const std::vector<std::pair<const char*, int>> fitting{
        {"2147483647", 2147483647}, {"-2147483648", -2147483648}, {"'12'", 12}, {"0x10", 16}, {"2.5", 1}, {".nan", 1}};
    for (const auto& [version, expected] : fitting) {
        SCOPED_TRACE(version);
        const NarrationConfig config = NarrationConfig::parse(QByteArray("version: ") + version + rules);
        EXPECT_TRUE(config.warnings.isEmpty()) << config.warnings.join('\n').toStdString();
        EXPECT_EQ(config.version, expected);
    }
}

TEST(NarrationConfigParse, documentsFromOutsideAreRefusedWholeOnAnyWarning) {
    EXPECT_TRUE(NarrationConfig::parseStrict(QByteArray(kRules)));
    const QByteArray oneBadRule = QByteArray(kRules) + "  - id: broken\n    trigger: dance\n    say: x\n";
    // The lenient parser loses only the appended rule and keeps the five others; the strict one
    // refuses the same document entirely.
    EXPECT_EQ(NarrationConfig::parse(oneBadRule).rules.size(), 5u);
    EXPECT_FALSE(NarrationConfig::parseStrict(oneBadRule));
    EXPECT_FALSE(NarrationConfig::parseStrict("rules: ["));
}

TEST(NarrationConfigParse, versionDefaultsAndWhenTextStaysOneAtom) {
    // A condition given as text is kept as a single atom. It is not a valid comparison, so it is
    // false even for level 20, which lies within the range; the map form is the one that splits
    // ranges.
    const NarrationConfig config = parse("rules: [{id: a, trigger: idle, say: hi, when: 'level >= 10 and level < 30'}]");
    EXPECT_EQ(config.version, 1);
    ASSERT_EQ(config.rules.size(), 1u);
    EXPECT_EQ(config.rules[0].conditions, QStringList{"level >= 10 and level < 30"});
    NarrationContext context;
    context.values["level"] = qint64{20};
    EXPECT_FALSE(config.rules[0].conditionsMet(context));
}

TEST(NarrationConfigRulesFor, highestPriorityFirstAndDocumentOrderOnTies) {
    const NarrationConfig config = parse(kRules);
    QStringList ids;
    for (const NarrationRule& rule : config.rulesFor(NarrationTrigger::lowHp)) ids << rule.id;
    // low3 has priority 10 and comes first although it is written last; low and low2 tie at 9 and
    // keep their order in the document.
    EXPECT_EQ(ids, (QStringList{"low3", "low", "low2"}));
    EXPECT_TRUE(config.rulesFor(NarrationTrigger::idle).empty());
}

TEST(NarrationTriggers, wordsRoundTripExactly) {
    // The loop relies on idle being the last enumerator and on the values running from 0 without
    // gaps. A trigger declared after idle would not be covered.
    for (int i = 0; i <= static_cast<int>(NarrationTrigger::idle); ++i) {
        const auto trigger = static_cast<NarrationTrigger>(i);
        EXPECT_EQ(parseNarrationTrigger(narrationTriggerWord(trigger)), trigger);
    }
    // Words are matched exactly, with neither case folding nor trimming.
    EXPECT_EQ(parseNarrationTrigger("Level_up"), std::nullopt);
    EXPECT_EQ(parseNarrationTrigger(" idle"), std::nullopt);
}

// Holds one value of each kind, including a number stored as text and a value that is present but
// empty. Flags live apart from values, so a flag's name cannot be looked up as a value.
NarrationContext sampleContext() {
    NarrationContext context;
    context.values = {{"level", qint64{12}},        {"level_text", QString("12")}, {"hp_percent", 35.5},
                      {"location", QString("강남")}, {"set_s1", QString("true")},  {"dead", false},
                      {"nothing", std::monostate{}}};
    context.flags = {"first_time", "inventory_ready"};
    return context;
}

TEST(EvaluateWhen, numbersTextsAndFlags) {
    const NarrationContext context = sampleContext();
    // Text that looks like a number compares as a number; other text supports only equality and
    // inequality. A missing or empty value fails every operator tried, even !=, so "missing != 1"
    // is false. A blank atom is no condition and holds, while an atom that cannot be read never
    // does.
    const std::vector<std::pair<const char*, bool>> cases{
        {"level >= 10", true},     {"level_text >= 10", true},  {"level >= ten", false}, {"level<12", false},
        {"level <= 12", true},     {"level == 12.0", true},     {"level != 12", false},  {"level > 11.5", true},
        {"hp_percent < 40", true}, {"location == 강남", true},  {"location != 강남", false},
        {"location >= 강남", false}, {"set_s1 == true", true}, {"dead == false", true},  {"nothing == x", false},
        {"missing == 1", false},   {"missing != 1", false},     {"Level >= 1", false},   {"first_time", true},
        {"FIRST_TIME", false},     {"missing_set_part", false}, {"", true},              {"   ", true},
        {"level >= 10 and level < 30", false},                  {"level =~ 3", false},   {"1abc", false},
    };
    for (const auto& [atom, expected] : cases) {
        SCOPED_TRACE(atom);
        EXPECT_EQ(evaluateWhen(QString::fromUtf8(atom), context), expected);
    }
}

TEST(EvaluateWhen, flagWrittenAsBooleanMapEntryNeverHolds) {
    const NarrationConfig config = parse("rules: [{id: a, trigger: idle, say: hi, when: {first_time: true}}]");
    ASSERT_EQ(config.rules.size(), 1u);
    // The map form makes this a comparison with a value called first_time. The sample context has
    // that name only as a flag, so the lookup finds nothing and the condition fails.
    EXPECT_EQ(config.rules[0].conditions, QStringList{"first_time == true"});
    EXPECT_FALSE(config.rules[0].conditionsMet(sampleContext()));
}

TEST(Substitute, placeholdersFromValues) {
    NarrationContext context = sampleContext();
    // The added values are laid over the existing ones in the returned context, and the flags are
    // carried along.
    context = context.withValues({{"name", QString("하루")}, {"recommend_zones", QString()}});
    EXPECT_EQ(substitute("{name}, 레벨 {level}! HP {hp_percent}%", context), "하루, 레벨 12! HP 35.5%");
    EXPECT_EQ(substitute("추천: {recommend_zones}.", context), "추천: .");
    // Missing and empty values vanish from the text, while a boolean is written out as a word.
    EXPECT_EQ(substitute("{missing}{nothing}{dead}", context), "false");
    // Braces that do not enclose a proper name are left exactly as written.
    EXPECT_EQ(substitute("{ name } {1x} {}", context), "{ name } {1x} {}");
    EXPECT_EQ(context.flags, sampleContext().flags);
}

TEST(Substitute, aResultPastALineIsNone) {
    NarrationContext context;
    context.values["name"] = QString(100, u'n');
    // Five names of 100 letters make exactly 500, which passes; the "!" in the next check makes
    // 501 and gives nothing. Text without placeholders is held to the same limit.
    EXPECT_EQ(substitute(QStringLiteral("{name}").repeated(5), context), QString(500, u'n'));
    EXPECT_EQ(substitute(QStringLiteral("{name}").repeated(5) + "!", context), std::nullopt);
    EXPECT_EQ(substitute(QStringLiteral("{name}").repeated(5'000), context), std::nullopt);
    EXPECT_EQ(substitute(QString(501, u'x'), context), std::nullopt);
}

// The chosen rule with its sub-rules, filled with the game's values: landmarks by their Korean names, seen
// by the sub-rules after the rule that names them; a sub-rule whose line would take the joined line past a
// line's length is left out with its goal; the rule itself past it gives nothing.
TEST(FillChosenRule, linesGoalsAndTheLineBound) {
    const NarrationConfig config = NarrationConfig::parse(R"(
rules:
  - id: tour
    trigger: idle
    say: "{name}, {recommend_zones} 어때?"
    recommend_zones: [practice, nowhere]
    set_goal: "{recommend_zones} 가기"
    sub_rules:
      - say: "{recommend_zones}!"
        recommend_zones: [banpo]
        when: {level: ">= 10"}
      - say: "다시 {recommend_zones}, {name}"
        set_goal: 보너스
        set_goal_note: "{name}"
      - say: 안 들림
        when: {level: "> 99"}
  - id: echo
    trigger: idle
    say: "{name} {name}"
)");
    ASSERT_TRUE(config.warnings.isEmpty()) << config.warnings.join('\n').toStdString();
    NarrationContext context;
    context.values["level"] = qint64{12};
    // Captures the context by reference, so each call overwrites the name and keeps the level that
    // was set once above.
    const auto fillWithName = [&](const NarrationRule& rule, const QString& name) {
        context.values["name"] = name;
        return fillChosenRule(rule, context);
    };

    const std::optional<NarrationFill> tour = fillWithName(config.rules[0], QStringLiteral("하루"));
    ASSERT_TRUE(tour);
    // An unknown landmark such as nowhere is spoken as written. The second sub-rule names no
    // landmarks, so it sees 반포 from the first one, and the third is skipped because level 12 is
    // not above 99.
    EXPECT_EQ(tour->line, "하루, 연습 사냥터, nowhere 어때? 반포! 다시 반포, 하루");
    ASSERT_EQ(tour->goals.size(), 2u);
    EXPECT_EQ(tour->goals[0].goal, "연습 사냥터, nowhere 가기");
    EXPECT_EQ(tour->goals[0].note, std::nullopt);
    EXPECT_EQ(tour->goals[1].goal, "보너스");
    EXPECT_EQ(tour->goals[1].note, "하루");
    EXPECT_TRUE(tour->refused.isEmpty());

    const std::optional<NarrationFill> fits = fillWithName(config.rules[0], QString(200, u'n'));
    ASSERT_TRUE(fits);
    // The fixed text takes 33 units and the name appears twice, so 200 letters give 400 + 33 =
    // 433.
    EXPECT_EQ(fits->line.size(), 433);
    EXPECT_EQ(fits->goals.size(), 2u);
    // Now 480 + 33 = 513 is too long. The second sub-rule is left out with its goal, and the line
    // ends after the first one at 240 + 25 = 265.
    const std::optional<NarrationFill> joinedPast = fillWithName(config.rules[0], QString(240, u'n'));
    ASSERT_TRUE(joinedPast);
    EXPECT_EQ(joinedPast->line, QString(240, u'n') + ", 연습 사냥터, nowhere 어때? 반포!");
    EXPECT_EQ(joinedPast->refused, QStringList{"tour.sub1"});
    EXPECT_EQ(joinedPast->goals.size(), 1u);
    // The rule's own line would be 490 + 21 = 511, so there is no fill at all rather than a
    // shortened one.
    EXPECT_EQ(fillWithName(config.rules[0], QString(490, u'n')), std::nullopt);

    // Two names and a blank: 249 letters give 499, and 250 give 501.
    EXPECT_EQ(fillWithName(config.rules[1], QString(249, u'n'))->line.size(), 499);
    EXPECT_EQ(fillWithName(config.rules[1], QString(250, u'n')), std::nullopt);
}

TEST(NarrationCopyJson, bothTextsRequired) {
    EXPECT_EQ(parseNarrationCopy(QString(R"({"display_text": " 안녕 ", "speech_text": "안녕!"})")),
              (NarrationCopy{"안녕", "안녕!"}));
    // A missing text, a blank one or one that is not a string voids the pair; there is no falling
    // back from one text to the other.
    for (const char* text : {"", "  ", "[1]", "nope", R"({"display_text": "a"})",
                             R"({"display_text": "a", "speech_text": "  "})", R"({"display_text": 1, "speech_text": "b"})"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(parseNarrationCopy(QString::fromUtf8(text)), std::nullopt);
    }
    EXPECT_EQ(parseNarrationCopy(std::nullopt), std::nullopt);
    EXPECT_EQ((NarrationCopy{"a", "b"}).toString(), "NarrationCopy(display=a, speech=b)");
}

TEST(NarrationLanguage, hangulShareOfLetters) {
    // Two of the four letters are Hangul, since digits and punctuation are not counted, and that
    // is enough for Korean. One letter in eight, in the last check, is not.
    EXPECT_TRUE(narrationTextMatchesLang("Lv.10 달성!", "ko"));
    // Hangul makes up two of seven letters, already too much for English. Text with no letters at
    // all, such as "123 !!", passes for Korean.
    EXPECT_FALSE(narrationTextMatchesLang("Hello 친구", "en"));
    EXPECT_TRUE(narrationTextMatchesLang("Hello friend", "en"));
    EXPECT_TRUE(narrationTextMatchesLang("こんにちは", "ja"));
    EXPECT_FALSE(narrationTextMatchesLang("こんにちは", "ko"));
    EXPECT_TRUE(narrationTextMatchesLang("123 !!", "ko"));
    EXPECT_TRUE(narrationTextMatchesLang("abcdefg 가", "ko") == false);
}

}  // namespace
}  // namespace companion
