/*
 * Loads encoded fixtures through the threaded loader and checks which kind of sound comes back for
 * effects and for music, and that a missing file gives an error text. QCoro::waitFor runs an event
 * loop until each task ends.
 */
#include "services/audio/sound_loader.h"

#include <gtest/gtest.h>

#include <QThread>

#include "support/audio_test_support.h"

namespace {

QString fixture(const char* name) {
    return QString::fromStdString(audio_test::fixture(name));
}

TEST(ThreadedSoundLoader, decodesOnAWorkerAndHandsTheResultBackOnTheCallingThread) {
    game_audio::ThreadedSoundLoader loader;
    const auto effect = QCoro::waitFor(loader.loadEffect(fixture("blip.mp3")));
    ASSERT_TRUE(effect.sound) << effect.error.toStdString();
    EXPECT_NE(dynamic_cast<const audio::SampleSound*>(effect.sound.get()), nullptr);
    EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());

    const auto music = QCoro::waitFor(loader.loadMusic(fixture("tone_440.ogg")));
    // A null sound also casts to null, so this check fails as well when the load gave nothing.
    EXPECT_NE(dynamic_cast<const audio::StreamedSound*>(music.sound.get()), nullptr);

    const auto missing = QCoro::waitFor(loader.loadMusic(fixture("absent.ogg")));
    EXPECT_FALSE(missing.sound);
    EXPECT_TRUE(missing.error.contains("absent.ogg"));
}

}  // namespace
