/*
 * Tests of the particle manager through ParticleManagerTest. Each test runs the game's start-up on
 * the demo folder, or on a temporary folder of .ptc files built with Emitter and File. It then
 * checks the emitter table and ids, the clock step, emitter states, restart copies and the quads
 * drawn on the recording engine. Emitters are reached by id, walking GetFirstEmitter and
 * GetNextEmitter until 0, or by name. Most tests play a duplicate made by Start rather than the
 * loaded source. Time moves only when a test sets the platform tick and calls UpdateByTimer.
 */
#include "MP_TestFixture.h"

#include "media/MP_Atlas_WRAP.h"
#include "media/MP_Copy.h"
#include "platform/particles/Magic.h"
#include "support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <set>
#include <vector>

namespace {

// Wraps body in a named emitter block. The default body is one layer that bursts 5 particles
// living 300 ms, so Emitter("a") gives the opening line 'emitter "a" {', that layer and a closing
// brace.
std::string Emitter(const std::string& name, const std::string& body = "layer {\n burst 5\n life 300 300\n}\n") {
    return "emitter \"" + name + "\" {\n" + body + "}\n";
}

// Puts the 'ptc 1' header line in front of the given emitter blocks, giving the whole text of one
// file.
std::string File(const std::string& emitters) { return "ptc 1\n" + emitters; }

} // namespace

// After start-up every emitter in the table is in state 0. The walk order is the load order: files
// in sorted order, and emitters in the order they stand in each file.
TEST_F(ParticleManagerTest, StartUpLoadsEveryEmitterInFileOrderAndLeavesThemStopped) {
    StartUp(DemoFolder());
    std::vector<std::string> names;
    // A returned id of 0 ends the walk, so 0 is never handed out as an emitter id here.
    for (int id = manager.GetFirstEmitter(); id; id = manager.GetNextEmitter(id)) {
        MP_Emitter* e = manager.GetEmitter(id);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->GetState(), 0) << e->GetEmitterName();
        names.push_back(e->GetEmitterName());
    }
    // "effects.ptc" sorts before "hints.ptc" (and both before the demo's "scenes.ptc"); folders are walked where
    // they stand in the file.
    ASSERT_GE(names.size(), 5u);
    // Only the first five names are pinned, because the later demo files add more emitters after
    // them.
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 5),
              (std::vector<std::string>{"puff", "sparkTrail", "campFire", "HintGlow", "glowHintEffect"}));
    // The count matches the walk, so no emitter is skipped by GetNextEmitter.
    EXPECT_EQ(manager.GetEmitterCount(), static_cast<int>(names.size()));
    EXPECT_GE(manager.GetAtlasCount(), 1);
    for (const char* owned : {"HintGlow", "glowHintEffect", "puff"}) EXPECT_NE(manager.GetEmitterByName(owned), nullptr);
    EXPECT_EQ(manager.GetEmitterByName("hintglow"), nullptr); // names compare byte for byte
    EXPECT_EQ(manager.GetEmitterByName(nullptr), nullptr);
    // Loaded emitters play once with the game's loop setting.
    EXPECT_EQ(Magic_GetLoopMode(manager.GetEmitterByName("sparkTrail")->GetEmitter()), 0);
}

// Steps traced from a start tick of 0. At 1000 the 1000 ms gap counts as a long pause, the next
// 1000 is no time, and the 600 ms jump to 1600 is again a long pause; all three give the small
// step 0.01. The 16 ms to 1616 is stepped as 16.
TEST_F(ParticleManagerTest, ClockStepsInMillisecondsWithTheSmallStepForNoTimeAndLongPauses) {
    StartUp(DemoFolder());
    const std::uint32_t t = 1000;
    std::vector<double> steps;
    for (std::uint32_t tick : {t, t, t + 600, t + 616}) {
        platform->tick = tick;
        manager.UpdateByTimer();
        steps.push_back(manager.GetLastStep());
    }
    EXPECT_EQ(steps, (std::vector<double>{0.01, 0.01, 0.01, 16}));
    // The tick count wraps around after 2^32 ms (49 days) without a jump.
    for (std::uint32_t tick : {0x7FFFFFFFu, 0xFFFFFFF0u}) {
        platform->tick = tick;
        manager.UpdateByTimer();
    }
    platform->tick = 5;
    manager.UpdateByTimer();
    EXPECT_EQ(manager.GetLastStep(), 21);
}

