/*
 * Builds the altar kind as a plain ChannelsBoard on the same settings and font; the string table
 * is dropped.
 */
#include "minigames/altar/Altar.h"

namespace minigames {

ModeAltar::ModeAltar(LuaVM& settings, Font* font, StringTable* /*strings*/) : ChannelsBoard(settings, font) {}

std::unique_ptr<MiniGame> MakeAltarGame(LuaVM& settings, Font* font, StringTable* strings) {
    return std::make_unique<ModeAltar>(settings, font, strings);
}

} // namespace minigames
