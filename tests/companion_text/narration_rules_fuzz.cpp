// Fuzz target: narration rule documents from outside must parse with warnings or be refused, never crash;
// the rules read from them must evaluate and fill their lines without failing.
#include <QByteArray>
#include <cstddef>
#include <cstdint>

#include "services/narration/narration_config.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const companion::NarrationConfig config = companion::NarrationConfig::parse(text);
    (void)companion::NarrationConfig::parseStrict(text);
    companion::NarrationContext context;
    context.values = {{"level", qint64{12}}, {"location", QString("강남")}, {"hp_percent", 35.5}};
    context.flags = {"first_time"};
    for (int i = 0; i <= static_cast<int>(companion::NarrationTrigger::idle); ++i) {
        for (const auto& rule : config.rulesFor(static_cast<companion::NarrationTrigger>(i))) {
            (void)rule.conditionsMet(context);
            (void)companion::substitute(rule.say, context);
            for (const auto& sub : rule.subRules) (void)sub.conditionsMet(context);
        }
    }
    return 0;
}
