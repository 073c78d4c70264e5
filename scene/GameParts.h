#pragma once
// The GUI pieces that the game world owns and drives, as interfaces: the in-game panel, the main-menu panel,
// the intro splash, the help pop-up, the tutorial cursors, the EyeSpy-complete window, the item window, the
// click counter, the comics captions, the dialog balloon, the panel slide, the curtains and the hint effect.
// Each kind is built by a reader registered in GuiPartReaders (the start-up registers the readers);
// a piece whose reader is not registered, or whose description "data/gui/gui.lua" does not hold, is left out
// with a log line, and the world guards every use.

#include "common/MenuId.h"
#include "common/ValueTypes.h"
#include "scene/SavedItem.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class Font;
class MenuManager;
class ResourceManager;
class SoundManager;
class StringTable;
struct lua_State;
namespace gui {
class IGuiItem;
}
namespace menu {
class IMenu;
}

namespace gui {

// The EyeSpy removal effect: particle effect names and their times (seconds).
struct ISpyRemoveDesc {
    std::string startEffect, goEffect, removeEffect;
    float startTime = 0.0f, removeTime = 0.0f, goTime = 0.0f;
};
// Reads the table on top of the stack ("startEffect", "goEffect", "removeEffect", "startTime", "goTime",
// "removeTime") into `out` in place; false at the first missing or mistyped key, keeping what was read.
bool LuaToISpyRemove(lua_State* state, ISpyRemoveDesc& out);

// The hint path effect: after the hint spark bursts, a particle effect travels along the path.
class IHintProc {
public:
    virtual ~IHintProc() = default;
    // The path becomes a copy of `points`, replacing the old one.
    virtual void SetHintPoints(const std::vector<Vector2>& points) = 0;
};

// The EyeSpy list of the in-game panel: the names of the objects to find on a hidden-object scene.
class IEyeSpyList {
public:
    virtual ~IEyeSpyList() = default;
    // Adds `text` (the string-table text of `key`) with its add count and colour mode; true when a new entry
    // was made.
    virtual bool AddString(const std::wstring& text, const std::string& key, int addCount, int colourMode) = 0;
    // Strikes the entry of `text` at once (a text not listed is added already done).
    virtual void RemoveString(const std::wstring& text, const std::string& key) = 0;
    // Strikes the first entry of `text` with a flying word that starts at `point`; a text not listed does nothing.
    virtual void CompleteString(const std::wstring& text, const ISpyRemoveDesc& settings, const Vector2& point) = 0;
};

// The menus as the GUI pieces open them by id (the game's menu manager).
class IMenuOpener {
public:
    virtual ~IMenuOpener() = default;
    virtual void Open(MenuId id, float seconds) = 0;
};

// The in-game panel with its item bag, EyeSpy list, hint, diary and map buttons.
class IGamePlayPanel {
public:
    virtual ~IGamePlayPanel() = default;
    virtual void Load(ResourceManager* resources, Font* font, Font* eyeSpyFont, StringTable* strings,
                      IMenuOpener* menus) = 0;
    virtual void Update(const Vector2& mouse, float dt, int sceneType) = 0;
    virtual void Render(int sceneType) = 0;
    // Draws one of the panel's three layers (0 the left pieces, 1 the sub-panel of `sceneType`, 2 the right pieces
    // and the hint button's top) for the panel slide; other layer numbers draw nothing.
    virtual void RenderLayer(int layer, int sceneType) = 0;
    // True when the panel took the press. A press that takes an item out of the bag sets `takenName` (the
    // world's cursor item) to that item's name. With `skipItems` the bag is left out.
    virtual bool OnMouseDown(int sceneType, std::string& takenName, int skipItems) = 0;
    virtual void OnMouseUp() = 0;
    virtual void OnMouseWheel(int steps) = 0;
    virtual void SetHintProc(IHintProc* hint) = 0;
    virtual int GetAge() const = 0;
    virtual void SetAge(int age) = 0;
    virtual void ChangeAge(int age, float seconds, int sceneType) = 0;
    virtual void SetMapEnabled(bool enabled) = 0;
    virtual void SetHintGameType(int gameType) = 0;
    virtual void ResetHintLock() = 0;
    virtual void SkipHintWait() = 0;
    virtual void SetHintSceneKind(int sceneType, bool fromPanelLess) = 0;
    virtual void SetHintButtonMode(int mode) = 0;
    virtual void ResetHint(const Vector2& from, const Vector2& to, bool startLid) = 0;
    virtual void ClearEyeSpy() = 0;
    virtual void SetMgTip(const std::wstring& text) = 0;
    // The feedback of an item on the cursor that nothing used: the bag's miss, a tip; `takenName` (the world's
    // cursor item) becomes "none".
    virtual void OnWrongItem(std::string& takenName, const Vector2& point, const std::string& effect) = 0;
    virtual void RemoveKey(const std::string& name) = 0;
    // ---- the bag and the EyeSpy list ----
    virtual bool HasBag() const = 0;
    virtual bool HasItem(const std::string& name) const = 0;
    // True while the bag holds a taken item (the cursor shows the hand for items).
    virtual bool HasTakenItem() const = 0;
    virtual void ClearItems() = 0;
    virtual void AddObject(const std::string& name, int a, int b) = 0;
    // The save file's items into the bag, in order: an item without parts by its name, an item with parts by
    // each part, as AddObject(name, 0, 0) adds them.
    virtual void AddSavedItems(const std::vector<SavedItem>& items);
    // The bag's items in list order, as the save file writes them.
    virtual std::vector<SavedItem> GetItems() const = 0;
    // Slide states: 0 hidden, 1 sliding in, 2 shown, 3 sliding out.
    virtual void SetBagState(int state, float seconds) = 0;
    virtual void SetListState(int state, float seconds) = 0;
    // The bag adds the item as an ordinary one (mode 0).
    virtual void AddObjectToBag(const std::string& name, bool playSound) = 0;
    // The bag adds the key and puts it on the mouse.
    virtual void SetKeyOnMouse(const std::string& name) = 0;
    // The item of that name leaves the mouse and goes back to its slot.
    virtual void ReleaseItem(const std::string& name) = 0;
    // The item on the mouse (or moving) wobbles.
    virtual void EnablePulseKey() = 0;
    // The screen position of the bag slot the next item takes; `next` looks one slot further. The bag's page
    // scrolls to show that slot.
    virtual Vector2 GetTargetSlotPosition(bool next) = 0;
    virtual void SetIgnoreItemClick(bool ignore) = 0;
    // The first bag item whose name or one of whose part names is `name` takes `state` (1 flying in, 0 arrived).
    // A panel without a bag does nothing.
    virtual void SetItemStateByName(const std::string& /*name*/, int /*state*/) {}
    // The bag's item pictures as sprites named by the items (owned by the bag); null when they are files
    // "data/ItemInBag/<name>" or there is no bag.
    virtual ResourceManager* GetItemPictures() const { return nullptr; }
    // The EyeSpy list, or null when the panel has none (owned by the panel).
    virtual IEyeSpyList* GetEyeSpyList() = 0;
    // ---- the diary and map buttons ----
    // The diary button lights up unless its light runs already.
    virtual void StartDiaryLight() = 0;
    // The map-hint effect flies from `from` to the map button over `seconds`; the map stays closed meanwhile.
    virtual void StartMapHint(const Vector2& from, float seconds) = 0;
};

// The row of title-screen buttons with the current player's name.
class IMainMenuPanel {
public:
    virtual ~IMainMenuPanel() = default;
    virtual void Init(ResourceManager* resources, Font* font, StringTable* strings, MenuManager* menus) = 0;
    virtual void Update(const Vector2& mouse, float dt) = 0;
    virtual void Render() = 0;
    virtual void OnMouseDown() = 0;
    virtual void OnMouseUp() = 0;
    // A disabled panel is neither updated nor drawn and takes no input.
    virtual void SetEnabled(bool enabled) = 0;
    virtual bool IsEnabled() const = 0;
    virtual void SetPlayerName(const std::wstring& name) = 0;
};

class IIntro {
public:
    virtual ~IIntro() = default;
    virtual void Start() = 0;
    // True on the update at which the splash has ended.
    virtual bool Update(float dt) = 0;
    virtual void Render() = 0;
    virtual void OnMouseDown() = 0;
    // True while the intro's frame hides the whole screen (its black fade fully opaque): nothing drawn under it
    // would show.
    virtual bool CoversScreen() const { return false; }
    // How many splashes have been taken down so far, their pictures or videos freed (they are not shown again).
    virtual unsigned SplashesEnded() const { return 0; }
};

class ITipPopup {
public:
    virtual ~ITipPopup() = default;
    // True when it has ended.
    virtual bool Update(float dt) = 0;
    virtual void Render() = 0;
    virtual void SetText(const std::wstring& text) = 0;
    virtual void SetShowTime(float seconds) = 0;
    virtual void RedrawText() = 0;
};

class ITutorialCursor {
public:
    virtual ~ITutorialCursor() = default;
    // True when it has finished.
    virtual bool Update(float dt, const Vector2& mouse) = 0;
    virtual void Render() = 0;
    // False swallows the press.
    virtual bool OnMouseDown() = 0;
};

class IEyeSpyCompleteWnd {
public:
    virtual ~IEyeSpyCompleteWnd() = default;
    virtual void Load(ResourceManager* resources, IGamePlayPanel* panel, Font* font, StringTable* strings) = 0;
    virtual void Show() = 0;
    virtual void SetItem(const std::string& name, const std::string& scene, const std::vector<std::string>& objects,
                         const std::vector<std::string>& states) = 0;
    virtual int GetState() const = 0;
    bool IsActive() const { return GetState() != 0; }
    virtual void OnMouseDown(const Vector2& mouse) = 0;
    virtual void OnMouseUp(const Vector2& mouse) = 0;
    virtual void Update(const Vector2& mouse, float dt) = 0;
    virtual void Render() = 0;
};

// The mini-view button that every layer of a scene shares (a button described by "MiniViewButton").
class IMiniViewButton {
public:
    virtual ~IMiniViewButton() = default;
    virtual void Load(ResourceManager* resources, Font* font, StringTable* strings) = 0;
    virtual void Update(const Vector2& mouse, float dt) = 0;
    virtual void OnMouseDown(const Vector2& mouse) = 0;
    virtual void Render() = 0;
    virtual void SetPosition(const Vector2& centre) = 0;
    // True once after a completed press; the call clears it.
    virtual bool TakePressed() = 0;
};

class IItemWindow {
public:
    virtual ~IItemWindow() = default;
    // The GUI resources, the panel whose bag receives the items, the caption font and the string table; all stay
    // the caller's.
    virtual void Load(ResourceManager* resources, IGamePlayPanel* panel, Font* font, StringTable* strings) = 0;
    virtual bool IsActive() const = 0;
    virtual void OnMouseDown(const Vector2& mouse) = 0;
    virtual void OnMouseUp(const Vector2& mouse) = 0;
    // Advances the window; region events it raises (full name -> event) go into `table`.
    virtual void Update(const Vector2& mouse, float dt, std::map<std::string, std::string>& table) = 0;
    virtual void Render() = 0;
    // Sets up the item picture "data/ItemInBag/" + name and the caption of `captionKey` (the default caption
    // when it is empty); `second` is kept for the script's sake and unused.
    virtual void SetItem(const std::string& name, const std::string& second, const std::string& captionKey) = 0;
    // Fades the window in (false: the item goes into the bag at once) or out after the button's click (true).
    virtual void Show(bool afterClick) = 0;
};

class IClickCounter {
public:
    virtual ~IClickCounter() = default;
    // True after a burst of clicks within the period.
    virtual bool Click() = 0;
    virtual void Update(float dt) = 0;
    virtual bool IsLocked() const = 0;
    virtual void Reset() = 0;
};

class IComicsStrings {
public:
    virtual ~IComicsStrings() = default;
    virtual void SetUp(StringTable* strings, Font* font, SoundManager* sound) = 0;
    virtual void Update(float dt) = 0;
    virtual void Render() = 0;
    virtual void AddString(const std::wstring& text) = 0;
    // Seconds the newest caption should stay.
    virtual float GetTime() const = 0;
    virtual void Skip() = 0;
    virtual void RedrawTargets() = 0;
};

class IDialogBalloon {
public:
    virtual ~IDialogBalloon() = default;
    // True when the dialog has ended.
    virtual bool Update(float dt, const Vector2& mouse) = 0;
    virtual void Render() = 0;
    virtual void OnMouseDown() = 0;
};

class IPanelSlide {
public:
    virtual ~IPanelSlide() = default;
    // 1 slides out, 0 slides back in.
    virtual void Start(int direction) = 0;
    // True when every piece is done.
    virtual bool Update(float dt) = 0;
    virtual void Render() = 0;
    virtual void RedrawTargets() = 0;
};

class ISpriteSequence {
public:
    virtual ~ISpriteSequence() = default;
    virtual void Load(ResourceManager* resources) = 0;
    // Plays from the last frame down to the first, which then stays shown.
    virtual void Start() = 0;
    virtual void SetEnabled(bool enabled) = 0;
    virtual void Update(float dt) = 0;
    virtual void Render() = 0;
    // Plays from the first frame to the last, then hides.
    virtual void PlayForward() = 0;
};

// The readers and makers of the pieces above. A reader takes the description table on top of the script stack
// and returns the piece, or null when the description does not read. Unset entries leave their piece out.
struct GuiPartReaders {
    std::function<std::unique_ptr<IGamePlayPanel>(lua_State*)> gamePlayMenu;
    std::function<std::unique_ptr<IIntro>(lua_State*, bool settingsNew)> intro;
    // The thirteen menus by id, each with its description table name.
    std::function<std::unique_ptr<menu::IMenu>(lua_State*)> menus[MENU_COUNT];
    std::function<std::unique_ptr<IMainMenuPanel>(lua_State*)> mainMenu;
    std::function<std::unique_ptr<IMiniViewButton>(lua_State*)> miniViewButton;
    std::function<std::unique_ptr<IEyeSpyCompleteWnd>(lua_State*)> eyeSpyCompleteWnd;
    std::function<std::unique_ptr<IItemWindow>(lua_State*)> itemWindow;
    std::function<std::unique_ptr<IHintProc>(lua_State*)> hintProc;
    std::function<std::unique_ptr<IComicsStrings>(lua_State*)> comicsStrings;
    std::function<std::unique_ptr<ISpriteSequence>(lua_State*)> inGameCurtain;
    std::function<std::unique_ptr<ISpriteSequence>(lua_State*)> finalCurtain;
    // Makers of the pieces that the world creates while it runs.
    std::function<std::unique_ptr<ITipPopup>(const std::wstring& text, ResourceManager* resources, Font* font)>
        tipPopup;
    std::function<std::unique_ptr<ITutorialCursor>(Font* font, StringTable* strings, ResourceManager* resources,
                                                   const Vector2& position, const std::vector<Vector2>& points,
                                                   const std::string& key, float number)>
        tutorialCursor;
    std::function<std::unique_ptr<IClickCounter>(float period, int maxCount, float lockTime)> clickCounter;
    std::function<std::unique_ptr<IDialogBalloon>(const std::string& name, const std::string& second, Font* font,
                                                  SoundManager* sound)>
        dialogBalloon;
    std::function<std::unique_ptr<IPanelSlide>(IGamePlayPanel* panel, float seconds, int panelKind)> panelSlide;
};

// The description table names of the thirteen menus, by id.
extern const char* const MENU_TABLE_NAMES[MENU_COUNT];

// The readers in use (a copy is kept). The start-up calls it once, before the game is created.
void SetGuiPartReaders(GuiPartReaders readers);
const GuiPartReaders& GetGuiPartReaders();

} // namespace gui
