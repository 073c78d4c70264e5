/*
 * Installs this program's builders for the GUI pieces and menus into the world's reader table at
 * start-up. It takes the current table, overwrites the slots it has a piece for and stores the
 * table back, so slots it doesn't name keep what they held. Each menu's reader goes at its
 * MenuId's index, the same place the menu manager's list and the GUI description's table names
 * use, so a reader put at the wrong index builds the wrong menu.
 */
#include "core/BuiltInParts.h"

#include "common/MenuId.h"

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
    // Starting from the current table, not an empty one, is what keeps slots filled elsewhere.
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
    // Both curtains share the sprite sequence reader; only the slot tells them apart.
    readers.inGameCurtain = LuaToSpriteSequence;
    readers.finalCurtain = LuaToSpriteSequence;
    readers.mainMenu = menu::LuaToMenuMain;
    // Each menu's reader at its id's place.
    readers.menus[MenuIndex(MenuId::STRATEGY_GUIDE)] = menu::LuaToStrategyGuide;
    readers.menus[MenuIndex(MenuId::CREDITS)] = menu::LuaToMenuCredits;
    readers.menus[MenuIndex(MenuId::GLOBAL_OPTIONS)] = menu::LuaToMenuGlobalOptions;
    readers.menus[MenuIndex(MenuId::PROFILES)] = menu::LuaToMenuProfiles;
    readers.menus[MenuIndex(MenuId::EDIT_NAME)] = menu::LuaToMenuEditName;
    readers.menus[MenuIndex(MenuId::MESSAGE_BOX)] = menu::LuaToMenuMessageBox;
    readers.menus[MenuIndex(MenuId::DELETE_PLAYER)] = menu::LuaToMenuDeletePlayer;
    // EXIT_GAME (8) is filled before IN_GAME_OPTIONS (7); each goes by index, so the order of
    // these lines has no effect.
    readers.menus[MenuIndex(MenuId::EXIT_GAME)] = menu::LuaToMenuExitGame;
    readers.menus[MenuIndex(MenuId::IN_GAME_OPTIONS)] = menu::LuaToMenuInGameOptions;
    readers.menus[MenuIndex(MenuId::DIARY)] = menu::LuaToDiaryMenu;
    readers.menus[MenuIndex(MenuId::CHANGE_TYPE)] = menu::LuaToChangeGameType;
    readers.menus[MenuIndex(MenuId::ENABLE_TUTORIAL)] = menu::LuaToMenuEnableTutorial;
    readers.menus[MenuIndex(MenuId::COMPLETE)] = menu::LuaToMenuCompleteGame;
    // The table is not used again here, so it is moved in.
    SetGuiPartReaders(std::move(readers));
}

} // namespace gui
