#include "support/EngineFixture.h"
#include "support/TempDir.h"
#include "support/TestFiles.h"

#include "media/Font.h"
#include "media/ResourceManager.h"
#include "media/Sprite.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Made by the font maker at build time from DejaVu Sans at 20 pixels.
constexpr const char* FONT = TOOLS_BINARY_DIR "/fontmaker/test/DejaVuSans20.font";

std::string Int(std::int32_t v) {
    std::string s(4, '\0');
    std::memcpy(s.data(), &v, 4);
    return s;
}

class FontTest : public RecordingEngineTest {
protected:
    // The left x of every quad drawn since the last call.
    std::vector<float> DrawnX() {
        std::vector<float> xs;
        for (const auto& q : engine->Quads()) xs.push_back(q.quad.v[0].x);
        engine->ClearDrawn();
        return xs;
    }
};

TEST_F(FontTest, GeneratedFontMeasuresByItsAdvances) {
    Font font(FONT);
    ASSERT_TRUE(font.IsLoaded()) << (engine->LogLines().empty() ? "" : engine->LogLines().front());
    EXPECT_TRUE(engine->LogLines().empty());
    EXPECT_GT(font.GetGlyphCount(), 250);
    EXPECT_GT(font.GetHeight(), 19.0f);
    const float a = font.GetCharWidth(L'A'), b = font.GetCharWidth(L'B'), space = font.GetCharWidth(L' ');
    EXPECT_GT(a, 5.0f);
    EXPECT_GT(space, 0.0f);
    EXPECT_GT(font.GetCharWidth(L'\x0416'), 5.0f); // Cyrillic Zhe
    EXPECT_FLOAT_EQ(font.GetStringWidth(L"AB"), a + b);

    // A character the font lacks measures as glyph 0 (the blank); one beyond the map measures nothing.
    EXPECT_FLOAT_EQ(font.GetCharWidth(L'\x4E00'), space);
    EXPECT_FLOAT_EQ(font.GetCharWidth(static_cast<wchar_t>(0x1F600)), 0.0f);

    font.SetTracking(2);
    font.SetScale(2);
    EXPECT_FLOAT_EQ(font.GetStringWidth(L"AB"), (a + 2 + b + 2) * 2);
    font.SetProportion(0.5f);
    EXPECT_FLOAT_EQ(font.GetCharWidth(L'A'), (a + 2) * 2 * 0.5f);
    font.SetTracking(0);
    font.SetScale(1);
    font.SetProportion(1);

    // Lines: the first, or the widest; runs of line breaks between lines are skipped, a lone CR inside a line
    // counts as a character.
    EXPECT_FLOAT_EQ(font.GetStringWidth(L"AB\nABBB", false), a + b);
    EXPECT_FLOAT_EQ(font.GetStringWidth(L"AB\n\r\n\rABBB", true), a + 3 * b);
    EXPECT_FLOAT_EQ(font.GetStringWidth(L"A\rB", false), a + space + b);
    const float h = font.GetHeight();
    EXPECT_FLOAT_EQ(font.GetStringHeight(L"a\nb\nc", false), h);
    EXPECT_FLOAT_EQ(font.GetStringHeight(L"a\nb\nc", true), 3 * h);
    font.SetSpacing(1.5f);
    EXPECT_FLOAT_EQ(font.GetStringHeight(L"a\nb", true), 2 * h * 1.5f);
}