// The table starts with 10 slots. Ids are handed out upward, and when a new id does not fit,
// capacity grows by 10 until it does, so id 25 needs 30 slots.
TEST_F(ParticleManagerTest, TableGrowsByTenUntilTheIdFits) {
    TempDir dir;
    dir.Write("one.ptc", File(Emitter("only")));
    StartUp(dir.Str() + "/");
    const int source = manager.GetFirstEmitter();
    EXPECT_EQ(manager.GetTableCapacity(), 10);
    int id = source;
    while (id < 25) id = manager.DuplicateEmitter(source);
    EXPECT_EQ(id, 25);
    EXPECT_EQ(manager.GetTableCapacity(), 30);
    EXPECT_NE(manager.GetEmitter(25), nullptr);
    // Slots 26 to 29 exist but hold nothing, and 30 is past the capacity; both give null.
    EXPECT_EQ(manager.GetEmitter(29), nullptr);
    EXPECT_EQ(manager.GetEmitter(30), nullptr);
    // Ids 1 to 25: the loaded source plus 24 duplicates, none deleted.
    EXPECT_EQ(manager.GetEmitterCount(), 25);
}

// Misses have fixed results. DeleteEmitter returns -2 when there is nothing to delete and -1 when
// it deleted. DuplicateEmitter returns 0 for an unknown source, and GetNextEmitter returns 0 for
// an id it does not know.
TEST_F(ParticleManagerTest, UnknownIdsGiveNullZeroAndMinusTwo) {
    EXPECT_EQ(manager.DeleteEmitter(1), -2); // no emitters at all
    StartUp(DemoFolder());
    EXPECT_EQ(manager.GetEmitter(-1), nullptr);
    EXPECT_EQ(manager.GetEmitter(manager.GetTableCapacity()), nullptr);
    EXPECT_EQ(manager.DuplicateEmitter(999), 0);
    EXPECT_EQ(manager.DuplicateEmitter(-1), 0);
    EXPECT_EQ(manager.DeleteEmitter(-1), -2);
    EXPECT_EQ(manager.GetNextEmitter(12345), 0);

    // Deleting closes the gap in the id list; the id is not reused.
    const int a = manager.DuplicateEmitter(manager.GetEmitterByName("puff")->GetId());
    const int b = manager.DuplicateEmitter(a);
    EXPECT_EQ(manager.DeleteEmitter(a), -1);
    EXPECT_EQ(manager.DeleteEmitter(a), -2);
    EXPECT_EQ(manager.GetEmitter(a), nullptr);
    // Walks to the end while keeping the last two ids seen, to show that a no longer sits in front
    // of b.
    int last = 0, before = 0;
    for (int id = manager.GetFirstEmitter(); id; id = manager.GetNextEmitter(id)) {
        before = last;
        last = id;
    }
    EXPECT_EQ(last, b);
    EXPECT_NE(before, a);
    // The next duplicate gets an id above b, not the freed id a.
    EXPECT_GT(manager.DuplicateEmitter(b), b);
}

// Start with state 0 gives a duplicate flagged for a restart that stays stopped. It has no
// particles and draws nothing until SetState(1).
TEST_F(ParticleManagerTest, ADuplicateStaysStoppedUntilItsOwnerStartsIt) {
    StartUp(DemoFolder());
    MP_Emitter* copy = Start("puff", 0);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetState(), 0);
    EXPECT_TRUE(copy->IsRestartPending());
    Advance(16);
    EXPECT_EQ(Magic_GetParticleCount(copy->GetEmitter()), 0);
    EXPECT_EQ(copy->Render(), 0);
    copy->SetState(1);
    Advance(16);
    EXPECT_GT(Magic_GetParticleCount(copy->GetEmitter()), 0);
    EXPECT_EQ(manager.GetEmitterByName("puff")->GetState(), 0); // the source is untouched
}

