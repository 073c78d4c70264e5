// LayerHolder: the scene's per-frame pass, press and release routing, the three ways of handling the tables
// that event handlers return, the dim fade and layer fade of sub-layers, and the scene start pass.
//
// Result tables are handled in three forms:
//   - the frame pass: every entry is sent to its region, then the whole table is merged into itemsMap;
//   - presses and releases: each entry is sent and merged before the next one;
//   - the scene start pass and the handlers' replies to the item window: sent, never merged.

#include "scene/LayerHolder.h"

#include "media/RandomSoundPlayer.h"
#include "media/ResourceRequester.h"
#include "media/Sprite.h"
#include "platform/engine/Engine.h"
#include "scene/Layer.h"
#include "scene/LayerFade.h"
#include "scene/Region.h"
#include "scene/SceneServices.h"

namespace {
// The dim sprite covers the full 1024 x 768 screen.
constexpr float SCREEN_WIDTH = 1024.0f;
constexpr float SCREEN_HEIGHT = 768.0f;
} // namespace

// The default holder has "none" names, scene type 0 and no layers.
LayerHolder::LayerHolder() : LayerHolder("none", "none", "none", 0, {}) {}

LayerHolder::LayerHolder(const std::string& scriptName, const std::string& holderName,
                         const std::string& resourceName, int sceneType, std::vector<std::unique_ptr<Layer>> layers)
    : m_scriptName(scriptName), m_holderName(holderName), m_resourceName(resourceName), m_sceneType(sceneType),
      m_layers(std::move(layers)) {
    m_dimSprite = std::make_unique<Sprite>(0, 0.0f, 0.0f, SCREEN_WIDTH, SCREEN_HEIGHT);
    // The dim starts at alpha 0, so it is invisible.
    SetDimAlpha(0.0f);
}

LayerHolder::~LayerHolder() {
    // The fade is destroyed before the layers, because it holds a plain pointer to one of them.
    m_layerFade.reset();
    m_layers.clear();
}

// ---------------------------------------------------------------------------------------------------------------
// Result tables
// ---------------------------------------------------------------------------------------------------------------

void LayerHolder::Send(const scene::StringMap& table, const scene::StringMap& itemsMap, lua_State* L,
                       scene::RegionScriptHost* host) const {
    // Each key that names a region sends that region its value; other keys are ignored, and
    // itemsMap is left unchanged.
    for (const auto& [key, value] : table)
        if (math::Region* region = FindRegion(key)) region->RaiseUpdateEvent(value, L, host, itemsMap);
}

void LayerHolder::Merge(const scene::StringMap& table, scene::StringMap& itemsMap) {
    // An existing key is overwritten.
    for (const auto& [key, value] : table) itemsMap[key] = value;
}

