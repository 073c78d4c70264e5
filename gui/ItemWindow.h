#pragma once
// The window that shows an item the player has found: a background, the item's picture and a caption. The item
// joins the bag (still hidden, flying in) when the window opens; a click on the window's button fades the window
// out and flies the picture into the bag, where on arrival the bag entry becomes an ordinary item. A new item
// never strands the one before it: a picture already flying flies on, and one still waiting in an open window is
// landed in the bag at once.

#include "gui/RewardWindow.h"
#include "scene/GameParts.h"

#include <map>
#include <memory>
#include <string>

namespace gui {

class ItemWindow : public IItemWindow, public RewardWindow {
public:
    enum State { STATE_CLOSED = 0, STATE_FADING_IN = 1, STATE_SHOWN = 2, STATE_FADING_OUT = 3 };

    // The settings in the order of the description keys "button", "backPos", "itemPos", "textPos", "textField",
    // "backName", "allTime", "flyTime", "textSize", "textColor".
    ItemWindow(std::unique_ptr<Button> button, const Vector2& backPos, const Vector2& itemPos, const Vector2& textPos,
               const Vector2& textField, const std::string& backName, float fadeTime, float flyTime, float textSize,
               const ColorRGB& textColor);
    ItemWindow(std::unique_ptr<Button> button, const RewardLayout& layout);

    // The item pictures come from the panel's bag (files when it has none).
    void Load(ResourceManager* resources, IGamePlayPanel* panel, Font* font, StringTable* strings) override;
    bool IsActive() const override { return m_state != STATE_CLOSED; }
    void OnMouseDown(const Vector2& mouse) override;
    void OnMouseUp(const Vector2& mouse) override;
    void Update(const Vector2& mouse, float dt, std::map<std::string, std::string>& table) override;
    void Render() override;
    void SetItem(const std::string& name, const std::string& second, const std::string& captionKey) override;
    void Show(bool afterClick) override;

    // For tests.
    int GetState() const { return m_state; }

private:
    // The item's arrival: its bag entry becomes ordinary.
    void HandOut(const Reward& reward) override;

    std::string m_captionKey;
    int m_state = STATE_CLOSED;
};

// Reads the description table "ItemWindow" on top of the stack (the keys of the constructor); null when a key is
// missing or of the wrong kind. Fits GuiPartReaders::itemWindow.
std::unique_ptr<IItemWindow> LuaToItemWindow(lua_State* state);

} // namespace gui
