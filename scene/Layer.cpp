// Layer: forwards the frame, presses and releases to its regions and its mini-game, reports a solved
// mini-game to the scene script once, and draws its regions, links, mini-game and captions in their order.

#include "scene/Layer.h"

#include "media/ResourceRequester.h"
#include "media/Sprite.h"
#include "minigames/MiniGame.h"
#include "minigames/MiniGameFactory.h"
#include "platform/engine/Engine.h"
#include "scene/LayerButton.h"
#include "scene/LayerLink.h"
#include "scene/Object.h"
#include "scene/Region.h"
#include "scene/SceneServices.h"

namespace {
// A highlighted region is drawn tinted red and every other region white.
const ColorRGB WHITE(1.0f, 1.0f, 1.0f, 1.0f);
const ColorRGB RED(1.0f, 0.0f, 0.0f, 1.0f);
} // namespace

// The mini-game is not built here; BuildMiniGame or SetMiniGame installs it later.
Layer::Layer(const std::string& name, const std::string& miniGamePath, int buttonType, int allLayers,
             std::vector<std::unique_ptr<math::Region>> regions)
    : m_name(name), m_regions(std::move(regions)), m_miniGamePath(miniGamePath), m_buttonType(buttonType),
      m_allLayers(allLayers) {}

// Links point at regions: they go first; the mini-game last.
Layer::~Layer() {
    m_links.clear();
    m_regions.clear();
    m_miniGame.reset();
}

// ---------------------------------------------------------------------------------------------------------------
// Frame, presses and releases
// ---------------------------------------------------------------------------------------------------------------

void Layer::Update(float dt, const Vector2& mouse, const scene::StringMap& itemsMap, scene::StringMap& result,
                   lua_State* L, scene::RegionScriptHost* host, int activeLayer) {
    // By index: a handler may not add or remove regions, but the list is not held by iterator across calls.
    for (std::size_t i = 0; i < m_regions.size(); ++i)
        m_regions[i]->Update(dt, mouse, itemsMap, result, L, host, activeLayer);
    // The button is updated only when the layer has a button type and a button has been set.
    if (HasButton()) m_button->Update(mouse, dt);
    if (m_miniGame) {
        m_miniGame->Update(dt, mouse);
        // The report is sent once for each installed mini-game, because SetMiniGame clears the
        // flag.
        if (m_miniGame->GetState() == minigames::MINIGAME_SOLVED && !m_completionReported) {
            scene::CallSceneEvent(L, host, "MiniGameComplete", scene::EventArgs{}, &result);
            m_completionReported = true; // set even when the call failed: the script hears of it once
        }
    }
}

bool Layer::OnMouseDown(const Vector2& mouse, const scene::StringMap& itemsMap, lua_State* L,
                        scene::RegionScriptHost* host, scene::StringMap& result, const std::string& cursorItem) {
    // The button only gets the press when the cursor holds no item.
    if (cursorItem == "none" && HasButton()) {
        m_button->OnMouseDown(mouse);
        // The holder sees the press as not taken and, for a sub-layer, starts closing it.
        if (m_button->TakePressed()) return false; // a press on the mini-view button closes the sub-layer
    }
    // A mini-game that is not yet solved takes every press, and no region gets one.
    if (m_miniGame && m_miniGame->GetState() != minigames::MINIGAME_SOLVED) {
        m_miniGame->OnLButtonDown(mouse);
        return true;
    }
    // Regions are walked from last to first so the top-most drawn region is offered the press
    // first; the first one that takes it stops the walk.
    for (std::size_t i = m_regions.size(); i-- > 0;)
        if (m_regions[i]->OnLeftMouseDown(mouse, itemsMap, result, L, host, cursorItem)) return true;
    return false;
}

