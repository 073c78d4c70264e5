// The demo played in the real game on the recording engine: the built game folder and its pack, the script
// interface installed, clicks and drags at set frames with a fixed frame time. The walk goes from the title
// screen through the comic into the workshop (close-up, drag and drop, the cat), to the map and back, to the
// hidden-object shelf and out, and checks the scenes, the regions' states, itemsMap and the save file on the way.
// The GUI pieces are those the program installs; the bag and the panels are not built yet, so the parts of the story
// that need them are not walked here.

#include "DemoGameFixture.h"

#include "core/ProfileFile.h"
#include "gui/BagItem.h"
#include "gui/EyeSpyPanel.h"
#include "gui/EyeSpyString.h"
#include "gui/GamePlayMenu.h"
#include "gui/ItemPanel.h"
#include "gui/TutorialCursorList.h"
#include "media/SoundManager.h"
#include "minigames/BuiltInKinds.h"
#include "scene/LayerHolder.h"
#include "scene/NineSpriteFrame.h"
#include "scene/Region.h"
#include "support/ActionRecorder.h"
#include "support/ScreenPictures.h"

#include <lua.hpp>

#include <algorithm>
#include <cmath>

namespace {

// The names on the hidden-object list, in the order of its slots.
std::vector<std::wstring> ListedNames(GameWorld* world) {
    std::vector<std::wstring> names;
    const auto* list = dynamic_cast<const gui::EyeSpyPanel*>(world->GetGamePlayMenu()->GetEyeSpyList());
    if (!list) return names;
    for (int i = 0; i < list->GetEntryCount(); ++i) names.push_back(list->GetEntry(i)->GetBaseText());
    return names;
}

} // namespace

