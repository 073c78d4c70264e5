/*
 * Checks VideoPlayer against the recording media engine. An opened clip decodes each due frame
 * into a texture the size of the clip's picture (40 x 24 here), draws one quad of the requested
 * size centred on the given point, and keeps its last picture once the clip ends. SetUp installs
 * good fixtures and also writes a text file and a truncated clip, so failing opens can be
 * exercised. Each failing open must log a line and leave the player idle, with no texture and
 * nothing drawn.
 */
#include "media/VideoPlayer.h"

#include "media/MediaTestEngine.h"
#include "support/TestFiles.h"


namespace {

class VideoPlayerTest : public MediaEngineTest {
protected:
    // The base setup runs first. The cut clip keeps only the first 120 bytes of the good one, so
    // it begins like a valid file but stops short.
    void SetUp() override {
        MediaEngineTest::SetUp();
        Install("four_colours.ogv", "data/video/clip.ogv");
        Install("zero_rate_numerator.ogv", "data/video/zero_rate.ogv");
        folder.Write("data/video/text.ogv", "not a video at all");
        folder.Write("data/video/cut.ogv", ReadFile(MediaFixture("four_colours.ogv")).substr(0, 120));
    }
    // Reads row height/2, column width/2 of the row-major texture data; for 40 x 24 that is index
    // 40 * 12 + 20 = 500. Callers need an open player whose texture has data.
    std::uint32_t CentrePixel(const VideoPlayer& player) {
        const TextureData* data = engine->GetTextureData(player.GetTexture());
        return data->pixels[static_cast<std::size_t>(data->width * (data->height / 2) + data->width / 2)];
    }
    // rfind from position 0 only matches at the start, so this accepts lines whose decoder reason
    // follows a fixed prefix.
    bool LoggedStarting(const std::string& start) const {
        for (const auto& l : engine->LogLines())
            if (l.rfind(start, 0) == 0) return true;
        return false;
    }
};

TEST_F(VideoPlayerTest, NeverOpenedPlayerDoesNothing) {
    VideoPlayer player;
    EXPECT_FALSE(player.Update(0.1f));
    EXPECT_FALSE(player.IsPlaying());
    player.SetColor(ColorRGB(1, 1, 1, 1));
    player.Render(Vector2(10, 10));
    EXPECT_TRUE(engine->Quads().empty());
    EXPECT_EQ(player.GetTexture(), 0u);
}

TEST_F(VideoPlayerTest, PlaysTheClipIntoItsTextureAndDrawsItCentredAtTheWantedSize) {
    VideoPlayer player;
    ASSERT_TRUE(player.Open("data/video/clip.ogv", Vector2(80, 48)));
    EXPECT_TRUE(player.IsPlaying());
    EXPECT_EQ(engine->Texture_GetWidth(player.GetTexture()), 40);
    EXPECT_EQ(engine->Texture_GetHeight(player.GetTexture()), 24);

    // ARGB expected per frame, compared channel by channel with a tolerance of 3 below.
    const std::uint32_t expected[] = {0xFFFF0000, 0xFF01FF01, 0xFF0101FF, 0xFFFFFFFF};
    int frame = 0;
    for (int step = 1; step <= 8; ++step) {
        // Clock 0.025, 0.075 show frame 0 (due until 0.1), 0.125, 0.175 frame 1, ...
        EXPECT_TRUE(player.Update(step == 1 ? 0.025f : 0.05f)) << step;
        // Two steps per 0.1 s frame: step 3 brings the clock to 0.125, and (3 - 1) / 2 = 1 gives
        // the second frame.
        frame = (step - 1) / 2;
        const std::uint32_t p = CentrePixel(player);
        for (int shift : {0, 8, 16, 24})
            EXPECT_NEAR(static_cast<int>((p >> shift) & 0xFF), static_cast<int>((expected[frame] >> shift) & 0xFF), 3)
                << "step " << step;
    }
    // 0.025 + 7 * 0.05 = 0.375 seconds played.
    EXPECT_NEAR(player.GetPlayTime(), 0.375f, 1e-5);

    player.SetColor(ColorRGB(1, 1, 1, 0.5f));
    player.Render(Vector2(100, 200));
    ASSERT_EQ(engine->Quads().size(), 1u);
    const Quad& q = engine->Quads()[0].quad;
    EXPECT_EQ(q.tex, player.GetTexture());
    // Centre (100, 200) with an 80 x 48 size gives corners (60, 176) and (140, 224).
    EXPECT_FLOAT_EQ(q.v[0].x, 60);
    EXPECT_FLOAT_EQ(q.v[0].y, 176);
    EXPECT_FLOAT_EQ(q.v[2].x, 140);
    EXPECT_FLOAT_EQ(q.v[2].y, 224);
    for (const Vertex& v : q.v) EXPECT_EQ(v.col, ColorRGB(1, 1, 1, 0.5f).GetHWColor());

    // Past the end: no longer playing, the last picture stays and can still be drawn.
    while (player.Update(0.05f)) {
    }
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_EQ(CentrePixel(player), 0xFFFFFFFFu);
}

// Reopening must free the first texture, reset the clock and decode again from the first frame.
TEST_F(VideoPlayerTest, OpeningAnotherVideoReleasesTheFirst) {
    VideoPlayer player;
    ASSERT_TRUE(player.Open("data/video/clip.ogv", Vector2(40, 24)));
    const HTEXTURE first = player.GetTexture();
    player.Update(0.3f);
    ASSERT_TRUE(player.Open("data/video/clip.ogv", Vector2(40, 24)));
    EXPECT_EQ(engine->GetTextureData(first), nullptr);
    EXPECT_FLOAT_EQ(player.GetPlayTime(), 0.0f);
    ASSERT_TRUE(player.Update(0.05f));
    EXPECT_NEAR(static_cast<int>((CentrePixel(player) >> 16) & 0xFF), 255, 3) << "starts again from the red frame";

    // A failed open leaves no video behind.
    EXPECT_FALSE(player.Open("data/video/text.ogv", Vector2(40, 24)));
    EXPECT_EQ(player.GetTexture(), 0u);
    EXPECT_FALSE(player.IsPlaying());
    player.Render(Vector2(0, 0));
    EXPECT_TRUE(engine->Quads().empty());
}

// An unsupported pixel layout still opens and updates; it only logs that its pictures are not
// shown.
TEST_F(VideoPlayerTest, PicturesThatCannotBeShownAreReported) {
    Install("full_chroma.ogv", "data/video/full_chroma.ogv");
    VideoPlayer player;
    EXPECT_TRUE(player.Open("data/video/full_chroma.ogv", Vector2(16, 16)));
    EXPECT_TRUE(Logged("Video data/video/full_chroma.ogv is not 4:2:0 Y'CbCr: its pictures are not shown"));
    EXPECT_TRUE(player.Update(0.05f));
}

TEST_F(VideoPlayerTest, UnplayableFilesFailWithALogLine) {
    struct Case {
        const char* file;
        const char* line;
    };
    // The last three files fail inside the decoder, so only the fixed prefix before the reason is
    // checked.
    const Case cases[] = {
        {"data/video/missing.ogv", "Can't find video: data/video/missing.ogv"},
        {"data/video/text.ogv", "Can't play video data/video/text.ogv: "},
        {"data/video/cut.ogv", "Can't play video data/video/cut.ogv: "},
        {"data/video/zero_rate.ogv", "Can't play video data/video/zero_rate.ogv: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        engine->ClearLog();
        VideoPlayer player;
        EXPECT_FALSE(player.Open(c.file, Vector2(100, 100)));
        EXPECT_TRUE(LoggedStarting(c.line));
        EXPECT_FALSE(player.Update(0.1f));
        EXPECT_FALSE(player.IsPlaying());
    }
}

} // namespace
