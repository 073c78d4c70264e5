// The real engine under a display (Xvfb with Mesa's software OpenGL in CI): drawing read back from render
// targets and the screen, the scene stack, textures, batching, the main loop and input mapping.
#include "platform/engine/SdlEngine.h"
#include "platform/os/StopSignals.h"

#include "support/DisplayEngineTest.h"
#include "support/TempDir.h"
#include "PictureCacheRules.h"
#include "TestPngs.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

std::uint32_t Argb(int a, int r, int g, int b) {
    return (static_cast<std::uint32_t>(a) << 24) | (static_cast<std::uint32_t>(r) << 16) |
           (static_cast<std::uint32_t>(g) << 8) | static_cast<std::uint32_t>(b);
}

int Channel(std::uint32_t argb, int shift) { return static_cast<int>((argb >> shift) & 0xFF); }


Quad MakeQuadAt(HTEXTURE tex, std::uint32_t color) { return MakeQuad(0, 0, 1, 1, tex, BLEND_DEFAULT, color); }

// A w x h quad centred on (cx, cy), turned by angle radians, over the whole texture.
Quad RotatedQuad(float cx, float cy, float w, float h, float angle, HTEXTURE tex, std::uint32_t color) {
    Quad q = MakeQuadAt(tex, color);
    const float c = std::cos(angle), s = std::sin(angle);
    const float xs[4] = {-w / 2, w / 2, w / 2, -w / 2}, ys[4] = {-h / 2, -h / 2, h / 2, h / 2};
    for (int i = 0; i < 4; ++i) {
        q.v[i].x = cx + xs[i] * c - ys[i] * s;
        q.v[i].y = cy + xs[i] * s + ys[i] * c;
    }
    return q;
}

class SdlEngineTest : public DisplayEngineTest {
protected:
    void SetUp() override { StartEngine("engine test"); }

    // A texture filled from 0xAARRGGBB pixels through a writable lock.
    HTEXTURE MakeTexture(int w, int h, const std::vector<std::uint32_t>& pixels) {
        const HTEXTURE tex = engine->Texture_Create(w, h);
        std::uint32_t* p = engine->Texture_Lock(tex, false);
        EXPECT_NE(p, nullptr);
        if (p) std::copy(pixels.begin(), pixels.end(), p);
        engine->Texture_Unlock(tex);
        return tex;
    }

    // The pixels a texture shows, read back through a lock (from the GPU when the texture keeps no CPU copy).
    std::vector<std::uint32_t> Shown(HTEXTURE tex) {
        const std::uint32_t* p = engine->Texture_Lock(tex, true);
        std::vector<std::uint32_t> out;
        if (p) out.assign(p, p + engine->Texture_GetWidth(tex) * engine->Texture_GetHeight(tex));
        engine->Texture_Unlock(tex);
        return out;
    }
};

namespace {
// Writes an opaque w x h PNG whose pixel i is 0xFF000000 | i * seed; returns those 0xAARRGGBB pixels.
std::vector<std::uint32_t> SavePatternPng(const std::string& path, int w, int h, std::uint32_t seed) {
    std::vector<std::uint32_t> argb(static_cast<std::size_t>(w * h));
    for (std::size_t i = 0; i < argb.size(); ++i) argb[i] = 0xFF000000u | static_cast<std::uint32_t>(i * seed);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(argb.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888);
    EXPECT_EQ(IMG_SavePNG(surface, path.c_str()), 0);
    SDL_FreeSurface(surface);
    return argb;
}
} // namespace

// ---------------------------------------------------------------------------------------------------------------

TEST_F(SdlEngineTest, BlendBitsGiveTheExpectedPixels) {
    // Texel (r .8, g .4, b .2, a .5), vertex colour (r .5, g 1, b .25, a 1), over a destination.
    const float texel[4] = {0.8f, 0.4f, 0.2f, 0.5f};
    const float vertex[4] = {0.5f, 1.0f, 0.25f, 1.0f};
    const HTEXTURE tex = MakeTexture(2, 2, std::vector<std::uint32_t>(4, Argb(128, 204, 102, 51)));
    const std::uint32_t vertexColor = Argb(255, 128, 255, 64);
    struct Case {
        int blend;
        std::uint32_t dst;
    };
    const std::uint32_t opaque = Argb(255, 51, 51, 153);
    const Case cases[] = {
        {BLEND_COLORMUL | BLEND_ALPHAADD, opaque},   {BLEND_COLORADD | BLEND_ALPHAADD, opaque},
        {BLEND_COLORMUL | BLEND_ALPHABLEND, opaque}, {BLEND_COLORADD | BLEND_ALPHABLEND, opaque},
        {BLEND_COLORMUL | BLEND_ALPHABLEND, 0},      {BLEND_COLORADD | BLEND_ALPHAADD, 0}, // a transparent target
    };
    const HTARGET target = engine->Target_Create(4, 4, false);
    ASSERT_NE(target, 0u);
    for (const Case& c : cases) {
        ASSERT_TRUE(engine->Gfx_BeginScene(target));
        engine->Gfx_Clear(c.dst);
        const Quad q = MakeQuad(0, 0, 4, 4, tex, c.blend, vertexColor);
        engine->Gfx_RenderQuad(&q);
        engine->Gfx_EndScene();

        // The model: colour multiplied with or added to the texel (alpha always multiplied); then alpha
        // blending (src * a + dst * (1 - a)) or additive (dst + src * a). The target's alpha gathers coverage.
        float src[4], expected[4];
        for (int i = 0; i < 3; ++i)
            src[i] = (c.blend & BLEND_COLORADD) ? std::min(texel[i] + vertex[i], 1.0f) : texel[i] * vertex[i];
        src[3] = texel[3] * vertex[3];
        const float dst[4] = {Channel(c.dst, 16) / 255.0f, Channel(c.dst, 8) / 255.0f, Channel(c.dst, 0) / 255.0f,
                              Channel(c.dst, 24) / 255.0f};
        for (int i = 0; i < 3; ++i)
            expected[i] = (c.blend & BLEND_ALPHABLEND) ? src[i] * src[3] + dst[i] * (1 - src[3])
                                                       : std::min(dst[i] + src[i] * src[3], 1.0f);
        expected[3] = (c.blend & BLEND_ALPHABLEND) ? src[3] + dst[3] * (1 - src[3]) : std::min(dst[3] + src[3], 1.0f);

        const auto pixels = ReadBack(target);
        ASSERT_EQ(pixels.size(), 16u);
        const int shifts[4] = {16, 8, 0, 24};
        for (std::uint32_t p : pixels)
            for (int i = 0; i < 4; ++i)
                ASSERT_NEAR(Channel(p, shifts[i]), expected[i] * 255.0f, 2.0f)
                    << "blend " << c.blend << " dst " << std::hex << c.dst << " channel " << i;
    }
}

