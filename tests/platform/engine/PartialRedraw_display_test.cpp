// The real engine under a display: a frame is drawn only where it differs from the last one, and shows exactly
// the pixels it shows when drawn whole (damage tracking off), whatever moved, appeared, went or changed its pixels,
// between frames or in the middle of one. A frame that is not shown (a minimised window) ends all the same.
#include "platform/engine/SdlEngine.h"

#include "support/DisplayEngineTest.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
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
    // give the same pixels.
    void DrawFrame(int i) {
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
        if (i % 3 == 1) {
            // Early in the frame, a picture drawn gets new pixels: what is recorded so far is drawn at once.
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

    void MakeScene() {
        m_background = MakeTexture(1024, 768, 2654435761u);
        m_sprite = MakeTexture(16, 16, 0x01030507u);
        m_changing = MakeTexture(8, 8, 3);
        m_midFrame = MakeTexture(8, 8, 11);
        m_scratchPicture = MakeTexture(2, 2, 5);
        m_target = engine->Target_Create(64, 32, false);
        m_nested = engine->Target_Create(8, 8, false);
        ASSERT_NE(m_target, 0u);
        ASSERT_NE(m_nested, 0u);
    }

    TempDir m_dir;
    HTEXTURE m_background = 0, m_sprite = 0, m_changing = 0, m_midFrame = 0, m_scratchPicture = 0;
    HTARGET m_target = 0, m_nested = 0;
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
    ASSERT_NO_FATAL_FAILURE(MakeScene());
    // Frame after frame, as a game runs (the same frame twice in a row as well: nothing to draw again).
    std::vector<std::vector<std::uint32_t>> running;
    std::vector<double> shares;
    for (int i = 0; i < FRAMES; ++i) {
        ASSERT_NO_FATAL_FAILURE(DrawFrame(i));
        running.push_back(Shot());
        shares.push_back(engine->LastFrameDrawnShare());
        if (i == 6) {
            ASSERT_NO_FATAL_FAILURE(DrawFrame(i));
            EXPECT_EQ(Shot(), running.back()) << "frame 6 drawn again";
            // Only the sprites whose textures got new pixels (even the same ones) are drawn again.
            EXPECT_LT(engine->LastFrameDrawnShare(), 0.05) << "frame 6 drawn again";
        }
    }
    // The first frame is drawn whole, as is one drawn in part early (frames 1, 4, 7, 10) or whose batches are not
    // those of the frame before (after those); frames 3 and 6 are drawn in part.
    EXPECT_EQ(shares[0], 1.0);
    EXPECT_EQ(shares[4], 1.0);
    for (int i : {3, 6}) EXPECT_LT(shares[static_cast<std::size_t>(i)], 0.5) << "frame " << i;
    // Each frame drawn whole, with damage tracking off, after another frame.
    engine->System_SetStateBool(HGE_DAMAGETRACKING, false);
    for (int i = FRAMES - 1; i >= 0; --i) {
        ASSERT_NO_FATAL_FAILURE(DrawFrame(i));
        const auto whole = Shot();
        EXPECT_EQ(engine->LastFrameDrawnShare(), 1.0) << "frame " << i;
        EXPECT_TRUE(whole == running[static_cast<std::size_t>(i)])
            << "frame " << i << ": " << FirstDifference(running[static_cast<std::size_t>(i)], whole);
    }
    // On again: the first frame is drawn whole (the screen showed no compared list), then in part again.
    engine->System_SetStateBool(HGE_DAMAGETRACKING, true);
    ASSERT_NO_FATAL_FAILURE(DrawFrame(5));
    EXPECT_EQ(engine->LastFrameDrawnShare(), 1.0);
    ASSERT_NO_FATAL_FAILURE(DrawFrame(6));
    EXPECT_LT(engine->LastFrameDrawnShare(), 0.5);
    EXPECT_EQ(Shot(), running[6]);
}

TEST(DamageTrackingVariable, AnyValueButNoneEmptyOrZeroTurnsTrackingOff) {
    const struct {
        const char* value;
        bool off;
    } cases[] = {{nullptr, false}, {"", false}, {"0", false}, {"1", true}, {"yes", true}, {"00", true}};
    for (const auto& c : cases)
        EXPECT_EQ(SdlEngine::TurnsDamageTrackingOff(c.value), c.off) << (c.value ? c.value : "(unset)");
}

namespace {

// The real engine whose window can be made to report a drawable area of no size, as a minimised window does.
class MinimisableEngine : public SdlEngine {
public:
    bool minimised = false;

protected:
    void GetDrawableSize(int* width, int* height) override {
        if (minimised) {
            *width = *height = 0;
            return;
        }
        SdlEngine::GetDrawableSize(width, height);
    }
};

Engine* CreateMinimisable() { return new MinimisableEngine(); }

class ScreenFramesThreads : public DisplayEngineTest {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(Start()); }
    void Start() {
        hgeSetFactory(&CreateMinimisable);
        engine = static_cast<SdlEngine*>(hgeCreate(ENGINE_VERSION));
        ASSERT_NE(engine, nullptr);
        engine->System_SetStateBool(HGE_WINDOWED, true);
        engine->System_SetStateBool(HGE_USESOUND, false);
        engine->System_SetStateBool(HGE_HIDEMOUSE, false);
        engine->System_SetStateString(HGE_TITLE, "screen frames test");
        ASSERT_TRUE(engine->System_Initiate());
    }
    void TearDown() override {
        DisplayEngineTest::TearDown();
        hgeSetFactory(&CreateSdlEngine);
    }

    // A frame of 200 small quads whose places depend on `i`.
    void DrawFrame(int i) {
        ASSERT_TRUE(engine->Gfx_BeginScene());
        engine->Gfx_Clear(0xFF000000);
        for (int k = 0; k < 200; ++k) {
            const auto x = static_cast<float>((k * 37 + i * 11) % 1000), y = static_cast<float>((k * 53) % 740);
            const Quad q = MakeQuad(x, y, x + 20, y + 20, 0, BLEND_DEFAULT, 0xFF000000u | (0x10203u * k));
            engine->Gfx_RenderQuad(&q);
        }
        engine->Gfx_EndScene();
    }
};

} // namespace

