/* What tests ask of the test engine besides the engine's own interface. The engine keeps a
 * record of what its host did, one line per event ("registrar <name>", "frame <n> visible=<0|1>",
 * ...); with the environment variable VIRNAK_TEST_ENGINE_RECORD set to a file name it also
 * appends each line to that file. VIRNAK_TEST_ENGINE_DPI sets the DPI it reports for every
 * monitor. Messages the host sends are recorded as "send on <channel> <hex>", the host's answers
 * to messages of the application as "response on <channel> <hex|empty>". */
#ifndef VIRNAK_TEST_ENGINE_CONTROL_H_
#define VIRNAK_TEST_ENGINE_CONTROL_H_

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The record so far, lines ended by '\n'; valid until the next call into the engine. */
const char* virnak_test_engine_record(void);
void virnak_test_engine_clear_record(void);
/* Adds a line to the record (used by the test application). */
void virnak_test_engine_note(const char* line);

/* The DPI reported for every monitor; 0 reports the monitor's own. */
void virnak_test_engine_set_dpi(uint32_t dpi);

/* From now on the engine handles `message` of the host's top-level window with `result`. */
void virnak_test_engine_claim_message(uint32_t message, intptr_t result);
void virnak_test_engine_release_messages(void);

/* While set, messages the host sends are taken, as by an application that listens, and held
 * until answered; while clear (the start), the engine refuses them. Clearing drops held ones. */
void virnak_test_engine_hold_messages(bool hold);
/* Answers the oldest held message with `reply` (may be empty); false when none is held. */
bool virnak_test_engine_reply(const uint8_t* reply, size_t reply_size);
/* Delivers `message` from the application to the host's handler of `channel` on the latest
 * engine's messenger; false when the host set none. */
bool virnak_test_engine_send_to_host(const char* channel, const uint8_t* message, size_t message_size);

#ifdef __cplusplus
}
#endif

#endif /* VIRNAK_TEST_ENGINE_CONTROL_H_ */
