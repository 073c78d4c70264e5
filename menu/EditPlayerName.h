#pragma once
// The player-name entry (menu id 4): a one-line field in which a name is typed in capital Latin letters and
// digits, to create a new player or to rename the current one. Its mode says which: 0 rename, 1 create, 2 a
// player must be created (the game has none, so the entry cannot be left without one). Every close returns the
// mode to 1. Refusals are shown in the message box by string-table key.

#include "menu/IMenu.h"

#include <functional>
#include <memory>
#include <string>

namespace gui {
class Button;
class Picture;
class Text;
} // namespace gui

namespace menu {

class EditPlayerName : public IMenu {
public:
    static constexpr int OK_ID = 0;
    static constexpr int EXIT_ID = 1;
    static constexpr int MODE_RENAME = 0;
    static constexpr int MODE_CREATE = 1;
    static constexpr int MODE_REQUIRED = 2;
    // Why CheckName refused a name.
    static constexpr int REFUSED_TAKEN = 0;
    static constexpr int REFUSED_EMPTY = 1;
    static constexpr float CLOSE_SECONDS = 0.2f;
    // The caret flips when it has been shown or hidden for longer than this.
    static constexpr float CARET_SECONDS = 0.4f;
    // A name never grows past this many characters, however wide the description lets it be.
    static constexpr std::size_t MAX_NAME_LENGTH = 64;

    // Widgets in drawing order: background, title picture, OK (id 0), exit (id 1), the edit field; all of them
    // are then moved by `position`. `maxWidth` is the widest (in pixels) the typed text may be drawn.
    EditPlayerName(std::unique_ptr<gui::Picture> back, std::unique_ptr<gui::Picture> title,
                   std::unique_ptr<gui::Button> okButton, std::unique_ptr<gui::Button> exitButton,
                   std::unique_ptr<gui::Text> field, const Vector2& position, float maxWidth);
    ~EditPlayerName() override;

    // The field shows the current player's name; mode 0.
    void BeginRename() override;
    // The field is emptied; mode 1.
    void BeginCreate() override;
    // The settings (not owned; they outlive the menu). Without them no name is accepted.
    void SetSettings(Settings* settings) override { m_settings = settings; }

    // The shared animation step, or the widgets and the caret's blink.
    bool Update(const Vector2& mouse, float dt, bool& finished) override;
    // Every widget that completes a click acts (OK confirms, exit leaves unless a player is required).
    void OnMouseUp() override;
    // Backspace, Enter and the key codes of digits and capital letters; other keys are ignored.
    void OnChar(int key) override;
    // Mode 2 empties the field and stays; mode 0 keeps the field; any other mode empties it and becomes 1.
    void Open(float seconds) override;
    // Starts the closing animation; the mode becomes 1.
    void Close(float seconds) override;
    void HideItems() override {}
    void ShowItems() override {}

    // True when the field's name is refused; `reason` is REFUSED_EMPTY for an empty or all-blank name and
    // REFUSED_TAKEN for a name some player has (case counts).
    bool CheckName(int& reason) const;
    // OK and Enter: check the name, then rename or create; a refusal opens the message box and keeps the menu.
    void Confirm();
    // Makes the field's name a new player in the first free slot (a new slot when none is free and fewer than
    // five players exist; a save file name of its own when the slot has none), one row below every other player,
    // makes it current and saves the settings. False (with the message box) when the name is refused or five
    // players exist.
    bool CreatePlayer();

    const std::wstring& GetEditText() const;
    gui::Text* GetField() const { return m_field; }
    float GetCaretTime() const { return m_caretTime; }
    // How the settings are written (the game's settings save unless a test replaces it).
    void SetSaveAction(std::function<void()> save) { m_save = std::move(save); }

private:
    void Refuse(const wchar_t* key);
    void SetEditText(const std::wstring& text);
    void CloseAndShowProfiles();

    gui::Text* m_field = nullptr; // also in the widget list, which owns it
    Settings* m_settings = nullptr;
    float m_maxWidth = 0.0f;
    float m_caretTime = 0.0f;
    std::function<void()> m_save;
};

} // namespace menu
