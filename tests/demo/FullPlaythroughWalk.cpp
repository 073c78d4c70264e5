// The stages of the whole walk through the demo and their helpers; they run on the script's thread, taking turns
// with the game's frames.

#include "FullPlaythrough.h"

#include "gui/CheckBox.h"
#include "gui/HintButton.h"
#include "gui/HyperText.h"
#include "gui/Slider.h"
#include "gui/TutorialCursorList.h"
#include "menu/DeletePlayer.h"
#include "menu/Diary.h"
#include "menu/GlobalOptions.h"
#include "menu/GuidePage.h"
#include "menu/ManagerPlayers.h"
#include "menu/StrategyGuide.h"
#include "core/ProfileFile.h"
#include "menu/Settings.h"
#include "scene/Region.h"

#include <cstdio>
#include <cstdlib>

namespace walk {

// ---------------------------------------------------------------------------------------------------------------
// Helpers of the walk
// ---------------------------------------------------------------------------------------------------------------

void FullPlaythroughTest::Stage(const std::string& name) {
    const auto now = std::chrono::steady_clock::now();
    if (!m_stage.empty()) m_stageSeconds[m_stage] = std::chrono::duration<float>(now - m_stageStart).count();
    m_stage = name;
    m_stageStart = now;
    std::printf("[ walk     ] frame %6d: %s\n", m_hands.FrameCount(), name.c_str());
    std::fflush(stdout);
}

void FullPlaythroughTest::Abort(const std::string& why) {
    ADD_FAILURE() << "stage '" << m_stage << "': " << why << " (scene " << Holder() << ", layer "
                  << m_hands.ActiveLayer() << ")";
    Shot("failure");
    throw WalkAborted{};
}

void FullPlaythroughTest::WaitFor(const std::function<bool()>& done, float seconds, const std::string& what) {
    const int frames = m_hands.FramesFor(seconds);
    for (int frame = 0; frame < frames; ++frame) {
        if (done()) return;
        m_hands.RunFrames(1);
    }
    if (!done()) Abort("waited " + std::to_string(seconds) + " s for " + what);
}

void FullPlaythroughTest::WaitForScene(const std::string& holder) {
    WaitFor([&] { return Holder() == holder; }, 10.0f, "the scene " + holder);
    m_hands.Wait(1.2f); // the fade between the scenes ends
}

void FullPlaythroughTest::WaitForMenu(MenuId id) {
    WaitFor([&] { return MenuOpen(id); }, 5.0f, "menu " + std::to_string(MenuIndex(id)) + " to open");
    m_hands.Wait(0.6f); // its opening fade
}

void FullPlaythroughTest::WaitForNoMenu(MenuId id) {
    WaitFor([&] { return !MenuOpen(id); }, 5.0f, "menu " + std::to_string(MenuIndex(id)) + " to close");
    m_hands.Wait(0.3f);
}

math::Region* FullPlaythroughTest::Region(const std::string& fullName) {
    math::Region* region = World().GetScene() ? World().GetScene()->FindRegion(fullName) : nullptr;
    if (!region) Abort("no region " + fullName);
    return region;
}

void FullPlaythroughTest::ClickRegion(const std::string& fullName, float settle) {
    m_hands.ClickSteady(Region(fullName)->GetPosition(), settle);
}

Picture FullPlaythroughTest::Shot(const std::string& label) {
    // WALK_SHOTS names a folder that keeps the screenshots after the test (to look at a failed walk).
    const std::string path = ShotPath(m_data.Str(), label);
    m_hands.Snapshot(path);
    return LoadPicture(path);
}

// The least share of its background that each labelled screenshot shows. The walk runs with the engine's random
// numbers seeded, so a screenshot shows the same on every run: these are what such a run shows, less about 0.03
// for other software renderers' rounding (what lies over the background, the panel's bag, the title's buttons,
// the scene's things, the lit lantern's light and caption, sets each share).
const std::map<std::string, double> LEAST_BACKGROUND_SHARE = {
    {"title", 0.82}, {"comic", 0.77}, {"workshop", 0.73}, {"shelf", 0.83}, {"map", 0.93},
    {"clockwork mended", 0.84}, {"harbour", 0.79}, {"Cottage", 0.88}, {"Boathouse", 0.83}, {"Harbour", 0.89},
    {"lantern lit", 0.81}, {"fireworks", 0.91}, {"title after the finale", 0.82},
};

void FullPlaythroughTest::ExpectBackground(const Picture& shot, const std::string& picture, const std::string& label) {
    const Picture back = ScenePicture(picture);
    ASSERT_GT(back.width, 0) << picture;
    ASSERT_EQ(shot.width, SCREEN_WIDTH) << label;
    const auto least = LEAST_BACKGROUND_SHARE.find(label);
    ASSERT_NE(least, LEAST_BACKGROUND_SHARE.end()) << "no least share for " << label;
    EXPECT_GT(BackShare(shot, back), least->second) << label << " shows too little of " << picture;
}

// The pixels near the list's ink colour in the EyeSpy list's strip: the unstruck lettering.
int InkInTheList(const Picture& shot) {
    constexpr std::uint32_t INK = 0xFF4D2E14; // {0.30, 0.18, 0.08}
    int ink = 0;
    for (int y = 672; y < 744 && y < shot.height; ++y)
        for (int x = 200; x < 840 && x < shot.width; ++x) ink += SameColour(shot.At(x, y), INK);
    return ink;
}

// ---------------------------------------------------------------------------------------------------------------
// The stages
// ---------------------------------------------------------------------------------------------------------------

void FullPlaythroughTest::Walk() {
    m_stageStart = std::chrono::steady_clock::now();
    try {
        NameTheFirstPlayer();
        BeginTheStory();
        WatchTheComic();
        TakeTheSpring();
        ClearTheShelf();
        MendTheClockwork();
        OpenTheMapOnTheWall();
        GoToTheHarbour();
        TakeTobiassKeyPart();
        SetTheTideClock();
        SolvePuzzlesOf("Harbour/Harbour.scene");
        TravelByMap("Cottage");
        TakeAKeyPart("Cottage.Main.KeyBow", "KeyBow", 2);
        SolvePuzzlesOf("Cottage/Cottage.scene");
        TravelByMap("Boathouse");
        TakeAKeyPart("Boathouse.Main.KeyShank", "KeyShank", 3);
        SolvePuzzlesOf("Boathouse/Boathouse.scene");
        PlayThePastimes();
        TravelByMap("Harbour");
        ReadTheDiary();
        FollowTheGuide();
        ChangeTheOptionsAndLeaveToTheTitle();
        ResumeTheStory();
        LightTheLanternAndPlayTheFinale();
        AnswerTheGameCompleteQuestion();
        WatchTheCredits();
        DeleteAndCreateAPlayer();
        LeaveThroughTheExitQuestion();
    } catch (const WalkAborted&) {
        m_aborted = true;
        m_hands.GiveUp();
    } catch (const GameEnded&) {
        if (!m_expectingEnd) ADD_FAILURE() << "the game ended in stage '" << m_stage << "'";
        m_walkDone = m_expectingEnd;
    }
}

void FullPlaythroughTest::NameTheFirstPlayer() {
    Stage("the splashes and the name of the first player");
    // Each splash is skipped once it has shown past the second in which clicks are ignored (0.4 s of fade-in,
    // then 1.2 s shown): the first two by a click, the last by a key.
    for (int splash = 0; splash < 3 && World().HasIntro(); ++splash) {
        m_hands.Wait(1.6f);
        if (splash < 2)
            m_hands.Click({512, 384}, 0.45f);
        else
            m_hands.Type(SDLK_SPACE);
    }
    WaitFor([&] { return !World().HasIntro(); }, 1.0f, "the end of the skipped splashes");
    WaitForMenu(MenuId::EDIT_NAME);
    for (SDL_Keycode key : {SDLK_w, SDLK_r, SDLK_e, SDLK_n}) m_hands.Type(key);
    m_hands.Type(SDLK_RETURN);
    WaitForNoMenu(MenuId::EDIT_NAME);
    Require(g_settings && g_settings->GetCurrentPlayer() == L"WREN", "the typed name is the current player");
    ExpectBackground(Shot("title"), "Menu/Back.png", "title");
}

void FullPlaythroughTest::BeginTheStory() {
    Stage("the game type and the tutorial question");
    m_hands.ClickSteady(TITLE_SIGN, 0.5f); // the sign asks a new player for the game type
    WaitForMenu(MenuId::CHANGE_TYPE);
    Require(Holder() == "MainMenu", "the title stays while the game type is asked");
    m_hands.ClickSteady({362, 330}, 0.5f); // classic
    WaitForMenu(MenuId::ENABLE_TUTORIAL);
    Require(Holder() == "Comics1", "the question stands over the comic");
    m_hands.ClickSteady(CONFIRM_CROSS, 0.5f); // the cross: keep the hints
    WaitForNoMenu(MenuId::ENABLE_TUTORIAL);
    EXPECT_EQ(World().GetEnableTutorial(), 1);
    EXPECT_EQ(World().GetGameType(), 1);
}

void FullPlaythroughTest::WatchTheComic() {
    Stage("the opening comic");
    m_hands.Wait(1.5f);
    ExpectBackground(Shot("comic"), "Comics/Back.png", "comic");
    // The captions are paced by their narration; the comic then leaves for the workshop by itself.
    WaitFor([&] { return Region("Comics1.Main.Panel3")->IsVisible(); }, 60.0f, "the comic's last picture");
    WaitFor([&] { return Holder() == "Workshop"; }, 40.0f, "the end of the comic");
    WaitForScene("Workshop");
}

void FullPlaythroughTest::TakeTheSpring() {
    Stage("the drawer and the spring");
    EXPECT_FALSE(World().GetTutorialCursors()->IsEmpty()) << "the tutorial hand points at the drawer";
    ExpectBackground(Shot("workshop"), "Workshop/Back.png", "workshop");
    ClickRegion("Workshop.Main.Drawer");
    WaitFor([&] { return m_hands.ActiveLayer() == 1; }, 3.0f, "the drawer's close-up");
    // The drawer's step gives way to the spring's.
    WaitFor([&] { return World().GetTutorialCursors()->Size() == 1; }, 2.0f, "the hand to point at the spring");
    m_hands.ClickSteady({400, 360}, 0.5f);
    WaitFor([&] { return World().IsItemWindowActive(); }, 3.0f, "the item window with the spring");
    EXPECT_TRUE(World().GetTutorialCursors()->IsEmpty()) << "taking the spring ends the tutorial's steps here";
    m_hands.ClickSteady(REWARD_OK, 0.3f);
    WaitFor([&] { return !World().IsItemWindowActive(); }, 3.0f, "the spring to go into the bag");
    m_hands.Wait(1.2f);
    m_hands.ClickSteady({810, 160}, 0.3f); // the close-up's cross
    WaitFor([&] { return m_hands.ActiveLayer() == 0; }, 3.0f, "the close-up to close");
    EXPECT_EQ(Item("Workshop.Drawer.Spring"), "taken");
    Require(Panel() && Panel()->HasItem("Spring"), "the spring is in the bag");
}

void FullPlaythroughTest::ClearTheShelf() {
    Stage("the curiosity shelf");
    ClickRegion("Workshop.Main.Shelf");
    WaitForScene("Shelf");
    const Picture listed = Shot("shelf");
    ExpectBackground(listed, "Shelf/Back.png", "shelf");
    m_inkBefore = InkInTheList(listed);
    // The tutorial hand points at the shell, the list's first object, and holds every other click until it is
    // found; then the others but one are found by looking, and the hint points at the one left.
    EXPECT_FALSE(World().GetTutorialCursors()->IsEmpty()) << "the tutorial hand points at the shell";
    const std::string hinted = "Shelf.Main." + SHELF_ORDER[1];
    for (const std::string& thing : SHELF_ORDER) {
        const std::string key = "Shelf.Main." + thing;
        if (key == hinted) continue;
        ClickRegion(key, 0.3f);
        WaitFor([&] { return Item(key) == "found"; }, 3.0f, key + " to be found");
        m_hands.Wait(1.0f);
    }
    Stage("the hint on the shelf");
    gui::HintButton* hint = Panel() ? Panel()->GetHintButton() : nullptr;
    Require(hint != nullptr, "the panel's hint pot");
    WaitFor([&] { return hint->IsReady(); }, 90.0f, "the hint pot to charge");
    m_hands.ClickSteady(HINT_POT, 0.5f);
    WaitFor([&] { return !hint->IsReady(); }, 3.0f, "the hint to be spent");
    m_hands.Wait(2.0f); // the spark flies to the object left
    ClickRegion(hinted, 0.3f);
    WaitFor([&] { return Item(hinted) == "found"; }, 3.0f, "the hinted object to be found");
    m_hands.Wait(1.2f);
    m_inkAfter = InkInTheList(Shot("shelf cleared"));
    // The reward window opens once the list has completed.
    WaitFor([&] { return World().GetEyeSpyCompleteWnd() && World().GetEyeSpyCompleteWnd()->GetState() == 2; }, 10.0f,
            "the reward window");
    m_hands.ClickSteady(REWARD_OK, 0.3f);
    WaitForScene("Workshop");
    EXPECT_EQ(Item("Workshop.Main.Shelf"), "done") << "the reward brings the gear";
    Require(Panel()->HasItem("Gear"), "the gear is in the bag");
}

void FullPlaythroughTest::MendTheClockwork() {
    Stage("the clockwork");
    // Each part is taken from the bag's first slot and used on the clockwork; then the oil can is taken into the
    // bag and used from there in the same way.
    const Vector2 clock = Region("Workshop.Main.Clock")->GetPosition();
    for (const char* state : {"spring", "ready"}) {
        m_hands.ClickSteady(BAG_FIRST_SLOT, 0.3f);
        m_hands.ClickSteady(clock, 0.5f);
        WaitFor([&] { return Item("Workshop.Main.Clock") == state; }, 3.0f, std::string("the clockwork ") + state);
    }
    ClickRegion("Workshop.Main.OilCan", 0.3f);
    WaitFor([&] { return World().IsItemWindowActive(); }, 3.0f, "the item window with the oil can");
    m_hands.Wait(0.5f); // the window fades in before its button takes a click
    m_hands.ClickSteady(REWARD_OK, 0.3f);
    WaitFor([&] { return !World().IsItemWindowActive(); }, 3.0f, "the oil can to go into the bag");
    Require(Panel()->HasItem("OilCan"), "the oil can is in the bag");
    m_hands.Wait(1.2f);
    m_hands.ClickSteady(BAG_FIRST_SLOT, 0.3f);
    m_hands.ClickSteady(clock, 0.5f);
    WaitFor([&] { return Item("Workshop.Main.Clock") == "fixed"; }, 3.0f, "the oiled clockwork to run");
    EXPECT_EQ(Item("Workshop.Main.OilCan"), "used");
    EXPECT_TRUE(Panel()->GetItems().empty()) << "both parts and the oil can left the bag";
}

void FullPlaythroughTest::OpenTheMapOnTheWall() {
    Stage("the map on the wall");
    ClickRegion("Workshop.Main.MapOnWall", 0.3f);
    WaitForScene("Map");
    ExpectBackground(Shot("map"), "Map/Back.png", "map");
    EXPECT_EQ(World().GetEnableMap(), 1) << "the map on the wall switches the map on";
    ClickRegion("Map.Main.Return", 0.3f);
    WaitForScene("Workshop");
    m_hands.MoveMouse({900, 700}); // the cursor off the clockwork for the screenshot
    m_hands.Wait(0.3f);
    const Picture mended = Shot("clockwork mended");
    ExpectBackground(mended, "Workshop/Back.png", "clockwork mended");
    // The clockwork's strip holds a frame per state side by side: the running one (3) is drawn, not the broken one.
    constexpr int FRAME = 180;
    const Picture strip = ScenePicture("Workshop/Clock.png");
    ASSERT_EQ(strip.width, 5 * FRAME);
    int differing = 0, running = 0;
    for (int y = 0; y < FRAME; y += 4) {
        for (int x = 0; x < FRAME; x += 4) {
            const std::uint32_t wanted = strip.At(3 * FRAME + x, y), broken = strip.At(x, y);
            if ((wanted >> 24) != 0xFF || (broken >> 24) != 0xFF || SameColour(wanted, broken)) continue;
            ++differing;
            running += SameColour(mended.At(590 - 90 + x, 440 - 90 + y), wanted);
        }
    }
    ASSERT_GT(differing, 20);
    EXPECT_GT(static_cast<double>(running) / differing, 0.94) << "the running clockwork is drawn";
}

void FullPlaythroughTest::GoToTheHarbour() {
    Stage("the door to the harbour");
    const Vector2 door = Region("Workshop.Main.Door")->GetPosition();
    m_hands.MoveMouse(door); // the door opens while the mouse is on it, and takes the click once open
    m_hands.Wait(0.8f);
    m_hands.Click(door, 0.3f);
    WaitForScene("Harbour");
    m_hands.MoveMouse({600, 620});
    const Picture harbour = Shot("harbour");
    ExpectBackground(harbour, "Harbour/Back.png", "harbour");
    // The lantern is dark until it is lit in the lighthouse.
    EXPECT_FALSE(Region("Harbour.Main.LampGlow")->IsVisible());
    const Picture back = ScenePicture("Harbour/Back.png");
    if (harbour.width == SCREEN_WIDTH && back.width == SCREEN_WIDTH) {
        // Below the tip box that the tutorial shows along the top.
        EXPECT_LT(Brightness(harbour.At(800, 150)), Brightness(back.At(800, 150)) + 20);
    }
}

// The parts of the lighthouse key in the bag's entry for it; none while the bag has no such entry.
std::vector<std::string> KeyParts(gui::GamePlayMenu* panel) {
    if (panel)
        for (const SavedItem& item : panel->GetItems())
            if (item.name == "LighthouseKey") return item.parts;
    return {};
}

// The bag's first slot on a screenshot (where the key's entry and its parts counter show).
Picture BagSlot(const Picture& shot) {
    Picture slot;
    if (shot.width != SCREEN_WIDTH) return slot;
    slot.width = 80;
    slot.height = 80;
    const int left = static_cast<int>(BAG_FIRST_SLOT.x) - slot.width / 2, top = 668;
    for (int y = 0; y < slot.height; ++y)
        for (int x = 0; x < slot.width; ++x) slot.pixels.push_back(shot.At(left + x, top + y));
    return slot;
}

int DifferingPixels(const Picture& a, const Picture& b) {
    if (a.width != b.width || a.height != b.height) return -1;
    int differing = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i) differing += !SameColour(a.pixels[i], b.pixels[i]);
    return differing;
}

