// The real engine under a display: pictures go up to the GPU when first drawn or read, or between frames, and
// look the same whichever way; opaque pictures at full alpha are drawn without blending and primitives of alpha
// 0 are left out, both with exactly the pixels that blending gives.
#include "platform/engine/SdlEngine.h"

#include "support/DisplayEngineTest.h"
#include "support/TempDir.h"
#include "PictureCachePeer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::uint32_t Argb(int a, int r, int g, int b) {
    return (static_cast<std::uint32_t>(a) << 24) | (static_cast<std::uint32_t>(r) << 16) |
           (static_cast<std::uint32_t>(g) << 8) | static_cast<std::uint32_t>(b);
}


class TextureUploadThreads : public DisplayEngineTest {
protected:
    void SetUp() override { StartEngine("upload test"); }

    // Writes a picture file of w x h 0xAARRGGBB pixels below the test's folder; its path.
    std::string SavePicture(const std::string& name, int w, int h, std::vector<std::uint32_t> argb) {
        SDL_Surface* surface =
            SDL_CreateRGBSurfaceWithFormatFrom(argb.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888);
        const std::string png = m_dir.Str() + "/" + name;
        EXPECT_EQ(IMG_SavePNG(surface, png.c_str()), 0);
        SDL_FreeSurface(surface);
        return png;
    }
    // The same, loaded as a texture.
    HTEXTURE LoadPicture(const std::string& name, int w, int h, std::vector<std::uint32_t> argb) {
        return engine->Texture_Load(SavePicture(name, w, h, std::move(argb)).c_str());
    }

    // The target's pixels after `draw` ran in a scene on it cleared to `background`.
    template <typename Draw>
    std::vector<std::uint32_t> Drawn(HTARGET target, std::uint32_t background, Draw&& draw) {
        EXPECT_TRUE(engine->Gfx_BeginScene(target));
        engine->Gfx_Clear(background);
        draw();
        engine->Gfx_EndScene();
        return ReadBack(target);
    }

    TempDir m_dir;
};

// Four pixels: opaque red, green, blue and white.
const std::vector<std::uint32_t> OPAQUE = {Argb(255, 255, 0, 0), Argb(255, 0, 255, 0), Argb(255, 0, 0, 255),
                                           Argb(255, 255, 255, 255)};

} // namespace

TEST_F(TextureUploadThreads, PicturesGoUpWhenFirstDrawnReadOrBetweenFrames) {
    const HTEXTURE drawn = LoadPicture("drawn.png", 2, 2, OPAQUE);
    const HTEXTURE read = LoadPicture("read.png", 2, 2, OPAQUE);
    const HTEXTURE freed = LoadPicture("freed.png", 2, 2, OPAQUE);
    const HTEXTURE later = LoadPicture("later.png", 2, 2, OPAQUE);
    ASSERT_TRUE(drawn && read && freed && later);
    EXPECT_EQ(engine->TexturesAwaitingUpload(), 4u);
    EXPECT_EQ(engine->Texture_GetWidth(drawn), 2) << "its size is known before it goes up";

    const HTARGET target = engine->Target_Create(2, 2, false);
    ASSERT_NE(target, 0u);
    const Quad q = MakeQuad(0, 0, 2, 2, drawn);
    EXPECT_EQ(Drawn(target, 0, [&] { engine->Gfx_RenderQuad(&q); }), OPAQUE);
    EXPECT_EQ(engine->TexturesAwaitingUpload(), 3u);
    EXPECT_TRUE(engine->GetTextureData(drawn)->pixels.empty()) << "no CPU copy once uploaded";

    const std::uint32_t* p = engine->Texture_Lock(read, true);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(std::vector<std::uint32_t>(p, p + 4), OPAQUE);
    engine->Texture_Unlock(read);
    // Written through a lock before it was ever drawn: the written pixels are the ones drawn.
    std::uint32_t* w = engine->Texture_Lock(read, false, 1, 0, 1, 1);
    ASSERT_NE(w, nullptr);
    *w = Argb(255, 9, 8, 7);
    engine->Texture_Unlock(read);
    const Quad qr = MakeQuad(0, 0, 2, 2, read);
    std::vector<std::uint32_t> expected = OPAQUE;
    expected[1] = Argb(255, 9, 8, 7);
    EXPECT_EQ(Drawn(target, 0, [&] { engine->Gfx_RenderQuad(&qr); }), expected);

    // A picture freed outside a frame's update (where no load of its file can come before the update ends) goes at
    // once, without going up.
    EXPECT_EQ(engine->TexturesAwaitingUpload(), 2u);
    engine->Texture_Free(freed);
    EXPECT_EQ(engine->TexturesAwaitingUpload(), 1u);

    // The main loop uploads what is left after its frame, even unpaced.
    engine->System_SetStateInt(HGE_FPS, FPS_UNLIMITED);
    int frames = 0;
    engine->System_SetStateFunc(HGE_FRAMEFUNC, [&] { return ++frames == 2; });
    ASSERT_TRUE(engine->System_Start());
    EXPECT_EQ(engine->TexturesAwaitingUpload(), 0u);
    const Quad ql = MakeQuad(0, 0, 2, 2, later);
    EXPECT_EQ(Drawn(target, 0, [&] { engine->Gfx_RenderQuad(&ql); }), OPAQUE);

    // A picture waiting for its upload when the context goes keeps its pixels.
    const HTEXTURE waiting = LoadPicture("waiting.png", 2, 2, OPAQUE);
    engine->System_Shutdown();
    EXPECT_EQ(engine->GetTextureData(waiting)->pixels, OPAQUE);
    ASSERT_TRUE(engine->System_Initiate());
}

