// The real engine under a display: a frame is drawn only where it differs from the last one, and shows exactly
// the pixels it shows when drawn whole, whatever moved, appeared, went or changed its pixels, between frames or
// in the middle of one.
#include "platform/engine/SdlEngine.h"

#include "support/DisplayEngineTest.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr int FRAMES = 12;

class PartialRedrawThreads : public DisplayEngineTest {
protected:
    void SetUp() override { StartEngine("partial redraw test", true); }

    HTEXTURE MakeTexture(int w, int h, std::uint32_t seed) {
        const HTEXTURE tex = engine->Texture_Create(w, h);
        Fill(tex, seed);
        return tex;
    }

    void Fill(HTEXTURE tex, std::uint32_t seed) {
        const int w = engine->Texture_GetWidth(tex), h = engine->Texture_GetHeight(tex);
        std::uint32_t* p = engine->Texture_Lock(tex, false);
        ASSERT_NE(p, nullptr);
        for (int i = 0; i < w * h; ++i) p[i] = 0xFF000000u | (static_cast<std::uint32_t>(i) * seed);
        engine->Texture_Unlock(tex);
    }

    void Sprite(HTEXTURE tex, float x, float y, float w, float h, std::uint32_t color = 0xFFFFFFFF,
                int blend = BLEND_DEFAULT) {
        const Quad q = MakeQuad(x, y, x + w, y + h, tex, blend, color);
        engine->Gfx_RenderQuad(&q);
    }

    // Frame i of a small scene: everything in it depends on i alone, so drawing it after any other frame must
    // give the same pixels. `asItComes`: right after the screen's clear, the frame's drawing is made to go out as
    // it is batched, whole, as it went before frames were recorded.
    void DrawFrame(int i, bool asItComes = false) {
        // Between frames: a picture's pixels change every third frame, targets are drawn every frame.
        Fill(m_changing, 3 + static_cast<std::uint32_t>(i / 3));
        if (engine->Gfx_BeginScene(m_target)) {
            engine->Gfx_Clear(0xFF000000u | static_cast<std::uint32_t>(i % 4) * 0x304050u);
            Sprite(0, static_cast<float>(4 * i), 8, 16, 16, 0xFFFFFF00);
            engine->Gfx_EndScene();
        }
        if (engine->Gfx_BeginScene(m_nested)) {
            engine->Gfx_Clear(0xFF0000FF);
            engine->Gfx_EndScene();
        }
        ASSERT_TRUE(engine->Gfx_BeginScene());
        engine->Gfx_Clear(0xFF000000);
        if (asItComes) {
            // Either of two things that change under a recorded frame: a target drawn, a texture drawn changed.
            if (engine->Gfx_BeginScene(m_scratch)) engine->Gfx_EndScene();
            Sprite(m_scratchPicture, -20, -20, 4, 4);
            Fill(m_scratchPicture, 5);
        }
        Sprite(m_background, 0, 0, 1024, 768);                           // opaque, drawn one to one
        Sprite(0, 0, 0, 1024, 768, 0x60000000);                          // a translucent dimming
        Sprite(m_sprite, 100.0f + 13.0f * static_cast<float>(i), 200, 40, 30); // moves each frame
        if (i % 4 < 2) Sprite(m_sprite, 600, 500, 64, 64, 0xC0FFFFFF); // appears and goes
        for (int k = 0; k < 6; ++k) {                                   // sparks: small, drawn as points
            const float angle = 0.3f * static_cast<float>(i + k);
            Quad q = MakeQuad(0, 0, 6, 6, m_sprite, BLEND_COLORADD | BLEND_ALPHABLEND, 0xFF80FF80);
            for (auto& v : q.v) {
                const float x = v.x - 3, y = v.y - 3;
                v.x = 300.0f + 40.0f * static_cast<float>(k) + x * std::cos(angle) - y * std::sin(angle);
                v.y = 400.0f + 7.0f * static_cast<float>((i * k) % 11) + x * std::sin(angle) + y * std::cos(angle);
            }
            engine->Gfx_RenderQuad(&q);
        }
        engine->Gfx_RenderLine(10, 700.0f - static_cast<float>(i), 900, 650, 0xFFFF0000);
        Sprite(m_changing, 800, 100, 32, 32);
        Sprite(engine->Target_GetTexture(m_target), 700, 300, 64, 32);
        // In the middle of a frame: a target already drawn is drawn into and drawn again (frames 2 and 7), a
        // picture already drawn gets new pixels and is drawn again (frames 4 and 9).
        if (i % 5 == 2) {
            Sprite(engine->Target_GetTexture(m_nested), 130, 600, 16, 16);
            if (engine->Gfx_BeginScene(m_nested)) {
                engine->Gfx_Clear(0xFF00FF00u + static_cast<std::uint32_t>(i));
                engine->Gfx_EndScene();
            }
            Sprite(engine->Target_GetTexture(m_nested), 150, 600, 16, 16);
        }
        Fill(m_midFrame, 11);
        Sprite(m_midFrame, 50, 600, 32, 32);
        if (i % 5 == 4) {
            Fill(m_midFrame, 11 + static_cast<std::uint32_t>(i));
            Sprite(m_midFrame, 90, 600, 32, 32);
        }
        engine->Gfx_EndScene();
    }