void FullPlaythroughTest::TakeTobiassKeyPart() {
    Stage("Tobias and the key's bit");
    EXPECT_FALSE(World().GetTutorialCursors()->IsEmpty()) << "the tutorial hand points at Tobias";
    ClickRegion("Harbour.Main.Tobias", 0.5f);
    WaitFor([&] { return World().IsDialogActive(); }, 3.0f, "Tobias to speak");
    // Every click moves his talk on a line.
    for (int line = 0; line < 20 && World().IsDialogActive(); ++line) m_hands.ClickSteady({512, 300}, 0.6f);
    Require(!World().IsDialogActive(), "the end of Tobias's talk");
    TakeAKeyPart("", "KeyBit", 1);
    EXPECT_EQ(Item("Harbour.Main.KeyBit"), "given");
}

// Takes a part of the key (from its region, or the one the item window already shows) into the bag, whose entry
// then counts `partsNow` parts.
void FullPlaythroughTest::TakeAKeyPart(const std::string& region, const std::string& part, std::size_t partsNow) {
    Stage("the key's part " + part);
    const Picture before = BagSlot(Shot("bag before " + part));
    if (!region.empty()) ClickRegion(region, 0.3f);
    WaitFor([&] { return World().IsItemWindowActive(); }, 3.0f, "the item window with " + part);
    m_hands.Wait(1.0f); // it fades in
    m_hands.ClickSteady(REWARD_OK, 0.3f);
    WaitFor([&] { return !World().IsItemWindowActive(); }, 3.0f, part + " to go into the bag");
    m_hands.Wait(1.5f); // it flies to its slot
    const std::vector<std::string> parts = KeyParts(Panel());
    Require(parts.size() == partsNow, part + " is counted in the key's entry");
    EXPECT_EQ(parts.back(), part);
    m_hands.MoveMouse({600, 400});
    m_hands.Wait(0.2f);
    const Picture after = BagSlot(Shot("bag with " + part));
    // The slot shows the key with its counter ("1/3", "2/3"), then the whole key: each step changes it.
    EXPECT_GT(DifferingPixels(before, after), 40) << "the bag's slot shows " << part << " taken";
    if (!region.empty()) {
        EXPECT_FALSE(Region(region)->IsVisible()) << region << " left the scene";
    }
}

