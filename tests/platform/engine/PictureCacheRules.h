#pragma once
// The picture cache's rules as a game meets them, checked alike on the recording engine and on the real one: a file
// loaded again shares its pixels, a picture freed and loaded again in one update is shared, a freed handle is gone at
// once, the file is read anew once nothing holds it, and a picture named ahead while its pixels are held is not
// decoded again. Each file is rewritten between loads, so that pixels tell a share from a new read.

#include "platform/engine/EngineBase.h"
#include "PictureCachePeer.h"
#include "TestPngs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace picture_cache_rules {

// Writes a 2 x 1 opaque picture whose pixels say `seed`; those pixels as 0xAARRGGBB.
inline std::vector<std::uint32_t> WritePicture(const std::string& path, int seed) {
    using namespace test_pngs;
    std::string ihdr;
    PutBigEndian(ihdr, 2);
    PutBigEndian(ihdr, 1);
    ihdr += std::string("\x08\x06\0\0\0", 5);
    const char r = static_cast<char>(seed), g = static_cast<char>(seed * 3), b = static_cast<char>(seed * 7);
    const std::string row{'\0', r, g, b, '\xFF', b, g, r, '\xFF'};
    std::ofstream(path, std::ios::binary) << std::string("\x89PNG\r\n\x1A\n", 8) + Chunk("IHDR", ihdr) +
                                                 Chunk("IDAT", Compress(row)) + Chunk("IEND", "");
    const auto argb = [](char a, char b, char c) {
        return 0xFF000000u | std::uint32_t{static_cast<unsigned char>(a)} << 16 |
               std::uint32_t{static_cast<unsigned char>(b)} << 8 | static_cast<unsigned char>(c);
    };
    return {argb(r, g, b), argb(b, g, r)};
}

// The pixels `tex` shows, read through a lock; empty when it cannot be locked.
inline std::vector<std::uint32_t> Shown(Engine& engine, HTEXTURE tex) {
    const std::uint32_t* p = engine.Texture_Lock(tex, true);
    if (!p) return {};
    std::vector<std::uint32_t> out(p, p + engine.Texture_GetWidth(tex) * engine.Texture_GetHeight(tex));
    engine.Texture_Unlock(tex);
    return out;
}

// The rules on `engine`, whose program folder is `folder`; `oneUpdate` runs its argument as one frame's update.
inline void CheckRules(EngineBase& engine, const std::string& folder,
                       const std::function<void(const std::function<void()>&)>& oneUpdate) {
    const std::string name = "cached.png", path = folder + "/" + name;
    const auto first = WritePicture(path, 1);

    // Shared handles: a second load shares the first's pixels, also once the first is freed; a written one is its
    // own and is not shared by later loads.
    const HTEXTURE a = engine.Texture_Load(name.c_str());
    const auto second = WritePicture(path, 2);
    const HTEXTURE b = engine.Texture_Load(name.c_str());
    ASSERT_TRUE(a && b && a != b);
    EXPECT_EQ(Shown(engine, b), first) << "shared";
    engine.Texture_Free(a);
    EXPECT_EQ(engine.Texture_GetWidth(a), 0) << "a freed handle is gone at once";
    EXPECT_EQ(engine.Texture_Lock(a, true), nullptr);
    const HTEXTURE c = engine.Texture_Load(name.c_str());
    EXPECT_EQ(Shown(engine, c), first) << "the handle that outlives the first keeps the file shared";
    std::uint32_t* w = engine.Texture_Lock(c, false);
    ASSERT_NE(w, nullptr);
    w[0] = 0xFF0A0B0Cu;
    engine.Texture_Unlock(c);
    EXPECT_EQ(Shown(engine, b), first) << "writing one leaves the others";
    const HTEXTURE d = engine.Texture_Load(name.c_str());
    EXPECT_EQ(Shown(engine, d), first) << "a later load shares the unwritten pixels";
    EXPECT_EQ(Shown(engine, c)[0], 0xFF0A0B0Cu);

    // A picture named ahead while its pixels are held is not decoded again; another is.
    WritePicture(folder + "/other.png", 5);
    engine.Texture_Prefetch({name, "other.png"}, PictureUse::BeforeFirstFrame);
    EXPECT_FALSE(EngineBasePeer::IsNamedAhead(engine, name));
    EXPECT_TRUE(EngineBasePeer::IsNamedAhead(engine, "other.png"));

    // The last handles freed outside an update: the file is read anew by the next load.
    for (const HTEXTURE tex : {b, c, d}) engine.Texture_Free(tex);
    const HTEXTURE fresh = engine.Texture_Load(name.c_str());
    EXPECT_EQ(Shown(engine, fresh), second) << "nothing held the file";

    // Freed and loaded again in one update (a scene change): shared, the freed handle gone all the same; named
    // ahead meanwhile, not decoded again. Once the update has ended with nothing holding it, the file is read anew.
    HTEXTURE again = 0;
    oneUpdate([&] {
        engine.Texture_Free(fresh);
        engine.Texture_Free(fresh); // a second free of the same handle changes nothing
        EXPECT_EQ(engine.Texture_GetWidth(fresh), 0);
        EXPECT_EQ(engine.Texture_Lock(fresh, true), nullptr);
        WritePicture(path, 3);
        engine.Texture_Prefetch({name}, PictureUse::BeforeFirstFrame);
        EXPECT_FALSE(EngineBasePeer::IsNamedAhead(engine, name));
        again = engine.Texture_Load(name.c_str());
    });
    ASSERT_NE(again, 0u);
    EXPECT_EQ(Shown(engine, again), second) << "the freed picture was taken back";
    oneUpdate([&] { engine.Texture_Free(again); });
    const HTEXTURE last = engine.Texture_Load(name.c_str());
    EXPECT_NE(Shown(engine, last), second) << "released at the update's end";
    engine.Texture_Free(last);

    // Every spelling of one file (case, '\\' for '/', a leading "./") is one picture: read and decoded once, one
    // record and texture, named ahead once; freeing one handle leaves the other's pixels.
    std::filesystem::create_directories(folder + "/Sub");
    const auto spelt = WritePicture(folder + "/Sub/Spelt.png", 6);
    const HTEXTURE upper = engine.Texture_Load("Sub\\Spelt.png");
    WritePicture(folder + "/Sub/Spelt.png", 7);
    const HTEXTURE lower = engine.Texture_Load("./sub/SPELT.PNG");
    ASSERT_TRUE(upper && lower && upper != lower);
    EXPECT_EQ(Shown(engine, lower), spelt) << "the other spelling shares the first load's pixels";
    engine.Texture_Prefetch({"sub/spelt.png"}, PictureUse::BeforeFirstFrame);
    EXPECT_FALSE(EngineBasePeer::IsNamedAhead(engine, "sub/spelt.png")) << "held under another spelling: nothing to decode";
    engine.Texture_Free(upper);
    EXPECT_EQ(Shown(engine, lower), spelt) << "freeing one spelling's handle keeps the other's pixels";
    engine.Texture_Free(lower);
}

} // namespace picture_cache_rules