TEST_F(SdlEngineTest, TexturesKeepTheirOrientationRepeatAndUntexturedQuadsUseTheColour) {
    const std::uint32_t red = Argb(255, 255, 0, 0), green = Argb(255, 0, 255, 0), blue = Argb(255, 0, 0, 255),
                        white = 0xFFFFFFFF, grey = Argb(255, 128, 128, 128);
    const HTEXTURE tex = MakeTexture(2, 2, {red, green, blue, white});
    const HTARGET target = engine->Target_Create(4, 6, false);
    ASSERT_TRUE(engine->Gfx_BeginScene(target));
    engine->Gfx_Clear(0);
    const Quad tiled = MakeQuad(0, 0, 4, 4, tex, BLEND_DEFAULT, 0xFFFFFFFF, 2.0f, 2.0f); // texture twice each way
    engine->Gfx_RenderQuad(&tiled);
    const Quad plain = MakeQuad(0, 4, 4, 6, 0, BLEND_DEFAULT, grey);
    engine->Gfx_RenderQuad(&plain);
    engine->Gfx_EndScene();

    const auto p = ReadBack(target);
    ASSERT_EQ(p.size(), 24u);
    const std::uint32_t expected[6][4] = {{red, green, red, green},   {blue, white, blue, white},
                                          {red, green, red, green},   {blue, white, blue, white},
                                          {grey, grey, grey, grey},   {grey, grey, grey, grey}};
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(p[y * 4 + x], expected[y][x]) << "pixel " << x << "," << y;
}

TEST_F(SdlEngineTest, TransformRotatesClockwiseAboutItsOriginAndResets) {
    const HTARGET target = engine->Target_Create(8, 8, false);
    ASSERT_TRUE(engine->Gfx_BeginScene(target));
    engine->Gfx_Clear(0);
    // A 4 x 2 bar turned a quarter clockwise about (0, 0), then moved right by 4: it covers x 2..4, y 0..4.
    engine->Gfx_SetTransform(0, 0, 4, 0, static_cast<float>(M_PI / 2), 0, 0);
    const Quad bar = MakeQuad(0, 0, 4, 2, 0, BLEND_DEFAULT, 0xFFFF0000);
    engine->Gfx_RenderQuad(&bar);
    engine->Gfx_SetTransform();
    const Quad dot = MakeQuad(7, 7, 8, 8, 0, BLEND_DEFAULT, 0xFF0000FF);
    engine->Gfx_RenderQuad(&dot);
    engine->Gfx_EndScene();

    const auto p = ReadBack(target);
    ASSERT_EQ(p.size(), 64u);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const bool inBar = x >= 2 && x < 4 && y < 4;
            const std::uint32_t want = inBar ? 0xFFFF0000u : (x == 7 && y == 7) ? 0xFF0000FFu : 0u;
            EXPECT_EQ(p[y * 8 + x], want) << "pixel " << x << "," << y;
        }
}

TEST_F(SdlEngineTest, RectOutlineCoversItsBorderPixels) {
    const HTARGET target = engine->Target_Create(16, 16, false);
    ASSERT_TRUE(engine->Gfx_BeginScene(target));
    engine->Gfx_Clear(0);
    engine->Gfx_RenderRect(8, 8, 6, 4, 0xFFFFFFFF); // corners (5, 6) and (11, 10)
    engine->Gfx_EndScene();
    const auto p = ReadBack(target);
    ASSERT_EQ(p.size(), 256u);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const bool inside = x >= 5 && x <= 11 && y >= 6 && y <= 10;
            const bool border = inside && (x == 5 || x == 11 || y == 6 || y == 10);
            EXPECT_EQ(p[y * 16 + x], border ? 0xFFFFFFFFu : 0u) << "pixel " << x << "," << y;
        }
}

TEST_F(SdlEngineTest, LockUnlockRoundTripAndTexturesMadeBeforeTheContext) {
    engine->System_Shutdown();
    // Made with no GL context: uploaded when the engine starts.
    std::vector<std::uint32_t> pattern(12);
    for (std::size_t i = 0; i < pattern.size(); ++i) pattern[i] = Argb(255, static_cast<int>(i * 20), 7, 200);
    const HTEXTURE tex = MakeTexture(4, 3, pattern);
    ASSERT_TRUE(engine->System_Initiate());

    // A writable lock of part of the texture changes only that part.
    std::uint32_t* area = engine->Texture_Lock(tex, false, 1, 1, 2, 1);
    ASSERT_NE(area, nullptr);
    area[0] = area[1] = 0xFF00FF00;
    engine->Texture_Unlock(tex);
    pattern[5] = pattern[6] = 0xFF00FF00;

    const HTARGET target = engine->Target_Create(4, 3, false);
    ASSERT_TRUE(engine->Gfx_BeginScene(target));
    engine->Gfx_Clear(0);
    const Quad q = MakeQuad(0, 0, 4, 3, tex);
    engine->Gfx_RenderQuad(&q);
    engine->Gfx_EndScene();
    EXPECT_EQ(ReadBack(target), pattern);

    // Pixels written into a target's texture reach its framebuffer.
    const HTEXTURE targetTex = engine->Target_GetTexture(target);
    std::uint32_t* px = engine->Texture_Lock(targetTex, false);
    ASSERT_NE(px, nullptr);
    px[0] = 0xFF123456;
    engine->Texture_Unlock(targetTex);
    EXPECT_EQ(ReadBack(target)[0], 0xFF123456u);
}

