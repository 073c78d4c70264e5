// The starter game played on the real engine under a display, as tools/makegame.sh makes it: from the title into
// the room, where the hint, once charged, sends its spark from the pot to the lamp (seen on screenshots moving
// towards it and bursting there); then the lamp goes into the bag and the window opens its close-up, whose back
// button is drawn beside it and closes it. The walk runs from the frame function, one step at a time, with every
// frame lasting the same game time, so its screenshots come out the same on every run.

#include "core/Game.h"
#include "core/GameWorld.h"
#include "core/Startup.h"
#include "gui/GamePlayMenu.h"
#include "gui/HintButton.h"
#include "scene/LayerHolder.h"
#include "scene/Region.h"
#include "support/ScopedEnv.h"
#include "support/ScreenPictures.h"
#include "support/ScriptedInput.h"
#include "support/TempDir.h"
#include "support/TestFiles.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

const std::string GAME_FOLDER = STARTER_GAME_DIR "/";
const std::string PACK_TREE = STARTER_GAME_DIR "/../pack/";
constexpr float FRAME_TIME = 1.0f / 30.0f;
constexpr int SCREEN_WIDTH = 1024, SCREEN_HEIGHT = 768;
constexpr int FRAME_LIMIT = 30 * 120; // two minutes of game time
const Vector2 SIGN(512, 560), HINT_POT(70, 706), LAMP(640, 390), WINDOW(250, 220), VIEW(512, 300);
const Vector2 BACK_BUTTON(846, 174); // where Room.lua places the close-up's back button
// The screenshots are compared above this line: below it the pot's lid and its hovering sparks move by themselves.
constexpr int WATCHED_BOTTOM = 560;

int Frames(float seconds) { return static_cast<int>(seconds / FRAME_TIME + 0.5f); }

// Where a screenshot is brighter than the one before the hint: the centre of those pixels above the watched line.
struct Glow {
    int count = 0;
    Vector2 centre;
};

Glow BrighterThan(const Picture& shot, const Picture& before) {
    Glow glow;
    double x = 0, y = 0;
    if (shot.width != before.width || shot.height != before.height) return glow;
    for (int py = 0; py < std::min(WATCHED_BOTTOM, shot.height); ++py)
        for (int px = 0; px < shot.width; ++px)
            if (Brightness(shot.At(px, py)) > Brightness(before.At(px, py)) + 90) {
                ++glow.count;
                x += px;
                y += py;
            }
    if (glow.count > 0) glow.centre = Vector2(static_cast<float>(x / glow.count), static_cast<float>(y / glow.count));
    return glow;
}

float Distance(const Vector2& a, const Vector2& b) { return std::hypot(a.x - b.x, a.y - b.y); }

class StarterWalkTest : public ::testing::Test {
protected:
    // A step runs once a frame until it answers true; then the next one starts with the next frame.
    using Step = std::function<bool()>;

    void Then(Step step) { m_steps.push_back(std::move(step)); }
    void Do(std::function<void()> action) {
        Then([action = std::move(action)] {
            action();
            return true;
        });
    }
    void Wait(float seconds) {
        Then([left = Frames(seconds)]() mutable { return --left <= 0; });
    }
    void WaitFor(std::function<bool()> done, float seconds, const std::string& what) {
        Then([this, done = std::move(done), left = Frames(seconds), seconds, what]() mutable {
            if (done()) return true;
            if (--left > 0) return false;
            ADD_FAILURE() << "waited " << seconds << " s for " << what;
            m_stopped = true;
            return true;
        });
    }
    void Mouse(std::uint32_t type, const Vector2& at) {
        Do([type, at] {
            scripted::PushMouse(SDL_GL_GetCurrentWindow(), type, at.x, at.y, SCREEN_WIDTH, SCREEN_HEIGHT);
        });
    }
    void Click(const Vector2& at) {
        Mouse(SDL_MOUSEMOTION, at);
        Mouse(SDL_MOUSEBUTTONDOWN, at);
        Wait(2 * FRAME_TIME);
        Mouse(SDL_MOUSEBUTTONUP, at);
    }
    // A screenshot of the frame shown last, kept in WALK_SHOTS when that names a folder.
    void Shot(const std::string& label) {
        Do([this, label] {
            m_shots[label] = ShotPath(m_data.Str(), "StarterWalk " + label);
            EngineRef engine;
            engine->System_Snapshot(m_shots[label].c_str());
        });
    }