void Layer::OnMouseUp(const Vector2& mouse, const scene::StringMap& itemsMap, lua_State* L,
                      scene::RegionScriptHost* host, scene::StringMap& result) {
    // The mini-game gets every release, solved or not.
    if (m_miniGame) m_miniGame->OnLButtonUp(mouse);
    // Drag and drop: a dragged region is dropped on the top-most other visible region under its object.
    for (std::size_t i = m_regions.size(); i-- > 0;) {
        math::Region& dragged = *m_regions[i];
        if (!dragged.IsDragging()) continue;
        // The drag flag is cleared before the target's handler runs.
        dragged.SetDragging(false);
        // The drop point is the dragged region's position, not the mouse position.
        const Vector2 at = dragged.GetPosition();
        for (std::size_t j = m_regions.size(); j-- > 0;) {
            math::Region& target = *m_regions[j];
            if (&target == &dragged || !target.IsVisible() || !target.HitTest(at)) continue;
            // The target is passed the dragged region's full name as the item dropped on it.
            target.OnLeftMouseUp(mouse, itemsMap, result, L, host, dragged.GetFullName());
            // The return allows only one drop per release, and it also ends the search for other
            // dragged regions.
            return;
        }
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Region walks
// ---------------------------------------------------------------------------------------------------------------

void Layer::StartWalk(const scene::StringMap& itemsMap, scene::StringMap& result, lua_State* L,
                      scene::RegionScriptHost* host) {
    // Start handlers run in drawing order, bottom region first.
    for (std::size_t i = 0; i < m_regions.size(); ++i) m_regions[i]->OnStart(itemsMap, result, L, host);
}

void Layer::UpdateWalk(const Vector2& mouse, const scene::StringMap& itemsMap, scene::StringMap& result,
                       lua_State* L, scene::RegionScriptHost* host) {
    for (std::size_t i = 0; i < m_regions.size(); ++i) m_regions[i]->OnUpdate(mouse, itemsMap, result, L, host);
}

void Layer::UpdateCursorWalk(const Vector2& mouse, lua_State* L, scene::RegionScriptHost* host) {
    // The walk goes from top-most to bottom and stops at the first region that takes the cursor.
    for (std::size_t i = m_regions.size(); i-- > 0;)
        if (m_regions[i]->OnUpdateCursor(mouse, L, host)) return;
}

void Layer::DimEndWalk(scene::StringMap& result, lua_State* L, scene::RegionScriptHost* host) {
    for (std::size_t i = 0; i < m_regions.size(); ++i) {
        math::Region& region = *m_regions[i];
        // Each region gets an empty update under its own event name.
        region.RaiseUpdateEventEmpty(region.GetEventName(), L, host, result);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------------------------------------------

void Layer::RenderRegion(math::Region& region) {
    region.Render(region.IsHighlighted() ? RED : WHITE, 0.0f);
}

void Layer::RenderAfterFirst() {
    // The drawing order is region 0 (drawn by the caller), then links, then ordinary regions, the
    // mini-game, regions marked top, and hover captions.
    for (const auto& link : m_links) link->Render();
    for (std::size_t i = 1; i < m_regions.size(); ++i)
        if (!m_regions[i]->IsTop()) RenderRegion(*m_regions[i]);
    if (m_miniGame) m_miniGame->Render();
    for (std::size_t i = 1; i < m_regions.size(); ++i)
        if (m_regions[i]->IsTop()) RenderRegion(*m_regions[i]);
    float x = 0.0f, y = 0.0f;
    // The engine handle is created only for the mouse query and released right after it.
    Engine* engine = hgeCreate(ENGINE_VERSION);
    engine->Input_GetMousePos(&x, &y);
    engine->Release();
    // The captions of every region, region 0 included, are drawn last so they sit on top.
    for (const auto& region : m_regions) region->RenderHoverCaption({x, y});
}

void Layer::Render() {
    // A layer without regions draws nothing, not even its button.
    if (m_regions.empty()) return;
    if (HasButton()) m_button->Render();
    RenderRegion(*m_regions[0]);
    RenderAfterFirst();
}

void Layer::RenderSnapshot(Engine* engine) {
    if (m_regions.empty()) return;
    // The target is cleared first, so the button drawn before the first region stays in the snapshot.
    engine->System_SetStateBool(HGE_RENDERTARGET, true);
    engine->Gfx_Clear(0);
    if (HasButton()) m_button->Render();
    RenderRegion(*m_regions[0]);
    engine->System_SetStateBool(HGE_RENDERTARGET, false);
    // The rest is drawn in the same order as in Render.
    RenderAfterFirst();
}

void Layer::RenderShowType(int showType) {
    // This draws only the regions with this show type, with no links, mini-game or captions.
    for (const auto& region : m_regions)
        if (region->GetLayerShowType() == showType) RenderRegion(*region);
}

// ---------------------------------------------------------------------------------------------------------------
// Mini-game, links, sounds and the button
// ---------------------------------------------------------------------------------------------------------------

void Layer::BuildMiniGame(Font* font, StringTable* strings, bool packAttached) {
    if (m_miniGamePath == "none") return;
    // What the mini-game's pieces miss is named by its settings file.
    const ResourceRequester asker(m_miniGamePath);
    m_miniGame = minigames::CreateMiniGame(m_miniGamePath, strings, font, packAttached);
}

void Layer::SetMiniGame(std::unique_ptr<minigames::MiniGame> game) {
    m_miniGame = std::move(game);
    // A newly installed game can report its completion again.
    m_completionReported = false;
}

math::Region* Layer::FindRegion(const std::string& fullName) const {
    // The search is linear and the first match wins; null is returned when no region has that
    // name.
    for (const auto& region : m_regions)
        if (region->GetFullName() == fullName) return region.get();
    return nullptr;
}

void Layer::LinkObjects(const std::string& nameA, const std::string& nameB, std::unique_ptr<Sprite> sprite,
                        unsigned texture, const ColorRGB& color, float thickness) {
    // An unmatched name gives the link a null region pointer.
    m_links.push_back(std::make_unique<LayerLink>(std::move(sprite), texture, FindRegion(nameA), FindRegion(nameB),
                                                  color, thickness));
}

void Layer::StopSounds() {
    for (const std::string& name : m_stopSounds) scene::StopSceneSound(name);
}

void Layer::SetButton(scene::LayerButton* button) {
    // A null button is ignored, and any button already set is kept.
    if (button) m_button = button;
}

void Layer::SetButtonPosition(const Vector2& point) {
    // A position set before a button exists is dropped.
    if (m_button) m_buttonPosition = point;
}

void Layer::PlaceButton() {
    // Only button types below NO_BUTTON (3) place the button. Because the button is shared, each
    // layer moves it when the holder enables that layer.
    if (m_buttonType < NO_BUTTON && m_button) m_button->SetPosition(m_buttonPosition);
}
