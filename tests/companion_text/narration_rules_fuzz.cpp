// Fuzz target: narration rule documents from outside must parse with warnings or be refused, never crash.
// Every rule read from them, filled with the document's own values (its recommended landmarks, and its
// texts standing in for the game's), gives lines, goals and notes within a line's length, or nothing.
#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "services/narration/narration_config.h"
#include "services/narration/narration_fill.h"

namespace {

using namespace companion;

void check(bool condition) {
    if (!condition) std::abort();
}

bool withinALine(const std::optional<QString>& text) { return !text || text->size() <= kMaxNarrationLineUnits; }

void checkFill(const NarrationRuleFill& fill) {
    check(withinALine(fill.line) && withinALine(fill.goal) && withinALine(fill.note));
}

/// The game's values as the document's own texts: what a rule says is also what the game holds.
NarrationContext contextFor(const NarrationRule& rule) {
    NarrationContext context;
    context.values = {{"name", rule.id}, {"location", rule.say}, {"level", qint64{12}}, {"hp_percent", 35.5}};
    if (rule.setGoal) context.values.insert("hunt_advice", *rule.setGoal);
    context.flags = {"first_time", "inventory_ready"};
    return context;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const NarrationConfig config = NarrationConfig::parse(text);
    (void)NarrationConfig::parseStrict(text);
    for (int i = 0; i <= static_cast<int>(NarrationTrigger::idle); ++i) {
        for (const NarrationRule& rule : config.rulesFor(static_cast<NarrationTrigger>(i))) {
            const NarrationContext context = contextFor(rule);
            (void)rule.conditionsMet(context);
            if (const std::optional<NarrationFill> fill = fillChosenRule(rule, context)) {
                check(fill->line.size() <= kMaxNarrationLineUnits);
                for (const NarrationRuleFill& goal : fill->goals) checkFill(goal);
            }
            // Each sub-rule too, whatever its conditions, after the rule that it follows.
            NarrationContext own = context;
            if (const auto fill = fillNarrationRule(rule, own)) checkFill(*fill);
            for (const NarrationRule& sub : rule.subRules)
                if (const auto fill = fillNarrationRule(sub, own)) checkFill(*fill);
        }
    }
    return 0;
}
