// Pictures decoded into textures: every PNG layout gives the same 32-bit pixels, and pictures decoded ahead on
// worker threads come out exactly as the main thread's own load, with the same log, whatever the threads did.

#include "support/EngineFixture.h"
#include "support/TempDir.h"
#include "support/TestFiles.h"

#include <SDL.h>
#include <SDL_image.h>

#include <string>
#include <vector>

namespace {

const std::string PACKTOOL = TOOLS_BINARY_DIR "/pack/packtool";

// A 3 x 2 picture; `seed` varies its colours so that files can be told apart.
std::vector<std::uint32_t> Pattern(int seed) {
    std::vector<std::uint32_t> argb;
    for (int i = 0; i < 6; ++i)
        argb.push_back(0xFF000000u | static_cast<std::uint32_t>((seed * 40 + i * 30) & 0xFF) << 16 |
                       static_cast<std::uint32_t>(i * 50) << 8 | static_cast<std::uint32_t>(255 - seed * 20));
    return argb;
}

// Writes the pixels as a PNG in the given surface layout; an indexed layout gets a palette of the pixels'
// colours with the first one transparent.
bool SavePng(const std::string& path, const std::vector<std::uint32_t>& argb, Uint32 format) {
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(argb.data()), 3, 2, 32, 12,
                                                             SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* surface = nullptr;
    if (format == SDL_PIXELFORMAT_INDEX8) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, 3, 2, 8, format);
        SDL_Color colors[6];
        for (int i = 0; i < 6; ++i)
            colors[i] = {static_cast<Uint8>(argb[i] >> 16), static_cast<Uint8>(argb[i] >> 8),
                         static_cast<Uint8>(argb[i]), static_cast<Uint8>(i == 0 ? 0 : 255)};
        SDL_SetPaletteColors(surface->format->palette, colors, 0, 6);
        for (int i = 0; i < 6; ++i) static_cast<Uint8*>(surface->pixels)[(i / 3) * surface->pitch + i % 3] = i;
    } else {
        surface = SDL_ConvertSurfaceFormat(source, format, 0);
    }
    const bool ok = surface && IMG_SavePNG(surface, path.c_str()) == 0;
    SDL_FreeSurface(surface);
    SDL_FreeSurface(source);
    return ok;
}

class TextureLoadTest : public RecordingEngineTest {
protected:
    void SetUp() override {
        RecordingEngineTest::SetUp();
        engine->SetProgramFolder(tmp.Str());
    }
    // The texture's pixels, empty when it does not load; the texture is freed again.
    std::vector<std::uint32_t> Pixels(const std::string& name) {
        const HTEXTURE tex = engine->Texture_Load(name.c_str());
        if (!tex) return {};
        const std::uint32_t* p = engine->Texture_Lock(tex);
        std::vector<std::uint32_t> out(p, p + engine->Texture_GetWidth(tex) * engine->Texture_GetHeight(tex));
        engine->Texture_Unlock(tex);
        engine->Texture_Free(tex);
        return out;
    }
    TempDir tmp;
};

// The same with the picture loader's workers.
class TextureLoadThreads : public TextureLoadTest {
protected:
    void SetUp() override {
        TextureLoadTest::SetUp();
        engine->SetPictureWorkers(2);
    }
};

TEST_F(TextureLoadTest, EveryPngLayoutDecodesToTheSamePixels) {
    struct Case {
        Uint32 format;
        const char* name;
    } const cases[] = {{SDL_PIXELFORMAT_ABGR8888, "rgba"},
                       {SDL_PIXELFORMAT_RGB24, "rgb"},
                       {SDL_PIXELFORMAT_INDEX8, "palette"}};
    const std::vector<std::uint32_t> argb = Pattern(1);
    for (const Case& c : cases) {
        const std::string file = std::string(c.name) + ".png";
        ASSERT_TRUE(SavePng(tmp.Str() + "/" + file, argb, c.format)) << c.name;
        // The same picture with a colour-space chunk (gamma 1/2.2) after its header takes the other decoder.
        std::string bytes = ReadFile(tmp.Str() + "/" + file);
        const std::string gamma("\0\0\0\x04gAMA\0\0\xB1\x8F\x0B\xFC\x61\x05", 16);
        tmp.Write(std::string("gamma_") + file, bytes.insert(33, gamma));
        for (const std::string& name : {file, "gamma_" + file}) {
            const std::vector<std::uint32_t> pixels = Pixels(name);
            ASSERT_EQ(pixels.size(), argb.size()) << name;
            for (std::size_t i = 0; i < argb.size(); ++i) {
                if (c.format == SDL_PIXELFORMAT_INDEX8 && i == 0)
                    EXPECT_EQ(pixels[i] >> 24, 0u) << "the palette's transparent colour";
                else
                    EXPECT_EQ(pixels[i], argb[i]) << name << " pixel " << i;
            }
        }
    }
}

