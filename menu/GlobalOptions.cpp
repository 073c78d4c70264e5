/*
 * Links the options widgets to engine states. SyncFromEngine copies the volumes and the window and
 * mouse states into the widgets. Update writes the slider values back as volumes each frame, and
 * OnMouseUp toggles the two engine flags. The controls and the OK button are also kept as raw
 * pointers beside the list that owns them.
 */
#include "menu/GlobalOptions.h"

#include "gui/Button.h"
#include "gui/CheckBox.h"
#include "gui/Picture.h"
#include "gui/Slider.h"
#include "menu/MenuManager.h"

namespace menu {

namespace {

// Anything under MIN_AUDIBLE_VOLUME is written as 0; values at or above it pass unchanged.
int AudibleVolume(int value) {
    return value < GlobalOptions::MIN_AUDIBLE_VOLUME ? 0 : value;
}

} // namespace

GlobalOptions::GlobalOptions(std::unique_ptr<gui::Picture> picture, std::unique_ptr<gui::Button> okButton,
                             std::unique_ptr<gui::CheckBox> fullscreen, std::unique_ptr<gui::CheckBox> cursor,
                             std::unique_ptr<gui::Slider> music, std::unique_ptr<gui::Slider> effect,
                             const Vector2& position)
    : m_fullscreen(fullscreen.get()), m_cursor(cursor.get()), m_music(music.get()), m_effect(effect.get()),
      m_okButton(okButton.get()), m_position(position) {
    SetId(MenuId::GLOBAL_OPTIONS);
    AddItem(std::move(picture));
    AddItem(std::move(okButton));
    AddItem(std::move(fullscreen));
    AddItem(std::move(cursor));
    AddItem(std::move(music));
    AddItem(std::move(effect));
    // Ids follow the order of the AddItem calls, so the ids OnMouseUp switches on depend on this
    // order.
    for (std::size_t i = 0; i < m_items.size(); ++i) m_items[i]->SetId(static_cast<int>(i));
}

GlobalOptions::~GlobalOptions() = default;

void GlobalOptions::Init(ResourceManager* resources, Font* font, StringTable* strings, MenuManager* manager) {
    IMenu::Init(resources, font, strings, manager);
    Move(m_position);
    // Synced after loading and placing, so the widgets show the engine's states from the start.
    SyncFromEngine();
}

void GlobalOptions::SyncFromEngine() {
    Engine* engine = m_engine.get();
    if (!engine) return;
    if (m_music) m_music->SetValue(engine->System_GetStateInt(HGE_MUSVOLUME));
    if (m_effect) m_effect->SetValue(engine->System_GetStateInt(HGE_FXVOLUME));
    // The box is checked when the engine's windowed flag is off.
    if (m_fullscreen) m_fullscreen->SetChecked(!engine->System_GetStateBool(HGE_WINDOWED));
    if (m_cursor) m_cursor->SetChecked(engine->System_GetStateBool(HGE_HIDEMOUSE));
}

bool GlobalOptions::Update(const Vector2& mouse, float dt, bool& finished) {
    // Read before the base update, which may end the animation this frame; that frame still skips
    // the volume write.
    const bool animating = IsAnimating();
    IMenu::Update(mouse, dt, finished);
    // While the menu opens or closes the sliders do not move, so the volumes are left alone.
    if (animating) return false;
    Engine* engine = m_engine.get();
    if (!engine) return false;
    // Written every frame while the menu is idle, so a moved slider is heard at once.
    if (m_music) engine->System_SetStateInt(HGE_MUSVOLUME, AudibleVolume(m_music->GetValue()));
    if (m_effect) engine->System_SetStateInt(HGE_FXVOLUME, AudibleVolume(m_effect->GetValue()));
    return false;
}

void GlobalOptions::OnMouseUp() {
    if (IsAnimating()) return;
    Engine* engine = m_engine.get();
    for (auto& item : m_items) {
        if (!item->OnMouseUp(&m_mouse)) continue;
        switch (item->GetId()) {
        // A click that completes on the background picture closes the menu, just as OK does.
        case PICTURE:
        case BUTTON_OK:
            if (m_manager) m_manager->Close(MenuId::GLOBAL_OPTIONS, CLOSE_SECONDS);
            break;
        case FULLSCREEN:
            // The engine flag is toggled from its own current value; the box's checked state is
            // not read.
            if (engine) engine->System_SetStateBool(HGE_WINDOWED, !engine->System_GetStateBool(HGE_WINDOWED));
            break;
        case CURSOR:
            if (engine) engine->System_SetStateBool(HGE_HIDEMOUSE, !engine->System_GetStateBool(HGE_HIDEMOUSE));
            break;
        default: // the sliders: the volumes follow them in Update
            break;
        }
    }
}

void GlobalOptions::Open(float seconds) {
    if (IsAnimating()) return;
    // Synced before the opening starts so that its snapshot already shows the current states.
    SyncFromEngine();
    IMenu::Open(seconds);
}

} // namespace menu
