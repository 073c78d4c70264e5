#pragma once
// The player profiles (menu id 3): every player's name with the player's game type beside it, a mark on the
// current player's row, and buttons to create, delete or rename a player or to go back. A press on a row makes
// that player current at once (which loads the player's save file). Rows are placed by the players' step values.
// Every button that completes a click acts.

#include "menu/IMenu.h"

#include <memory>

namespace gui {
class Button;
class Picture;
} // namespace gui

namespace menu {

class ManagerPlayers : public IMenu {
public:
    static constexpr int CREATE_ID = 0;
    static constexpr int DELETE_ID = 1;
    static constexpr int RENAME_ID = 2;
    static constexpr int CONTINUE_ID = 3;
    static constexpr int MAX_PLAYERS = 5;
    static constexpr float OPEN_SECONDS = 0.2f;

    // Widgets in drawing order: back, backLB, col1Name, col2Name, menuName, then the four buttons with ids 0-3.
    // The mark is drawn over them. Everything but the mark is moved by `position`; `listPos` is the top-left
    // corner of the first row, `rowStep` the distance between rows, `textSize` in units of 32.
    ManagerPlayers(std::unique_ptr<gui::Picture> back, std::unique_ptr<gui::Picture> listBack,
                   std::unique_ptr<gui::Button> createButton, std::unique_ptr<gui::Button> deleteButton,
                   std::unique_ptr<gui::Button> renameButton, std::unique_ptr<gui::Button> continueButton,
                   std::unique_ptr<gui::Picture> title, std::unique_ptr<gui::Picture> column1,
                   std::unique_ptr<gui::Picture> column2, std::unique_ptr<gui::Picture> mark, const Vector2& position,
                   const Vector2& listPos, float rowStep, float textSize, const ColorRGB& color);
    ~ManagerPlayers() override;

    // The settings (not owned; they outlive the menu). Without them the list is empty.
    void SetSettings(Settings* settings) override { m_settings = settings; }

    // The animation, or the widgets, the mark and the players' names with their game types.
    void Render() override;
    // Keeps the font and the string table (not owned), loads the widgets and the mark, takes the mark's size.
    void Init(ResourceManager* resources, Font* font, StringTable* strings, MenuManager* manager) override;
    // The widgets' presses, then a press on a player's row makes that player current.
    void OnMouseDown() override;
    // Every button that completes a click acts by its id.
    void OnMouseUp() override;
    // The mark goes to the current player's row before the opening snapshot is taken.
    void Open(float seconds) override;
    void Move(const Vector2& delta) override;
    void ShowItems() override;

    // The rectangle of the row with that step.
    Rect RowRect(int step) const;
    const Vector2& GetMarkCentre() const { return m_markCentre; }
    const Vector2& GetListPosition() const { return m_listPos; }

private:
    void PlaceMark(int step);
    void PlaceMarkOnCurrentPlayer();
    void OnButton(int id);
    void ShowMessage(const wchar_t* key);

    Settings* m_settings = nullptr;
    std::unique_ptr<gui::Picture> m_mark;
    Font* m_font = nullptr;
    StringTable* m_strings = nullptr;
    Vector2 m_listPos;
    Vector2 m_markCentre;
    Vector2 m_markSize;
    ColorRGB m_color;
    float m_rowStep = 0.0f;
    float m_textSize = 0.0f;
};

} // namespace menu
