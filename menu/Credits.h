#pragma once
// The credits page (menu id 1): a background, a title picture, an OK button and the credits lines, each of which
// glides from its own start to its own end point after its own delay. Every opening replays the lines from the
// start; only the OK button closes the page.

#include "gui/TextReaders.h"
#include "menu/IMenu.h"

#include <memory>
#include <vector>

namespace gui {
class Button;
class Picture;
} // namespace gui

namespace menu {

class Credits : public IMenu {
public:
    static constexpr float CLOSE_SECONDS = 0.2f;

    // Widgets in drawing order: background, title, OK button, then one line per description in list order.
    // The whole page is then moved by `position`.
    Credits(std::unique_ptr<gui::Picture> back, std::unique_ptr<gui::Picture> title,
            std::unique_ptr<gui::Button> okButton, const std::vector<gui::StringSettingsDesc>& lines,
            const Vector2& position);
    ~Credits() override;

    // Only the OK button is pressed; other widgets under the pointer are ignored.
    void OnMouseDown() override;
    // A completed click on OK closes the page.
    void OnMouseUp() override;
    // Restarts every line (back at its start, invisible, waiting its delay), shows every widget, then opens.
    void Open(float seconds) override;
    // Starts the closing animation, then hides every widget.
    void Close(float seconds) override;
    void HideItems() override {}
    void ShowItems() override {}

    gui::Button* GetOkButton() const { return m_okButton; }

private:
    gui::Button* m_okButton = nullptr; // also in the widget list, which owns it
};

} // namespace menu