TEST_F(SdlEngineTest, QuadsOfOneTextureAndBlendGoOutInOneDrawCall) {
    const HTEXTURE a = MakeTexture(1, 1, {0xFFFFFFFF});
    const HTEXTURE b = MakeTexture(1, 1, {0xFF000000});
    const HTARGET target = engine->Target_Create(16, 16, false);
    auto drawCalls = [&](auto&& draw) {
        const unsigned before = engine->DrawCallCount();
        engine->Gfx_BeginScene(target);
        draw();
        engine->Gfx_EndScene();
        return engine->DrawCallCount() - before;
    };
    const Quad qa = MakeQuad(0, 0, 4, 4, a), qb = MakeQuad(0, 0, 4, 4, b);
    const Quad qaAdd = MakeQuad(0, 0, 4, 4, a, BLEND_COLORMUL | BLEND_ALPHAADD);
    EXPECT_EQ(drawCalls([&] {
                  for (int i = 0; i < 500; ++i) engine->Gfx_RenderQuad(&qa);
              }),
              1u);
    EXPECT_EQ(drawCalls([&] {
                  for (int i = 0; i < 10; ++i) engine->Gfx_RenderQuad(i % 2 ? &qa : &qb);
              }),
              10u);
    EXPECT_EQ(drawCalls([&] {
                  for (int i = 0; i < 10; ++i) {
                      engine->Gfx_SetTransform(5, 5, 0, 0, 0.1f * static_cast<float>(i), 0, 0);
                      engine->Gfx_RenderQuad(&qa);
                  }
                  engine->Gfx_SetTransform();
              }),
              1u);
    EXPECT_EQ(drawCalls([&] {
                  engine->Gfx_RenderQuad(&qa);
                  engine->Gfx_RenderQuad(&qaAdd);
                  engine->Gfx_RenderQuad(&qaAdd);
                  engine->Gfx_RenderLine(0, 0, 5, 5);
                  engine->Gfx_RenderRect(8, 8, 4, 4, 0xFFFFFFFF);
              }),
              3u);
    // A full buffer sends what it holds and goes on.
    const unsigned many = drawCalls([&] {
        for (int i = 0; i < 40000; ++i) engine->Gfx_RenderQuad(&qa);
    });
    EXPECT_GE(many, 2u);
    EXPECT_LE(many, 40u);
}

TEST_F(SdlEngineTest, TargetsDrawnInTheFrameCallbackAndNestedInTheScreenScene) {
    const HTARGET early = engine->Target_CreateScreen(1024, 768, false);
    const HTARGET nested = engine->Target_Create(8, 8, false);
    ASSERT_NE(early, 0u);
    int frame = 0;
    engine->System_SetStateFunc(HGE_FRAMEFUNC, [&] {
        ++frame;
        if (frame == 1) {
            // A snapshot taken during the update, as a scene transition does.
            engine->Gfx_BeginScene(early);
            engine->Gfx_Clear(0xFF000000);
            const Quad q = MakeQuad(100, 100, 200, 200, 0, BLEND_DEFAULT, 0xFF00FF00);
            engine->Gfx_RenderQuad(&q);
            engine->Gfx_EndScene();
        }
        return frame == 2;
    });
    engine->System_SetStateFunc(HGE_RENDERFUNC, [&] {
        engine->Gfx_BeginScene();
        engine->Gfx_Clear(0xFF0000FF);
        const Quad snapshot = MakeQuad(0, 0, 1024, 768, engine->Target_GetTexture(early));
        engine->Gfx_RenderQuad(&snapshot);
        // A target begun and ended inside the screen scene; the screen's drawing goes on after it.
        engine->Gfx_BeginScene(nested);
        engine->Gfx_Clear(0xFFFFFF00);
        engine->Gfx_EndScene();
        const Quad red = MakeQuad(300, 300, 310, 310, 0, BLEND_DEFAULT, 0xFFFF0000);
        engine->Gfx_RenderQuad(&red);
        engine->Gfx_EndScene();
        return false;
    });
    ASSERT_TRUE(engine->System_Start());
    EXPECT_EQ(frame, 2);

    TempDir dir;
    int w = 0, h = 0;
    const auto shot = Screenshot(dir.Str() + "/shot.png", &w, &h);
    ASSERT_EQ(w, 1024);
    ASSERT_EQ(h, 768);
    EXPECT_EQ(shot[150 * 1024 + 150], 0xFF00FF00u); // the frame callback's target drawn on the screen
    EXPECT_EQ(shot[50 * 1024 + 50], 0xFF000000u);
    EXPECT_EQ(shot[305 * 1024 + 305], 0xFFFF0000u); // drawn after the nested target
    EXPECT_EQ(ReadBack(nested)[0], 0xFFFFFF00u);
}

TEST_F(SdlEngineTest, SnapshotsShowTheLastFrameInAWindowOfAnySize) {
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    ASSERT_NE(window, nullptr);
    TempDir dir;
    // The window's own size first, then a letterboxed half-size window.
    const int sizes[2][2] = {{1024, 768}, {512, 384}};
    for (const auto& size : sizes) {
        SDL_SetWindowSize(window, size[0], size[1]);
        int ww = 0, wh = 0;
        for (int i = 0; i < 200 && (ww != size[0] || wh != size[1]); ++i) {
            engine->PollEvents();
            SDL_GetWindowSize(window, &ww, &wh);
            if (ww != size[0] || wh != size[1]) SDL_Delay(10);
        }
        ASSERT_EQ(ww, size[0]);
        for (std::uint32_t color : {0xFF2040C0u, 0xFFC08020u}) {
            ASSERT_TRUE(engine->Gfx_BeginScene());
            engine->Gfx_Clear(0xFF000000);
            const Quad q = MakeQuad(10, 700, 30, 720, 0, BLEND_DEFAULT, color);
            engine->Gfx_RenderQuad(&q);
            engine->Gfx_EndScene();
            int w = 0, h = 0;
            const auto shot = Screenshot(dir.Str() + "/shot.png", &w, &h);
            ASSERT_EQ(w, 1024);
            ASSERT_EQ(h, 768);
            EXPECT_EQ(shot[710 * 1024 + 20], color) << "window " << size[0] << "x" << size[1];
            EXPECT_EQ(shot[20 * 1024 + 20], 0xFF000000u);
        }
    }
}

