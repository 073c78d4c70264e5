// The item bag: a row of N visible slots over a list of items that may reach past either end of the page. Each
// item keeps its slot index (negative or N and above while it lies outside the page) and its screen position;
// scrolling moves every item one slot step at a time. The row slides in and out with the in-game panel.

#include "gui/ItemPanel.h"

#include "actions/Actions.h"
#include "gui/BagItem.h"
#include "gui/ItemRecord.h"
#include "gui/PageButton.h"
#include "luaVM/LuaReaders.h"
#include "media/ResourceManager.h"
#include "media/Sprite.h"
#include "platform/engine/Engine.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

namespace gui {

namespace {

// A ManagerItem of this value means item pictures come from files, and GetTakenName returns it
// when no other item is taken.
constexpr const char* NONE = "none";
constexpr std::uint32_t FAINT = 0x64FFFFFFu;

// At most one slot per pixel across the 1024-pixel screen: more could never be shown.
constexpr int MAX_KEYS_IN_PAGE = 1024;

// Counts up to the cap pass, with 0 or negatives raised to 1 so the slot step never divides by
// zero. Larger counts are logged and capped, so 2000 becomes 1024.
int BoundKeysInPage(int keys) {
    if (keys <= MAX_KEYS_IN_PAGE) return std::max(1, keys);
    if (Engine* engine = EngineRef().get())
        engine->System_Log("ItemPanel: NumKeysInPage %d is more than the screen can show, using %d", keys,
                           MAX_KEYS_IN_PAGE);
    return MAX_KEYS_IN_PAGE;
}

// Looks the sprite up in the GUI resources and centres its hot spot so RenderAt puts its middle on
// the point. A null manager or an unknown name gives null.
Sprite* CentredSprite(ResourceManager* gui, const std::string& name) {
    Sprite* sprite = gui ? gui->GetSprite(name.c_str()) : nullptr;
    if (sprite) sprite->SetHotSpot(sprite->GetWidth() * 0.5f, sprite->GetHeight() * 0.5f);
    return sprite;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// Construction and drawing
// ---------------------------------------------------------------------------------------------------------------

ItemPanel::ItemPanel(const Vector2& upPosition, const Vector2& downPosition, const Vector2& clientPosition,
                     const Vector2& clientSize, const Vector2& firstButtonPosition,
                     const Vector2& secondButtonPosition, int keysInPage, const std::string& backName,
                     const std::string& backDamageName, const std::string& buttonName,
                     const std::string& buttonPressName, const std::string& frameName, const std::string& panelName,
                     const std::string& managerItem, std::vector<SavedItem> partsKey, float deltaName)
    : m_firstButton(std::make_unique<PageButton>(PageButton::MODE_FIRST, firstButtonPosition, buttonName,
                                                 buttonPressName)),
      m_secondButton(std::make_unique<PageButton>(PageButton::MODE_SECOND, secondButtonPosition, buttonName,
                                                  buttonPressName)),
      m_upPosition(upPosition), m_position(upPosition), m_downPosition(downPosition),
      m_client(clientPosition, clientSize.x, clientSize.y), m_backName(backName), m_backDamageName(backDamageName),
      m_frameName(frameName), m_panelName(panelName), m_deltaName(deltaName),
      m_keysInPage(BoundKeysInPage(keysInPage)) {
    // Only a real manager name makes a resource manager; with "none" the pointer stays null and
    // pictures are loaded from files.
    if (managerItem != NONE) m_itemResources = std::make_unique<ResourceManager>(managerItem.c_str());
    // The slots split the client width evenly and sit at the centre of each share. A client
    // centred at x 512 and 400 wide with 4 slots gives a step of 100 and slot centres 362, 462,
    // 562 and 662, all at the client's y.
    m_step = clientSize.x / static_cast<float>(m_keysInPage);
    const float left = clientPosition.x - clientSize.x * 0.5f + m_step * 0.5f;
    for (int i = 0; i < m_keysInPage; ++i)
        m_slots.emplace_back(left + static_cast<float>(i) * m_step, clientPosition.y);
    // One record per item collected in parts, holding its name and part names; items find their
    // record by part name.
    for (auto& record : partsKey) m_records.push_back(std::make_unique<ItemRecord>(record.name, record.parts));
}

ItemPanel::~ItemPanel() = default;

void ItemPanel::Load(ResourceManager* gui, Font* font, StringTable* strings) {
    // The pointers are kept, not owned. The sources handed to new items are built from them when
    // the item is added, so items added before Load get null sources.
    m_gui = gui;
    m_font = font;
    m_strings = strings;
    m_backSprite = CentredSprite(gui, m_backName);
    m_backDamageSprite = CentredSprite(gui, m_backDamageName);
    m_frameSprite = CentredSprite(gui, m_frameName);
    m_panelSprite = CentredSprite(gui, m_panelName);
    // The page buttons take their own sprites from the same manager.
    m_firstButton->Load(gui);
    m_secondButton->Load(gui);
}

bool ItemPanel::InPage(const BagItem& item) const { return item.slot >= 0 && item.slot < m_keysInPage; }

void ItemPanel::Render() {
    // The damaged background is used only at age 1 and when its sprite was found; otherwise the
    // plain one is drawn.
    Sprite* back = m_age == 1 && m_backDamageSprite ? m_backDamageSprite : m_backSprite;
    if (back) back->RenderAt(m_position);
    if (m_panelSprite) m_panelSprite->RenderAt(m_position);
    if (m_frameSprite)
        for (const Vector2& slot : m_slots) m_frameSprite->RenderAt(slot);
    // Items scrolled off the page are skipped unless they report moving, so an item travelling to
    // or from a hidden slot stays visible.
    for (auto& item : m_items)
        if (InPage(*item) || item->IsMoving()) item->Render();
    m_firstButton->Render();
    m_secondButton->Render();
}

void ItemPanel::RenderTaken(const Vector2& point) {
    // Only the first taken item is drawn; OnClick and SetKeyOnMouse release any other before
    // taking one.
    for (auto& item : m_items)
        if (item->taken) {
            item->RenderAt(point);
            return;
        }
}

void ItemPanel::RenderOverlay() {
    // Names the first hovered item on the page, skipping one still flying in; the plate is offset
    // by the DeltaName distance.
    for (auto& item : m_items)
        if (item->IsHover() && InPage(*item) && item->state != BagItem::STATE_FLYING_IN) {
            item->RenderName(m_deltaName);
            return;
        }
}

// ---------------------------------------------------------------------------------------------------------------
// Frame, slide and input
// ---------------------------------------------------------------------------------------------------------------

void ItemPanel::MoveBy(const Vector2& delta) {
    // Items, slots, the client rectangle and both buttons move by the same delta, so scroll
    // offsets and hit tests stay aligned with the sliding panel. The caller updates m_position
    // itself.
    for (auto& item : m_items) item->Shift(delta);
    for (Vector2& slot : m_slots) slot += delta;
    m_client = Rect(m_client.x1 + delta.x, m_client.y1 + delta.y, m_client.x2 + delta.x, m_client.y2 + delta.y);
    m_firstButton->Move(delta);
    m_secondButton->Move(delta);
}

void ItemPanel::Update(const Vector2& mouse, float dt) {
    m_mouse = mouse;
    // State 1 slides from the down position to the up one and ends shown (2); state 3 slides back
    // and ends hidden (0). With a duration of 0.5 and 0.25 elapsed, k is 0.5 and the panel stands
    // midway. Elapsed grows after use, so the first step lands on the start position.
    if (m_slideState == 1 || m_slideState == 3) {
        const Vector2& from = m_slideState == 1 ? m_downPosition : m_upPosition;
        const Vector2& to = m_slideState == 1 ? m_upPosition : m_downPosition;
        Vector2 next;
        // The end is tested before dividing, so a slide of no duration ends at once.
        if (m_elapsed >= m_duration) {
            next = to;
            m_slideState = m_slideState == 1 ? 2 : 0;
            m_elapsed = 0.0f;
        } else {
            const float k = m_elapsed / m_duration;
            next = from * (1.0f - k) + to * k;
            m_elapsed += dt;
        }
        // Moving by the difference from the current position, rather than setting places, keeps
        // each item's scrolled offset.
        const Vector2 delta = next - m_position;
        m_position = next;
        MoveBy(delta);
    } else if (m_slideState == 2) {
        // Items and page buttons update only while the panel is fully shown; while sliding or
        // hidden they are frozen.
        for (auto& item : m_items) item->Update(dt, mouse);
        m_firstButton->Update(mouse);
        m_secondButton->Update(mouse);
    }
}

bool ItemPanel::OnClick(const Vector2& point) {
    // Any press inside the client rectangle is consumed, even one that hits no item.
    if (m_client.TestPoint(point)) {
        for (auto& item : m_items) {
            // Only an item that is not taken, not moving, complete, not flying in, on the page and
            // under the point can be taken.
            if (item->taken || item->IsMoving() || !item->IsComplete() || item->state == BagItem::STATE_FLYING_IN ||
                !InPage(*item) || !item->Contains(point))
                continue;
            // Only one item is ever on the cursor: the one taken before goes back.
            for (auto& other : m_items)
                if (other->taken) other->Release();
            item->Take();
            actions::PlayEffectSound("takeIt.ogg", false);
            // The flag blocks wheel scrolling until the item is released, removed or misses.
            m_keyOnMouse = true;
            break;
        }
        return true;
    }
    // Page buttons do nothing while any item moves, so a scroll never shifts an item mid-flight.
    if (m_firstButton->IsPressed() && !IsAnyItemMoving()) {
        ScrollToEarlier();
        actions::PlayEffectSound("ItemPanelClick.ogg", false);
        return true;
    }
    if (m_secondButton->IsPressed() && !IsAnyItemMoving()) {
        ScrollToLater();
        actions::PlayEffectSound("ItemPanelClick.ogg", false);
        return true;
    }
    return false;
}

void ItemPanel::OnMouseWheel(int delta, const Vector2& point) {
    if (!m_client.TestPoint(point) || IsAnyItemMoving() || m_keyOnMouse) return;
    // A delta of 0 falls to the else branch and scrolls later.
    if (delta > 0)
        ScrollToEarlier();
    else
        ScrollToLater();
}

// ---------------------------------------------------------------------------------------------------------------
// Scrolling
// ---------------------------------------------------------------------------------------------------------------

void ItemPanel::ShiftRow(int slots) {
    // Changes the slot index and the screen position by the same number of steps, so the two stay
    // consistent.
    for (auto& item : m_items) {
        item->slot += slots;
        item->Shift(Vector2(m_step * static_cast<float>(slots), 0.0f));
    }
}

void ItemPanel::ScrollToEarlier() {
    // Items hold consecutive slots in list order, so the front item alone tells whether anything
    // lies left of the page.
    if (!m_items.empty() && m_items.front()->slot < 0) ShiftRow(1);
}

void ItemPanel::ScrollToLater() {
    // Likewise the back item alone tells whether anything lies at or past the last slot.
    if (!m_items.empty() && m_items.back()->slot >= m_keysInPage) ShiftRow(-1);
}

// Shifts the existing row so that the index lands on the page edge. With 5 slots and index 7, the
// row moves by -3 and 4 is returned; with index -2, it moves by 2 and 0 is returned.
int ItemPanel::SlotForNext(int index) {
    if (index < 0) {
        ShiftRow(-index);
        return 0;
    }
    if (index >= m_keysInPage) {
        ShiftRow(m_keysInPage - 1 - index);
        return m_keysInPage - 1;
    }
    return index;
}

// ---------------------------------------------------------------------------------------------------------------
// Adding, removing, taking
// ---------------------------------------------------------------------------------------------------------------

std::size_t ItemPanel::CountSavedEntries() const {
    std::size_t entries = 0;
    for (const auto& item : m_items) {
        // A key on the cursor takes no entry. An item with a record counts each collected part, so
        // one with three parts in plus two plain items make 5.
        if (item->state == BagItem::STATE_KEY_ON_MOUSE) continue;
        entries += item->HasRecord() ? item->GetCollectedParts().size() : 1;
    }
    return entries;
}

void ItemPanel::AddObject(const std::string& name, bool playSound, int mode) {
    BagItemSources sources{m_itemResources.get(), m_gui, m_strings, m_font};
    // Every item or part the bag takes is one entry of the save file, which gives back as many as it can hold.
    if (mode != BagItem::STATE_KEY_ON_MOUSE && CountSavedEntries() >= MAX_SAVED_BAG_ENTRIES) {
        if (Engine* engine = EngineRef().get())
            engine->System_Log("The bag holds %zu items and parts, as many as a save file keeps; '%s' is not added",
                               MAX_SAVED_BAG_ENTRIES, name.c_str());
        return;
    }
    if (mode != BagItem::STATE_KEY_ON_MOUSE) {
        // A part of an item already in the bag raises its counter and brings it into view.
        for (auto& item : m_items) {
            // The first item whose record lists the name takes it as a part; the loops scroll one
            // slot at a time until that item is on the page.
            if (!item->HasRecord() || item->GetRecord()->FindPart(name) < 0) continue;
            item->AddPart(name);
            while (item->slot >= m_keysInPage) ShiftRow(-1);
            while (item->slot < 0) ShiftRow(1);
            if (playSound) actions::PlayEffectSound("TakeIt6.ogg", false);
            return;
        }
    }
    const ItemRecord* record = nullptr;
    int partIndex = 0;
    if (mode != BagItem::STATE_KEY_ON_MOUSE)
        for (auto& candidate : m_records) {
            partIndex = candidate->FindPart(name);
            if (partIndex >= 0) {
                record = candidate.get();
                break;
            }
        }
    // Without a record, partIndex still holds the last negative FindPart result, so it is reset.
    if (!record) partIndex = 0;
    // A key put on the cursor takes the next slot like any item, so it never shares a slot with another.
    const int slot = m_items.empty() ? 0 : SlotForNext(m_items.back()->slot + 1);
    // The position is read after SlotForNext has scrolled, so it is a page slot's position.
    auto item = std::make_unique<BagItem>(m_slots[slot], name, slot, record, partIndex, mode, sources);
    // A key on the cursor gets neither the sound nor the grow-in.
    if (mode != BagItem::STATE_KEY_ON_MOUSE) {
        if (playSound) actions::PlayEffectSound("TakeIt6.ogg", false);
        item->StartGrowIn();
    }
    m_items.push_back(std::move(item));
}

void ItemPanel::AddObjects(const std::vector<std::string>& names) {
    BagItemSources sources{m_itemResources.get(), m_gui, m_strings, m_font};
    // Item i lies at slot i + offset. New items are made where the row stands now (offset `start`); the scrolls
    // that adding them one by one would make are only counted, and the row moves once at the end.
    const int start = m_items.empty() ? 0 : m_items.front()->slot;
    int offset = start;
    const int lastSlot = m_keysInPage - 1;
    // Mirrors SlotForNext without moving anything. With 4 slots, an empty bag and six names, index
    // 4 would lie at slot 4 and offset drops to -1, then index 5 drops it to -2. The row finally
    // shifts by -2, leaving slots -2 through 3.
    const auto bringIntoView = [&offset, lastSlot](int index) {
        const int slot = index + offset;
        if (slot > lastSlot) offset -= slot - lastSlot;
        if (slot < 0) offset -= slot;
    };
    // Part name -> the first item in the bag whose record lists it, and the first record that lists it.
    std::unordered_map<std::string, std::size_t> owners;
    // emplace keeps an existing key, so the first item listing a part stays its owner, as
    // AddObject's search from the front would find.
    const auto noteOwner = [&owners](const BagItem& item, std::size_t index) {
        if (item.HasRecord())
            for (const std::string& part : item.GetRecord()->GetParts()) owners.emplace(part, index);
    };
    for (std::size_t i = 0; i < m_items.size(); ++i) noteOwner(*m_items[i], i);
    std::unordered_map<std::string, std::pair<const ItemRecord*, int>> records;
    // Likewise the first record listing a part wins, paired with that part's index in it.
    for (const auto& record : m_records)
        for (std::size_t part = 0; part < record->GetParts().size(); ++part)
            records.emplace(record->GetParts()[part], std::make_pair(record.get(), static_cast<int>(part)));

    for (const std::string& name : names) {
        if (const auto owner = owners.find(name); owner != owners.end()) {
            m_items[owner->second]->AddPart(name);
            // A joined part changes only the counted offset, as AddObject's scrolling loops would.
            bringIntoView(static_cast<int>(owner->second));
            continue;
        }
        const auto found = records.find(name);
        const ItemRecord* record = found == records.end() ? nullptr : found->second.first;
        const int partIndex = found == records.end() ? 0 : found->second.second;
        const int index = static_cast<int>(m_items.size());
        bringIntoView(index);
        // Slots and positions use the row as it stands (start), not the counted offset; the final
        // ShiftRow applies the difference to every item at once.
        const int slot = index + start;
        // Positions are measured from page slot 0, so an index past the page lies off to the right
        // until the shift.
        const Vector2 position(m_slots[0].x + static_cast<float>(slot) * m_step, m_slots[0].y);
        auto item = std::make_unique<BagItem>(position, name, slot, record, partIndex, 0, sources);
        item->StartGrowIn();
        // New items register their parts so later names in the list join them.
        noteOwner(*item, m_items.size());
        m_items.push_back(std::move(item));
    }
    // Nothing moves when the counted offset ended where the row started.
    if (offset != start) ShiftRow(offset - start);
}

void ItemPanel::SetKeyOnMouse(const std::string& name) {
    // In key mode AddObject always appends, so back() below is the new key.
    AddObject(name, false, BagItem::STATE_KEY_ON_MOUSE);
    for (auto& item : m_items)
        if (item->taken) item->Release();
    m_items.back()->Take();
    m_keyOnMouse = true;
}

BagItem* ItemPanel::FindByName(const std::string& name) {
    for (auto& item : m_items)
        if (item->GetName() == name) return item.get();
    return nullptr;
}

void ItemPanel::RemoveItem(const std::string& name) {
    // Only the first item of that name is removed.
    auto found = std::find_if(m_items.begin(), m_items.end(), [&](auto& item) { return item->GetName() == name; });
    if (found == m_items.end()) return;
    // The items after it move one slot towards the start, closing the gap.
    for (auto later = found + 1; later != m_items.end(); ++later) {
        (*later)->slot -= 1;
        (*later)->Shift(Vector2(-m_step, 0.0f));
    }
    // After erasing, slots stay consecutive in list order. In the loop below, with 4 slots and
    // items at -2 through 2 after removal, one shift gives -1 through 3 and the loop stops as the
    // last item reaches slot 3.
    m_items.erase(found);
    // Cleared whichever item was removed, taken or not.
    m_keyOnMouse = false;
    // Items hidden to the left come back to fill the page.
    while (!m_items.empty() && m_items.back()->slot < m_keysInPage - 1 && m_items.front()->slot < 0) ShiftRow(1);
}

void ItemPanel::OnMissClick(const std::string& takenName, const Vector2& point, const std::string& effectName) {
    BagItem* item = FindByName(takenName);
    if (!item) return;
    // A key on the cursor leaves the bag instead of flying back.
    if (item->state == BagItem::STATE_KEY_ON_MOUSE) {
        RemoveItem(takenName);
        return;
    }
    item->FlyTo(point, effectName);
    m_keyOnMouse = false;
    actions::PlayEffectSound("MissItem.ogg", false);
}

void ItemPanel::ClearItems() {
    // The items are destroyed; records and slots stay.
    m_items.clear();
    m_keyOnMouse = false;
}

bool ItemPanel::HasItem(const std::string& name) const {
    return std::any_of(m_items.begin(), m_items.end(), [&](auto& item) { return item->GetName() == name; });
}

bool ItemPanel::IsItemTaken() const {
    return std::any_of(m_items.begin(), m_items.end(), [](auto& item) { return item->taken; });
}

std::string ItemPanel::GetTakenName(const std::string& other) const {
    // With the default, any taken item except one named "none" is found.
    for (auto& item : m_items)
        if (item->taken && item->GetName() != other) return item->GetName();
    return NONE;
}

void ItemPanel::ReleaseItem(const std::string& name) {
    for (auto& item : m_items)
        if (item->taken && item->GetName() == name) {
            item->Release();
            break;
        }
    // The flag clears even when no taken item has that name.
    m_keyOnMouse = false;
}

void ItemPanel::ExchangeTaken(const std::string& previousName) {
    // Only when another item is on the cursor now does the previous one go back.
    if (previousName == NONE || GetTakenName(previousName) == NONE) return;
    // Releases only the first taken item with the previous name.
    for (auto& item : m_items)
        if (item->taken && item->GetName() == previousName) {
            item->Release();
            return;
        }
}

const BagItem* ItemPanel::GetActiveItem() const {
    // Taken and moving items count alike; the first in list order wins.
    for (auto& item : m_items)
        if (item->taken || item->IsMoving()) return item.get();
    return nullptr;
}

int ItemPanel::GetActiveItemState() const {
    const BagItem* item = GetActiveItem();
    return item ? item->state : -1;
}

void ItemPanel::EnablePulseKey() {
    for (auto& item : m_items)
        if (item->taken || item->IsMoving()) {
            // Only the first such item is marked.
            item->wobble = true;
            return;
        }
}

bool ItemPanel::IsAnyItemMoving() const {
    return std::any_of(m_items.begin(), m_items.end(), [](auto& item) { return item->IsMoving(); });
}

Vector2 ItemPanel::GetTargetSlotPosition(bool next) {
    // An empty bag uses slot 0 without scrolling. Otherwise the last item's slot, or the one after
    // it when `next`, is scrolled onto the page first: with 4 slots and the last item at 3, `next`
    // shifts the row by -1 and returns slot 3's position.
    if (m_items.empty()) return m_slots[0];
    const int last = m_items.back()->slot;
    return m_slots[SlotForNext(next ? last + 1 : last)];
}

void ItemPanel::SetItemStateByName(const std::string& name, int state) {
    for (auto& item : m_items) {
        // Items already in the state are skipped. A match is the item's name, its own name, or any
        // part it has collected.
        if (item->state == state) continue;
        const auto& parts = item->GetCollectedParts();
        if (item->GetName() == name || item->GetOwnName() == name ||
            std::find(parts.begin(), parts.end(), name) != parts.end()) {
            item->state = state;
            return;
        }
    }
}

void ItemPanel::StartSlide(int state, float duration) {
    // States outside 0..3 are ignored. States 0 and 2 rest, so Update never reads the duration for
    // them; states 1 and 3 slide from their fixed starting end, not from where the panel stands.
    if (state < 0 || state > 3) return;
    m_slideState = state;
    m_duration = duration;
    m_elapsed = 0.0f;
}

void ItemPanel::SetAge(int age) {
    m_age = age;
    // Both page buttons get the same age.
    m_firstButton->SetAge(age);
    m_secondButton->SetAge(age);
}

std::vector<SavedItem> ItemPanel::GetItems() const {
    std::vector<SavedItem> items;
    for (auto& item : m_items) {
        SavedItem saved;
        saved.name = item->GetName();
        // Parts are written only for items with a record; keys on the cursor are still included
        // here with their state.
        if (item->HasRecord()) saved.parts = item->GetCollectedParts();
        saved.state = item->state;
        items.push_back(std::move(saved));
    }
    return items;
}

const BagItem* ItemPanel::GetItem(int index) const {
    // Negative indexes and indexes past the end give null.
    return index >= 0 && index < GetItemCount() ? m_items[static_cast<std::size_t>(index)].get() : nullptr;
}

const Vector2& ItemPanel::GetSlotPosition(int slot) const {
    // Out-of-range slots clamp to the page: with 4 slots, -3 gives slot 0 and 6 gives slot 3.
    return m_slots[static_cast<std::size_t>(std::clamp(slot, 0, m_keysInPage - 1))];
}

// ---------------------------------------------------------------------------------------------------------------
// Description reader
// ---------------------------------------------------------------------------------------------------------------

std::unique_ptr<ItemPanel> LuaToItemPanel(lua_State* state) {
    // The description table must be on top of the stack; every field is read from index -1.
    if (!IsLuaTable(state, -1)) return nullptr;
    Vector2 up, client, down, size, first, second;
    int keys = 0;
    std::string back, backDamage, button, buttonPress, frame, panel, manager;
    float deltaName = 0.0f;
    std::vector<SavedItem> parts;
    // Every field is required: the first missing or mistyped one ends the chain and yields null.
    // ButtonNextKeyPosition places the first page button and ButtonPrevKeyPosition the second.
    if (!(GetLuaField(state, -1, "PositionOnScreen", up) && GetLuaField(state, -1, "ClientPosition", client) &&
          GetLuaField(state, -1, "DownPosition", down) && GetLuaField(state, -1, "ClientSize", size) &&
          GetLuaField(state, -1, "ButtonNextKeyPosition", first) &&
          GetLuaField(state, -1, "ButtonPrevKeyPosition", second) && GetLuaField(state, -1, "NumKeysInPage", keys) &&
          GetLuaField(state, -1, "TextureBackName", back) &&
          GetLuaField(state, -1, "TextureBackNameDamage", backDamage) &&
          GetLuaField(state, -1, "TextureButtonName", button) &&
          GetLuaField(state, -1, "TextureButtonNamePress", buttonPress) &&
          GetLuaField(state, -1, "TextureFrameName", frame) && GetLuaField(state, -1, "TexturePanelName", panel) &&
          GetLuaField(state, -1, "DeltaName", deltaName) &&
          GetLuaField(state, -1, "partsKey", parts,
                      [](lua_State* top, std::vector<SavedItem>& out) {
                          // partsKey is a list of records, each read by LuaToSavedItem.
                          return GetLuaRecordList(top, -1, out, LuaToSavedItem);
                      }) &&
          GetLuaField(state, -1, "ManagerItem", manager)))
        return nullptr;
    if (keys < 1) {
        // The slot step divides by the number of slots; a page of none is a broken description.
        if (Engine* engine = EngineRef().get()) engine->System_Log("ItemPanel: NumKeysInPage must be at least 1");
        return nullptr;
    }
    // The constructor takes the down position before the client position, so the order differs
    // from the reading order above.
    return std::make_unique<ItemPanel>(up, down, client, size, first, second, keys, back, backDamage, button,
                                       buttonPress, frame, panel, manager, std::move(parts), deltaName);
}

} // namespace gui
