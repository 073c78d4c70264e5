/*
 * Helpers the kinds use while reading their settings from the run settings state. When a value is
 * present but unusable, they log it under the settings file's name and say what is used instead.
 * The typed ExpectedSetting and DescribeSetting overloads supply the words of
 * ReportUnreadSetting's line. The rest load a kind's resources and bound grids, frames and numbers
 * to the 1024 x 768 screen.
 */
#include "minigames/SettingsReader.h"

#include "luaVM/LuaReaders.h"
#include "luaVM/LuaVM.h"
#include "media/ResourceManager.h"
#include "media/ResourceRequester.h"
#include "platform/engine/Engine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace minigames {

namespace {
constexpr float SCREEN_WIDTH = 1024.0f;
constexpr float SCREEN_HEIGHT = 768.0f;
// Smaller tiles cannot be told apart or clicked; the floor also bounds the grid whatever the tile size says.
constexpr float MIN_TILE_PIXELS = 8.0f;

// %g gives the short form: 0.5 prints as "0.5" and 1000000 as "1e+06", which fits easily in 32
// characters.
std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof(text), "%g", value);
    return text;
}

// Tiles of 64 fit 1024 / 64 = 16 times. A tile of 3, a negative one or NaN counts as 8, giving
// 128. A tile wider than the screen still gives 1.
int MostTiles(float screen, float tile) {
    const float side = std::isfinite(tile) && tile > MIN_TILE_PIXELS ? tile : MIN_TILE_PIXELS;
    return std::max(1, static_cast<int>(screen / side));
}
} // namespace

// ---------------------------------------------------------------------------------------------------------------
// The settings' keys
// ---------------------------------------------------------------------------------------------------------------

const char* ExpectedSetting(const int&) { return "a number"; }
// Only the argument's type picks the overload; the text fills the "not %s" part of
// ReportUnreadSetting's line.
const char* ExpectedSetting(const float&) { return "a number"; }
const char* ExpectedSetting(const bool&) { return "true or false"; }
const char* ExpectedSetting(const std::string&) { return "a text"; }
const char* ExpectedSetting(const Vector2&) { return "a point {x, y}"; }
const char* ExpectedSetting(const ColorRGB&) { return "a colour {r, g, b, a}"; }
const char* ExpectedSetting(const std::vector<int>&) { return "a list of numbers"; }
const char* ExpectedSetting(const std::vector<float>&) { return "a list of numbers"; }
const char* ExpectedSetting(const std::vector<std::string>&) { return "a list of names"; }
const char* ExpectedSetting(const std::vector<Vector2>&) { return "a list of points {x, y}"; }

// Words the value a kind falls back on, for the "%s is used" part of the same line.
std::string DescribeSetting(int value) { return std::to_string(value); }
std::string DescribeSetting(float value) { return Number(value); }
std::string DescribeSetting(bool value) { return value ? "true" : "false"; }
std::string DescribeSetting(const std::string& value) { return value.empty() ? "an empty text" : "\"" + value + "\""; }
std::string DescribeSetting(const Vector2& value) { return "{" + Number(value.x) + ", " + Number(value.y) + "}"; }
std::string DescribeSetting(const ColorRGB& value) {
    return "{" + Number(value.r) + ", " + Number(value.g) + ", " + Number(value.b) + ", " + Number(value.a) + "}";
}

void ReportUnreadSetting(lua_State* state, const char* key, const char* expected, const std::string& used,
                         bool record) {
    if (!state || !key) return;
    const LuaStackGuard guard(state, __FILE__, __LINE__);
    if (!PushLuaField(state, 0, key)) return;
    // A missing key is not reported, and with `record` set neither is a table. Any other value is
    // described before the pop, so the stack is left as it was found.
    const bool skip = IsLuaNil(state, -1) || (record && IsLuaTable(state, -1));
    const std::string found = DescribeLuaValue(state, -1);
    LuaPop(state, 1);
    if (skip) return;
    EngineRef engine;
    engine->System_Log("%s: %s is %s, not %s; %s is used", SettingsFileName().c_str(), key, found.c_str(), expected,
                       used.c_str());
}

// Names the file whose request is current, or gives a general label when there is none.
std::string SettingsFileName() {
    const std::string file = ResourceRequester::Current();
    return file.empty() ? "Mini-game settings" : file;
}

// ---------------------------------------------------------------------------------------------------------------
// Resources and bounds
// ---------------------------------------------------------------------------------------------------------------

std::unique_ptr<ResourceManager> LoadKindResources(LuaVM& settings, std::string& path) {
    // A missing, unreadable or empty ResourcePath makes no manager, and null is returned.
    if (!ReadSetting(settings.GetState(), "ResourcePath", path) || path.empty()) return nullptr;
    auto resources = std::make_unique<ResourceManager>(path.c_str());
    // A mini-game is built with its scene and drawn by the scene's first frame.
    EngineRef engine;
    engine->Texture_Prefetch(resources->PictureFiles(), PictureUse::BeforeFirstFrame);
    return resources;
}

// With 64-pixel tiles and a 20 x 10 grid, at most 16 x 12 fit, so the grid is cut to 16 x 10, one
// line is logged and false is returned. A grid that fits is left alone and gives true.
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

std::optional<Rect> ReadFrame(lua_State* state, const char* kind, const char* key) {
    std::vector<float> corners;
    if (!state) return std::nullopt;
    // The key is first read as a list of numbers. If that fails, a number or text there still
    // earns the log line, while a missing key or any other value returns nothing without a line.
    const bool present = GetLuaField(state, 0, key, corners);
    if (!present) {
        // Only a key that is there and is not a frame is worth a line.
        float number = 0.0f;
        std::string text;
        if (!GetLuaField(state, 0, key, number) && !GetLuaField(state, 0, key, text)) return std::nullopt;
    }
    bool valid = present && corners.size() == 4 &&
                 std::all_of(corners.begin(), corners.end(), [](float v) { return std::isfinite(v); });
    Rect frame;
    if (valid) {
        // Corners are clamped to the screen before the order check. {-10, 0, 2000, 100} becomes
        // {0, 0, 1024, 100}. {1100, 0, 1200, 10} collapses to x1 = x2 = 1024 and is refused, and
        // so are reversed corners.
        frame = Rect(std::clamp(corners[0], 0.0f, SCREEN_WIDTH), std::clamp(corners[1], 0.0f, SCREEN_HEIGHT),
                     std::clamp(corners[2], 0.0f, SCREEN_WIDTH), std::clamp(corners[3], 0.0f, SCREEN_HEIGHT));
        valid = frame.x1 < frame.x2 && frame.y1 < frame.y2;
    }
    if (valid) return frame;
    EngineRef engine;
    engine->System_Log("%s: %s is not a frame {x1, y1, x2, y2} on the screen", kind, key);
    return std::nullopt;
}

// A key that does not read leaves `value` untouched and gives false. With bounds 1..10, 25 becomes
// 10 and NaN becomes 1, each with a log line, while 5 is kept without one; all three give true.
bool ReadBoundedNumber(lua_State* state, const char* kind, const char* key, float low, float high, float& value) {
    float read = value;
    if (!state || !ReadSetting(state, key, read)) return false;
    const float bounded = std::isfinite(read) ? std::clamp(read, low, high) : low;
    if (bounded != read) {
        EngineRef engine;
        engine->System_Log("%s: %s %g is outside %g..%g", kind, key, static_cast<double>(read),
                           static_cast<double>(low), static_cast<double>(high));
    }
    value = bounded;
    return true;
}

} // namespace minigames
