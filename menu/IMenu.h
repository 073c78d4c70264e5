#pragma once
// The menu interface: every modal window of the game (options, players, confirmations, diary, ...) derives
// from it. The shared bodies here give the behaviour all menus have in common: the opening and closing
// zoom-and-fade (a MenuAnimation that replaces the menu's drawing while it runs), widget updates and presses
// that wait for the animation, and hiding or showing every widget.

#include "common/MenuId.h"
#include "common/ValueTypes.h"
#include "gui/IGuiItem.h"

#include <memory>
#include <vector>

class Font;
class MenuAnimation;
class MenuManager;
class ResourceManager;
class Settings;
class StringTable;

namespace menu {

class IMenu {
public:
    IMenu();
    virtual ~IMenu();
    IMenu(const IMenu&) = delete;
    IMenu& operator=(const IMenu&) = delete;

    // Shared shape: the running animation only, else every widget in list order.
    virtual void Render();
    // Stores the mouse point; advances a running animation (setting `finished` when a closing one ends) or
    // else updates every widget. Always false.
    virtual bool Update(const Vector2& mouse, float dt, bool& finished);
    // Stores the manager (not owned, it outlives the menu) and loads every widget.
    virtual void Init(ResourceManager* resources, Font* font, StringTable* strings, MenuManager* manager);
    // Every widget's press with the stored mouse point, unless an animation runs.
    virtual void OnMouseDown();
    // The click: every widget's release in list order; the first completed one goes to OnItemClicked.
    virtual void OnMouseUp();
    virtual void OnChar(int key) { (void)key; }
    // Start an opening (closing) animation of that many seconds unless one runs.
    virtual void Open(float seconds);
    virtual void Close(float seconds);
    virtual void Move(const Vector2& delta);
    virtual void HideItems();
    virtual void ShowItems();
    // The player menus take the settings object (not owned); the others ignore it.
    virtual void SetSettings(Settings* settings) { (void)settings; }
    // The diary's unlocked pages; menus without pages answer false and ignore the clear.
    virtual bool UnlockPage(int page) { (void)page; return false; }
    virtual void ClearPages() {}
    // The message box's text key; the name-entry menu's two starts. Others ignore them.
    virtual void SetText(const std::wstring& key) { (void)key; }
    virtual void BeginRename() {}
    virtual void BeginCreate() {}

    void SetId(MenuId id) { m_id = id; }
    MenuId GetId() const { return m_id; }
    void SetMode(int mode) { m_mode = mode; }
    int GetMode() const { return m_mode; }
    bool IsAnimating() const { return m_animation != nullptr; }
    MenuAnimation* GetAnimation() const { return m_animation.get(); }
    const Vector2& GetMouse() const { return m_mouse; }
    // Takes ownership of a widget; it is drawn after those added before it.
    void AddItem(std::unique_ptr<gui::IGuiItem> item);
    const std::vector<std::unique_ptr<gui::IGuiItem>>& Items() const { return m_items; }

protected:
    // What a completed click on a widget does, by the widget's id.
    virtual void OnItemClicked(gui::IGuiItem& item) { (void)item; }
    // The widgets' own drawing (the shared Render calls it when no animation runs).
    virtual void RenderItems();

    Vector2 m_mouse;
    std::unique_ptr<MenuAnimation> m_animation;
    MenuId m_id = MenuId::NONE;
    MenuManager* m_manager = nullptr;
    int m_mode = 0;
    std::vector<std::unique_ptr<gui::IGuiItem>> m_items;
};

} // namespace menu
