/*
 * Installs the maker of each built-in kind in the factory table, each in the slot whose type
 * number FindMiniGameType gives for its name.
 */
#include "minigames/BuiltInKinds.h"

#include "minigames/altar/Altar.h"
#include "minigames/anagrams/AnagramsGame.h"
#include "minigames/brokenpicture/BrokenPicture.h"
#include "minigames/catapult/Catapult.h"
#include "minigames/channels/Channels.h"
#include "minigames/clock/ClockGame.h"
#include "minigames/flowers/FlowersGame.h"
#include "minigames/key/KeyGame.h"
#include "minigames/lens/LensGame.h"
#include "minigames/MiniGameFactory.h"
#include "minigames/mirrors/Mirrors.h"
#include "minigames/pairpictures/PairPictures.h"
#include "minigames/photolab/PhotoLab.h"
#include "minigames/pipes/Pipes.h"
#include "minigames/rings/Rings.h"
#include "minigames/rotatedsquares/RotatedSquares.h"
#include "minigames/train/TrainGame.h"

namespace minigames {

// Sixteen of the seventeen names get a maker, and "CodeLock" is left out; RegisterMiniGameKind
// would refuse it anyway. Each call writes only its own slot, so the order does not matter, and
// the previous makers it returns are dropped. Calling this again puts the same makers back. A name
// FindMiniGameType does not know yields MINIGAME_KIND_COUNT, which is refused with no change.
void RegisterBuiltInKinds() {
    RegisterMiniGameKind(FindMiniGameType("Anagrams"), MakeAnagramsGame);
    RegisterMiniGameKind(FindMiniGameType("CrazyFlowers"), MakeFlowersGame);
    RegisterMiniGameKind(FindMiniGameType("RotatedSquares"), MakeRotatedSquaresGame);
    RegisterMiniGameKind(FindMiniGameType("Clock"), MakeClockGame);
    RegisterMiniGameKind(FindMiniGameType("Leanse"), MakeLensGame);
    RegisterMiniGameKind(FindMiniGameType("BrokenPicture"), MakeBrokenPicture);
    RegisterMiniGameKind(FindMiniGameType("PairPictures"), MakePairPictures);
    RegisterMiniGameKind(FindMiniGameType("Pipes"), MakePipesGame);
    RegisterMiniGameKind(FindMiniGameType("PhotoCreater"), MakePhotoLabGame);
    RegisterMiniGameKind(FindMiniGameType("Rings"), MakeRingsGame);
    RegisterMiniGameKind(FindMiniGameType("Channels"), MakeChannelsGame);
    RegisterMiniGameKind(FindMiniGameType("Altar"), MakeAltarGame);
    RegisterMiniGameKind(FindMiniGameType("Train"), MakeTrainGame);
    RegisterMiniGameKind(FindMiniGameType("Key"), MakeKeyGame);
    RegisterMiniGameKind(FindMiniGameType("Mirrors"), MakeMirrorsGame);
    RegisterMiniGameKind(FindMiniGameType("Catapult"), MakeCatapultGame);
}

} // namespace minigames
