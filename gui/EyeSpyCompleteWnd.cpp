#include "gui/EyeSpyCompleteWnd.h"

#include "minigames/Actions.h"
#include "gui/Button.h"
#include "gui/ItemFlight.h"
#include "scene/TextLayout.h"
#include "gui/WidgetReaders.h"
#include "luaVM/LuaReaders.h"
#include "media/Font.h"
#include "media/ResourceManager.h"
#include "media/Sprite.h"
#include "media/StringTable.h"
#include "media/TextFit.h"

namespace gui {

namespace {

constexpr int SNAPSHOT_W = 1024;
constexpr int SNAPSHOT_H = 768;
constexpr std::uint32_t INVISIBLE = 0x00FFFFFFu;
constexpr std::uint32_t OPAQUE = 0xFFFFFFFFu;
// Centred horizontally and vertically in the title box.
constexpr int TITLE_ALIGN = 10;

std::uint32_t WithAlpha(float k) {
    if (k > 1.0f) k = 1.0f;
    if (k < 0.0f) k = 0.0f;
    return (static_cast<std::uint32_t>(255.0f * k) << 24) | INVISIBLE;
}

} // namespace

EyeSpyCompleteWnd::EyeSpyCompleteWnd(std::unique_ptr<Button> button, const Vector2& backPos, const Vector2& itemPos,
                                     const Vector2& textPos, const Vector2& textField, const std::string& backName,
                                     float fadeTime, float flyTime, float textSize, const ColorRGB& textColor)
    : m_button(std::move(button)), m_backName(backName), m_fadeTime(fadeTime), m_flyTime(flyTime),
      m_titleScale(BoundTextScale(textSize * TEXT_SIZE_UNIT, "EyeSpyCompleteWnd")), m_backPos(backPos),
      m_itemPos(itemPos), m_textPos(textPos), m_textField(textField), m_textColor(textColor) {}

EyeSpyCompleteWnd::~EyeSpyCompleteWnd() {
    m_flight.reset();
    m_snapshot.reset();
    FreeTarget();
}

void EyeSpyCompleteWnd::FreeTarget() {
    if (m_target && m_engine.get()) m_engine->Target_Free(m_target);
    m_target = 0;
    if (m_snapshot) m_snapshot->SetTexture(0);
}

void EyeSpyCompleteWnd::Load(ResourceManager* resources, IGamePlayPanel* panel, Font* font, StringTable* strings) {
    m_panel = panel;
    Load(resources, panel ? panel->GetItemPictures() : nullptr, font, strings);
}

void EyeSpyCompleteWnd::Load(ResourceManager* gui, ResourceManager* itemPictures, Font* font, StringTable* strings) {
    m_background.reset();
    if (gui)
        if (Sprite* back = gui->GetSprite(m_backName.c_str())) m_background = std::make_unique<Sprite>(*back);

    // The snapshot's full-screen target is made when the window fades in and freed when it is shown live.
    m_snapshot.reset();
    FreeTarget();
    m_snapshot = std::make_unique<Sprite>(0, 0.0f, 0.0f, static_cast<float>(SNAPSHOT_W),
                                          static_cast<float>(SNAPSHOT_H));
    m_snapshot->SetColor(INVISIBLE);

    m_itemPictures = itemPictures;
    m_font = font;
    m_title.clear();
    LookUpText(strings, L"EyeSpyComplete", m_title);

    if (m_font) m_titleScale = FitTextScale(m_font, m_title.c_str(), m_textField.x, m_textField.y, m_titleScale);

    if (m_button) m_button->Load(gui, font, strings);
}

void EyeSpyCompleteWnd::SetItem(const std::string& name, const std::string& scene,
                                const std::vector<std::string>& objects, const std::vector<std::string>& states) {
    m_flight.reset();

    ItemPicture item = LoadItemPicture(m_itemPictures, name);
    if (item.picture)
        m_flight = std::make_unique<ItemFlight>(std::move(item.picture), m_itemPos, m_itemPos, m_flyTime, name,
                                                item.ownTexture);

    m_item = name;
    m_hasItem = true;
    m_elapsed = 0.0f;
    m_state = STATE_IDLE;
    if (m_snapshot) m_snapshot->SetColor(INVISIBLE);
    m_scene = scene;
    m_objectNames = objects;
    m_objectStates = states;
}

void EyeSpyCompleteWnd::DrawWindow() {
    if (m_background) m_background->RenderAt(m_backPos);
    if (m_button) m_button->Render();
    if (m_font) {
        FontStyleScope style(m_font, m_titleScale, m_textColor.GetHWColor());
        m_font->PrintfBox(m_textPos.x - m_textField.x * 0.5f, m_textPos.y - m_textField.y * 0.5f, m_textField.x,
                          m_textField.y, TITLE_ALIGN, L"%ls", m_title.c_str());
    }
    if (m_flight) m_flight->Render();
}

void EyeSpyCompleteWnd::Show() {
    if (!m_snapshot) return;

    FreeTarget();
    m_target = m_engine->Target_CreateScreen(SNAPSHOT_W, SNAPSHOT_H, false);
    if (m_engine->Gfx_BeginScene(m_target)) {
        m_engine->System_SetStateBool(HGE_RENDERTARGET, true);
        m_engine->Gfx_Clear(0);
        if (m_button) m_button->hover = false;
        DrawWindow();
        m_engine->System_SetStateBool(HGE_RENDERTARGET, false);
        m_engine->Gfx_EndScene();
    }
    m_snapshot->SetTexture(m_engine->Target_GetTexture(m_target));
    m_snapshot->SetColor(INVISIBLE);
    m_elapsed = 0.0f;
    m_state = STATE_FADING_IN;
}

void EyeSpyCompleteWnd::Finish(const std::string& name) {
    // Without a reward (the script never named one) only what the script did set is carried out.
    if (!name.empty()) actions::AddObjectToBag("none", name);
    if (!m_scene.empty()) actions::ChangeScene(m_scene, 1);
    actions::SetObjectStates(m_objectNames, m_objectStates);
    m_hasItem = false;
    m_item.clear();
    m_scene.clear();
    m_objectNames.clear();
    m_objectStates.clear();
    m_state = STATE_IDLE;
}

void EyeSpyCompleteWnd::Update(const Vector2& mouse, float dt) {
    m_mouse = mouse;
    switch (m_state) {
    case STATE_FADING_IN:
        if (m_fadeTime <= m_elapsed) {
            if (m_snapshot) m_snapshot->SetColor(OPAQUE);
            m_state = STATE_SHOWN;
            FreeTarget(); // drawn live from now on
        } else {
            m_elapsed += dt;
            if (m_snapshot) m_snapshot->SetColor(WithAlpha(m_elapsed / m_fadeTime));
        }
        break;
    case STATE_SHOWN:
    case STATE_FLYING:
        if (m_button) m_button->Update(&m_mouse, dt);
        if (m_flight && m_flight->Update(dt)) {
            const std::string name = m_flight->GetName();
            m_flight.reset();
            if (m_state == STATE_FLYING) Finish(name);
        }
        break;
    default:
        break;
    }
}

void EyeSpyCompleteWnd::Render() {
    switch (m_state) {
    case STATE_FADING_IN:
        if (m_snapshot) {
            m_snapshot->SetTexture(m_engine->Target_GetTexture(m_target));
            m_snapshot->Render(0.0f, 0.0f);
        }
        break;
    case STATE_SHOWN:
    case STATE_FLYING:
        DrawWindow();
        break;
    default:
        break;
    }
}

void EyeSpyCompleteWnd::OnMouseDown(const Vector2& mouse) {
    if (m_state == STATE_SHOWN && m_button) m_button->OnMouseDown(&mouse);
}

void EyeSpyCompleteWnd::OnMouseUp(const Vector2& mouse) {
    if (m_state != STATE_SHOWN || !m_button || !m_button->OnMouseUp(&mouse)) return;
    m_state = STATE_FLYING;
    if (!m_flight) {
        // No picture to fly (it was missing, or no reward was set): the end actions run at once, rather than
        // leaving the window up with nothing to end it.
        Finish(m_hasItem ? m_item : std::string());
        return;
    }
    // The reward joins the bag only when it arrives, so it flies to the slot the next item will take.
    Vector2 target = m_itemPos;
    if (m_panel)
        target = m_panel->GetTargetSlotPosition(true);
    else
        actions::GetBagSlotPosition(&target, 1);
    m_flight->FlyTo(ItemFlight::MODE_FLYING, &target);
}

std::unique_ptr<IEyeSpyCompleteWnd> LuaToEyeSpyCompleteWnd(lua_State* state) {
    if (!IsLuaTable(state, -1)) return nullptr;
    std::unique_ptr<Button> button;
    Vector2 backPos, itemPos, textPos, textField;
    std::string backName;
    float allTime = 0.0f, flyTime = 0.0f, textSize = 0.0f;
    ColorRGB textColor;
    if (!(GetLuaField(state, -1, "button", button, LuaToButton) && GetLuaField(state, -1, "backPos", backPos) &&
          GetLuaField(state, -1, "itemPos", itemPos) && GetLuaField(state, -1, "textPos", textPos) &&
          GetLuaField(state, -1, "textField", textField) && GetLuaField(state, -1, "backName", backName) &&
          GetLuaField(state, -1, "allTime", allTime) && GetLuaField(state, -1, "flyTime", flyTime) &&
          GetLuaField(state, -1, "textSize", textSize) && GetLuaField(state, -1, "textColor", textColor)))
        return nullptr;
    return std::make_unique<EyeSpyCompleteWnd>(std::move(button), backPos, itemPos, textPos, textField, backName,
                                               allTime, flyTime, textSize, textColor);
}

} // namespace gui