// A picture the loader's workers have in hand, or one named for after the first frame, is not waited for when it is
// loaded: the texture has its size at once and its pixels when it is first drawn or read, the same pixels as an
// ordinary load. A file that no longer decodes then shows transparent with a log line, and attaching a pack first
// makes the pixels of the files as they were loaded.
TEST_F(TextureUploadThreads, PicturesStillDecodingAreLoadedAtOnceAndMadeWhenFirstNeeded) {
    engine->SetProgramFolder(m_dir.Str());
    std::filesystem::create_directories(m_dir.Str() + "/pics");
    std::vector<std::uint32_t> reversed = OPAQUE;
    std::reverse(reversed.begin(), reversed.end());
    SavePicture("pics/ahead.png", 2, 2, OPAQUE);
    SavePicture("pics/held.png", 2, 2, reversed);
    SavePicture("pics/swap.png", 2, 2, OPAQUE);
    // A PNG whose header reads but whose image data is cut short.
    const std::string broken = SavePicture("pics/broken.png", 2, 2, OPAQUE);
    std::filesystem::resize_file(broken, 40);
    engine->Texture_Prefetch({"pics/ahead.png"}, PictureUse::BeforeFirstFrame);
    engine->Texture_Prefetch({"pics/held.png", "pics/broken.png", "pics/swap.png"}, PictureUse::AfterFirstFrame);

    const HTEXTURE ahead = engine->Texture_Load("pics/ahead.png");
    const HTEXTURE held = engine->Texture_Load("pics/held.png");
    const HTEXTURE bad = engine->Texture_Load("pics/broken.png");
    const HTEXTURE swap = engine->Texture_Load("pics/swap.png");
    ASSERT_TRUE(ahead && held && bad && swap);
    for (HTEXTURE tex : {ahead, held, bad, swap}) {
        EXPECT_EQ(engine->Texture_GetWidth(tex), 2);
        EXPECT_EQ(engine->Texture_GetHeight(tex), 2);
        EXPECT_TRUE(engine->GetTextureData(tex)->pixels.empty());
    }
    EXPECT_EQ(engine->Texture_Load("pics/missing.png"), 0u) << "a file that is not there still fails at once";

    // Attaching a pack that has another swap.png: the texture keeps the picture it was loaded from.
    std::filesystem::create_directories(m_dir.Str() + "/packed/pics");
    std::filesystem::copy_file(m_dir.Str() + "/pics/held.png", m_dir.Str() + "/packed/pics/swap.png");
    ASSERT_EQ(std::system((std::string(TOOLS_BINARY_DIR "/pack/packtool --password pw ") + m_dir.Str() +
                           "/packed " + m_dir.Str() + "/data.pak")
                              .c_str()),
              0);
    engine->ClearLog();
    ASSERT_TRUE(engine->Resource_AttachPack("data.pak", "pw"));

    const HTARGET target = engine->Target_Create(2, 2, false);
    ASSERT_NE(target, 0u);
    for (const auto& [tex, pixels] : std::vector<std::pair<HTEXTURE, std::vector<std::uint32_t>>>{
             {ahead, OPAQUE}, {held, reversed}, {swap, OPAQUE}, {bad, std::vector<std::uint32_t>(4, 0u)}}) {
        const Quad q = MakeQuad(0, 0, 2, 2, tex);
        EXPECT_EQ(Drawn(target, 0, [&] { engine->Gfx_RenderQuad(&q); }), pixels);
    }
    EXPECT_EQ(engine->LogLines().back(),
              "Can't decode the picture pics/broken.png (the file ends inside a chunk's frame); it shows transparent");
    const std::uint32_t* p = engine->Texture_Lock(held, true);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(std::vector<std::uint32_t>(p, p + 4), reversed);
    engine->Texture_Unlock(held);

    // Loaded again while its decode is still to come: the second handle shows the same picture.
    SavePicture("pics/twice.png", 2, 2, reversed);
    engine->Texture_Prefetch({"pics/twice.png"}, PictureUse::BeforeFirstFrame);
    const HTEXTURE first = engine->Texture_Load("pics/twice.png");
    const HTEXTURE second = engine->Texture_Load("pics/twice.png");
    ASSERT_TRUE(first && second);
    engine->Texture_Free(first);
    const Quad q = MakeQuad(0, 0, 2, 2, second);
    EXPECT_EQ(Drawn(target, 0, [&] { engine->Gfx_RenderQuad(&q); }), reversed);
}

