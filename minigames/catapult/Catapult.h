#pragma once
// The catapult mini-game ("Catapult"): a ball on a ledge is aimed with the cursor and thrown by a swinging
// tension that builds while the left button is held. Baskets hang on ropes; a ball that comes to rest in one
// scores it: the basket sinks out of view, a counterweight sack on its own rope shifts, and the ball returns to
// its start. The game is solved once every basket has sunk. The ball and the baskets are bodies of a physics
// world stepped once per update (see PhysicsWorld.h).

#include "minigames/MiniGame.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class Font;
class LuaVM;
struct lua_State;
class ResourceManager;
class StringTable;

namespace minigames {

class PhysicsWorld;

class ModeCatapult : public MiniGame {
public:
    // One settings entry, used for the ground, the ball, each basket and the sack.
    struct ObjectDesc {
        Vector2 pos;            // screen pixels
        float angle = 0.0f;     // degrees, counter-clockwise on screen; the ground's width in pixels
        std::string spriteName; // the object's picture in the kind's resource manager
        std::string dekorName;  // the ball's aim arrow, or the rope of a basket or of the sack
        float scaleFinal = 1.0f;
        float scaleStart = 1.0f;
        float delta = 0.0f;   // ball: scale lost per second in flight; basket: cup offset below the picture
                              // centre; sack: its shift per scored basket
        float allTime = 1.0f; // basket: seconds it takes to sink
    };
    // How the throw plays and where the close-up's frame is. Each has a key of its own; a layout that gives none
    // of them plays with the values below, and its ropes hang from above the screen.
    struct Tuning {
        float gravity = 9.8f;      // "Gravity": pixels per second squared, downwards
        float tensionStep = 0.15f; // "TensionStep": how far the tension swings per update
        float throwSpeed = 1.6f;   // "ThrowSpeed": pixels per second of throw per unit of tension
        int physicsSteps = 1;      // "PhysicsSteps": world steps sharing each update's 1/60 s
        float rollDamping = 0.0f;  // "RollDamping": how fast the ball's spin dies away (per second), so that a
                                   // ball rolling to and fro in a cup comes to rest
        // "Bounds" {x1, y1, x2, y2}: the frame the pieces stay in. The ropes hang from its top, a thrown ball that
        // leaves it through a side or the bottom comes back, and nothing is drawn outside it.
        std::optional<Rect> bounds;
    };
    class Ball;
    class Basket;
    class Meshok;
    class Rope;
    class Trail;

    // Reads every setting from `settings` before it returns. The font is kept but never drawn with; the string
    // table is not used.
    ModeCatapult(LuaVM& settings, Font* font, StringTable* strings);
    ~ModeCatapult() override;
    ModeCatapult(const ModeCatapult&) = delete;
    ModeCatapult& operator=(const ModeCatapult&) = delete;

    std::string SaveSettings() override;
    int GetType() override;
    int GetState() override { return m_state; }
    // The catapult cannot be skipped.
    void Skip() override {}
    void Render() override;
    void EditRender() override;
    void Update(float dt, const Vector2& cursor) override;
    void EditUpdate(float dt, const Vector2& cursor) override;
    void OnLButtonDown(const Vector2& cursor) override;
    void EditLButtonDown(const Vector2& cursor) override;
    void OnLButtonUp(const Vector2& cursor) override;
    void EditLButtonUp(const Vector2& cursor) override;
    void EditKeyDown(int key) override;

    // The dotted path starts again at the ball's position.
    void RestartTrail();

    // The pieces; valid until the kind goes (the ball and the sack until an editing key replaces them).
    Ball& GetBall() { return *m_ball; }
    const Ball& GetBall() const { return *m_ball; }
    Meshok& GetMeshok() { return *m_meshok; }
    const Meshok& GetMeshok() const { return *m_meshok; }
    const std::vector<std::unique_ptr<Basket>>& GetBaskets() const { return m_baskets; }
    // Null when the kind has no resource manager.
    const Trail* GetTrail() const { return m_trail.get(); }
    const ObjectDesc& GetGround() const { return m_ground; }
    // The rope thickness of "thickTros"; empty when the settings do not give one (ropes then keep the height of
    // their pictures).
    std::optional<float> GetRopeThickness() const { return m_ropeThickness; }
    PhysicsWorld& GetPhysics() { return *m_physics; }
    const Tuning& GetTuning() const { return m_tuning; }
    // True when the point lies in the frame, or there is no frame.
    bool InBounds(const Vector2& point) const;
    // The row the ropes hang from: the frame's top, or one screen height above `y`.
    float RopeTop(float y) const;
    Font* GetFont() const { return m_font; }

private:
    void ReadSettings(LuaVM& settings, std::vector<ObjectDesc>& baskets, ObjectDesc& ball, ObjectDesc& sack);
    void MakeGround();
    void ReadTuning(lua_State* state);

    std::unique_ptr<ResourceManager> m_resources;
    std::unique_ptr<PhysicsWorld> m_physics;
    std::vector<std::unique_ptr<Basket>> m_baskets;
    std::unique_ptr<Ball> m_ball;
    std::unique_ptr<Meshok> m_meshok;
    std::unique_ptr<Trail> m_trail;
    Font* m_font = nullptr; // not owned
    int m_state = MINIGAME_PLAYING;
    ObjectDesc m_ground;
    std::optional<float> m_ropeThickness;
    Tuning m_tuning;
    bool m_tuned = false; // the settings gave a key of the tuning, so the writer writes them back
    std::string m_resourcePath;
    Basket* m_pickedBasket = nullptr; // the basket dragged in layout editing
    Vector2 m_editorCursor;
};

// The maker that the factory calls for "Catapult".
std::unique_ptr<MiniGame> MakeCatapultGame(LuaVM& settings, Font* font, StringTable* strings);

} // namespace minigames