TEST_F(SdlEngineTest, AWindowOfAnotherShapeShowsTheScreenScaledBetweenBlackBars) {
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    ASSERT_NE(window, nullptr);
    SDL_SetWindowSize(window, 1024, 384); // the screen at half size, 256-pixel bars left and right
    int ww = 0, wh = 0;
    for (int i = 0; i < 200 && (ww != 1024 || wh != 384); ++i) {
        engine->PollEvents();
        SDL_GetWindowSize(window, &ww, &wh);
        if (ww != 1024 || wh != 384) SDL_Delay(10);
    }
    ASSERT_EQ(wh, 384);
    // What the window shows, bottom row first.
    std::vector<std::uint32_t> shown(1024 * 384);
    engine->SetBeforeSwapHook([&] { glReadPixels(0, 0, 1024, 384, GL_BGRA, GL_UNSIGNED_BYTE, shown.data()); });
    ASSERT_TRUE(engine->Gfx_BeginScene());
    engine->Gfx_Clear(0xFF202020);
    const Quad q = MakeQuad(10, 700, 30, 720, 0, BLEND_DEFAULT, 0xFFFF0000);
    engine->Gfx_RenderQuad(&q);
    engine->Gfx_EndScene();
    engine->SetBeforeSwapHook({});

    auto at = [&](int x, int y) { return shown[static_cast<std::size_t>(383 - y) * 1024 + x] | 0xFF000000u; };
    EXPECT_EQ(at(100, 200), 0xFF000000u);  // left bar
    EXPECT_EQ(at(900, 200), 0xFF000000u);  // right bar
    EXPECT_EQ(at(300, 20), 0xFF202020u);   // the screen's background
    EXPECT_EQ(at(266, 355), 0xFFFF0000u);  // the quad, at half size near the bottom-left corner
    EXPECT_EQ(at(266, 20), 0xFF202020u);
}

TEST_F(SdlEngineTest, SmallSpritesLookTheSameWhateverRoadTheyTake) {
    // Small one-coloured sprites may be drawn as points; split into two triples they are always triangles.
    const std::uint32_t red = Argb(255, 255, 0, 0), green = Argb(255, 0, 255, 0), blue = Argb(255, 0, 0, 255);
    const HTEXTURE tex = MakeTexture(2, 2, {red, green, blue, 0xFFFFFFFF});
    struct Case {
        float cx, cy, w, h, angle;
    };
    const Case cases[] = {
        {8.0f, 8.0f, 10.0f, 10.0f, 0.5f},  {8.3f, 7.6f, 12.0f, 5.0f, 2.0f}, {0.0f, 0.0f, 8.0f, 8.0f, 0.8f},
        {15.5f, 9.0f, 6.0f, 6.0f, -0.3f}, {8.0f, 8.0f, 4.0f, 4.0f, 0.0f},  {5.3f, 5.7f, 3.0f, 9.0f, 1.2f},
        {16.0f, 16.0f, 5.0f, 5.0f, 0.7f}, {-1.5f, 8.0f, 5.0f, 4.0f, 0.2f}, // mostly outside the target
    };
    const HTARGET asQuad = engine->Target_Create(16, 16, false);
    const HTARGET asTriples = engine->Target_Create(16, 16, false);
    // Each sprite follows one wholly outside the target in the same batch, which must draw nothing and leave the
    // batch's road alone.
    const Quad outside = RotatedQuad(-9.0f, 4.0f, 6.0f, 6.0f, 0.4f, tex, 0xC0FFFFFF);
    for (const Case& c : cases) {
        const Quad q = RotatedQuad(c.cx, c.cy, c.w, c.h, c.angle, tex, 0xC0FFFFFF);
        engine->Gfx_BeginScene(asQuad);
        engine->Gfx_Clear(0);
        engine->Gfx_RenderQuad(&outside);
        engine->Gfx_RenderQuad(&q);
        engine->Gfx_EndScene();
        engine->Gfx_BeginScene(asTriples);
        engine->Gfx_Clear(0);
        Triple a, b;
        a.tex = b.tex = tex;
        a.v[0] = q.v[0], a.v[1] = q.v[1], a.v[2] = q.v[2];
        b.v[0] = q.v[0], b.v[1] = q.v[2], b.v[2] = q.v[3];
        engine->Gfx_RenderTriple(&a);
        engine->Gfx_RenderTriple(&b);
        engine->Gfx_EndScene();

        const auto p1 = ReadBack(asQuad), p2 = ReadBack(asTriples);
        ASSERT_EQ(p1.size(), p2.size());
        int drawn = 0;
        for (std::size_t i = 0; i < p1.size(); ++i) {
            drawn += p1[i] != 0;
            EXPECT_EQ(p1[i], p2[i]) << "pixel " << i % 16 << "," << i / 16 << " of sprite at " << c.cx << "," << c.cy;
        }
        EXPECT_GT(drawn, 0);
    }
}

TEST_F(SdlEngineTest, AStopSignalEndsTheLoopAfterTheCurrentFrame) {
    os::InstallStopSignalHandlers(); // as the program's main does
    int frames = 0, renders = 0, exits = 0;
    engine->System_SetStateFunc(HGE_FRAMEFUNC, [&] {
        if (++frames == 2) std::raise(SIGTERM);
        return frames >= 100;
    });
    engine->System_SetStateFunc(HGE_RENDERFUNC, [&] {
        ++renders;
        return false;
    });
    engine->System_SetStateFunc(HGE_EXITFUNC, [&] {
        ++exits;
        return false;
    });
    ASSERT_TRUE(engine->System_Start());
    EXPECT_EQ(frames, 2);
    EXPECT_EQ(renders, 2); // the frame that saw the signal is finished
    EXPECT_EQ(exits, 1);
}

