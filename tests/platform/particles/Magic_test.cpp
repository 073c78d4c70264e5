/*
 * Exercises the particle library's C interface on a small effect library written to a temporary
 * folder for each test. The MagicTest fixture opens that file, loads emitters by folder and name,
 * drains the queue of atlas changes and reads back the drawn lists of particle quads; each test
 * clears all library state before and after, so handles and atlases never carry over. The tests
 * cover the folder walk, emitter ids and duplicates, burst, rate, looping, interrupt and warm-up
 * timing, bounds on wild input, atlas packing and cleaning, position modes, shapes, frame strips
 * and text conversion. Each test that draws first builds atlases and drains their changes.
 */
#include "platform/particles/Magic.h"
#include "platform/particles/ParticleImage.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace {

// A burst of 10 particles moving right at 100 px/s for 500 ms, in a cycle of 200 ms; a looping rate emitter;
// a warm-up emitter; an emitter whose two layers use different blends.
const char* LIBRARY_FILE = R"(ptc 1
emitter "burst" {
    duration 200
    position 100 100
    layer {
        image "@dot"
        burst 10
        life 500 500
        speed 100 100
        direction 0
        spread 0
        size 0 10
        color 0 1 0 0 1
        color 1 1 0 0 0
    }
}
folder "sub" {
    emitter "stream" {
        duration 300
        loop 1
        layer {
            image "@glow"
            rate 100
            life 200 200
        }
    }
    folder "deeper" {
        emitter "warm" {
            duration 2000
            loop 1
            warmup 1000
            layer {
                rate 50
                life 3000 3000
            }
        }
    }
}
emitter "twoBlends" {
    layer {
        image "@glow"
        blend additive
        burst 3
    }
    layer {
        image "@smoke"
        blend alpha
        burst 2
    }
}
)";

class MagicTest : public ::testing::Test {
protected:
    // Any state left by an earlier test is cleared before the file opens; a failed open stops the
    // test here with the library's own message.
    void SetUp() override {
        Magic_DestroyAll();
        m_file = Magic_OpenFile(m_dir.Write("lib.ptc", LIBRARY_FILE).c_str());
        ASSERT_GT(m_file, 0) << Magic_GetLastError();
    }
    void TearDown() override { Magic_DestroyAll(); }

    // The current folder persists between calls, so it is reset to the root with an empty name
    // before stepping into `folder`; a folder that does not exist gives 0, as a failed load does.
    HM_EMITTER Load(const char* folder, const char* name) {
        Magic_SetCurrentFolder(m_file, "");
        if (*folder && !Magic_SetCurrentFolder(m_file, folder)) return 0;
        return Magic_LoadEmitter(m_file, name);
    }
    // A change with copies of its texts, which the library only keeps until the next change is read.
    struct Change : MAGIC_CHANGE_ATLAS {
        std::string fileText, dataBytes;
    };
    std::vector<Change> Changes() {
        std::vector<Change> all;
        MAGIC_CHANGE_ATLAS c;
        while (Magic_GetNextAtlasChange(&c) == MAGIC_SUCCESS) {
            // The data is copied by its length, not up to a zero, so image bytes with zeros inside
            // survive the copy.
            Change copy{c, c.file ? c.file : "", c.data ? std::string(c.data, c.length) : std::string()};
            all.push_back(copy);
        }
        // The pointers are set only after every push: growing the vector moves each Change and its
        // strings, which would leave pointers set earlier dangling.
        for (Change& ch : all) {
            ch.file = ch.fileText.c_str();
            ch.data = ch.dataBytes.data();
        }
        return all;
    }
    struct Drawn {
        MAGIC_RENDERING list;
        std::vector<MAGIC_PARTICLE_VERTEXES> particles;
    };
    // Reads the drawn lists in turn until one has no particles, gathering the vertices of every
    // particle of a list before asking for the next list.
    std::vector<Drawn> Draw(HM_EMITTER id) {
        std::vector<Drawn> lists;
        MAGIC_RENDERING r;
        Magic_CreateFirstRenderedParticlesList(id, &r);
        while (r.count > 0) {
            Drawn d{r, {}};
            MAGIC_PARTICLE_VERTEXES v;
            while (Magic_GetNextParticleVertexes(&v)) d.particles.push_back(v);
            lists.push_back(d);
            Magic_CreateNextRenderedParticlesList(&r);
        }
        return lists;
    }

