#pragma once
// The reward window of a finished hidden-object list: a background, the title "EyeSpyComplete", a button and
// the picture of the item the script chose. It fades in as a snapshot of itself; a click on its button sends
// the item flying into the bag, and on its arrival the item joins the bag, the game changes to the scene the
// script named and the named scene objects take their new states. A new reward never loses the one before it:
// a picture already flying flies on and its reward is handed out on arrival; a reward shown but not yet clicked
// is handed out at once.

#include "gui/RewardWindow.h"
#include "scene/GameParts.h"

#include <memory>
#include <string>
#include <vector>

namespace gui {

class EyeSpyCompleteWnd : public IEyeSpyCompleteWnd, public RewardWindow {
public:
    enum State { STATE_IDLE = 0, STATE_FADING_IN = 1, STATE_SHOWN = 2, STATE_FLYING = 3 };

    // The settings in the order of the description keys "button", "backPos", "itemPos", "textPos", "textField",
    // "backName", "allTime", "flyTime", "textSize", "textColor".
    EyeSpyCompleteWnd(std::unique_ptr<Button> button, const Vector2& backPos, const Vector2& itemPos,
                      const Vector2& textPos, const Vector2& textField, const std::string& backName, float fadeTime,
                      float flyTime, float textSize, const ColorRGB& textColor);
    EyeSpyCompleteWnd(std::unique_ptr<Button> button, const RewardLayout& layout);

    // The game world's call: the item pictures are the bag's (read as files "data/ItemInBag/<item>" when the bag
    // has none); the flight's target is the next free slot of `panel`'s bag (of the running game's bag without a
    // panel).
    void Load(ResourceManager* resources, IGamePlayPanel* panel, Font* font, StringTable* strings) override;
    // `itemPictures` (may be null) holds the item pictures as sprites named by the items.
    void Load(ResourceManager* gui, ResourceManager* itemPictures, Font* font, StringTable* strings);

    // Replaces the reward; the one before it still reaches the bag when it was already shown (see above).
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
    const std::wstring& GetTitle() const { return GetCaption(); }
    float GetTitleScale() const { return GetCaptionScale(); }

private:
    // The reward's arrival: the item joins the bag, the scene changes and the objects take their states.
    void HandOut(const Reward& reward) override;
    // The current reward is over: handed out, the window idle.
    void Finish();

    int m_state = STATE_IDLE;
};

// Reads the description table "EyeSpyCompleteWnd" on top of the stack ("button", "backPos", "itemPos",
// "textPos", "textField", "backName", "allTime", "flyTime", "textSize", "textColor"); null when a key is missing
// or of the wrong kind. Fits GuiPartReaders::eyeSpyCompleteWnd.
std::unique_ptr<IEyeSpyCompleteWnd> LuaToEyeSpyCompleteWnd(lua_State* state);

} // namespace gui