TEST_F(DemoGameTest, TitleComicWorkshopMapAndShelf) {
    // After the splashes, the title screen: its script has set the title text; the sign starts the story.
    SkipIntro();
    ASSERT_EQ(Holder(), "MainMenu");
    ExpectTitleMusicPlays("at a normal start");
    ASSERT_NE(Find("MainMenu.Main.Title"), nullptr);
    EXPECT_EQ(Find("MainMenu.Main.Title")->GetText(), L"The Saltmere Lantern");
    BeginStory(true);
    ASSERT_EQ(Holder(), "Comics1");
    // The first picture fades in with the first caption: part-way through the fade, not popped in at full alpha.
    math::Region* panel = Find("Comics1.Main.Panel1");
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->GetObject(), nullptr);
    int waited = 0;
    for (; waited < 90 && !panel->IsVisible(); ++waited) Frames(1);
    ASSERT_TRUE(panel->IsVisible());
    const float shownAt = panel->GetObject()->Transform().color.a;
    EXPECT_GT(shownAt, 0.0f);
    EXPECT_LT(shownAt, 0.9f) << "it does not pop in";
    Frames(10);
    EXPECT_GT(panel->GetObject()->Transform().color.a, shownAt);
    Frames(20);
    Frames(std::max(0, 60 - waited));
    // The first caption stays as long as its spoken narration, which is longer than the captions' minimum.
    const float spoken = g_game->GetSound()->GetSoundLength("narrator/Comics1.Caption1.ogg");
    EXPECT_GT(spoken, 5.0f);
    EXPECT_FLOAT_EQ(world->GetComicsStrTime(), spoken);
    for (const std::string part : {"Intro", "ComicsStrings", "InGameCurtian", "FinalCurtian"})
        EXPECT_FALSE(Logged("GUI part '" + part + "' is not available in this build; that part is left out")) << part;
    EXPECT_FALSE(Find("Comics1.Main.Panel2")->IsVisible());
    // Each caption stays as long as the game says (as long as its narration) and two seconds more for reading,
    // then the next picture fades in.
    Frames(static_cast<int>((spoken + 2.0f) * 60.0f) - 90 - 20);
    EXPECT_FALSE(Find("Comics1.Main.Panel2")->IsVisible()) << "the first caption is still being read";
    Frames(40 + 90);
    EXPECT_TRUE(Find("Comics1.Main.Panel2")->IsVisible());
    EXPECT_FALSE(Find("Comics1.Main.Panel3")->IsVisible());
    EXPECT_EQ(Item("Comics1.Main.Panel2"), "shown");

    // The arrow shows the next picture at once, with its caption.
    ClickAt(960, 580, 90);
    EXPECT_TRUE(Find("Comics1.Main.Panel3")->IsVisible());
    EXPECT_EQ(Item("Comics1.Main.Panel3"), "shown");
    EXPECT_EQ(Holder(), "Comics1") << "the arrow does not leave the comic before its end";
    const float lastSpoken = g_game->GetSound()->GetSoundLength("narrator/Comics1.Caption3.ogg");
    Frames(static_cast<int>((lastSpoken + 2.0f) * 60.0f) - 90 - 30);
    EXPECT_EQ(Holder(), "Comics1") << "the last caption keeps its own time, whatever the earlier ones had left";

    // The plate skips the comic to the workshop; the save file follows the scene change.
    ClickAt(COMIC_SKIP, TRANSITION_FRAMES);
    ASSERT_EQ(Holder(), "Workshop");
    EXPECT_EQ(Item("Demo.Scene"), "Workshop/Workshop.scene");
    EXPECT_NE(SaveFile().find("currentScene = 'Workshop/Workshop.scene'"), std::string::npos) << SaveFile();
    EXPECT_NE(SaveFile().find("enableTutorial = 1\n"), std::string::npos) << "the answer kept: " << SaveFile();
    EXPECT_FALSE(world->GetTutorialCursors()->IsEmpty()) << "the hand points at the drawer";
    EXPECT_EQ(Find("Workshop.Main.Door")->GetEventName(), "none") << "the door stays shut while the hand shows";

    // The drawer's close-up: the spring is taken, the cross closes it again.
    ClickAt(220, 540, 30);
    ASSERT_EQ(world->GetScene()->GetActiveLayer(), 1);
    // The drawer's step has faded out and gone by now; the one left points at the spring.
    EXPECT_EQ(world->GetTutorialCursors()->Size(), 1u) << "the drawer's click hands the step on to the spring";
    ClickAt(400, 360, 60);
    EXPECT_TRUE(world->GetTutorialCursors()->IsEmpty()) << "taking the spring ends the tutorial's steps here";
    EXPECT_FALSE(Find("Workshop.Drawer.Spring")->IsVisible());
    EXPECT_EQ(Item("Workshop.Drawer.Spring"), "taken");
    EXPECT_EQ(Find("Workshop.Main.Door")->GetEventName(), "open") << "with the spring taken the door opens on hover";
    // The item window shows the spring; until its button is pressed nothing else hears a press.
    ASSERT_TRUE(world->IsItemWindowActive());
    ClickAt(810, 160, 20);
    EXPECT_EQ(world->GetScene()->GetActiveLayer(), 1) << "the cross waits for the item window";
    ClickAt(512, 500, 90);
    EXPECT_FALSE(world->IsItemWindowActive());
    ClickAt(700, 480, 30);
    EXPECT_EQ(world->GetScene()->GetActiveLayer(), 1) << "a click on the drawer's empty inside keeps it open";
    ClickAt(810, 160, 40);
    EXPECT_EQ(world->GetScene()->GetActiveLayer(), 0);

    // The oil can is taken like the spring: a click shows it in the item window, whose button sends it into the
    // bag (beside the spring). Taken from the bag and clicked on the clockwork, which still lacks its parts, it
    // goes back to the bag and the clockwork stays as it was.
    math::Region* can = Find("Workshop.Main.OilCan");
    ClickAt(740, 475, 30);
    ASSERT_TRUE(world->IsItemWindowActive());
    EXPECT_FALSE(can->IsVisible());
    EXPECT_EQ(Item("Workshop.Main.OilCan"), "taken");
    Frames(30);
    ClickSteady({512, 500}, 90);
    EXPECT_FALSE(world->IsItemWindowActive());
    ASSERT_TRUE(world->GetGamePlayMenu()->HasItem("OilCan"));
    const Vector2 secondSlot(340, 708);
    ClickSteady(secondSlot, 10);
    ASSERT_EQ(world->GetCursorItem(), "OilCan");
    ClickSteady({590, 440}, 10);
    EXPECT_EQ(world->GetCursorItem(), "none") << "the oil can went back to the bag";
    EXPECT_EQ(Item("Workshop.Main.Clock"), "none") << "the clockwork needs its parts before the oil";
    EXPECT_TRUE(world->GetGamePlayMenu()->HasItem("OilCan"));
    // With both parts in (the bag puts them there; here set as the reward windows set states), the oil from the
    // bag mends it.
    std::string error;
    ASSERT_TRUE(world->GetSceneScript()->RunString("SetObjState({'Workshop.Main.Clock'}, {'ready'})", "=ready",
                                                   &error))
        << error;
    ClickSteady(secondSlot, 10);
    ClickSteady({590, 440}, 10);
    EXPECT_EQ(Item("Workshop.Main.Clock"), "fixed");
    EXPECT_EQ(Item("Workshop.Main.OilCan"), "used");
    EXPECT_FALSE(world->GetGamePlayMenu()->HasItem("OilCan"));
    ASSERT_NE(Find("Workshop.Main.Clock")->GetObject(), nullptr);
    EXPECT_EQ(Find("Workshop.Main.Clock")->GetObject()->GetFrame(), 3) << "the running clockwork's picture";

    // The mover: the cat walks off out of the room, and is gone once she is out.
    math::Region* cat = Find("Workshop.Main.Cat");
    const float catStart = cat->GetPosition().x;
    ClickAt(300, 620, 150);
    EXPECT_GT(cat->GetPosition().x, catStart + 300);
    EXPECT_TRUE(cat->IsVisible()) << "still on her way";
    Frames(90);
    EXPECT_FALSE(cat->IsVisible());
    EXPECT_EQ(Item("Workshop.Main.Cat"), "gone");

    // The map on the wall opens the map; its return comes back to the workshop.
    ClickAt(440, 200, TRANSITION_FRAMES);
    ASSERT_EQ(Holder(), "Map");
    EXPECT_EQ(world->GetReturnSceneName(), "Workshop/Workshop.scene");
    EXPECT_NE(SaveFile().find("currentScene = 'Workshop/Workshop.scene'"), std::string::npos)
        << "while the map shows, the save file names the scene the player came from";
    EXPECT_NE(SaveFile().find("enableMap = 1"), std::string::npos);
    ClickAt(920, 80, TRANSITION_FRAMES);
    ASSERT_EQ(Holder(), "Workshop");
    ASSERT_NE(Find("Workshop.Main.Cat"), nullptr);
    EXPECT_FALSE(Find("Workshop.Main.Cat")->IsVisible()) << "the cat that walked off stays away";

    // The shelf: the tutorial hand shows the list's first object and holds every other click until it is found;
    // a found object fades out and stays found; the way down leads back.
    ClickAt(190, 300, TRANSITION_FRAMES);
    ASSERT_EQ(Holder(), "Shelf");
    EXPECT_EQ(world->GetScene()->GetSceneType(), 1);
    const std::vector<std::wstring> firstList = ListedNames(world);
    EXPECT_EQ(firstList.size(), 15u);
    EXPECT_FALSE(world->GetTutorialCursors()->IsEmpty()) << "the hand points at the shell";
    ClickAt(330, 602, 60);
    EXPECT_EQ(Item("Shelf.Main.Coin"), "none") << "the hand waits for its own object";
    ClickSteady({552, 352}, 60);
    EXPECT_EQ(Item("Shelf.Main.Shell"), "found");
    EXPECT_TRUE(world->GetTutorialCursors()->IsEmpty()) << "finding the shell ends the shelf's step";
    ClickAt(330, 602, 60);
    EXPECT_FALSE(Find("Shelf.Main.Coin")->IsVisible());
    EXPECT_EQ(Item("Shelf.Main.Coin"), "found");
    ClickAt(512, 588, TRANSITION_FRAMES);
    ASSERT_EQ(Holder(), "Workshop");
    // A later visit, with an object found, shows no hand. The list keeps every name in its place, the found
    // ones greyed.
    ClickAt(190, 300, TRANSITION_FRAMES);
    ASSERT_EQ(Holder(), "Shelf");
    EXPECT_TRUE(world->GetTutorialCursors()->IsEmpty());
    EXPECT_EQ(ListedNames(world), firstList);
    const auto* list = dynamic_cast<const gui::EyeSpyPanel*>(world->GetGamePlayMenu()->GetEyeSpyList());
    ASSERT_NE(list, nullptr);
    for (int i = 0; i < list->GetEntryCount(); ++i) {
        const gui::EyeSpyString* entry = list->GetEntry(i);
        const std::string& key = entry->GetKeys().front();
        const bool found = key == "Shelf.Find.Shell" || key == "Shelf.Find.Coin";
        EXPECT_EQ(entry->IsDone(), found) << key;
    }
    ClickAt(512, 588, TRANSITION_FRAMES);
    ASSERT_EQ(Holder(), "Workshop");

    const std::string save = SaveFile();
    EXPECT_NE(save.find("\t['Shelf.Main.Coin'] = 'found',"), std::string::npos) << save;
    EXPECT_NE(save.find("\t['Workshop.Drawer.Spring'] = 'taken',"), std::string::npos) << save;
    EXPECT_NE(save.find("\t['Workshop.Main.Cat'] = 'gone',"), std::string::npos) << save;
    EXPECT_NE(save.find("unlockPages = {0, 5}"), std::string::npos)
        << "the comic opened the diary's first page, the mended clockwork its own page\n" << save;
}