Uint32 PushFocusGained(Uint32, void* window) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    e.window.windowID = SDL_GetWindowID(static_cast<SDL_Window*>(window));
    SDL_PushEvent(&e);
    return 0;
}

TEST_F(SdlEngineTest, FramesWaitWhileTheWindowIsOutOfFocus) {
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    std::vector<std::string> calls;
    Uint32 lostAt = 0, nextFrameAt = 0;
    engine->System_SetStateFunc(HGE_FOCUSLOSTFUNC, [&] {
        calls.push_back("lost");
        return false;
    });
    engine->System_SetStateFunc(HGE_FOCUSGAINFUNC, [&] {
        calls.push_back("gained");
        return false;
    });
    int frames = 0;
    engine->System_SetStateFunc(HGE_FRAMEFUNC, [&] {
        calls.push_back("frame");
        if (++frames == 1) {
            calls = {"frame"}; // the window's own focus events before it do not matter
            SDL_Event e{};
            e.type = SDL_WINDOWEVENT;
            e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
            e.window.windowID = SDL_GetWindowID(window);
            SDL_PushEvent(&e);
            lostAt = SDL_GetTicks();
            SDL_AddTimer(150, &PushFocusGained, window);
            return false;
        }
        nextFrameAt = SDL_GetTicks();
        return true;
    });
    ASSERT_TRUE(engine->System_Start());
    EXPECT_EQ(calls, (std::vector<std::string>{"frame", "lost", "gained", "frame"}));
    EXPECT_GE(nextFrameAt - lostAt, 140u);
}

TEST_F(SdlEngineTest, WindowModeSwitchAsksForARedraw) {
    int frame = 0, restores = 0;
    engine->System_SetStateFunc(HGE_GFXRESTOREFUNC, [&] {
        ++restores;
        return false;
    });
    std::vector<int> restoresSeen;
    engine->System_SetStateFunc(HGE_FRAMEFUNC, [&] {
        restoresSeen.push_back(restores);
        ++frame;
        if (frame == 1) engine->System_SetStateBool(HGE_WINDOWED, false);
        if (frame == 2) engine->System_SetStateBool(HGE_WINDOWED, true);
        return frame == 3;
    });
    ASSERT_TRUE(engine->System_Start());
    EXPECT_EQ(restoresSeen, (std::vector<int>{0, 1, 2}));
}

TEST_F(SdlEngineTest, MouseIsMappedIntoTheScreenAtAnyWindowSizeAndInputLastsOneFrame) {
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    ASSERT_NE(window, nullptr);
    SDL_SetWindowSize(window, 800, 300); // letterboxed: a 400 x 300 picture with 200-pixel bars at the sides
    int w = 0, h = 0;
    for (int i = 0; i < 200 && (w != 800 || h != 300); ++i) {
        engine->PollEvents();
        SDL_GetWindowSize(window, &w, &h);
        if (w != 800 || h != 300) SDL_Delay(10);
    }
    ASSERT_EQ(w, 800);
    ASSERT_EQ(h, 300);

    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.windowID = SDL_GetWindowID(window);
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = SDL_PRESSED;
    e.button.x = 400;
    e.button.y = 150;
    SDL_PushEvent(&e);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.windowID = e.button.windowID;
    key.key.state = SDL_PRESSED;
    key.key.keysym.sym = SDLK_q;
    key.key.keysym.scancode = SDL_SCANCODE_Q;
    SDL_PushEvent(&key);
    engine->PollEvents();
    float x = 0, y = 0;
    engine->Input_GetMousePos(&x, &y);
    EXPECT_NEAR(x, 512.0f, 0.01f);
    EXPECT_NEAR(y, 384.0f, 0.01f);
    EXPECT_TRUE(engine->Input_KeyDown(vk::LBUTTON));
    EXPECT_TRUE(engine->Input_GetKeyState(vk::LBUTTON));
    EXPECT_EQ(engine->Input_GetKey(), 'Q');

    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.windowID = e.button.windowID;
    motion.motion.x = 600;
    motion.motion.y = 0;
    SDL_PushEvent(&motion);
    engine->PollEvents();
    engine->Input_GetMousePos(&x, &y);
    EXPECT_NEAR(x, 1024.0f, 0.01f);
    EXPECT_NEAR(y, 0.0f, 0.01f);
    EXPECT_FALSE(engine->Input_KeyDown(vk::LBUTTON)); // went down in the previous frame only
    EXPECT_TRUE(engine->Input_GetKeyState(vk::LBUTTON));
    EXPECT_EQ(engine->Input_GetKey(), 0);
}

// Pushes a key press (SDL_KEYDOWN) or release (SDL_KEYUP) to the window, as the system delivers a typed key.
void PushKey(Uint32 window, Uint32 type, SDL_Keycode sym, SDL_Scancode scancode, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.windowID = window;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = scancode;
    SDL_PushEvent(&e);
}

// A quick click whose press and release both arrive before a frame is seen as a press on one frame and a release
// on the next, with the events behind it kept in their order; a button that changes once a frame is not held back.
TEST_F(SdlEngineTest, AQuickClickBetweenTwoFramesIsSeenOnTwoFrames) {
    const Uint32 window = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
    const auto push = [window](Uint32 type, Uint8 button) {
        SDL_Event e{};
        e.type = type;
        e.button.windowID = window;
        e.button.button = button;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = 10;
        e.button.y = 10;
        SDL_PushEvent(&e);
    };
    engine->PollEvents();
    push(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT);
    push(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT);
    push(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT);
    push(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT);
    PushKey(window, SDL_KEYDOWN, SDLK_q, SDL_SCANCODE_Q);

    engine->PollEvents();
    EXPECT_TRUE(engine->Input_KeyDown(vk::LBUTTON));
    EXPECT_FALSE(engine->Input_KeyUp(vk::LBUTTON));
    EXPECT_TRUE(engine->Input_KeyDown(vk::RBUTTON)) << "another button's press in the same frame is not held back";
    EXPECT_EQ(engine->Input_GetKey(), 0) << "the key typed after the release waits for it";

    engine->PollEvents();
    EXPECT_FALSE(engine->Input_KeyDown(vk::LBUTTON));
    EXPECT_TRUE(engine->Input_KeyUp(vk::LBUTTON));
    EXPECT_TRUE(engine->Input_KeyUp(vk::RBUTTON));
    EXPECT_FALSE(engine->Input_GetKeyState(vk::LBUTTON));
    EXPECT_EQ(engine->Input_GetKey(), 'Q');

    engine->PollEvents();
    EXPECT_FALSE(engine->Input_KeyUp(vk::LBUTTON));
}