TEST_F(FontTest, RenderAlignsEachLineAndKeepsTheFilterState) {
    Font font(FONT);
    ASSERT_TRUE(font.IsLoaded());
    engine->System_SetStateBool(HGE_TEXTUREFILTER, false);
    const float wAB = font.GetStringWidth(L"AB"), wABBB = font.GetStringWidth(L"ABBB");

    font.Render(300, 10, Font::ALIGN_LEFT, L"AB\nABBB");
    const std::vector<float> left = DrawnX();
    ASSERT_EQ(left.size(), 6u);
    EXPECT_FALSE(engine->System_GetStateBool(HGE_TEXTUREFILTER));

    font.Render(300, 10, Font::ALIGN_RIGHT, L"AB\nABBB");
    const std::vector<float> right = DrawnX();
    ASSERT_EQ(right.size(), 6u);
    EXPECT_FLOAT_EQ(right[0], left[0] - wAB);
    EXPECT_FLOAT_EQ(right[2], left[2] - wABBB);

    font.Render(300, 10, Font::ALIGN_CENTER, L"AB\nABBB");
    const std::vector<float> centre = DrawnX();
    EXPECT_FLOAT_EQ(centre[0], left[0] - std::trunc(wAB * 0.5f));
    EXPECT_FLOAT_EQ(centre[2], left[2] - std::trunc(wABBB * 0.5f));

    // The second line starts one truncated line step lower.
    font.SetSpacing(1.3f);
    font.Render(0, 0, 0, L"A\nA");
    ASSERT_EQ(engine->Quads().size(), 2u);
    EXPECT_FLOAT_EQ(engine->Quads()[1].quad.v[0].y - engine->Quads()[0].quad.v[0].y,
                    std::trunc(font.GetHeight() * 1.3f));
    engine->ClearDrawn();

    // Colour reaches every glyph; a blank draws nothing but advances.
    font.SetColor(0x80FF0000);
    font.Render(0, 0, 0, L"A A");
    ASSERT_EQ(engine->Quads().size(), 2u);
    EXPECT_EQ(engine->Quads()[1].quad.v[2].col, 0x80FF0000u);
    engine->ClearDrawn();
}

TEST_F(FontTest, DataTextIsNeverAFormat) {
    Font font(FONT);
    ASSERT_TRUE(font.IsLoaded());
    font.Printf(0, 0, 0, L"%ls", L"5%s%n");
    EXPECT_EQ(engine->Quads().size(), 5u);
    engine->ClearDrawn();
    font.Render(0, 0, 0, L"%d%%");
    EXPECT_EQ(engine->Quads().size(), 4u);
    engine->ClearDrawn();
    font.RenderBox(0, 0, 500, 100, 0, L"100%s");
    EXPECT_EQ(engine->Quads().size(), 5u);
    engine->ClearDrawn();
    font.Printf(0, 0, 0, L"%d-%ls", 42, L"x");
    EXPECT_EQ(engine->Quads().size(), 4u);
    engine->ClearDrawn();
    // Longer than the buffer: cut at 1023 characters.
    const std::wstring longText(3000, L'A');
    font.Printf(0, 0, 0, L"%ls", longText.c_str());
    EXPECT_LE(engine->Quads().size(), 1023u);
    engine->ClearDrawn();
}

TEST_F(FontTest, BoxWrapsAtBlanksAndPlacesTheBlock) {
    Font font(FONT);
    ASSERT_TRUE(font.IsLoaded());
    const float lh = font.GetHeight();
    const float word = font.GetStringWidth(L"AAA");
    const float boxW = word * 2 + font.GetCharWidth(L' ') + 1; // two words fit a line, three do not

    // One line in the middle of a 100-high box starts trunc((100 - line) / 2) lower.
    font.PrintfBox(0, 0, 500, 100, Font::ALIGN_MIDDLE, L"%ls", L"A");
    const float topA = engine->Quads()[0].quad.v[0].y;
    engine->ClearDrawn();
    font.Render(0, 0, 0, L"A");
    const float glyphTop = engine->Quads()[0].quad.v[0].y;
    engine->ClearDrawn();
    EXPECT_FLOAT_EQ(topA - glyphTop, std::trunc((100 - lh) * 0.5f));

    // Five words in lines of two: two breaks, so a block of three lines.
    const wchar_t* text = L"AAA AAA AAA AAA AAA";
    EXPECT_FLOAT_EQ(font.GetWrappedHeight(text, boxW), lh * 3);
    font.PrintfBox(10, 20, boxW, 300, Font::ALIGN_LEFT, L"%ls", text);
    std::vector<float> ys;
    for (const auto& q : engine->Quads()) ys.push_back(q.quad.v[0].y);
    engine->ClearDrawn();
    ASSERT_EQ(ys.size(), 15u);
    EXPECT_FLOAT_EQ(ys[6] - ys[0], std::trunc(lh));
    EXPECT_FLOAT_EQ(ys[12] - ys[0], 2 * std::trunc(lh));

    // Bottom alignment puts the block's end at the box's bottom: y + h - (breaks + 1) x line height.
    font.PrintfBox(10, 20, boxW, 300, Font::ALIGN_BOTTOM, L"%ls", text);
    EXPECT_FLOAT_EQ(engine->Quads()[0].quad.v[0].y - ys[0], 300 - 3 * lh);
    engine->ClearDrawn();

    // A word wider than the box: PrintfBox writes a break after it and counts it twice; GetWrappedHeight once.
    const wchar_t* wide = L"AAAAAAAAAAAA B";
    EXPECT_FLOAT_EQ(font.GetWrappedHeight(wide, word), lh * 2);
    font.PrintfBox(0, 0, word, 300, Font::ALIGN_BOTTOM, L"%ls", wide);
    ASSERT_EQ(engine->Quads().size(), 13u);
    EXPECT_FLOAT_EQ(engine->Quads()[0].quad.v[0].y - glyphTop, 300 - 3 * lh);
    const float firstA = engine->Quads()[0].quad.v[0].y, secondB = engine->Quads()[12].quad.v[0].y;
    engine->ClearDrawn();
    font.Render(0, 0, 0, L"B");
    const float glyphTopB = engine->Quads()[0].quad.v[0].y;
    engine->ClearDrawn();
    EXPECT_FLOAT_EQ((secondB - glyphTopB) - (firstA - glyphTop), std::trunc(lh));
    // The over-long word at the very end: no break is written over the end of the text.
    EXPECT_FLOAT_EQ(font.GetWrappedHeight(L"B AAAAAAAAAAAA", word), lh * 2);
    font.PrintfBox(0, 0, word, 300, 0, L"%ls", L"B AAAAAAAAAAAA");
    EXPECT_EQ(engine->Quads().size(), 13u);
    engine->ClearDrawn();
}

