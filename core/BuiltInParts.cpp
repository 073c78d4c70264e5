#include "core/BuiltInParts.h"

#include "gui/EyeSpyCompleteWnd.h"
#include "gui/GamePlayMenu.h"
#include "scene/GameParts.h"
#include "gui/HintProc.h"
#include "gui/ItemWindow.h"
#include "gui/TipPopup.h"
#include "gui/TutorialCursor.h"
#include "gui/WidgetReaders.h"
#include "menu/CreditsOptionsReaders.h"
#include "menu/DiaryReader.h"
#include "menu/IMenu.h"
#include "menu/MenuReaders.h"
#include "menu/PlayerMenuReaders.h"
#include "menu/QuestionReaders.h"
#include "menu/StrategyGuideReader.h"
#include "scene/ComicsStrings.h"
#include "scene/DialogBalloon.h"
#include "scene/Intro.h"
#include "scene/PanelSlide.h"
#include "scene/SpriteSequence.h"

namespace gui {

void RegisterBuiltInGuiParts() {
    GuiPartReaders readers = GetGuiPartReaders();
    readers.gamePlayMenu = LuaToGamePlayMenu;
    readers.hintProc = LuaToHintProc;
    readers.miniViewButton = LuaToMiniViewButton;
    readers.eyeSpyCompleteWnd = LuaToEyeSpyCompleteWnd;
    readers.itemWindow = LuaToItemWindow;
    readers.tipPopup = MakeTipPopup;
    readers.tutorialCursor = MakeTutorialCursor;
    // The story pieces: the intro splash, the comics captions, the dialog balloon, the panel slide and the curtains.
    readers.intro = LuaToIntro;
    readers.comicsStrings = LuaToComicsStrings;
    readers.dialogBalloon = MakeDialogBalloon;
    readers.panelSlide = MakePanelSlide;
    readers.inGameCurtain = LuaToSpriteSequence;
    readers.finalCurtain = LuaToSpriteSequence;
    readers.mainMenu = menu::LuaToMenuMain;
    // Menus by id: 0 the strategy guide, 1 credits, 2 and 7 the options, 3 the player profiles, 4 the name entry,
    // 5 the message box, 6 deleting a player, 8 the exit question, 9 the diary, 10 the game type, 11 the tutorial
    // question, 12 the game complete.
    readers.menus[0] = menu::LuaToStrategyGuide;
    readers.menus[1] = menu::LuaToMenuCredits;
    readers.menus[2] = menu::LuaToMenuGlobalOptions;
    readers.menus[3] = menu::LuaToMenuProfiles;
    readers.menus[4] = menu::LuaToMenuEditName;
    readers.menus[5] = menu::LuaToMenuMessageBox;
    readers.menus[6] = menu::LuaToMenuDeletePlayer;
    readers.menus[8] = menu::LuaToMenuExitGame;
    readers.menus[7] = menu::LuaToMenuInGameOptions;
    readers.menus[9] = menu::LuaToDiaryMenu;
    readers.menus[10] = menu::LuaToChangeGameType;
    readers.menus[11] = menu::LuaToMenuEnableTutorial;
    readers.menus[12] = menu::LuaToMenuCompleteGame;
    SetGuiPartReaders(std::move(readers));
}

} // namespace gui