void FullPlaythroughTest::SetTheTideClock() {
    Stage("the tide clock");
    EXPECT_FALSE(Region("Harbour.Main.TideClockSet")->IsVisible()) << "the post shows the stopped time";
    ClickRegion("Harbour.Main.TideClock");
    WaitFor([&] { return m_hands.ActiveLayer() == 1; }, 3.0f, "the tide clock's close-up");
    m_hands.Wait(0.5f);
    solvers::SetTheTideClock(m_hands);
    StopOnFatalFailure();
    WaitFor([&] { return Item("Harbour.Main.TideClock") == "set"; }, 5.0f, "the clock set to high water");
    EXPECT_EQ(m_hands.ActiveLayer(), 1) << "the set clock is shown for a moment";
    WaitFor([&] { return m_hands.ActiveLayer() == 0; }, 5.0f, "the set clock's close-up to close");
    EXPECT_TRUE(Region("Harbour.Main.TideClockSet")->IsVisible()) << "the post shows the time set";
}

void FullPlaythroughTest::SolvePuzzlesOf(const std::string& scene) {
    for (const solvers::Puzzle& puzzle : solvers::PUZZLES) {
        if (puzzle.scene != scene) continue;
        Stage(std::string("the puzzle ") + puzzle.thing);
        Require(Item(puzzle.thing) != solvers::SOLVED, "the puzzle is not solved yet");
        ClickRegion(puzzle.thing);
        // A puzzle that is solved as soon as it is looked at may have closed its close-up already.
        WaitFor([&] { return m_hands.ActiveLayer() > 0 || Item(puzzle.thing) == solvers::SOLVED; }, 3.0f,
                "the close-up to open");
        m_hands.Wait(0.5f);
        // With WALK_SHOTS set, each close-up is kept as it opens and as it shows its solve.
        const bool keep = std::getenv("WALK_SHOTS") != nullptr;
        if (keep && m_hands.ActiveLayer() > 0) Shot(std::string(puzzle.thing) + " open");
        if (m_hands.ActiveLayer() > 0) puzzle.solve(m_hands);
        StopOnFatalFailure();
        if (keep) {
            WaitFor([&] { return Item(puzzle.thing) == solvers::SOLVED; }, 60.0f, "the puzzle solved");
            if (m_hands.ActiveLayer() > 0) Shot(std::string(puzzle.thing) + " solved");
        }
        Require(m_hands.RunUntilClosed(60.0f), "the close-up to close once solved");
        EXPECT_EQ(Item(puzzle.thing), solvers::SOLVED) << puzzle.thing;
        m_hands.Wait(0.8f);
    }
}