// Keys typed faster than the frames come (each press, its text and its release all before the next frame) are met
// one a frame, all of them and in their order, with the text that each one typed.
TEST_F(SdlEngineTest, KeysTypedBetweenTwoFramesAreMetOneAFrameInTheirOrder) {
    const Uint32 window = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
    const auto type = [window](SDL_Keycode sym, SDL_Scancode scancode, const char* text) {
        PushKey(window, SDL_KEYDOWN, sym, scancode);
        if (text) {
            SDL_Event t{};
            t.type = SDL_TEXTINPUT;
            t.text.windowID = window;
            std::snprintf(t.text.text, sizeof(t.text.text), "%s", text);
            SDL_PushEvent(&t);
        }
        PushKey(window, SDL_KEYUP, sym, scancode);
    };
    engine->PollEvents();
    type(SDLK_t, SDL_SCANCODE_T, "T");
    type(SDLK_e, SDL_SCANCODE_E, "e");
    type(SDLK_s, SDL_SCANCODE_S, "s");
    type(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, nullptr);
    type(SDLK_s, SDL_SCANCODE_S, "s");
    std::vector<int> keys, chars;
    for (int frame = 0; frame < 8; ++frame) {
        engine->PollEvents();
        if (engine->Input_GetKey()) keys.push_back(engine->Input_GetKey());
        if (engine->Input_GetChar()) chars.push_back(engine->Input_GetChar());
        if (frame == 0) {
            EXPECT_FALSE(engine->Input_GetKeyState('T')) << "the first key's release came in its frame";
        }
    }
    EXPECT_EQ(keys, (std::vector<int>{'T', 'E', 'S', vk::BACKSPACE, 'S'}));
    EXPECT_EQ(chars, (std::vector<int>{'T', 'e', 's', vk::BACKSPACE, 's'}));
    EXPECT_FALSE(engine->Input_GetKeyState('S'));

    // A held Backspace whose repeats come faster than the frames: the repeats beyond one a frame are dropped, so
    // nothing is left to type once it is let go, and the key typed after it comes on the next frame.
    PushKey(window, SDL_KEYDOWN, SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE);
    for (int i = 0; i < 5; ++i) PushKey(window, SDL_KEYDOWN, SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, true);
    PushKey(window, SDL_KEYUP, SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE);
    type(SDLK_e, SDL_SCANCODE_E, "e");
    keys.clear();
    for (int frame = 0; frame < 6; ++frame) {
        engine->PollEvents();
        if (engine->Input_GetKey()) keys.push_back(engine->Input_GetKey());
    }
    EXPECT_EQ(keys, (std::vector<int>{vk::BACKSPACE, 'E'}));
}

} // namespace

// Under Xvfb the display has no vsync and no known rate: the default paces at 60 frames a second, an explicit
// rate at that rate, and no pacing runs faster than either. Each frame time is the wall clock's time between two
// frame starts: a frame starts (and its time is taken) after the last frame callback returned and before the next
// one begins, so each frame time lies between bounds read around the callbacks, however the machine is loaded.
TEST_F(SdlEngineTest, FramesArePacedAsTheRateStateSaysAndFrameTimesFollowTheWallClock) {
    using Clock = std::chrono::steady_clock;
    auto seconds = [](Clock::duration d) { return std::chrono::duration<double>(d).count(); };
    constexpr int FRAMES = 31;
    constexpr double ROUNDING = 1e-4;      // frame times are floats of seconds since the engine's start
    constexpr float LONGEST_FRAME = 0.1f; // a longer frame counts as this
    struct Case {
        int rateState;
        double minSeconds; // for 30 frame periods
    } const cases[] = {{FPS_DISPLAY, 30.0 / 60.0}, {40, 30.0 / 40.0}};
    for (const Case& c : cases) {
        engine->System_SetStateInt(HGE_FPS, c.rateState);
        // For frame k (1-based): the time its callback began and returned, and its frame time; returned[0] is
        // the time before the loop started.
        std::vector<Clock::time_point> began(FRAMES + 1), returned(FRAMES + 1);
        std::vector<float> delta(FRAMES + 1);
        int frames = 0;
        engine->System_SetStateFunc(HGE_FRAMEFUNC, [&] {
            ++frames;
            began[frames] = Clock::now();
            delta[frames] = engine->Timer_GetDelta();
            returned[frames] = Clock::now();
            return frames == FRAMES;
        });
        returned[0] = Clock::now();
        ASSERT_TRUE(engine->System_Start());
        ASSERT_EQ(frames, FRAMES);
        EXPECT_GE(seconds(began[FRAMES] - began[1]), c.minSeconds * 0.995) << c.rateState;
        for (int k = 2; k <= FRAMES; ++k) {
            // Frame k started within [returned[k - 1], began[k]], frame k - 1 within [returned[k - 2], began[k - 1]].
            const double shortest = seconds(returned[k - 1] - began[k - 1]);
            const double longest = seconds(began[k] - returned[k - 2]);
            EXPECT_LE(delta[k], longest + ROUNDING) << c.rateState << ", frame " << k;
            if (delta[k] < LONGEST_FRAME)
                EXPECT_GE(delta[k], shortest - ROUNDING) << c.rateState << ", frame " << k;
            else
                EXPECT_GE(longest, LONGEST_FRAME) << c.rateState << ", frame " << k << " counted as the longest";
        }
    }
    // A frame that stalls longer than the longest frame time counts as that, never as a jump.
    engine->System_SetStateInt(HGE_FPS, FPS_UNLIMITED);
    float afterStall = 0.0f;
    int frames = 0;
    engine->System_SetStateFunc(HGE_FRAMEFUNC, [&] {
        if (++frames == 1) SDL_Delay(300);
        if (frames == 2) afterStall = engine->Timer_GetDelta();
        return frames == 2;
    });
    ASSERT_TRUE(engine->System_Start());
    EXPECT_GT(afterStall, 0.05f);
    EXPECT_LE(afterStall, 0.1f);
}

