// A comics caption and a dialog balloon drawn by the real engine, compared by picture with the text that the
// font draws straight onto the screen in the same box: the caption goes through its render target and comes out
// where and as the font would draw it; the balloon's band darkens the top of the screen behind the dialog text.
#include "scene/ComicsStrings.h"
#include "scene/DialogBalloon.h"

#include "media/Font.h"
#include "media/StringTable.h"
#include "support/DisplayEngineTest.h"
#include "support/StringTableFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr const char* FONT_FILE = TOOLS_BINARY_DIR "/fontmaker/test/DejaVuSans20.font";
constexpr std::uint32_t BLACK = 0xFF000000;
constexpr std::uint32_t WHITE = 0xFFFFFFFF;
const ColorRGB CAPTION_COLOUR(1.0f, 0.9f, 0.5f, 1.0f);

int Channel(std::uint32_t argb, int shift) {
    return static_cast<int>((argb >> shift) & 0xFF);
}

class StoryDisplayTest : public DisplayEngineTest {
protected:
    void SetUp() override {
        StartEngine("story test");
        engine->SetProgramFolder(dir.Str() + "/");
        dir.Write("data/strings/Talk.dlg", Utf16File(L"[HGESTRINGTABLE]\r\n0 = \"Tobias: Mind the tide.\"\r\n"));
        dir.Write("data/strings/captions.txt", Utf16File(L"[HGESTRINGTABLE]\r\nNight = \"The lamp went out.\"\r\n"
                                                             L"Dawn = \"The boats came home.\"\r\n"));
        font = std::make_unique<Font>(FONT_FILE);
        ASSERT_TRUE(font->IsLoaded());
        strings = std::make_unique<StringTable>("data/strings/captions.txt");
    }
    void TearDown() override {
        strings.reset();
        font.reset();
        DisplayEngineTest::TearDown();
    }
    std::vector<std::uint32_t> Draw(std::uint32_t clear, const std::function<void()>& draw) {
        const HTARGET target = engine->Target_Create(1024, 768, false);
        EXPECT_NE(target, 0u);
        EXPECT_TRUE(engine->Gfx_BeginScene(target));
        engine->Gfx_Clear(clear);
        draw();
        engine->Gfx_EndScene();
        std::vector<std::uint32_t> pixels = ReadBack(target, &width);
        engine->Target_Free(target);
        return pixels;
    }
    std::uint32_t At(const std::vector<std::uint32_t>& pixels, int x, int y) const {
        return pixels.at(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x));
    }
    // Pixels where `isText` holds in one picture and not in the other, and the text pixels of `expected`.
    std::pair<int, int> TextDifference(const std::vector<std::uint32_t>& actual,
                                       const std::vector<std::uint32_t>& expected,
                                       const std::function<bool(std::uint32_t)>& isText) const {
        int differ = 0, text = 0;
        for (std::size_t i = 0; i < expected.size() && i < actual.size(); ++i) {
            text += isText(expected[i]);
            differ += isText(expected[i]) != isText(actual[i]);
        }
        return {differ, text};
    }

    TempDir dir;
    std::unique_ptr<Font> font;
    std::unique_ptr<StringTable> strings;
    int width = 0;
};

TEST_F(StoryDisplayTest, ACaptionShowsItsTextInItsBoxAsTheFontDrawsIt) {
    ComicsStrings captions(0.25f, 0.25f, 32.0f, Vector2(512, 600), CAPTION_COLOUR, Vector2(600, 80), 2.0f, 0.1f);
    captions.SetUp(strings.get(), font.get(), nullptr);
    captions.AddString(L"Night");
    for (int i = 0; i < 6; ++i) captions.Update(0.0625f);
    const auto shown = Draw(BLACK, [&] { captions.Render(); });
    const auto expected = Draw(BLACK, [&] {
        font->SetColor(CAPTION_COLOUR.GetHWColor());
        font->RenderBox(212, 560, 600, 80, Font::ALIGN_CENTER | Font::ALIGN_MIDDLE, L"The lamp went out.");
        font->SetColor(WHITE);
    });
    ASSERT_FALSE(shown.empty());
    // The glyphs' fully covered pixels match; their edges pass through the target's alpha once more and come out
    // a little darker, so they only have to lie where the font has text too.
    int core = 0, coreMissing = 0, stray = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const int want = Channel(expected[i], 16), got = Channel(shown[i], 16);
        core += want > 230;
        coreMissing += want > 230 && got < 200;
        stray += got > 60 && want < 20;
    }
    EXPECT_GT(core, 150) << "the font drew the caption";
    EXPECT_LT(coreMissing, core / 50);
    EXPECT_LT(stray, core / 50) << "no text where the font has none";
    // Nothing outside the box.
    for (int x = 0; x < 1024; x += 16) {
        EXPECT_EQ(At(shown, x, 555), BLACK);
        EXPECT_EQ(At(shown, x, 645), BLACK);
    }

    // Once skipped, the caption is gone from the screen.
    captions.Skip();
    captions.Update(0.0625f);
    const auto skipped = Draw(BLACK, [&] { captions.Render(); });
    EXPECT_EQ(std::count(skipped.begin(), skipped.end(), BLACK), static_cast<long>(skipped.size()));
}

