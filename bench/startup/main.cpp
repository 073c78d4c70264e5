// Times the game's start (from the program's entry to the end of the first frame drawn) and its scene changes
// (loading the scene file, running its script and building its layers, mini-games and panels) on the real engine.
// The save files go to a temporary data folder, so the user's own are never touched.

#include "core/Actions.h"
#include "core/Game.h"
#include "core/GameWorld.h"
#include "core/Startup.h"
#include "platform/engine/SdlEngine.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;

double Millis(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}
} // namespace

int main(int argc, char** argv) {
    std::string folder = argc > 1 ? argv[1] : DEFAULT_GAME_FOLDER;
    if (!folder.empty() && folder.back() != '/') folder += '/';
    std::vector<std::string> scenes;
    for (int i = 2; i < argc; ++i) scenes.push_back(argv[i]);
    if (scenes.empty()) scenes = {"Test/Room.scene", "Map/Map.scene", "Menu/MainMenuBack.scene"};

    char pattern[] = "/tmp/startup-bench-XXXXXX";
    const char* data = mkdtemp(pattern);
    if (!data) return 1;
    setenv("XDG_DATA_HOME", data, 1);

    hgeSetFactory(&CreateSdlEngine);
    Engine* engine = hgeCreate(ENGINE_VERSION);
    static_cast<SdlEngine*>(engine)->SetProgramFolder(folder);
    engine->System_SetStateBool(HGE_USESOUND, false);

    const Clock::time_point start = Clock::now();
    double firstFrame = -1.0;
    std::vector<double> changes;
    int frames = 0;
    StartupOptions options;
    options.configPath = folder + "config.lua";
    options.onStarted = [&](Game& game) {
        engine->System_SetStateFunc(HGE_FRAMEFUNC, [&]() {
            const bool quit = FrameCallback();
            // The first frame's picture was drawn by the render callback before this second frame.
            if (++frames == 2) {
                firstFrame = Millis(Clock::now() - start);
                for (const std::string& scene : scenes) {
                    const Clock::time_point before = Clock::now();
                    game.GetWorld()->ChangeScene("data/scenes/" + scene, game.IsPackAttached());
                    changes.push_back(Millis(Clock::now() - before));
                }
                actions::QuitGame();
            }
            return quit;
        });
    };
    RunGame("", options);
    engine->Release();
    std::filesystem::remove_all(data);

    std::printf("start to first frame: %.1f ms (goal 500 ms)\n", firstFrame);
    for (std::size_t i = 0; i < changes.size(); ++i)
        std::printf("scene change %-32s %.2f ms (goal 100 ms)\n", scenes[i].c_str(), changes[i]);
    return firstFrame < 0 ? 1 : 0;
}
