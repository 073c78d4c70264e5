#include "minigames/BuiltInKinds.h"

#include "minigames/AnagramsGame.h"
#include "minigames/FlowersGame.h"
#include "minigames/MiniGameFactory.h"

namespace minigames {

void RegisterBuiltInKinds() {
    RegisterMiniGameKind(FindMiniGameType("Anagrams"), MakeAnagramsGame);
    RegisterMiniGameKind(FindMiniGameType("CrazyFlowers"), MakeFlowersGame);
}

} // namespace minigames