void LayerHolder::SendAndMergeEach(const scene::StringMap& table, scene::StringMap& itemsMap, lua_State* L,
                                   scene::RegionScriptHost* host) const {
    for (const auto& [key, value] : table) {
        if (math::Region* region = FindRegion(key)) region->RaiseUpdateEvent(value, L, host, itemsMap);
        // Each entry is merged right after its region has handled it, so the handlers of later
        // entries see the earlier values.
        itemsMap[key] = value;
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Frame pass
// ---------------------------------------------------------------------------------------------------------------

void LayerHolder::Update(float dt, const Vector2& mouse, scene::StringMap& itemsMap, lua_State* L,
                         scene::RegionScriptHost* host) {
    // 1. The item window, whose entries reach their regions; the handlers' replies are sent, not merged.
    if (m_itemWindow) {
        scene::StringMap windowTable;
        m_itemWindow->Update(mouse, dt, windowTable);
        scene::StringMap reply;
        for (const auto& [key, value] : windowTable)
            if (math::Region* region = FindRegion(key)) region->RaiseUpdateEventInto(value, L, host, reply, itemsMap);
        Send(reply, itemsMap, L, host);
        // Only the window's entries are merged, not the replies.
        Merge(windowTable, itemsMap);
    }
    // 2. The main layer.
    if (!m_layers.empty()) {
        scene::StringMap table;
        // The main layer is updated every frame, even while a sub-layer is open.
        m_layers[0]->Update(dt, mouse, itemsMap, table, L, host, m_activeLayer);
        Send(table, itemsMap, L, host);
        Merge(table, itemsMap);
    }
    // 3. The active sub-layer, unless its snapshot is fading.
    if (!m_layerFade && m_activeLayer > 0) {
        if (Layer* layer = GetLayer(m_activeLayer)) {
            scene::StringMap table;
            layer->Update(dt, mouse, itemsMap, table, L, host, m_activeLayer);
            Send(table, itemsMap, L, host);
            Merge(table, itemsMap);
        }
    }
    // 4. Hover: "Update" on every region under the cursor, "UpdateCursor" on the top-most that takes it.
    if (Layer* layer = GetLayer(m_activeLayer)) {
        scene::StringMap table;
        layer->UpdateWalk(mouse, itemsMap, table, L, host);
        layer->UpdateCursorWalk(mouse, L, host);
        Send(table, itemsMap, L, host);
        Merge(table, itemsMap);
    }
    // 5. The dim fade.
    UpdateDim(dt, itemsMap, L, host);
    // 6.-8. Ambient sounds, the layer fade and the EyeSpy window.
    if (m_randomSounds) m_randomSounds->Update(dt);
    // The fade is freed on the update in which it reports its end.
    if (m_layerFade && m_layerFade->Update(dt)) m_layerFade.reset();
    if (m_eyeSpyWindow) m_eyeSpyWindow->Update(mouse, dt);
}

void LayerHolder::SetDimAlpha(float alpha) {
    m_dimAlpha = alpha;
    // The dim is black, and only its alpha changes.
    m_dimSprite->SetColor(ColorRGB(0.0f, 0.0f, 0.0f, alpha).GetHWColor(), -1);
}

void LayerHolder::UpdateDim(float dt, scene::StringMap& itemsMap, lua_State* L, scene::RegionScriptHost* host) {
    // The end is reached one update after the elapsed time passes the fade time, on the same frame as the
    // layer fade that started with it.
    if (m_dimState == 1) {
        if (m_dimElapsed < SUB_LAYER_FADE_TIME) {
            // The ramp reaches DIM_ALPHA after 0.25 s; at 0.125 s it is half of DIM_ALPHA.
            SetDimAlpha(m_dimElapsed * 4.0f * DIM_ALPHA);
            m_dimElapsed += dt;
        } else {
            m_dimState = 0;
            m_dimElapsed = 0.0f;
            SetDimAlpha(DIM_ALPHA);
            // When the dim-in ends, every region of the open sub-layer gets its empty update, and
            // the replies are sent and merged.
            if (Layer* layer = GetLayer(m_activeLayer)) {
                scene::StringMap table;
                layer->DimEndWalk(table, L, host);
                Send(table, itemsMap, L, host);
                Merge(table, itemsMap);
            }
        }
    } else if (m_dimState == 2) {
        if (m_dimElapsed < SUB_LAYER_FADE_TIME) {
            // The dim-out mirrors the dim-in, from DIM_ALPHA down to 0.
            SetDimAlpha((1.0f - m_dimElapsed * 4.0f) * DIM_ALPHA);
            m_dimElapsed += dt;
        } else {
            m_dimElapsed = 0.0f;
            // The active layer goes back to the main layer only once the dim-out is over. Until
            // then, presses for scenes that are not type 0 still reach the closing sub-layer.
            m_activeLayer = 0;
            m_dimState = 0;
            SetDimAlpha(0.0f);
        }
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Presses and releases
// ---------------------------------------------------------------------------------------------------------------

void LayerHolder::OnMouseDown(const Vector2& mouse, scene::StringMap& itemsMap, lua_State* L,
                              scene::RegionScriptHost* host, const std::string& cursorItem) {
    // An open EyeSpy window, meaning its state is not 0, takes every press.
    if (m_eyeSpyWindow && m_eyeSpyWindow->GetState() != 0) {
        m_eyeSpyWindow->OnMouseDown(mouse);
        return;
    }
    // In scene type 0, presses are ignored while the dim fades.
    if (m_dimState != 0 && m_sceneType == 0) return;
    Layer* layer = GetLayer(m_activeLayer);
    if (!layer) return; // a scene without layers has nothing to press
    scene::StringMap table;
    const bool taken = layer->OnMouseDown(mouse, itemsMap, L, host, table, cursorItem);
    // A press on a sub-layer that nothing takes, with no item on the cursor, stops the sub-layer's
    // sounds and closes it. An EyeSpy layer is not closed this way.
    if (!m_eyeSpyLayer && cursorItem == "none" && !taken && m_activeLayer > 0) {
        layer->StopSounds();
        StartClosing(m_activeLayer);
    }
    // The table is handled after the closing has started.
    SendAndMergeEach(table, itemsMap, L, host);
}

void LayerHolder::OnMouseUp(const Vector2& mouse, scene::StringMap& itemsMap, lua_State* L,
                            scene::RegionScriptHost* host) {
    if (m_eyeSpyWindow) {
        m_eyeSpyWindow->OnMouseUp(mouse);
        // The window gets the release first, and the layer gets it only if the window is then
        // closed.
        if (m_eyeSpyWindow->GetState() != 0) return;
    }
    Layer* layer = GetLayer(m_activeLayer);
    if (!layer) return;
    scene::StringMap table;
    layer->OnMouseUp(mouse, itemsMap, L, host, table);
    SendAndMergeEach(table, itemsMap, L, host);
}

// ---------------------------------------------------------------------------------------------------------------
// Drawing, start and mini-games
// ---------------------------------------------------------------------------------------------------------------

void LayerHolder::Render() {
    if (m_layers.empty()) return;
    m_layers[0]->Render();
    // The dim is drawn over the main layer, and then either the fading snapshot or the live
    // sub-layer is drawn over the dim.
    m_dimSprite->Render(0.0f, 0.0f);
    if (m_layerFade)
        m_layerFade->Render();
    else if (m_activeLayer >= 1 && m_activeLayer < GetLayerCount())
        m_layers[m_activeLayer]->Render();
}

void LayerHolder::RenderShowType(int showType) {
    if (!m_layers.empty()) m_layers[0]->RenderShowType(showType);
}

void LayerHolder::Init(const scene::StringMap& itemsMap, lua_State* L, scene::RegionScriptHost* host) {
    // The start pass runs for every layer in order; its replies are sent but not merged.
    for (const auto& layer : m_layers) {
        scene::StringMap table;
        layer->StartWalk(itemsMap, table, L, host);
        Send(table, itemsMap, L, host);
    }
}

void LayerHolder::BuildMiniGames(Font* font, StringTable* strings, bool packAttached) {
    for (const auto& layer : m_layers) layer->BuildMiniGame(font, strings, packAttached);
}

// ---------------------------------------------------------------------------------------------------------------
// Sub-layers
// ---------------------------------------------------------------------------------------------------------------

void LayerHolder::EnableLayer(int index, const std::string& returnSound, bool eyeSpy) {
    // An index out of range is ignored.
    if (index < 0 || index >= GetLayerCount()) return;
    // The dim fades in only when coming from the main layer; moving from one sub-layer to another
    // keeps it as it is.
    if (m_activeLayer == 0) {
        m_dimState = 1;
        m_dimElapsed = 0.0f;
    }
    scene::PlaySceneSound("mvOn.ogg");
    m_eyeSpyLayer = eyeSpy;
    m_activeLayer = index;
    // The shared button is moved to this layer's stored position.
    m_layers[index]->PlaceButton();
    // The old fade and its render target are destroyed before the new snapshot is made, so the two
    // never exist together.
    m_layerFade.reset();
    m_layerFade = std::make_unique<LayerFade>(m_layers[index].get(), SUB_LAYER_FADE_TIME, LayerFade::FADE_IN);
    m_returnSound = returnSound;
}

// The time argument is not used; the closing always takes SUB_LAYER_FADE_TIME.
void LayerHolder::ReturnToMainLayer(int index, float /*time*/) {
    if (index < 0 || index >= GetLayerCount()) return;
    StartClosing(index);
}

// The caller must pass a valid index. m_activeLayer is left unchanged here and is reset when the
// dim-out ends.
void LayerHolder::StartClosing(int index) {
    m_layerFade.reset();
    m_layerFade = std::make_unique<LayerFade>(m_layers[index].get(), SUB_LAYER_FADE_TIME, LayerFade::FADE_OUT);
    m_dimElapsed = 0.0f;
    m_dimState = 2;
    PlayReturnSound();
}

void LayerHolder::PlayReturnSound() const {
    // "none" selects the default closing sound.
    scene::PlaySceneSound(m_returnSound == "none" ? "mvOff.ogg" : m_returnSound);
}

// ---------------------------------------------------------------------------------------------------------------
// What the scene script sets up
// ---------------------------------------------------------------------------------------------------------------

void LayerHolder::SetRandomSounds(const std::vector<std::string>& names, int minPause, int maxPause) {
    // The old player is destroyed before the new one is built.
    m_randomSounds.reset();
    m_randomSounds = std::make_unique<RandomSoundPlayer>(
        names, minPause, maxPause, [](const std::string& name) { scene::PlaySceneSound(name, false); });
}

void LayerHolder::LinkObjects(int layer, const std::string& first, const std::string& second,
                              const std::string& textureName, const ColorRGB& color, float thickness) {
    Layer* target = GetLayer(layer);
    if (!target) return;
    Engine* engine = hgeCreate(ENGINE_VERSION);
    const HTEXTURE texture = engine->Texture_Load(textureName.c_str());
    // A texture that fails to load is logged, and no link is added.
    if (!texture) {
        engine->System_Log("Can't find resource: %s", textureName.c_str());
        LogPictureRefusal(engine, textureName.c_str());
        engine->System_Log("Picture file '%s' of the link between %s and %s does not load%s", textureName.c_str(),
                           first.c_str(), second.c_str(), ResourceRequester::AskedBy().c_str());
        engine->Release();
        return;
    }
    // The sprite covers the whole texture.
    auto sprite = std::make_unique<Sprite>(texture, 0.0f, 0.0f, static_cast<float>(engine->Texture_GetWidth(texture)),
                                           static_cast<float>(engine->Texture_GetHeight(texture)));
    engine->Release();
    // The layer's link takes over the sprite and the texture handle.
    target->LinkObjects(first, second, std::move(sprite), texture, color, thickness);
}

void LayerHolder::SetStopSounds(int layer, const std::vector<std::string>& names) {
    if (Layer* target = GetLayer(layer)) target->SetStopSounds(names);
}

void LayerHolder::SetButtons(scene::LayerButton* button) {
    // Every layer gets the same button pointer.
    for (const auto& layer : m_layers) layer->SetButton(button);
}

math::Region* LayerHolder::FindRegion(const std::string& fullName) const {
    // Layers are searched in order, and the first layer holding that name wins.
    for (const auto& layer : m_layers)
        if (math::Region* region = layer->FindRegion(fullName)) return region;
    return nullptr;
}

Layer* LayerHolder::GetLayer(int index) const {
    if (index < 0 || index >= GetLayerCount()) return nullptr;
    return m_layers[index].get();
}

bool LayerHolder::CallHint(lua_State* L) {
    // This calls the scene script's "Hint" function and returns its boolean result.
    return scene::CallSceneBoolean(L, "Hint");
}