// In the workshop as the comic leaves the player there, the hint points at the drawer that holds the spring; with
// the spring taken into the bag, at the clockwork that takes it.
TEST_F(DemoGameTest, TheWorkshopsFirstHintPointsAtTheDrawer) {
    SkipIntro();
    BeginStory(false);
    ClickAt(COMIC_SKIP, TRANSITION_FRAMES);
    ASSERT_EQ(Holder(), "Workshop");
    const auto hinted = [&] {
        std::string error;
        EXPECT_TRUE(world->GetSceneScript()->RunString(
            "local find = GetPosForObject\n"
            "GetPosForObject = function(name) HintedAt = name return find(name) end\n"
            "HintedAt = 'nothing'\n"
            "Hint()\n"
            "GetPosForObject = find\n",
            "=hint", &error))
            << error;
        lua_State* L = world->GetSceneScript()->GetState();
        lua_getglobal(L, "HintedAt");
        const std::string name = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
        lua_pop(L, 1);
        return name;
    };
    EXPECT_EQ(hinted(), "Workshop.Main.Drawer");
    ClickAt(220, 540, 60);  // the drawer's close-up
    ClickAt(400, 360, 60);  // the spring, shown in the item window
    ClickAt(512, 500, 60);  // its button sends it into the bag
    EXPECT_EQ(Item("Workshop.Drawer.Spring"), "taken");
    ClickAt(810, 160, 60);  // the close-up's cross
    EXPECT_EQ(hinted(), "Workshop.Main.Clock");
}

