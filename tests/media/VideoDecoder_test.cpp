/*
 * Tests VideoDecoder on Ogg video held in memory. ReadHeaders opens the video and reports the
 * picture size. Each Decode(clock, texture) then decodes frames until one is due at or after the
 * clock and writes that frame's picture into the texture. Helpers read fixture files, split them
 * into pages with libogg and reassemble them into multiplexed or damaged inputs, and PictureIs
 * checks a texture's pixels through the test engine. Further tests cover colour conversion,
 * dropped frames, the post-processing level that follows load, and input that fails to open or
 * breaks mid-stream.
 */
#include "media/VideoDecoder.h"

#include "media/MediaTestEngine.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The Ogg pages of a file, in order.
std::vector<std::vector<std::uint8_t>> Pages(const std::vector<std::uint8_t>& bytes) {
    std::vector<std::vector<std::uint8_t>> pages;
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    // All bytes go into the sync buffer in one piece, so the loop below can pull out every
    // complete page without feeding more.
    char* buffer = ogg_sync_buffer(&sync, static_cast<long>(bytes.size()));
    std::copy(bytes.begin(), bytes.end(), buffer);
    ogg_sync_wrote(&sync, static_cast<long>(bytes.size()));
    ogg_page page;
    while (ogg_sync_pageout(&sync, &page) == 1) {
        // The page's header and body point into the sync buffer, which ogg_sync_clear frees. Each
        // page is therefore copied out, header then body, giving the same bytes as in the file.
        std::vector<std::uint8_t> one(page.header, page.header + page.header_len);
        one.insert(one.end(), page.body, page.body + page.body_len);
        pages.push_back(std::move(one));
    }
    ogg_sync_clear(&sync);
    return pages;
}

// A file with a sound stream beside the video, as Ogg multiplexes them: both beginning pages first (the sound's
// before the video's), then the rest of both interleaved.
std::vector<std::uint8_t> MuxWithSound(const std::vector<std::uint8_t>& video, const std::vector<std::uint8_t>& sound) {
    const auto v = Pages(video), a = Pages(sound);
    std::vector<std::uint8_t> out;
    auto append = [&out](const std::vector<std::uint8_t>& page) { out.insert(out.end(), page.begin(), page.end()); };
    append(a[0]);
    append(v[0]);
    // The loop runs to the larger page count, so once the shorter stream runs out, the longer
    // one's remaining pages follow alone.
    for (std::size_t i = 1; i < std::max(a.size(), v.size()); ++i) {
        if (i < a.size()) append(a[i]);
        if (i < v.size()) append(v[i]);
    }
    return out;
}

// The colours of the generated clip, one per frame at 10 frames per second, 40 x 24 pixels.
const std::uint32_t CLIP_COLOURS[] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
constexpr int CLIP_W = 40, CLIP_H = 24;

class VideoDecoderTest : public MediaEngineTest {
protected:
    // Indexes row-major with the texture's own width, so it also reads textures larger than the
    // picture.
    std::uint32_t Pixel(HTEXTURE tex, int x, int y) {
        const TextureData* data = engine->GetTextureData(tex);
        return data->pixels[static_cast<std::size_t>(y * data->width + x)];
    }
    // Every pixel of the picture area within `tolerance` of the RGB colour, with full alpha.
    ::testing::AssertionResult PictureIs(HTEXTURE tex, std::uint32_t rgb, int tolerance = 3) {
        for (int y = 0; y < CLIP_H; ++y)
            for (int x = 0; x < CLIP_W; ++x) {
                const std::uint32_t p = Pixel(tex, x, y);
                bool near = (p >> 24) == 0xFF;
                // Shifts 0, 8 and 16 are the blue, green and red bytes. The first pixel that is
                // off is reported with its position and value.
                for (int shift : {0, 8, 16}) {
                    const int got = static_cast<int>((p >> shift) & 0xFF), want = static_cast<int>((rgb >> shift) & 0xFF);
                    near = near && std::abs(got - want) <= tolerance;
                }
                if (!near) {
                    char text[96];
                    std::snprintf(text, sizeof text, "pixel (%d, %d) is %08X, want ~%06X", x, y, p, rgb);
                    return ::testing::AssertionFailure() << text;
                }
            }
        return ::testing::AssertionSuccess();
    }
};

