#pragma once
// The demo game running on the recording engine (BuiltGameTest on the built demo folder), with helpers that click,
// drag and read the scene's state.

#include "media/SoundManager.h"
#include "menu/MenuManager.h"
#include "platform/engine/AudioMixer.h"
#include "minigames/BuiltInKinds.h"
#include "scene/Layer.h"
#include "scene/LayerHolder.h"
#include "scene/Object.h"
#include "scene/Region.h"
#include "support/ActionRecorder.h"
#include "support/BuiltGameTest.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

inline constexpr const char* PACK_PASSWORD = "w5ezo2ap";
inline constexpr int TRANSITION_FRAMES = 60; // a scene change's fade (0.6 s) at 60 frames a second, with room to spare
// The demo ships without a player: its first start asks for a name, and the tests type this one.
inline constexpr const wchar_t* PLAYER = L"WREN";
// The title's sign (the main menu's play button) and the game-type question's Classic button.
inline const Vector2 TITLE_SIGN(512, 620), CLASSIC_BUTTON(362, 330);
// The opening comic's "Skip story" plate (its arrow only goes on to the next picture).
inline const Vector2 COMIC_SKIP(940, 50);

class DemoGameTest : public BuiltGameTest {
protected:
    DemoGameTest() : BuiltGameTest(DEMO_GAME_DIR "/", PACK_PASSWORD) {}

    // The start-up splashes (a picture, a video, a picture) are each clicked away once they have shown past the
    // second in which clicks are ignored (0.4 s of fade-in, then 1.2 s shown), before they end by themselves;
    // each fades to black in 0.4 s; then the title screen shows, and on a first start the name entry over it,
    // where the player's name is typed.
    void SkipIntro() {
        SkipSplashes();
        if (world->GetMenuManager()->IsOpen(MenuId::EDIT_NAME)) TypeName(PLAYER);
    }
    void SkipSplashes() {
        ASSERT_TRUE(world->HasIntro());
        for (int splash = 0; splash < 3; ++splash) {
            Frames(96);
            ClickAt(512, 384, 27);
        }
        ASSERT_FALSE(world->HasIntro());
        Frames(5);
    }
    // Types a name of capitals and digits into the open name entry and confirms it with Enter.
    void TypeName(const std::wstring& name) {
        Frames(20); // the entry's opening takes 0.2 s, during which it takes no keys
        for (wchar_t key : name) {
            engine->TypeKey(static_cast<int>(key));
            Frames(1);
        }
        engine->TypeKey(13);
        Frames(20);
    }
    // The title's sign starts the story: a player without a game type picks Classic first; a player who has
    // not been asked yet then meets the tutorial question over the comic's first picture and answers it with the
    // cross (keep the hints) or OK (skip them).
    void BeginStory(bool tutorial) {
        ClickAt(TITLE_SIGN, 30);
        if (world->GetMenuManager()->IsOpen(MenuId::CHANGE_TYPE)) ClickSteady(CLASSIC_BUTTON);
        Frames(TRANSITION_FRAMES);
        ASSERT_TRUE(world->GetMenuManager()->IsOpen(MenuId::ENABLE_TUTORIAL)) << "the tutorial question";
        ClickAt(tutorial ? 512 + 70 : 512 - 70, 384 + 70, 30);
        ASSERT_FALSE(world->GetMenuManager()->IsAnyOpen());
        ASSERT_EQ(world->GetEnableTutorial(), tutorial ? 1 : 0);
        ASSERT_EQ(world->GetVariable("Demo.TutorialAsked"), "yes") << "a replay of the comic does not ask again";
    }
    void ClickAt(float x, float y, int frames = 20) {
        engine->Click(x, y);
        Frames(frames);
    }
    // Presses at `from`, moves to `to` over some frames and releases there.
    void Drag(Vector2 from, Vector2 to) {
        engine->SetMouse(from.x, from.y);
        engine->PressKey(vk::LBUTTON);
        Frames(2);
        for (int step = 1; step <= 10; ++step) {
            engine->SetMouse(from.x + (to.x - from.x) * step / 10, from.y + (to.y - from.y) * step / 10);
            Frames(1);
        }
        engine->ReleaseKey(vk::LBUTTON);
        Frames(2);
    }

    // Loads a scene of the demo directly (data/scenes/<name>) with the mini-game kinds registered, as the
    // program has them; the start-up splashes are clicked away first.
    void GoTo(const std::string& name) {
        if (world->HasIntro()) SkipIntro();
        minigames::RegisterBuiltInKinds();
        ASSERT_TRUE(world->ChangeScene("data/scenes/" + name, true));
        Frames(5);
    }
    // Clicks a thing of the scene's main layer that opens a close-up, and waits for the close-up to be shown.
    // (A mini-game that is solved at once may already have closed it again.)
    void OpenCloseUp(const std::string& fullName) {
        math::Region* region = Find(fullName);
        ASSERT_NE(region, nullptr) << fullName;
        ClickSteady(region->GetPosition(), TRANSITION_FRAMES);
    }
    // The mini-game of the open close-up as its kind, or null.
    template <typename Kind>
    Kind* OpenMiniGame() const {
        Layer* layer = world->GetScene()->GetLayer(world->GetScene()->GetActiveLayer());
        return layer ? dynamic_cast<Kind*>(layer->GetMiniGame()) : nullptr;
    }
    void ClickAt(const Vector2& at, int frames = 20) { ClickAt(at.x, at.y, frames); }
    // The workshop's door opens while the mouse rests on it; then a click goes through it. It leads out once the
    // spring is out of the drawer: a walk that skips the drawer takes the spring the way its item window does.
    void GoThroughTheWorkshopDoor() {
        if (Item("Workshop.Drawer.Spring") != "taken") {
            std::string error;
            ASSERT_TRUE(world->GetSceneScript()->RunString("SetObjState({'Workshop.Drawer.Spring'}, {'taken'})",
                                                           "=spring", &error))
                << error;
        }
        engine->SetMouse(930, 440);
        Frames(60);
        ClickAt(930, 440, TRANSITION_FRAMES);
    }
    // Rests the mouse on the point for two frames before the click, as a player's hand does: pieces that take
    // the cursor of their last update see it there.
    void ClickSteady(const Vector2& at, int frames = 20) {
        engine->SetMouse(at.x, at.y);
        Frames(2);
        ClickAt(at.x, at.y, frames);
    }

    // Two seconds on, the title's music is the track that plays, at full volume, and the mixer gives sound.
    void ExpectTitleMusicPlays(const char* when) {
        Frames(120);
        SoundManager* sound = g_game->GetSound();
        EXPECT_EQ(sound->GetMusicName(), "data/sounds/music/menuLoop.ogg") << when;
        EXPECT_TRUE(engine->Channel_IsPlaying(sound->GetMusicChannel())) << when;
        std::vector<float> out(2 * 22050);
        engine->Mixer().Mix(out.data(), 22050);
        float loudest = 0.0f;
        for (float v : out) loudest = std::max(loudest, std::fabs(v));
        EXPECT_GT(loudest, 0.01f) << when << ": half a second of the mix is silent";
    }

    std::string Holder() const { return world->GetScene()->GetHolderName(); }
    math::Region* Find(const std::string& fullName) const { return world->GetScene()->FindRegion(fullName); }
    std::string Item(const std::string& key) const { return world->GetVariable(key); }
    std::string SaveFilePath() const { return SaveFolder() + g_settings->GetCurrentPlayerFileName(); }
    std::string SaveFile() const {
        std::ifstream in(SaveFilePath(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
};