TEST_F(FontTest, DamagedFilesAreRefusedAndTheFileIsReadFromDiskWithItsPrefix) {
    TempDir dir;
    const std::string good = ReadFile(FONT);
    ASSERT_GT(good.size(), 100u);
    // The page PNG beside the copies, as the font names it.
    const std::string page = std::string(TOOLS_BINARY_DIR) + "/fontmaker/test/DejaVuSans20_0.png";
    dir.Write("DejaVuSans20_0.png", ReadFile(page));

    const std::string prefixed = dir.Write("prefixed.font", std::string("\x6E\x00", 2) + std::string(16, 'x') + good);
    Font pf(prefixed.c_str());
    EXPECT_TRUE(pf.IsLoaded());
    EXPECT_TRUE(engine->LogLines().empty());
    EXPECT_NE(pf.GetGlyph(L'A'), nullptr);
    EXPECT_NE(pf.GetGlyph(L'A')->GetTexture(), 0u);

    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"short.font", std::string("\x14\x00", 2)},
        {"shortprefix.font", std::string("\x6E\x00\x01", 3)},
        {"negtex.font", Int(20) + Int(-1) + Int(0)},
        {"longname.font", Int(20) + Int(1) + Int(0x7FFFFFF0) + "a.png" + Int(0)},
        {"neglyphs.font", Int(20) + Int(0) + Int(-5)},
        {"manyglyphs.font", Int(20) + Int(0) + Int(1000000) + std::string(80, '\0')},
    };
    for (const Case& c : cases) {
        engine->ClearLog();
        const std::string path = dir.Write(c.name, c.bytes);
        Font f(path.c_str());
        EXPECT_FALSE(f.IsLoaded()) << c.name;
        EXPECT_EQ(engine->LogLines(), std::vector<std::string>{"Font '" + path + "' has incorrect format."});
        f.Render(0, 0, 0, L"AB");
        EXPECT_FLOAT_EQ(f.GetStringWidth(L"AB"), 0.0f);
    }
    EXPECT_TRUE(engine->Quads().empty());

    // A folder is no font file: the program folder itself (a font without a file name) or a folder named as one.
    for (const std::string& name : {std::string(), dir.Str()}) {
        engine->ClearLog();
        Font folder(name.c_str());
        EXPECT_FALSE(folder.IsLoaded()) << name;
        EXPECT_EQ(engine->LogLines(), std::vector<std::string>{"Font '" + name + "' has incorrect format."});
    }

    // No glyphs: nothing drawn or measured, no read out of bounds.
    engine->ClearLog();
    Font empty(dir.Write("empty.font", Int(20) + Int(0) + Int(0)).c_str());
    EXPECT_TRUE(engine->LogLines().empty());
    empty.Render(0, 0, 0, L"AB");
    empty.PrintfBox(0, 0, 10, 10, 10, L"%ls", L"A B C");
    EXPECT_TRUE(engine->Quads().empty());
    EXPECT_FLOAT_EQ(empty.GetStringWidth(L"AB"), 0.0f);

    // A glyph on a page the file does not have, and a code beyond the map, are left out.
    const std::string odd = Int(10) + Int(0) + Int(2) + Int('A') + Int(0) + Int(0) + Int(5) + Int(5) + Int(0) +
                            Int(0) + Int(6) + Int(3) + Int(0) + Int(200000) + Int(0) + Int(0) + Int(5) + Int(5) +
                            Int(0) + Int(0) + Int(6) + Int(-1) + Int(0);
    Font oddFont(dir.Write("odd.font", odd).c_str());
    EXPECT_TRUE(oddFont.IsLoaded());
    EXPECT_EQ(oddFont.GetGlyph(L'A'), nullptr);
    EXPECT_FLOAT_EQ(oddFont.GetStringWidth(L"AAA"), 0.0f);

    engine->ClearLog();
    Font missing("no/such.font");
    EXPECT_EQ(engine->LogLines(), std::vector<std::string>{"Font 'no/such.font' not found."});
    EXPECT_FLOAT_EQ(missing.GetWrappedHeight(L"A", 10), 0.0f);
}

