#pragma once
// The delete-player menu (menu id 6), opened from the profile list: asks whether to delete the current player,
// and names that player: the first "%s" of the question's text (string-table key "DeletePlayer") stands for the
// name, put in as plain text whenever the menu opens. OK empties the current player's slot, writes a fresh
// profile into its file, makes the first remaining player current and saves the settings; both buttons close the
// menu and show the profile list again.

#include "menu/ConfirmDialog.h"

#include <functional>

namespace menu {

class DeletePlayer : public ConfirmDialog {
public:
    DeletePlayer(std::unique_ptr<gui::Picture> back, std::unique_ptr<gui::Button> okButton,
                 std::unique_ptr<gui::Button> cancelButton, const Vector2& position, const Vector2& textPos,
                 const ColorRGB& textColor, float textSize, float boxWidth);

    // The settings (not owned; they outlive the menu). Without them OK deletes nothing.
    void SetSettings(Settings* settings) override { m_settings = settings; }
    // The question names the player it deletes: set from the string table with the current player's name, then
    // the shared opening.
    void Open(float seconds) override;
    // Looks `key` up and shows its text with the current player's name in place of its first "%s" (a text
    // without one is shown as it is); a key the string table lacks leaves the question as it was.
    void SetText(const std::wstring& key) override;
    // `text` with its first "%s" replaced by `name`, as plain text: nothing of the name is read as a marker.
    static std::wstring PutInName(const std::wstring& text, const std::wstring& name);
    // Empties the current player's slot and makes the first remaining player current (see the header note).
    void DeleteCurrentPlayer();
    // How the settings are written; the game's settings save unless a test replaces it.
    void SetSaveAction(std::function<void()> save) { m_save = std::move(save); }

protected:
    void OnOk() override;
    void OnCancel() override;

private:
    Settings* m_settings = nullptr;
    std::function<void()> m_save;
};

} // namespace menu