    TempDir m_dir;
    HM_FILE m_file = 0;
};

} // namespace

TEST_F(MagicTest, FolderWalkListsEntriesInFileOrderWithNestedListings) {
    MAGIC_FIND_DATA outer;
    std::vector<std::string> seen;
    // Walks the root; on a folder it steps in, lists only emitters and steps back with "..", so
    // "deeper" inside "sub" never appears.
    for (const char* n = Magic_FindFirst(m_file, &outer, MAGIC_FOLDER | MAGIC_EMITTER); n; n = Magic_FindNext(m_file, &outer)) {
        seen.push_back(std::string(outer.type == MAGIC_FOLDER ? "folder:" : "emitter:") + n);
        if (outer.type == MAGIC_FOLDER) {
            ASSERT_TRUE(Magic_SetCurrentFolder(m_file, n));
            MAGIC_FIND_DATA inner;
            for (const char* m = Magic_FindFirst(m_file, &inner, MAGIC_EMITTER); m; m = Magic_FindNext(m_file, &inner))
                seen.push_back(std::string("  ") + m);
            Magic_SetCurrentFolder(m_file, "..");
        }
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"emitter:burst", "folder:sub", "  stream", "emitter:twoBlends"}));
    // A record of a file since closed lists nothing, even when a new file gets the same handle.
    Magic_SetCurrentFolder(m_file, "");
    MAGIC_FIND_DATA stale;
    // A record left from the first open, kept across destroying all state and opening the same
    // file again.
    ASSERT_NE(Magic_FindFirst(m_file, &stale, MAGIC_EMITTER), nullptr);
    Magic_DestroyAll();
    m_file = Magic_OpenFile(m_dir.Write("lib.ptc", LIBRARY_FILE).c_str());
    // The reopened file may get the same handle number, yet the old record still lists nothing.
    EXPECT_EQ(Magic_FindNext(m_file, &stale), nullptr);
    EXPECT_FALSE(Magic_SetCurrentFolder(m_file, "nope"));
    EXPECT_TRUE(Magic_SetCurrentFolder(m_file, ".."));  // the root's parent is the root
    EXPECT_NE(Load("", "burst"), 0);
    EXPECT_EQ(Load("", "stream"), 0); // not in the root
    EXPECT_TRUE(Magic_HasTextures(m_file));
    EXPECT_EQ(Magic_GetStaticAtlasCount(m_file), 0);
}

TEST_F(MagicTest, IdsAreNeverReusedAndDuplicatesShareTheirIdentity) {
    const HM_EMITTER a = Load("", "burst");
    const HM_EMITTER b = Magic_DuplicateEmitter(a);
    // Ids only grow: the duplicate gets a higher one, and an unloaded emitter's id is not handed
    // out again, as c shows below.
    EXPECT_GT(b, a);
    // The emitter id names the definition, so a duplicate shares it while another emitter's
    // differs.
    EXPECT_EQ(Magic_GetEmitterID(a), Magic_GetEmitterID(b));
    EXPECT_STREQ(Magic_GetEmitterName(b), "burst");
    EXPECT_EQ(Magic_UnloadEmitter(b), MAGIC_SUCCESS);
    // A second unload of the same id fails.
    EXPECT_EQ(Magic_UnloadEmitter(b), MAGIC_ERROR);
    const HM_EMITTER c = Load("", "burst");
    EXPECT_GT(c, b);
    EXPECT_NE(Magic_GetEmitterID(c), Magic_GetEmitterID(Load("", "twoBlends")));
    // Unknown ids answer with their failure values.
    EXPECT_EQ(Magic_DuplicateEmitter(b), 0);
    EXPECT_FALSE(Magic_Update(b, 10));
    EXPECT_EQ(Magic_GetEmitterName(b), nullptr);
}