// A map marker's name plate follows the cursor; wherever the cursor is on a marker, the plate stays on the screen.
TEST_F(DemoGameTest, TheMapsNamePlatesStayOnTheScreen) {
    GoTo("Map/Map.scene");
    ASSERT_EQ(Holder(), "Map");
    for (const char* place : {"Workshop", "Harbour", "Cottage", "Boathouse"}) {
        math::Region* marker = Find(std::string("Map.Main.") + place);
        ASSERT_NE(marker, nullptr) << place;
        const Rect& bounds = marker->GetBounds();
        for (const float x : {bounds.x1 + 1.0f, bounds.x2 - 1.0f}) {
            engine->SetMouse(x, (bounds.y1 + bounds.y2) / 2);
            Frames(2);
            const NineSpriteFrame* plate = marker->GetNamePlate();
            ASSERT_NE(plate, nullptr) << place;
            EXPECT_GE(plate->GetTopLeft().x, 0.0f) << place;
            EXPECT_LE(plate->GetBottomRight().x, 1024.0f) << place;
            EXPECT_GE(plate->GetTopLeft().y, 0.0f) << place;
        }
    }
}

// Each place's name is written on the map under its marker; the name plate of the marker under the cursor, wherever
// the cursor is on it, covers no other place's name. The names are read from the map's picture by their ink, each
// taken as the name of the marker nearest to it.
TEST_F(DemoGameTest, TheMapsNamePlatesCoverNoOtherPlacesName) {
    const Picture map = LoadPicture(DEMO_PACK_TREE "/data/scenes/Map/Back.png");
    ASSERT_EQ(map.width, 1024);
    GoTo("Map/Map.scene");
    ASSERT_EQ(Holder(), "Map");
    const char* const places[] = {"Workshop", "Harbour", "Cottage", "Boathouse"};
    std::vector<math::Region*> markers;
    for (const char* place : places) {
        markers.push_back(Find(std::string("Map.Main.") + place));
        ASSERT_NE(markers.back(), nullptr) << place;
    }
    const auto centre = [](const math::Region& marker) {
        const Rect& b = marker.GetBounds();
        return Vector2((b.x1 + b.x2) / 2, (b.y1 + b.y2) / 2);
    };
    // The names' ink (dark brown, within the picture's grain) inside the map's frame, by the nearest marker.
    std::vector<std::vector<SDL_Point>> names(markers.size());
    for (int y = 30; y < map.height - 30; ++y)
        for (int x = 30; x < map.width - 30; ++x) {
            const std::uint32_t p = map.At(x, y);
            const int r = static_cast<int>((p >> 16) & 0xFF), g = static_cast<int>((p >> 8) & 0xFF),
                      b = static_cast<int>(p & 0xFF);
            if (std::abs(r - 0x5A) > 24 || std::abs(g - 0x3A) > 24 || std::abs(b - 0x1B) > 24) continue;
            const Vector2 at(static_cast<float>(x), static_cast<float>(y));
            std::size_t nearest = 0;
            for (std::size_t m = 1; m < markers.size(); ++m)
                if ((centre(*markers[m]) - at).Length() < (centre(*markers[nearest]) - at).Length()) nearest = m;
            names[nearest].push_back({x, y});
        }
    for (std::size_t m = 0; m < markers.size(); ++m) ASSERT_GT(names[m].size(), 100u) << places[m] << "'s name";
    for (std::size_t m = 0; m < markers.size(); ++m) {
        const Rect& bounds = markers[m]->GetBounds();
        for (float y = bounds.y1 + 1.0f; y < bounds.y2; y += 11.0f) {
            for (float x = bounds.x1 + 1.0f; x < bounds.x2; x += 11.0f) {
                engine->SetMouse(x, y);
                Frames(2);
                const NineSpriteFrame* plate = markers[m]->GetNamePlate();
                ASSERT_NE(plate, nullptr) << places[m];
                const Vector2 &topLeft = plate->GetTopLeft(), &bottomRight = plate->GetBottomRight();
                for (std::size_t other = 0; other < markers.size(); ++other) {
                    if (other == m) continue;
                    int covered = 0;
                    for (const SDL_Point& ink : names[other]) {
                        const float inkX = static_cast<float>(ink.x), inkY = static_cast<float>(ink.y);
                        covered += inkX >= topLeft.x && inkX < bottomRight.x && inkY >= topLeft.y &&
                                   inkY < bottomRight.y;
                    }
                    EXPECT_EQ(covered, 0) << places[m] << "'s plate, the cursor at " << x << ", " << y << ", covers "
                                          << places[other] << "'s name";
                }
            }
        }
    }
}

TEST_F(DemoGameTest, HarbourLighthouseStaysShutUntilTheClockworkRuns) {
    SkipIntro();
    BeginStory(false);
    ClickAt(COMIC_SKIP, TRANSITION_FRAMES);
    ASSERT_EQ(Holder(), "Workshop");
    GoThroughTheWorkshopDoor();
    ASSERT_EQ(Holder(), "Harbour");
    EXPECT_TRUE(world->GetTutorialCursors()->IsEmpty()) << "a player who said no sees no hand";
    EXPECT_FALSE(Find("Harbour.Main.LampGlow")->IsVisible());
    ASSERT_NE(world->GetScene()->GetRandomSounds(), nullptr) << "the harbour's gulls and waves";
    ClickAt(800, 300, TRANSITION_FRAMES);
    EXPECT_EQ(Holder(), "Harbour") << "the lighthouse is shut while the clockwork is broken";
    // The way back to the workshop.
    ClickAt(35, 450, TRANSITION_FRAMES);
    EXPECT_EQ(Holder(), "Workshop");
}

