#pragma once
// What every mini-game kind reads first from its settings state: "ResourcePath", and the resource manager that
// the kind builds on it. The kind's own keys are read with GetLuaField (luaVM/LuaReaders.h), each into a member
// that already holds its default, so a missing or mistyped key keeps the default.

#include "common/ValueTypes.h"

#include <memory>
#include <optional>
#include <string>

class LuaVM;
struct lua_State;
class ResourceManager;

namespace minigames {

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