TEST_F(MagicTest, ParticlesMoveFadeAndDieAndAOnceEmitterEnds) {
    const HM_EMITTER id = Load("", "burst");
    Magic_SetLoopMode(id, 0);
    HM_EMITTER ids[] = {id};
    // The atlas build gives the dot its texture place; the changes are drained and dropped, since
    // only the quads matter here.
    Magic_CreateAtlasesForEmitters(256, 256, 1, ids, 1, 0.1f);
    Changes();
    EXPECT_TRUE(Magic_Update(id, 100));
    EXPECT_EQ(Magic_GetParticleCount(id), 10);
    auto lists = Draw(id);
    ASSERT_EQ(lists.size(), 1u);
    ASSERT_EQ(lists[0].particles.size(), 10u);
    const MAGIC_PARTICLE_VERTEXES& p = lists[0].particles[0];
    // Corners 0 and 2 are opposite, so their mean is the quad's centre.
    const float cx = (p.vertex[0].x + p.vertex[2].x) / 2;
    EXPECT_NEAR(cx, 110, 0.5); // 100 ms at 100 px/s from x = 100
    // The quad is 10 wide, the size the layer gives at time 0.
    EXPECT_NEAR(p.vertex[2].x - p.vertex[0].x, 10, 0.01);
    // Colour packs alpha in the top byte above red, green and blue; 0xFF0000 is the pure red of
    // the layer's colour keys.
    const std::uint32_t alphaEarly = p.vertex[0].color >> 24;
    EXPECT_EQ(p.vertex[0].color & 0x00FFFFFF, 0xFF0000u);

    EXPECT_TRUE(Magic_Update(id, 300));
    lists = Draw(id);
    // At 400 ms the alpha has fallen toward the 0 of the last colour key.
    EXPECT_LT(lists[0].particles[0].vertex[0].color >> 24, alphaEarly);
    EXPECT_TRUE(Magic_InInterval(id));
    EXPECT_FALSE(Magic_Update(id, 150)); // all died at 500 ms, the cycle ended at 200
    EXPECT_EQ(Magic_GetParticleCount(id), 0);
    EXPECT_FALSE(Magic_InInterval(id));

    Magic_Stop(id); // back to the start: plays again
    EXPECT_TRUE(Magic_Update(id, 10));
    EXPECT_EQ(Magic_GetParticleCount(id), 10);
}

TEST_F(MagicTest, LoopingRepeatsTheCycleAndInterruptLetsParticlesRunOut) {
    const HM_EMITTER id = Load("sub", "stream");
    Magic_SetLoopMode(id, 1);
    for (int i = 0; i < 100; ++i) ASSERT_TRUE(Magic_Update(id, 16)); // 1.6 s, several cycles
    EXPECT_NEAR(Magic_GetParticleCount(id), 20, 3);                  // 100/s living 200 ms
    Magic_SetInterrupt(id, true);
    EXPECT_TRUE(Magic_IsInterrupt(id));
    // After the interrupt no new particles come; only those born in the last 100 ms of their 200
    // ms life remain, about 10, with slack up to 12.
    EXPECT_TRUE(Magic_Update(id, 100));
    EXPECT_LE(Magic_GetParticleCount(id), 12);
    EXPECT_FALSE(Magic_Update(id, 101)); // every particle is older than 200 ms now
    Magic_Restart(id);                   // keeps the interrupt: nothing to emit, ended at once
    EXPECT_TRUE(Magic_IsInterrupt(id));
    EXPECT_FALSE(Magic_Update(id, 16));
    Magic_Stop(id);
    // Stop clears the interrupt as well, so the emitter emits again.
    EXPECT_FALSE(Magic_IsInterrupt(id));
    EXPECT_TRUE(Magic_Update(id, 16));
}

