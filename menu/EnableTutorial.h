#pragma once
// The tutorial question (menu id 11): OK plays without the tutorial (answer 0), cancel with it (answer 1). Any
// click that completes on a widget closes the menu.

#include "menu/ConfirmDialog.h"

#include <functional>

namespace menu {

class EnableTutorial : public ConfirmDialog {
public:
    static constexpr int TUTORIAL_OFF = 0;
    static constexpr int TUTORIAL_ON = 1;

    EnableTutorial(std::unique_ptr<gui::Picture> back, std::unique_ptr<gui::Button> okButton,
                   std::unique_ptr<gui::Button> cancelButton, const Vector2& position, const Vector2& textPos,
                   const ColorRGB& textColor, float textSize, float boxWidth);

    // What an answer calls; the game's tutorial action unless a test replaces it.
    void SetTutorialAction(std::function<void(int)> setTutorial) { m_setTutorial = std::move(setTutorial); }

protected:
    void OnItemClicked(gui::IGuiItem& item) override;
    void OnOk() override;
    void OnCancel() override;

private:
    std::function<void(int)> m_setTutorial;
};

} // namespace menu
