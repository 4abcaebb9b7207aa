#pragma once

#include <QByteArray>
#include <cstdint>
#include <vector>

namespace assetgen {

/// PCM at 44.1 kHz, samples -1..1, interleaved when stereo.
struct Pcm {
    int channels = 1;
    std::vector<float> samples;
};

/// MP3, 96 kbit/s constant rate, no encoder tag frame: the same samples give the same bytes.
QByteArray encodeMp3(const Pcm& pcm);
/// Ogg Vorbis with a fixed stream serial number, so the bytes do not change from run to run.
QByteArray encodeOgg(const Pcm& pcm, std::uint32_t serial);

}  // namespace assetgen