TEST_F(ScreenFramesThreads, AFrameNotShownEndsItsRecordingAndTheNextOneShownIsWhole) {
    for (int i = 0; i < 3; ++i) ASSERT_NO_FATAL_FAILURE(DrawFrame(i));
    const std::size_t oneFrame = engine->RecordedFrameBytes();
    ASSERT_GT(oneFrame, 0u);
    TempDir dir;
    int w = 0, h = 0;
    const auto shown = Screenshot(dir.Str() + "/shown.png", &w, &h);

    auto* minimisable = static_cast<MinimisableEngine*>(engine);
    minimisable->minimised = true;
    for (int i = 3; i < 60; ++i) {
        ASSERT_NO_FATAL_FAILURE(DrawFrame(i));
        ASSERT_EQ(engine->RecordedFrameBytes(), oneFrame) << "frame " << i << " while minimised";
    }
    EXPECT_EQ(Screenshot(dir.Str() + "/hidden.png", &w, &h), shown) << "frames not shown are not drawn";

    minimisable->minimised = false;
    ASSERT_NO_FATAL_FAILURE(DrawFrame(2));
    EXPECT_EQ(engine->LastFrameDrawnShare(), 1.0);
    EXPECT_EQ(Screenshot(dir.Str() + "/again.png", &w, &h), shown) << "frame 2 again";
}

