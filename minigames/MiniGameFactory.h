#pragma once
// The mini-game kind names and the factory that builds a mini-game from its settings file.

#include "minigames/MiniGame.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

class Font;
class LuaVM;
class StringTable;

namespace minigames {

// The kind names of "MiniGameType" in type order: a name's position is the kind's type number.
inline constexpr std::array<std::string_view, 17> MiniGameTypeNames = {
    "Anagrams",       "Channels", "Mirrors", "Key",      "Catapult",      "Altar",
    "Rings",          "Pipes",    "PairPictures", "RotatedSquares", "Clock", "Train",
    "CodeLock",       "BrokenPicture", "CrazyFlowers", "PhotoCreater", "Leanse",
};
constexpr int MINIGAME_KIND_COUNT = static_cast<int>(MiniGameTypeNames.size());
// "CodeLock" keeps its place but builds no mini-game.
constexpr int CODE_LOCK_TYPE = 12;

// The type number of a kind name (exact, case-sensitive, whole text), or MINIGAME_KIND_COUNT for none.
int FindMiniGameType(std::string_view name);

// Builds one kind from the settings state (already run), the font and the string table; the kind reads all its
// settings before it returns (the state is closed right after).
using MiniGameMaker = std::function<std::unique_ptr<MiniGame>(LuaVM& settings, Font* font, StringTable* strings)>;

// Installs the maker of a kind, replacing the one in use, and returns the previous one. "CodeLock" and numbers
// outside the table are refused (nothing changes; an empty maker is returned).
MiniGameMaker RegisterMiniGameKind(int type, MiniGameMaker maker);

// Runs the settings file (relative to the program folder unless `packAttached`, then as given, read through the
// engine's resource loading) in a fresh data-reader state (no standard library, the host functions, bounded in
// instructions, time and memory: LuaVM::CreateDataReader), looks its "MiniGameType" up and builds that kind.
// Null for "CodeLock", an unknown or missing name, a kind not available, or a file that does not run. The
// caller owns the result.
std::unique_ptr<MiniGame> CreateMiniGame(const std::string& fileName, StringTable* strings, Font* font,
                                         bool packAttached);

} // namespace minigames