// Luma 16 gives (16 - 15) * 1.16394 = 1.16, stored as 1. Luma 235 gives 220 * 1.16394 = 256.1,
// clamped to 255, and luma 15 or below gives 0.
TEST_F(VideoDecoderTest, ConvertsStudioRangeYCbCrWithLumaOffset15) {
    // The ends of the luma range with neutral chroma.
    EXPECT_EQ(VideoDecoder::YCbCrToPixel(16, 128, 128), 0xFF010101u);
    EXPECT_EQ(VideoDecoder::YCbCrToPixel(235, 128, 128), 0xFFFFFFFFu);
    EXPECT_EQ(VideoDecoder::YCbCrToPixel(15, 128, 128), 0xFF000000u);
    EXPECT_EQ(VideoDecoder::YCbCrToPixel(0, 128, 128), 0xFF000000u);

    // Against the floating-point BT.601 studio-range inverse (with the same luma offset 15), clamped per channel.
    for (int y : {0, 15, 40, 81, 126, 145, 200, 235, 255})
        for (int cb : {0, 54, 90, 128, 200, 240, 255})
            for (int cr : {0, 34, 110, 128, 180, 240, 255}) {
                // The reference is computed in double, and a tolerance of 1 per channel allows for
                // the decoder's own rounding.
                const double luma = (y - 15) * 1.16394;
                const double r = luma + 1.59594 * (cr - 128);
                const double g = luma - 0.39099 * (cb - 128) - 0.81299 * (cr - 128);
                const double b = luma + 2.01794 * (cb - 128);
                const std::uint32_t p = VideoDecoder::YCbCrToPixel(y, cb, cr);
                SCOPED_TRACE(::testing::Message() << y << "," << cb << "," << cr);
                ASSERT_EQ(p >> 24, 0xFFu);
                EXPECT_NEAR(static_cast<double>((p >> 16) & 0xFF), std::clamp(r, 0.0, 255.0), 1.0);
                EXPECT_NEAR(static_cast<double>((p >> 8) & 0xFF), std::clamp(g, 0.0, 255.0), 1.0);
                EXPECT_NEAR(static_cast<double>(p & 0xFF), std::clamp(b, 0.0, 255.0), 1.0);
            }

    // In memory the bytes are B, G, R, 255.
    const std::uint32_t red = VideoDecoder::YCbCrToPixel(81, 90, 240);
    // For (81, 90, 240): luma is 66 * 1.16394 = 76.8, red is 76.8 + 1.59594 * 112 = 255.6 and
    // clamps to 255, green is about 0.6 and blue about 0.1, so the checks allow up to 2 from each
    // end.
    unsigned char bytes[4];
    std::memcpy(bytes, &red, 4);
    EXPECT_LE(bytes[0], 2);
    EXPECT_LE(bytes[1], 2);
    EXPECT_GE(bytes[2], 253);
    EXPECT_EQ(bytes[3], 0xFF);
}

TEST_F(VideoDecoderTest, ClipDecodesFrameByFrameAtItsTimes) {
    VideoDecoder decoder(ReadBytes(MediaFixture("four_colours.ogv")));
    std::string error;
    ASSERT_TRUE(decoder.ReadHeaders(&error)) << error;
    EXPECT_EQ(decoder.GetPictureWidth(), CLIP_W);
    EXPECT_EQ(decoder.GetPictureHeight(), CLIP_H);
    EXPECT_TRUE(decoder.IsPictureConvertible());
    const HTEXTURE tex = engine->Texture_Create(CLIP_W, CLIP_H);

    // Frame k is due until (k + 1) / 10 s; the one shown is the first whose time is at or after the clock.
    struct Step {
        float clock;
        int frame;
    };
    // Clock 0.12 is past frame 0's time 0.1 but not frame 1's time 0.2, so frame 1 is shown. Steps
    // are never more than 0.1 apart, so no frame is skipped and the decoded count is always the
    // shown frame plus one.
    const Step steps[] = {{0.02f, 0}, {0.07f, 0}, {0.099f, 0}, {0.12f, 1}, {0.199f, 1}, {0.21f, 2}, {0.29f, 2},
                          {0.33f, 3}, {0.399f, 3}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.clock);
        EXPECT_TRUE(decoder.Decode(s.clock, tex));
        EXPECT_NEAR(decoder.GetFrameTime(), (s.frame + 1) * 0.1, 1e-6);
        EXPECT_EQ(decoder.GetDecodedFrames(), s.frame + 1);
        EXPECT_TRUE(PictureIs(tex, CLIP_COLOURS[s.frame]));
    }
    EXPECT_EQ(decoder.GetDroppedFrames(), 0);
    EXPECT_TRUE(decoder.IsActive());

    // Past the last frame the data runs out: inactive, the last picture stays.
    EXPECT_TRUE(decoder.Decode(0.45f, tex));
    // The call at 0.45 still returns true, and only the next call returns false.
    EXPECT_FALSE(decoder.IsActive());
    EXPECT_FALSE(decoder.Decode(0.5f, tex));
    EXPECT_TRUE(PictureIs(tex, 0xFFFFFF));
}

