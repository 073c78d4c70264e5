// Text drawn by the real engine with a font made by the font maker: ink lands inside the glyph boxes and
// nowhere else.
#include "media/Font.h"
#include "media/Sprite.h"
#include "platform/engine/Engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

constexpr const char* FONT = TOOLS_BINARY_DIR "/fontmaker/test/DejaVuSans20.font";
constexpr int W = 256, H = 64;

struct Box {
    float x1, y1, x2, y2;
};

TEST(FontDisplayTest, InkFallsInsideTheGlyphBoxes) {
    hgeSetFactory(nullptr); // the real engine
    Engine* engine = hgeCreate(ENGINE_VERSION);
    if (!engine) GTEST_SKIP() << "this build has no real engine";
    engine->System_SetStateBool(HGE_WINDOWED, true);
    engine->System_SetStateBool(HGE_USESOUND, false);
    engine->System_SetStateBool(HGE_TEXTUREFILTER, false);
    engine->System_SetStateString(HGE_TITLE, "font test");
    ASSERT_TRUE(engine->System_Initiate());
    {
        Font font(FONT);
        ASSERT_TRUE(font.IsLoaded());
        const HTARGET target = engine->Target_Create(W, H, false);
        ASSERT_NE(target, 0u);

        // Each glyph drawn alone, so its sprite's quad afterwards is its box on the target.
        const wchar_t* text = L"Aj\x0416%";
        std::vector<Box> boxes;
        ASSERT_TRUE(engine->Gfx_BeginScene(target));
        engine->Gfx_Clear(0xFF000000);
        float x = 10;
        for (const wchar_t* p = text; *p; ++p) {
            const wchar_t one[2] = {*p, 0};
            font.Render(x, 20, Font::ALIGN_LEFT, one);
            const Quad& q = font.GetGlyph(*p)->quad;
            boxes.push_back({q.v[0].x, q.v[0].y, q.v[2].x, q.v[2].y});
            x += font.GetCharWidth(*p);
        }
        engine->Gfx_EndScene();

        const HTEXTURE tex = engine->Target_GetTexture(target);
        const std::uint32_t* pixels = engine->Texture_Lock(tex, true);
        ASSERT_NE(pixels, nullptr);
        const int pitch = engine->Texture_GetWidth(tex);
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
        engine->Texture_Unlock(tex);
        engine->Target_Free(target);
    }
    engine->System_Shutdown();
    engine->Release();
}

} // namespace
