// Fuzz target: a companion reply or stored settings from outside must give intents, a record or an
// error value; never a crash, an escaping exception or an intent outside its ranges.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "base/json.h"
#include "game_data/ai_memory.h"
#include "game_data/auto_potion.h"
#include "game_data/voice_command.h"
#include "services/voice/voice_assistant_reply.h"

namespace {

// Aborting ends the process, which the fuzzer reports together with the input. Unlike assert, it
// also works in builds that define NDEBUG.
void check(bool condition) {
    if (!condition) std::abort();
}

void checkIntent(const game::VoiceIntent& intent) {
    // The range is half open: 0 is allowed and 360 is not, so a full turn has to arrive as 0.
    if (intent.directionDeg) check(*intent.directionDeg >= 0 && *intent.directionDeg < 360);
    check(intent.count >= 1 && intent.count <= 99);
    // Ties the two fields in both directions: an unknown action carries exactly one error, and a
    // known action never has exactly one.
    check((intent.action == game::VoiceAction::unknown) == (intent.errors.size() == 1));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString text = QString::fromUtf8(bytes);
    // The same text serves as the reply and as the utterance, so one input exercises both
    // parameters.
    if (const auto intents = game::parseVoiceCommand(text, text); intents.ok()) {
        check(!intents->empty());
        for (const auto& intent : *intents) checkIntent(intent);
    }
    if (const auto result = game::parseAssistant(text, text); result.ok()) {
        // Only the command route may carry intents; with another route the list must be empty.
        check(result->route == QLatin1String("command") || result->intents.empty());
        for (const auto& intent : result->intents) checkIntent(intent);
    }
    // The parser gets the raw bytes instead of text, because fromUtf8 has already replaced invalid
    // sequences there.
    if (const auto json = base::json::parse(bytes)) {
        if (const auto settings = game::AutoPotionSettings::fromJson(*json); settings.ok())
            check(settings->hpThresholdPct >= 5 && settings->hpThresholdPct <= 95);
        if (const auto memory = game::AiMemory::fromJson(*json); memory.ok()) {
            // What was read must survive a round trip: writing it out and reading it again has to
            // succeed and give an equal record.
            const auto again = game::AiMemory::fromJson(memory->toJson());
            check(again.ok() && *again == *memory);
        }
    }
    return 0;
}