// A picture put off until its first draw, then named for the coming frame, is taken from the loader's workers
// between frames, before any draw.
TEST_F(TextureUploadThreads, APicturePutOffAndThenNamedAheadIsTakenBetweenFrames) {
    engine->SetProgramFolder(m_dir.Str());
    SavePicture("later.png", 2, 2, OPAQUE);
    engine->Texture_Prefetch({"later.png"}, PictureUse::AfterFirstFrame);
    const HTEXTURE tex = engine->Texture_Load("later.png");
    ASSERT_NE(tex, 0u);
    EXPECT_TRUE(EngineBasePeer::IsPending(*engine, tex));
    engine->Texture_Prefetch({"later.png"}, PictureUse::BeforeFirstFrame);
    engine->System_SetStateInt(HGE_FPS, FPS_UNLIMITED);
    int frames = 0;
    engine->System_SetStateFunc(HGE_FRAMEFUNC, [&] { return !EngineBasePeer::IsPending(*engine, tex) || ++frames == 100000; });
    ASSERT_TRUE(engine->System_Start());
    EXPECT_FALSE(EngineBasePeer::IsPending(*engine, tex));
    const HTARGET target = engine->Target_Create(2, 2, false);
    ASSERT_NE(target, 0u);
    const Quad q = MakeQuad(0, 0, 2, 2, tex);
    EXPECT_EQ(Drawn(target, 0, [&] { engine->Gfx_RenderQuad(&q); }), OPAQUE);
}