TEST_F(TextureLoadThreads, PicturesDecodedAheadComeOutAsTheMainThreadsOwnLoad) {
    // Pack and disk pictures, a pack picture that hides a disk one, a broken file and a name that is nowhere.
    tmp.Write("src/data/.keep", "");
    tmp.Write("data/.keep", "");
    std::vector<std::string> names;
    for (int i = 0; i < 12; ++i) {
        names.push_back("data/pic" + std::to_string(i) + ".png");
        ASSERT_TRUE(SavePng(tmp.Str() + (i % 2 ? "/src/" : "/") + names.back(), Pattern(i), SDL_PIXELFORMAT_ABGR8888));
    }
    ASSERT_TRUE(SavePng(tmp.Str() + "/data/pic1.png", Pattern(99), SDL_PIXELFORMAT_ABGR8888)); // hidden by the pack
    tmp.Write("src/data/broken.png", "\x89PNG not really");
    names.push_back("data/broken.png");
    names.push_back("data/missing.png");
    names.push_back("DATA\\PIC3.PNG"); // the same file by another spelling
    ASSERT_EQ(RunShell(PACKTOOL + " --password pw " + tmp.Str() + "/src " + tmp.Str() + "/data.pak"), 0);
    ASSERT_TRUE(engine->Resource_AttachPack("data.pak", "pw"));

    std::vector<std::vector<std::uint32_t>> plain;
    for (const std::string& name : names) plain.push_back(Pixels(name));
    EXPECT_EQ(plain[1], Pattern(1));
    EXPECT_TRUE(plain[12].empty() && plain[13].empty());

    // Each pass loads the pictures in its order, once without naming them ahead and once after naming them: the
    // same pixels and the same log lines. Taken in order, in reverse, each loaded twice (a name loads anew after
    // it was taken), named in two steps (the second repeating names of the first), and named for after the first
    // frame (which changes nothing here).
    for (int pass = 0; pass < 5; ++pass) {
        SCOPED_TRACE("pass " + std::to_string(pass));
        const auto loadAll = [&] {
            std::vector<std::vector<std::uint32_t>> pixels;
            for (std::size_t k = 0; k < names.size(); ++k) {
                const std::size_t i = pass == 1 ? names.size() - 1 - k : k;
                pixels.push_back(Pixels(names[i]));
                if (pass == 2) pixels.push_back(Pixels(names[i]));
            }
            return pixels;
        };
        engine->ClearLog();
        const auto expected = loadAll();
        const std::vector<std::string> expectedLog = engine->LogLines();
        engine->ClearLog();
        if (pass == 3)
            engine->Texture_Prefetch(std::vector<std::string>(names.begin(), names.begin() + 7),
                                     PictureUse::BeforeFirstFrame);
        engine->Texture_Prefetch(names, pass == 4 ? PictureUse::AfterFirstFrame : PictureUse::BeforeFirstFrame);
        EXPECT_EQ(loadAll(), expected);
        EXPECT_EQ(engine->LogLines(), expectedLog);
    }

    // Pictures decoded ahead are dropped when the packs change: no stale result from a pack that is gone.
    engine->Texture_Prefetch(names, PictureUse::BeforeFirstFrame);
    engine->Resource_RemoveAllPacks();
    EXPECT_TRUE(Pixels(names[3]).empty()) << "only in the pack";
    EXPECT_EQ(Pixels(names[1]), Pattern(99)) << "the disk copy shows again";
}

