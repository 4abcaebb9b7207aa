/*
 * Fills a rule and its sub-rules from templates, gathering one joined line and a list of goals.
 * The context is handed from rule to rule in order, so zones set by an accepted rule reach the
 * conditions and templates after it. Each rule is taken whole or not at all.
 */
#include "services/narration/narration_fill.h"

#include "game_data/landmark_catalog.h"

namespace companion {
namespace {

const QString kRecommendZones = QStringLiteral("recommend_zones");
const QString kZoneSeparator = QStringLiteral(", ");

/// A template filled and trimmed; none when it overflows.
std::optional<QString> filled(const QString& templateText, const NarrationContext& context) {
    std::optional<QString> text = substitute(templateText, context);
    if (text) *text = text->trimmed();
    return text;
}

}  // namespace

std::optional<QString> recommendZonesValue(const QStringList& ids) {
    QString value;
    for (const QString& id : ids) {
        const game::Landmark* landmark = game::landmarkById(id);
        const QString& name = landmark != nullptr ? landmark->koName : id;
        const qsizetype separator = value.isEmpty() ? 0 : kZoneSeparator.size();
        // Checked before appending, with the separator's two units included, so the value never
        // grows past the limit.
        if (value.size() + separator + name.size() > kMaxNarrationLineUnits) return std::nullopt;
        if (separator > 0) value += kZoneSeparator;
        value += name;
    }
    return value;
}

std::optional<NarrationRuleFill> fillNarrationRule(const NarrationRule& rule, NarrationContext& context) {
    // Work happens on a copy that replaces the caller's context only once every text has been
    // filled.
    NarrationContext extended = context;
    if (!rule.recommendZones.isEmpty()) {
        const std::optional<QString> zones = recommendZonesValue(rule.recommendZones);
        if (!zones) return std::nullopt;
        extended.values.insert(kRecommendZones, *zones);
    }
    NarrationRuleFill fill;
    if (!rule.say.isEmpty()) {
        const std::optional<QString> line = filled(rule.say, extended);
        if (!line) return std::nullopt;
        fill.line = *line;
    }
    if (rule.setGoal) {
        const std::optional<QString> goal = filled(*rule.setGoal, extended);
        // A rule without a note yields an empty text here, keeping "no note" distinct from the
        // none that signals overflow.
        const std::optional<QString> note =
            rule.setGoalNote ? filled(*rule.setGoalNote, extended) : std::optional<QString>(QString());
        if (!goal || !note) return std::nullopt;
        fill.goal = *goal;
        if (!note->isEmpty()) fill.note = *note;
    }
    context = std::move(extended);
    return fill;
}

std::optional<NarrationFill> fillChosenRule(const NarrationRule& rule, NarrationContext context) {
    std::optional<NarrationRuleFill> first = fillNarrationRule(rule, context);
    if (!first) return std::nullopt;
    NarrationFill out;
    const auto add = [&out](NarrationRuleFill& part) {
        // The line is read before the part is moved into the goals.
        if (!part.line.isEmpty()) out.line += (out.line.isEmpty() ? QString() : QStringLiteral(" ")) + part.line;
        if (part.goal) out.goals.push_back(std::move(part));
    };
    add(*first);
    for (const NarrationRule& sub : rule.subRules) {
        if (!sub.conditionsMet(context)) continue;
        // A sub-rule may fill well and still not fit the joined line, so its context changes stay
        // in this copy until the length check passes.
        NarrationContext next = context;
        std::optional<NarrationRuleFill> part = fillNarrationRule(sub, next);
        // The joining blank counts too: 10 units plus a part of 5 make 16. A sub-rule with only a
        // goal adds nothing and fits even a full line.
        const qsizetype joined = part && !part->line.isEmpty() && !out.line.isEmpty() ? 1 : 0;
        if (!part || out.line.size() + joined + part->line.size() > kMaxNarrationLineUnits) {
            out.refused << sub.id;
            continue;
        }
        context = std::move(next);
        add(*part);
    }
    return out;
}

}  // namespace companion
