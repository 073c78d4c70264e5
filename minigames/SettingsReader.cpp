#include "minigames/SettingsReader.h"

#include "luaVM/LuaVM.h"
#include "media/ResourceManager.h"
#include "platform/engine/Engine.h"

#include <algorithm>
#include <cmath>

namespace minigames {

namespace {
constexpr float SCREEN_WIDTH = 1024.0f;
constexpr float SCREEN_HEIGHT = 768.0f;
// Smaller tiles cannot be told apart or clicked; the floor also bounds the grid whatever the tile size says.
constexpr float MIN_TILE_PIXELS = 8.0f;

int MostTiles(float screen, float tile) {
    const float side = std::isfinite(tile) && tile > MIN_TILE_PIXELS ? tile : MIN_TILE_PIXELS;
    return std::max(1, static_cast<int>(screen / side));
}
} // namespace

std::unique_ptr<ResourceManager> LoadKindResources(LuaVM& settings, std::string& path) {
    if (!GetLuaField(settings.GetState(), 0, "ResourcePath", path) || path.empty()) return nullptr;
    auto resources = std::make_unique<ResourceManager>(path.c_str());
    // A mini-game is built with its scene and drawn by the scene's first frame.
    EngineRef engine;
    engine->Texture_Prefetch(resources->PictureFiles(), PictureUse::BeforeFirstFrame);
    return resources;
}

bool BoundGridToScreen(const char* kind, int& across, int& down, float tileWidth, float tileHeight) {
    const int mostAcross = MostTiles(SCREEN_WIDTH, tileWidth);
    const int mostDown = MostTiles(SCREEN_HEIGHT, tileHeight);
    if (across <= mostAcross && down <= mostDown) return true;
    const int cutAcross = std::min(across, mostAcross);
    const int cutDown = std::min(down, mostDown);
    EngineRef engine;
    engine->System_Log("%s: a grid of %d x %d tiles does not fit the 1024 x 768 screen; cut to %d x %d", kind,
                       across, down, cutAcross, cutDown);
    across = cutAcross;
    down = cutDown;
    return false;
}

} // namespace minigames