void FullPlaythroughTest::PlayThePastimes() {
    for (const solvers::Pastime& pastime : solvers::PASTIMES) {
        Stage(std::string("the pastime ") + pastime.thing);
        const auto before = World().GetItemsMap();
        ClickRegion(pastime.thing);
        WaitFor([&] { return m_hands.ActiveLayer() > 0; }, 3.0f, "the pastime's close-up");
        const int layer = m_hands.ActiveLayer();
        m_hands.Wait(0.5f);
        m_hands.Drag(pastime.from, pastime.to);
        m_hands.Wait(1.0f);
        EXPECT_EQ(m_hands.ActiveLayer(), layer) << "nothing ends a pastime but its back button";
        m_hands.ClickSteady(pastime.back, 0.3f);
        WaitFor([&] { return m_hands.ActiveLayer() == 0; }, 3.0f, "the back button to close the pastime");
        EXPECT_EQ(World().GetItemsMap(), before) << pastime.thing << " marks nothing";
        m_hands.Wait(0.5f);
    }
}

void FullPlaythroughTest::TravelByMap(const std::string& place) {
    Stage("the map to " + place);
    m_hands.ClickSteady(MAP_BUTTON, 0.3f);
    WaitForScene("Map");
    // The marker's name plate shows while the mouse rests on it (a picture to look at with WALK_SHOTS).
    const Rect& marker = Region("Map.Main." + place)->GetBounds();
    m_hands.MoveMouse({marker.x2 - 2.0f, (marker.y1 + marker.y2) / 2});
    m_hands.Wait(0.3f);
    Shot("map plate of " + place);
    ClickRegion("Map.Main." + place);
    WaitForScene(place);
    ExpectBackground(Shot(place), place + "/Back.png", place);
}

