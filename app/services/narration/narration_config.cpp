/*
 * Turns a YAML or JSON document into narration rules and picks out the rules of one trigger.
 * parse() reads the tree, and NarrationRule::fromYaml() builds each rule, calling itself once more
 * for sub-rules, which go one level deep. A problem does not stop the reading: it is added to one
 * warnings list handed down by reference, and an unusable rule is left out. That list does more
 * than feed a log, since parseStrict() refuses a document that has any entry in it. Conditions
 * leave here as text atoms, which evaluateWhen() later judges against an event's context.
 */
#include "services/narration/narration_config.h"

#include <QRegularExpression>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "services/narration/narration_fill.h"

namespace companion {
namespace {

// The order must equal the declaration order of NarrationTrigger, because both conversions below
// cast between index and enum value.
constexpr std::array<const char*, 8> kTriggerWords{"game_enter",  "level_up",      "set_complete",    "low_potion",
                                                   "low_hp",      "nearby_player", "dungeon_blocked", "idle"};
// Flags that normalizeWhenMap() warns about when they are written as a map entry: that yields a
// comparison, and evaluateWhen() looks up comparisons among the values, not the flags.
const QStringList kFlagNames{"first_time", "no_microphone_permission", "missing_set_part", "inventory_ready",
                             "any_potion_low"};

QString ruleWarning(const QString& id, const QString& message) {
    return QStringLiteral("rule \"%1\": %2").arg(id, message);
}

std::optional<QString> nonEmptyTrimmedText(const YamlValue* value) {
    if (!value || !value->isText()) return std::nullopt;
    const QString text = value->text.trimmed();
    if (text.isEmpty()) return std::nullopt;
    return text;
}

// Only a YAML boolean counts; a text holding "true" gives false.
bool isTrue(const YamlValue* value) {
    return value && value->kind == YamlValue::Kind::boolean && value->boolean;
}

// Clamps in 64 bits before narrowing, so 3000000000 becomes 2147483647 instead of wrapping to a
// negative number.
int clampedInt(const YamlValue* value) {
    constexpr qint64 low = std::numeric_limits<int>::min();
    constexpr qint64 high = std::numeric_limits<int>::max();
    return static_cast<int>(std::clamp(yamlAsInt(value, 0), low, high));
}

// A missing or unknown word falls back to automatic without a warning, so it does not make a
// strict reading fail. The match is exact, without trimming.
NarrationChannel channelOf(const YamlValue* value) {
    if (value && value->isText()) {
        if (value->text == QStringLiteral("voice")) return NarrationChannel::voice;
        if (value->text == QStringLiteral("bubble")) return NarrationChannel::bubble;
    }
    return NarrationChannel::automatic;
}

// A missing or null `when` adds no condition, so the rule holds whenever its trigger fires. A text
// becomes one atom as it stands; only text values inside a map are split at " and ".
void readConditions(const YamlValue& node, NarrationRule& rule, QStringList& warnings) {
    const YamlValue* when = node.find(QStringLiteral("when"));
    if (!when || when->kind == YamlValue::Kind::null) return;
    if (when->isText()) {
        if (const QString atom = when->text.trimmed(); !atom.isEmpty()) rule.conditions << atom;
    } else if (when->isMap()) {
        normalizeWhenMap(*when, rule.conditions, rule.id, warnings);
    } else {
        warnings << ruleWarning(rule.id, QStringLiteral("when 은 문자열 또는 map 이어야 함 — ") + when->display());
    }
}

// `text` is looked at only when `say` is absent: a `say` that is not a text leaves the line empty
// even if `text` is there.
void readSay(const YamlValue& node, NarrationRule& rule) {
    const YamlValue* say = node.find(QStringLiteral("say"));
    if (!say) say = node.find(QStringLiteral("text"));
    if (say && say->isText()) rule.say = say->text.trimmed();
}

// Only reports the keys. The warning is still enough for a downloaded document to be refused as a
// whole.
void warnAboutSubRuleKeys(const YamlValue& node, const NarrationRule& rule, QStringList& warnings) {
    if (node.find(QStringLiteral("sub_rules"))) {
        warnings << ruleWarning(rule.id, QStringLiteral("중첩 sub_rules 는 실행되지 않습니다(1단계만 지원)"));
    }
    if (isTrue(node.find(QStringLiteral("once"))) || yamlAsInt(node.find(QStringLiteral("cooldown_sec")), 0) > 0) {
        warnings << ruleWarning(rule.id, QStringLiteral("자식 규칙의 once/cooldown_sec 은 무시됩니다(부모가 억제 관리)"));
    }
}

void readSubRules(const YamlValue& node, NarrationRule& rule, QStringList& warnings) {
    const YamlValue* subRules = node.find(QStringLiteral("sub_rules"));
    if (!subRules) return;
    if (!subRules->isList()) {
        warnings << ruleWarning(rule.id, QStringLiteral("sub_rules 는 list 여야 함"));
        return;
    }
    for (std::size_t i = 0; i < subRules->items.size(); ++i) {
        // The index counts the items that get dropped too: a second child without an id under rule
        // "a" becomes "a.sub1" whether or not the first was usable.
        auto sub = NarrationRule::fromYaml(subRules->items[i], warnings, rule.id + '.', rule.trigger, static_cast<int>(i));
        if (sub) rule.subRules.push_back(std::move(*sub));
    }
}

/// Whether the rule and its sub-rules fit a line's length when filled with the document's own values (its
/// recommended landmarks); a sub-rule that does not is dropped with a warning, and so is a rule.
bool fitsALine(NarrationRule& rule, QStringList& warnings) {
    const QString tooLong = QStringLiteral("채운 줄이 너무 김 — skip");
    NarrationContext own;
    if (!fillNarrationRule(rule, own)) {
        warnings << ruleWarning(rule.id, tooLong);
        return false;
    }
    std::erase_if(rule.subRules, [&](const NarrationRule& sub) {
        if (fillNarrationRule(sub, own)) return false;
        warnings << ruleWarning(sub.id, tooLong);
        return true;
    });
    return true;
}

/// The document's version. A number too large for one, however written, is a warning (a downloaded
/// document is refused): clamped, it would be a version that no later document can pass.
std::optional<int> versionOf(const YamlValue* value, QStringList& warnings) {
    // Lets a quoted version be range-checked as well, since yamlAsInt() also reads integers out of
    // texts.
    static const QRegularExpression integerForm(
        QStringLiteral("^([-+]?[0-9]+|0x[0-9a-fA-F]+|0o[0-7]+)$"));
    constexpr qint64 low = std::numeric_limits<int>::min();
    constexpr qint64 high = std::numeric_limits<int>::max();
    bool overflows = false;
    if (value && value->kind == YamlValue::Kind::integer) {
        overflows = value->integer < low || value->integer > high;
    } else if (value && value->kind == YamlValue::Kind::real) {
        // A real inside the range raises no warning and then reads as 1, the same as a missing
        // version, because yamlAsInt() takes no reals.
        overflows = !std::isnan(value->real) && (value->real < low || value->real > high);
    } else if (value && value->isText() && integerForm.match(value->text.trimmed()).hasMatch()) {
        const YamlValue typed = resolvePlainScalar(value->text.trimmed());
        // A text in integer form that does not resolve to an integer is counted as out of range
        // too.
        overflows = typed.kind != YamlValue::Kind::integer || typed.integer < low || typed.integer > high;
    }
    if (overflows) {
        warnings << QStringLiteral("version 범위 밖: ") + value->display();
        return std::nullopt;
    }
    return static_cast<int>(yamlAsInt(value, 1));
}

// True for "<= 30", false for "30" and for a lone "<", which has no operand after it.
bool opPrefixed(const QString& part) {
    static const QRegularExpression opPrefix(QStringLiteral("^(<=|>=|==|!=|<|>)\\s*\\S"));
    return opPrefix.match(part).hasMatch();
}

}  // namespace

QString narrationTriggerWord(NarrationTrigger trigger) {
    return QString::fromLatin1(kTriggerWords[static_cast<std::size_t>(trigger)]);
}

std::optional<NarrationTrigger> parseNarrationTrigger(const QString& word) {
    for (std::size_t i = 0; i < kTriggerWords.size(); ++i) {
        if (word == QLatin1StringView(kTriggerWords[i])) return static_cast<NarrationTrigger>(i);
    }
    return std::nullopt;
}

// Texts are read in base 10, so the text "0x1F" gives the fallback, as does a number beyond 64
// bits.
qint64 yamlAsInt(const YamlValue* value, qint64 fallback) {
    if (!value) return fallback;
    if (value->kind == YamlValue::Kind::integer) return value->integer;
    if (value->isText()) {
        bool ok = false;
        const qint64 parsed = value->text.trimmed().toLongLong(&ok);
        if (ok) return parsed;
    }
    return fallback;
}

QStringList yamlAsStringList(const YamlValue* value) {
    QStringList out;
    if (!value) return out;
    if (value->isList()) {
        // Items that are not texts, such as numbers, are passed over without a warning.
        for (const YamlValue& item : value->items) {
            if (item.isText() && !item.text.trimmed().isEmpty()) out << item.text.trimmed();
        }
    } else if (value->isText() && !value->text.trimmed().isEmpty()) {
        out << value->text.trimmed();
    }
    return out;
}

// Example: the key "pc.level" with the text ">= 10 and < 20" loses its prefix and gives the two
// atoms "level >= 10" and "level < 20"; with the integer 5 it gives "level == 5". The atoms are
// joined by "and" later, as conditionsMet() wants all of them.
void normalizeWhenMap(const YamlValue& map, QStringList& conditions, const QString& ruleId, QStringList& warnings) {
    for (qsizetype i = 0; i < map.keys.size(); ++i) {
        QString key = map.keys[i].trimmed();
        if (key.startsWith(QStringLiteral("pc."))) key.remove(0, 3);
        const YamlValue& value = map.items[static_cast<std::size_t>(i)];
        switch (value.kind) {
        case YamlValue::Kind::boolean:
            if (kFlagNames.contains(key)) {
                warnings << ruleWarning(ruleId, QStringLiteral("flag \"%1\" 는 문자열 조건(키만)으로 써야 함 — map 의 "
                                                               "boolean 은 조용히 false 로 평가됨")
                                                    .arg(key));
            }
            // The atom is added even after the warning; with no value of that name in the context
            // it evaluates to false.
            [[fallthrough]];
        case YamlValue::Kind::integer:
        case YamlValue::Kind::real:
            conditions << key + QStringLiteral(" == ") + value.display();
            break;
        case YamlValue::Kind::text:
            // Splits only at a lower-case "and" with a space on both sides; a part without an
            // operator is compared with "==".
            for (const QString& raw : value.text.split(QStringLiteral(" and "))) {
                const QString part = raw.trimmed();
                if (part.isEmpty()) continue;
                conditions << (opPrefixed(part) ? key + ' ' + part : key + QStringLiteral(" == ") + part);
            }
            break;
        default:
            // Null, list and map values add no atom, so in a lenient reading the rule stays
            // without this restriction.
            warnings << ruleWarning(ruleId, QStringLiteral("when.%1 값 형식 불량 — %2").arg(key, value.display()));
        }
    }
}

// An empty list gives true, which is how a rule without conditions applies to every event of its
// trigger.
bool NarrationRule::conditionsMet(const NarrationContext& context) const {
    return std::all_of(conditions.begin(), conditions.end(),
                       [&](const QString& atom) { return evaluateWhen(atom, context); });
}

std::optional<NarrationRule> NarrationRule::fromYaml(const YamlValue& node, QStringList& warnings,
                                                     const QString& idPrefix,
                                                     std::optional<NarrationTrigger> parentTrigger, int subIndex) {
    if (!node.isMap()) {
        warnings << QStringLiteral("rule 항목이 map 이 아님: ") + node.display();
        return std::nullopt;
    }
    NarrationRule rule;
    const YamlValue* id = node.find(QStringLiteral("id"));
    // A top-level rule needs its own id, because cooldowns, stored marks and the queue are keyed
    // by it; a sub-rule can do without, as one is made from its position.
    if (id && id->isText() && !id->text.isEmpty()) {
        rule.id = idPrefix + id->text;
    } else if (!parentTrigger) {
        warnings << QStringLiteral("rule id 누락/불량: ") + node.display();
        return std::nullopt;
    } else {
        rule.id = idPrefix + QStringLiteral("sub") + QString::number(subIndex);
    }
    if (parentTrigger) {
        // A sub-rule takes its parent's trigger; a `trigger` key of its own is not read.
        rule.trigger = *parentTrigger;
    } else {
        const YamlValue* trigger = node.find(QStringLiteral("trigger"));
        const auto parsed = trigger && trigger->isText() ? parseNarrationTrigger(trigger->text) : std::nullopt;
        if (!parsed) {
            const QString shown = trigger ? trigger->display() : QStringLiteral("null");
            warnings << ruleWarning(rule.id, QStringLiteral("알 수 없는 trigger ") + shown);
            return std::nullopt;
        }
        rule.trigger = *parsed;
    }
    readConditions(node, rule, warnings);
    readSay(node, rule);
    rule.recommendZones = yamlAsStringList(node.find(QStringLiteral("recommend_zones")));
    rule.setGoal = nonEmptyTrimmedText(node.find(QStringLiteral("set_goal")));
    rule.setGoalNote = nonEmptyTrimmedText(node.find(QStringLiteral("set_goal_note")));
    if (parentTrigger) {
        warnAboutSubRuleKeys(node, rule, warnings);
    } else {
        // Must come after id and trigger are set, since the children take both from `rule`.
        readSubRules(node, rule, warnings);
    }
    rule.once = isTrue(node.find(QStringLiteral("once")));
    rule.cooldownSec = clampedInt(node.find(QStringLiteral("cooldown_sec")));
    rule.channel = channelOf(node.find(QStringLiteral("channel")));
    rule.priority = clampedInt(node.find(QStringLiteral("priority")));
    rule.polish = isTrue(node.find(QStringLiteral("polish")));
    // Has to run before the output check: it may drop the last sub-rule and leave a rule with
    // nothing to say or do. Sub-rules are skipped here because the parent's call measures them.
    if (!parentTrigger && !fitsALine(rule, warnings)) return std::nullopt;
    if (!rule.hasOutput()) {
        warnings << ruleWarning(rule.id, QStringLiteral("발화(say/text)·액션이 모두 없음 — skip"));
        return std::nullopt;
    }
    return rule;
}

NarrationConfig NarrationConfig::parse(const QByteArray& text) {
    NarrationConfig config;
    const YamlParseResult parsed = parseYaml(text);
    if (const auto* error = std::get_if<QString>(&parsed)) {
        config.warnings << QStringLiteral("파싱 실패: ") + *error;
        return config;
    }
    const YamlValue& root = std::get<YamlValue>(parsed);
    if (!root.isMap()) {
        config.warnings << QStringLiteral("최상위가 map 이 아님");
        return config;
    }
    // A version out of range becomes 0 and leaves a warning, while a missing one is 1.
    config.version = versionOf(root.find(QStringLiteral("version")), config.warnings).value_or(0);
    const YamlValue* rules = root.find(QStringLiteral("rules"));
    if (!rules || !rules->isList()) {
        config.warnings << QStringLiteral("rules 가 list 가 아님");
        return config;
    }
    for (const YamlValue& item : rules->items) {
        if (auto rule = NarrationRule::fromYaml(item, config.warnings)) config.rules.push_back(std::move(*rule));
    }
    return config;
}

std::optional<NarrationConfig> NarrationConfig::parseStrict(const QByteArray& text) {
    NarrationConfig config = parse(text);
    if (!config.warnings.isEmpty()) return std::nullopt;
    return config;
}

// Returns copies, so a caller can keep them across a suspension while the configuration is
// replaced. The sort must be stable to keep document order among equal priorities.
std::vector<NarrationRule> NarrationConfig::rulesFor(NarrationTrigger trigger) const {
    std::vector<NarrationRule> matching;
    std::copy_if(rules.begin(), rules.end(), std::back_inserter(matching),
                 [trigger](const NarrationRule& rule) { return rule.trigger == trigger; });
    std::stable_sort(matching.begin(), matching.end(),
                     [](const NarrationRule& a, const NarrationRule& b) { return a.priority > b.priority; });
    return matching;
}

}  // namespace companion
