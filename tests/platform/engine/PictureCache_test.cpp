// The picture cache: the records behind texture handles, shared by file, counted, released at the end of the update
// in which their last handle goes; and its rules as a game meets them on the recording engine (the real engine's
// display tests check the same rules).

#include "platform/engine/PictureCache.h"
#include "PictureCachePeer.h"
#include "PictureCacheRules.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <set>
#include <string>
#include <thread>

#include <vector>

namespace {

TEST(PictureCacheTest, RecordsAreCountedSharedByFileAndMadeOwnWhenWritten) {
    PictureCache cache;
    const PictureCache::Id pic = cache.Add(1, "pic.png");
    const PictureCache::Id made = cache.Add(2);
    EXPECT_NE(pic, made);
    EXPECT_EQ(cache.FindFile("pic.png"), pic);
    EXPECT_EQ(cache.FindFile(""), 0u) << "a texture of no file is never shared";
    cache.Share(3, pic);
    cache.Share(4, pic);
    EXPECT_EQ(cache.HandlesOf(pic), (std::vector<HTEXTURE>{1, 3, 4}));
    EXPECT_TRUE(PictureCachePeer::HasPixelsOf(cache, "pic.png"));

    // The first handle goes: no heir is named, the record simply has one handle less.
    EXPECT_EQ(cache.Remove(1, true, TextureData()), 0u);
    EXPECT_EQ(cache.RecordOf(1), 0u);
    EXPECT_EQ(cache.HandlesOf(pic), (std::vector<HTEXTURE>{3, 4}));
    // A handle written leaves the shared record for one of its own; the last one written takes its record along,
    // which no longer shows the file.
    const PictureCache::Id own = cache.MakeOwn(3);
    EXPECT_NE(own, pic);
    EXPECT_EQ(cache.RecordOf(3), own);
    EXPECT_EQ(cache.FindFile("pic.png"), pic);
    EXPECT_EQ(cache.MakeOwn(4), pic);
    EXPECT_EQ(cache.FindFile("pic.png"), 0u);
    EXPECT_FALSE(PictureCachePeer::HasPixelsOf(cache, "pic.png"));
    EXPECT_EQ(cache.Remove(4, true, TextureData()), pic) << "a written record is not kept";
    EXPECT_EQ(cache.Remove(3, true, TextureData()), own);
    EXPECT_EQ(cache.Remove(3, true, TextureData()), 0u) << "a second free changes nothing";
}

TEST(PictureCacheTest, ARecordReleasedInAnUpdateIsKeptUntilItEnds) {
    PictureCache cache;
    const PictureCache::Id pic = cache.Add(1, "pic.png");
    const PictureCache::Id other = cache.Add(2, "other.png");
    cache.BeginUpdate();
    TextureData data;
    data.width = 7;
    EXPECT_EQ(cache.Remove(1, true, std::move(data)), 0u);
    EXPECT_EQ(cache.Remove(2, false, TextureData()), other) << "a locked texture, say, is not kept";
    EXPECT_EQ(cache.FindFile("pic.png"), pic);
    EXPECT_TRUE(PictureCachePeer::HasPixelsOf(cache, "pic.png")) << "named ahead in the update, it needs no decode";
    EXPECT_TRUE(cache.HandlesOf(pic).empty());
    // Taken back by a load in the same update, with the CPU copy it had.
    EXPECT_EQ(cache.TakeKept(pic).width, 7);
    cache.Share(5, pic);
    EXPECT_TRUE(cache.EndUpdate().empty());
    EXPECT_EQ(cache.RecordOf(5), pic);

    cache.BeginUpdate();
    EXPECT_EQ(cache.Remove(5, true, TextureData()), 0u);
    const std::vector<PictureCache::Id> gone = cache.EndUpdate();
    EXPECT_EQ(gone, std::vector<PictureCache::Id>{pic});
    EXPECT_EQ(cache.FindFile("pic.png"), 0u);
    // Outside an update a free is final at once, and the files changing drops what is released.
    const PictureCache::Id again = cache.Add(6, "pic.png");
    EXPECT_EQ(cache.Remove(6, true, TextureData()), again);
    cache.Add(7, "pic.png");
    cache.BeginUpdate();
    cache.Remove(7, true, TextureData());
    EXPECT_EQ(cache.ForgetFiles(ResourceSources()).size(), 1u);
    EXPECT_EQ(cache.FindFile("pic.png"), 0u);
    EXPECT_TRUE(cache.EndUpdate().empty());
}

TEST(PictureCacheTest, PixelsStillToBeMadeAreDecodedAhead) {
    PictureCache cache;
    const PictureCache::Id pic = cache.Add(1, "pic.png");
    cache.SetPending(pic, true);
    EXPECT_FALSE(PictureCachePeer::HasPixelsOf(cache, "pic.png"));
    EXPECT_EQ(cache.PendingRecords(), std::set<PictureCache::Id>{pic});
    cache.BeginUpdate();
    EXPECT_EQ(cache.Remove(1, true, TextureData()), pic) << "nothing to keep";
    EXPECT_TRUE(cache.PendingRecords().empty()) << "gone with its record";
}

// A picture of `width` x `height` pixels all of one grey: its decode takes width * height * 4 bytes, its file little.
std::string PlainPng(int width, int height, char grey) {
    using namespace test_pngs;
    std::string header;
    PutBigEndian(header, static_cast<std::uint32_t>(width));
    PutBigEndian(header, static_cast<std::uint32_t>(height));
    header += std::string{8, 6, 0, 0, 0};
    std::string row(1 + static_cast<std::size_t>(width) * 4, grey);
    row[0] = 0; // no filter
    std::string raw;
    for (int y = 0; y < height; ++y) raw += row;
    return std::string("\x89PNG\r\n\x1A\n", 8) + Chunk("IHDR", header) + Chunk("IDAT", Compress(raw)) +
           Chunk("IEND", "");
}

// Pictures named ahead and never taken are the cache's, within its bound: past it the oldest named go first, and one
// named again counts as named anew. A load takes its picture from the cache.
TEST(PictureCacheTest, PicturesDecodedAheadAndNotTakenStayWithinTheBoundOldestNamedFirst) {
    TempDir dir;
    const ResourceSources sources{{}, dir.Str() + "/"};
    constexpr int SIDE = 2048; // 16 MB decoded: four fill the bound, a fifth passes it
    const std::size_t pictureBytes = std::size_t{SIDE} * SIDE * 4;
    ASSERT_EQ(4 * pictureBytes, PictureCache::MAX_AHEAD_BYTES);
    const std::vector<std::string> names = {"a.png", "b.png", "c.png", "d.png", "e.png"};
    for (std::size_t i = 0; i < names.size(); ++i)
        dir.Write(names[i], PlainPng(SIDE, SIDE, static_cast<char>(10 * i)));
    PictureCache cache;
    cache.SetWorkers(1);
    // Until the cache keeps `name` decoded (a bounded wait).
    const auto decoded = [&](const std::string& name) {
        for (int i = 0; i < 30000 && cache.IsNamedAhead(name); ++i) {
            if (PictureCachePeer::IsDecodedAhead(cache, name)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return PictureCachePeer::IsDecodedAhead(cache, name);
    };
    std::uint64_t batch = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        cache.NameAhead({names[i]}, PictureUse::BeforeFirstFrame, sources, ++batch);
        ASSERT_TRUE(decoded(names[i])) << names[i];
    }
    EXPECT_EQ(PictureCachePeer::AheadBytes(cache), 4 * pictureBytes) << "within the bound: all kept";
    cache.NameAhead({"A.PNG"}, PictureUse::BeforeFirstFrame, sources, ++batch); // named again, another spelling
    cache.NameAhead({"e.png"}, PictureUse::BeforeFirstFrame, sources, ++batch);
    ASSERT_TRUE(decoded("e.png"));
    EXPECT_EQ(PictureCachePeer::AheadBytes(cache), 4 * pictureBytes);
    EXPECT_FALSE(cache.IsNamedAhead("b.png")) << "the oldest named went for room";
    for (const char* kept : {"a.png", "c.png", "d.png", "e.png"}) EXPECT_TRUE(cache.IsNamedAhead(kept)) << kept;

    TextureData taken;
    ASSERT_TRUE(cache.TakeDecoded("./a.png", taken));
    EXPECT_EQ(taken.width, SIDE);
    EXPECT_EQ(taken.pixels.size(), std::size_t{SIDE} * SIDE);
    EXPECT_FALSE(cache.IsNamedAhead("a.png")) << "taken: the cache holds it no more";
    EXPECT_EQ(PictureCachePeer::AheadBytes(cache), 3 * pictureBytes);
    EXPECT_FALSE(cache.TakeDecoded("b.png", taken)) << "dropped: its load decodes it";
    cache.ForgetFiles(sources);
    EXPECT_EQ(PictureCachePeer::AheadBytes(cache), 0u) << "the files changed: what was decoded from them goes";
    EXPECT_FALSE(cache.IsNamedAhead("c.png"));
}

class PictureCacheOnTheRecordingEngine : public RecordingEngineTest {};

TEST_F(PictureCacheOnTheRecordingEngine, TheRulesHold) {
    TempDir dir;
    engine->SetProgramFolder(dir.Str());
    engine->SetPictureWorkers(1);
    picture_cache_rules::CheckRules(*engine, dir.Str(), [&](const std::function<void()>& update) {
        engine->System_SetStateFunc(HGE_FRAMEFUNC, [&] {
            update();
            return true;
        });
        engine->Frame();
    });
}

} // namespace
