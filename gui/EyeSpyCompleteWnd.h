#pragma once
// The reward window of a finished hidden-object list: a background, the title "EyeSpyComplete", a button and
// the picture of the item the script chose. It fades in as a snapshot of itself; a click on its button sends
// the item flying into the bag, and on its arrival the item joins the bag, the game changes to the scene the
// script named and the named scene objects take their new states.

#include "common/ValueTypes.h"
#include "scene/GameParts.h"
#include "platform/engine/Engine.h"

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

class EyeSpyCompleteWnd : public IEyeSpyCompleteWnd {
public:
    enum State { STATE_IDLE = 0, STATE_FADING_IN = 1, STATE_SHOWN = 2, STATE_FLYING = 3 };

    // The settings in the order of the description keys "button", "backPos", "itemPos", "textPos", "textField",
    // "backName", "allTime", "flyTime", "textSize", "textColor".
    EyeSpyCompleteWnd(std::unique_ptr<Button> button, const Vector2& backPos, const Vector2& itemPos,
                      const Vector2& textPos, const Vector2& textField, const std::string& backName, float fadeTime,
                      float flyTime, float textSize, const ColorRGB& textColor);
    ~EyeSpyCompleteWnd() override;
    EyeSpyCompleteWnd(const EyeSpyCompleteWnd&) = delete;
    EyeSpyCompleteWnd& operator=(const EyeSpyCompleteWnd&) = delete;

    // The game world's call: the item pictures are the bag's (read as files "data/ItemInBag/<item>" when the bag
    // has none); the flight's target is the next free slot of `panel`'s bag (of the running game's bag without a
    // panel).
    void Load(ResourceManager* resources, IGamePlayPanel* panel, Font* font, StringTable* strings) override;
    // `itemPictures` (may be null) holds the item pictures as sprites named by the items.
    void Load(ResourceManager* gui, ResourceManager* itemPictures, Font* font, StringTable* strings);

    void SetItem(const std::string& name, const std::string& scene, const std::vector<std::string>& objects,
                 const std::vector<std::string>& states) override;
    // Composes the snapshot and starts fading it in. A click on the button of a window without an item, or with
    // an item whose picture is missing, runs the end actions at once.
    void Show() override;
    int GetState() const override { return m_state; }
    void OnMouseDown(const Vector2& mouse) override;
    void OnMouseUp(const Vector2& mouse) override;
    void Update(const Vector2& mouse, float dt) override;
    void Render() override;

    // For the owner and tests.
    const std::wstring& GetTitle() const { return m_title; }
    float GetTitleScale() const { return m_titleScale; }
    Sprite* GetSnapshot() const { return m_snapshot.get(); }
    ItemFlight* GetFlight() const { return m_flight.get(); }

private:
    // The background, the button, the title and the item as the window looks live.
    void DrawWindow();
    void FreeTarget();
    // The flight is over: the item joins the bag, the scene changes and the objects take their states.
    void Finish(const std::string& name);

    EngineRef m_engine;
    std::unique_ptr<Sprite> m_snapshot;
    std::unique_ptr<Sprite> m_background;
    std::unique_ptr<Button> m_button;
    std::unique_ptr<ItemFlight> m_flight;
    Font* m_font = nullptr;
    ResourceManager* m_itemPictures = nullptr;
    IGamePlayPanel* m_panel = nullptr;
    std::string m_backName;
    std::string m_item;
    bool m_hasItem = false; // SetItem was called since the last reward was handed out
    std::string m_scene;
    std::vector<std::string> m_objectNames;
    std::vector<std::string> m_objectStates;
    std::wstring m_title;
    HTARGET m_target = 0;
    float m_elapsed = 0.0f;
    float m_fadeTime = 0.0f;
    float m_flyTime = 0.0f;
    float m_titleScale = 1.0f;
    int m_state = STATE_IDLE;
    Vector2 m_backPos;
    Vector2 m_mouse;
    Vector2 m_itemPos;
    Vector2 m_textPos;
    Vector2 m_textField;
    ColorRGB m_textColor;
};

// Reads the description table "EyeSpyCompleteWnd" on top of the stack ("button", "backPos", "itemPos",
// "textPos", "textField", "backName", "allTime", "flyTime", "textSize", "textColor"); null when a key is missing
// or of the wrong kind. Fits GuiPartReaders::eyeSpyCompleteWnd.
std::unique_ptr<IEyeSpyCompleteWnd> LuaToEyeSpyCompleteWnd(lua_State* state);

} // namespace gui