TEST_F(DemoGameTest, FinaleShowsTheLanternThenFireworksAndEndsTheGame) {
    SkipIntro();
    BeginStory(false);
    ClickAt(COMIC_SKIP, TRANSITION_FRAMES);
    ASSERT_EQ(Holder(), "Workshop");
    // The clockwork's repair needs the bag; its result is set the way the reward windows set states.
    std::string error;
    ASSERT_TRUE(world->GetSceneScript()->RunString("SetObjState({'Workshop.Main.Clock'}, {'fixed'})", "=fix",
                                                   &error))
        << error;
    ASSERT_EQ(Item("Workshop.Main.Clock"), "fixed");
    GoThroughTheWorkshopDoor();
    ASSERT_EQ(Holder(), "Harbour");
    EXPECT_FALSE(Find("Harbour.Main.LampGlow")->IsVisible()) << "the mended clockwork only lets the lantern turn";
    // The door is still locked: the clockwork alone does not open it.
    ClickAt(800, 300, TRANSITION_FRAMES);
    ASSERT_EQ(Holder(), "Harbour");
    // The key has opened it (the key's own walk is tested on its own).
    ASSERT_TRUE(world->GetSceneScript()->RunString("SetObjState({'Harbour.Main.Lighthouse'}, {'unlocked'})",
                                                   "=unlock", &error))
        << error;
    ClickAt(800, 300, TRANSITION_FRAMES);
    ASSERT_EQ(Holder(), "Finale");
    EXPECT_EQ(Item("Harbour.Main.Lighthouse"), "lit") << "once lit, the harbour shows the lantern glowing";

    // The lantern's picture covers the screen, and Continue waits until it has dissolved.
    math::Region* lantern = Find("Finale.Main.Lantern");
    math::Region* proceed = Find("Finale.Main.Continue");
    EXPECT_TRUE(lantern->IsVisible());
    EXPECT_FALSE(proceed->IsVisible());
    Frames(300);
    EXPECT_TRUE(lantern->IsVisible()) << "the lit lantern is seen for more than a glance";
    EXPECT_FALSE(proceed->IsVisible());
    Frames(480); // in all at most 12 s of the lantern (its caption's time, bounded), then 1 s of dissolving
    EXPECT_FALSE(lantern->IsVisible());
    EXPECT_TRUE(proceed->IsVisible());
    ASSERT_NE(Find("Finale.Main.Fireworks")->GetObject(), nullptr);
    EXPECT_GE(Find("Finale.Main.Fireworks")->GetObject()->GetEmitterId(), 0);
    EXPECT_FALSE(Find("Finale.Main.TheEnd")->GetText().empty());

    // "Continue": the final curtain falls on the finale and, once it is down, the title screen follows, where it
    // rises again, once.
    ActionRecorder heard;
    ClickAt(proceed->GetBasePosition(), 30);
    EXPECT_EQ(Holder(), "Finale") << "the curtain is still falling";
    Frames(3 * TRANSITION_FRAMES);
    EXPECT_EQ(Holder(), "MainMenu");
    EXPECT_EQ(heard.Count("PlayEffectSound", "comics/curtain.ogg"), 2);
    EXPECT_EQ(Item("Demo.Curtain"), "up");
    EXPECT_EQ(Item("Demo.Finished"), "yes");
    EXPECT_EQ(g_settings->GetGameComplete(PLAYER), 1);
    ExpectTitleMusicPlays("after the finale");

    // The sign now asks whether to start again; a player who says no stays on the title screen, with its music.
    ClickAt(TITLE_SIGN, 30);
    ASSERT_TRUE(world->GetMenuManager()->IsOpen(MenuId::COMPLETE));
    ClickSteady(Vector2(512 + 70, 384 + 70), 30);
    ASSERT_FALSE(world->GetMenuManager()->IsAnyOpen());
    EXPECT_EQ(Holder(), "MainMenu");
    ExpectTitleMusicPlays("after the question to start again was answered no");
}

TEST_F(DemoGameTest, ComicRunsToItsEndAndLeavesOnce) {
    SkipIntro();
    BeginStory(false);
    ASSERT_EQ(Holder(), "Comics1");
    // Three narrated captions, each spoken for longer than the captions' minimum of 5 s, then the workshop.
    int frames = 0;
    for (; frames < 60 * 60 && Holder() == "Comics1"; ++frames) Frames(1);
    ASSERT_EQ(Holder(), "Workshop");
    EXPECT_GT(frames, 3 * 300) << "the narration, not the minimum, paces the captions";
    EXPECT_EQ(Item("Comics1.Main.Timer"), "start") << "a later visit starts the comic from its beginning";
    EXPECT_EQ(Item("Comics1.Main.Panel3"), "hidden");
    EXPECT_EQ(g_settings->GetUnlockedPages(PLAYER), std::vector<int>{0}) << "the diary page opens once";
}