// One 16 ms frame, then one render. Every quad must use one of the manager's atlas textures, have
// depth 0, and be centred within 40 pixels of (512, 384), where Start placed the emitter.
TEST_F(ParticleManagerTest, StartedBurstDrawsQuadsOfItsAtlasThenInterruptedEndsWithinItsLife) {
    StartUp(DemoFolder());
    MP_Emitter* puff = Start("puff");
    ASSERT_NE(puff, nullptr);
    Advance(16);
    engine->ClearDrawn();
    const int drawn = puff->Render();
    ASSERT_GT(drawn, 0);
    ASSERT_EQ(static_cast<int>(engine->Quads().size()), drawn);
    std::set<HTEXTURE> atlasTextures;
    for (int i = 0; i < manager.GetAtlasCount(); ++i)
        atlasTextures.insert(static_cast<MP_Atlas_WRAP*>(manager.GetAtlas(i))->GetTexture());
    std::set<int> blends;
    for (const auto& q : engine->Quads()) {
        EXPECT_TRUE(atlasTextures.count(q.quad.tex)) << q.quad.tex;
        blends.insert(q.quad.blend);
        // A quad's centre is the midpoint of its opposite corners 0 and 2.
        const float cx = (q.quad.v[0].x + q.quad.v[2].x) / 2, cy = (q.quad.v[0].y + q.quad.v[2].y) / 2;
        EXPECT_NEAR(cx, 512, 40);
        EXPECT_NEAR(cy, 384, 40);
        EXPECT_EQ(q.quad.v[0].z, 0);
    }
    EXPECT_EQ(blends, (std::set<int>{0, BLEND_ALPHABLEND})); // additive sparks, alpha smoke

    // State 2 interrupts emission. The loop waits for the emitter to report 0 and is capped at 200
    // frames so a failure cannot hang the test.
    puff->SetState(2);
    int frames = 0;
    while (puff->GetState() != 0 && frames < 200) {
        Advance(16);
        ++frames;
    }
    EXPECT_EQ(puff->GetState(), 0);
    // Two extra 16 ms frames are allowed past the 1000 ms life.
    EXPECT_LE(frames * 16, 1000 + 32); // the longest life of its particles
    engine->ClearDrawn();
    EXPECT_EQ(puff->Render(), 0);
    EXPECT_TRUE(engine->Quads().empty());
}

// Even with the library's loop mode set to 1, state 2 on a stopped duplicate still emits its burst
// and then comes back to 0 within 100 frames.
TEST_F(ParticleManagerTest, AStoppedEmitterSetToInterruptedStillPlaysItsBurstOnce) {
    StartUp(DemoFolder());
    MP_Emitter* puff = Start("puff", 0);
    Magic_SetLoopMode(puff->GetEmitter(), 1);
    puff->SetState(2);
    Advance(16);
    EXPECT_GT(Magic_GetParticleCount(puff->GetEmitter()), 0);
    for (int i = 0; i < 100 && puff->GetState() != 0; ++i) Advance(16);
    EXPECT_EQ(puff->GetState(), 0);
}

// SetState depends on the state it leaves. Going from 2 to 0 leaves the live particles as they
// were. Going to 1 clears the interrupt. Going from 1 to 0 stops the library emitter and its
// particles go. Any other value is only stored.
TEST_F(ParticleManagerTest, StoppingFromInterruptedLeavesTheLibraryEmitterAlone) {
    StartUp(DemoFolder());
    MP_Emitter* trail = Start("sparkTrail");
    Magic_SetLoopMode(trail->GetEmitter(), 1);
    // Ten 16 ms frames let the looping trail build up live particles before it is interrupted.
    for (int i = 0; i < 10; ++i) Advance(16);
    const int live = Magic_GetParticleCount(trail->GetEmitter());
    ASSERT_GT(live, 0);
    trail->SetState(2);
    trail->SetState(0);
    EXPECT_EQ(Magic_GetParticleCount(trail->GetEmitter()), live);
    trail->SetState(1); // a pending interrupt is cleared: it emits again
    EXPECT_FALSE(Magic_IsInterrupt(trail->GetEmitter()));
    trail->SetState(0); // from updating: stopped in the library
    EXPECT_EQ(Magic_GetParticleCount(trail->GetEmitter()), 0);
    trail->SetState(7); // any other value is stored
    EXPECT_EQ(trail->GetState(), 7);
}