// Every case is drawn over the same background and compared with what alpha blending gives.
TEST_F(TextureUploadThreads, OpaqueAndInvisibleDrawingGiveTheBlendedPixels) {
    const HTEXTURE opaque = LoadPicture("opaque.png", 2, 2, OPAQUE);
    std::vector<std::uint32_t> holed = OPAQUE;
    holed[2] = Argb(0, 0, 0, 0);
    const HTEXTURE withHole = LoadPicture("hole.png", 2, 2, holed);
    ASSERT_TRUE(opaque && withHole);
    const HTARGET target = engine->Target_Create(4, 2, false);
    ASSERT_NE(target, 0u);
    const std::uint32_t back = Argb(255, 40, 80, 120);
    const std::uint32_t half = Argb(128, 255, 255, 255);

    // Full alpha over an opaque picture replaces the background; in one batch with a translucent quad of the
    // same picture, that one still blends.
    const Quad left = MakeQuad(0, 0, 2, 2, opaque), right = MakeQuad(2, 0, 4, 2, opaque, BLEND_DEFAULT, half);
    const auto mixed = Drawn(target, back, [&] {
        engine->Gfx_RenderQuad(&left);
        engine->Gfx_RenderQuad(&right);
    });
    ASSERT_EQ(mixed.size(), 8u);
    EXPECT_EQ(mixed[0], OPAQUE[0]);
    EXPECT_EQ(mixed[1], OPAQUE[1]);
    EXPECT_EQ(mixed[5], OPAQUE[3]);
    const int blendedRed = static_cast<int>((mixed[2] >> 16) & 0xFF);
    EXPECT_NEAR(blendedRed, (255 * 128 + 40 * 127) / 255, 2) << "translucent quads still blend";

    // A picture with a transparent pixel drawn at full alpha: the background shows through it.
    const Quad hole = MakeQuad(0, 0, 2, 2, withHole);
    const auto holeDrawn = Drawn(target, back, [&] { engine->Gfx_RenderQuad(&hole); });
    EXPECT_EQ(holeDrawn[4], back);
    EXPECT_EQ(holeDrawn[0], OPAQUE[0]);

    // The opaque picture made transparent in one pixel through a lock: now that pixel shows the background.
    std::uint32_t* w = engine->Texture_Lock(opaque, false, 1, 1, 1, 1);
    ASSERT_NE(w, nullptr);
    *w = Argb(0, 255, 255, 255);
    engine->Texture_Unlock(opaque);
    EXPECT_EQ(Drawn(target, back, [&] { engine->Gfx_RenderQuad(&left); })[5], back);

    // Primitives of alpha 0 change nothing in any blend mode, and cost no draw call.
    const int modes[] = {BLEND_DEFAULT, BLEND_COLORADD | BLEND_ALPHABLEND, BLEND_COLORMUL | BLEND_ALPHAADD,
                         BLEND_COLORADD | BLEND_ALPHAADD};
    for (int mode : modes) {
        const Quad invisible = MakeQuad(0, 0, 4, 2, withHole, mode, Argb(0, 255, 255, 255));
        const unsigned before = engine->DrawCallCount();
        const auto unchanged = Drawn(target, back, [&] {
            engine->Gfx_RenderQuad(&invisible);
            engine->Gfx_RenderLine(0, 0, 4, 0, Argb(0, 255, 0, 0));
        });
        EXPECT_EQ(engine->DrawCallCount(), before) << mode;
        EXPECT_EQ(unchanged, std::vector<std::uint32_t>(8, back)) << mode;
    }
    // Untextured opaque drawing replaces what lies under it exactly; a quad that fills the whole target so (drawn
    // as a clear) as well, and one that falls short of it, is translucent or adds its colour still draws as a quad.
    const std::uint32_t solid = Argb(255, 1, 2, 3);
    const Quad untextured = MakeQuad(1, 0, 3, 2, 0, BLEND_DEFAULT, solid);
    const auto partly = Drawn(target, back, [&] { engine->Gfx_RenderQuad(&untextured); });
    EXPECT_EQ(partly, (std::vector<std::uint32_t>{back, solid, solid, back, back, solid, solid, back}));
    Quad turned = MakeQuad(-1, -1, 5, 3, 0, BLEND_DEFAULT, solid);
    std::swap(turned.v[0], turned.v[2]);
    const std::uint32_t translucent = Argb(254, 1, 2, 3);
    struct Case {
        const char* what;
        Quad quad;
        std::vector<std::uint32_t> expected; // empty: blended, not the quad's colour anywhere
    };
    const Case cases[] = {
        {"fills the target", MakeQuad(0, 0, 4, 2, 0, BLEND_DEFAULT, solid), std::vector<std::uint32_t>(8, solid)},
        {"larger, corners in another order", turned, std::vector<std::uint32_t>(8, solid)},
        {"one pixel short", MakeQuad(0, 0, 3, 2, 0, BLEND_DEFAULT, solid),
         {solid, solid, solid, back, solid, solid, solid, back}},
        {"colour added to white", MakeQuad(0, 0, 4, 2, 0, BLEND_COLORADD | BLEND_ALPHABLEND, solid),
         std::vector<std::uint32_t>(8, 0xFFFFFFFFu)},
        {"translucent", MakeQuad(0, 0, 4, 2, 0, BLEND_DEFAULT, translucent), {}},
    };
    for (const Case& c : cases) {
        const auto drawn = Drawn(target, back, [&] { engine->Gfx_RenderQuad(&c.quad); });
        if (!c.expected.empty()) {
            EXPECT_EQ(drawn, c.expected) << c.what;
            continue;
        }
        ASSERT_EQ(drawn.size(), 8u) << c.what;
        EXPECT_NE(drawn[0], translucent) << c.what;
        EXPECT_NEAR(static_cast<int>((drawn[0] >> 16) & 0xFF), (1 * 254 + 40 * 1) / 255, 1) << c.what;
    }
}

namespace {
class FilteredDrawingThreads : public TextureUploadThreads {
protected:
    void SetUp() override { StartEngine("filter test", true); }
};
} // namespace

