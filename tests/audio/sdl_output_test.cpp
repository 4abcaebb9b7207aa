/*
 * Runs the engine on its default SDL output, where a device thread and not the test drives the
 * mix, and checks start, natural end, shutdown, reopening and a failed start.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "support/audio_test_support.h"

namespace {

// Uses SDL's dummy audio driver, which pulls the mix on its own thread in real time.
TEST(SdlOutput, deviceThreadPullsTheMixUntilASoundEnds) {
    // Has to be set before init, since SDL reads the variable when it opens its audio system; the
    // 1 replaces a value already present.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    audio::Engine engine;
    std::string error;
    ASSERT_TRUE(engine.init(error)) << error;
    EXPECT_GT(engine.sampleRate(), 0);
    const auto h = engine.play(audio_test::sampleSound(audio_test::constant(0.5f, 4410)));
    ASSERT_TRUE(engine.isValidVoiceHandle(h));
    // The voice ends on another thread, so the test polls for it. The deadline turns a stalled
    // device into a failure instead of an endless wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (engine.isValidVoiceHandle(h) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(engine.isValidVoiceHandle(h));
    engine.deinit();
    EXPECT_FALSE(engine.isInitialized());
    ASSERT_TRUE(engine.init(error)) << "the device opens again after deinit: " << error;
}

TEST(SdlOutput, unknownDriverFailsInitWithAReason) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    audio::Engine engine;
    std::string error;
    EXPECT_FALSE(engine.init(error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(engine.isInitialized());
    // Restores the dummy driver for tests that run later in the same process.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

}  // namespace
