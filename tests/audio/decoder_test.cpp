/*
 * Checks decoding of audio files from raw bytes to float samples, against short test tones whose
 * rate, channels, length and pitch are known. Bytes are read first, then go either to a decode of
 * the whole file or to a decoder read piece by piece, and the two results must agree. The
 * remaining tests cover the limits on file size and sample count, input that is not audio, and a
 * file cut in half. Failures are expected as an empty result plus a text in the error string, not
 * as an exception.
 */
#include "audio/decoder.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>

#include "audio/sound.h"
#include "support/audio_test_support.h"

namespace {

struct FixtureCase {
    const char* name;
    int rate;
    int channels;
    double seconds;
    int frequency;
};

// GoogleTest finds this by argument lookup, so a failing case is reported by its file name and not
// as a dump of the struct's bytes.
void PrintTo(const FixtureCase& c, std::ostream* os) {
    *os << c.name;
}

class DecodeFixture : public ::testing::TestWithParam<FixtureCase> {};

TEST_P(DecodeFixture, decodesWholeFileWithItsRateChannelsLengthAndPitch) {
    const auto& c = GetParam();
    std::string error;
    auto sound = audio::SampleSound::load(audio_test::fixture(c.name), error);
    ASSERT_TRUE(sound) << error;
    const auto& pcm = sound->pcm();
    EXPECT_EQ(pcm.sampleRate, c.rate);
    EXPECT_EQ(pcm.channels, c.channels);
    // Gapless decoding keeps the encoder's padding out: the length is the tone's, within a frame's slack.
    EXPECT_NEAR(static_cast<double>(pcm.frames()) / pcm.sampleRate, c.seconds, 0.03);
    // Samples are interleaved, so stepping by the channel count picks out the first channel:
    // indexes 0, 2, 4 for stereo, and each sample for mono.
    std::vector<float> first;
    for (std::size_t i = 0; i < pcm.samples.size(); i += static_cast<std::size_t>(pcm.channels))
        first.push_back(pcm.samples[i]);
    // A tone crosses zero upward once per period, so 440 Hz for 0.5 s should give 220 crossings
    // and the 1000 Hz blip of 0.05 s should give 50.
    EXPECT_NEAR(audio_test::upwardCrossings(first), c.frequency * c.seconds, 3);
    EXPECT_NEAR(audio_test::peak(first), 0.5f, 0.08f);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, DecodeFixture,
                         ::testing::Values(FixtureCase{"tone_440.mp3", 44100, 1, 1.0, 440},
                                           FixtureCase{"tone_440.ogg", 44100, 1, 1.0, 440},
                                           FixtureCase{"stereo_22k.mp3", 22050, 2, 0.5, 440},
                                           FixtureCase{"stereo_22k.ogg", 22050, 2, 0.5, 440},
                                           FixtureCase{"blip.ogg", 44100, 1, 0.05, 1000}));

TEST(Decoder, streamedDecodingGivesTheSameFramesAsWholeDecodingAndRestartsAfterRewind) {
    for (const char* name : {"tone_220.ogg", "tone_220.mp3"}) {
        SCOPED_TRACE(name);
        std::string error;
        auto bytes = audio::readFileBytes(audio_test::fixture(name), error);
        ASSERT_TRUE(bytes) << error;
        const auto whole = audio::decodeAll(*bytes, error);
        ASSERT_TRUE(whole) << error;
        auto decoder = audio::openDecoder(*bytes, error);
        ASSERT_TRUE(decoder) << error;
        std::vector<float> streamed(whole->samples.size() + 100);
        std::size_t got = 0;
        while (std::size_t n = decoder->read(streamed.data() + got, 300)) got += n;
        // The count is in frames but also served as an offset into the sample buffer, which
        // matches only for mono, so a stereo fixture cannot simply be added to this list.
        ASSERT_EQ(got, whole->frames());
        // Drops the 100 spare elements, since vector equality compares the sizes too.
        streamed.resize(got);
        EXPECT_EQ(streamed, whole->samples);

        // The stream has been read to its end here, so the rewind must bring it back to the first
        // frame and not merely keep its position.
        ASSERT_TRUE(decoder->rewind());
        std::vector<float> again(100);
        ASSERT_EQ(decoder->read(again.data(), 100), 100u);
        EXPECT_TRUE(std::equal(again.begin(), again.end(), whole->samples.begin()));
    }
}

// A sound is decoded whole only within the bound on its samples, all channels counted.
TEST(Decoder, aSoundLongerThanTheBoundIsRefusedWithAReason) {
    for (const char* name : {"tone_440.mp3", "tone_440.ogg", "stereo_22k.mp3", "stereo_22k.ogg"}) {
        SCOPED_TRACE(name);
        std::string error;
        auto bytes = audio::readFileBytes(audio_test::fixture(name), error);
        ASSERT_TRUE(bytes) << error;
        const auto whole = audio::decodeAll(*bytes, error);
        ASSERT_TRUE(whole) << error;
        const std::size_t samples = whole->samples.size();
        struct Case {
            std::size_t maxSamples;
            bool ok;
        };
        // The bound is inclusive: exactly the sound's sample count passes and one less is refused.
        // Zero is a real bound that refuses the sound, not a way to ask for no limit.
        for (const Case c : {Case{samples, true}, Case{samples - 1, false}, Case{0, false}}) {
            SCOPED_TRACE(c.maxSamples);
            // The refusal text is compared in full, so text left by the previous case must not
            // linger.
            error.clear();
            const auto bounded = audio::decodeAll(*bytes, error, c.maxSamples);
            ASSERT_EQ(bounded.has_value(), c.ok);
            if (bounded)
                EXPECT_EQ(bounded->samples, whole->samples);
            else
                EXPECT_EQ(error, "longer than " + std::to_string(c.maxSamples) + " samples");
        }
    }
}

TEST(Decoder, aFileLargerThanTheBoundIsNotRead) {
    QTemporaryDir dir;
    struct Case {
        std::size_t size;
        bool ok;
    };
    for (const Case c : {Case{audio::kMaxSoundFileBytes, true}, Case{audio::kMaxSoundFileBytes + 1, false}}) {
        SCOPED_TRACE(c.size);
        // The path is the same for both sizes, so the file is truncated on opening, and the inner
        // block closes it before it is read back.
        const std::string path = dir.filePath("big.ogg").toStdString();
        {
            std::ofstream file(path, std::ios::binary | std::ios::trunc);
            // Seeking to size - 1 and writing a single byte gives a file of exactly that size
            // without writing the rest.
            file.seekp(static_cast<std::streamoff>(c.size) - 1);
            file.put('x');
        }
        std::string error;
        const auto bytes = audio::readFileBytes(path, error);
        ASSERT_EQ(bytes.has_value(), c.ok) << error;
        if (bytes)
            EXPECT_EQ((*bytes)->size(), c.size);
        else
            EXPECT_NE(error.find("is larger than"), std::string::npos) << error;
    }
}

TEST(Decoder, dataThatIsNotAudioFailsWithAReason) {
    QTemporaryDir dir;
    const std::string garbage = dir.filePath("garbage.mp3").toStdString();
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before it is loaded.
    std::ofstream(garbage) << "this is not an audio file at all";
    // This starts with the capture pattern of an Ogg page, so a check of the first four bytes
    // alone would accept it.
    const std::string fakeOgg = dir.filePath("fake.ogg").toStdString();
    std::ofstream(fakeOgg) << "OggS and then nothing that decodes";

    // The third path is never created, so it covers a failure to read in place of a failure to
    // decode.
    for (const auto& path : {garbage, fakeOgg, dir.filePath("missing.ogg").toStdString()}) {
        std::string error;
        EXPECT_FALSE(audio::SampleSound::load(path, error)) << path;
        EXPECT_FALSE(error.empty()) << path;
        // Cleared so that the streamed load has to supply a reason of its own.
        error.clear();
        EXPECT_FALSE(audio::StreamedSound::load(path, error)) << path;
        EXPECT_FALSE(error.empty()) << path;
    }
}

TEST(Decoder, truncatedFileGivesAtMostWhatItHoldsOrAReason) {
    for (const char* name : {"tone_440.ogg", "tone_440.mp3"}) {
        SCOPED_TRACE(name);
        std::string error;
        auto bytes = audio::readFileBytes(audio_test::fixture(name), error);
        ASSERT_TRUE(bytes) << error;
        auto half = std::make_shared<std::vector<unsigned char>>((*bytes)->begin(),
                                                                 (*bytes)->begin() + (*bytes)->size() / 2);
        // Both outcomes are accepted: a shorter sound, or no sound with a reason. The whole tone
        // lasts a second at 44100 Hz, so half the file must give fewer than 44100 frames.
        const auto pcm = audio::decodeAll(half, error);
        if (pcm) {
            EXPECT_LT(pcm->frames(), 44100u);
        } else {
            EXPECT_FALSE(error.empty());
        }
    }
}

}  // namespace
