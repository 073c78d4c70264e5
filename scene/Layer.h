#pragma once
// One picture plane of a scene: its regions in drawing order, the links between region objects, an optional
// mini-game and mini-view button, and the sounds to stop when the player leaves it by clicking outside.

#include "common/ValueTypes.h"
#include "scene/SceneScript.h"

#include <memory>
#include <string>
#include <vector>

class Engine;
class Font;
class Sprite;
class StringTable;

namespace minigames {
class MiniGame;
}

namespace math {
class Region;
}

namespace scene {
class LayerButton;
}
class LayerLink;

class Layer {
public:
    static constexpr int NO_BUTTON = 3;

    // Takes over the regions.
    Layer(const std::string& name, const std::string& miniGamePath, int buttonType, int allLayers,
          std::vector<std::unique_ptr<math::Region>> regions);
    virtual ~Layer();
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;

    // Regions, the button, then the mini-game; "MiniGameComplete" goes to the script once.
    void Update(float dt, const Vector2& mouse, const scene::StringMap& itemsMap, scene::StringMap& result,
                lua_State* L, scene::RegionScriptHost* host, int activeLayer);
    // Returns whether the press was taken.
    bool OnMouseDown(const Vector2& mouse, const scene::StringMap& itemsMap, lua_State* L,
                     scene::RegionScriptHost* host, scene::StringMap& result, const std::string& cursorItem);
    void OnMouseUp(const Vector2& mouse, const scene::StringMap& itemsMap, lua_State* L,
                   scene::RegionScriptHost* host, scene::StringMap& result);
    void Render();
    // The same drawing composed into a render target for a layer fade.
    void RenderSnapshot(Engine* engine);
    void RenderShowType(int showType);

    // Builds the mini-game named by the layer's path (nothing for "none"); a failure leaves none.
    void BuildMiniGame(Font* font, StringTable* strings, bool packAttached);
    // Installs a mini-game directly (the scene loader's factory result, or a test's).
    void SetMiniGame(std::unique_ptr<minigames::MiniGame> game);
    minigames::MiniGame* GetMiniGame() const { return m_miniGame.get(); }
    bool CompletionReported() const { return m_completionReported; }

    math::Region* FindRegion(const std::string& fullName) const;
    // Appends a link between the regions of the two full names; owns the sprite and the texture.
    void LinkObjects(const std::string& nameA, const std::string& nameB, std::unique_ptr<Sprite> sprite,
                     unsigned texture, const ColorRGB& color, float thickness);
    void SetStopSounds(const std::vector<std::string>& names) { m_stopSounds = names; }
    const std::vector<std::string>& GetStopSounds() const { return m_stopSounds; }
    void StopSounds();
    // Not owned; must outlive the layer. Null leaves the layer unchanged.
    void SetButton(scene::LayerButton* button);
    void SetButtonPosition(const Vector2& point);
    void PlaceButton();
    bool HasButton() const { return m_buttonType != NO_BUTTON && m_button; }

    // ---- region walks run by the holder ----
    void StartWalk(const scene::StringMap& itemsMap, scene::StringMap& result, lua_State* L,
                   scene::RegionScriptHost* host);
    void UpdateWalk(const Vector2& mouse, const scene::StringMap& itemsMap, scene::StringMap& result, lua_State* L,
                    scene::RegionScriptHost* host);
    void UpdateCursorWalk(const Vector2& mouse, lua_State* L, scene::RegionScriptHost* host);
    void DimEndWalk(scene::StringMap& result, lua_State* L, scene::RegionScriptHost* host);

    const std::string& GetName() const { return m_name; }
    const std::string& GetMiniGamePath() const { return m_miniGamePath; }
    bool IsVisible() const { return m_visible; }
    const Vector2& GetButtonPosition() const { return m_buttonPosition; }
    const std::vector<std::unique_ptr<math::Region>>& Regions() const { return m_regions; }
    const std::vector<std::unique_ptr<LayerLink>>& Links() const { return m_links; }

private:
    void RenderRegion(math::Region& region);
    void RenderAfterFirst();

    std::string m_name;
    bool m_visible = true;
    std::vector<std::unique_ptr<LayerLink>> m_links;
    std::vector<std::unique_ptr<math::Region>> m_regions;
    std::string m_miniGamePath;
    std::unique_ptr<minigames::MiniGame> m_miniGame;
    int m_buttonType;
    scene::LayerButton* m_button = nullptr;
    int m_allLayers;
    bool m_completionReported = false;
    Vector2 m_buttonPosition;
    std::vector<std::string> m_stopSounds;
};