// Starting a warm-up emitter restarts its source, and that builds one MP_Copy. The first frame of
// a duplicate then already holds over 60 particles and is in its interval.
TEST_F(ParticleManagerTest, WarmUpEmittersShareOneRestartCopyAndAppearAlreadyRunning) {
    StartUp(DemoFolder());
    EXPECT_EQ(manager.GetCopyCount(), 0);
    MP_Emitter* fire = Start("campFire");
    ASSERT_NE(fire, nullptr);
    EXPECT_EQ(manager.GetCopyCount(), 1); // made when the source was restarted for the duplicate
    MP_Copy* copy = manager.GetEmitterByName("campFire")->GetCopy();
    EXPECT_EQ(fire->GetCopy(), copy);
    Advance(16);
    EXPECT_GT(Magic_GetParticleCount(fire->GetEmitter()), 60); // 1.5 s of fire at once
    EXPECT_TRUE(Magic_InInterval(fire->GetEmitter()));
    MP_Emitter* second = Start("campFire");
    EXPECT_EQ(second->GetCopy(), copy);
    // Three users: the loaded source, fire and second.
    EXPECT_EQ(copy->GetReference(), 3);
    manager.DeleteEmitter(second->GetId());
    EXPECT_EQ(manager.GetCopyCount(), 1); // kept with keep-copies
}

// With keepCopies false, a copy lives while any emitter uses it. Deleting the duplicate leaves the
// source's reference, and deleting the source drops the count to 0.
TEST_F(ParticleManagerTest, CopiesAreDeletedWithTheirLastUserWithoutKeepCopies) {
    StartUp(DemoFolder(), 1024, false);
    const int source = manager.GetEmitterByName("campFire")->GetId();
    const int a = manager.DuplicateEmitter(source);
    EXPECT_EQ(manager.GetCopyCount(), 1);
    manager.DeleteEmitter(a);
    EXPECT_EQ(manager.GetCopyCount(), 1); // the source still holds it
    manager.DeleteEmitter(source);
    EXPECT_EQ(manager.GetCopyCount(), 0);
}

// An atlas side of 40 fits one image, so the two layers' images land in two atlases. The 3 + 2
// burst quads then split between the two textures.
TEST_F(ParticleManagerTest, EveryListIsDrawnThroughItsOwnAtlas) {
    TempDir dir;
    dir.Write("two.ptc", File(Emitter("two", "layer {\n image \"@glow\"\n burst 3\n}\nlayer {\n image \"@smoke\"\n"
                                             " blend alpha\n burst 2\n}\n")));
    StartUp(dir.Str() + "/", 40); // each image needs an atlas of its own
    ASSERT_EQ(manager.GetAtlasCount(), 2);
    MP_Emitter* two = Start("two");
    Advance(16);
    engine->ClearDrawn();
    ASSERT_EQ(two->Render(), 5);
    std::map<HTEXTURE, int> perTexture;
    for (const auto& q : engine->Quads()) ++perTexture[q.quad.tex];
    const HTEXTURE t0 = static_cast<MP_Atlas_WRAP*>(manager.GetAtlas(0))->GetTexture();
    const HTEXTURE t1 = static_cast<MP_Atlas_WRAP*>(manager.GetAtlas(1))->GetTexture();
    EXPECT_EQ(perTexture[t0] + perTexture[t1], 5);
    // Which atlas each image went to is not fixed, so either split is accepted.
    EXPECT_TRUE((perTexture[t0] == 3 && perTexture[t1] == 2) || (perTexture[t0] == 2 && perTexture[t1] == 3));
}