// With linear filtering on, a picture copied one to one onto whole pixels shows its texels exactly (mirrored as
// well); scaled or off the pixel grid it is still filtered.
TEST_F(FilteredDrawingThreads, OneToOneCopiesShowTheTexelsAndOtherQuadsAreStillFiltered) {
    const HTEXTURE tex = LoadPicture("four.png", 2, 2, OPAQUE);
    ASSERT_NE(tex, 0u);
    const HTARGET target = engine->Target_Create(4, 4, false);
    ASSERT_NE(target, 0u);
    const std::uint32_t back = Argb(255, 0, 0, 0);
    auto at = [](const std::vector<std::uint32_t>& p, int x, int y) { return p[static_cast<std::size_t>(y * 4 + x)]; };

    const Quad copy = MakeQuad(1, 2, 3, 4, tex);
    const auto copied = Drawn(target, back, [&] { engine->Gfx_RenderQuad(&copy); });
    ASSERT_EQ(copied.size(), 16u);
    EXPECT_EQ(at(copied, 1, 2), OPAQUE[0]);
    EXPECT_EQ(at(copied, 2, 2), OPAQUE[1]);
    EXPECT_EQ(at(copied, 1, 3), OPAQUE[2]);
    EXPECT_EQ(at(copied, 2, 3), OPAQUE[3]);

    Quad mirrored = MakeQuad(0, 0, 2, 2, tex);
    for (Vertex& v : mirrored.v) v.tx = 1.0f - v.tx;
    const auto flipped = Drawn(target, back, [&] { engine->Gfx_RenderQuad(&mirrored); });
    EXPECT_EQ(at(flipped, 0, 0), OPAQUE[1]);
    EXPECT_EQ(at(flipped, 1, 1), OPAQUE[2]);

    // Twice the size: pixels between texel centres mix neighbouring texels.
    const Quad scaled = MakeQuad(0, 0, 4, 4, tex);
    const auto grown = Drawn(target, back, [&] { engine->Gfx_RenderQuad(&scaled); });
    const std::uint32_t mixed = at(grown, 1, 0);
    EXPECT_NE(mixed, OPAQUE[0]);
    EXPECT_NE(mixed, OPAQUE[1]);
    EXPECT_GT((mixed >> 16) & 0xFF, 0u) << "red of the first texel";
    EXPECT_GT((mixed >> 8) & 0xFF, 0u) << "green of the second";

    // Half a pixel off the grid: every pixel mixes texels.
    const Quad offset = MakeQuad(0.5f, 0, 2.5f, 2, tex);
    const auto shifted = Drawn(target, back, [&] { engine->Gfx_RenderQuad(&offset); });
    EXPECT_NE(at(shifted, 1, 0), OPAQUE[0]);
    EXPECT_NE(at(shifted, 1, 0), OPAQUE[1]);
}

// A picture written through a lock keeps its CPU copy while the game goes on locking it (a video); one left alone
// for some frames (a particle atlas, written once) gives its copy up, and a later lock reads the same pixels back.
TEST_F(TextureUploadThreads, ACpuCopyIsKeptOnlyWhileThePictureIsLockedAgainAndAgain) {
    const HTEXTURE once = engine->Texture_Create(2, 2);
    const HTEXTURE often = engine->Texture_Create(2, 2);
    ASSERT_TRUE(once && often);
    for (const HTEXTURE tex : {once, often}) {
        std::uint32_t* w = engine->Texture_Lock(tex, false);
        ASSERT_NE(w, nullptr);
        std::copy(OPAQUE.begin(), OPAQUE.end(), w);
        engine->Texture_Unlock(tex);
        EXPECT_EQ(engine->GetTextureData(tex)->pixels, OPAQUE) << "kept right after the lock";
    }

    engine->System_SetStateInt(HGE_FPS, FPS_UNLIMITED);
    int frames = 0;
    const int total = static_cast<int>(SdlEngine::CPU_COPY_FRAMES) + 5;
    engine->System_SetStateFunc(HGE_FRAMEFUNC, [&] {
        if (frames % 3 == 0) {
            const std::uint32_t* r = engine->Texture_Lock(often, true);
            if (r) engine->Texture_Unlock(often);
        }
        return ++frames == total;
    });
    ASSERT_TRUE(engine->System_Start());
    EXPECT_TRUE(engine->GetTextureData(once)->pixels.empty()) << "left alone: the GPU copy is the only one";
    EXPECT_EQ(engine->GetTextureData(often)->pixels, OPAQUE) << "locked every few frames: kept";

    const std::uint32_t* p = engine->Texture_Lock(once, true);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(std::vector<std::uint32_t>(p, p + 4), OPAQUE) << "read back from the GPU";
    engine->Texture_Unlock(once);
    const HTARGET target = engine->Target_Create(2, 2, false);
    ASSERT_NE(target, 0u);
    const Quad q = MakeQuad(0, 0, 2, 2, once);
    EXPECT_EQ(Drawn(target, 0, [&] { engine->Gfx_RenderQuad(&q); }), OPAQUE);
}
