#pragma once
// The pieces of the catapult mini-game: the ball, the baskets, the counterweight sack, the ropes they hang on
// and the dotted path of the last throw. Pictures come from the kind's resource manager and stay the manager's;
// when there is none, or a name is unknown, a piece draws a plain white rectangle of its own instead.

#include "minigames/catapult/Catapult.h"

#include <box2d/box2d.h>

#include <memory>
#include <optional>
#include <vector>

class Sprite;

namespace minigames {

// A strip stretched from a fixed top point down to a bottom point that follows its owner.
class ModeCatapult::Rope {
public:
    // Takes the sprite (null: nothing is drawn). `thickness` in pixels; without one the strip keeps the
    // sprite's own height.
    Rope(std::unique_ptr<Sprite> sprite, const Vector2& top, const Vector2& bottom, std::optional<float> thickness);
    ~Rope();

    void MoveBottom(const Vector2& offset) { m_bottom = m_bottom + offset; }
    void Render();

    const Sprite* GetSprite() const { return m_sprite.get(); }
    const Vector2& GetTop() const { return m_top; }
    const Vector2& GetBottom() const { return m_bottom; }
    float GetThickness() const { return m_thickness; }

private:
    std::unique_ptr<Sprite> m_sprite;
    Vector2 m_top, m_bottom;
    float m_thickness = 0.0f;
};

// The thrown ball: a dynamic circle body, aimed with the cursor while it is not in flight.
class ModeCatapult::Ball {
public:
    // Builds the ball's pictures (from `resources` when it is given and the entry names a sprite) and its body.
    // The owner's tuning sets how the tension swings and how hard it throws.
    Ball(const ModeCatapult& owner, PhysicsWorld& world, ResourceManager* resources, const ObjectDesc& desc);
    // Destroys the body.
    ~Ball();
    Ball(const Ball&) = delete;
    Ball& operator=(const Ball&) = delete;

    void Update(float dt, const Vector2& cursor);
    // A press starts building tension unless the ball is in flight.
    void OnPress();
    // A release while building tension throws the ball along the aim.
    void OnRelease();
    // Back to the start, at rest, with no tension and no aim.
    void Reset();
    // Both velocity components below 0.1 units per second.
    bool IsResting() const;
    void Render();

    const Vector2& GetPos() const { return m_pos; }
    const Vector2& GetStartPos() const { return m_startPos; }
    float GetPull() const { return m_pull; }
    float GetAim() const { return m_aim; }
    float GetRadius() const { return m_radius; }
    float GetScale() const { return m_scale; }
    bool IsPulling() const { return m_pulling; }
    bool IsLaunched() const { return m_launched; }
    // Valid until the next reset; null only when the world refused the values.
    b2Body* GetBody() const { return m_body; }
    const ObjectDesc& GetDesc() const { return m_desc; }
    const Sprite* GetSprite() const { return m_sprite; }

private:
    void MakeBody();
    void SwingPull();
    // In flight and out of the screen, or out of the owner's frame through a side or the bottom.
    bool HasLeft() const;

    const ModeCatapult& m_owner;
    PhysicsWorld& m_world;
    Sprite* m_sprite = nullptr;      // the resource manager's or m_ownedSprite
    Sprite* m_arrowSprite = nullptr; // the resource manager's or m_ownedArrow
    std::unique_ptr<Sprite> m_ownedSprite, m_ownedArrow;
    b2Body* m_body = nullptr; // the world's
    Vector2 m_pos, m_startPos, m_cursor;
    float m_pull = 0.0f;
    float m_aim = 0.0f; // degrees, counter-clockwise from the right
    float m_radius = 0.0f;
    float m_scale = 1.0f;
    bool m_pulling = false;
    bool m_launched = false;
    bool m_pullFalling = false;
    ObjectDesc m_desc;
};

// A basket hanging on its rope: a static cup body that takes the ball, and sinks out of view once scored.
class ModeCatapult::Basket {
public:
    enum class State { HANGING, SINKING, GONE };

    // Builds the picture, the rope and the cup body; `resources` may be null.
    Basket(ModeCatapult& owner, PhysicsWorld& world, ResourceManager* resources, const ObjectDesc& desc,
           std::optional<float> ropeThickness);
    // Destroys the cup body.
    ~Basket();
    Basket(const Basket&) = delete;
    Basket& operator=(const Basket&) = delete;