    std::vector<std::uint32_t> Shot() {
        int w = 0, h = 0;
        auto pixels = Screenshot(m_dir.Str() + "/shot.png", &w, &h);
        EXPECT_EQ(w, 1024);
        EXPECT_EQ(h, 768);
        return pixels;
    }

    TempDir m_dir;
    HTEXTURE m_background = 0, m_sprite = 0, m_changing = 0, m_midFrame = 0, m_scratchPicture = 0;
    HTARGET m_target = 0, m_nested = 0, m_scratch = 0;
};

// The first pixel where two shots differ, for the failure message.
std::string FirstDifference(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
    if (a.size() != b.size()) return "sizes differ";
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            return "pixel (" + std::to_string(i % 1024) + ", " + std::to_string(i / 1024) + "): " +
                   std::to_string(a[i]) + " against " + std::to_string(b[i]);
    return "same";
}

} // namespace

TEST_F(PartialRedrawThreads, EachFrameShowsThePixelsItShowsWhenDrawnWhole) {
    m_background = MakeTexture(1024, 768, 2654435761u);
    m_sprite = MakeTexture(16, 16, 0x01030507u);
    m_changing = MakeTexture(8, 8, 3);
    m_midFrame = MakeTexture(8, 8, 11);
    m_scratchPicture = MakeTexture(2, 2, 5);
    m_target = engine->Target_Create(64, 32, false);
    m_nested = engine->Target_Create(8, 8, false);
    m_scratch = engine->Target_Create(4, 4, false);
    ASSERT_NE(m_scratch, 0u);
    ASSERT_NE(m_target, 0u);
    ASSERT_NE(m_nested, 0u);

    // Frame after frame, as a game runs (the same frame twice in a row as well: nothing to draw again).
    std::vector<std::vector<std::uint32_t>> running;
    for (int i = 0; i < FRAMES; ++i) {
        ASSERT_NO_FATAL_FAILURE(DrawFrame(i));
        running.push_back(Shot());
        if (i == 6) {
            ASSERT_NO_FATAL_FAILURE(DrawFrame(i));
            EXPECT_EQ(Shot(), running.back()) << "frame 6 drawn again";
        }
    }
    // Each frame drawn whole, as it comes.
    for (int i = 0; i < FRAMES; ++i) {
        ASSERT_NO_FATAL_FAILURE(DrawFrame(i, true));
        const auto whole = Shot();
        EXPECT_TRUE(whole == running[static_cast<std::size_t>(i)])
            << "frame " << i << ": " << FirstDifference(running[static_cast<std::size_t>(i)], whole);
    }
}
