// The in-game panel: construction and loading, the per-frame update and drawing by scene type, the map-hint
// flight, and the routing of presses and releases to the bag and the widgets.

#include "gui/GamePlayMenu.h"

#include "actions/Actions.h"
#include "gui/AgeSwitchFade.h"
#include "gui/Button.h"
#include "gui/DiaryButton.h"
#include "gui/EyeSpyPanel.h"
#include "gui/HintButton.h"
#include "gui/ItemPanel.h"
#include "gui/MenuDekor.h"
#include "gui/MiniGameTipBar.h"
#include "luaVM/LuaReaders.h"
#include "luaVM/LuaStackGuard.h"
#include "scene/SceneEffects.h"

#include <cmath>
#include <numbers>

namespace gui {

namespace {
constexpr float PI = std::numbers::pi_v<float>;
constexpr float MENU_SECONDS = 0.2f;
constexpr float MAP_BLINK_SECONDS = 0.6f;
constexpr float EYE_SPY_SLIDE_SECONDS = 0.5f;
const Vector2 SCREEN_CENTRE(512.0f, 384.0f);
} // namespace

// ---------------------------------------------------------------------------------------------------------------
// Construction and loading
// ---------------------------------------------------------------------------------------------------------------

GamePlayMenu::GamePlayMenu(std::unique_ptr<MenuDekor> left, std::unique_ptr<MenuDekor> right,
                           std::unique_ptr<Button> sg, std::unique_ptr<Button> exit,
                           std::unique_ptr<DiaryButton> diary, std::unique_ptr<Button> mapB,
                           std::unique_ptr<HintButton> hint, const std::string& effectName,
                           const std::string& effectNameSwitchOld)
    : m_diaryButton(diary.get()), m_mapButton(mapB.get()), m_hintButton(hint.get()), m_effectName(effectName),
      m_effectNameSwitchOld(effectNameSwitchOld) {
    // The diary, map and hint pointers were taken before their unique_ptrs move in here; m_widgets
    // owns every widget, so those raw pointers live as long as the menu. The add order is also the
    // order of update, drawing and press handling.
    const auto add = [this](std::unique_ptr<IGuiItem> widget, int id) {
        widget->SetId(id);
        m_widgets.push_back(std::move(widget));
    };
    add(std::move(left), ID_LEFT);
    add(std::move(right), ID_RIGHT);
    add(std::move(sg), ID_SG);
    add(std::move(mapB), ID_MAP);
    add(std::move(diary), ID_DIARY);
    add(std::move(exit), ID_EXIT);
    add(std::move(hint), ID_HINT);
    m_mapButton->enterSound = "kursorOnMap.ogg";
    m_mapButton->leaveSound = "kursorOffMap.ogg";
    m_mapButton->SetMode(Button::MODE_APPEARING);
}

GamePlayMenu::~GamePlayMenu() {
    scene::DeleteEffect(m_mapHintEmitter);
    scene::DeleteEffect(m_ageEmitter);
}

void GamePlayMenu::SetSubPanels(std::unique_ptr<ItemPanel> itemPanel, std::unique_ptr<EyeSpyPanel> eyeSpyPanel) {
    m_itemPanel = std::move(itemPanel);
    m_eyeSpyPanel = std::move(eyeSpyPanel);
}

// Each sub-table is read under its own stack guard and popped only when its push succeeded. A
// missing or unreadable table leaves that panel null, and SetSubPanels then replaces both panels,
// so an absent one ends up null.
void GamePlayMenu::ReadSubPanels(lua_State* state) {
    if (!state) return;
    std::unique_ptr<EyeSpyPanel> list;
    std::unique_ptr<ItemPanel> bag;
    {
        LuaStackGuard guard(state, __FILE__, __LINE__);
        if (PushLuaField(state, 0, "EyeSpyPanel")) {
            list = LuaToEyeSpyPanel(state);
            LuaPop(state, 1);
        }
    }
    {
        LuaStackGuard guard(state, __FILE__, __LINE__);
        if (PushLuaField(state, 0, "ItemPanel")) {
            bag = LuaToItemPanel(state);
            LuaPop(state, 1);
        }
    }
    // SetSubPanels takes the bag first and the list second, the reverse of the reading order.
    SetSubPanels(std::move(bag), std::move(list));
}

// The bag must load before the tip bar is built, because the bar copies the bag's position, client
// rect and bar sprite. Without a bag there is no tip bar, and scene type 2 draws none. The list
// gets its own font.
void GamePlayMenu::Load(ResourceManager* resources, Font* font, Font* eyeSpyFont, StringTable* strings,
                        IMenuOpener* menus) {
    for (auto& widget : m_widgets) widget->Load(resources, font, strings);
    if (m_itemPanel) m_itemPanel->Load(resources, font, strings);
    if (m_eyeSpyPanel) m_eyeSpyPanel->Load(resources, eyeSpyFont, strings);
    if (m_itemPanel)
        m_tipBar = std::make_unique<MiniGameTipBar>(m_itemPanel->GetPosition(), m_itemPanel->GetClientRect(),
                                                    m_itemPanel->GetBarSprite(), font);
    m_menuManager = menus;
    if (m_itemPanel) m_itemPanel->StartSlide(0, 0.0f);
}

// Linear search; the first widget with the id wins, and an unknown id gives null.
IGuiItem* GamePlayMenu::GetWidget(int id) const {
    for (const auto& widget : m_widgets)
        if (widget->GetId() == id) return widget.get();
    return nullptr;
}

// Only the map button can be unserved: it is skipped in update, drawing and presses while the map
// is disabled.
bool GamePlayMenu::IsServed(const IGuiItem& widget) const {
    return widget.GetId() != ID_MAP || m_mapEnabled;
}

// ---------------------------------------------------------------------------------------------------------------
// Update
// ---------------------------------------------------------------------------------------------------------------

void GamePlayMenu::Update(const Vector2& mouse, float dt, int sceneType) {
    // The mouse is stored even while hidden, so presses right after the panel reappears use the
    // current position.
    m_mouse = mouse;
    if (!m_visible) return;
    UpdateMapHint(dt);
    m_ageEmitter = scene::DropStoppedEffect(m_ageEmitter);
    // The fade is destroyed on the frame its Update returns true; ChangeAge refuses to start a new
    // one until then.
    if (m_ageFade && m_ageFade->Update(dt)) m_ageFade.reset();
    // Type 0 runs the bag and list, type 1 also reports a completed list, and type 2 runs only the
    // widgets. Any other type returns before the widgets update.
    switch (sceneType) {
    case 0: UpdateBagAndList(dt); break;
    case 1:
        // Clearing the flag makes the sound and the completion action fire once, not on every
        // frame that the list stays complete.
        if (m_eyeSpyCompleteArmed && m_eyeSpyPanel && m_eyeSpyPanel->IsComplete()) {
            m_eyeSpyCompleteArmed = false;
            actions::PlayEffectSound("EyeSpyComplete.ogg", false);
            actions::OnEyeSpyComplete();
        }
        UpdateBagAndList(dt);
        break;
    case 2: break;
    default: return;
    }
    for (auto& widget : m_widgets)
        if (IsServed(*widget)) widget->Update(&m_mouse, dt);
}

void GamePlayMenu::UpdateBagAndList(float dt) {
    if (m_itemPanel) m_itemPanel->Update(m_mouse, dt);
    if (m_eyeSpyPanel) m_eyeSpyPanel->Update(m_mouse, dt);
}

// The emitter is moved and dropped on every frame, even after the flight ends, so it stays at the
// map button until it stops.
void GamePlayMenu::UpdateMapHint(float dt) {
    if (m_mapHintRunning) {
        // The end is tested first, so a flight of 0 seconds or less ends at once.
        if (m_mapHintElapsed >= m_mapHintDuration) {
            m_mapHintRunning = false;
            // A negative duration with the flight off marks that no flight is running.
            m_mapHintDuration = -1.0f;
            m_mapHintPosition = m_mapHintTo;
            // The map button becomes usable and blinks only when the flight lands; StartMapHint
            // disabled it.
            m_mapEnabled = true;
            m_mapButton->StartBlink(MAP_BLINK_SECONDS);
            scene::InterruptEffect(m_mapHintEmitter);
        } else {
            // The offset is from-minus-to turned by -45 degrees, made unit length and scaled to
            // 100. With the sine factor peaking at 0.5, the path passes 50 units off the straight
            // line halfway through (t = 0.5).
            const float t = m_mapHintElapsed / m_mapHintDuration;
            const float u = 1.0f - t;
            Vector2 side = m_mapHintFrom - m_mapHintTo;
            side.Rotate(-PI * 0.25f).Normalize();
            side *= 100.0f;
            m_mapHintPosition = m_mapHintTo * t + m_mapHintFrom * u + side * (std::sin(u * PI) * 0.5f);
            m_mapHintElapsed += dt;
        }
    }
    scene::MoveEffect(m_mapHintEmitter, m_mapHintPosition);
    m_mapHintEmitter = scene::DropStoppedEffect(m_mapHintEmitter);
}

// ---------------------------------------------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------------------------------------------

void GamePlayMenu::Render(int sceneType) {
    RenderPanel(sceneType, Vector2(0.0f, 0.0f));
}

// The held item is drawn after the widgets so that it lies on top, and only it is shifted by
// cursorOffset. The hint and age effects and the fade draw last for every scene type, unknown ones
// included.
void GamePlayMenu::RenderPanel(int sceneType, const Vector2& cursorOffset) {
    if (!m_visible) return;
    switch (sceneType) {
    case 0:
        if (m_itemPanel) m_itemPanel->Render();
        RenderWidgets();
        if (m_itemPanel) {
            m_itemPanel->RenderTaken(m_mouse + cursorOffset);
            m_itemPanel->RenderOverlay();
        }
        break;
    case 1:
        if (m_itemPanel) m_itemPanel->Render();
        if (m_eyeSpyPanel) m_eyeSpyPanel->Render();
        RenderWidgets();
        if (m_itemPanel) m_itemPanel->RenderTaken(m_mouse + cursorOffset);
        break;
    case 2:
        if (m_tipBar) m_tipBar->Render();
        RenderWidgets();
        break;
    default: break;
    }
    scene::RenderEffect(m_mapHintEmitter);
    if (m_ageFade) m_ageFade->Render();
    scene::RenderEffect(m_ageEmitter);
}

void GamePlayMenu::RenderWidgets() {
    for (auto& widget : m_widgets)
        if (IsServed(*widget)) widget->Render();
}

// Draws in the given order and skips ids that have no widget or are not served.
void GamePlayMenu::RenderWidgetIds(std::initializer_list<int> ids) {
    for (int id : ids)
        if (IGuiItem* widget = GetWidget(id); widget && IsServed(*widget)) widget->Render();
}

// The three layers let the caller draw other things between them. Layer 0 holds the left-side
// widgets and layer 1 the panel for the scene type. Layer 2 holds the right-side widgets and the
// hint button's top part.
void GamePlayMenu::RenderLayer(int layer, int sceneType) {
    switch (layer) {
    case 0: RenderWidgetIds({ID_LEFT, ID_SG, ID_DIARY, ID_MAP}); break;
    case 1:
        if (sceneType == 0 && m_itemPanel) m_itemPanel->Render();
        if (sceneType == 1 && m_eyeSpyPanel) m_eyeSpyPanel->Render();
        if (sceneType == 2 && m_tipBar) m_tipBar->Render();
        break;
    case 2:
        RenderWidgetIds({ID_RIGHT, ID_EXIT});
        m_hintButton->RenderTop();
        break;
    default: break;
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Presses and releases
// ---------------------------------------------------------------------------------------------------------------

bool GamePlayMenu::BagHasActiveItem() const {
    return m_itemPanel && m_itemPanel->GetActiveItem() != nullptr;
}

// m_itemPanel must be non-null; OnMouseDown checks it before calling.
bool GamePlayMenu::PressBag(std::string& takenName) {
    // A key on the cursor (state 2) keeps the bag out of the press.
    if (m_itemPanel->GetActiveItem() && m_itemPanel->GetActiveItemState() == 2) return false;
    const std::string before = m_itemPanel->GetTakenName();
    if (!m_itemPanel->OnClick(m_mouse)) return false;
    // A newly taken item is the one whose name differs from the item held before; without one, whatever is
    // still held (a page turn keeps the held item).
    std::string now = m_itemPanel->GetTakenName(before);
    // A name of "none" means that nothing is held.
    if (now == "none") now = m_itemPanel->GetTakenName();
    takenName = now;
    // Only one item is ever on the cursor: a newly taken one sends the previous one back.
    if (now != before && before != "none" && now != "none") m_itemPanel->ExchangeTaken(before);
    return true;
}

bool GamePlayMenu::OnMouseDown(int sceneType, std::string& takenName, int skipItems) {
    if (!m_visible) return false;
    bool took = false;
    bool skipWidgets = false;
    // A nonzero skipItems leaves the bag out of the press.
    if (sceneType == 0 && m_itemPanel && !skipItems) took = PressBag(takenName);
    // In scene type 1 a held item keeps the widgets out of the press.
    if (sceneType == 1 && m_itemPanel && m_itemPanel->GetTakenName() != "none") skipWidgets = true;
    if (!skipWidgets && (sceneType == 0 || sceneType == 1 || sceneType == 2) && !BagHasActiveItem()) {
        // Every widget hears the press; the panel takes it when it lies on one of them, even on a widget that
        // ignores it (the hint button while it recharges).
        for (auto& widget : m_widgets) {
            if (!IsServed(*widget)) continue;
            widget->OnMouseDown(&m_mouse);
            Rect rect;
            widget->GetRect(&rect);
            // A rect marked clean never counts as a hit.
            if (!took && !rect.clean && rect.TestPoint(m_mouse)) took = true;
        }
    }
    if (took) return true;
    // Without a hit, the press still counts as taken when the diary is pressed or the hint was
    // clicked.
    return m_diaryButton->IsPressed() || m_hintButton->WasClicked();
}

void GamePlayMenu::OnMouseUp() {
    if (!m_visible) return;
    for (auto& widget : m_widgets)
        if (IsServed(*widget) && widget->OnMouseUp(&m_mouse)) OnClicked(*widget);
}

void GamePlayMenu::OnClicked(IGuiItem& widget) {
    switch (widget.GetId()) {
    case ID_SG:
        widget.hover = false;
        if (m_menuManager) m_menuManager->Open(MenuId::STRATEGY_GUIDE, MENU_SECONDS);
        break;
    case ID_EXIT:
        widget.hover = false;
        if (m_menuManager) m_menuManager->Open(MenuId::IN_GAME_OPTIONS, MENU_SECONDS);
        break;
    case ID_DIARY:
        if (m_menuManager) m_menuManager->Open(MenuId::DIARY, MENU_SECONDS);
        m_diaryButton->EndLight();
        break;
    case ID_MAP:
        // A second guard besides IsServed: a map click while the flight runs opens nothing.
        if (!m_mapEnabled) break;
        actions::PlayEffectSound("openMap.ogg", false);
        actions::OpenMap();
        break;
    case ID_HINT: actions::JumpToPlayableLocation(); break;
    default: break;
    }
}

// Only the bag hears the wheel, with the last stored mouse position.
void GamePlayMenu::OnMouseWheel(int steps) {
    if (m_itemPanel) m_itemPanel->OnMouseWheel(steps, m_mouse);
}

// ---------------------------------------------------------------------------------------------------------------
// Look change and map hint
// ---------------------------------------------------------------------------------------------------------------

void GamePlayMenu::SetAge(int age) {
    // Only the left, right and hint widgets take the age as their state, and missing ones are
    // skipped. The bag and the list follow, and m_guiAge records the age.
    for (int id : {ID_LEFT, ID_RIGHT, ID_HINT})
        if (IGuiItem* widget = GetWidget(id)) widget->SetState(age);
    if (m_itemPanel) m_itemPanel->SetAge(age);
    if (m_eyeSpyPanel) m_eyeSpyPanel->SetAge(age);
    m_guiAge = age;
}

void GamePlayMenu::ChangeAge(int age, float seconds, int sceneType) {
    // While a fade runs, the call is ignored entirely: the age does not change either.
    if (m_ageFade) return;
    // The snapshot shows the old look, so it is taken before the age changes.
    m_ageFade = std::make_unique<AgeSwitchFade>(seconds, [this, sceneType] { RenderPanel(sceneType, Vector2()); });
    SetAge(age);
    if (!m_effectNameSwitchOld.empty()) {
        // Any previous age emitter is deleted before the new one starts at the screen centre; an
        // empty name leaves a running one alone.
        m_ageEmitter = scene::DeleteEffect(m_ageEmitter);
        m_ageEmitter = scene::StartEffect(m_effectNameSwitchOld, SCREEN_CENTRE, false);
    }
}

// The target is the map button's position at the moment of the call. The emitter starts at the
// screen centre, and the next UpdateMapHint moves it to the flight's position.
void GamePlayMenu::StartMapHint(const Vector2& from, float seconds) {
    m_mapHintFrom = from;
    m_mapHintPosition = from;
    m_mapHintDuration = seconds;
    m_mapHintElapsed = 0.0f;
    m_mapHintTo = m_mapButton->GetPosition();
    m_mapHintRunning = true;
    m_mapEnabled = false;
    if (!m_effectName.empty()) {
        m_mapHintEmitter = scene::DeleteEffect(m_mapHintEmitter);
        m_mapHintEmitter = scene::StartEffect(m_effectName, SCREEN_CENTRE, true);
    }
}

} // namespace gui