TEST_F(VideoDecoderTest, SoundTrackBesideTheVideoIsSkipped) {
    VideoDecoder decoder(
        MuxWithSound(ReadBytes(MediaFixture("four_colours.ogv")), ReadBytes(MediaFixture("tone_stereo_22k.ogg"))));
    std::string error;
    ASSERT_TRUE(decoder.ReadHeaders(&error)) << error;
    const HTEXTURE tex = engine->Texture_Create(CLIP_W, CLIP_H);
    for (int frame = 0; frame < 4; ++frame) {
        // Each clock 0.05 + 0.1 * k falls inside frame k, so the four colours must come back in
        // order with the sound pages ignored.
        ASSERT_TRUE(decoder.Decode(0.05f + 0.1f * static_cast<float>(frame), tex));
        EXPECT_TRUE(PictureIs(tex, CLIP_COLOURS[frame])) << frame;
    }
    EXPECT_EQ(decoder.GetDecodedFrames(), 4);
}

// Bytes that are no Ogg page (a damaged stretch, a tag written in front) are skipped wherever they sit, also when
// they lie in the last piece of data fed to the sync layer (the whole of this small clip is one piece).
TEST_F(VideoDecoderTest, BytesBetweenPagesAreSkipped) {
    const auto pages = Pages(ReadBytes(MediaFixture("four_colours.ogv")));
    ASSERT_GE(pages.size(), 3u);
    const std::vector<std::uint8_t> junk(37, 0x5A);
    // Index 0 puts the junk at the very start of the data, and pages.size() - 1 puts it right
    // ahead of the last page.
    for (std::size_t before : {std::size_t{0}, pages.size() - 1}) {
        SCOPED_TRACE(before);
        std::vector<std::uint8_t> bytes;
        for (std::size_t i = 0; i < pages.size(); ++i) {
            if (i == before) bytes.insert(bytes.end(), junk.begin(), junk.end());
            bytes.insert(bytes.end(), pages[i].begin(), pages[i].end());
        }
        VideoDecoder decoder(bytes);
        std::string error;
        ASSERT_TRUE(decoder.ReadHeaders(&error)) << error;
        const HTEXTURE tex = engine->Texture_Create(CLIP_W, CLIP_H);
        for (float clock = 0.05f; clock < 1.0f && decoder.IsActive(); clock += 0.1f) decoder.Decode(clock, tex);
        // All four frames must still be decoded, and the last one shown.
        EXPECT_EQ(decoder.GetDecodedFrames(), 4);
        EXPECT_TRUE(PictureIs(tex, CLIP_COLOURS[3]));
    }
}

TEST_F(VideoDecoderTest, TextureStaysUntilTheClockReachesTheShownFrame) {
    VideoDecoder decoder(ReadBytes(MediaFixture("four_colours.ogv")));
    ASSERT_TRUE(decoder.ReadHeaders());
    const HTEXTURE tex = engine->Texture_Create(CLIP_W, CLIP_H);
    ASSERT_TRUE(decoder.Decode(0.05f, tex));
    // Mark the texture: a decode before the frame's time must not touch it.
    std::uint32_t* pixels = engine->Texture_Lock(tex, false);
    pixels[0] = 0x12345678;
    engine->Texture_Unlock(tex);
    // At 0.09 frame 0, due until 0.1, still covers the clock, so the decoded count stays 1.
    ASSERT_TRUE(decoder.Decode(0.09f, tex));
    EXPECT_EQ(Pixel(tex, 0, 0), 0x12345678u);
    EXPECT_EQ(decoder.GetDecodedFrames(), 1);
}

