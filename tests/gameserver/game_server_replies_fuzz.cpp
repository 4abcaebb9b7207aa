// Fuzz target: every reader of what the game server sends (server-function replies, stored settings
// values, session tokens) must read or refuse any text, never crash, and keep its ranges.
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "nakama/session.h"
#include "state/control_settings_values.h"
#include "state/game_server_replies.h"
#include "state/version_gate.h"

namespace {

// Aborting makes the fuzzer report a broken expectation as a crash and keep the input.
void check(bool condition) {
    if (!condition) std::abort();
}

// Tries every settings reader on the same value, whatever setting it was meant for, so each one
// also meets shapes that belong to the others.
void readSettings(const base::json::Json& value) {
    namespace values = state::settings_values;
    // Both the outer result and the value inside it can be empty, so both are tested before the
    // double dereference.
    if (const auto strength = values::lookAheadStrength(value); strength && *strength) {
        check(**strength >= 0 && **strength <= 3);
    }
    if (const auto meters = values::huntMoveRange(value); meters && *meters) check(**meters >= 1 && **meters <= 10);
    (void)values::autoSetupHintDone(value);
    (void)values::autoPotion(value);
    (void)values::quickSlots(value);
    (void)values::flag(value, "enabled");
    (void)values::partyHudDensity(value);
    (void)values::aiMemory(value);
    (void)values::autoCombatSession(value);
    (void)values::placement(value);
    (void)values::autoCombatMode(value);
    (void)values::huntHere(value);
}

}  // namespace

// Feeds the same text to each reader in turn. Bytes that are not valid UTF-8 become replacement
// characters, and a size of 0 gives an empty text that the readers must also cope with.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    if (const auto listing = state::parseCharacterList(text)) {
        // The list reply alone must leave each character at level 1, whatever the text claims.
        for (const auto& character : listing->characters) check(character.level() == 1);
    }
    if (const auto ticket = state::parseEnterTicket(text)) {
        check(ticket->character.createdAt() == 0 && ticket->character.level() == 1);
    }
    // The settings readers take decoded JSON, so they run only when the text decodes to an object.
    if (const auto reply = state::decodeReplyObject(text)) {
        (void)state::ExpeditionReport::fromJson(*reply);
        readSettings(*reply);
    }
    (void)version::parseBootCheckResponse(text);
    (void)state::progressionLevel(text, [](std::int64_t xp) { return xp < 1 ? 1 : 2; });
    (void)version::storeUrlToOpen(text);
    (void)nakama::Session::restore(text, text);
    return 0;
}