TEST_F(MagicTest, RestartedWhileInterruptedAnEmitterStillPlaysItsStartBurstOnce) {
    const HM_EMITTER id = Load("", "burst");
    Magic_SetLoopMode(id, 1);
    // Restart and then interrupt before any update: the start burst of 10 still comes out once,
    // and no more follow as those particles die.
    Magic_Restart(id);
    Magic_SetInterrupt(id, true);
    EXPECT_TRUE(Magic_Update(id, 16));
    EXPECT_EQ(Magic_GetParticleCount(id), 10);
    bool ended = false;
    // At most 1.6 s of steps, well past the 500 ms life, until Update reports the end.
    for (int i = 0; i < 100 && !ended; ++i) ended = !Magic_Update(id, 16);
    EXPECT_TRUE(ended);
    EXPECT_EQ(Magic_GetParticleCount(id), 0);
}

TEST_F(MagicTest, WarmUpMovesTheEmitterToItsFirstInterval) {
    const HM_EMITTER id = Load("sub/deeper", "warm"); // a path is not a folder name
    EXPECT_EQ(id, 0);
    Magic_SetCurrentFolder(m_file, "sub");
    ASSERT_TRUE(Magic_SetCurrentFolder(m_file, "deeper"));
    const HM_EMITTER warm = Magic_LoadEmitter(m_file, "warm");
    ASSERT_GT(warm, 0);
    // The warm-up gives this emitter a first interval, which burst, having none, lacks at the end
    // of the test.
    EXPECT_TRUE(Magic_IsInterval1(warm));
    EXPECT_FALSE(Magic_InInterval(warm)); // before its warm-up
    // Jumping to the first interval simulates the warm-up in one call, so particles exist without
    // any Update.
    Magic_EmitterToInterval1(warm, 1.0f, nullptr);
    EXPECT_TRUE(Magic_InInterval(warm));
    EXPECT_NEAR(Magic_GetParticleCount(warm), 50, 2); // one second at 50 per second, none dead yet
    const HM_EMITTER copy = Magic_DuplicateEmitter(warm);
    // The duplicate copies the living particles as well as the definition.
    EXPECT_EQ(Magic_GetParticleCount(copy), Magic_GetParticleCount(warm));
    Magic_Stop(warm); // the duplicate has its own particles
    EXPECT_EQ(Magic_GetParticleCount(warm), 0);
    EXPECT_GT(Magic_GetParticleCount(copy), 0);
    EXPECT_FALSE(Magic_IsInterval1(Load("", "burst")));
}

TEST_F(MagicTest, UpdatesOfAnySizeAreBounded) {
    const HM_EMITTER id = Load("sub", "stream");
    Magic_SetLoopMode(id, 1);
    // A huge, a NaN and a negative step must each leave the emitter alive with its count bounded.
    EXPECT_TRUE(Magic_Update(id, 1e300));
    EXPECT_TRUE(Magic_Update(id, std::nan("")));
    EXPECT_TRUE(Magic_Update(id, -1e9));
    // At most the 20 that 100 per second living 200 ms gives, plus one.
    EXPECT_LE(Magic_GetParticleCount(id), 20 + 1);
    MAGIC_POSITION bad{std::nanf(""), 5};
    // A NaN coordinate must not reach the stored position.
    Magic_SetEmitterPosition(id, &bad);
    MAGIC_POSITION now;
    Magic_GetEmitterPosition(id, &now);
    EXPECT_FALSE(std::isnan(now.x));
    // A null position must be tolerated.
    Magic_SetEmitterPosition(id, nullptr);
}

