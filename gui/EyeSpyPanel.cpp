#include "gui/EyeSpyPanel.h"

#include "gui/EyeSpyString.h"

namespace gui {

EyeSpyPanel::EyeSpyPanel(const Vector2& position, const Vector2& downPosition, const Vector2& fieldSize,
                         const Vector2& fieldPos, const ColorRGB& startColor, const ColorRGB& constructColor,
                         const ColorRGB& finalColor, float textSize, int columns, int rows,
                         const std::string& textureName, const std::string& textureDamageName, float completeWait,
                         const ColorRGB& mgPanelColorText)
    : m_position(position), m_home(position), m_down(downPosition), m_fieldSize(fieldSize), m_fieldPos(fieldPos),
      m_startColor(startColor), m_constructColor(constructColor), m_finalColor(finalColor),
      m_mgPanelColorText(mgPanelColorText), m_textSize(textSize), m_columns(columns), m_rows(rows),
      m_textureName(textureName), m_textureDamageName(textureDamageName), m_completeWait(completeWait) {}

EyeSpyPanel::~EyeSpyPanel() = default;

void EyeSpyPanel::Load(ResourceManager*, Font* font, StringTable*) { m_font = font; }
void EyeSpyPanel::Update(const Vector2&, float) {}
void EyeSpyPanel::Render() {}
bool EyeSpyPanel::AddString(const std::wstring&, const std::string&, int, int) { return false; }
void EyeSpyPanel::RemoveString(const std::wstring&, const std::string&) {}
void EyeSpyPanel::CompleteString(const std::wstring&, const ISpyRemoveDesc&, const Vector2&) {}
void EyeSpyPanel::Clear() { m_entries.clear(); }
void EyeSpyPanel::SetSlideState(int state, float duration) {
    m_slideState = state;
    m_duration = duration;
}
const EyeSpyString* EyeSpyPanel::GetEntry(int) const { return nullptr; }
const Vector2& EyeSpyPanel::GetSlot(int) const { return m_position; }
void EyeSpyPanel::Layout() {}
void EyeSpyPanel::ApplyColourMode(EyeSpyString&, int) {}
EyeSpyString* EyeSpyPanel::Find(const std::wstring&) { return nullptr; }

std::unique_ptr<EyeSpyPanel> LuaToEyeSpyPanel(lua_State*) { return nullptr; }

} // namespace gui
