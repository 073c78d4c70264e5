#pragma once
// The ids of the thirteen menus. The id is the menu's place in the menu manager's list and in the GUI
// description's table names (gui::MENU_TABLE_NAMES), so the numbers are fixed.

enum class MenuId : int {
    NONE = -1, // a menu not given its id
    STRATEGY_GUIDE = 0,
    CREDITS = 1,
    GLOBAL_OPTIONS = 2,
    PROFILES = 3,
    EDIT_NAME = 4,
    MESSAGE_BOX = 5,
    DELETE_PLAYER = 6,
    IN_GAME_OPTIONS = 7,
    EXIT_GAME = 8,
    DIARY = 9,
    CHANGE_TYPE = 10,
    ENABLE_TUTORIAL = 11,
    COMPLETE = 12,
};

constexpr int MENU_COUNT = 13;

// The menu's place in the id-ordered lists.
constexpr int MenuIndex(MenuId id) {
    return static_cast<int>(id);
}
