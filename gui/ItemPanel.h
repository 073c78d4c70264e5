#pragma once
// The item bag of the in-game panel: a row of slots showing the items the player has picked up, with two page
// buttons that scroll the row one slot at a time. Items fly in, are taken onto the cursor, fly back after a miss,
// are used and removed; items collected in parts show one entry with a counter until all parts are in.

#include "common/ValueTypes.h"
#include "scene/SavedItem.h"

#include <memory>
#include <string>
#include <vector>

class Font;
class ResourceManager;
class Sprite;
class StringTable;
struct lua_State;

namespace gui {

class BagItem;
class ItemRecord;
class PageButton;

class ItemPanel {
public:
    // The settings of the description "ItemPanel": up (shown) position, down position, client centre and size,
    // the first and second page buttons' centres, the number of visible slots, the six GUI sprite names
    // (background, damaged background, page button, pressed page button, slot frame, panel), the resource
    // script of the item pictures ("none": pictures are files "data/ItemInBag/<name>"), the items collected in
    // parts and the name plates' vertical distance.
    ItemPanel(const Vector2& upPosition, const Vector2& downPosition, const Vector2& clientPosition,
              const Vector2& clientSize, const Vector2& firstButtonPosition, const Vector2& secondButtonPosition,
              int keysInPage, const std::string& backName, const std::string& backDamageName,
              const std::string& buttonName, const std::string& buttonPressName, const std::string& frameName,
              const std::string& panelName, const std::string& managerItem, std::vector<SavedItem> partsKey,
              float deltaName);
    ~ItemPanel();
    ItemPanel(const ItemPanel&) = delete;
    ItemPanel& operator=(const ItemPanel&) = delete;

    // Takes the panel sprites and the page buttons from `gui`; the font and the string table (item names) stay
    // the caller's and must outlive the bag. Any of them may be null.
    void Load(ResourceManager* gui, Font* font, StringTable* strings);
    // The slide, then (while shown) the items and the page buttons.
    void Update(const Vector2& mouse, float dt);
    // The background, the frame, the page buttons and the items in their slots (items flying in are not drawn).
    void Render();
    // The taken item drawn at `point` (the mouse plus the cursor offset).
    void RenderTaken(const Vector2& point);
    // The name plate of the item under the mouse.
    void RenderOverlay();

    // A press at `point`: takes an item, or turns a page. True when the bag took the press.
    bool OnClick(const Vector2& point);
    // Scrolls one slot (delta > 0 to earlier items) while `point` is in the client rectangle, nothing moves and
    // no item is on the cursor.
    void OnMouseWheel(int delta, const Vector2& point);

    // Mode 0 an ordinary item, 1 an item that has flown in, 2 a key put on the cursor. An item or part that would
    // take the bag past MAX_SAVED_BAG_ENTRIES entries is not added (a log line says so).
    void AddObject(const std::string& name, bool playSound, int mode);
    // The entries a save file writes for the bag as it is (an item with parts one per part collected).
    std::size_t CountSavedEntries() const;
    // Adds the names in order as AddObject(name, false, 0) would one by one (parts join their items, the row
    // ends where those adds leave it), in time linear in the names: the save file's items.
    void AddObjects(const std::vector<std::string>& names);
    // Adds the key and puts it on the cursor.
    void SetKeyOnMouse(const std::string& name);
    // Removes the first item of that name (a name not in the bag removes nothing).
    void RemoveItem(const std::string& name);
    // The taken item missed: a key on the cursor leaves the bag, an ordinary item flies back to its slot from
    // `point` with the particle effect `effectName` (none when empty).
    void OnMissClick(const std::string& takenName, const Vector2& point, const std::string& effectName);
    void ClearItems();

