// Times the game's start (from the program's entry to the end of the first frame drawn) and its scene changes
// (loading the scene file, running its script, building its layers, mini-games and panels, and drawing the new
// scene's first frame) on the real engine, a second after the start as a player's first change comes. Each change
// is made by one frame's update and timed until that frame is drawn, as the game makes its changes: what a change
// frees goes when the update ends, before the new scene's first frame is drawn.
// The save files go to a temporary data folder, so the user's own are never touched. Prints the resident memory
// once the last scene is loaded.

#include "actions/Actions.h"
#include "core/Game.h"
#include "core/GameWorld.h"
#include "core/Startup.h"
#include "platform/engine/SdlEngine.h"
#include "platform/os/ProcessHeap.h"
#include "scene/SceneTransition.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;

constexpr int SETTLE_FRAMES = 60;

double Millis(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// A "VmRSS"-style line of /proc/self/status in megabytes, or -1.
double StatusMegabytes(const char* key) {
    std::FILE* file = std::fopen("/proc/self/status", "r");
    if (!file) return -1.0;
    char line[256];
    double kilobytes = -1.0;
    const std::size_t keyLength = std::strlen(key);
    while (std::fgets(line, sizeof(line), file))
        if (std::strncmp(line, key, keyLength) == 0 && line[keyLength] == ':')
            kilobytes = std::atof(line + keyLength + 1);
    std::fclose(file);
    return kilobytes < 0 ? -1.0 : kilobytes / 1024.0;
}
} // namespace

int main(int argc, char** argv) {
    os::ProcessHeap::Apply(); // as the game's main does, before any thread starts
    // With --fade each change is announced first and made half a fade later, as the game's fade to black does
    // (its pictures are decoded meanwhile); the time is still that of the change and the new scene's first frame.
    int first = 1;
    const bool fade = argc > 1 && std::strcmp(argv[1], "--fade") == 0;
    if (fade) ++first;
    std::string folder = argc > first ? argv[first] : DEFAULT_GAME_FOLDER;
    if (!folder.empty() && folder.back() != '/') folder += '/';
    std::vector<std::string> scenes;
    for (int i = first + 1; i < argc; ++i) scenes.push_back(argv[i]);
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
    double residentAfter = -1.0;
    int frames = 0;
    bool changing = false; // a change was made by this frame's update, and its drawing is not done yet
    Clock::time_point changeStart;
    StartupOptions options;
    options.configPath = folder + "config.lua";
    options.returnFreeMemory = &os::ProcessHeap::ReturnFreeMemory; // as the game's main does
    options.onStarted = [&](Game& game) {
        engine->System_SetStateFunc(HGE_FRAMEFUNC, [&]() {
            const bool quit = FrameCallback();
            // The first frame's picture was drawn by the render callback before this second frame.
            if (++frames == 2) firstFrame = Millis(Clock::now() - start);
            // A player's first change comes after the intro: the game runs a while first (as it would, it
            // uploads and decodes what the start left for later meanwhile).
            // One change a frame, as in the game: the change is made by the frame's update, what it frees goes
            // when the update ends, and the frame's drawing shows the new scene.
            if (frames >= SETTLE_FRAMES && changes.size() < scenes.size() && !changing) {
                const std::string& scene = scenes[changes.size()];
                if (fade) {
                    game.GetWorld()->PrepareScene("data/scenes/" + scene);
                    std::this_thread::sleep_for(std::chrono::duration<float>(SceneTransition::FADE_DURATION / 2));
                }
                // The screen stays frozen from the change until the new scene's first frame is drawn: pictures
                // still being decoded or uploaded are waited for there.
                changeStart = Clock::now();
                changing = true;
                game.GetWorld()->ChangeScene("data/scenes/" + scene, game.IsPackAttached());
            }
            return quit;
        });
        engine->System_SetStateFunc(HGE_RENDERFUNC, [&]() {
            const bool result = RenderCallback();
            if (changing) {
                changing = false;
                changes.push_back(Millis(Clock::now() - changeStart));
                if (changes.size() == scenes.size()) {
                    residentAfter = StatusMegabytes("VmRSS");
                    actions::QuitGame();
                }
            }
            return result;
        });
    };
    RunGame("", options);
    engine->Release();
    std::filesystem::remove_all(data);

    std::printf("start to first frame: %.1f ms (goal 500 ms)\n", firstFrame);
    for (std::size_t i = 0; i < changes.size(); ++i)
        std::printf("scene change %s%-32s %.2f ms (goal 100 ms)\n", fade ? "after fade " : "", scenes[i].c_str(),
                    changes[i]);
    // Memory once the last scene is loaded, and the most the process held at any time.
    std::printf("resident after the last scene: %.1f MB (peak %.1f MB)\n", residentAfter, StatusMegabytes("VmHWM"));
    return firstFrame < 0 ? 1 : 0;
}
