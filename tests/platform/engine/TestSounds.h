/*
 * Both makers take their samples from Sine at whole frame indices, so a tone starts at phase zero
 * in either format, and Rms measures decoded output against the level SineRms predicts. SineWav
 * copies each header field's bytes in host byte order. SineOgg drives libvorbis and libogg in the
 * order they need: the three header packets on pages of their own, then blocks of audio, then the
 * end-of-stream signal and a final flush.
 */
#pragma once
// Test sounds made in memory: sine tones as 16-bit PCM WAV files and as Ogg Vorbis files, plus RMS measurement of
// interleaved stereo samples.

#include <ogg/ogg.h>
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace testsounds {

inline constexpr double PI = 3.14159265358979323846;

inline float Sine(double amplitude, double hz, int rate, std::int64_t frame) {
    return static_cast<float>(amplitude * std::sin(2.0 * PI * hz * static_cast<double>(frame) / rate));
}

// A mono or stereo 16-bit WAV file of a sine tone; a stereo file carries the tone on the left and its negation on
// the right.
inline std::vector<std::uint8_t> SineWav(double amplitude, double hz, double seconds, int rate = 44100,
                                         int channels = 1) {
    // Frames are rounded: 0.5 s at 44100 Hz gives 22050 frames, and in stereo the data size is
    // 22050 * 2 * 2 = 88200 bytes.
    const auto frames = static_cast<std::uint32_t>(std::lround(seconds * rate));
    const std::uint32_t dataBytes = frames * static_cast<std::uint32_t>(channels) * 2;
    std::vector<std::uint8_t> out;
    auto put = [&](const void* p, std::size_t n) {
        const auto* b = static_cast<const std::uint8_t*>(p);
        out.insert(out.end(), b, b + n);
    };
    auto u32 = [&](std::uint32_t v) { put(&v, 4); };
    auto u16 = [&](std::uint16_t v) { put(&v, 2); };
    put("RIFF", 4);
    // The RIFF size counts everything after this field: "WAVE" (4), the fmt chunk (8 + 16) and the
    // data chunk's header (8) make 36, plus the samples.
    u32(36 + dataBytes);
    put("WAVEfmt ", 8);
    // A 16-byte fmt body follows: format 1 (PCM), channels, rate, bytes per second, bytes per
    // frame and 16 bits per sample.
    u32(16);
    u16(1);
    u16(static_cast<std::uint16_t>(channels));
    u32(static_cast<std::uint32_t>(rate));
    u32(static_cast<std::uint32_t>(rate * channels * 2));
    u16(static_cast<std::uint16_t>(channels * 2));
    u16(16);
    put("data", 4);
    u32(dataBytes);
    for (std::uint32_t i = 0; i < frames; ++i) {
        const float v = Sine(amplitude, hz, rate, i);
        for (int c = 0; c < channels; ++c) {
            // lrint rounds to nearest, ties to even, so a sample of 0.5 gives 16383.5, which
            // becomes 16384.
            const auto s = static_cast<std::int16_t>(std::lrint((c == 0 ? v : -v) * 32767.0));
            put(&s, 2);
        }
    }
    return out;
}

// A mono Ogg Vorbis file of a sine tone.
inline std::vector<std::uint8_t> SineOgg(double amplitude, double hz, double seconds, int rate = 44100) {
    std::vector<std::uint8_t> out;
    auto putPage = [&](const ogg_page& page) {
        out.insert(out.end(), page.header, page.header + page.header_len);
        out.insert(out.end(), page.body, page.body + page.body_len);
    };
    vorbis_info vi;
    vorbis_info_init(&vi);
    // If the encoder refuses these settings, the caller gets an empty vector.
    if (vorbis_encode_init_vbr(&vi, 1, rate, 0.6f) != 0) {
        vorbis_info_clear(&vi);
        return out;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block vb;
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 7);
    ogg_packet header, comments, codebooks;
    // The headers are flushed before any audio so that audio starts on a fresh page.
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    ogg_page page;
    while (ogg_stream_flush(&os, &page)) putPage(page);

    const auto frames = static_cast<std::int64_t>(std::lround(seconds * rate));
    std::int64_t written = 0;
    bool done = false;
    while (!done) {
        // At most 1024 frames are fed per pass; once every frame is written, n is zero and a
        // zero-length write tells the encoder the stream has ended.
        const int n = static_cast<int>(std::min<std::int64_t>(1024, frames - written));
        if (n > 0) {
            float** buffer = vorbis_analysis_buffer(&vd, n);
            for (int i = 0; i < n; ++i) buffer[0][i] = Sine(amplitude, hz, rate, written + i);
            vorbis_analysis_wrote(&vd, n);
            written += n;
        } else {
            vorbis_analysis_wrote(&vd, 0);
        }
        // Each finished block may yield several packets, and pages go out as soon as they fill; a
        // page marked end-of-stream ends the outer loop.
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet)) {
                ogg_stream_packetin(&os, &packet);
                while (ogg_stream_pageout(&os, &page)) {
                    putPage(page);
                    if (ogg_page_eos(&page)) done = true;
                }
            }
        }
        // The pass after the end signal drains every block, so the loop stops even without an
        // end-of-stream page; the flush below writes what is left.
        if (n <= 0) done = true;
    }
    while (ogg_stream_flush(&os, &page)) putPage(page);
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

// RMS of one channel (0 left, 1 right) of interleaved stereo frames [from, to).
inline double Rms(const std::vector<float>& stereo, int channel, std::size_t from = 0, std::size_t to = SIZE_MAX) {
    // The default end means every frame; an empty or inverted range returns 0 rather than dividing
    // by zero.
    to = std::min(to, stereo.size() / 2);
    if (from >= to) return 0.0;
    double sum = 0.0;
    for (std::size_t i = from; i < to; ++i) sum += double(stereo[i * 2 + channel]) * stereo[i * 2 + channel];
    // A 0.5 amplitude sine measured over whole periods gives about 0.354, as SineRms(0.5) does.
    return std::sqrt(sum / double(to - from));
}

// RMS that a sine of this amplitude has.
inline double SineRms(double amplitude) { return amplitude / std::sqrt(2.0); }

} // namespace testsounds