void FullPlaythroughTest::LightTheLanternAndPlayTheFinale() {
    Stage("the lighthouse and the finale");
    Require(KeyParts(Panel()).size() == 3, "the whole key is in the bag");
    // The whole key is taken from the bag and used on the lighthouse, whose lantern the mended clockwork turns.
    m_hands.ClickSteady(BAG_FIRST_SLOT, 0.3f);
    ClickRegion("Harbour.Main.Lighthouse", 0.3f);
    WaitFor([&] { return Holder() == "Finale"; }, 10.0f, "the finale");
    EXPECT_EQ(Item("Harbour.Main.Lighthouse"), "lit");
    // The lantern lit, over the whole screen.
    m_hands.Wait(1.0f);
    ExpectBackground(Shot("lantern lit"), "Finale/Lantern.png", "lantern lit");
    WaitFor([&] { return !Region("Finale.Main.Lantern")->IsVisible(); }, 15.0f, "the lantern's picture to dissolve");
    m_hands.Wait(1.0f);
    m_hands.MoveMouse({200, 600});
    ExpectBackground(Shot("fireworks"), "Finale/Back.png", "fireworks");
    // "Continue" lies wholly on the screen.
    const Rect& button = Region("Finale.Main.Continue")->GetBounds();
    EXPECT_GE(button.x1, 0.0f);
    EXPECT_LE(button.x2, static_cast<float>(SCREEN_WIDTH));
    EXPECT_LE(button.y2, static_cast<float>(SCREEN_HEIGHT));
    ClickRegion("Finale.Main.Continue", 0.3f);
    // The final curtain falls over the finale, which stays until the curtain is down.
    m_hands.Wait(0.7f);
    EXPECT_EQ(Holder(), "Finale") << "the title screen waits for the curtain";
    EXPECT_GT(BackShare(Shot("curtain down"), LoadPicture(PACK_TREE + "gui/Curtain/Curtain1.png")), 0.97)
        << "the closed curtain covers the screen";
    WaitFor([&] { return Holder() == "MainMenu"; }, 15.0f, "the curtain to rise on the title screen");
    WaitFor([&] { return Item("Demo.Curtain") == "up"; }, 10.0f, "the curtain to rise");
    m_hands.Wait(1.5f);
    ExpectBackground(Shot("title after the finale"), "Menu/Back.png", "title after the finale");
    EXPECT_EQ(g_settings->GetGameComplete(L"WREN"), 1);
}