TEST_F(VideoDecoderTest, LargeStepDecodesLateFramesButConvertsOnlyTheOneReached) {
    VideoDecoder decoder(ReadBytes(MediaFixture("four_colours.ogv")));
    ASSERT_TRUE(decoder.ReadHeaders());
    EXPECT_GT(decoder.GetPostProcessingMaximum(), 0);
    EXPECT_EQ(decoder.GetPostProcessingLevel(), decoder.GetPostProcessingMaximum());
    const HTEXTURE tex = engine->Texture_Create(CLIP_W, CLIP_H);
    // Jumping straight to 0.35 decodes frames 0 to 3, because frame 3 (time 0.4) is the first due
    // at or after it. The three earlier frames count as dropped and are never converted, so only
    // frame 3's white reaches the texture.
    ASSERT_TRUE(decoder.Decode(0.35f, tex));
    EXPECT_EQ(decoder.GetDecodedFrames(), 4);
    EXPECT_EQ(decoder.GetDroppedFrames(), 3);
    EXPECT_TRUE(PictureIs(tex, 0xFFFFFF));
}

// Falling behind lowers the post-processing level one step at a time down to 0; keeping up raises it back to
// the maximum, never past it.
TEST_F(VideoDecoderTest, PostProcessingFollowsWhetherDecodingKeepsUp) {
    VideoDecoder decoder(ReadBytes(MediaFixture("long.ogv")));
    ASSERT_TRUE(decoder.ReadHeaders());
    const int maximum = decoder.GetPostProcessingMaximum();
    ASSERT_GE(maximum, 2);
    const HTEXTURE tex = engine->Texture_Create(32, 32);
    float clock = 0.0f;
    int previous = decoder.GetPostProcessingLevel();
    while (clock < 2.4f) { // 4 updates a second for a 10 fps video: frames are dropped
        clock += 0.25f;
        ASSERT_TRUE(decoder.Decode(clock, tex));
        const int level = decoder.GetPostProcessingLevel();
        // Checked after every call, so a single rise anywhere in the slow phase fails.
        EXPECT_LE(level, previous);
        EXPECT_GE(level, 0);
        previous = level;
    }
    EXPECT_GT(decoder.GetDroppedFrames(), 0);
    EXPECT_EQ(previous, 0);
    while (decoder.IsActive()) { // 60 updates a second: every frame is ready well ahead
        clock += 1.0f / 60.0f;
        decoder.Decode(clock, tex);
        const int level = decoder.GetPostProcessingLevel();
        EXPECT_GE(level, previous);
        EXPECT_LE(level, maximum);
        previous = level;
    }
    // Ending at the maximum means every step lost in the slow phase was regained before the data
    // ran out.
    EXPECT_EQ(previous, maximum);
}

TEST_F(VideoDecoderTest, ColumnsBeyondThePictureStayUntouched) {
    VideoDecoder decoder(ReadBytes(MediaFixture("four_colours.ogv")));
    ASSERT_TRUE(decoder.ReadHeaders());
    constexpr int W = 64, H = 32;
    const HTEXTURE tex = engine->Texture_Create(W, H);
    std::uint32_t* pixels = engine->Texture_Lock(tex, false);
    // The marker's alpha 0x12 can never come from conversion, which always sets alpha 0xFF, so any
    // changed pixel is one the decoder wrote.
    std::fill(pixels, pixels + W * H, 0x12345678u);
    engine->Texture_Unlock(tex);
    ASSERT_TRUE(decoder.Decode(0.05f, tex));
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            // Only the 40 x 24 picture area may change; columns 40..63 and rows 24..31 must keep
            // the marker.
            const bool inside = x < CLIP_W && y < CLIP_H;
            const std::uint32_t p = Pixel(tex, x, y);
            if (inside) ASSERT_NE(p, 0x12345678u) << x << "," << y;
            else ASSERT_EQ(p, 0x12345678u) << x << "," << y;
        }
    // A texture smaller than the picture is never written past its end.
    const HTEXTURE small = engine->Texture_Create(8, 8);
    EXPECT_TRUE(decoder.Decode(0.15f, small));
}

TEST_F(VideoDecoderTest, OtherChromaLayoutsDecodeButLeaveTheTextureAlone) {
    VideoDecoder decoder(ReadBytes(MediaFixture("full_chroma.ogv")));
    ASSERT_TRUE(decoder.ReadHeaders());
    EXPECT_FALSE(decoder.IsPictureConvertible());
    // This clip is reported as not convertible. Decode still returns true and advances the frame
    // count, but the new texture keeps its zero pixels and must not be left locked.
    const HTEXTURE tex = engine->Texture_Create(16, 16);
    for (float clock : {0.05f, 0.15f}) EXPECT_TRUE(decoder.Decode(clock, tex));
    EXPECT_EQ(decoder.GetDecodedFrames(), 2);
    const TextureData* data = engine->GetTextureData(tex);
    for (std::uint32_t p : data->pixels) ASSERT_EQ(p, 0u);
    EXPECT_FALSE(data->locked) << "the lock is given back";
}