// Large pack pictures: the pixels are those of the file, whether the main thread or a worker loads them; a damaged
// one is refused with the one log line of a failed read.
TEST_F(TextureLoadThreads, LargePackPicturesDecodeAlikeAndDamageIsLoggedOnce) {
    constexpr int W = 400, H = 300; // noise: its PNG is larger than the raw pixels
    std::vector<std::uint32_t> noise(W * H);
    std::uint32_t state = 12345;
    for (std::uint32_t& p : noise) {
        state = state * 1664525u + 1013904223u;
        p = 0xFF000000u | (state >> 8);
    }
    tmp.Write("src/data/small.txt", "the file the password check reads");
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(noise.data(), W, H, 32, W * 4, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(source, SDL_PIXELFORMAT_ABGR8888, 0);
    ASSERT_EQ(IMG_SavePNG(rgba, (tmp.Str() + "/src/data/noise.png").c_str()), 0);
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(source);
    std::string bytes = ReadFile(tmp.Str() + "/src/data/noise.png");
    ASSERT_GT(bytes.size(), 300u * 1024u);
    const std::string gamma("\0\0\0\x04gAMA\0\0\xB1\x8F\x0B\xFC\x61\x05", 16);
    tmp.Write("src/data/gamma.png", std::string(bytes).insert(33, gamma)); // takes the other decoder
    tmp.Write("src/data/bad.png", bytes);
    const std::string pak = tmp.Str() + "/data.pak";
    ASSERT_EQ(RunShell(PACKTOOL + " --password pw " + tmp.Str() + "/src " + pak), 0);
    std::string packed = ReadFile(pak);
    const auto at = packed.find("data/bad.png");
    ASSERT_NE(at, std::string::npos);
    for (std::size_t i = at + 200000; i < at + 200004; ++i) packed[i] ^= 0x40; // deep inside the picture
    tmp.Write("data.pak", packed);
    ASSERT_TRUE(engine->Resource_AttachPack("data.pak", "pw"));

    for (bool ahead : {false, true}) {
        SCOPED_TRACE(ahead ? "decoded ahead" : "main thread");
        engine->ClearLog();
        if (ahead)
            engine->Texture_Prefetch({"data/noise.png", "data/gamma.png", "data/bad.png"},
                                     PictureUse::BeforeFirstFrame);
        EXPECT_EQ(Pixels("data/noise.png"), noise);
        EXPECT_EQ(Pixels("data/gamma.png").size(), noise.size());
        EXPECT_TRUE(Pixels("data/bad.png").empty());
        EXPECT_EQ(engine->LogLines(),
                  std::vector<std::string>{"Can't read resource data/bad.png from pack " + pak + ": CRC error"});
    }
}

// A picture file loaded again shares the pixels of its first load, until either is written; a pack attached or
// removed makes the next load read the file anew.
TEST_F(TextureLoadTest, APictureLoadedAgainSharesItsPixelsUntilOneIsWritten) {
    tmp.Write("data/.keep", "");
    ASSERT_TRUE(SavePng(tmp.Str() + "/data/pic.png", Pattern(3), SDL_PIXELFORMAT_ABGR8888));
    const auto pixels = [&](HTEXTURE tex) {
        const std::uint32_t* p = engine->Texture_Lock(tex);
        std::vector<std::uint32_t> out;
        if (p) out.assign(p, p + engine->Texture_GetWidth(tex) * engine->Texture_GetHeight(tex));
        engine->Texture_Unlock(tex);
        return out;
    };
    const HTEXTURE first = engine->Texture_Load("data/pic.png");
    const HTEXTURE second = engine->Texture_Load("data/pic.png");
    ASSERT_TRUE(first && second && first != second);
    EXPECT_EQ(pixels(second), Pattern(3));
    std::uint32_t* w = engine->Texture_Lock(first, false);
    ASSERT_NE(w, nullptr);
    w[0] = 0xFF010203u;
    engine->Texture_Unlock(first);
    EXPECT_EQ(pixels(second), Pattern(3)) << "writing one leaves the other";
    EXPECT_EQ(pixels(engine->Texture_Load("data/pic.png")), Pattern(3)) << "a written picture is not shared";
    engine->Texture_Free(first);
    EXPECT_EQ(pixels(second), Pattern(3));

    tmp.Write("src/data/.keep", "");
    ASSERT_TRUE(SavePng(tmp.Str() + "/src/data/pic.png", Pattern(4), SDL_PIXELFORMAT_ABGR8888));
    ASSERT_EQ(RunShell(PACKTOOL + " --password pw " + tmp.Str() + "/src " + tmp.Str() + "/data.pak"), 0);
    ASSERT_TRUE(engine->Resource_AttachPack("data.pak", "pw"));
    EXPECT_EQ(pixels(engine->Texture_Load("data/pic.png")), Pattern(4)) << "the pack's copy, read anew";
    engine->Resource_RemoveAllPacks();
    EXPECT_EQ(pixels(engine->Texture_Load("data/pic.png")), Pattern(3));
}

} // namespace
