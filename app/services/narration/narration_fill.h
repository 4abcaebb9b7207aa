#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "services/narration/narration_config.h"
#include "services/narration/narration_context.h"

namespace companion {

/// What one rule gives when filled in: its line (empty when it says nothing) and its goal with the note.
struct NarrationRuleFill {
    QString line;
    std::optional<QString> goal;
    std::optional<QString> note;
};

/// What the chosen rule gives together with its sub-rules whose conditions hold.
struct NarrationFill {
    QString line;                           // the rules' lines joined by blanks
    std::vector<NarrationRuleFill> goals;   // the rules that set a goal, in rule order
    QStringList refused;                    // ids of sub-rules left out for length
};

/// The value of the placeholder {recommend_zones}: each id replaced by its landmark's Korean name (the id
/// itself when no landmark has it), joined by ", "; none when it would pass a line's length.
std::optional<QString> recommendZonesValue(const QStringList& ids);

/// Fills in one rule. Its recommend_zones value goes into `context` first, where the rules applied after it
/// see it too; then its line, goal and note are filled and trimmed. None when that value or a filled text
/// would pass a line's length: the rule is refused and `context` stays as it was.
std::optional<NarrationRuleFill> fillNarrationRule(const NarrationRule& rule, NarrationContext& context);

/// Fills in the chosen rule and then each of its sub-rules whose conditions hold. A sub-rule that cannot
/// be filled, or whose line would take the joined line past a line's length, is left out whole (its goal
/// too); none when the chosen rule itself cannot be filled.
std::optional<NarrationFill> fillChosenRule(const NarrationRule& rule, NarrationContext context);

}  // namespace companion