// With a fixed frame time the engine's time is the game's: it counts the frames' times, however long they take on
// the wall clock, so what is animated by it shows the same at each frame on a fast and a slow machine.
TEST_F(SdlEngineTest, WithAFixedFrameTimeTheTimerCountsTheFramesTimes) {
    engine->System_SetStateInt(HGE_FPS, FPS_UNLIMITED);
    engine->SetFixedDelta(0.25f);
    const float start = engine->Timer_GetTime();
    std::vector<float> times;
    engine->System_SetStateFunc(HGE_FRAMEFUNC, [&] {
        if (times.size() == 1) SDL_Delay(120); // a slow frame
        times.push_back(engine->Timer_GetTime() - start);
        return times.size() == 4;
    });
    ASSERT_TRUE(engine->System_Start());
    const std::vector<float> expected = {0.25f, 0.5f, 0.75f, 1.0f};
    ASSERT_EQ(times.size(), expected.size());
    for (std::size_t i = 0; i < times.size(); ++i) EXPECT_NEAR(times[i], expected[i], 1e-4f) << i;
}

// A loaded picture keeps its pixels on the GPU alone; a lock reads them back unchanged, and from then on the
// texture keeps its CPU copy. Shutting the engine down brings every copy back, so textures outlive the context.
TEST_F(SdlEngineTest, PicturesKeepNoCpuCopyUntilTheGameLocksThem) {
    TempDir dir;
    const std::string png = dir.Str() + "/pic.png";
    const std::vector<std::uint32_t> argb = SavePatternPng(png, 8, 4, 0x070503);

    const HTEXTURE tex = engine->Texture_Load(png.c_str());
    ASSERT_NE(tex, 0u);
    EXPECT_TRUE(engine->GetTextureData(tex)->pixels.empty()) << "drawn-only pictures live on the GPU";
    const std::uint32_t* p = engine->Texture_Lock(tex, true);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(std::vector<std::uint32_t>(p, p + argb.size()), argb);
    engine->Texture_Unlock(tex);
    std::uint32_t* w = engine->Texture_Lock(tex, false, 2, 1, 1, 1);
    ASSERT_NE(w, nullptr);
    *w = 0xFF123456u;
    engine->Texture_Unlock(tex);
    EXPECT_EQ(engine->GetTextureData(tex)->pixels.size(), argb.size()) << "a locked texture keeps its copy";

    const HTEXTURE other = engine->Texture_Load(png.c_str());
    engine->System_Shutdown();
    ASSERT_EQ(engine->GetTextureData(other)->pixels, argb) << "read back before the context went";
    ASSERT_TRUE(engine->System_Initiate());
    p = engine->Texture_Lock(tex, true, 2, 1, 1, 1);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(*p, 0xFF123456u);
    engine->Texture_Unlock(tex);
}

// A picture freed and another of the same size loaded in the same frame share one GL texture: the new one must
// show its own pixels, and a picture of another size, or one loaded after the frame, gets a texture of its own.
TEST_F(SdlEngineTest, APictureLoadedOverAFreedOneOfItsSizeShowsItsOwnPixels) {
    TempDir dir;
    const auto save = [&](const std::string& name, int w, int h, std::uint32_t seed) {
        return SavePatternPng(dir.Str() + "/" + name, w, h, seed);
    };
    const auto shown = [&](HTEXTURE tex) { return Shown(tex); };
    const auto first = save("first.png", 8, 4, 0x070503);
    const auto second = save("second.png", 8, 4, 0x030907);
    const auto tall = save("tall.png", 4, 8, 0x0B0102);

    const HTEXTURE a = engine->Texture_Load((dir.Str() + "/first.png").c_str());
    const HTEXTURE keep = engine->Texture_Load((dir.Str() + "/first.png").c_str());
    engine->Texture_Free(a);
    const HTEXTURE b = engine->Texture_Load((dir.Str() + "/second.png").c_str());
    const HTEXTURE c = engine->Texture_Load((dir.Str() + "/tall.png").c_str());
    ASSERT_TRUE(b && c && keep);
    EXPECT_EQ(shown(b), second);
    EXPECT_EQ(shown(c), tall);
    EXPECT_EQ(shown(keep), first) << "a texture still in use is never handed out";
    engine->Texture_Free(b);
    engine->Texture_Free(c);
    const HTEXTURE again = engine->Texture_Load((dir.Str() + "/first.png").c_str());
    EXPECT_EQ(shown(again), first);
}

// A target made over a freed one of its size (their GL texture is shared within a frame) starts transparent black
// like any new target, and its picture can be read back before anything is drawn into it.
TEST_F(SdlEngineTest, ATargetMadeOverAFreedOneOfItsSizeStartsClear) {
    const HTARGET first = engine->Target_Create(16, 8, false);
    ASSERT_NE(first, 0u);
    ASSERT_TRUE(engine->Gfx_BeginScene(first));
    engine->Gfx_Clear(0xFF102030u);
    engine->Gfx_EndScene();
    EXPECT_EQ(ReadBack(first), std::vector<std::uint32_t>(16 * 8, 0xFF102030u));
    engine->Target_Free(first);
    const HTARGET second = engine->Target_Create(16, 8, false);
    ASSERT_NE(second, 0u);
    EXPECT_EQ(ReadBack(second), std::vector<std::uint32_t>(16 * 8, 0u));
    engine->Target_Free(second);
}