TEST_F(StoryDisplayTest, DuringTheCrossFadeEachCaptionIsDrawnAtItsOwnAlpha) {
    // Fade-in 1 s, fade-out 1 s: a quarter of a second after the second caption came, the first is at 3/4 and
    // the second at 1/4 of their brightness.
    ComicsStrings captions(1.0f, 1.0f, 32.0f, Vector2(512, 600), CAPTION_COLOUR, Vector2(600, 80), 2.0f, 0.1f);
    captions.SetUp(strings.get(), font.get(), nullptr);
    captions.AddString(L"Night");
    for (int i = 0; i < 20; ++i) captions.Update(0.0625f);
    const auto first = Draw(BLACK, [&] { captions.Render(); });
    captions.AddString(L"Dawn");
    for (int i = 0; i < 5; ++i) captions.Update(0.0625f);
    const auto both = Draw(BLACK, [&] { captions.Render(); });
    // The red channel of the brightest pixels of the first caption alone, and of the same pixels now.
    long fullSum = 0, nowSum = 0;
    int counted = 0;
    for (std::size_t i = 0; i < first.size(); ++i) {
        if (Channel(first[i], 16) < 250) continue;
        fullSum += Channel(first[i], 16);
        nowSum += Channel(both[i], 16);
        ++counted;
    }
    ASSERT_GT(counted, 100);
    const double share = static_cast<double>(nowSum) / static_cast<double>(fullSum);
    EXPECT_GT(share, 0.6) << "the first caption is fading, not gone";
    EXPECT_LT(share, 0.95) << "the first caption is fading, not drawn fully";
}

TEST_F(StoryDisplayTest, TheDialogBandDarkensTheTopBehindTheLine) {
    DialogBalloon balloon("Talk", "none", font.get(), nullptr);
    for (int i = 0; i < 8; ++i) balloon.Update(0.0625f, {});
    ASSERT_EQ(balloon.GetState(), DialogBalloon::SHOWN);
    const int band = static_cast<int>(balloon.GetBandHeight());
    ASSERT_GT(band, 20);
    const auto shown = Draw(WHITE, [&] { balloon.Render(); });
    ASSERT_FALSE(shown.empty());

    // The band: white under black at 125 of 255, across the whole width, down to its height.
    for (int x : {2, 100, 1020}) {
        SCOPED_TRACE(x);
        EXPECT_NEAR(Channel(At(shown, x, 2), 8), 255 - 125, 6);
        EXPECT_NEAR(Channel(At(shown, x, band - 2), 8), 255 - 125, 6);
        EXPECT_EQ(At(shown, x, band + 2), WHITE);
    }
    // The line in the dialog colour, where the font puts it in the band's box.
    const auto expected = Draw(WHITE, [&] {
        font->SetColor(ColorRGB(0.984f, 0.843f, 0.396f, 1.0f).GetHWColor());
        font->RenderBox(5, 5, 1014, balloon.GetBandHeight(), Font::ALIGN_CENTER | Font::ALIGN_MIDDLE,
                        L"Tobias: Mind the tide.");
        font->SetColor(WHITE);
    });
    // Yellow text: red well above blue.
    auto isText = [](std::uint32_t p) { return Channel(p, 16) - Channel(p, 0) > 60; };
    const auto [differ, text] = TextDifference(shown, expected, isText);
    EXPECT_GT(text, 150);
    EXPECT_LT(differ, text / 10);
}

} // namespace
