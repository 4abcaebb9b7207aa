/*
 * Exercises the engine's C interface from C++ against a real engine running the test application
 * library. The fixture creates an engine for each test, borrows its messenger and destroys the
 * engine afterwards, which ends the messenger's use too. Messages go both ways: from the engine's
 * C++ messenger to a C callback, and from the C interface towards the application. Replies come
 * back later, so each test has to pump until its reply has arrived before checking it.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/engine.h"
#include "engine/method_channel.h"
#include "pump.h"
#include "virnak_engine.h"

namespace {

using engine_test::pumpUntil;

/// A plug-in written against the C interface only: it answers every message with its bytes reversed.
void reverseHandler(VirnakMessengerRef messenger, const char*, const uint8_t* message, size_t size,
                    VirnakMessageResponseRef response, void*) {
    // The message is raw bytes with a length and no terminator, so the size must be passed along.
    std::string reversed(reinterpret_cast<const char*>(message), size);
    reversed.assign(reversed.rbegin(), reversed.rend());
    virnak_messenger_send_response(messenger, response, reinterpret_cast<const uint8_t*>(reversed.data()),
                                   reversed.size());
}

class CMessenger : public testing::Test {
protected:
    void SetUp() override {
        properties.app_library_path = VIRNAK_TEST_APP_LIBRARY;
        engine = virnak_engine_create(&properties);
        ASSERT_NE(engine, nullptr);
        messenger = virnak_engine_get_messenger(engine);
    }
    void TearDown() override { virnak_engine_destroy(engine); }

    VirnakEngineProperties properties{};
    VirnakEngineRef engine = nullptr;
    VirnakMessengerRef messenger = nullptr;
};

TEST_F(CMessenger, callbackAnswersTheApplication) {
    virnak_messenger_set_callback(messenger, "virnak/reverse", reverseHandler, nullptr);
    // An optional tells "no reply yet" apart from a reply with no bytes.
    std::optional<engine::Bytes> reply;
    engine::Engine::fromRef(engine).messenger().send("virnak/reverse", engine::Bytes{1, 2, 3},
                                                     [&](const engine::Bytes& r) { reply = r; });
    ASSERT_TRUE(pumpUntil([&] { return reply.has_value(); }));
    EXPECT_EQ(*reply, (engine::Bytes{3, 2, 1}));
}

TEST_F(CMessenger, sendWithoutApplicationHandlerGetsAnEmptyReply) {
    struct Seen {
        bool replied = false;
        // The start value of 99 makes sure that the zero checked below was written by the reply.
        size_t size = 99;
    } seen;
    const uint8_t byte = 7;
    ASSERT_TRUE(virnak_messenger_send(
        messenger, "virnak/none", &byte, 1,
        [](const uint8_t*, size_t size, void* data) {
            // A C callback can't capture, so its state travels through the user data pointer. The
            // struct must outlive the reply, which the pumping below ensures.
            auto* s = static_cast<Seen*>(data);
            s->replied = true;
            s->size = size;
        },
        &seen));
    ASSERT_TRUE(pumpUntil([&] { return seen.replied; }));
    EXPECT_EQ(seen.size, 0u);
}

TEST_F(CMessenger, nullArgumentsAreRefusedWithoutACrash) {
    EXPECT_FALSE(virnak_messenger_send(nullptr, "x", nullptr, 0, nullptr, nullptr));
    EXPECT_FALSE(virnak_messenger_send(messenger, nullptr, nullptr, 0, nullptr, nullptr));
    EXPECT_EQ(virnak_engine_create(nullptr), nullptr);
    EXPECT_EQ(virnak_engine_get_plugin_registrar(engine, nullptr), nullptr);
    virnak_view_controller_destroy(nullptr);
    // Without a monitor the answer is 96, the standard DPI of Windows at 100 % scaling.
    EXPECT_EQ(virnak_monitor_get_dpi(nullptr), 96u);
}

}  // namespace