    std::string Holder() const { return m_world && m_world->GetScene() ? m_world->GetScene()->GetHolderName() : ""; }
    int ActiveLayer() const { return m_world && m_world->GetScene() ? m_world->GetScene()->GetActiveLayer() : -1; }
    gui::GamePlayMenu* Panel() const {
        return m_world ? dynamic_cast<gui::GamePlayMenu*>(m_world->GetGamePlayMenu()) : nullptr;
    }

    // Starts the game from the starter's folder and walks the steps; returns when the game has shut down.
    void Play() {
        Engine* engine = scripted::CreateEngine(GAME_FOLDER, FRAME_TIME);
        ASSERT_NE(engine, nullptr);
        std::size_t step = 0;
        int frames = 0;
        StartupOptions options;
        options.configPath = GAME_FOLDER + "config.lua";
        options.onStarted = [&](Game& game) {
            m_world = game.GetWorld();
            SDL_SetEventFilter(&scripted::KeepScriptedMouse, nullptr);
            scripted::ParticlesFollowTheGameTime(engine);
            engine->System_SetStateFunc(HGE_FRAMEFUNC, [&]() {
                if (!m_stopped && step < m_steps.size() && m_steps[step]()) ++step; // the next one starts next frame
                const bool walked = m_stopped || step >= m_steps.size();
                return FrameCallback() || walked || ++frames > FRAME_LIMIT;
            });
        };
        EXPECT_EQ(RunGame("", options), 0);
        SDL_SetEventFilter(nullptr, nullptr);
        m_world = nullptr;
        engine->Release();
        EXPECT_EQ(step, m_steps.size()) << "the walk stopped at its step " << step;
    }

    std::string Log() const { return ReadFile(m_data.Str() + "/Brindlewick/Starter Game/game.log"); }

    TempDir m_home, m_data, m_runtime;
    ScopedEnv m_homeVariable{"HOME", m_home.Str().c_str()};
    ScopedEnv m_xdgData{"XDG_DATA_HOME", m_data.Str().c_str()};
    ScopedEnv m_xdgRuntime{"XDG_RUNTIME_DIR", m_runtime.Str().c_str()};
    ScopedEnv m_audio{"SDL_AUDIODRIVER", "dummy"};
    ScopedEnv m_password{"PACK_PASSWORD", nullptr};
    std::vector<Step> m_steps;
    bool m_stopped = false;
    GameWorld* m_world = nullptr;
    std::map<std::string, std::string> m_shots;
};

