#pragma once
// The window that shows an item the player has found: a background, the item's picture and a caption. The item
// joins the bag (still hidden, flying in) when the window opens; a click on the window's button fades the window
// out and flies the picture into the bag, where on arrival the bag entry becomes an ordinary item. A new item
// never strands the one before it: a picture already flying flies on, and one still waiting in an open window is
// landed in the bag at once.

#include "common/ValueTypes.h"
#include "scene/GameParts.h"
#include "platform/engine/Engine.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class Font;
class ResourceManager;
class Sprite;
class StringTable;
struct lua_State;

namespace gui {

class Button;
class ItemFlight;

class ItemWindow : public IItemWindow {
public:
    enum State { STATE_CLOSED = 0, STATE_FADING_IN = 1, STATE_SHOWN = 2, STATE_FADING_OUT = 3 };

    // The settings in the order of the description keys "button", "backPos", "itemPos", "textPos", "textField",
    // "backName", "allTime", "flyTime", "textSize", "textColor".
    ItemWindow(std::unique_ptr<Button> button, const Vector2& backPos, const Vector2& itemPos, const Vector2& textPos,
               const Vector2& textField, const std::string& backName, float fadeTime, float flyTime, float textSize,
               const ColorRGB& textColor);
    ~ItemWindow() override;
    ItemWindow(const ItemWindow&) = delete;
    ItemWindow& operator=(const ItemWindow&) = delete;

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
    const std::wstring& GetCaption() const { return m_caption; }
    float GetCaptionScale() const { return m_captionScale; }
    Sprite* GetSnapshot() const { return m_snapshot.get(); }
    ItemFlight* GetFlight() const { return m_flight.get(); }
    std::size_t GetDepartedCount() const { return m_departed.size(); }

private:
    void FitCaption();
    // Makes room for a new item's flight without losing the current one's item (see the header's note).
    void ReleaseFlight();
    // Advances `flight`; true when it has arrived, after its bag entry has become ordinary.
    bool Land(ItemFlight& flight, float dt);
    // The background, the button and the caption as the window looks live.
    void DrawWindow();
    void FreeTarget();

    EngineRef m_engine;
    std::unique_ptr<Sprite> m_snapshot;
    std::unique_ptr<Sprite> m_background;
    std::unique_ptr<Button> m_button;
    std::unique_ptr<ItemFlight> m_flight;
    // Flights of earlier items still on their way to the bag, oldest first.
    std::vector<std::unique_ptr<ItemFlight>> m_departed;
    Font* m_font = nullptr;
    StringTable* m_strings = nullptr;
    ResourceManager* m_itemPictures = nullptr;
    IGamePlayPanel* m_panel = nullptr;
    std::string m_backName;
    std::string m_item;
    std::wstring m_caption;
    std::string m_captionKey;
    HTARGET m_target = 0;
    float m_elapsed = 0.0f;
    float m_fadeTime = 0.0f;
    float m_flyTime = 0.0f;
    // The caption's font scale before fitting: the description's text size / 32, bounded.
    float m_startScale = 1.0f;
    float m_captionScale = 1.0f;
    int m_state = STATE_CLOSED;
    // The current flight's item was put into the bag (flying in) when the window opened.
    bool m_itemInBag = false;
    Vector2 m_backPos;
    Vector2 m_mouse;
    Vector2 m_itemPos;
    Vector2 m_textPos;
    Vector2 m_textField;
    ColorRGB m_textColor;
};

// Reads the description table "ItemWindow" on top of the stack (the keys of the constructor); null when a key is
// missing or of the wrong kind. Fits GuiPartReaders::itemWindow.
std::unique_ptr<IItemWindow> LuaToItemWindow(lua_State* state);

} // namespace gui
