#include "minigames/BuiltInKinds.h"

#include "minigames/Altar.h"
#include "minigames/AnagramsGame.h"
#include "minigames/BrokenPicture.h"
#include "minigames/Catapult.h"
#include "minigames/Channels.h"
#include "minigames/ClockGame.h"
#include "minigames/FlowersGame.h"
#include "minigames/KeyGame.h"
#include "minigames/LensGame.h"
#include "minigames/MiniGameFactory.h"
#include "minigames/Mirrors.h"
#include "minigames/PairPictures.h"
#include "minigames/PhotoLab.h"
#include "minigames/Pipes.h"
#include "minigames/Rings.h"
#include "minigames/RotatedSquares.h"
#include "minigames/TrainGame.h"

namespace minigames {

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
