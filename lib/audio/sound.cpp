/*
 * Offers two kinds of sound behind one reader interface. SampleSound decodes the file once, and
 * its PcmReaders copy from the shared samples; StreamedSound keeps the encoded bytes, and each
 * DecodingReader runs a decoder of its own. In both, open() gives every voice a separate position,
 * so one sound can play several times at once.
 */
#include "audio/sound.h"

#include <algorithm>
#include <cstring>

namespace audio {

namespace {

class PcmReader final : public SoundReader {
public:
    explicit PcmReader(std::shared_ptr<const Pcm> pcm) : pcm_(std::move(pcm)) {}
    int sampleRate() const override { return pcm_->sampleRate; }
    int channels() const override { return pcm_->channels; }
    std::size_t read(float* out, std::size_t frames) override {
        // frame_ never passes frames(), so the subtraction cannot wrap; at the end n is 0 and
        // nothing is copied.
        const std::size_t n = std::min(frames, pcm_->frames() - frame_);
        const auto channels = static_cast<std::size_t>(pcm_->channels);
        std::memcpy(out, pcm_->samples.data() + frame_ * channels, n * channels * sizeof(float));
        frame_ += n;
        return n;
    }
    bool finished() const override { return frame_ >= pcm_->frames(); }
    bool rewind() override {
        frame_ = 0;
        return true;
    }

private:
    std::shared_ptr<const Pcm> pcm_;
    std::size_t frame_ = 0;
};

class DecodingReader final : public SoundReader {
public:
    explicit DecodingReader(std::unique_ptr<Decoder> decoder) : decoder_(std::move(decoder)) {}
    int sampleRate() const override { return decoder_->sampleRate(); }
    int channels() const override { return decoder_->channels(); }
    std::size_t read(float* out, std::size_t frames) override {
        const std::size_t n = decoder_->read(out, frames);
        // A short read is taken as the end. When the last frames exactly fill a request, the end
        // shows only on the next call: 1000 frames read in blocks of 500 finish on the third read,
        // which returns 0.
        if (n < frames) ended_ = true;
        return n;
    }
    bool finished() const override { return ended_; }
    bool rewind() override {
        ended_ = false;
        return decoder_->rewind();
    }

private:
    std::unique_ptr<Decoder> decoder_;
    bool ended_ = false;
};

}  // namespace

std::shared_ptr<SampleSound> SampleSound::load(const std::string& path, std::string& error) {
    auto bytes = readFileBytes(path, error);
    if (!bytes) return nullptr;
    // Decoding happens here in full, so a bad file is reported at load time through `error` and
    // not when a voice starts.
    auto pcm = decodeAll(*bytes, error);
    if (!pcm) return nullptr;
    return std::make_shared<SampleSound>(std::move(*pcm));
}

std::unique_ptr<SoundReader> SampleSound::open() const {
    // Refuses what a voice could not play: no frames, no valid rate, or a channel count other than
    // 1 or 2.
    if (pcm_->frames() == 0 || pcm_->sampleRate <= 0 || pcm_->channels < 1 || pcm_->channels > 2)
        return nullptr;
    return std::make_unique<PcmReader>(pcm_);
}

std::shared_ptr<StreamedSound> StreamedSound::load(const std::string& path, std::string& error) {
    auto bytes = readFileBytes(path, error);
    if (!bytes) return nullptr;
    return fromBytes(std::move(*bytes), error);
}

std::shared_ptr<StreamedSound> StreamedSound::fromBytes(Bytes bytes, std::string& error) {
    // This decoder is opened as a test and dropped at once; open() makes a new one for each voice.
    if (!openDecoder(bytes, error)) return nullptr;
    return std::shared_ptr<StreamedSound>(new StreamedSound(std::move(bytes)));
}

std::unique_ptr<SoundReader> StreamedSound::open() const {
    // The message is dropped, since the interface reports failure only as nullptr.
    std::string error;
    auto decoder = openDecoder(bytes_, error);
    if (!decoder) return nullptr;
    return std::make_unique<DecodingReader>(std::move(decoder));
}

}  // namespace audio
