// Fuzz target: game-knowledge documents from outside must be read strictly or refused, never crash.
#include <QByteArray>
#include <cstddef>
#include <cstdint>

#include "services/voice/game_knowledge.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (const auto record = companion::GameKnowledge::fromJsonText(text)) {
        (void)record->isValid();
        // Limits from outside are never zero or negative.
        if (record->chatMaxTokens < companion::kMinLimit || record->voiceMaxTokens < companion::kMinLimit ||
            record->voiceReplyMaxChars < companion::kMinLimit || record->chatReplyMaxChars < companion::kMinLimit) {
            __builtin_trap();
        }
    }
    return 0;
}
