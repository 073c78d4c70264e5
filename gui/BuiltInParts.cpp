#include "gui/BuiltInParts.h"

#include "gui/EyeSpyCompleteWnd.h"
#include "gui/GameParts.h"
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

namespace gui {

void RegisterBuiltInGuiParts() {
    GuiPartReaders readers = GetGuiPartReaders();
    readers.miniViewButton = LuaToMiniViewButton;
    readers.eyeSpyCompleteWnd = LuaToEyeSpyCompleteWnd;
    readers.tipPopup = MakeTipPopup;
    readers.tutorialCursor = MakeTutorialCursor;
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