TEST_F(FontTest, FontResourceSetsTheDescriptorsValues) {
    TempDir dir;
    const std::string script = dir.Write("fonts.res", std::string("Font System { filename = \"") + FONT +
                                                          "\" color = FF102030 scale = 2 tracking = 1 spacing = 1.5 "
                                                          "blendmode = COLORADD zorder = 0.2 }\n");
    ResourceManager manager(script.c_str());
    Font* font = manager.GetFont("System");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(manager.GetFont("System"), font);
    EXPECT_EQ(font->GetColor(), 0xFF102030u);
    EXPECT_FLOAT_EQ(font->GetScale(), 2);
    EXPECT_FLOAT_EQ(font->GetTracking(), 1);
    EXPECT_FLOAT_EQ(font->GetSpacing(), 1.5f);
    EXPECT_EQ(font->GetGlyph(L'A')->GetBlendMode(), 3);
    EXPECT_FLOAT_EQ(font->GetGlyph(L'A')->GetZ(), 0.2f);
    EXPECT_EQ(font->GetGlyph(L'A')->GetColor(), 0xFF102030u);
}

} // namespace

// A font's pages are named to the engine's decoding workers before they are loaded (a font is drawn by the next
// frame), and the pixels the workers give are those of a load without them.
TEST_F(FontTest, PagesAreNamedForTheWorkersAndLoadTheSamePixels) {
    const std::string page = std::string(TOOLS_BINARY_DIR) + "/fontmaker/test/DejaVuSans20_0.png";
    auto pagePixels = [this](const Font& font) {
        const Sprite* glyph = font.GetGlyph(L'A');
        if (!glyph) return std::vector<std::uint32_t>();
        const HTEXTURE texture = glyph->GetTexture();
        const std::size_t count = static_cast<std::size_t>(engine->Texture_GetWidth(texture)) *
                                  static_cast<std::size_t>(engine->Texture_GetHeight(texture));
        const std::uint32_t* pixels = engine->Texture_Lock(texture, true);
        std::vector<std::uint32_t> copy(pixels, pixels ? pixels + count : pixels);
        engine->Texture_Unlock(texture);
        return copy;
    };
    std::vector<std::uint32_t> alone;
    {
        const Font font(FONT);
        alone = pagePixels(font);
    }
    ASSERT_FALSE(alone.empty());

    engine->SetPictureWorkers(2);
    const Font font(FONT);
    std::vector<std::string> named;
    for (const RecordingEngine::NamedPicture& picture : engine->NamedPictures())
        if (picture.use == PictureUse::BeforeFirstFrame) named.push_back(picture.name);
    EXPECT_EQ(named, (std::vector<std::string>{page, page})) << "each load names the page once";
    EXPECT_EQ(pagePixels(font), alone);
    EXPECT_TRUE(engine->LogLines().empty());
}
