#pragma once
// The pieces of the lens mini-game: the direction buttons, the rods that hold the frame from the four sides of
// the field, and the frame that carries the magnified view of the big photo.

#include "common/ValueTypes.h"

#include <memory>
#include <string>
#include <vector>

class ResourceManager;
class Sprite;

namespace minigames {

class Leanse;

// One direction button. Its picture is the pressed look: it is drawn only while the button is held (the
// layout editor draws it always). Directions 0..3 move the frame down, up, right and left; any further button
// sounds but moves nothing.
class LeanseButton {
public:
    // Copies the resource sprite `spriteName`; without it the button has no picture and no area. `owner` must
    // outlive the button.
    LeanseButton(ResourceManager* resources, const std::string& spriteName, Leanse* owner, const Vector2& centre,
                 int direction, float speed);
    ~LeanseButton();

    // While held: a cursor that left the button ends the press (the loop sound stops); the frame still takes
    // this frame's step.
    void Update(float dt, const Vector2& cursor);
    bool Contains(const Vector2& cursor) const { return m_hitRect.TestPoint(cursor); }
    // Starts holding the button: a click and the looped move sound.
    void Press();
    // Ends a press: the loop stops and a click sounds. Does nothing when the button is not held.
    void Release();
    // Moves the button and its hit area (layout editing).
    void MoveBy(const Vector2& delta);
    void Render();

    const Vector2& GetCentre() const { return m_centre; }
    const Rect& GetHitRect() const { return m_hitRect; }
    int GetDirection() const { return m_direction; }
    bool IsPressed() const { return m_pressed; }
    const Sprite* GetSprite() const { return m_sprite.get(); }

private:
    std::unique_ptr<Sprite> m_sprite;
    Leanse* m_owner;
    Vector2 m_centre;
    Rect m_hitRect;
    int m_direction;
    float m_speed;
    bool m_pressed = false;
};

// Which edge of the field a rod comes from.
enum class LeanseSide : int { Left = 0, Top = 1, Right = 2, Bottom = 3 };

// One rod with its roller: the roller runs along its edge of the field, the rod reaches from it to the frame.
class LeanseLink {
public:
    // Copies the roller and rod sprites (either may be missing: that part is not drawn).
    LeanseLink(ResourceManager* resources, const std::string& rollName, const std::string& linkName,
               LeanseSide side, const Vector2& anchor, const Vector2& end);
    ~LeanseLink();

    // Follows a step of the frame: the end moves with the whole step, the anchor only along its edge.
    void Move(const Vector2& step);
    void Render();

    LeanseSide GetSide() const { return m_side; }
    const Vector2& GetAnchor() const { return m_anchor; }
    const Vector2& GetEnd() const { return m_end; }

private:
    std::unique_ptr<Sprite> m_roller;
    std::unique_ptr<Sprite> m_rod;
    Vector2 m_anchor;
    Vector2 m_end;
    LeanseSide m_side;
};

// What the frame is built from.
struct LeanseFrameDesc {
    Vector2 fotoPos;          // the field's centre and the frame's start
    Vector2 frameSize;        // the magnified view's size
    Vector2 deltaFrame;       // twice the distances from the frame's centre to where the rods meet it
    Vector2 deltaFieldLeft;   // twice the field's extent left of and above fotoPos
    Vector2 deltaFieldRight;  // twice the field's extent right of and below fotoPos
    std::string linkName, rollName, frameName, leanseName;
    Sprite* fotoBig = nullptr; // the picture whose texture feeds the view; not owned
};

// Where the frame's centre may go.
struct LeanseBounds {
    float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
};

// The lens frame: the magnified view, the lens and the frame picture, held by four rods.
class LeanseFrame {
public:
    // Without a resource manager the frame has no pictures, no rods and bounds (0, 0, 0, 0).
    LeanseFrame(ResourceManager* resources, const LeanseFrameDesc& desc);
    ~LeanseFrame();

    // Moves by `step` unless the centre would leave the bounds; a refused step moves nothing. True when moved.
    bool Move(const Vector2& step);
    // The rods and rollers, then the view, the lens and the frame picture.
    void Render();

    const Vector2& GetPosition() const { return m_position; }
    const Vector2& GetSize() const { return m_size; }
    const LeanseBounds& GetBounds() const { return m_bounds; }
    const Sprite* GetView() const { return m_view.get(); }
    const std::vector<std::unique_ptr<LeanseLink>>& GetLinks() const { return m_links; }

private:
    Sprite* m_frameSprite = nullptr; // the resource manager's
    Sprite* m_lensSprite = nullptr;  // the resource manager's
    std::unique_ptr<Sprite> m_view;
    Vector2 m_position;
    Vector2 m_size;
    LeanseBounds m_bounds;
    std::vector<std::unique_ptr<LeanseLink>> m_links;
};

} // namespace minigames
