#include "gui/ItemPanel.h"

#include "gui/BagItem.h"
#include "gui/ItemRecord.h"
#include "gui/PageButton.h"
#include "media/ResourceManager.h"

namespace gui {

ItemPanel::ItemPanel(const Vector2& upPosition, const Vector2& downPosition, const Vector2& clientPosition,
                     const Vector2& clientSize, const Vector2&, const Vector2&, int keysInPage,
                     const std::string& backName, const std::string& backDamageName, const std::string&,
                     const std::string&, const std::string& frameName, const std::string& panelName,
                     const std::string&, std::vector<SavedItem> partsKey, float deltaName)
    : m_upPosition(upPosition), m_position(upPosition), m_downPosition(downPosition),
      m_client(clientPosition, clientSize.x, clientSize.y), m_backName(backName), m_backDamageName(backDamageName),
      m_frameName(frameName), m_panelName(panelName), m_deltaName(deltaName), m_keysInPage(keysInPage) {
    for (auto& record : partsKey) m_records.push_back(std::make_unique<ItemRecord>(record.name, record.parts));
}

ItemPanel::~ItemPanel() = default;

void ItemPanel::Load(ResourceManager* gui, Font* font, StringTable* strings) {
    m_gui = gui;
    m_font = font;
    m_strings = strings;
}
void ItemPanel::Update(const Vector2& mouse, float) { m_mouse = mouse; }
void ItemPanel::Render() {}
void ItemPanel::RenderTaken(const Vector2&) {}
void ItemPanel::RenderOverlay() {}
bool ItemPanel::OnClick(const Vector2&) { return false; }
void ItemPanel::OnMouseWheel(int, const Vector2&) {}
void ItemPanel::AddObject(const std::string&, bool, int) {}
void ItemPanel::SetKeyOnMouse(const std::string&) {}
void ItemPanel::RemoveItem(const std::string&) {}
void ItemPanel::OnMissClick(const std::string&, const Vector2&, const std::string&) {}
void ItemPanel::ClearItems() { m_items.clear(); }
bool ItemPanel::HasItem(const std::string&) const { return false; }
bool ItemPanel::IsItemTaken() const { return false; }
std::string ItemPanel::GetTakenName(const std::string&) const { return "none"; }
void ItemPanel::ReleaseItem(const std::string&) {}
void ItemPanel::ExchangeTaken(const std::string&) {}
const BagItem* ItemPanel::GetActiveItem() const { return nullptr; }
int ItemPanel::GetActiveItemState() const { return -1; }
void ItemPanel::EnablePulseKey() {}
bool ItemPanel::IsAnyItemMoving() const { return false; }
Vector2 ItemPanel::GetTargetSlotPosition(bool) { return m_position; }
void ItemPanel::SetItemStateByName(const std::string&, int) {}
void ItemPanel::StartSlide(int state, float duration) {
    m_slideState = state;
    m_duration = duration;
    m_elapsed = 0.0f;
}
void ItemPanel::SetAge(int age) { m_age = age; }
std::vector<SavedItem> ItemPanel::GetItems() const { return {}; }
const BagItem* ItemPanel::GetItem(int) const { return nullptr; }
const Vector2& ItemPanel::GetSlotPosition(int) const { return m_position; }
void ItemPanel::ScrollToEarlier() {}
void ItemPanel::ScrollToLater() {}
void ItemPanel::MoveBy(const Vector2&) {}
BagItem* ItemPanel::FindByName(const std::string&) { return nullptr; }

std::unique_ptr<ItemPanel> LuaToItemPanel(lua_State*) { return nullptr; }

} // namespace gui
