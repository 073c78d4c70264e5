#pragma once
// One part of the key mini-game: a picture over a dynamic, non-rotating box body that gravity presses into the
// row. A clicked part leaves the simulation, drops out of the row (the lift), flies in an arc to the head of
// the row (the flight) and joins the simulation there again.

#include "common/ValueTypes.h"

#include <memory>
#include <string>

class b2Body;
class Sprite;

namespace minigames {

class ArcMotion;
class ModeKey;
class PhysicsWorld;

class KeyPart {
public:
    // The motion tags: the lift out of the row, then the flight to its head.
    static constexpr int TAG_LIFT = 0;
    static constexpr int TAG_FLIGHT = 1;

    // A part centred on the screen point `position`. `picture` is the resource manager's sprite (it stays the
    // manager's and must outlive the part); with null the part makes and owns a 20 x 200 placeholder of a
    // random opaque colour. `owner` and `world` must outlive the part; the body belongs to the world.
    KeyPart(ModeKey& owner, PhysicsWorld& world, const std::string& name, Sprite* picture, const Vector2& position,
            int number, int target);
    ~KeyPart();
    KeyPart(const KeyPart&) = delete;
    KeyPart& operator=(const KeyPart&) = delete;

    // Takes the part out of the row: its body leaves the simulation and the part drops straight down by 1.2
    // times its height in 0.2 s. Does nothing while the part already moves.
    void Lift();
    // Follows the body while resting, else advances the lift or flight (see ModeKey); clears the highlight.
    void Update(float dt);
    // Draws the picture centred on `pos`, 5 % larger while highlighted.
    void Render() const;
    // Wakes the body so that it follows gravity again.
    void Wake();
    bool IsMoving() const { return motion != nullptr; }
    // The tag of the running motion (TAG_LIFT or TAG_FLIGHT), -1 while resting.
    int MotionTag() const;

    Sprite* sprite = nullptr; // the manager's picture or the placeholder below
    b2Body* body = nullptr;   // the world's; null only when the world refused the position
    Vector2 pos;              // screen point of the centre
    Vector2 size;             // the picture's width and height
    ModeKey* owner = nullptr;
    PhysicsWorld* world = nullptr;
    std::string name;
    std::unique_ptr<ArcMotion> motion; // null while the part rests
    int number = 0;                    // the place in the row now, 1 next to the wall
    int target = 0;                    // the place it must reach
    bool highlighted = false;          // set by the layout editor only

private:
    void EndMotion();

    std::unique_ptr<Sprite> m_placeholder;
};

} // namespace minigames