// A picture loaded twice shares one GL texture: freeing either, or writing into either, leaves the other showing
// the file's pixels.
TEST_F(SdlEngineTest, TwoLoadsOfOnePictureShareItsTextureUntilOneChanges) {
    TempDir dir;
    const std::string png = dir.Str() + "/pic.png";
    const std::vector<std::uint32_t> argb = SavePatternPng(png, 8, 4, 0x050709);
    const auto shown = [&](HTEXTURE tex) { return Shown(tex); };
    const auto write = [&](HTEXTURE tex, std::uint32_t value) {
        std::uint32_t* p = engine->Texture_Lock(tex, false, 0, 0, 1, 1);
        ASSERT_NE(p, nullptr);
        *p = value;
        engine->Texture_Unlock(tex);
    };

    const HTEXTURE first = engine->Texture_Load(png.c_str());
    const HTEXTURE second = engine->Texture_Load(png.c_str());
    const HTEXTURE third = engine->Texture_Load(png.c_str());
    ASSERT_TRUE(first && second && third);
    engine->Texture_Free(first); // its GL texture goes on with the others
    EXPECT_EQ(shown(second), argb);
    write(second, 0xFF112233u);
    EXPECT_EQ(shown(third), argb) << "the write reached only its own texture";
    EXPECT_EQ(shown(second)[0], 0xFF112233u);
    const HTEXTURE fourth = engine->Texture_Load(png.c_str());
    const HTEXTURE fifth = engine->Texture_Load(png.c_str()); // shares the fourth's
    write(third, 0xFF445566u);
    write(fifth, 0xFF778899u);
    EXPECT_EQ(shown(fourth), argb);
    EXPECT_EQ(shown(fifth)[0], 0xFF778899u);
    engine->Texture_Free(third);
    engine->Texture_Free(second);
    EXPECT_EQ(shown(fourth), argb);
}

// A scene change frees the old scene's pictures before the new scene loads: a picture freed and loaded again in one
// update is shared, not read again (the file is rewritten to tell the two apart), and the handle that outlives the
// freed one keeps the file shared. Once nothing holds the file and the update has ended, a load reads it anew.
TEST_F(SdlEngineTest, APictureFreedAndLoadedAgainInOneUpdateIsSharedUntilNoHandleHoldsIt) {
    TempDir dir;
    const std::string png = dir.Str() + "/pic.png";
    const std::vector<std::uint32_t> before = SavePatternPng(png, 8, 4, 0x050709);
    const auto oneFrame = [&](const std::function<void()>& update) {
        engine->System_SetStateFunc(HGE_FRAMEFUNC, [&] {
            update();
            return true;
        });
        ASSERT_TRUE(engine->System_Start());
    };

    HTEXTURE again = 0;
    oneFrame([&] {
        const HTEXTURE old = engine->Texture_Load(png.c_str());
        ASSERT_NE(old, 0u);
        ASSERT_EQ(Shown(old), before);
        engine->Texture_Free(old);
        engine->Texture_Free(old); // a second free of the same handle changes nothing
        SavePatternPng(png, 8, 4, 0x0B0D0F);
        again = engine->Texture_Load(png.c_str());
    });
    ASSERT_NE(again, 0u);
    EXPECT_EQ(Shown(again), before) << "the freed picture was shared";
    const HTEXTURE second = engine->Texture_Load(png.c_str());
    EXPECT_EQ(Shown(second), before) << "the outliving handle is the file's picture now";
    engine->Texture_Free(again);
    const HTEXTURE third = engine->Texture_Load(png.c_str());
    EXPECT_EQ(Shown(third), before) << "and so is the share that outlives it";
    engine->Texture_Free(second);
    engine->Texture_Free(third);
    oneFrame([] {});
    const HTEXTURE fresh = engine->Texture_Load(png.c_str());
    ASSERT_NE(fresh, 0u);
    EXPECT_NE(Shown(fresh), before) << "nothing held the file: it was read anew";
}

// The window icon is read by the one decoder within the bounds of every picture: a legal PNG of 5000 x 5000 one-bit
// pixels (3 KB of file, 100 MB of pixels) is refused with its reason, a small one is taken without a word.
TEST_F(SdlEngineTest, TheWindowIconIsReadWithinTheBoundsOfEveryPicture) {
    using namespace test_pngs;
    TempDir dir;
    engine->SetProgramFolder(dir.Str());
    SavePatternPng(dir.Str() + "/icon.png", 32, 32, 0x010203);
    std::string ihdr;
    PutBigEndian(ihdr, 5000);
    PutBigEndian(ihdr, 5000);
    ihdr += std::string("\x01\0\0\0\0", 5); // one-bit grey
    const std::string huge = std::string("\x89PNG\r\n\x1A\n", 8) + Chunk("IHDR", ihdr) +
                             Chunk("IDAT", Compress(std::string(std::size_t{5000} * (1 + 625), '\0'))) +
                             Chunk("IEND", "");
    ASSERT_LT(huge.size(), 8000u);
    std::FILE* file = std::fopen((dir.Str() + "/huge.png").c_str(), "wb");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(std::fwrite(huge.data(), 1, huge.size(), file), huge.size());
    std::fclose(file);

    engine->ClearLog();
    engine->System_SetStateString(HGE_ICON, "icon.png");
    EXPECT_TRUE(engine->LogLines().empty());
    engine->System_SetStateString(HGE_ICON, "huge.png");
    engine->System_SetStateString(HGE_ICON, "missing.png");
    EXPECT_EQ(engine->LogLines(),
              (std::vector<std::string>{"Can't load the window icon huge.png: it claims 5000 x 5000 pixels, more than "
                                        "the 16777216 a picture may have",
                                        "Can't load the window icon missing.png"}));
}

// The picture cache's rules hold on the real engine as on the recording one.
TEST_F(SdlEngineTest, ThePictureCacheRulesHold) {
    TempDir dir;
    engine->SetProgramFolder(dir.Str());
    picture_cache_rules::CheckRules(*engine, dir.Str(), [&](const std::function<void()>& update) {
        engine->System_SetStateFunc(HGE_FRAMEFUNC, [&] {
            update();
            return true;
        });
        ASSERT_TRUE(engine->System_Start());
    });
}
