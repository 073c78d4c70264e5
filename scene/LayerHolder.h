#pragma once
// One loaded scene: its names and type, its layers in drawing order, the active layer (0 = the main layer,
// higher = a sub-layer opened over it), the dimming sprite under an open sub-layer, the snapshot fade of the
// sub-layer that opens or closes, the ambient random sounds, and links to two windows of the game world.
// The holder turns the tables that event handlers return into "UpdateEvent" calls and itemsMap entries.

#include "common/ValueTypes.h"
#include "scene/SceneScript.h"

#include <memory>
#include <string>
#include <vector>

class Font;
class Layer;
class LayerFade;
class RandomSoundPlayer;
class Sprite;
class StringTable;

namespace math {
class Region;
}
namespace scene {
class EyeSpyWindowLink;
class ItemWindowLink;
class LayerButton;
} // namespace scene

class LayerHolder {
public:
    static constexpr float SUB_LAYER_FADE_TIME = 0.25f;
    static constexpr float DIM_ALPHA = 0.4f;

    // An empty scene: names "none", type 0, no layers.
    LayerHolder();
    // A scene read from its file; takes over the layers.
    LayerHolder(const std::string& scriptName, const std::string& holderName, const std::string& resourceName,
                int sceneType, std::vector<std::unique_ptr<Layer>> layers);
    virtual ~LayerHolder();
    LayerHolder(const LayerHolder&) = delete;
    LayerHolder& operator=(const LayerHolder&) = delete;

    // The per-frame pass. `L` is the persistent scene state (may be null in a scene without script).
    void Update(float dt, const Vector2& mouse, scene::StringMap& itemsMap, lua_State* L,
                scene::RegionScriptHost* host);
    // `cursorItem` is "none" when the cursor holds no item.
    void OnMouseDown(const Vector2& mouse, scene::StringMap& itemsMap, lua_State* L, scene::RegionScriptHost* host,
                     const std::string& cursorItem);
    void OnMouseUp(const Vector2& mouse, scene::StringMap& itemsMap, lua_State* L, scene::RegionScriptHost* host);
    void Render();
    // Only the main layer's regions of that layer-show type (the scene transition's snapshot).
    void RenderShowType(int showType);
    // The scene start pass, once after the scene script has run: every region's start event.
    void Init(const scene::StringMap& itemsMap, lua_State* L, scene::RegionScriptHost* host);
    void BuildMiniGames(Font* font, StringTable* strings, bool packAttached);

    // ---- sub-layers ----
    // Opens layer `index` (1 or more) over the main layer.
    void EnableLayer(int index, const std::string& returnSound, bool eyeSpy);
    // Closes layer `index` over 0.25 s; `time` is not used.
    void ReturnToMainLayer(int index, float time);
    void SetEyeSpyLayer() { m_eyeSpyLayer = true; }
    int GetActiveLayer() const { return m_activeLayer; }
    bool IsEyeSpyLayer() const { return m_eyeSpyLayer; }
    int GetDimState() const { return m_dimState; }
    float GetDimAlpha() const { return m_dimAlpha; }
    LayerFade* GetLayerFade() const { return m_layerFade.get(); }

    // ---- what the scene script sets up ----
    void SetRandomSounds(const std::vector<std::string>& names, int minPause, int maxPause);
    RandomSoundPlayer* GetRandomSounds() const { return m_randomSounds.get(); }
    // Links the objects of two regions of layer `layer` with a strip of the picture `textureName`. A texture that
    // cannot be loaded adds no link (one log line).
    void LinkObjects(int layer, const std::string& first, const std::string& second, const std::string& textureName,
                     const ColorRGB& color, float thickness);
    void SetStopSounds(int layer, const std::vector<std::string>& names);
    // Gives every layer the mini-view button (not owned; null changes nothing).
    void SetButtons(scene::LayerButton* button);
    math::Region* FindRegion(const std::string& fullName) const;
    // The layer at `index`, or null outside the list.
    Layer* GetLayer(int index) const;
    int GetLayerCount() const { return static_cast<int>(m_layers.size()); }

    // The game world's windows, not owned; they must outlive the holder or be unset first.
    void SetItemWindow(scene::ItemWindowLink* window) { m_itemWindow = window; }
    void SetEyeSpyWindow(scene::EyeSpyWindowLink* window) { m_eyeSpyWindow = window; }
    scene::ItemWindowLink* GetItemWindow() const { return m_itemWindow; }
    scene::EyeSpyWindowLink* GetEyeSpyWindow() const { return m_eyeSpyWindow; }
    bool HasEyeSpyWindow() const { return m_eyeSpyWindow != nullptr; }

    const std::string& GetScriptName() const { return m_scriptName; }
    const std::string& GetHolderName() const { return m_holderName; }
    const std::string& GetResourceName() const { return m_resourceName; }
    int GetSceneType() const { return m_sceneType; }

    // Calls the scene script's "Hint" and reads its result as a boolean (false unless it returns true).
    static bool CallHint(lua_State* L);

private:
    // Each entry: the named region (if any) takes the value as its event and gets "UpdateEvent".
    void Send(const scene::StringMap& table, const scene::StringMap& itemsMap, lua_State* L,
              scene::RegionScriptHost* host) const;
    static void Merge(const scene::StringMap& table, scene::StringMap& itemsMap);
    // Each entry raised, then merged, before the next.
    void SendAndMergeEach(const scene::StringMap& table, scene::StringMap& itemsMap, lua_State* L,
                          scene::RegionScriptHost* host) const;
    void UpdateDim(float dt, scene::StringMap& itemsMap, lua_State* L, scene::RegionScriptHost* host);
    void SetDimAlpha(float alpha);
    void StartClosing(int index);
    void PlayReturnSound() const;

    std::string m_scriptName = "none";
    std::string m_holderName = "none";
    std::string m_resourceName = "none";
    int m_sceneType = 0;
    int m_activeLayer = 0;
    std::unique_ptr<Sprite> m_dimSprite;
    std::vector<std::unique_ptr<Layer>> m_layers;
    float m_dimElapsed = 0.0f;
    int m_dimState = 0;
    bool m_eyeSpyLayer = false;
    std::string m_returnSound;
    std::unique_ptr<RandomSoundPlayer> m_randomSounds;
    std::unique_ptr<LayerFade> m_layerFade;
    scene::EyeSpyWindowLink* m_eyeSpyWindow = nullptr;
    scene::ItemWindowLink* m_itemWindow = nullptr;
    float m_dimAlpha = 0.0f;
};
