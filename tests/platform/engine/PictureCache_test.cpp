// The picture cache: the records behind texture handles, shared by file, counted, released at the end of the update
// in which their last handle goes; and its rules as a game meets them on the recording engine (the real engine's
// display tests check the same rules).

#include "platform/engine/PictureCache.h"
#include "PictureCacheRules.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

// The tests' view of the cache: whether a load of a file now would share pixels already made.
class PictureCachePeer {
public:
    static bool HasPixelsOf(const PictureCache& cache, const std::string& file) { return cache.HasPixelsOf(file); }
};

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
