#pragma once
// The EyeSpy list of the in-game panel: the names of the objects to find on a hidden-object scene, laid out in a
// grid. Scripts add entries, strike them (with a word flying from the scene to the entry) and the list reports
// itself complete once every entry is done and a short wait has passed.

#include "common/ValueTypes.h"
#include "scene/GameParts.h"

#include <memory>
#include <string>
#include <vector>

class Font;
class ResourceManager;
class Sprite;
class StringTable;
struct lua_State;

namespace gui {

class EyeSpyString;

class EyeSpyPanel : public IEyeSpyList {
public:
    enum Completion { COMPLETE_OPEN = 0, COMPLETE_WAITING = 1, COMPLETE_DONE = 2 };

    // The settings of the description "EyeSpyPanel": home and down positions, the text field's size and centre,
    // the colours of a new, a constructed and a found entry, the text size (the font scale starts at size / 32),
    // the grid's columns and rows (at least 1 each), the two background sprite names, the wait before the list
    // reports complete (seconds) and the mini-game panel's text colour.
    EyeSpyPanel(const Vector2& position, const Vector2& downPosition, const Vector2& fieldSize,
                const Vector2& fieldPos, const ColorRGB& startColor, const ColorRGB& constructColor,
                const ColorRGB& finalColor, float textSize, int columns, int rows, const std::string& textureName,
                const std::string& textureDamageName, float completeWait, const ColorRGB& mgPanelColorText);
    ~EyeSpyPanel() override;
    EyeSpyPanel(const EyeSpyPanel&) = delete;
    EyeSpyPanel& operator=(const EyeSpyPanel&) = delete;

    // Takes both background sprites from `gui` and keeps the font (the caller's, must outlive the list). Either
    // may be null; the string table is not needed by the list itself.
    void Load(ResourceManager* gui, Font* font, StringTable* strings = nullptr);
    void Update(const Vector2& mouse, float dt);
    void Render();

    // IEyeSpyList. A full list (columns x rows entries) refuses a new entry with a log line.
    bool AddString(const std::wstring& text, const std::string& key, int addCount, int colourMode) override;
    void RemoveString(const std::wstring& text, const std::string& key) override;
    void CompleteString(const std::wstring& text, const ISpyRemoveDesc& settings, const Vector2& point) override;

    // Empties the list and opens its completion again.
    void Clear();
    // Slide states: 0 down, 1 sliding in, 2 shown, 3 sliding out; values above 3 are ignored.
    void SetSlideState(int state, float duration);
    int GetSlideState() const { return m_slideState; }
    bool IsComplete() const { return m_completion == COMPLETE_DONE; }
    // 1 selects the damaged background.
    void SetAge(int age) { m_age = age; }
    int GetAge() const { return m_age; }

    const Vector2& GetPosition() const { return m_position; }
    const ColorRGB& GetMgPanelColorText() const { return m_mgPanelColorText; }
    int GetEntryCount() const { return static_cast<int>(m_entries.size()); }
    // Valid until the list changes; null past the end.
    const EyeSpyString* GetEntry(int index) const;
    int GetSlotCount() const { return static_cast<int>(m_slots.size()); }
    const Vector2& GetSlot(int index) const;
    float GetFontScale() const { return m_fontScale; }
    float GetCellWidth() const { return m_cellWidth; }
    float GetCellHeight() const { return m_cellHeight; }

private:
    // Every entry takes its slot and the font scale shrinks until the longest text fits one cell.
    void Layout();
    // Moves the panel; the slots and entries follow the change of y.
    void MoveTo(const Vector2& position);
    void ApplyColourMode(EyeSpyString& entry, int colourMode);
    EyeSpyString* Find(const std::wstring& text);

    Vector2 m_position;
    Vector2 m_home;
    Vector2 m_down;
    Vector2 m_fieldSize;
    Vector2 m_fieldPos;
    ColorRGB m_startColor;
    ColorRGB m_constructColor;
    ColorRGB m_finalColor;
    ColorRGB m_mgPanelColorText;
    float m_textSize = 32.0f;
    int m_columns = 1;
    int m_rows = 1;
    std::string m_textureName;
    std::string m_textureDamageName;
    int m_slideState = 2;
    float m_elapsed = 0.0f;
    float m_duration = 0.0f;
    Sprite* m_back = nullptr;
    Sprite* m_backDamage = nullptr;
    Font* m_font = nullptr;
    std::vector<std::unique_ptr<EyeSpyString>> m_entries;
    std::vector<Vector2> m_slots;
    float m_fontScale = 1.0f;
    float m_cellWidth = 0.0f;
    float m_cellHeight = 0.0f;
    int m_completion = COMPLETE_OPEN;
    float m_completeWait = 0.0f;
    float m_completeClock = 0.0f;
    int m_age = 0;
};

// Reads the description table "EyeSpyPanel" on top of the stack; null when a key is missing or of the wrong kind.
std::unique_ptr<EyeSpyPanel> LuaToEyeSpyPanel(lua_State* state);

} // namespace gui
