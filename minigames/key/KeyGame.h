#pragma once
// The key mini-game ("Key", type 3): key parts lying in a row, dynamic bodies of a physics world whose gravity
// pulls them along the x axis against a wall on the left, so the row always packs itself against the wall.
// Clicking a resting part lifts it out of the row and flies it in an arc to the far end, where it drops in
// while the rest of the row slides on into the gap. Solved when every part rests at its place from
// "TrueOrder" (1 = next to the wall). The cursor is left as the game world sets it.

#include "minigames/key/KeyPart.h"
#include "minigames/MiniGame.h"
#include "minigames/PhysicsWorld.h"

#include <memory>
#include <string>
#include <vector>

class Font;
class LuaVM;
class ResourceManager;
class StringTable;

namespace minigames {

class ModeKey : public MiniGame {
public:
    static constexpr int TYPE = 3;

    // Reads "groundPos", "rowGravity", "physicsSteps", "ResourcePath", "startPos", "deltaHead", "clickOnlyAtRest",
    // "Parts" and "TrueOrder" from the (already run) settings state and builds the wall and the parts; the font and
    // the string table are not used. "clickOnlyAtRest" (false when missing) makes presses count only while the row
    // is at rest (AtRest). "rowGravity" (15 when missing; 1 to 10000) is the pull towards the wall in pixels per
    // second squared: a stronger pull closes the row's gaps sooner. "physicsSteps" (1 when missing; 1 to 16) splits
    // each update's physics step, which lets a strongly pulled row pack without parts sinking into each other.
    ModeKey(LuaVM& settings, Font* font, StringTable* strings);
    ~ModeKey() override;
    ModeKey(const ModeKey&) = delete;
    ModeKey& operator=(const ModeKey&) = delete;

    // Only the kind name and the resource path: the kind's own keys are not written.
    std::string SaveSettings() override;
    int GetType() override { return TYPE; }
    int GetState() override { return m_state; }
    void Skip() override {}
    void Render() override;
    void EditRender() override;
    // One physics step, then every part in list order, then the solved test. The cursor is not used.
    void Update(float dt, const Vector2& cursor) override;
    void EditUpdate(float dt, const Vector2& cursor) override;
    void OnLButtonDown(const Vector2& cursor) override;
    void EditLButtonDown(const Vector2& cursor) override { OnLButtonDown(cursor); }
    // Key 1 adds a placeholder part at (700, 384) to the end of the list; other keys do nothing.
    void EditKeyDown(int key) override;

    // The screen point where a flying part arrives: beyond the row's width from the first part's start.
    Vector2 HeadPoint() const;
    // Where `part` ends its flight: the head point, or further out when a part rests or lands there already,
    // so that the part drops in behind the last one instead of onto it (parts that overlap could be pushed
    // apart in either order, and the row on the screen would then no longer follow the places).
    Vector2 LandingPoint(const KeyPart& part) const;
    // Wakes every part's body but `except` (null: every part).
    void WakeParts(const KeyPart* except);

    // True when no part lifts or flies and the row has lain packed and still for the last six updates: each part
    // against the wall or the part before it, none moving fast enough to leave its place by a quarter of a pixel
    // (and none at 10 pixels a second).
    bool AtRest() const;
    // Read access for tools and tests; the parts stay valid as long as the kind.
    const std::vector<std::unique_ptr<KeyPart>>& GetParts() const { return m_parts; }
    PhysicsWorld& GetWorld() { return *m_world; }
    const std::string& GetResourcePath() const { return m_resourcePath; }
    Vector2 GetStartPos() const { return m_startPos; }
    Vector2 GetGroundPos() const { return m_groundPos; }
    float GetRowWidth() const { return m_rowWidth; }
    float GetDeltaHead() const { return m_deltaHead; }
    float GetRowGravity() const { return m_rowGravity; }
    int GetPhysicsSteps() const { return m_physicsSteps; }

private:
    void BuildWall();
    // A part at the end of the list; its picture from the resource manager, or a placeholder.
    KeyPart& AddPart(const std::string& name, const Vector2& position, int number, int target);
    // Updates the world and the parts, as in play and in the layout editor.
    void Advance(float dt);
    KeyPart* PartAt(const Vector2& cursor) const;
    // Whether no part moves and the row lies packed and still now (AtRest asks this of several updates).
    bool RowStill() const;

    // Declared so that the parts go first, then the world with every body, then the pictures' manager.
    std::unique_ptr<ResourceManager> m_resources;
    std::unique_ptr<PhysicsWorld> m_world;
    std::vector<std::unique_ptr<KeyPart>> m_parts;
    int m_state = MINIGAME_PLAYING;
    std::string m_resourcePath;
    Vector2 m_startPos{700.0f, 384.0f};
    Vector2 m_groundPos{-450.0f, 0.0f};
    float m_rowWidth = 0.0f;
    float m_deltaHead = 10.0f;
    bool m_clickOnlyAtRest = false;
    float m_rowGravity = 15.0f; // pixels per second squared towards the wall
    int m_physicsSteps = 1;     // world steps sharing each update's 1/60 s
    int m_stillFrames = 0;      // updates in a row after which RowStill held, up to what AtRest asks
};

// The factory's maker of the "Key" kind.
std::unique_ptr<MiniGame> MakeKeyGame(LuaVM& settings, Font* font, StringTable* strings);

} // namespace minigames