void FullPlaythroughTest::AnswerTheGameCompleteQuestion() {
    Stage("the game-complete question");
    // The sign asks a player who has finished whether to start again; the cross keeps the finished game.
    m_hands.ClickSteady(TITLE_SIGN, 0.3f);
    WaitForMenu(MenuId::COMPLETE);
    m_hands.Wait(0.5f);
    Shot("game complete asked");
    m_hands.ClickSteady(CONFIRM_CROSS, 0.3f);
    WaitForNoMenu(MenuId::COMPLETE);
    EXPECT_EQ(Holder(), "MainMenu");
    EXPECT_FALSE(MenuOpen(MenuId::CHANGE_TYPE)) << "the finished game is kept";
    EXPECT_EQ(g_settings->GetGameComplete(L"WREN"), 1);
}

void FullPlaythroughTest::WatchTheCredits() {
    Stage("the credits");
    // The credits roll under their title; once the roll is over, the last line stays in the panel until OK.
    m_hands.ClickSteady(TITLE_CREDITS, 0.3f);
    WaitForMenu(MenuId::CREDITS);
    m_hands.Wait(4.0f);
    const Picture rolling = Shot("credits rolling");
    m_hands.Wait(12.0f);
    const Picture after = Shot("credits after the roll");
    constexpr std::uint32_t INK = 0xFF4D2E14; // {0.30, 0.18, 0.08}
    const auto inkIn = [&](const Picture& shot, int top, int bottom) {
        int ink = 0;
        for (int y = top; y < bottom && y < shot.height; ++y)
            for (int x = 512 - 240; x < 512 + 240 && x < shot.width; ++x) ink += SameColour(shot.At(x, y), INK);
        return ink;
    };
    // Between the title (y 262) and OK (y 514): lines while rolling, and the last line after the roll.
    EXPECT_GT(inkIn(rolling, 300, 490), 50) << "lines roll";
    EXPECT_GT(inkIn(after, 380, 430), 50) << "the last line stays";
    EXPECT_GT(inkIn(after, 240, 285), 50) << "the title stays";
    m_hands.ClickSteady({512, 384 + 160}, 0.3f); // OK
    WaitForNoMenu(MenuId::CREDITS);
}

void FullPlaythroughTest::ResumeTheStory() {
    Stage("the sign resumes the story");
    m_hands.ClickSteady(TITLE_SIGN, 0.3f);
    WaitForScene("Harbour");
    EXPECT_FALSE(MenuOpen(MenuId::CHANGE_TYPE)) << "a player with a game type is not asked again";
}

void FullPlaythroughTest::ReadTheDiary() {
    Stage("the diary");
    // The book on the panel opens while the mouse rests on it, and takes the click once open.
    m_hands.MoveMouse(DIARY_BUTTON);
    m_hands.Wait(1.0f);
    m_hands.Click(DIARY_BUTTON, 0.3f);
    WaitForMenu(MenuId::DIARY);
    auto* diary = MenuOf<menu::Diary>(MenuId::DIARY);
    Require(diary != nullptr, "the diary menu");
    const Picture open = Shot("diary");
    const Picture book = LoadPicture(PACK_TREE + "gui/Menu/Book.png");
    ASSERT_GT(book.width, 0);
    EXPECT_GT(ShownShare(open, book, 512 - book.width / 2, 384 - book.height / 2, {0, 0, book.width, book.height}),
              0.94)
        << "the diary's book is on the screen";
    const std::uint32_t before = diary->GetCurrent();
    // It opens on the newest page; an arrow turns back to the one before (or on, from the first).
    m_hands.ClickSteady(before > 0 ? Vector2(512 - 330, 384 + 230) : Vector2(512 + 330, 384 + 230), 0.8f);
    EXPECT_NE(diary->GetCurrent(), before) << "the page is turned";
    m_hands.ClickSteady({512, 384 + 230}, 0.3f); // OK
    WaitForNoMenu(MenuId::DIARY);
}

