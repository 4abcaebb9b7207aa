#pragma once

#include <memory>
#include <string>

#include "audio/decoder.h"
#include "audio/pcm.h"

namespace audio {

/// One voice's view of a sound: hands out frames in order.
class SoundReader {
public:
    virtual ~SoundReader() = default;
    virtual int sampleRate() const = 0;
    /// 1 or 2.
    virtual int channels() const = 0;
    /// Writes up to `frames` interleaved frames and returns how many. Fewer than asked means that no more
    /// frames are there now; finished() tells whether the sound has ended or is waiting for data.
    virtual std::size_t read(float* out, std::size_t frames) = 0;
    virtual bool finished() const = 0;
    /// Back to the first frame, for looping; false when the sound cannot start again.
    virtual bool rewind() = 0;
};

/// Something that can be played: each playing voice opens its own reader.
class Sound {
public:
    virtual ~Sound() = default;
    /// A new reader at the first frame, or nullptr when the sound cannot be played.
    virtual std::unique_ptr<SoundReader> open() const = 0;
};

/// A sound held fully decoded in memory (short effects).
class SampleSound final : public Sound {
public:
    explicit SampleSound(Pcm pcm) : pcm_(std::make_shared<const Pcm>(std::move(pcm))) {}
    /// Decodes a whole mp3 or ogg file.
    static std::shared_ptr<SampleSound> load(const std::string& path, std::string& error);

    std::unique_ptr<SoundReader> open() const override;
    const Pcm& pcm() const { return *pcm_; }

private:
    std::shared_ptr<const Pcm> pcm_;
};

/// A sound kept encoded in memory and decoded while it plays (music).
class StreamedSound final : public Sound {
public:
    /// Reads the file and checks that it decodes.
    static std::shared_ptr<StreamedSound> load(const std::string& path, std::string& error);
    static std::shared_ptr<StreamedSound> fromBytes(Bytes bytes, std::string& error);

    std::unique_ptr<SoundReader> open() const override;

private:
    explicit StreamedSound(Bytes bytes) : bytes_(std::move(bytes)) {}
    Bytes bytes_;
};

}  // namespace audio
