/*
 * Turns float PCM into finished MP3 or Ogg Vorbis bytes held in memory. Both encoders derive the
 * frame count by dividing the sample count by `channels`, so that must be at least 1. The MP3 path
 * hands LAME the whole clip in one call, while the Ogg path feeds the clip in chunks and collects
 * pages as they fill. Each call has its own encoder state; only the lock around the LAME set-up is
 * shared between calls.
 */
#include "audio_encode.h"

#include <lame/lame.h>
#include <ogg/ogg.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <stdexcept>

namespace assetgen {
namespace {

constexpr int kEncodeRate = 44100;

// Clamping comes before scaling because a value past full scale would not fit a short: 1.5 becomes
// 32767, just as 1.0 does, and -1.0 becomes -32767.
short toShort(float v) {
    return static_cast<short>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
}

// With `flush` false only pages that are full enough are taken; with it true the remainder is
// forced out as well. A page points into memory owned by the stream, so its bytes are copied
// before the next call.
void appendPages(ogg_stream_state& os, QByteArray& out, bool flush) {
    ogg_page page;
    while (flush ? ogg_stream_flush(&os, &page) != 0 : ogg_stream_pageout(&os, &page) != 0) {
        out.append(reinterpret_cast<const char*>(page.header), page.header_len);
        out.append(reinterpret_cast<const char*>(page.body), page.body_len);
    }
}

}  // namespace

QByteArray encodeMp3(const Pcm& pcm) {
    // The encoder's shared tables are set up on first use; keep set-ups apart.
    static std::mutex setupMutex;
    lame_global_flags* gf = nullptr;
    {
        const std::lock_guard lock(setupMutex);
        gf = lame_init();
        lame_set_in_samplerate(gf, kEncodeRate);
        lame_set_out_samplerate(gf, kEncodeRate);
        lame_set_num_channels(gf, pcm.channels);
        lame_set_mode(gf, pcm.channels == 1 ? MONO : JOINT_STEREO);
        lame_set_brate(gf, 96);
        lame_set_quality(gf, 5);
        lame_set_bWriteVbrTag(gf, 0);
        if (lame_init_params(gf) < 0) {
            lame_close(gf);
            throw std::runtime_error("MP3 encoder set-up failed");
        }
    }
    // Integer division drops an incomplete last frame: 7 stereo samples give 3 frames.
    const int frames = static_cast<int>(pcm.samples.size()) / pcm.channels;
    std::vector<short> left(static_cast<std::size_t>(frames));
    std::vector<short> right(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        left[static_cast<std::size_t>(i)] = toShort(pcm.samples[static_cast<std::size_t>(i * pcm.channels)]);
        // The last channel of the frame goes to the right. In mono that is the same sample as the
        // left; in stereo, frame 3 reads samples 6 and 7.
        right[static_cast<std::size_t>(i)] =
            toShort(pcm.samples[static_cast<std::size_t>(i * pcm.channels + pcm.channels - 1)]);
    }
    // Holds the encoded clip and the flushed tail: 44100 frames give 55125 + 14400 = 69525 bytes.
    std::vector<unsigned char> buffer(static_cast<std::size_t>(frames) * 5 / 4 + 7200 * 2);
    const int written = lame_encode_buffer(gf, left.data(), right.data(), frames, buffer.data(),
                                           static_cast<int>(buffer.size()));
    // A negative result is an error code, so it must be caught before it serves as an offset into
    // the buffer.
    if (written < 0) {
        lame_close(gf);
        throw std::runtime_error("MP3 encoding failed");
    }
    const int flushed =
        lame_encode_flush(gf, buffer.data() + written, static_cast<int>(buffer.size()) - written);
    lame_close(gf);
    if (flushed < 0) throw std::runtime_error("MP3 encoding failed");
    return QByteArray(reinterpret_cast<const char*>(buffer.data()), written + flushed);
}

QByteArray encodeOgg(const Pcm& pcm, std::uint32_t serial) {
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, pcm.channels, kEncodeRate, 0.3f) != 0)
        throw std::runtime_error("Vorbis set-up failed");
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block vb;
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    // The mask clears the top bit so the serial stays non-negative as an int: 0x80000001 becomes
    // 1.
    ogg_stream_init(&os, static_cast<int>(serial & 0x7fffffff));

    QByteArray out;
    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    // The forced flush ends the header page here, so audio begins on a fresh page as Ogg Vorbis
    // requires.
    appendPages(os, out, true);

    // Must run after each `vorbis_analysis_wrote`, to move every block that is ready into the
    // stream.
    const auto drain = [&] {
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet) != 0) {
                ogg_stream_packetin(&os, &packet);
                appendPages(os, out, false);
            }
        }
    };
    const int frames = static_cast<int>(pcm.samples.size()) / pcm.channels;
    constexpr int kChunk = 4096;
    for (int at = 0; at < frames; at += kChunk) {
        const int count = std::min(kChunk, frames - at);
        float** buffer = vorbis_analysis_buffer(&vd, count);
        for (int i = 0; i < count; ++i) {
            for (int c = 0; c < pcm.channels; ++c) {
                // Splits the interleaved samples by channel: stereo frame 10, channel 1, reads
                // sample 21.
                buffer[c][i] = pcm.samples[static_cast<std::size_t>((at + i) * pcm.channels + c)];
            }
        }
        vorbis_analysis_wrote(&vd, count);
        drain();
    }
    // A count of zero marks the end of the input, which lets the last `drain` receive the closing
    // blocks.
    vorbis_analysis_wrote(&vd, 0);
    drain();
    appendPages(os, out, true);

    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

}  // namespace assetgen
