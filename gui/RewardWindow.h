#pragma once
// What the item window and the EyeSpy-complete window have in common: a window of a background, a button and a
// caption that fades in as a snapshot of itself composed into a 1024 x 768 target, and the picture of a reward
// item that a click on the button sends flying into the bag. A reward is never lost to the next one: a picture
// already flying flies on and its reward is handed out on arrival; a reward shown but never clicked is handed out
// at once, as its flight would have done.

#include "common/ValueTypes.h"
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
class IGamePlayPanel;
class ItemFlight;

// The settings of a reward window's description table, in the order of its keys "backPos", "itemPos", "textPos",
// "textField", "backName", "allTime", "flyTime", "textSize", "textColor" (the key "button" is read apart).
struct RewardLayout {
    Vector2 backPos;
    Vector2 itemPos;
    Vector2 textPos;
    Vector2 textField;
    std::string backName;
    float fadeTime = 0.0f;
    float flyTime = 0.0f;
    float textSize = 0.0f;
    ColorRGB textColor;
};

// What a reward hands out when it reaches the bag: the item, and for the EyeSpy-complete window the scene to
// change to and the states of the named scene objects.
struct Reward {
    std::string item;
    std::string scene;
    std::vector<std::string> objects;
    std::vector<std::string> states;
};

class RewardWindow {
public:
    virtual ~RewardWindow();
    RewardWindow(const RewardWindow&) = delete;
    RewardWindow& operator=(const RewardWindow&) = delete;

    // For the owner and tests.
    const std::wstring& GetCaption() const { return m_caption; }
    float GetCaptionScale() const { return m_captionScale; }
    Sprite* GetSnapshot() const { return m_snapshot.get(); }
    ItemFlight* GetFlight() const { return m_flight.get(); }
    // Flights of earlier rewards still on their way to the bag.
    std::size_t GetDepartedCount() const { return m_departed.size(); }

protected:
    // `owner` names the description in the log line of a text size out of bounds.
    RewardWindow(std::unique_ptr<Button> button, const RewardLayout& layout, const char* owner);

    // A copy of the background, a new target with an invisible snapshot over it, the caption of `captionKey`
    // (kept as it was when the key is missing) fitted into its box, and the button's Load. `itemPictures` (may be
    // null: pictures are read as files) stays the caller's.
    void LoadWindow(ResourceManager* gui, ResourceManager* itemPictures, Font* font, StringTable* strings,
                    const std::string& captionKey);
    // The caption of `key` (kept as it was when the key is missing), fitted into its box.
    void SetCaption(const std::string& key);
    void ClearCaption() { m_caption.clear(); }
    // Makes room for `reward` (see ReleaseReward below) and takes it, its picture resting at the item position.
    // Without a picture there is no flight, unless `flyWithoutPicture` (a flight that draws nothing).
    void TakeReward(Reward reward, bool flyWithoutPicture);
    // The current reward is in front of the player: from now on it must reach the bag.
    void MarkShown() { m_shown = true; }
    // Hands the current reward out now and forgets it.
    void HandOutCurrent();
    // Composes the window into a new target and puts its texture under the snapshot. `opening`: the window as it
    // first appears, the button without its hover look and the resting picture on it.
    void ComposeSnapshot(bool opening);
    // Advances a fade of the snapshot towards opaque (`fadeIn`) or invisible; true once it is over, the snapshot
    // then fully opaque or invisible. A fade of no duration ends at once.
    bool StepFade(bool fadeIn, float dt);
    void RenderSnapshot();
    // The background, the button and the caption as the window looks live; the current picture too when
    // `withPicture`.
    void DrawWindow(bool withPicture);
    // Sends the current picture flying to `target`; false when there is none.
    bool SendFlying(const Vector2& target);
    // Advances the current flight; true when it has arrived, the flight then gone.
    bool LandFlight(float dt);
    // Advances the earlier rewards' flights and hands out those that arrive.
    void LandDeparted(float dt);
    void RenderDeparted();
    // What a reward's arrival in the bag does.
    virtual void HandOut(const Reward& reward) = 0;

    EngineRef m_engine;
    std::unique_ptr<Sprite> m_snapshot;
    std::unique_ptr<Button> m_button;
    IGamePlayPanel* m_panel = nullptr;
    Reward m_reward;
    bool m_hasReward = false; // a reward was taken since the last one was handed out or sent flying
    float m_elapsed = 0.0f;
    Vector2 m_mouse;
    const RewardLayout m_layout;

private:
    struct Departure {
        std::unique_ptr<ItemFlight> flight;
        Reward reward;
    };

    // Makes room for a new reward without losing the current one: a picture in the air flies on and hands its
    // reward out on arrival; a reward shown (MarkShown) but not sent flying is handed out at once.
    void ReleaseReward();
    void FreeTarget();

    std::unique_ptr<Sprite> m_background;
    std::unique_ptr<ItemFlight> m_flight;
    // Flights of earlier rewards still on their way to the bag, oldest first.
    std::vector<Departure> m_departed;
    Font* m_font = nullptr;
    StringTable* m_strings = nullptr;
    ResourceManager* m_itemPictures = nullptr;
    std::wstring m_caption;
    HTARGET m_target = 0;
    // The caption's font scale before fitting: the description's text size / 32, bounded.
    float m_startScale = 1.0f;
    float m_captionScale = 1.0f;
    bool m_shown = false;
};

// Reads a reward window's description table on top of the stack (the key "button" into `button`, the others
// into `layout`); false when a key is missing or of the wrong kind.
bool ReadRewardWindow(lua_State* state, std::unique_ptr<Button>& button, RewardLayout& layout);

} // namespace gui