    void Update(float dt);
    void Render();
    // Layout editing: moves the basket, its entry, its rope's bottom and its body.
    void MoveBy(const Vector2& offset);
    // Layout editing: the square of side `radius` around `pos` (left and top edges inside).
    bool EditContains(const Vector2& point) const;

    const Vector2& GetPos() const { return m_pos; }
    float GetRadius() const { return m_radius; }
    State GetState() const { return m_state; }
    bool WasHit() const { return m_wasHit; }
    b2Body* GetBody() const { return m_body; }
    const ObjectDesc& GetDesc() const { return m_desc; }
    const Rope& GetRope() const { return *m_rope; }
    const Sprite* GetSprite() const { return m_sprite; }

private:
    void MakeBody();
    // Moves the picture to `pos`; the rope's bottom and the body follow by the same offset.
    void MoveTo(const Vector2& pos);
    bool BallRestsInside() const;
    // How much of the picture's height (its own pixels, from its top) lies in the owner's frame: all of it
    // without a frame, less while a sinking basket passes the frame's bottom edge, 0 once it is below it (or
    // when the picture's top is outside the frame).
    float ShownHeight() const;

    ModeCatapult& m_owner;
    PhysicsWorld& m_world;
    Sprite* m_sprite = nullptr; // the resource manager's or m_ownedSprite
    std::unique_ptr<Sprite> m_ownedSprite;
    std::unique_ptr<Rope> m_rope;
    b2Body* m_body = nullptr; // the world's
    Vector2 m_pos;
    float m_radius = 0.0f;
    bool m_wasHit = false;
    float m_angle = 0.0f;
    ObjectDesc m_desc;
    State m_state = State::HANGING;
    float m_sinkTime = 0.0f;
    float m_sinkDuration = 0.0f;
    Vector2 m_sinkFrom, m_sinkTo;
};

// The counterweight sack: rises by its `delta` over the sinking time of every scored basket.
class ModeCatapult::Meshok {
public:
    // The rope hangs from the row `ropeTop`, or from one screen height above the sack without one.
    Meshok(ResourceManager* resources, const ObjectDesc& desc, std::optional<float> ropeThickness,
           std::optional<float> ropeTop = std::nullopt);
    ~Meshok();
    Meshok(const Meshok&) = delete;
    Meshok& operator=(const Meshok&) = delete;

    // Starts a shift by `delta` over `time` seconds from where the sack is now.
    void Move(float time);
    void Update(float dt);
    void Render();

    const Vector2& GetPos() const { return m_pos; }
    bool IsMoving() const { return m_moving; }
    const ObjectDesc& GetDesc() const { return m_desc; }
    const Rope& GetRope() const { return *m_rope; }
    const Sprite* GetSprite() const { return m_sprite; }

private:
    void MoveTo(const Vector2& pos);

    std::unique_ptr<Rope> m_rope;
    Sprite* m_sprite = nullptr; // the resource manager's or m_ownedSprite
    std::unique_ptr<Sprite> m_ownedSprite;
    Vector2 m_pos, m_from, m_to;
    float m_delta = 0.0f;
    float m_time = 0.0f;
    float m_duration = 0.0f;
    bool m_moving = false;
    ObjectDesc m_desc;
};

// Dots along the ball's path, at least about 24.5 pixels apart.
class ModeCatapult::Trail {
public:
    // `ball` must outlive the trail or be replaced with SetBall; `point` is the resource manager's (may be null).
    Trail(const Ball* ball, Sprite* point);

    void SetBall(const Ball* ball) { m_ball = ball; }
    void Update();
    // Clears the dots; the next one is measured from `at`.
    void Restart(const Vector2& at);
    // Draws the dots that lie in the owner's frame.
    void Render(const ModeCatapult& owner);

    const std::vector<Vector2>& GetPoints() const { return m_points; }

private:
    const Ball* m_ball;
    Sprite* m_sprite;
    float m_minSpacingSquared = 600.0f;
    Vector2 m_last;
    std::vector<Vector2> m_points;
};

} // namespace minigames
