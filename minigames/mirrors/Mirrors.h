#pragma once
// The mirrors mini-game ("Mirrors"): a light beam leaves a fixed emitter in a set direction; mirrors are thin
// static boxes of a physics world that the player drags with the left button. Wherever the beam meets a mirror
// it leaves along the outward normal of the face it struck, so a mirror's orientation alone decides where the
// beam goes next. Round detectors light up (green instead of blue) while any part of the beam passes over them.
// The beam is traced anew with the world's ray cast on every frame. The board has no goal of its own: its state
// stays "playing" and Skip changes nothing; only the detectors' tints show how the beam runs.
//
// Coordinates are screen pixels; the world maps them as the physics frame does (one unit per pixel, origin at
// the screen centre, y up). Angles in the settings are degrees, positive counter-clockwise on the screen.
// "Bounds" {x1, y1, x2, y2}, when the settings give it, is the board's frame: the beam ends where it leaves the
// frame and a dragged mirror stays wholly inside it.

#include "common/ValueTypes.h"
#include "minigames/MiniGame.h"
#include "minigames/PhysicsWorld.h"

#include <box2d/box2d.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class Font;
class LuaVM;
class ResourceManager;
class Sprite;
class StringTable;
struct lua_State;

namespace minigames {

class ModeMirrors : public MiniGame {
public:
    static constexpr int TYPE = 2;

    // One settings entry, shared by the emitter, the mirrors and the detectors.
    struct ObjectDesc {
        Vector2 pos;     // centre (mirror, detector) or beam origin (emitter), screen pixels
        Vector2 truePos; // a mirror's stored place (editor keys T and R); kept as read for the others
        float angle = 0.0f; // mirror rotation or beam direction in degrees; a detector's radius in pixels
        std::string spriteName; // empty: a plain white rectangle

        bool operator==(const ObjectDesc&) const = default;
    };
    // Reads the entry table on top of the script stack field by field ("pos", "truePos", "angle",
    // "spriteName"); the first missing or mistyped field ends the reading and it and the rest keep what `out`
    // held. False when something was not read.
    static bool ReadObjectDesc(lua_State* state, ObjectDesc& out);

    // A mirror: a static box body of the sprite's size, whose user data is the mirror.
    struct Mirror {
        ModeMirrors* owner = nullptr;
        PhysicsWorld* world = nullptr;
        Sprite* sprite = nullptr;     // the resource manager's (shared) or ownSprite
        std::unique_ptr<Sprite> ownSprite; // the plain rectangle when no picture was found
        ObjectDesc desc;              // desc.pos: where the body was made (refreshed when written out)
        b2Body* body = nullptr;       // the world's
        Vector2 pos;                  // current centre
        Vector2 size;                 // the sprite's width and height

        // Moves the centre and places the body there with the mirror's angle.
        void MoveTo(const Vector2& centre);
        // Places the body at the current centre and angle.
        void PlaceBody();
    };

    struct Detector {
        Sprite* sprite = nullptr;
        std::unique_ptr<Sprite> ownSprite;
        Vector2 pos;
        float radius = 0.0f;
        float radiusSquared = 0.0f;
        bool lit = false;
        ObjectDesc desc; // desc.pos kept equal to pos
    };

    // Finds the nearest fixture along a ray: every report clips the ray at its fraction, so the fixture kept
    // at the end of the cast is the first one the ray meets.
    class ModeMirrorsCallback : public b2RayCastCallback {
    public:
        ~ModeMirrorsCallback() override = default;
        float ReportFixture(b2Fixture* reported, const b2Vec2& hitPoint, const b2Vec2& hitNormal,
                            float fraction) override;

        b2Fixture* fixture = nullptr; // the world's
        b2Vec2 point{0.0f, 0.0f};
        b2Vec2 normal{0.0f, 0.0f};
    };

    // The emitter and its beam.
    struct Ray {
        PhysicsWorld* world = nullptr;
        std::vector<Vector2> points; // the beam as a polyline in screen pixels, rebuilt every frame
        ObjectDesc desc;             // pos: origin, angle: direction
        Sprite* sprite = nullptr;
        std::unique_ptr<Sprite> ownSprite;
        std::optional<Rect> frame; // the board's frame, when the settings give one

        // Rebuilds `points`: the origin, then every mirror the beam strikes (at most MAX_BOUNCES), then, when
        // the beam leaves the last mirror unhindered, the point BEAM_LENGTH further on. In a frame every leg ends
        // where it leaves the frame, and a beam that starts outside it is only its origin.
        void TraceRay();
    };

    // The length of each leg of the beam, in pixels.
    static constexpr float BEAM_LENGTH = 1500.0f;
    // The trace ends at the hit that takes the count above this.
    static constexpr int MAX_BOUNCES = 256;

    // Reads every setting from the (already run) settings state; `font` is kept but not drawn with (it must
    // outlive the game), `strings` is not used.
    ModeMirrors(LuaVM& settings, Font* font, StringTable* strings);
    ~ModeMirrors() override;
    ModeMirrors(const ModeMirrors&) = delete;
    ModeMirrors& operator=(const ModeMirrors&) = delete;

    std::string SaveSettings() override;
    int GetType() override { return TYPE; }
    int GetState() override { return m_state; }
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

    // Read access for tools and tests; pointers stay valid as long as the game (the editor keys only append).
    const std::vector<std::unique_ptr<Mirror>>& GetMirrors() const { return m_mirrors; }
    const std::vector<std::unique_ptr<Detector>>& GetDetectors() const { return m_detectors; }
    const Ray& GetRay() const { return *m_ray; }
    const Mirror* GetHeldMirror() const { return m_heldMirror; }
    const Detector* GetPickedDetector() const { return m_pickedDetector; }
    bool IsRayPicked() const { return m_pickedRay != nullptr; }
    const std::string& GetResourcePath() const { return m_resourcePath; }
    PhysicsWorld& GetWorld() { return *m_world; }
    const std::optional<Rect>& GetFrame() const { return m_ray->frame; }

private:
    Sprite* LookUpSprite(const std::string& name) const;
    // Builds a piece from its entry; `useResources` false makes plain rectangles whatever the name says.
    void AddMirror(const ObjectDesc& desc, bool useResources);
    void AddDetector(const ObjectDesc& desc, bool useResources);
    void MakeRay(const ObjectDesc& desc);
    void LightDetectors();
    // The centre nearest to `centre` at which the mirror lies wholly in the frame (at any angle).
    Vector2 KeepInFrame(const Mirror& mirror, const Vector2& centre) const;
    // The editor's angle keys: the held mirror, or the emitter when no mirror is held.
    void TurnSelection(float degrees);
    void RenderBeam();

    std::unique_ptr<PhysicsWorld> m_world; // the world and its debug drawer
    Font* m_font = nullptr;
    std::unique_ptr<ResourceManager> m_resources;
    std::vector<std::unique_ptr<Mirror>> m_mirrors;
    std::vector<std::unique_ptr<Detector>> m_detectors;
    Mirror* m_heldMirror = nullptr;
    Detector* m_pickedDetector = nullptr;
    std::unique_ptr<Ray> m_ray;
    Ray* m_pickedRay = nullptr;
    std::string m_resourcePath;
    int m_state = MINIGAME_PLAYING;
    Vector2 m_lastCursor;
};

std::unique_ptr<MiniGame> MakeMirrorsGame(LuaVM& settings, Font* font, StringTable* strings);

} // namespace minigames