TEST_F(DemoGameTest, HarbourTideClockIsAClockMiniGame) {
    // The program registers its mini-game kinds at start-up; the harbour builds its clock when it loads.
    minigames::RegisterBuiltInKinds();
    SkipIntro();
    BeginStory(false);
    ClickAt(COMIC_SKIP, TRANSITION_FRAMES);
    GoThroughTheWorkshopDoor();
    ASSERT_EQ(Holder(), "Harbour");
    EXPECT_FALSE(Find("Harbour.Main.TideClockSet")->IsVisible()) << "the post shows the stopped time";
    ClickAt(640, 415);
    ASSERT_EQ(world->GetScene()->GetActiveLayer(), 1) << "the post on the quay opens the clock's close-up";

    // Each hand is grabbed on its own picture and turned by dragging down: the hour hand from 30 to 187.5
    // degrees (a little past six), the minute hand from 300 to 90 (a quarter past).
    const Vector2 centre(512, 384);
    auto onHand = [&](float degrees, float distance) {
        const float radians = degrees * 3.14159265f / 180.0f;
        return Vector2(centre.x + distance * std::sin(radians), centre.y - distance * std::cos(radians));
    };
    const Vector2 hour = onHand(30, 40), minute = onHand(300, 60);
    Drag(hour, {hour.x, hour.y + 157.5f});
    EXPECT_NE(Item("Harbour.Main.TideClock"), "set") << "only the hour hand is set";
    Drag(minute, {minute.x, minute.y + 150.0f});
    Frames(10);
    EXPECT_EQ(Item("Harbour.Main.TideClock"), "set");
    EXPECT_EQ(world->GetScene()->GetActiveLayer(), 1) << "the set clock is shown for a moment";
    int shown = 0;
    while (shown < 5 * 60 && world->GetScene()->GetActiveLayer() == 1) {
        Frames(1);
        ++shown;
    }
    EXPECT_GE(shown, 60) << "the set clock is shown for a second at least";
    Frames(TRANSITION_FRAMES);
    EXPECT_EQ(world->GetScene()->GetActiveLayer(), 0) << "the close-up closes once the clock is set";
    EXPECT_TRUE(Find("Harbour.Main.TideClockSet")->IsVisible()) << "the post shows the time set in the close-up";

    // Set once, the post only says so.
    ClickAt(640, 415);
    EXPECT_EQ(world->GetScene()->GetActiveLayer(), 0);
}

// The harbour's gulls and waves are heard now and then.
TEST_F(DemoGameTest, HarbourAmbientSoundsAreHeard) {
    ActionRecorder heard;
    SkipIntro();
    BeginStory(false);
    ClickAt(COMIC_SKIP, TRANSITION_FRAMES);
    GoThroughTheWorkshopDoor();
    ASSERT_EQ(Holder(), "Harbour");
    Frames(60 * 30);
    EXPECT_GE(heard.Count("PlayEffectSound", "gull.ogg"), 1);
    EXPECT_GE(heard.Count("PlayEffectSound", "wave.ogg"), 1);
}

// The title is drawn on its board: every letter lies within the board's picture.
TEST_F(DemoGameTest, TheTitleFitsItsBoard) {
    Frames(5);
    math::Region* title = Find("MainMenu.Main.Title");
    ASSERT_NE(title, nullptr);
    ASSERT_FALSE(title->GetText().empty());
    engine->ClearDrawn();
    title->Render({1, 1, 1, 1}, 0.0f);
    const auto& drawn = engine->Quads();
    ASSERT_GT(drawn.size(), 1u) << "the board, then the letters";
    const Quad& board = drawn[0].quad;
    for (std::size_t i = 1; i < drawn.size(); ++i) {
        for (const auto& corner : drawn[i].quad.v) {
            EXPECT_GE(corner.x, board.v[0].x) << "letter " << i;
            EXPECT_LE(corner.x, board.v[2].x) << "letter " << i;
            EXPECT_GE(corner.y, board.v[0].y) << "letter " << i;
            EXPECT_LE(corner.y, board.v[2].y) << "letter " << i;
        }
    }
}

