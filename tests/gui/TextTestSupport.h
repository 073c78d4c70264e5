#pragma once
// Shared pieces of the text widget tests: the recording engine, the test font made by the font maker and a
// small string table.

#include "media/Font.h"
#include "media/StringTable.h"
#include "support/EngineFixture.h"
#include "support/StringTableFile.h"
#include "support/TempDir.h"

#include <memory>
#include <string>
#include <vector>

class TextWidgetTest : public RecordingEngineTest {
protected:
    // Made by the font maker at build time from DejaVu Sans at 20 pixels.
    static constexpr const char* FONT_FILE = TOOLS_BINARY_DIR "/fontmaker/test/DejaVuSans20.font";

    void SetUp() override {
        RecordingEngineTest::SetUp();
        font = std::make_unique<Font>(FONT_FILE);
        ASSERT_TRUE(font->IsLoaded());
        const std::string path = dir.Write("strings.txt", Utf16File(L"[HGESTRINGTABLE]\r\n"
                                                                     L"One = \"AB\"\r\n"
                                                                     L"Three = \"A\\nABBB\\nB\"\r\n"
                                                                     L"Name = \"ANNA\"\r\n"
                                                                     L"Percent = \"100%s\"\r\n"
                                                                     L"Long = \"" +
                                                                     std::wstring(LONG_TEXT) + L"\"\r\n"));
        strings = std::make_unique<StringTable>(path.c_str());
        ASSERT_NE(strings->GetString(L"One"), nullptr);
    }
    void TearDown() override {
        strings.reset();
        font.reset();
        RecordingEngineTest::TearDown();
    }

    // The quads that `draw` puts on the screen.
    template <typename Draw>
    std::vector<RecordingEngine::DrawnQuad> Drawn(Draw&& draw) {
        engine->ClearDrawn();
        draw();
        return engine->Quads();
    }
    // The quads the font draws for `text` at a scale, left-aligned at (x, y); the font is left as it was.
    std::vector<RecordingEngine::DrawnQuad> FontDraws(const wchar_t* text, float scale, float x, float y,
                                                      int align = Font::ALIGN_LEFT) {
        const float old = font->GetScale();
        font->SetScale(scale);
        auto quads = Drawn([&] { font->Render(x, y, align, text); });
        font->SetScale(old);
        return quads;
    }
    // Measures with the font at a scale; the font is left as it was.
    float WidthAt(const wchar_t* text, float scale) {
        const float old = font->GetScale();
        font->SetScale(scale);
        const float w = font->GetStringWidth(text, true);
        font->SetScale(old);
        return w;
    }
    // Runs `use` and checks that the font's scale and colour are what they were before.
    template <typename Use>
    void ExpectFontRestored(Use&& use) {
        font->SetScale(1.25f);
        font->SetColor(0xFF123456);
        use();
        EXPECT_FLOAT_EQ(font->GetScale(), 1.25f);
        EXPECT_EQ(font->GetColor(), 0xFF123456u);
    }

    static constexpr const wchar_t* LONG_TEXT =
        L"AAA BBB AAA BBB AAA BBB AAA BBB AAA BBB AAA BBB AAA BBB AAA BBB AAA BBB AAA BBB";

    TempDir dir;
    std::unique_ptr<Font> font;
    std::unique_ptr<StringTable> strings;
};