TEST_F(VideoDecoderTest, DamagedInputFailsToOpen) {
    const std::vector<std::uint8_t> clip = ReadBytes(MediaFixture("four_colours.ogv"));
    // The clip must exceed 300 bytes so that the 40- and 200-byte cuts below are true prefixes of
    // it.
    ASSERT_GT(clip.size(), 300u);
    std::vector<std::uint8_t> notOgg(5000);
    for (std::size_t i = 0; i < notOgg.size(); ++i) notOgg[i] = static_cast<std::uint8_t>(i * 7 + 3);
    const std::string text = "this is a text file, not a video\n";
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    // Every case must fail in ReadHeaders with a message, leave the decoder inactive and make
    // Decode refuse. The cases cover no data, a stream with no video, bytes that are not Ogg, cuts
    // in the first page or in the headers, and a zero in either part of the frame rate.
    const std::vector<Case> cases = {
        {"no data", {}},
        {"sound only", ReadBytes(MediaFixture("tone_440.ogg"))},
        {"not Ogg", notOgg},
        {"text", std::vector<std::uint8_t>(text.begin(), text.end())},
        {"cut in the first page", std::vector<std::uint8_t>(clip.begin(), clip.begin() + 40)},
        {"cut in the headers", std::vector<std::uint8_t>(clip.begin(), clip.begin() + 200)},
        {"frame-rate numerator 0", ReadBytes(MediaFixture("zero_rate_numerator.ogv"))},
        {"frame-rate denominator 0", ReadBytes(MediaFixture("zero_rate_denominator.ogv"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        VideoDecoder decoder(c.bytes);
        std::string error;
        EXPECT_FALSE(decoder.ReadHeaders(&error));
        EXPECT_FALSE(error.empty());
        EXPECT_FALSE(decoder.IsActive());
        EXPECT_FALSE(decoder.Decode(1.0f, engine->Texture_Create(4, 4)));
    }
}

// Damage after the headers ends the video early, never reads or writes out of bounds.
TEST_F(VideoDecoderTest, DamagedFramesEndTheVideoWithoutHarm) {
    const std::vector<std::uint8_t> clip = ReadBytes(MediaFixture("four_colours.ogv"));
    VideoDecoder probe(clip);
    // The whole clip must open, so a cut below that fails ReadHeaders fails because of the cut and
    // is skipped.
    ASSERT_TRUE(probe.ReadHeaders());
    // Cuts at the last byte, at three quarters and at half. Whatever still opens must go inactive
    // within 1 s of clock and decode at most the clip's 4 frames.
    for (std::size_t cut : {clip.size() - 1, clip.size() * 3 / 4, clip.size() / 2}) {
        VideoDecoder decoder(std::vector<std::uint8_t>(clip.begin(), clip.begin() + static_cast<long>(cut)));
        if (!decoder.ReadHeaders()) continue;
        const HTEXTURE tex = engine->Texture_Create(CLIP_W, CLIP_H);
        for (float clock = 0.05f; clock < 1.0f && decoder.IsActive(); clock += 0.05f) decoder.Decode(clock, tex);
        EXPECT_FALSE(decoder.IsActive());
        EXPECT_LE(decoder.GetDecodedFrames(), 4);
    }
    for (unsigned seed = 1; seed <= 20; ++seed) {
        std::vector<std::uint8_t> bytes = clip;
        for (int i = 0; i < 12; ++i) {
            // The modulo keeps every damaged position between byte 150 and the last byte.
            const std::size_t at = 150 + (seed * 2654435761u + static_cast<unsigned>(i) * 40503u) % (bytes.size() - 150);
            bytes[at] = static_cast<std::uint8_t>(bytes[at] ^ (seed * 31 + static_cast<unsigned>(i)));
        }
        VideoDecoder decoder(bytes);
        if (!decoder.ReadHeaders()) continue;
        // The texture takes whatever picture size the damaged headers report.
        const HTEXTURE tex = engine->Texture_Create(decoder.GetPictureWidth(), decoder.GetPictureHeight());
        for (float clock = 0.05f; clock < 1.0f && decoder.IsActive(); clock += 0.05f) decoder.Decode(clock, tex);
        EXPECT_FALSE(decoder.IsActive());
    }
}

} // namespace
