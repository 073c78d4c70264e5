#pragma once
// The "Altar" mini-game (type 5 in the factory): the same arrangement board as "Channels" (ChannelsBoard.h).
// It reports the type number 1 and writes its settings as a "Channels" file, so a saved altar loads back as
// the channels kind.

#include "minigames/channels/ChannelsBoard.h"

#include <memory>

class Font;
class LuaVM;
class StringTable;

namespace minigames {

class ModeAltar final : public ChannelsBoard {
public:
    // The string table is not used by the board.
    ModeAltar(LuaVM& settings, Font* font, StringTable* strings);
};

// The factory's maker of the "Altar" kind.
std::unique_ptr<MiniGame> MakeAltarGame(LuaVM& settings, Font* font, StringTable* strings);

} // namespace minigames
