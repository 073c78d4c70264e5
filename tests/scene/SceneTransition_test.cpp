/*
 * Tests for scene transitions and on-screen messages. The scene transition is driven by repeated
 * Update calls that return true when the transition ends, and it raises the switch flag once for
 * the scene change. The tests cover timing and alpha of the fade through black, snapshot and zoom
 * kinds drawn through callbacks, durations that end at once and Restore. A message fades a shared
 * font in and out on its own schedule and sets the font's colour again on every update.
 */
#include "scene/SceneTransition.h"
#include "scene/ScreenMessage.h"
#include "support/EngineFixture.h"

#include "media/Font.h"

namespace {
// 60 updates per second, so the half-time of 0.3 s is reached after about 18 updates.
constexpr float DT = 1.0f / 60.0f;

class SceneTransitionTest : public RecordingEngineTest {};

std::uint32_t Alpha(std::uint32_t color) { return color >> 24; }

} // namespace

TEST_F(SceneTransitionTest, FadeThroughBlackReachesBlackAtHalfTimeSwitchesOnTheNextUpdateAndEndsAtFullTime) {
    SceneTransition fade(0.6f, 0);
    int update = 0, blackAt = 0, switchAt = 0, finishedAt = 0, switches = 0;
    // The loop is capped at 200 updates so a transition that never ends fails instead of hanging.
    while (!finishedAt && update < 200) {
        ++update;
        bool switchNow = false;
        if (fade.Update(DT, switchNow)) finishedAt = update;
        if (switchNow) {
            ++switches;
            switchAt = update;
        }
        if (!blackAt && Alpha(fade.GetFadeColor()) == 0xFF) blackAt = update;
    }
    EXPECT_EQ(switches, 1);
    EXPECT_GE(blackAt * DT, 0.3f - 1e-4f);
    EXPECT_LE(blackAt * DT, 0.3f + DT + 1e-4f);
    // The switch is raised on the update after the colour first becomes fully black, not on the
    // same one.
    EXPECT_EQ(switchAt, blackAt + 1);
    // After the switch the second half starts at exactly half the duration.
    EXPECT_GE((finishedAt - 1) * DT, 0.6f - 1e-4f);
    EXPECT_LE((finishedAt - 1) * DT, 0.6f + 2 * DT + 1e-4f);
}

TEST_F(SceneTransitionTest, SecondHalfFadesOutWithATruncatedAlphaByte) {
    SceneTransition fade(0.6f, 0);
    bool switchNow = false;
    while (!switchNow) fade.Update(DT, switchNow);
    EXPECT_EQ(fade.GetFadeColor(), 0xFF000000u);
    EXPECT_FLOAT_EQ(fade.GetElapsed(), 0.3f);
    fade.Update(0.15f, switchNow);
    EXPECT_EQ(Alpha(fade.GetFadeColor()), 255u); // alpha read before the time moves on
    fade.Update(0.0f, switchNow);
    // Alpha is 255 * (1 - 0.15 / 0.3) = 127.5, cut to the byte 127 rather than rounded.
    EXPECT_EQ(Alpha(fade.GetFadeColor()), static_cast<std::uint32_t>(255.0f * (1.0f - 0.15f / 0.3f)));
}

TEST_F(SceneTransitionTest, KindsAndDurationsThatEndAtOnce) {
    struct Case {
        int kind;
        float duration;
    };
    // Zero or negative durations end on the first update and never raise the switch. Kind 7 is not
    // a known kind.
    for (const Case& c : {Case{0, 0.0f}, Case{1, 0.0f}, Case{2, -1.0f}, Case{7, 0.0f}}) {
        SceneTransition transition(c.duration, c.kind);
        bool switchNow = true;
        EXPECT_TRUE(transition.Update(DT, switchNow)) << c.kind;
        EXPECT_FALSE(switchNow);
    }
    // An unknown kind is the fade through black.
    EXPECT_EQ(SceneTransition(0.6f, 3).GetKind(), SceneTransition::FADE_BLACK);
}

