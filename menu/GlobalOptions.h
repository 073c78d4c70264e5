#pragma once
// The global options (menu id 2): music and effects volume sliders, a full-screen check box and a box that hides
// the system cursor. It works on the engine's states directly and keeps no copy: the sliders set the volumes
// every frame, the boxes flip the window mode and the cursor at once, and opening shows the engine's current
// values. The settings file takes the states over the next time it is written.

#include "menu/IMenu.h"
#include "platform/engine/Engine.h"

#include <memory>

namespace gui {
class Button;
class CheckBox;
class Picture;
class Slider;
} // namespace gui

namespace menu {

class GlobalOptions : public IMenu {
public:
    static constexpr float CLOSE_SECONDS = 0.2f;
    // A slider below this value means silence.
    static constexpr int MIN_AUDIBLE_VOLUME = 10;
    // Widget ids: their places in the list.
    enum ItemId { PICTURE = 0, BUTTON_OK = 1, FULLSCREEN = 2, CURSOR = 3, MUSIC = 4, EFFECT = 5 };

    GlobalOptions(std::unique_ptr<gui::Picture> picture, std::unique_ptr<gui::Button> okButton,
                  std::unique_ptr<gui::CheckBox> fullscreen, std::unique_ptr<gui::CheckBox> cursor,
                  std::unique_ptr<gui::Slider> music, std::unique_ptr<gui::Slider> effect, const Vector2& position);
    ~GlobalOptions() override;

    // Loads the widgets, moves them by the position and shows the engine's current states.
    void Init(ResourceManager* resources, Font* font, StringTable* strings, MenuManager* manager) override;
    // The shared update; then, unless an animation runs, the volumes follow the sliders. Always false.
    bool Update(const Vector2& mouse, float dt, bool& finished) override;
    // Every widget that completes a click acts by its id; the walk does not stop at the first.
    void OnMouseUp() override;
    // Shows the engine's current states, then opens.
    void Open(float seconds) override;
    void HideItems() override {}
    void ShowItems() override {}

    // Sliders and boxes take the engine's volumes, window mode and cursor state.
    void SyncFromEngine();

    gui::CheckBox* GetFullscreenBox() const { return m_fullscreen; }
    gui::CheckBox* GetCursorBox() const { return m_cursor; }
    gui::Slider* GetMusicSlider() const { return m_music; }
    gui::Slider* GetEffectSlider() const { return m_effect; }
    const Vector2& GetPosition() const { return m_position; }

private:
    // The widgets below are also in the widget list, which owns them.
    gui::CheckBox* m_fullscreen = nullptr;
    gui::CheckBox* m_cursor = nullptr;
    gui::Slider* m_music = nullptr;
    gui::Slider* m_effect = nullptr;
    gui::Button* m_okButton = nullptr;
    Vector2 m_position;
    EngineRef m_engine;
};

} // namespace menu