// Only files whose names end in .ptc, in any case, are read, in sorted order. The hidden file, the
// text file, the folder named sub.ptc and the unterminated c.ptc add no emitters, while a repeated
// name is loaded again.
TEST_F(ParticleManagerTest, HiddenBrokenAndOtherFilesAreSkippedAndNamesResolveInSortedOrder) {
    TempDir dir;
    dir.Write(".hidden.ptc", File(Emitter("hidden")));
    dir.Write("b.PTC", File(Emitter("second") + Emitter("dup")));
    dir.Write("a.ptc", File(Emitter("first") + Emitter("dup")));
    dir.Write("c.ptc", "ptc 1\nemitter \"broken\" {\n");
    dir.Write("notes.txt", File(Emitter("text")));
    dir.Write("sub.ptc/inner.ptc", File(Emitter("inner")));
    dir.Write("\xC3\xA9t\xC3\xA9.ptc", File(Emitter("summer")));
    StartUp(dir.Str() + "/");
    std::vector<std::string> names;
    for (int id = manager.GetFirstEmitter(); id; id = manager.GetNextEmitter(id))
        names.push_back(manager.GetEmitter(id)->GetEmitterName());
    EXPECT_EQ(names, (std::vector<std::string>{"first", "dup", "second", "dup", "summer"}));
    // By name, the first 'dup' in load order is found: the one from a.ptc, at the second id.
    EXPECT_EQ(manager.GetEmitterByName("dup"), manager.GetEmitter(manager.GetNextEmitter(manager.GetFirstEmitter())));
}

// A missing folder gives an empty table, and a clock step on it is still made.
TEST_F(ParticleManagerTest, AnEmptyOrMissingFolderGivesNoEmitters) {
    StartUp("/nonexistent/folder/");
    EXPECT_EQ(manager.GetEmitterCount(), 0);
    EXPECT_EQ(manager.GetFirstEmitter(), 0);
    Advance(16);
}

// After the device is lost and a scene is begun and ended, the atlas count is unchanged, and the
// texture the next quads draw with has been filled again.
TEST_F(ParticleManagerTest, ALostDeviceGetsItsAtlasesBack) {
    StartUp(DemoFolder());
    MP_Emitter* puff = Start("puff");
    Advance(16);
    const int atlases = manager.GetAtlasCount();
    device->SetLost();
    device->BeginScene();
    device->EndScene();
    EXPECT_EQ(manager.GetAtlasCount(), atlases);
    engine->ClearDrawn();
    ASSERT_GT(puff->Render(), 0);
    const auto* texture = engine->GetTextureData(engine->Quads().front().quad.tex);
    ASSERT_NE(texture, nullptr);
    bool anyPixel = false;
    // A nonzero top byte in any 32-bit pixel shows the atlas image is back in the texture.
    for (std::uint32_t p : texture->pixels) anyPixel = anyPixel || (p >> 24) != 0;
    EXPECT_TRUE(anyPixel);
}

// TMPDIR points the platform's temp folder at an empty directory. Three rounds of start, stop,
// restart and delete must leave it empty. Afterwards the old TMPDIR is put back, or unset if there
// was none.
TEST_F(ParticleManagerTest, RestartCopiesWriteNoTemporaryFiles) {
    TempDir temp;
    const char* old = std::getenv("TMPDIR");
    const std::string saved = old ? old : "";
    setenv("TMPDIR", temp.Str().c_str(), 1);
    StartUp(DemoFolder(), 1024, false);
    // The temp folder is TMPDIR with a '/' added.
    EXPECT_EQ(manager.GetPlatform()->Utf16ToUtf8(manager.GetPlatform()->GetTempFolder()).c_str(), temp.Str() + "/");
    for (int i = 0; i < 3; ++i) {
        MP_Emitter* fire = Start("campFire");
        Advance(16);
        fire->SetState(0);
        fire->SetState(1);
        Advance(16);
        manager.DeleteEmitter(fire->GetId());
    }
    EXPECT_TRUE(std::filesystem::is_empty(temp.Path()));
    if (old) setenv("TMPDIR", saved.c_str(), 1);
    else unsetenv("TMPDIR");
}

// With no device, atlases are still counted but GetAtlas gives null. Particles are still
// simulated, yet Render draws 0 and nothing is recorded.
TEST_F(ParticleManagerTest, WithoutADeviceEffectsRunButDrawNothing) {
    device.reset();
    StartUp(DemoFolder());
    EXPECT_GE(manager.GetAtlasCount(), 1);
    EXPECT_EQ(manager.GetAtlas(0), nullptr);
    MP_Emitter* puff = Start("puff");
    Advance(16);
    EXPECT_GT(Magic_GetParticleCount(puff->GetEmitter()), 0);
    EXPECT_EQ(puff->Render(), 0);
    EXPECT_TRUE(engine->Quads().empty());
}
