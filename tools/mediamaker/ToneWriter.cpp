/*
 * Encodes a sine tone or a melody into an Ogg Vorbis file with libvorbis. WriteTone checks the
 * settings and sets up a VorbisEncoder in order: info, VBR encoding, comment, analysis and block,
 * then the Ogg stream. It opens the file and flushes the three header packets, then feeds mono
 * samples, copied to every channel, in blocks of at most BLOCK_FRAMES. After each block, Drain
 * turns finished analysis blocks into packets and writes the full pages. A melody is rendered
 * whole by MelodySamples beforehand, while a plain tone is computed sample by sample; a final
 * empty write ends the stream before the last drain and flush.
 */
#include "ToneWriter.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

namespace {

// Frames asked of vorbis_analysis_buffer per block; the last block takes only what is left.
constexpr int BLOCK_FRAMES = 1024;
constexpr double PI = 3.14159265358979323846;

// Lets FilePtr close the file on every early return from WriteTone.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// True only when the page header and body are both written whole; a short write of either fails
// the page.
bool WritePage(std::FILE* file, const ogg_page& page) {
    return std::fwrite(page.header, 1, page.header_len, file) == static_cast<std::size_t>(page.header_len) &&
           std::fwrite(page.body, 1, page.body_len, file) == static_cast<std::size_t>(page.body_len);
}

// The libvorbis encoder state, torn down in the reverse order of set-up.
struct VorbisEncoder {
    vorbis_info info{};
    vorbis_comment comment{};
    vorbis_dsp_state dsp{};
    vorbis_block block{};
    ogg_stream_state stream{};
    // Each flag is set right after its part is initialised, so the destructor clears only what an
    // early return had already set up.
    bool infoReady = false, analysisReady = false, streamReady = false;

    // Clears in reverse order of set-up: the stream, then the block before the dsp state it
    // belongs to, then comment and info.
    ~VorbisEncoder() {
        if (streamReady) ogg_stream_clear(&stream);
        if (analysisReady) {
            vorbis_block_clear(&block);
            vorbis_dsp_clear(&dsp);
        }
        vorbis_comment_clear(&comment);
        if (infoReady) vorbis_info_clear(&info);
    }
};

// Moves every finished packet of the analysis into the stream and writes the pages that fill up.
bool Drain(VorbisEncoder& enc, std::FILE* file) {
    ogg_packet packet;
    ogg_page page;
    // blockout returns 1 while the analysis holds a complete block; each is analysed and handed to
    // the bitrate manager, which may release zero or more packets.
    while (vorbis_analysis_blockout(&enc.dsp, &enc.block) == 1) {
        vorbis_analysis(&enc.block, nullptr);
        vorbis_bitrate_addblock(&enc.block);
        while (vorbis_bitrate_flushpacket(&enc.dsp, &packet)) {
            ogg_stream_packetin(&enc.stream, &packet);
            // pageout yields only filled pages, so packets of a partial page wait in the stream
            // for a later call or the final flush.
            while (ogg_stream_pageout(&enc.stream, &page))
                if (!WritePage(file, page)) return false;
        }
    }
    return true;
}

// The melody's samples: each note a sine with its octave, shaped by a short attack and a longer release. A note
// fades out before its end, or, in a loop, rings on past it (wrapping past the track's end into its start).
std::vector<float> MelodySamples(const ToneDesc& desc) {
    // The buffer is the sum of every note's rounded sample count, negative lengths counting as
    // zero; ringing past a note wraps within this length instead of extending it.
    long total = 0;
    for (const auto& note : desc.notes) total += std::lround(std::max(note.second, 0.0) * desc.rate);
    std::vector<float> samples(static_cast<std::size_t>(std::max(total, 0L)), 0.0f);
    if (samples.empty()) return samples;
    long start = 0;
    for (const auto& [frequency, seconds] : desc.notes) {
        const long count = std::lround(std::max(seconds, 0.0) * desc.rate);
        // At 44100 Hz a 0.5 s note gives count 22050, attack 441 samples and release min(13230,
        // 11025) = 11025; looping, it rings for 33075 samples. The 0.6 factor keeps the release
        // shorter than a short note.
        const double attack = 0.01 * desc.rate, release = std::min(0.6 * count, 0.25 * desc.rate);
        const long rings = desc.loop ? count + static_cast<long>(release) : count;
        // A rest (frequency 0 or below) adds nothing but still moves start on by its length.
        for (long i = 0; frequency > 0 && i < rings; ++i) {
            double envelope = i < attack ? i / attack : 1.0;
            // Without loop the fade reaches zero at the note's end; with loop the level holds
            // until count and then falls linearly over release samples.
            if (!desc.loop && count - i < release) envelope = std::min(envelope, (count - i) / release);
            if (desc.loop && i >= count) envelope = std::min(envelope, 1.0 - (i - count) / release);
            const double t = static_cast<double>(i) / desc.rate;
            // The fundamental plus 0.3 of the octave stays within 1.3 in magnitude, so dividing by
            // 1.3 keeps one note within amplitude.
            const double wave = std::sin(2.0 * PI * frequency * t) + 0.3 * std::sin(4.0 * PI * frequency * t);
            // The modulo wraps the looping tail of the last note onto the track's start;
            // overlapping tails add to what is already there.
            samples[static_cast<std::size_t>((start + i) % total)] +=
                static_cast<float>(desc.amplitude * envelope * wave / 1.3);
        }
        // The next note starts where this note's own length ends, not where its ringing ends.
        start += count;
    }
    return samples;
}

} // namespace