TEST_F(SceneTransitionTest, SnapshotFadeDrawsTheOldSceneIntoItsTargetAndFadesItOut) {
    SceneTransition transition(0.4f, 1);
    int drawn = 0;
    // The snapshot kind calls the draw callback once to fill its target and leaves no render
    // target active afterwards.
    transition.Snapshot([&] { ++drawn; }, nullptr);
    EXPECT_EQ(drawn, 1);
    EXPECT_FALSE(engine->System_GetStateBool(HGE_RENDERTARGET));
    bool switchNow = false;
    transition.Update(0.1f, switchNow);
    transition.Update(0.1f, switchNow);
    engine->ClearDrawn();
    transition.Render();
    ASSERT_EQ(engine->Quads().size(), 1u);
    // After two updates of a 0.4 s fade the drawn alpha is 255 * 0.75, that is 1 - 0.1 / 0.4. This
    // matches the alpha lagging one update behind the time.
    EXPECT_EQ(Alpha(engine->Quads()[0].quad.v[0].col), static_cast<std::uint32_t>(255.0f * 0.75f));
}

TEST_F(SceneTransitionTest, LayeredZoomTakesOnePicturePerShowTypeAndTakesItsTimeFromTheFaderSettings) {
    SceneTransition transition(0.4f, 2);
    FaderSettingsDesc fader;
    fader.allTime = 1.0f;
    fader.scaleEnd1 = Vector2(2.0f, 2.0f);
    transition.SetFaderSettings(fader);
    std::vector<int> shown;
    // The layered zoom calls the show callback once each for types 0, 1 and 2. Its duration then
    // becomes the fader's allTime of 1.0 s, replacing the 0.4 s given at construction.
    transition.Snapshot(nullptr, [&](int type) { shown.push_back(type); });
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 2}));
    EXPECT_FLOAT_EQ(transition.GetDuration(), 1.0f);
    bool switchNow = false;
    int updates = 0;
    while (!transition.Update(0.1f, switchNow)) ++updates;
    // Ten updates of 0.1 s return false, the eleventh ends the transition, and the layered zoom
    // never raises the switch.
    EXPECT_EQ(updates, 10);
    EXPECT_FALSE(switchNow);
}

TEST_F(SceneTransitionTest, RestoreEndsTheTransitionAtTheNextUpdate) {
    SceneTransition transition(0.6f, 0);
    bool switchNow = false;
    transition.Update(DT, switchNow);
    transition.Restore();
    EXPECT_TRUE(transition.Update(DT, switchNow));
}

TEST_F(SceneTransitionTest, MessageFadesInStaysAndFadesOutColouringTheSharedFont) {
    Font font(TOOLS_BINARY_DIR "/fontmaker/test/DejaVuSans20.font");
    ScreenMessage message(&font, Vector2(512, 300), L"Hello", 3.0f);
    // Constructing the message already sets the shared font's colour and scale.
    EXPECT_EQ(font.GetColor(), 0xFFFFFF00u);
    EXPECT_FLOAT_EQ(font.GetScale(), 0.8f);
    int updates = 1;
    while (!message.Update(DT) && updates < 1000) {
        ++updates;
        // Another user of the font changes its colour; the message sets its own again on every update.
        font.SetColor(0xFF0000FF);
    }
    // 0.3 s in, 3 s shown, 0.3 s out, each rounded up to whole frames.
    EXPECT_GE(updates * DT, 3.6f);
    // About 0.3 s in, 3 s shown and 0.3 s out comes to 3.6 s, and the upper bound allows a few
    // frames of rounding.
    EXPECT_LE(updates * DT, 3.6f + 5 * DT);

    ScreenMessage fading(&font, Vector2(0, 0), L"x", 1.0f);
    fading.Update(0.15f);
    fading.Update(0.0f);
    // 0.15 s into a 0.3 s fade-in, the next update sets alpha 127, half of 255 cut to a byte, on
    // the message's yellow colour.
    EXPECT_EQ(font.GetColor(), (static_cast<std::uint32_t>(255.0f * 0.5f) << 24) | 0xFFFF00u);
}