TEST_F(MagicTest, AtlasesHoldEachImageOnceAndReportCleaningAndDeletion) {
    const HM_EMITTER a = Load("", "burst");
    const HM_EMITTER b = Magic_DuplicateEmitter(a);
    const HM_EMITTER c = Load("", "twoBlends");
    HM_EMITTER ids[] = {a, b, c};
    // Emitters a and b share "@dot", while c uses "@glow" and "@smoke"; all three go into 128 by
    // 128 atlases.
    Magic_CreateAtlasesForEmitters(128, 128, 3, ids, 1, 0.1f);
    auto changes = Changes();
    ASSERT_GE(changes.size(), 2u);
    EXPECT_EQ(changes[0].type, MAGIC_CHANGE_ATLAS_CREATE);
    EXPECT_EQ(changes[0].width, 128);
    // A newly created atlas carries no file name.
    EXPECT_STREQ(changes[0].file, "");
    std::set<std::string> loaded;
    for (const auto& ch : changes) {
        if (ch.type != MAGIC_CHANGE_ATLAS_LOAD) continue;
        loaded.insert(ch.file);
        int w = 0, h = 0;
        // The data holds the image's PNG bytes; the width read from them must match the
        // rectangle's width.
        EXPECT_TRUE(particles::ReadPngSize(std::string(ch.data, ch.length), w, h));
        EXPECT_EQ(w, ch.width); // scale 1: stored at its own size
        EXPECT_GE(ch.x, 0);
        EXPECT_LE(ch.x + ch.width, 128);
        EXPECT_LE(ch.y + ch.height, 128);
    }
    // Each image is loaded once, though a and its duplicate both use "@dot".
    EXPECT_EQ(loaded, (std::set<std::string>{"@dot", "@glow", "@smoke"}));

    // The last user of "@smoke" and "@glow" goes: their rectangles are cleaned.
    Magic_UnloadEmitter(c);
    changes = Changes();
    // One clean for each of the two images only c used.
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].type, MAGIC_CHANGE_ATLAS_CLEAN);
    // A duplicate still uses "@dot": nothing is cleaned when the first of them goes.
    Magic_UnloadEmitter(a);
    EXPECT_TRUE(Changes().empty());
    Magic_UnloadEmitter(b);
    // With the dot's last user gone, its rectangle is cleaned.
    EXPECT_EQ(Changes().size(), 1u);
    // The next build removes atlases left empty.
    Magic_CreateAtlasesForEmitters(128, 128, 0, ids, 1, 0.1f);
    // Neither build places an image, so the changes read after both must end with the empty
    // atlas's deletion.
    HM_EMITTER none[] = {0};
    Magic_CreateAtlasesForEmitters(128, 128, 1, none, 1, 0.1f);
    changes = Changes();
    ASSERT_FALSE(changes.empty());
    EXPECT_EQ(changes.back().type, MAGIC_CHANGE_ATLAS_DELETE);
}

TEST_F(MagicTest, ImagesTooLargeShrinkAndListsFollowAtlasAndBlend) {
    const HM_EMITTER id = Load("", "twoBlends");
    HM_EMITTER ids[] = {id};
    // 40 x 40 atlases: the 64 x 64 smoke shrinks, the 32 x 32 glow needs an atlas of its own.
    Magic_CreateAtlasesForEmitters(40, 40, 1, ids, 1, 0.25f);
    int creates = 0;
    for (const auto& ch : Changes()) {
        if (ch.type == MAGIC_CHANGE_ATLAS_CREATE) ++creates;
        if (ch.type == MAGIC_CHANGE_ATLAS_LOAD) {
            // Each loaded image must be at most 38 wide, two less than the atlas.
            EXPECT_LE(ch.width, 38) << ch.file;
        }
    }
    EXPECT_EQ(creates, 2);
    Magic_Update(id, 10);
    const auto lists = Draw(id);
    // Different atlases and blends give two lists in layer order: the additive glow's 3 particles,
    // then the alpha smoke's 2.
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_TRUE(lists[0].list.intense);
    EXPECT_EQ(lists[0].particles.size(), 3u);
    EXPECT_FALSE(lists[1].list.intense);
    EXPECT_EQ(lists[1].particles.size(), 2u);
    EXPECT_NE(lists[0].list.texture_id, lists[1].list.texture_id);
}

TEST_F(MagicTest, MissingImageFilesAreDrawnWithTheDot) {
    const HM_FILE file = Magic_OpenFile(
        m_dir.Write("img.ptc", "ptc 1\nemitter \"e\" {\n layer {\n  image \"missing.png\"\n  burst 1\n }\n}\n").c_str());
    ASSERT_GT(file, 0);
    const HM_EMITTER id = Magic_LoadEmitter(file, "e");
    Magic_CreateAtlasesForEmitters(64, 64, 1, &id, 1, 0.1f);
    bool loadedDot = false;
    for (const auto& ch : Changes())
        if (ch.type == MAGIC_CHANGE_ATLAS_LOAD) loadedDot = ch.width == 32 && ch.length > 0;
    EXPECT_TRUE(loadedDot);
}