TEST_F(ScreenFramesThreads, TheEnvironmentVariableTurnsDamageTrackingOff) {
    // Without it, an unchanged frame draws nothing.
    for (int i = 0; i < 2; ++i) ASSERT_NO_FATAL_FAILURE(DrawFrame(0));
    EXPECT_EQ(engine->LastFrameDrawnShare(), 0.0);
    // It is read when the engine starts: a new engine with the variable set draws every frame whole, whatever
    // the state says.
    DisplayEngineTest::TearDown();
    setenv(SdlEngine::NO_DAMAGE_TRACKING_VARIABLE, "1", 1);
    Start();
    unsetenv(SdlEngine::NO_DAMAGE_TRACKING_VARIABLE);
    ASSERT_NE(engine, nullptr);
    engine->System_SetStateBool(HGE_DAMAGETRACKING, true);
    for (int i = 0; i < 3; ++i) {
        ASSERT_NO_FATAL_FAILURE(DrawFrame(0));
        EXPECT_EQ(engine->LastFrameDrawnShare(), 1.0) << "frame " << i;
    }
}

// A screen size set in the middle of a frame gives a new, empty screen: the frame shows only what it draws after
// that, whether or not part of what it drew before was drawn early (a picture it used got new pixels), and the
// frames after it are whole.
TEST_F(ScreenFramesThreads, AScreenSizeSetInTheMiddleOfAFrameStartsItsScreenAnew) {
    TempDir dir;
    const HTEXTURE picture = engine->Texture_Create(2, 2);
    ASSERT_NE(picture, 0u);
    auto fill = [&](std::uint32_t argb) {
        std::uint32_t* p = engine->Texture_Lock(picture, false);
        ASSERT_NE(p, nullptr);
        for (int i = 0; i < 4; ++i) p[i] = argb;
        engine->Texture_Unlock(picture);
    };
    auto quad = [&](float x, HTEXTURE tex, std::uint32_t color) {
        const Quad q = MakeQuad(x, 10, x + 50, 60, tex, BLEND_DEFAULT, color);
        engine->Gfx_RenderQuad(&q);
    };
    struct Size {
        int width, height;
    };
    const Size sizes[] = {{800, 600}, {1024, 768}};
    for (bool early : {false, true}) {
        for (const Size& size : sizes) {
            SCOPED_TRACE(std::string(early ? "drawn early, " : "") + std::to_string(size.width));
            ASSERT_NO_FATAL_FAILURE(DrawFrame(0));
            ASSERT_NO_FATAL_FAILURE(fill(0xFFFF0000));
            ASSERT_TRUE(engine->Gfx_BeginScene());
            engine->Gfx_Clear(0xFF000000);
            quad(10, picture, 0xFFFFFFFF); // red
            if (early) {
                ASSERT_NO_FATAL_FAILURE(fill(0xFFFF0000)); // new pixels: what is recorded is drawn now
            }
            quad(100, 0, 0xFF00FF00);     // green
            engine->System_SetStateInt(HGE_SCREENWIDTH, size.width);
            engine->System_SetStateInt(HGE_SCREENHEIGHT, size.height);
            quad(200, 0, 0xFF0000FF);     // blue
            engine->Gfx_EndScene();
            int w = 0, h = 0;
            const auto shot = Screenshot(dir.Str() + "/resized.png", &w, &h);
            ASSERT_EQ(w, size.width);
            ASSERT_EQ(h, size.height);
            auto at = [&](int x, int y) { return shot[static_cast<std::size_t>(y * w + x)] & 0xFFFFFFu; };
            EXPECT_EQ(at(35, 35), 0x000000u) << "the red drawn before the new size";
            EXPECT_EQ(at(125, 35), 0x000000u) << "the green drawn before the new size";
            EXPECT_EQ(at(225, 35), 0x0000FFu) << "the blue drawn after it";
            EXPECT_EQ(engine->LastFrameDrawnShare(), 1.0);
            // The next frame is drawn whole on the new screen, and the one after only where it changed.
            ASSERT_NO_FATAL_FAILURE(DrawFrame(1));
            EXPECT_EQ(engine->LastFrameDrawnShare(), 1.0);
            const auto next = Screenshot(dir.Str() + "/next.png", &w, &h);
            ASSERT_NO_FATAL_FAILURE(DrawFrame(1));
            EXPECT_EQ(engine->LastFrameDrawnShare(), 0.0);
            EXPECT_EQ(Screenshot(dir.Str() + "/same.png", &w, &h), next);
        }
    }
    engine->Texture_Free(picture);
}
