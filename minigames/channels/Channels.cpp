/*
 * Builds the "Channels" mini-game as the plain arrangement board, passing on the settings and font
 * and dropping the string table.
 */
#include "minigames/channels/Channels.h"

namespace minigames {

ModeChannels::ModeChannels(LuaVM& settings, Font* font, StringTable* /*strings*/) : ChannelsBoard(settings, font) {}

std::unique_ptr<MiniGame> MakeChannelsGame(LuaVM& settings, Font* font, StringTable* strings) {
    return std::make_unique<ModeChannels>(settings, font, strings);
}

} // namespace minigames