TEST_F(MagicTest, PositionModesAndTrailInterpolation) {
    const HM_EMITTER id = Load("sub", "stream");
    Magic_SetLoopMode(id, 1);
    // Mode 1 attaches the particles to the emitter.
    Magic_SetEmitterPositionMode(id, 1);
    MAGIC_POSITION at{0, 0};
    Magic_SetEmitterPosition(id, &at);
    Magic_Update(id, 50);
    const int before = Magic_GetParticleCount(id);
    ASSERT_GT(before, 0);
    at = {300, 0};
    Magic_SetEmitterPosition(id, &at);
    HM_EMITTER ids[] = {id};
    Magic_CreateAtlasesForEmitters(64, 64, 1, ids, 1, 0.1f);
    Changes();
    // Attached particles follow the emitter at once.
    const auto attached = Draw(id);
    for (const auto& v : attached[0].particles) EXPECT_NEAR((v.vertex[0].x + v.vertex[2].x) / 2, 300, 1);

    // A stopped emitter placed somewhere new starts there, without a trail from its old place.
    Magic_SetEmitterPositionMode(id, 0);
    Magic_Stop(id);
    at = {-500, 0};
    Magic_SetEmitterPosition(id, &at);
    Magic_Update(id, 100);
    const auto placed = Draw(id);
    // The left corner sits 8 left of -500 for every particle: all started at the new place, none
    // along the way from 300.
    for (const auto& v : placed[0].particles) EXPECT_NEAR(v.vertex[0].x, -508, 1);

    // Free particles are spread along the way the emitter moved during the step.
    at = {300, 0};
    Magic_SetEmitterPosition(id, &at);
    Magic_Stop(id);
    // A tiny step after Stop fixes the start at 300, so the next step's movement runs from 300 to
    // 400.
    Magic_Update(id, 0.01);
    at = {400, 0};
    Magic_SetEmitterPosition(id, &at);
    Magic_Update(id, 100);
    float minX = 1e9f, maxX = -1e9f;
    const auto free = Draw(id);
    for (const auto& v : free[0].particles) {
        const float x = (v.vertex[0].x + v.vertex[2].x) / 2;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
    }
    // Particles born during the 100 ms step spread from near 300 to near 400, beyond 330 and 370
    // at the two ends.
    EXPECT_LT(minX, 330);
    EXPECT_GT(maxX, 370);
}

