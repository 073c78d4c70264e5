#include "gui/BuiltInParts.h"

#include "gui/EyeSpyCompleteWnd.h"
#include "gui/GameParts.h"
#include "gui/TipPopup.h"
#include "gui/TutorialCursor.h"
#include "gui/WidgetReaders.h"
#include "menu/DiaryReader.h"
#include "menu/IMenu.h"
#include "menu/MenuReaders.h"

namespace gui {

void RegisterBuiltInGuiParts() {
    GuiPartReaders readers = GetGuiPartReaders();
    readers.miniViewButton = LuaToMiniViewButton;
    readers.eyeSpyCompleteWnd = LuaToEyeSpyCompleteWnd;
    readers.tipPopup = MakeTipPopup;
    readers.tutorialCursor = MakeTutorialCursor;
    // Menus by id: 5 the message box, 6 deleting a player, 8 the exit question, 9 the diary.
    readers.menus[5] = menu::LuaToMenuMessageBox;
    readers.menus[6] = menu::LuaToMenuDeletePlayer;
    readers.menus[8] = menu::LuaToMenuExitGame;
    readers.menus[9] = menu::LuaToDiaryMenu;
    SetGuiPartReaders(std::move(readers));
}

} // namespace gui