void FullPlaythroughTest::FollowTheGuide() {
    Stage("the strategy guide");
    m_hands.ClickSteady(GUIDE_BUTTON, 0.3f);
    WaitForMenu(MenuId::STRATEGY_GUIDE);
    auto* guide = MenuOf<menu::StrategyGuide>(MenuId::STRATEGY_GUIDE);
    Require(guide != nullptr, "the strategy guide menu");
    EXPECT_EQ(guide->GetCurrentPage(), 0u) << "the guide opens on its contents";
    const Picture book = LoadPicture(PACK_TREE + "gui/Menu/Book.png");
    ASSERT_GT(book.width, 0);
    EXPECT_GT(ShownShare(Shot("guide"), book, 512 - book.width / 2, 384 - book.height / 2,
                         {0, 0, book.width, book.height}),
              0.88)
        << "the guide's book is on the screen";
    // The contents' first link, where it is written, leads to its page (counted from 1 in the link).
    menu::GuidePage* contents = guide->GetPage(0);
    Require(contents && !contents->HyperTexts().empty(), "the contents' links");
    const auto& link = *contents->HyperTexts().front();
    const Rect& hit = link.GetHitRect();
    m_hands.ClickSteady({(hit.x1 + hit.x2) / 2, (hit.y1 + hit.y2) / 2}, 0.8f);
    EXPECT_EQ(static_cast<int>(guide->GetCurrentPage()), link.GetJumpPage() - 1) << "the link leads to its page";
    EXPECT_NE(guide->GetCurrentPage(), 0u);
    // Home, then the contents' link before the last: the cottage's puzzles, the page with the longest lines (a
    // picture to look at with WALK_SHOTS).
    m_hands.ClickSteady({512 - 60, 384 + 230}, 0.8f);
    EXPECT_EQ(guide->GetCurrentPage(), 0u) << "home";
    Require(contents->HyperTexts().size() >= 2, "the contents' links");
    const auto& cottage = *contents->HyperTexts()[contents->HyperTexts().size() - 2];
    const Rect& cottageHit = cottage.GetHitRect();
    m_hands.ClickSteady({(cottageHit.x1 + cottageHit.x2) / 2, (cottageHit.y1 + cottageHit.y2) / 2}, 0.8f);
    EXPECT_EQ(static_cast<int>(guide->GetCurrentPage()), cottage.GetJumpPage() - 1);
    Shot("guide's cottage page");
    // Home, then the contents' last link: the boathouse's puzzles, on the guide's last page.
    m_hands.ClickSteady({512 - 60, 384 + 230}, 0.8f);
    EXPECT_EQ(guide->GetCurrentPage(), 0u) << "home";
    const auto& last = *contents->HyperTexts().back();
    const Rect& lastHit = last.GetHitRect();
    m_hands.ClickSteady({(lastHit.x1 + lastHit.x2) / 2, (lastHit.y1 + lastHit.y2) / 2}, 0.8f);
    EXPECT_EQ(static_cast<int>(guide->GetCurrentPage()), last.GetJumpPage() - 1);
    Shot("guide's last page");
    m_hands.ClickSteady({512 + 60, 384 + 230}, 0.3f); // the cross
    WaitForNoMenu(MenuId::STRATEGY_GUIDE);
}

void FullPlaythroughTest::ChangeTheOptionsAndLeaveToTheTitle() {
    Stage("the options");
    m_hands.ClickSteady(OPTIONS_BUTTON, 0.3f);
    WaitForMenu(MenuId::IN_GAME_OPTIONS);
    m_hands.ClickSteady({512, 384 + 20}, 0.3f); // options
    WaitForMenu(MenuId::GLOBAL_OPTIONS);
    auto* options = MenuOf<menu::GlobalOptions>(MenuId::GLOBAL_OPTIONS);
    Require(options && options->GetMusicSlider() && options->GetCursorBox(), "the options' slider and boxes");
    const Picture before = Shot("options");
    // The music down to a third of its track; the cursor's box changed.
    const Rect track = options->GetMusicSlider()->GetTrack();
    const float y = (track.y1 + track.y2) / 2;
    const Vector2 knob(track.x1 + (track.x2 - track.x1) * options->GetMusicSlider()->GetExactValue() / 100.0f, y);
    m_hands.PressMoveRelease(knob, {track.x1 + (track.x2 - track.x1) * 0.3f, y});
    EXPECT_NEAR(options->GetMusicSlider()->GetExactValue(), 30.0f, 2.0f);
    Rect box;
    options->GetCursorBox()->GetRect(&box);
    const bool wasSet = options->GetCursorBox()->IsChecked();
    m_hands.ClickSteady({(box.x1 + box.x2) / 2, (box.y1 + box.y2) / 2}, 0.3f);
    EXPECT_NE(options->GetCursorBox()->IsChecked(), wasSet) << "the check box changed";
    m_hands.MoveMouse({150, 150});
    const Picture after = Shot("options changed");
    // The screen shows the change: the slider's row and the box differ from before.
    int changed = 0, probes = 0;
    for (int py = static_cast<int>(track.y1); py < static_cast<int>(track.y2); py += 2)
        for (int px = static_cast<int>(track.x1); px < static_cast<int>(track.x2); px += 4, ++probes)
            changed += before.Contains(px, py) && after.Contains(px, py) &&
                       !SameColour(before.At(px, py), after.At(px, py));
    EXPECT_GT(changed, probes / 10) << "the slider is drawn at its new place";
    m_hands.ClickSteady({512, 384 + 160}, 0.3f); // OK
    WaitForNoMenu(MenuId::GLOBAL_OPTIONS);
    Stage("back to the title screen");
    if (!MenuOpen(MenuId::IN_GAME_OPTIONS)) {
        m_hands.ClickSteady(OPTIONS_BUTTON, 0.3f);
        WaitForMenu(MenuId::IN_GAME_OPTIONS);
    }
    m_hands.ClickSteady({512 + 100, 384 + 20}, 0.3f); // exit to the title
    WaitForScene("MainMenu");
}