bool WriteTone(const std::string& path, const ToneDesc& desc) {
    // The limits are checked before any encoder state exists, so a refusal here needs no clean-up.
    if (desc.seconds < 0 || desc.rate < 1000 || desc.rate > 192000 || desc.channels < 1 || desc.channels > 8) {
        std::fprintf(stderr, "tone: bad settings (rate 1000..192000, channels 1..8, length >= 0)\n");
        return false;
    }
    VorbisEncoder enc;
    vorbis_info_init(&enc.info);
    enc.infoReady = true;
    // Quality 0.5 on the VBR scale; on refusal only info is set up, which infoReady covers.
    if (vorbis_encode_init_vbr(&enc.info, desc.channels, desc.rate, 0.5f) != 0) {
        std::fprintf(stderr, "tone: the encoder refuses %d Hz with %d channels\n", desc.rate, desc.channels);
        return false;
    }
    vorbis_comment_init(&enc.comment);
    vorbis_comment_add_tag(&enc.comment, "ENCODER", "mediamaker");
    vorbis_analysis_init(&enc.dsp, &enc.info);
    vorbis_block_init(&enc.dsp, &enc.block);
    enc.analysisReady = true;
    ogg_stream_init(&enc.stream, 0x746f6e65);
    enc.streamReady = true;

    FilePtr file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        std::fprintf(stderr, "tone: cannot write %s\n", path.c_str());
        return false;
    }

    // The three header packets, flushed so that the audio starts on a fresh page.
    ogg_packet id, comments, codebooks;
    vorbis_analysis_headerout(&enc.dsp, &enc.comment, &id, &comments, &codebooks);
    ogg_stream_packetin(&enc.stream, &id);
    ogg_stream_packetin(&enc.stream, &comments);
    ogg_stream_packetin(&enc.stream, &codebooks);
    ogg_page page;
    while (ogg_stream_flush(&enc.stream, &page))
        if (!WritePage(file.get(), page)) return false;

    // The samples, block by block.
    const std::vector<float> melody = MelodySamples(desc);
    // With notes the length is the rendered melody's and seconds is ignored; otherwise seconds
    // times rate, rounded, e.g. 1.0 s at 44100 Hz gives 44100 frames.
    const long total = desc.notes.empty() ? std::lround(desc.seconds * desc.rate) : static_cast<long>(melody.size());
    // Phase step per sample; the phase comes from the absolute sample index, so blocks join
    // without a jump.
    const double step = 2.0 * PI * desc.frequency / desc.rate;
    long written = 0;
    while (written < total) {
        const int frames = static_cast<int>(std::min<long>(BLOCK_FRAMES, total - written));
        float** buffer = vorbis_analysis_buffer(&enc.dsp, frames);
        for (int i = 0; i < frames; ++i) {
            const double t = static_cast<double>(written + i);
            const float value = desc.notes.empty() ? static_cast<float>(desc.amplitude * std::sin(step * t))
                                                   : melody[static_cast<std::size_t>(written + i)];
            // Every channel gets the same sample.
            for (int c = 0; c < desc.channels; ++c) buffer[c][i] = value;
        }
        vorbis_analysis_wrote(&enc.dsp, frames);
        written += frames;
        if (!Drain(enc, file.get())) return false;
    }
    // Zero frames tells the analysis that no more samples follow, so it releases its last blocks
    // to the drain below.
    vorbis_analysis_wrote(&enc.dsp, 0); // end of stream
    if (!Drain(enc, file.get())) return false;
    // Flushes the pages still short of full, including the one holding the final packet.
    while (ogg_stream_flush(&enc.stream, &page))
        if (!WritePage(file.get(), page)) return false;
    // fflush reports buffered write errors; FilePtr closes the file when the function returns.
    return std::fflush(file.get()) == 0;
}
