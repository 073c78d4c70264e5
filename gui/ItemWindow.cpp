#include "gui/ItemWindow.h"

#include "minigames/Actions.h"
#include "common/TextConvert.h"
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

#include <algorithm>

namespace gui {

namespace {

constexpr int SNAPSHOT_W = 1024;
constexpr int SNAPSHOT_H = 768;
constexpr std::uint32_t INVISIBLE = 0x00FFFFFFu;
constexpr std::uint32_t OPAQUE = 0xFFFFFFFFu;
constexpr int CAPTION_ALIGN = 10;
constexpr const char* DEFAULT_KEY = "EyeSpyComplete";
constexpr int BAG_FLYING_IN = 1;

std::uint32_t WithAlpha(float k) {
    k = std::clamp(k, 0.0f, 1.0f);
    return (static_cast<std::uint32_t>(255.0f * k) << 24) | INVISIBLE;
}

} // namespace

ItemWindow::ItemWindow(std::unique_ptr<Button> button, const Vector2& backPos, const Vector2& itemPos,
                       const Vector2& textPos, const Vector2& textField, const std::string& backName, float fadeTime,
                       float flyTime, float textSize, const ColorRGB& textColor)
    : m_button(std::move(button)), m_backName(backName), m_captionKey(DEFAULT_KEY), m_fadeTime(fadeTime),
      m_flyTime(flyTime), m_startScale(BoundTextScale(textSize * TEXT_SIZE_UNIT, "ItemWindow")),
      m_captionScale(m_startScale), m_backPos(backPos),
      m_itemPos(itemPos), m_textPos(textPos), m_textField(textField), m_textColor(textColor) {}

ItemWindow::~ItemWindow() {
    m_departed.clear();
    m_flight.reset();
    m_snapshot.reset();
    FreeTarget();
}

void ItemWindow::FreeTarget() {
    if (m_target && m_engine.get()) m_engine->Target_Free(m_target);
    m_target = 0;
    if (m_snapshot) m_snapshot->SetTexture(0);
}

void ItemWindow::Load(ResourceManager* resources, IGamePlayPanel* panel, Font* font, StringTable* strings) {
    m_panel = panel;
    m_itemPictures = panel ? panel->GetItemPictures() : nullptr;
    m_font = font;
    m_strings = strings;
    m_background.reset();
    if (resources)
        if (Sprite* back = resources->GetSprite(m_backName.c_str())) m_background = std::make_unique<Sprite>(*back);
    // The snapshot's full-screen target is made when the window fades and freed when the fade ends: a game
    // spends most of its time without the window, and the title screen never shows it.
    FreeTarget();
    m_snapshot = std::make_unique<Sprite>(0, 0.0f, 0.0f, static_cast<float>(SNAPSHOT_W),
                                          static_cast<float>(SNAPSHOT_H));
    m_snapshot->SetColor(INVISIBLE);
    LookUpText(m_strings, ToWide(m_captionKey), m_caption);
    FitCaption();
    if (m_button) m_button->Load(resources, font, strings);
}

void ItemWindow::FitCaption() {
    m_captionScale = FitTextScale(m_font, m_caption.c_str(), m_textField.x, m_textField.y, m_startScale);
}

void ItemWindow::ReleaseFlight() {
    if (!m_flight) return;
    if (m_flight->GetMode() != ItemFlight::MODE_RESTING) {
        m_departed.push_back(std::move(m_flight));
    } else if (m_itemInBag && m_panel) {
        // Its window was never clicked, so its picture would never fly: the item lands at once.
        m_panel->SetItemStateByName(m_flight->GetName(), 0);
    }
    m_flight.reset();
    m_itemInBag = false;
}

bool ItemWindow::Land(ItemFlight& flight, float dt) {
    if (!flight.Update(dt)) return false;
    if (m_panel) m_panel->SetItemStateByName(flight.GetName(), 0);
    return true;
}

void ItemWindow::SetItem(const std::string& name, const std::string& /*second*/, const std::string& captionKey) {
    ReleaseFlight();
    ItemPicture item = LoadItemPicture(m_itemPictures, name);
    // A missing picture still flies (nothing drawn) so that the bag entry arrives.
    if (!item.picture) item.picture = std::make_unique<Sprite>(0, 0.0f, 0.0f, 0.0f, 0.0f);
    m_flight = std::make_unique<ItemFlight>(std::move(item.picture), m_itemPos, m_itemPos, m_flyTime, name,
                                            item.ownTexture);
    m_item = name;

    m_captionKey = captionKey.empty() ? DEFAULT_KEY : captionKey;
    LookUpText(m_strings, ToWide(m_captionKey), m_caption);
    FitCaption();
    m_elapsed = 0.0f;
    m_state = STATE_CLOSED;
    if (m_snapshot) m_snapshot->SetColor(INVISIBLE);
}

void ItemWindow::DrawWindow() {
    if (m_background) m_background->RenderAt(m_backPos);
    if (m_button) m_button->Render();
    if (m_font) {
        FontStyleScope style(m_font, m_captionScale, m_textColor.GetHWColor());
        m_font->PrintfBox(m_textPos.x - m_textField.x * 0.5f, m_textPos.y - m_textField.y * 0.5f, m_textField.x,
                          m_textField.y, CAPTION_ALIGN, L"%ls", m_caption.c_str());
    }
}

void ItemWindow::Show(bool afterClick) {
    if (!m_snapshot || m_item.empty()) return;
    FreeTarget();
    m_target = m_engine->Target_CreateScreen(SNAPSHOT_W, SNAPSHOT_H, false);
    if (!afterClick) {
        if (m_button) m_button->hover = false;
        if (m_panel) m_panel->AddObject(m_item, 0, BAG_FLYING_IN);
        m_itemInBag = m_panel != nullptr;
    }
    if (m_engine->Gfx_BeginScene(m_target)) {
        m_engine->System_SetStateBool(HGE_RENDERTARGET, true);
        m_engine->Gfx_Clear(0);
        DrawWindow();
        if (!afterClick && m_flight) m_flight->Render();
        m_engine->System_SetStateBool(HGE_RENDERTARGET, false);
        m_engine->Gfx_EndScene();
    }
    m_snapshot->SetTexture(m_engine->Target_GetTexture(m_target));
    if (afterClick) {
        m_snapshot->SetColor(OPAQUE);
        m_state = STATE_FADING_OUT;
    } else {
        m_snapshot->SetColor(INVISIBLE);
        m_state = STATE_FADING_IN;
        actions::PlayEffectSound("takeObject.ogg", false);
    }
    m_elapsed = 0.0f;
}

void ItemWindow::Update(const Vector2& mouse, float dt, std::map<std::string, std::string>& /*table*/) {
    m_mouse = mouse;
    switch (m_state) {
    case STATE_FADING_IN:
    case STATE_FADING_OUT:
        // The end is tested before dividing, so a fade of no duration ends at once.
        if (m_elapsed >= m_fadeTime) {
            if (m_snapshot) m_snapshot->SetColor(m_state == STATE_FADING_IN ? OPAQUE : INVISIBLE);
            m_state = m_state == STATE_FADING_IN ? STATE_SHOWN : STATE_CLOSED;
            FreeTarget(); // shown live from now on, or gone
        } else {
            m_elapsed += dt;
            const float k = std::min(m_elapsed / m_fadeTime, 1.0f);
            if (m_snapshot) m_snapshot->SetColor(WithAlpha(m_state == STATE_FADING_IN ? k : 1.0f - k));
        }
        break;
    case STATE_SHOWN:
        if (m_button) m_button->Update(&m_mouse, dt);
        break;
    default:
        break;
    }
    std::erase_if(m_departed, [this, dt](const std::unique_ptr<ItemFlight>& flight) { return Land(*flight, dt); });
    if (m_flight && Land(*m_flight, dt)) {
        m_flight.reset();
        m_itemInBag = false;
    }
}

void ItemWindow::Render() {
    if (m_state == STATE_FADING_IN || m_state == STATE_FADING_OUT) {
        if (m_snapshot) {
            m_snapshot->SetTexture(m_engine->Target_GetTexture(m_target));
            m_snapshot->Render(0.0f, 0.0f);
        }
    } else if (m_state == STATE_SHOWN) {
        DrawWindow();
    }
    for (const auto& flight : m_departed) flight->Render();
    if (m_state != STATE_FADING_IN && m_flight) m_flight->Render();
}

void ItemWindow::OnMouseDown(const Vector2& mouse) {
    if (m_state == STATE_SHOWN && m_button) m_button->OnMouseDown(&mouse);
}

void ItemWindow::OnMouseUp(const Vector2& mouse) {
    if (m_state != STATE_SHOWN || !m_button || !m_button->OnMouseUp(&mouse)) return;
    Show(true);
    Vector2 target = m_itemPos;
    if (m_panel) target = m_panel->GetTargetSlotPosition(false);
    if (m_flight) m_flight->FlyTo(ItemFlight::MODE_FLYING, &target);
}

std::unique_ptr<IItemWindow> LuaToItemWindow(lua_State* state) {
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
    return std::make_unique<ItemWindow>(std::move(button), backPos, itemPos, textPos, textField, backName, allTime,
                                        flyTime, textSize, textColor);
}

} // namespace gui
