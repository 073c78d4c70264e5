// The EyeSpy list: entries laid out in a grid of cells (row-major), the list's font scale shrunk until the longest
// entry fits one cell, the panel sliding between its home and down positions, and the completion that follows a
// short wait once every entry is done.

#include "gui/EyeSpyPanel.h"

#include "gui/EyeSpyString.h"
#include "scene/TextLayout.h"
#include "luaVM/LuaReaders.h"
#include "media/Font.h"
#include "media/ResourceManager.h"
#include "media/Sprite.h"
#include "platform/engine/Engine.h"

#include <algorithm>

namespace gui {

namespace {

// Passed to PrintfBox as the alignment of every entry inside its cell.
constexpr int ALIGN_CENTRE_BOX = 10;
// Each step of Layout's shrinking lowers the font scale by this much.
constexpr float SCALE_STEP = 0.01f;
// The shrinking stops here, so a cell that nothing fits in cannot keep it going for ever.
constexpr float SCALE_MIN = 0.01f;

// Centring the hot spot lets Render place the background by its centre at m_position. The result
// is null when gui is null or the sprite is missing.
Sprite* CentredSprite(ResourceManager* gui, const std::string& name) {
    Sprite* sprite = gui ? gui->GetSprite(name.c_str()) : nullptr;
    if (sprite) sprite->SetHotSpot(sprite->GetWidth() * 0.5f, sprite->GetHeight() * 0.5f);
    return sprite;
}

// Nothing is logged when no engine is running.
void Log(const char* text) {
    if (Engine* engine = EngineRef().get()) engine->System_Log("%s", text);
}

// At most one column per pixel across the 1024 x 768 screen and one row per pixel down it: more could never be
// shown.
constexpr int MAX_COLUMNS = 1024;
constexpr int MAX_ROWS = 768;

// Clamps a grid side to the range 1..most and logs when the description asked for more; for
// example, 2000 columns become 1024.
int BoundGridSide(int count, int most, const char* key) {
    if (count <= most) return std::max(1, count);
    if (Engine* engine = EngineRef().get())
        engine->System_Log("EyeSpyPanel: %s %d is more than the screen can show, using %d", key, count, most);
    return most;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// Construction and drawing
// ---------------------------------------------------------------------------------------------------------------

EyeSpyPanel::EyeSpyPanel(const Vector2& position, const Vector2& downPosition, const Vector2& fieldSize,
                         const Vector2& fieldPos, const ColorRGB& startColor, const ColorRGB& constructColor,
                         const ColorRGB& finalColor, float textSize, int columns, int rows,
                         const std::string& textureName, const std::string& textureDamageName, float completeWait,
                         const ColorRGB& mgPanelColorText)
    : m_position(position), m_home(position), m_down(downPosition), m_fieldSize(fieldSize), m_fieldPos(fieldPos),
      m_startColor(startColor), m_constructColor(constructColor), m_finalColor(finalColor),
      m_mgPanelColorText(mgPanelColorText), m_textSize(textSize),
      m_columns(BoundGridSide(columns, MAX_COLUMNS, "NumberColumns")),
      m_rows(BoundGridSide(rows, MAX_ROWS, "NumberRows")), m_textureName(textureName),
      m_textureDamageName(textureDamageName), m_fontScale(textSize * TEXT_SIZE_UNIT), m_completeWait(completeWait) {
    // Cells split the field evenly: a field 600 wide with 3 columns gives cells 200 wide.
    m_cellWidth = fieldSize.x / static_cast<float>(m_columns);
    m_cellHeight = fieldSize.y / static_cast<float>(m_rows);
    // The field is given by its centre, so its left and top edges lie half its size away.
    const float left = fieldPos.x - fieldSize.x * 0.5f;
    const float top = fieldPos.y - fieldSize.y * 0.5f;
    m_slots.reserve(static_cast<std::size_t>(m_columns) * static_cast<std::size_t>(m_rows));
    // Slot i is in row i / columns and column i % columns. Its x is left + column × cell width,
    // and its y is the middle of its row. For example, a 600 × 300 field centred at (400, 300)
    // with 3 columns and 2 rows puts slot 4 at (300, 375).
    for (int row = 0; row < m_rows; ++row)
        for (int column = 0; column < m_columns; ++column)
            m_slots.emplace_back(left + static_cast<float>(column) * m_cellWidth,
                                 top + (static_cast<float>(row) + 0.5f) * m_cellHeight);
}

EyeSpyPanel::~EyeSpyPanel() = default;

void EyeSpyPanel::Load(ResourceManager* gui, Font* font, StringTable* /*strings*/) {
    m_back = CentredSprite(gui, m_textureName);
    m_backDamage = CentredSprite(gui, m_textureDamageName);
    m_font = font;
}

void EyeSpyPanel::Render() {
    // An age of 1 draws the damaged background; any other age draws the plain one.
    Sprite* back = m_age == 1 ? m_backDamage : m_back;
    if (back) back->RenderAt(m_position);
    const std::size_t shown = std::min(m_entries.size(), m_slots.size());
    if (m_font) {
        for (std::size_t i = 0; i < shown; ++i) {
            const EyeSpyString& entry = *m_entries[i];
            // Each entry prints in its own colour at the list's shared scale.
            FontStyleScope style(m_font, m_fontScale, entry.colour.GetHWColor());
            m_font->PrintfBox(m_slots[i].x - m_cellWidth * 0.5f, m_slots[i].y - m_cellHeight * 0.5f, m_cellWidth,
                              m_cellHeight, ALIGN_CENTRE_BOX, L"%ls", entry.GetShownText().c_str());
        }
        // After the list is printed, the font is set back to scale 1.
        m_font->SetScale(1.0f);
    }
    // Word animations are drawn after all the texts, on top of them.
    for (auto& entry : m_entries) entry->RenderWords();
}

// ---------------------------------------------------------------------------------------------------------------
// Entries
// ---------------------------------------------------------------------------------------------------------------

EyeSpyString* EyeSpyPanel::Find(const std::wstring& text) {
    // Entries are matched by base text, and the first match is returned.
    for (auto& entry : m_entries)
        if (entry->GetBaseText() == text) return entry.get();
    return nullptr;
}

// Only modes 0 and 1 recolour the entry; any other mode leaves its colour and mode as they were.
void EyeSpyPanel::ApplyColourMode(EyeSpyString& entry, int colourMode) {
    if (colourMode == 0) {
        entry.colour = m_startColor;
        entry.colourMode = 0;
    } else if (colourMode == 1) {
        entry.colour = m_constructColor;
        entry.colourMode = 1;
    }
}

bool EyeSpyPanel::AddString(const std::wstring& text, const std::string& key, int addCount, int colourMode) {
    // Any call reopens the completion, so a list that was waiting or already done has to be
    // finished again.
    m_completion = COMPLETE_OPEN;
    if (EyeSpyString* entry = Find(text)) {
        // A text already listed does not become a new entry. An addCount other than 0 counts it up
        // under key, and false is returned.
        if (addCount != 0) entry->CountUp(key);
        ApplyColourMode(*entry, colourMode);
        return false;
    }
    // A full list drops the entry with a log message, so there are never more entries than slots.
    if (m_entries.size() >= m_slots.size()) {
        Log("EyeSpy list is full: an entry was not added");
        return false;
    }
    m_entries.push_back(std::make_unique<EyeSpyString>(text, key, m_startColor));
    ApplyColourMode(*m_entries.back(), colourMode);
    // Each new entry lays out the whole list again and recomputes the shared scale.
    Layout();
    return true;
}

void EyeSpyPanel::Layout() {
    // The scale is fitted from 1 on every layout. Only the longest base text, by character count,
    // is measured, and the first of equal length wins.
    m_fontScale = 1.0f;
    const EyeSpyString* longest = nullptr;
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        // Each entry goes to the slot of its own index; the min only guards that index.
        m_entries[i]->position = m_slots[std::min(i, m_slots.size() - 1)];
        if (!longest || m_entries[i]->GetBaseText().size() > longest->GetBaseText().size())
            longest = m_entries[i].get();
    }
    if (!longest || !m_font) return;
    FontStyleScope measure(m_font, m_fontScale);
    // Each step lowers the scale and measures the wrapped height again at the cell width. Starting
    // from 1, about 100 scales are tried before SCALE_MIN stops the loop.
    while (m_fontScale > SCALE_MIN &&
           m_font->GetWrappedHeight(longest->GetBaseText().c_str(), m_cellWidth) > m_cellHeight) {
        m_fontScale = std::max(SCALE_MIN, m_fontScale - SCALE_STEP);
        m_font->SetScale(m_fontScale);
    }
}

void EyeSpyPanel::RemoveString(const std::wstring& text, const std::string& key) {
    // An entry that is already done is left alone.
    if (EyeSpyString* entry = Find(text); entry && entry->IsDone()) return;
    // An unfinished entry that is already listed is only reset to mode 0 and the start colour. A
    // text not yet listed is added and then counted down toward the final colour.
    if (AddString(text, key, 0, 0)) m_entries.back()->CountDown(m_finalColor);
}

void EyeSpyPanel::CompleteString(const std::wstring& text, const ISpyRemoveDesc& settings, const Vector2& point) {
    // Only entries that have a slot are searched; a text that is not listed is ignored.
    for (std::size_t i = 0; i < m_entries.size() && i < m_slots.size(); ++i) {
        EyeSpyString& entry = *m_entries[i];
        if (entry.GetBaseText() != text) continue;
        entry.position = m_slots[i];
        // The word runs between two points half a cell left and right of the slot, at the slot's
        // height.
        const Vector2 half(m_cellWidth * 0.5f, 0.0f);
        entry.StartWord(settings, point, m_slots[i] - half, m_slots[i] + half);
        return;
    }
}

void EyeSpyPanel::Clear() {
    // The completion state is also reset, so a finished list does not carry its completion over.
    m_entries.clear();
    m_completion = COMPLETE_OPEN;
    m_completeClock = 0.0f;
}

const EyeSpyString* EyeSpyPanel::GetEntry(int index) const {
    return index >= 0 && index < GetEntryCount() ? m_entries[static_cast<std::size_t>(index)].get() : nullptr;
}

const Vector2& EyeSpyPanel::GetSlot(int index) const {
    // An index out of range gives the first or the last slot. At least one slot always exists,
    // because each grid side is at least 1.
    return m_slots[static_cast<std::size_t>(std::clamp(index, 0, GetSlotCount() - 1))];
}

// ---------------------------------------------------------------------------------------------------------------
// Frame and slide
// ---------------------------------------------------------------------------------------------------------------

void EyeSpyPanel::MoveTo(const Vector2& position) {
    // Only the vertical offset is carried over to the slots and entries, so a change of x moves
    // the background alone.
    const float dy = position.y - m_position.y;
    m_position = position;
    for (Vector2& slot : m_slots) slot.y += dy;
    for (auto& entry : m_entries) entry->position.y += dy;
}

void EyeSpyPanel::SetSlideState(int state, float duration) {
    // States 0 and 2 jump straight to the down and home positions. States 1 and 3 slide, from down
    // to home and from home to down, starting at elapsed 0.
    if (state < 0 || state > 3) return;
    if (state == 0) MoveTo(m_down);
    if (state == 2) MoveTo(m_home);
    m_slideState = state;
    m_duration = duration;
    m_elapsed = 0.0f;
}

void EyeSpyPanel::Update(const Vector2& /*mouse*/, float dt) {
    if (m_slideState == 1 || m_slideState == 3) {
        const Vector2& from = m_slideState == 1 ? m_down : m_home;
        const Vector2& to = m_slideState == 1 ? m_home : m_down;
        // The end is tested before dividing, so a slide of no duration ends at once.
        if (m_elapsed >= m_duration) {
            MoveTo(to);
            m_slideState = m_slideState == 1 ? 2 : 0;
        } else {
            // With a duration of 2 and elapsed 0.5, the panel is a quarter of the way from its
            // start point to its end point.
            const float k = m_elapsed / m_duration;
            MoveTo(from * (1.0f - k) + to * k);
            m_elapsed += dt;
        }
    } else {
        // Entry animations advance only while the panel is not sliding.
        for (auto& entry : m_entries) entry->Update(dt, m_finalColor);
    }

    // The completion goes from OPEN to WAITING once every entry is done, and an empty list counts
    // as done.
    if (m_completion == COMPLETE_OPEN) {
        const bool allDone = std::all_of(m_entries.begin(), m_entries.end(), [](auto& e) { return e->IsDone(); });
        if (allDone) {
            m_completeClock = 0.0f;
            m_completion = COMPLETE_WAITING;
        }
    } else if (m_completion == COMPLETE_WAITING) {
        // With a wait of 1 and dt 0.4, the clock reads 0.4, 0.8 and 1.2 on the following frames,
        // so DONE arrives on the fourth frame after waiting began.
        if (m_completeClock >= m_completeWait)
            m_completion = COMPLETE_DONE;
        else
            m_completeClock += dt;
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Description reader
// ---------------------------------------------------------------------------------------------------------------

std::unique_ptr<EyeSpyPanel> LuaToEyeSpyPanel(lua_State* state) {
    if (!IsLuaTable(state, -1)) return nullptr;
    Vector2 position, down, fieldSize, fieldPos;
    ColorRGB start, final, construct, mgText;
    float textSize = 0.0f, completeWait = 0.0f;
    int columns = 0, rows = 0;
    std::string texture, textureDamage;
    // Every key is required, and reading stops at the first one that is missing or of the wrong
    // kind.
    if (!(GetLuaField(state, -1, "Position", position) && GetLuaField(state, -1, "DownPosition", down) &&
          GetLuaField(state, -1, "ClientFieldSize", fieldSize) && GetLuaField(state, -1, "ClientFieldPos", fieldPos) &&
          GetLuaField(state, -1, "StartColorString", start) && GetLuaField(state, -1, "FinalColorString", final) &&
          GetLuaField(state, -1, "ConstructColorString", construct) &&
          GetLuaField(state, -1, "MgPanelColorText", mgText) && GetLuaField(state, -1, "TextSize", textSize) &&
          GetLuaField(state, -1, "NumberColumns", columns) && GetLuaField(state, -1, "NumberRows", rows) &&
          GetLuaField(state, -1, "TextureName", texture) &&
          GetLuaField(state, -1, "TextureDamageName", textureDamage) &&
          GetLuaField(state, -1, "CompleteWait", completeWait)))
        return nullptr;
    if (columns < 1 || rows < 1) {
        // The grid divides the field by both; a grid without cells is a broken description.
        Log("EyeSpyPanel: NumberColumns and NumberRows must be at least 1");
        return nullptr;
    }
    // The colours are passed in the constructor's order of start, construct and final, which is
    // not the order they are read in.
    return std::make_unique<EyeSpyPanel>(position, down, fieldSize, fieldPos, start, construct, final, textSize,
                                         columns, rows, texture, textureDamage, completeWait, mgText);
}

} // namespace gui
