// Text drawn by the real engine with a font made by the font maker: ink lands inside the glyph boxes and
// nowhere else.
#include "media/Font.h"
#include "media/Sprite.h"
#include "support/DisplayEngineTest.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr const char* FONT = TOOLS_BINARY_DIR "/fontmaker/test/DejaVuSans20.font";
constexpr int W = 256, H = 64;

struct Box {
    float x1, y1, x2, y2;
};

// Each character's box relative to the pen (left, top, width, height), read straight from the font file.
std::map<int, Box> GlyphBoxes(const char* path) {
    const std::string bytes = ReadFile(path);
    std::size_t pos = 0;
    auto next = [&] {
        std::int32_t v = 0;
        if (pos + 4 <= bytes.size()) std::memcpy(&v, bytes.data() + pos, 4);
        pos += 4;
        return v;
    };
    next(); // height
    for (int t = next(); t > 0; --t) pos += static_cast<std::size_t>(next());
    std::map<int, Box> boxes;
    for (int n = next(); n > 0; --n) {
        std::int32_t r[10];
        for (std::int32_t& v : r) v = next();
        boxes[r[0]] = {static_cast<float>(r[5]), static_cast<float>(r[6]), static_cast<float>(r[5] + r[3]),
                       static_cast<float>(r[6] + r[4])};
    }
    return boxes;
}

class FontDisplayTest : public DisplayEngineTest {
protected:
    void SetUp() override { StartEngine("font test"); }
};

TEST_F(FontDisplayTest, InkFallsInsideTheGlyphBoxes) {
    {
        Font font(FONT);
        ASSERT_TRUE(font.IsLoaded());
        const HTARGET target = engine->Target_Create(W, H, false);
        ASSERT_NE(target, 0u);

        // The text drawn at a pen position; every glyph's box follows from the file's offsets and sizes.
        const std::map<int, Box> table = GlyphBoxes(FONT);
        const wchar_t* text = L"Aj\x0416%";
        std::vector<Box> boxes;
        float penX = 10;
        const float penY = 20;
        for (const wchar_t* p = text; *p; ++p) {
            ASSERT_TRUE(table.count(*p));
            const Box& b = table.at(*p);
            boxes.push_back({penX + b.x1, penY + b.y1, penX + b.x2, penY + b.y2});
            penX += font.GetCharWidth(*p);
        }
        ASSERT_TRUE(engine->Gfx_BeginScene(target));
        engine->Gfx_Clear(0xFF000000);
        font.Render(10, penY, Font::ALIGN_LEFT, text);
        engine->Gfx_EndScene();

        int pitch = 0;
        const std::vector<std::uint32_t> pixels = ReadBack(target, &pitch);
        ASSERT_FALSE(pixels.empty());
        auto red = [&](int px, int py) { return static_cast<int>((pixels[py * pitch + px] >> 16) & 0xFF); };

        for (const Box& b : boxes) {
            int brightest = 0;
            for (int py = static_cast<int>(b.y1); py < static_cast<int>(b.y2); ++py)
                for (int px = static_cast<int>(b.x1); px < static_cast<int>(b.x2); ++px)
                    brightest = std::max(brightest, red(px, py));
            EXPECT_GT(brightest, 200) << "no ink in the box at x " << b.x1;
        }
        // Outside the boxes (with a pixel of margin for filtering) the target stays black.
        int stray = 0;
        for (int py = 0; py < H; ++py) {
            for (int px = 0; px < W; ++px) {
                const bool inside = std::any_of(boxes.begin(), boxes.end(), [&](const Box& b) {
                    return px >= b.x1 - 1 && px < b.x2 + 1 && py >= b.y1 - 1 && py < b.y2 + 1;
                });
                if (!inside && red(px, py) > 16) ++stray;
            }
        }
        EXPECT_EQ(stray, 0);
        engine->Target_Free(target);
    }
}

} // namespace
