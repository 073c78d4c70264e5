#pragma once
// The GUI pieces this program builds, installed in the game world's reader slots at start-up.

namespace gui {

// Fills every slot of GuiPartReaders that this program has a piece for and leaves the others as they are; a
// slot left empty makes the world log that piece once and do without it.
void RegisterBuiltInGuiParts();

} // namespace gui
