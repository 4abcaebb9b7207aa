/*
 * Prints voice intents and assistant results as one line of text when a GoogleTest comparison
 * fails. Optional fields appear only when set, while count, potions, enable, say and errors are
 * printed regardless, so a missing name in the output means nullopt. The printers share the
 * records' namespace, where GoogleTest looks them up.
 */
#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <ostream>

#include "game_data/voice_intent.h"

// Readable failure output for the intent records.
namespace game {

inline void printText(std::ostream* os, const char* name, const std::optional<QString>& text) {
    if (text) *os << ' ' << name << "=\"" << text->toStdString() << '"';
}

inline void PrintTo(const VoiceIntent& i, std::ostream* os) {
    *os << "{action=" << static_cast<int>(i.action);
    printText(os, "location", i.location);
    if (i.directionDeg) *os << " directionDeg=" << *i.directionDeg;
    printText(os, "menuTarget", i.menuTarget);
    if (i.huntHpPotionPct) *os << " huntHpPotionPct=" << *i.huntHpPotionPct;
    if (i.retreatHpPct) *os << " retreatHpPct=" << *i.retreatHpPct;
    printText(os, "potionId", i.potionId);
    *os << " count=" << i.count;
    printText(os, "gearId", i.gearId);
    printText(os, "setId", i.setId);
    printText(os, "slot", i.slot);
    printText(os, "mode", i.mode);
    *os << " potions=[" << i.potions.join(u',').toStdString() << "] enable=" << i.enable << " say=\""
        << i.say.toStdString() << "\" errors=[" << i.errors.join(u'|').toStdString() << "]}";
}

inline void PrintTo(const VoiceAssistantResult& r, std::ostream* os) {
    *os << "{route=" << r.route.toStdString() << " reply=\"" << r.reply.toStdString() << "\" intents=[";
    // Calls the intent printer directly, so nested intents read the same as a lone one; they
    // follow each other without a separator.
    for (const VoiceIntent& i : r.intents) PrintTo(i, os);
    *os << "]}";
}

}  // namespace game