    // Compares with the items' names (a record's name for items collected in parts).
    bool HasItem(const std::string& name) const;
    bool IsItemTaken() const;
    // The name of the first taken item whose name differs from `other`; "none" when there is none.
    std::string GetTakenName(const std::string& other = "none") const;
    // The item of that name leaves the cursor and goes back to its slot.
    void ReleaseItem(const std::string& name);
    // After a press took a new item while `previousName` was on the cursor: the previous item goes back, so only
    // one item is ever on the cursor.
    void ExchangeTaken(const std::string& previousName);
    // The first item that is taken or moving, or null (valid until the bag changes).
    const BagItem* GetActiveItem() const;
    // The state of the active item (2: a key on the cursor), -1 without one.
    int GetActiveItemState() const;
    // The taken or moving item wobbles for this frame.
    void EnablePulseKey();
    bool IsAnyItemMoving() const;

    // The screen position of the slot the next item takes (`next`: one further); the row scrolls to show it.
    Vector2 GetTargetSlotPosition(bool next);
    // Sets the state of the first item whose name or one of whose part names is `name` and whose state differs,
    // so that of two entries of one name the second still lands after the first has.
    void SetItemStateByName(const std::string& name, int state);

    // Slide states: 0 hidden, 1 sliding in, 2 shown, 3 sliding out.
    void StartSlide(int state, float duration);
    int GetSlideState() const { return m_slideState; }
    // 1 selects the damaged look.
    void SetAge(int age);
    int GetAge() const { return m_age; }

    // The bag's items in order as the save file writes them (keys on the cursor are left out by the writer).
    std::vector<SavedItem> GetItems() const;
    int GetItemCount() const { return static_cast<int>(m_items.size()); }
    // Valid until the bag changes; null past the end.
    const BagItem* GetItem(int index) const;

    const Vector2& GetPosition() const { return m_position; }
    const Rect& GetClientRect() const { return m_client; }
    // The panel sprite (the mini-game tip bar draws it); owned by the GUI resources, may be null.
    Sprite* GetBarSprite() const { return m_panelSprite; }
    // The item pictures' resource manager, null when pictures are files.
    ResourceManager* GetItemResources() const { return m_itemResources.get(); }
    int GetKeysInPage() const { return m_keysInPage; }
    const Vector2& GetSlotPosition(int slot) const;
    bool IsKeyOnMouse() const { return m_keyOnMouse; }

private:
    void ScrollToEarlier();
    void ScrollToLater();
    // Moves every item `slots` slots (positive: towards later positions), whatever lies past the page.
    void ShiftRow(int slots);
    // Scrolls so that slot index `index` is on the page and returns the slot it is then in.
    int SlotForNext(int index);
    bool InPage(const BagItem& item) const;
    void MoveBy(const Vector2& delta);
    BagItem* FindByName(const std::string& name);

    std::unique_ptr<ResourceManager> m_itemResources;
    ResourceManager* m_gui = nullptr;
    StringTable* m_strings = nullptr;
    Font* m_font = nullptr;
    std::unique_ptr<PageButton> m_firstButton;
    std::unique_ptr<PageButton> m_secondButton;
    Sprite* m_backSprite = nullptr;
    Sprite* m_backDamageSprite = nullptr;
    Sprite* m_frameSprite = nullptr;
    Sprite* m_panelSprite = nullptr;
    Vector2 m_upPosition;
    Vector2 m_position;
    Vector2 m_downPosition;
    Rect m_client;
    std::string m_backName, m_backDamageName, m_frameName, m_panelName;
    float m_step = 0.0f;
    float m_elapsed = 0.0f;
    float m_duration = 0.0f;
    float m_deltaName = 0.0f;
    int m_keysInPage = 1;
    int m_slideState = 2;
    bool m_keyOnMouse = false;
    int m_age = 0;
    Vector2 m_mouse;
    std::vector<Vector2> m_slots;
    std::vector<std::unique_ptr<BagItem>> m_items;
    std::vector<std::unique_ptr<ItemRecord>> m_records;
};

// Reads the description table "ItemPanel" on top of the stack; null when a key is missing or of the wrong kind.
std::unique_ptr<ItemPanel> LuaToItemPanel(lua_State* state);

} // namespace gui
