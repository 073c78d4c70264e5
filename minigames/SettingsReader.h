#pragma once
// What every mini-game kind reads first from its settings state: "ResourcePath", and the resource manager that
// the kind builds on it. The kind's own keys are read with ReadSetting, each into a member that already holds its
// default, so a missing or mistyped key keeps the default; a key that is there but does not read is logged.

#include "common/ValueTypes.h"
#include "luaVM/LuaReaders.h"

#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

class LuaVM;
struct lua_State;
class ResourceManager;

namespace minigames {

// ---- the settings' keys ----
// What a setting of the output's type must be, in words ("a number", "a list of names"), and what the output
// holds, as the log line names what is used instead ("5", "{0, 0}", "an empty list", "the default").
const char* ExpectedSetting(const int&);
const char* ExpectedSetting(const float&);
const char* ExpectedSetting(const bool&);
const char* ExpectedSetting(const std::string&);
const char* ExpectedSetting(const Vector2&);
const char* ExpectedSetting(const ColorRGB&);
const char* ExpectedSetting(const std::vector<int>&);
const char* ExpectedSetting(const std::vector<float>&);
const char* ExpectedSetting(const std::vector<std::string>&);
const char* ExpectedSetting(const std::vector<Vector2>&);
template <typename T>
const char* ExpectedSetting(const std::vector<T>&) { return "a list of tables"; }
template <typename T>
const char* ExpectedSetting(const T&) {
    static_assert(std::is_class_v<T>, "a scalar setting needs its own words");
    return "a table";
}
std::string DescribeSetting(int value);
std::string DescribeSetting(float value);
std::string DescribeSetting(bool value);
std::string DescribeSetting(const std::string& value);
std::string DescribeSetting(const Vector2& value);
std::string DescribeSetting(const ColorRGB& value);
template <typename T>
std::string DescribeSetting(const std::vector<T>& value) {
    return value.empty() ? "an empty list" : "the list of " + std::to_string(value.size());
}
template <typename T>
std::string DescribeSetting(const T&) { return "the default"; }

// The settings file being read (it names itself as the asker of its kind's resources), for the log lines of a
// kind's settings; "Mini-game settings" when none is named.
std::string SettingsFileName();

// The line for a global `key` that is there but did not read: "<file>: <key> is <what it is>, not <expected>;
// <used> is used", where the file is the settings file being read. Nothing for a key that is missing (it keeps
// its default by design), nor, when `record` is set, for a table (a record's reader takes what it can of it).
void ReportUnreadSetting(lua_State* state, const char* key, const char* expected, const std::string& used,
                         bool record);

// Reads the global `key` of a settings state into `value`, as GetLuaField(state, 0, key, value[, reader]) does;
// when the key is there but does not read, `value` keeps what it holds and one line is logged
// (ReportUnreadSetting). True when the key was read.
template <typename T, typename... Reader>
bool ReadSetting(lua_State* state, const char* key, T& value, Reader&&... reader) {
    if (GetLuaField(state, 0, key, value, std::forward<Reader>(reader)...)) return true;
    constexpr bool record = sizeof...(Reader) > 0; // a list read by a reader fails only when it is no table
    ReportUnreadSetting(state, key, ExpectedSetting(value), DescribeSetting(value), record);
    return false;
}

// The same for a setting that has no default: `value` is set only when the key reads.
template <typename T>
bool ReadSetting(lua_State* state, const char* key, std::optional<T>& value) {
    T read{};
    if (GetLuaField(state, 0, key, read)) {
        value = read;
        return true;
    }
    ReportUnreadSetting(state, key, ExpectedSetting(read), value ? DescribeSetting(*value) : "no value", false);
    return false;
}

// Reads "ResourcePath" into `path` (unchanged when missing) and, when it is present and not empty, returns a
// resource manager on that script, which the kind owns; otherwise null (every lookup then finds nothing).
std::unique_ptr<ResourceManager> LoadKindResources(LuaVM& settings, std::string& path);

// Cuts a grid of `across` x `down` tiles to what the 1024 x 768 screen can lay out: at most as many tiles as fit
// side by side, a tile counted as at least 8 pixels (a size of 0 or less, or none, counts as 8), with a log line
// "<kind>: a grid of A x D tiles does not fit the 1024 x 768 screen; cut to a x d" when it cuts. Counts of 0 or
// less are left as they are (the kinds lay out nothing then). True when the grid was left whole.
bool BoundGridToScreen(const char* kind, int& across, int& down, float tileWidth, float tileHeight);

// The global `key` as a frame {x1, y1, x2, y2} in screen pixels: four numbers with x1 < x2 and y1 < y2, cut to the
// 1024 x 768 screen. Empty when the key is missing; empty with the log line "<kind>: <key> is not a frame
// {x1, y1, x2, y2} on the screen" when it is something else.
std::optional<Rect> ReadFrame(lua_State* state, const char* kind, const char* key);

// Reads the global number `key` into `value` when it is there; a number outside [low, high] (or not finite) is
// brought to the nearest bound with the log line "<kind>: <key> <value> is outside <low>..<high>". True when the
// key was there.
bool ReadBoundedNumber(lua_State* state, const char* kind, const char* key, float low, float high, float& value);

} // namespace minigames
