/*
 * Starts a windowed SDL engine for a test, with sound off and the mouse shown, and reads pixels
 * back either from a render target's texture or from a snapshot saved as PNG and loaded again as
 * ARGB rows. StartEngine must run before ReadBack or Screenshot, and TearDown does nothing when no
 * engine was made.
 */
#include "support/DisplayEngineTest.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstddef>

std::vector<std::uint32_t> LoadPng(const std::string& path, int* width, int* height) {
    std::vector<std::uint32_t> out;
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return out;
    // Converting to ARGB8888 gives one 32-bit value a pixel whatever the file held; on any failure
    // the result is empty and width and height stay unset.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (!argb) return out;
    *width = argb->w;
    *height = argb->h;
    for (int y = 0; y < argb->h; ++y) {
        // Rows are stepped by pitch rather than width because a surface row may be padded; only w
        // pixels of each are copied.
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(argb->pixels) +
                                                                 static_cast<std::ptrdiff_t>(y) * argb->pitch);
        out.insert(out.end(), row, row + argb->w);
    }
    SDL_FreeSurface(argb);
    return out;
}

void DisplayEngineTest::StartEngine(const char* title, bool textureFilter) {
    // The factory is set first so hgeCreate makes the SDL engine the cast expects.
    hgeSetFactory(&CreateSdlEngine);
    engine = static_cast<SdlEngine*>(hgeCreate(ENGINE_VERSION));
    ASSERT_NE(engine, nullptr);
    engine->SetProgramFolder(TEST_SOURCE_DIR "/");
    engine->System_SetStateBool(HGE_WINDOWED, true);
    engine->System_SetStateBool(HGE_USESOUND, false);
    engine->System_SetStateBool(HGE_HIDEMOUSE, false);
    engine->System_SetStateBool(HGE_TEXTUREFILTER, textureFilter);
    engine->System_SetStateString(HGE_TITLE, title);
    ASSERT_TRUE(engine->System_Initiate());
}

void DisplayEngineTest::TearDown() {
    if (!engine) return;
    engine->System_Shutdown();
    engine->Release();
    engine = nullptr;
}

std::vector<std::uint32_t> DisplayEngineTest::ReadBack(HTARGET target, int* width) {
    const HTEXTURE tex = engine->Target_GetTexture(target);
    const int w = engine->Texture_GetWidth(tex), h = engine->Texture_GetHeight(tex);
    if (width) *width = w;
    // A failed lock is reported without ending the test, and the result stays empty.
    const std::uint32_t* p = engine->Texture_Lock(tex, true);
    EXPECT_NE(p, nullptr);
    std::vector<std::uint32_t> out;
    if (p) {
        out.assign(p, p + static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
        engine->Texture_Unlock(tex);
    }
    return out;
}

std::vector<std::uint32_t> DisplayEngineTest::Screenshot(const std::string& png, int* width, int* height) {
    const bool saved = engine->System_Snapshot(png.c_str());
    EXPECT_TRUE(saved) << png;
    if (!saved) return {};
    return LoadPng(png, width, height);
}
