#pragma once
// The "Channels" mini-game (type 1): the arrangement board of ChannelsBoard.h under its own name.

#include "minigames/channels/ChannelsBoard.h"

#include <memory>

class Font;
class LuaVM;
class StringTable;

namespace minigames {

class ModeChannels final : public ChannelsBoard {
public:
    // The string table is not used by the board.
    ModeChannels(LuaVM& settings, Font* font, StringTable* strings);
};

// The factory's maker of the "Channels" kind.
std::unique_ptr<MiniGame> MakeChannelsGame(LuaVM& settings, Font* font, StringTable* strings);

} // namespace minigames
