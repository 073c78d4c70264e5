#pragma once
// The game actions behind the global host functions and region methods that are not the game core's own
// (core/Actions.h holds those). Each one reaches the running game through g_game and its GameWorld and does
// nothing (or returns its default) while there is no game, no scene, or no piece to act on.

#include "core/ValueTypes.h"

#include <string>

class Font;
class Sprite;

namespace actions {

// ---- captions of regions ----
// The key's text in the main string table ("" when missing); returns the "Dialogs" font (null without a game).
Font* GetText(const std::string& key, std::wstring& text);
// The GUI sprite "data/gui/Gameplay/NamesPad", or null. Owned by the GUI resource manager.
const Sprite* GetNamePlateSprite();

} // namespace actions
