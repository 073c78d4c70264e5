#pragma once
// The mini-game kinds this program builds, installed in the factory at start-up.

namespace minigames {

// Registers the maker of every kind built into the program with RegisterMiniGameKind.
void RegisterBuiltInKinds();

} // namespace minigames