// The lighthouse key is found in three parts, in three places: the bag keeps one entry for it whose counter
// rises with each part, the save file keeps the parts, and only the whole key, taken from the bag and used on
// the lighthouse, opens it.
TEST_F(DemoGameTest, TheLighthouseKeyComesInThreePartsAndOpensTheLighthouse) {
    SkipIntro();
    BeginStory(false);
    ClickAt(COMIC_SKIP, TRANSITION_FRAMES);
    GoThroughTheWorkshopDoor();
    ASSERT_EQ(Holder(), "Harbour");
    auto* panel = dynamic_cast<gui::GamePlayMenu*>(world->GetGamePlayMenu());
    ASSERT_NE(panel, nullptr);
    const gui::ItemPanel* bag = panel->GetItemPanel();
    ASSERT_NE(bag, nullptr);
    ASSERT_EQ(bag->GetItemCount(), 0);
    const auto expectKey = [&](const std::wstring& counter, std::size_t parts) {
        ASSERT_EQ(bag->GetItemCount(), 1) << "one entry for the whole key";
        const gui::BagItem* key = bag->GetItem(0);
        EXPECT_EQ(key->GetName(), "LighthouseKey");
        EXPECT_EQ(key->GetCounterText(), counter);
        EXPECT_EQ(key->GetCollectedParts().size(), parts);
        EXPECT_EQ(key->IsComplete(), parts == 3);
    };

    // Tobias talks, then hands over his part once the dialog ends; the item window sends it into the bag.
    ClickAt(470, 450, 30);
    ASSERT_TRUE(world->IsDialogActive());
    for (int line = 0; line < 20 && world->IsDialogActive(); ++line) ClickAt(512, 384, 30);
    ASSERT_FALSE(world->IsDialogActive());
    Frames(60);
    ASSERT_TRUE(world->IsItemWindowActive()) << "Tobias hands over the bit";
    ClickAt(512, 500, 90);
    EXPECT_FALSE(world->IsItemWindowActive());
    EXPECT_EQ(Item("Harbour.Main.KeyBit"), "given");
    expectKey(L"1/3", 1);
    // A part cannot be taken from the bag while the key is incomplete, and the closed lighthouse says so.
    ClickAt(255, 708, 10);
    EXPECT_FALSE(bag->IsItemTaken());
    ClickAt(800, 300, TRANSITION_FRAMES);
    EXPECT_EQ(Holder(), "Harbour") << "without the key the lighthouse stays shut";

    // The bow in grandfather's cottage, the shank in Tobias's boathouse.
    struct Part {
        const char* scene;
        const char* region;
        const char* state;
        const wchar_t* counter;
    };
    const Part parts[] = {{"Cottage/Cottage.scene", "Cottage.Main.KeyBow", "taken", L"2/3"},
                          {"Boathouse/Boathouse.scene", "Boathouse.Main.KeyShank", "taken", L""}};
    std::size_t found = 1;
    for (const Part& part : parts) {
        SCOPED_TRACE(part.region);
        GoTo(part.scene);
        Frames(TRANSITION_FRAMES);
        math::Region* region = Find(part.region);
        ASSERT_NE(region, nullptr);
        ASSERT_TRUE(region->IsVisible());
        ClickSteady(region->GetPosition(), 60);
        EXPECT_FALSE(region->IsVisible());
        ASSERT_TRUE(world->IsItemWindowActive());
        ClickAt(512, 500, 90);
        EXPECT_EQ(Item(part.region), part.state);
        expectKey(part.counter, ++found);
    }

    // The save file keeps the parts; read back, they make the same entry.
    GoTo("Harbour/Harbour.scene");
    Frames(TRANSITION_FRAMES);
    LoadedProfile save;
    std::string error;
    ASSERT_TRUE(ReadProfile(SaveFilePath(), save, &error)) << error;
    ASSERT_EQ(save.items.size(), 1u);
    EXPECT_EQ(save.items[0].name, "LighthouseKey");
    EXPECT_EQ(save.items[0].parts, (std::vector<std::string>{"KeyBit", "KeyBow", "KeyShank"}));
    world->LoadProfile();
    expectKey(L"", 3);

    // The whole key taken from the bag opens the lighthouse; the clockwork is still broken, so the lantern waits.
    Frames(30);
    EXPECT_FALSE(Find("Harbour.Main.DoorOpen")->IsVisible()) << "the door is shut";
    ClickSteady({255, 708}, 10);
    ASSERT_TRUE(bag->IsItemTaken());
    ClickSteady({800, 300}, 30);
    EXPECT_EQ(Holder(), "Harbour");
    EXPECT_EQ(Item("Harbour.Main.Lighthouse"), "unlocked");
    EXPECT_TRUE(Find("Harbour.Main.DoorOpen")->IsVisible()) << "the door shows open";
    EXPECT_EQ(bag->GetItemCount(), 0) << "the key stays in the lock";
    // Once the clockwork runs, the open lighthouse leads to the finale.
    ASSERT_TRUE(world->GetSceneScript()->RunString("SetObjState({'Workshop.Main.Clock'}, {'fixed'})", "=fix",
                                                   &error))
        << error;
    ClickAt(800, 300, TRANSITION_FRAMES);
    EXPECT_EQ(Holder(), "Finale");
    EXPECT_EQ(Item("Harbour.Main.Lighthouse"), "lit");
}

