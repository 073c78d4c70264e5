#include "scene/Intro.h"

#include "luaVM/LuaVM.h"
#include "media/VideoPlayer.h"
#include "support/ActionRecorder.h"
#include "support/TempDir.h"
#include "tests/scene/StoryTestSupport.h"

#include <cmath>

namespace {

constexpr const char* RESOURCES = "scene/fixtures/story.res";
// A generated clip of 6 s, longer than the fade-in (tools/mediamaker).
const std::string CLIP = std::string(TOOLS_BINARY_DIR) + "/../fixtures/media/long.ogv";
constexpr float PROCESS = 0.5f, FINAL = 0.75f, WAIT = 2.5f;

class IntroTest : public StoryTest {
protected:
    std::unique_ptr<Intro> Make(std::vector<SplashDesc> splashes) {
        return std::make_unique<Intro>(std::move(splashes), RESOURCES, WAIT, PROCESS, FINAL);
    }
    // Updates until the state changes; the seconds spent. Fails the test when the intro ends meanwhile.
    static float TimeIn(Intro& intro, int state) {
        return RunUntil([&](float dt) {
            if (intro.GetState() != state) return true;
            EXPECT_FALSE(intro.Update(dt)) << "ended in state " << state;
            return false;
        });
    }
    static void Advance(Intro& intro, float seconds) {
        for (float t = 0.0f; t < seconds; t += DT) EXPECT_FALSE(intro.Update(DT));
    }
    ActionRecorder actions;
};

TEST_F(IntroTest, TheLastEntryPlaysFirstAndAnEarlyClickIsIgnored) {
    auto intro = Make({{Intro::PICTURE, "A", "a.ogg", 2.0f}, {Intro::PICTURE, "B", "b.ogg", 2.0f}});
    intro->Start();
    EXPECT_EQ(intro->GetSplashName(), "B");
    EXPECT_FALSE(intro->IsLastSplash());
    EXPECT_TRUE(actions.Heard("PlayEffectSound", "b.ogg"));
    EXPECT_EQ(intro->GetFadeAlpha(), 255u) << "it starts from black";
    // Under the opaque fade only the fade is drawn: the picture would not show.
    EXPECT_TRUE(intro->CoversScreen());
    engine->ClearDrawn();
    intro->Render();
    ASSERT_EQ(engine->Quads().size(), 1u);
    EXPECT_EQ(engine->Quads()[0].quad.tex, 0u);
    EXPECT_NEAR(TimeIn(*intro, Intro::FADING_IN), PROCESS, DT);
    EXPECT_FALSE(intro->CoversScreen());
    EXPECT_EQ(intro->GetFadeAlpha(), 0u);

    // The picture fills the screen.
    engine->ClearDrawn();
    intro->Render();
    ASSERT_EQ(engine->Quads().size(), 2u) << "the picture and the fade";
    const Quad& picture = engine->Quads()[0].quad;
    EXPECT_FLOAT_EQ(picture.v[2].x - picture.v[0].x, 1024.0f);
    EXPECT_FLOAT_EQ(picture.v[2].y - picture.v[0].y, 768.0f);

    Advance(*intro, 0.5f);
    intro->OnMouseDown();
    EXPECT_EQ(intro->GetState(), Intro::SHOWING) << "a click 0.5 s in does nothing";
    Advance(*intro, 1.0f);
    intro->OnMouseDown();
    EXPECT_EQ(intro->GetState(), Intro::FADING_TO_BLACK) << "a click 1.5 s in skips";
    EXPECT_TRUE(actions.Heard("StopEffectSound", "b.ogg"));
    EXPECT_NEAR(TimeIn(*intro, Intro::FADING_TO_BLACK), PROCESS, DT);

    // A, the last, shows its time and fades out over the scene instead of to black.
    EXPECT_EQ(intro->GetSplashName(), "A");
    EXPECT_TRUE(intro->IsLastSplash());
    EXPECT_TRUE(actions.Heard("PlayEffectSound", "a.ogg"));
    TimeIn(*intro, Intro::FADING_IN);
    EXPECT_NEAR(TimeIn(*intro, Intro::SHOWING), 2.0f, DT);
    EXPECT_EQ(intro->GetState(), Intro::LAST_PICTURE_FADING);
    Advance(*intro, PROCESS / 2);
    EXPECT_NEAR(intro->GetSplashAlpha(), 0.5f, 0.13f);
    EXPECT_EQ(intro->GetFadeAlpha(), 0u);
    EXPECT_NEAR(RunUntil([&](float dt) { return intro->Update(dt); }), PROCESS / 2, DT);
}

// The splash pictures are decoded one ahead: the first while the game is built, each next one while the splash
// before it shows; a splash's picture is freed when the next splash comes, so the intro holds one at a time.
TEST_F(IntroTest, EachPictureIsNamedOneSplashAheadAndFreedWhenTheNextComes) {
    TempDir dir;
    const std::string script = dir.Write("intro.res", "Texture a { filename = \"scene/fixtures/pic.png\" }\n"
                                                      "Texture b { filename = \"gui/fixtures/normal.png\" }\n"
                                                      "Sprite A { texture = a rect = 0, 0, 16, 8 }\n"
                                                      "Sprite B { texture = b rect = 0, 0, 8, 8 }\n");
    engine->ClearPrefetched();
    Intro intro({{Intro::PICTURE, "A", "none", 1.0f}, {Intro::VIDEO, CLIP, "none", 1.0f},
                 {Intro::PICTURE, "B", "none", 1.0f}},
                script, WAIT, PROCESS, FINAL);
    auto named = [&] { return engine->Prefetched(PictureUse::BeforeFirstFrame); };
    EXPECT_EQ(named(), std::vector<std::string>{"gui/fixtures/normal.png"}) << "the first splash only";
    // The picture drawn under the fade (which hides it only while wholly opaque, at a splash's very start).
    auto shownTexture = [&] {
        for (int step = 0; step < 10 && intro.CoversScreen(); ++step) intro.Update(DT);
        engine->ClearDrawn();
        intro.Render();
        return engine->Quads().empty() ? HTEXTURE{0} : engine->Quads()[0].quad.tex;
    };
    intro.Start();
    EXPECT_EQ(intro.SplashesEnded(), 0u) << "the first splash takes nothing down";
    const HTEXTURE b = shownTexture();
    ASSERT_NE(b, 0u);
    EXPECT_EQ(engine->Texture_GetWidth(b), 40) << "B's own picture";
    EXPECT_EQ(named().size(), 1u) << "a video comes next: nothing to decode";

    RunUntil([&](float dt) { return intro.Update(dt) || intro.GetSplashName() == CLIP; });
    ASSERT_EQ(intro.GetSplashName(), CLIP);
    EXPECT_EQ(engine->GetTextureData(b), nullptr) << "B's picture went with B";
    EXPECT_EQ(intro.SplashesEnded(), 1u) << "B taken down";
    EXPECT_EQ(named(), (std::vector<std::string>{"gui/fixtures/normal.png", "scene/fixtures/pic.png"}))
        << "A is decoded while the video shows";

    RunUntil([&](float dt) { return intro.Update(dt) || intro.GetSplashName() == "A"; });
    ASSERT_EQ(intro.GetSplashName(), "A");
    const HTEXTURE a = shownTexture();
    ASSERT_NE(a, 0u);
    EXPECT_EQ(engine->Texture_GetWidth(a), 16) << "A's own picture";
    EXPECT_EQ(named().size(), 2u);
    EXPECT_EQ(intro.SplashesEnded(), 2u) << "the video taken down";
}

TEST_F(IntroTest, WithoutSplashesItFadesWaitsAndEnds) {
    auto intro = Make({});
    intro->Start();
    EXPECT_NEAR(RunUntil([&](float dt) { return intro->Update(dt); }), PROCESS + WAIT + PROCESS, 3 * DT);
}

TEST_F(IntroTest, FadesOfZeroSecondsEndAtOnce) {
    Intro intro({{Intro::PICTURE, "A", "", 1.0f}, {Intro::PICTURE, "B", "", 1.0f}}, RESOURCES, WAIT, 0.0f, 0.0f);
    intro.Start();
    const float lasted = RunUntil([&](float dt) {
        const bool ended = intro.Update(dt);
        EXPECT_LE(intro.GetFadeAlpha(), 255u);
        EXPECT_FALSE(std::isnan(intro.GetSplashAlpha()));
        return ended;
    });
    EXPECT_NEAR(lasted, 2.0f, 8 * DT) << "the two splashes' times and a step for each change of state";
}

TEST_F(IntroTest, AMissingPictureDrawsOnlyTheFade) {
    auto intro = Make({{Intro::PICTURE, "Missing", "", 1.0f}});
    intro->Start();
    engine->ClearDrawn();
    intro->Render();
    ASSERT_EQ(engine->Quads().size(), 1u);
    EXPECT_EQ(engine->Quads()[0].quad.tex, 0u);
    EXPECT_EQ(actions.Count("PlayEffectSound"), 0) << "no sound named, none played";
}

TEST_F(IntroTest, AVideoWithANegativeTimeLastsAsLongAsTheVideo) {
    VideoPlayer probe;
    ASSERT_TRUE(probe.Open(CLIP, Vector2(1024, 768)));
    const float length = RunUntil([&](float dt) { return !probe.Update(dt) || !probe.IsPlaying(); });

    auto intro = Make({{Intro::VIDEO, CLIP, "", -1.0f}});
    intro->Start();
    ASSERT_NE(intro->GetVideo(), nullptr);
    const float fadeIn = TimeIn(*intro, Intro::FADING_IN);
    const float shown = TimeIn(*intro, Intro::SHOWING);
    EXPECT_NEAR(fadeIn + shown, length, 2 * DT) << "the video plays on during the fade-in";
    EXPECT_EQ(intro->GetState(), Intro::LAST_VIDEO_FADING);
    EXPECT_NEAR(RunUntil([&](float dt) { return intro->Update(dt); }), FINAL, DT);
}

// A splash that does not read keeps its place (the order and the count of the splashes stay as described), with
// what was read of it before its first bad key.
TEST_F(IntroTest, TheReaderTruncatesTheTypeAndKeepsBrokenSplashesInTheirPlaces) {
    LuaVM vm(false);
    ASSERT_TRUE(vm.RunString(
        "ok = {resource = 'scene/fixtures/story.res', processTime = 0.5, finalTime = 1, waitTime = 2,\n"
        "  AllIntros = {{SplashName = 'A', SplashType = 0, Sound = 's', WaitTime = 1},\n"
        "               {SplashName = 'v', SplashType = 1.5, Sound = 's', WaitTime = 1},\n"
        "               {SplashName = 'B', Sound = 's', WaitTime = 1}}}\n"
        "noWait = {resource = 'x', processTime = 0.5, finalTime = 1, AllIntros = {}}",
        "intro"));
    lua_State* L = vm.GetState();
    SplashDesc splash;
    ASSERT_TRUE(PushLuaField(L, 0, "ok"));
    ASSERT_TRUE(PushLuaField(L, -1, "AllIntros"));
    ASSERT_TRUE(PushLuaIndex(L, -1, 2));
    EXPECT_TRUE(gui::LuaToSplash(L, splash));
    EXPECT_EQ(splash.type, 1);
    EXPECT_EQ(splash.name, "v");
    LuaPop(L, 2);
    auto intro = gui::LuaToIntro(L, false);
    LuaPop(L, 1);
    ASSERT_NE(intro, nullptr);
    EXPECT_TRUE(Logged("Intro: 1 splash description(s) do not read; they keep their places with what was read"));
    auto& read = dynamic_cast<Intro&>(*intro);
    read.Start();
    // The last entry plays first: the one without a type, as a picture, with its name but not the keys after it.
    EXPECT_EQ(read.GetSplashName(), "B");
    EXPECT_EQ(read.GetSplashType(), Intro::PICTURE);
    EXPECT_EQ(actions.Count("PlayEffectSound"), 0) << "its sound comes after the missing type and is not read";
    for (const char* next : {"v", "A"}) {
        // Each splash fades in, shows for its time (none for the broken one) and fades out before the next.
        for (int step = 0; step < 1000 && read.GetSplashName() != next; ++step) ASSERT_FALSE(read.Update(DT));
        EXPECT_EQ(read.GetSplashName(), next);
    }

    ASSERT_TRUE(PushLuaField(L, 0, "noWait"));
    EXPECT_EQ(gui::LuaToIntro(L, false), nullptr);
    LuaPop(L, 1);
}

} // namespace