TEST_F(MagicTest, ShapesSpreadEvenlyAndAlignedParticlesFaceTheirWay) {
    const HM_FILE file = Magic_OpenFile(m_dir.Write("shape.ptc", R"(ptc 1
emitter "ring" {
    position 0 0
    layer {
        burst 400
        shape circle 100
    }
    layer {
        image "@spark"
        burst 1
        speed 50 50
        direction 90
        spread 0
        align 1
        size 0 20
    }
}
)").c_str());
    ASSERT_GT(file, 0) << Magic_GetLastError();
    const HM_EMITTER id = Magic_LoadEmitter(file, "ring");
    Magic_CreateAtlasesForEmitters(256, 256, 1, &id, 1, 0.1f);
    Changes();
    Magic_Update(id, 1);
    // Layers of one atlas and blend are drawn as one list, in layer order.
    const auto lists = Draw(id);
    ASSERT_EQ(lists.size(), 1u);
    // The 400 ring particles, then the one spark, since both layers share an atlas and a blend.
    ASSERT_EQ(lists[0].particles.size(), 401u);
    int quadrant[4] = {};
    for (std::size_t i = 0; i < 400; ++i) {
        const auto& v = lists[0].particles[i];
        const float x = (v.vertex[0].x + v.vertex[2].x) / 2, y = (v.vertex[0].y + v.vertex[2].y) / 2;
        // Each ring particle lies within the radius of 100, with 1 of slack.
        EXPECT_LE(x * x + y * y, 100.0f * 100.0f + 1);
        // Index bit 0 is x > 0 and bit 1 is y > 0, one slot per quadrant.
        ++quadrant[(x > 0 ? 1 : 0) + (y > 0 ? 2 : 0)];
    }
    // An even spread gives about 100 of the 400 to each quadrant; more than 70 each is required.
    for (int q : quadrant) EXPECT_GT(q, 70);
    // Moving straight down, the streak's first corner is turned a quarter from the top-left to the top-right.
    const MAGIC_PARTICLE_VERTEXES& spark = lists[0].particles[400];
    EXPECT_GT(spark.vertex[0].x, spark.vertex[2].x);
    EXPECT_LT(spark.vertex[0].y, spark.vertex[2].y);
}

TEST_F(MagicTest, FrameStripsPlayOverTheLifeOrAtTheirRate) {
    const HM_FILE file = Magic_OpenFile(m_dir.Write("frames.ptc", R"(ptc 1
emitter "strip" {
    layer {
        image "@dot"
        burst 1
        life 1000 1000
        frames 4
    }
    layer {
        image "@dot"
        blend alpha
        burst 1
        life 1000 1000
        frames 4
        frame_rate 10
    }
}
)").c_str());
    ASSERT_GT(file, 0) << Magic_GetLastError();
    const HM_EMITTER id = Magic_LoadEmitter(file, "strip");
    Magic_CreateAtlasesForEmitters(64, 64, 1, &id, 1, 0.1f);
    float imageU0 = 0, imageW = 0;
    for (const auto& ch : Changes()) {
        if (ch.type != MAGIC_CHANGE_ATLAS_LOAD) continue;
        // Both layers use "@dot", so there is one rectangle; its left edge and width become
        // texture coordinates of the 64-wide atlas.
        imageU0 = ch.x / 64.0f;
        imageW = ch.width / 64.0f;
    }
    ASSERT_GT(imageW, 0);
    // The frame shown: which quarter of the image the particle's texture coordinates take.
    auto frameOf = [&](const MAGIC_PARTICLE_VERTEXES& v) {
        EXPECT_NEAR(v.vertex[1].u - v.vertex[0].u, imageW / 4, 1e-5);
        // For example a left u two quarters into the image gives frame 2.
        return static_cast<int>(std::lround((v.vertex[0].u - imageU0) / (imageW / 4)));
    };
    // lists[0] is the first layer, playing its strip over the life, and lists[1] the alpha layer,
    // playing at 10 frames per second.
    Magic_Update(id, 100);
    auto lists = Draw(id);
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_EQ(frameOf(lists[0].particles[0]), 0); // 10% of its life
    EXPECT_EQ(frameOf(lists[1].particles[0]), 1); // 100 ms at 10 frames per second
    Magic_Update(id, 500);
    lists = Draw(id);
    EXPECT_EQ(frameOf(lists[0].particles[0]), 2); // 60% of its life
    EXPECT_EQ(frameOf(lists[1].particles[0]), 2); // frame 6 of a strip of 4
}

TEST(MagicText, ConvertsBetweenUtf8AndUtf16) {
    const char* utf8 = "Caf\xC3\xA9 \xF0\x9F\x94\xA5";
    // The two-byte letter and the four-byte sign become one and two UTF-16 units; converting back
    // must give the same bytes.
    const char16_t* utf16 = Magic_UTF8to16(utf8);
    EXPECT_EQ(std::u16string(utf16), u"Caf\u00E9 \U0001F525");
    EXPECT_STREQ(Magic_UTF16to8(utf16), utf8);
    // A lone 0xFF and a sequence cut short at the end each become U+FFFD, while the plain letters
    // survive.
    EXPECT_EQ(std::u16string(Magic_UTF8to16("a\xFF" "b\xC3")), u"a\uFFFDb\uFFFD");
    // A null input gives an empty string rather than a null pointer.
    EXPECT_STREQ(Magic_UTF16to8(nullptr), "");
}