TEST_F(StarterWalkTest, TheHintFliesToTheLampAndTheWindowsCloseUpIsLeftByItsBackButton) {
    ASSERT_TRUE(std::filesystem::exists(GAME_FOLDER + "data.pak")) << "build the starter_game target first";
    // Into the room.
    WaitFor([this] { return Holder() == "Title"; }, 5.0f, "the title screen");
    Wait(0.5f);
    Click(SIGN);
    WaitFor([this] { return Holder() == "Room"; }, 5.0f, "the room");

    // The hint charges (the glow of a charged hint plays out first), and is taken: shots as the spark flies.
    WaitFor([this] { return Panel() && Panel()->GetHintButton() && Panel()->GetHintButton()->IsReady(); }, 45.0f,
            "the hint to charge");
    Mouse(SDL_MOUSEMOTION, HINT_POT);
    Wait(2.5f);
    Shot("before the hint");
    Click(HINT_POT);
    constexpr int FLIGHT_SHOTS = 16;
    for (int i = 0; i < FLIGHT_SHOTS; ++i) {
        Wait(0.2f);
        Shot("hint " + std::to_string(i));
    }
    Wait(1.5f);

    // The lamp into the bag; the window's close-up, which a click on its view leaves open and its back button
    // closes.
    Click(LAMP);
    WaitFor([this] { return Panel() && Panel()->HasItem("Lamp"); }, 3.0f, "the lamp in the bag");
    Click(WINDOW);
    WaitFor([this] { return ActiveLayer() == 1; }, 3.0f, "the window's close-up");
    Wait(1.0f);
    Shot("close-up");
    Click(VIEW);
    Wait(0.6f);
    std::optional<int> layerAfterViewClick;
    Do([&] { layerAfterViewClick = ActiveLayer(); });
    Click(BACK_BUTTON);
    WaitFor([this] { return ActiveLayer() == 0; }, 3.0f, "the close-up to close");
    Wait(0.8f);
    Shot("close-up left");
    Play();

    // The spark: first seen far from the lamp, it comes nearer shot by shot and ends in a burst on the lamp.
    const Picture before = LoadPicture(m_shots["before the hint"]);
    ASSERT_GT(before.width, 0);
    std::vector<Glow> flight;
    for (int i = 0; i < FLIGHT_SHOTS; ++i) {
        const Glow glow = BrighterThan(LoadPicture(m_shots["hint " + std::to_string(i)]), before);
        if (glow.count > 0) flight.push_back(glow);
    }
    ASSERT_GE(flight.size(), 4u) << "the spark and its burst are seen on at least four shots";
    EXPECT_GT(Distance(flight.front().centre, LAMP), 250.0f) << "first seen on its way from the pot";
    float nearest = Distance(flight.front().centre, LAMP);
    std::size_t arrived = flight.size();
    for (std::size_t i = 1; i < flight.size() && arrived == flight.size(); ++i) {
        const float distance = Distance(flight[i].centre, LAMP);
        EXPECT_LT(distance, nearest + 30.0f) << "shot " << i << " of the flight moves away from the lamp";
        nearest = std::min(nearest, distance);
        if (distance < 60.0f) arrived = i;
    }
    EXPECT_LT(arrived, flight.size()) << "the spark reaches the lamp and bursts there";

    // The close-up showed its view and its back button beside it; a click on the view left it open.
    const Picture closeUp = LoadPicture(m_shots["close-up"]);
    const Picture view = LoadPicture(PACK_TREE + "data/scenes/Room/WindowView.png");
    const Picture button = LoadPicture(PACK_TREE + "data/gui/Gameplay/Back.png");
    ASSERT_GT(view.width, 0);
    ASSERT_GT(button.width, 0);
    EXPECT_GT(ShownShare(closeUp, view, 212, 140, {0, 0, 600, 440}, 4), 0.95) << "the window's view";
    EXPECT_GT(ShownShare(closeUp, button, 846 - 32, 174 - 32, {0, 0, 64, 64}, 4), 0.9) << "the back button";
    EXPECT_EQ(layerAfterViewClick, std::optional<int>(1)) << "a click on the view keeps the close-up open";
    const Picture left = LoadPicture(m_shots["close-up left"]);
    EXPECT_LT(ShownShare(left, button, 846 - 32, 174 - 32, {0, 0, 64, 64}, 4), 0.5) << "the button goes with it";

    // The pieces the starter's hint and close-up need are all there.
    const std::string log = Log();
    const std::size_t missingLine = log.find("GUI descriptions missing");
    ASSERT_NE(missingLine, std::string::npos) << "the starter leaves the menus out: " << log;
    const std::string missing = log.substr(missingLine, log.find('\n', missingLine) - missingLine);
    for (const char* described : {"HintProc", "MiniViewButton"})
        EXPECT_EQ(missing.find(described), std::string::npos) << missing;
}

} // namespace