void FullPlaythroughTest::DeleteAndCreateAPlayer() {
    Stage("a second player created and deleted, another created");
    m_hands.ClickSteady(TITLE_PROFILES, 0.3f);
    WaitForMenu(MenuId::PROFILES);
    auto* profiles = MenuOf<menu::ManagerPlayers>(MenuId::PROFILES);
    Require(profiles != nullptr, "the players menu");
    const auto create = [&](std::initializer_list<SDL_Keycode> keys, const std::wstring& name) {
        m_hands.ClickSteady({512 - 150, 384 + 150}, 0.3f); // create
        WaitForMenu(MenuId::EDIT_NAME);
        for (SDL_Keycode key : keys) m_hands.Type(key);
        m_hands.Type(SDLK_RETURN);
        WaitForNoMenu(MenuId::EDIT_NAME);
        Require(g_settings->FindPlayer(name) != nullptr, "the new player is listed");
    };
    create({SDLK_t, SDLK_e, SDLK_r, SDLK_n}, L"TERN");
    // Choose TERN's row, then delete the chosen player.
    const PlayerRecord* tern = g_settings->FindPlayer(L"TERN");
    Require(tern != nullptr && tern->step >= 0, "TERN has a row");
    const Rect row = profiles->RowRect(tern->step);
    m_hands.ClickSteady({(row.x1 + row.x2) / 2, (row.y1 + row.y2) / 2}, 0.3f);
    Require(g_settings->GetCurrentPlayer() == L"TERN", "TERN chosen");
    m_hands.ClickSteady({512 - 50, 384 + 150}, 0.3f); // delete
    WaitForMenu(MenuId::DELETE_PLAYER);
    auto* question = MenuOf<menu::DeletePlayer>(MenuId::DELETE_PLAYER);
    Require(question != nullptr, "the delete question");
    EXPECT_NE(question->GetText().find(L"TERN"), std::wstring::npos) << "the question names the player it deletes";
    Shot("delete asked");
    m_hands.ClickSteady(CONFIRM_OK, 0.3f);
    WaitForNoMenu(MenuId::DELETE_PLAYER);
    EXPECT_EQ(g_settings->FindPlayer(L"TERN"), nullptr) << "the deleted player is gone";
    create({SDLK_g, SDLK_u, SDLK_l, SDLK_l}, L"GULL");
    Shot("players");
    // Every row keeps clear of the list's frame (380 x 220 around (512, 364)), so its name and game type do.
    for (const PlayerRecord& record : g_settings->GetPlayers()) {
        if (record.name.empty()) continue;
        const Rect rowRect = profiles->RowRect(record.step);
        EXPECT_GE(rowRect.x1, 512.0f - 190.0f + 8.0f);
        EXPECT_LE(rowRect.x2, 512.0f + 190.0f - 8.0f);
    }
    // WREN again, and the menu closed with its play button.
    const PlayerRecord* wren = g_settings->FindPlayer(L"WREN");
    Require(wren != nullptr, "WREN is kept");
    const Rect wrenRow = profiles->RowRect(wren->step);
    m_hands.ClickSteady({(wrenRow.x1 + wrenRow.x2) / 2, (wrenRow.y1 + wrenRow.y2) / 2}, 0.3f);
    EXPECT_EQ(g_settings->GetCurrentPlayer(), L"WREN");
    m_hands.ClickSteady({512 + 150, 384 + 150}, 0.3f);
    WaitForNoMenu(MenuId::PROFILES);
}

void FullPlaythroughTest::LeaveThroughTheExitQuestion() {
    Stage("the exit question");
    m_hands.ClickSteady(TITLE_EXIT, 0.3f);
    WaitForMenu(MenuId::EXIT_GAME);
    Shot("exit asked");
    m_expectingEnd = true; // the game ends with the OK
    m_hands.ClickSteady(CONFIRM_OK, 0.3f);
    m_hands.Wait(5.0f);
    m_expectingEnd = false;
    Abort("the game still runs after the exit question's OK");
}

} // namespace walk
