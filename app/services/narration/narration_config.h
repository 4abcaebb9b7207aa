#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "services/narration/narration_context.h"
#include "services/narration/yaml_value.h"

namespace companion {

/// The game event a rule answers. The declaration order fixes the base priorities.
enum class NarrationTrigger { gameEnter, levelUp, setComplete, lowPotion, lowHp, nearbyPlayer, dungeonBlocked, idle };

/// The rule-file word of a trigger ("game_enter", ...).
QString narrationTriggerWord(NarrationTrigger trigger);
/// The trigger whose word equals `word` exactly.
std::optional<NarrationTrigger> parseNarrationTrigger(const QString& word);

enum class NarrationChannel { voice, bubble, automatic };

/// One narration rule: when its trigger fires and all its conditions hold, its line is said, its goal set
/// and its sub-rules applied.
struct NarrationRule {
    QString id;
    NarrationTrigger trigger = NarrationTrigger::gameEnter;
    QStringList conditions;
    QString say;
    QStringList recommendZones;
    std::optional<QString> setGoal;
    std::optional<QString> setGoalNote;
    std::vector<NarrationRule> subRules;
    bool once = false;
    int cooldownSec = 0;
    NarrationChannel channel = NarrationChannel::automatic;
    int priority = 0;
    bool polish = false;

    bool hasOutput() const { return !say.isEmpty() || setGoal.has_value() || !subRules.empty(); }
    bool conditionsMet(const NarrationContext& context) const;

    /// Reads one rule map; problems are appended to `warnings`, and a rule that cannot be used gives none.
    /// A sub-rule is read with its parent's trigger, an id prefix of the parent's id and its list position.
    static std::optional<NarrationRule> fromYaml(const YamlValue& node, QStringList& warnings,
                                                 const QString& idPrefix = {},
                                                 std::optional<NarrationTrigger> parentTrigger = std::nullopt,
                                                 int subIndex = 0);
};

/// A parsed narration rule document.
struct NarrationConfig {
    int version = 0;
    std::vector<NarrationRule> rules;
    QStringList warnings;

    /// Reads a YAML or JSON document; never fails, every problem becomes a warning.
    static NarrationConfig parse(const QByteArray& text);
    /// Reading of a document from outside: any warning refuses the whole document.
    static std::optional<NarrationConfig> parseStrict(const QByteArray& text);

    /// The rules of `trigger`, highest priority first; equal priorities keep document order.
    std::vector<NarrationRule> rulesFor(NarrationTrigger trigger) const;
};

/// Turns a `when` map into condition atoms ("level >= 10"), appending warnings for unusable entries.
void normalizeWhenMap(const YamlValue& map, QStringList& conditions, const QString& ruleId, QStringList& warnings);

/// An integer, or a text holding one; anything else (a real too) gives `fallback`.
qint64 yamlAsInt(const YamlValue* value, qint64 fallback);
/// A list's text items or one text, trimmed, without empty ones.
QStringList yamlAsStringList(const YamlValue* value);

}  // namespace companion