// For a player who kept the hints, the tutorial hand shows Tobias when the harbour opens; talking to him ends the
// step, and once he has handed over his part of the key the hand does not come back.
TEST_F(DemoGameTest, HarbourTutorialHandShowsTobiasUntilHeIsTalkedTo) {
    SkipIntro();
    BeginStory(true);
    ClickAt(COMIC_SKIP, TRANSITION_FRAMES);
    ASSERT_EQ(Holder(), "Workshop");
    // The workshop's own step (the drawer, until the spring is taken) is done first, as the hand asks.
    ClickAt(220, 540, 30);
    ClickAt(400, 360, 60);
    ClickAt(512, 500, 90);
    ClickAt(810, 160, 40);
    ASSERT_TRUE(world->GetTutorialCursors()->IsEmpty());
    ASSERT_EQ(world->GetScene()->GetActiveLayer(), 0);
    engine->SetMouse(930, 440); // the door opens while the mouse rests on it
    Frames(60);
    ClickAt(930, 440, TRANSITION_FRAMES);
    ASSERT_EQ(Holder(), "Harbour");
    EXPECT_FALSE(world->GetTutorialCursors()->IsEmpty()) << "the hand points at Tobias";
    ClickAt(35, 450, TRANSITION_FRAMES);
    EXPECT_EQ(Holder(), "Harbour") << "the hand holds other clicks";
    ClickSteady({470, 450}, 30);
    EXPECT_TRUE(world->GetTutorialCursors()->IsEmpty());
    ASSERT_TRUE(world->IsDialogActive()) << "the click reaches Tobias";
    for (int line = 0; line < 20 && world->IsDialogActive(); ++line) ClickAt(512, 384, 30);
    Frames(60);
    ClickAt(512, 500, 90);
    ASSERT_EQ(Item("Harbour.Main.KeyBit"), "given");
    ClickAt(35, 450, TRANSITION_FRAMES);
    ASSERT_EQ(Holder(), "Workshop");
    engine->SetMouse(930, 440);
    Frames(60);
    GoThroughTheWorkshopDoor();
    ASSERT_EQ(Holder(), "Harbour");
    EXPECT_TRUE(world->GetTutorialCursors()->IsEmpty()) << "the step is done for good";
}

// On the curiosity shelf a click that finds nothing is heard (the dull note of an item that fits nowhere); a click
// that finds a listed object is not.
TEST_F(DemoGameTest, AClickOnTheShelfThatFindsNothingIsHeard) {
    GoTo("Shelf/Shelf.scene");
    ASSERT_EQ(Holder(), "Shelf");
    ActionRecorder heard;
    ClickSteady({512, 120}, 10);
    EXPECT_EQ(heard.Count("PlayEffectSound", "MissItem.ogg"), 1);
    ClickSteady({330, 602}, 40); // the old coin
    EXPECT_EQ(Item("Shelf.Main.Coin"), "found");
    EXPECT_EQ(heard.Count("PlayEffectSound", "MissItem.ogg"), 1);
}

// The shelf's look-alikes are painted into the shelf and find nothing, even those right beside a listed object;
// each listed object is found where it is drawn, and every shelf holds some of them, the lowest (below the third
// board) too.
TEST_F(DemoGameTest, TheShelfsLookAlikesFindNothingAndItsListedObjectsAreFoundWhereTheyLie) {
    GoTo("Shelf/Shelf.scene");
    ASSERT_EQ(Holder(), "Shelf");
    ActionRecorder heard;
    const Vector2 lookAlikes[] = {
        {452, 532}, // a bottle with nothing inside
        {246, 166}, // another empty bottle, on the top shelf
        {256, 604}, // a brass token near the old coin
        {436, 604}, // a copper token stamped with a star
        {820, 348}, // a pocket watch beside the compass
        {846, 366}, // a tan quill
        {930, 602}, // a brass star near the starfish
        {452, 188}, // a magnifying glass, on the top shelf with the spectacles
        {700, 188}, // a monocle near the spectacles
        {467, 366}, // a bosun's whistle, on the pipe's shelf
        {284, 536}, // a grapnel
        {641, 532}, // a chess knight beside the seahorse's shelf
        {606, 580}, // a horseshoe magnet near the horseshoe
        {722, 580}, // a key ring beside the fish hook
        {543, 176}, // a birdcage, on the lantern's shelf
        {459, 354}, // an hourglass
        {204, 361}, // a cart wheel, on the middle shelf with the shell
        {282, 182}, // a brass cog, on the ship's wheel's shelf
        {236, 550}, // a belaying pin, on the spyglass's shelf
        {476, 550}, // a rolled chart
    };
    for (const Vector2& at : lookAlikes) ClickSteady(at, 10);
    EXPECT_EQ(heard.Count("PlayEffectSound", "MissItem.ogg"), static_cast<int>(std::size(lookAlikes)));
    // The boards' tops: what lies above the first is on the top shelf, what lies below the third on the lowest.
    const float boards[] = {196, 376, 556};
    int onShelf[4] = {};
    for (const char* name : {"Shell", "Feather", "Compass", "Coin", "Bottle", "Starfish", "Spectacles", "Pipe",
                             "Anchor", "Seahorse", "Horseshoe", "Hook", "Lantern", "Wheel", "Spyglass"}) {
        const std::string key = std::string("Shelf.Main.") + name;
        math::Region* region = Find(key);
        ASSERT_NE(region, nullptr) << key;
        const Vector2 at = region->GetPosition();
        ++onShelf[std::upper_bound(std::begin(boards), std::end(boards), at.y) - std::begin(boards)];
        ClickSteady(at, 40);
        EXPECT_EQ(Item(key), "found") << key;
    }
    for (int shelf = 0; shelf < 4; ++shelf)
        EXPECT_GE(onShelf[shelf], 2) << "shelf " << shelf << " must be searched too";
}
