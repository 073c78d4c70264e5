#pragma once
// One square piece of the pipe puzzle: its type (which sides are open), its quarter turns with their animation,
// whether water reaches it, and the pictures it is drawn with.

#include "common/ValueTypes.h"

#include <array>
#include <string>
#include <vector>

class ResourceManager;
class Sprite;

namespace minigames {

// Piece types as the settings file numbers them.
enum PipeType : int {
    PIPE_WALL = 0,
    PIPE_CROSS = 1,
    PIPE_CORNER = 2,
    PIPE_STRAIGHT = 3,
    PIPE_T = 4,
    PIPE_SOURCE = 5,
    PIPE_TARGET = 6,
};
constexpr int PIPE_TYPE_COUNT = 7;

// Sides of a piece: 0 faces the previous row in the list (down on the screen), 1 the next piece in the row
// (right), 2 the next row (up), 3 the previous piece in the row (left).
constexpr int PIPE_SIDES = 4;

// One entry of "Squares" as the settings file gives it; the piece keeps it and the writer writes it back.
struct PipeSquareInfo {
    Vector2 pos;       // centre of the piece
    int type = 0;
    float angle = 0.0f; // degrees
    int froze = 0;      // non-zero: the player cannot turn it
};

class PipeSquare {
public:
    // Builds the piece from its entry: the angle is reduced to the remainder of a division by 180, the type is
    // applied (pictures from `sprites` looked up in `resources`, which may be null and must outlive the piece),
    // and, with `scramble`, every piece but a frozen one, a source or a target makes RandomInt(0, 8) immediate
    // anticlockwise quarter turns.
    PipeSquare(const PipeSquareInfo& info, float size, ResourceManager* resources,
               const std::vector<std::string>& sprites, bool scramble = true);

    // Sets the type: its pictures (when `sprites` names both for it), its open sides, and its angle snapped to
    // a whole number of immediate quarter turns.
    void ApplyType(int type, const std::vector<std::string>& sprites);
    // Forgets both pictures (the layout editor does this before making a piece a wall).
    void ClearPictures();

    // A quarter turn: the open sides turn at once; an animated turn then moves the drawn angle over 0.3 s, an
    // immediate one sets it (and the entry's angle) at once.
    void Turn(bool clockwise, bool immediate);
    // Advances a running turn; true when the turn ended in this call (the caller recomputes the water).
    bool UpdateTurn(float dt);

    // The click area: a square of side `size` centred on the piece (left and top edges inside).
    bool Contains(const Vector2& point) const;
    // The player may turn it: a pipe piece (cross, corner, straight or T) that is neither frozen nor turning.
    bool CanPlayerTurn() const;

    // Draws the filled or the empty picture at the drawn angle, then `frozePicture` (may be null) when frozen.
    void Render(Sprite* frozePicture) const;
    // The layout editor's look: empty picture, hover frame, frozen overlay and the side markers.
    void EditRender(Sprite* frozePicture) const;

    // Layout editor operations.
    void Move(const Vector2& delta);
    void ToggleFroze();
    void SetHovered(bool hovered) { m_hovered = hovered; }

    // The angle to write for the entry: the entry's angle when the reader turns it back into the same
    // orientation, else a value that it does turn into it (a half turn cannot be written, see the source).
    float SettingsAngle() const;

    // Water, set by the mode's flood.
    void SetFilled(bool filled) { m_filled = filled; }
    void SetComplete(bool complete) { m_complete = complete; }

    const Vector2& GetPos() const { return m_pos; }
    int GetType() const { return m_type; }
    float GetAngle() const { return m_angle; }
    float GetSize() const { return m_size; }
    Vector2 GetScale() const { return m_scale; }
    bool IsTurning() const { return m_turning != 0; }
    bool IsFrozen() const { return m_froze; }
    bool IsFilled() const { return m_filled; }
    bool IsComplete() const { return m_complete; }
    bool IsHovered() const { return m_hovered; }
    bool IsOpen(int side) const { return side >= 0 && side < PIPE_SIDES && m_closed[side] == 0; }
    int GetOpenCount() const { return m_openCount; }
    const PipeSquareInfo& GetInfo() const { return m_info; }
    // The pictures (the resource manager's; null when missing).
    Sprite* GetEmptySprite() const { return m_emptySprite; }

private:
    Vector2 m_pos;
    Vector2 m_scale{1.0f, 1.0f};
    float m_size = 0.0f;
    int m_turning = 0;
    int m_type = 0;
    float m_turnElapsed = 0.0f;
    float m_turnDuration = 0.0f;
    float m_angle = 0.0f;
    float m_turnFrom = 0.0f;
    float m_turnTo = 0.0f;
    bool m_froze = false;
    bool m_filled = false;
    Sprite* m_filledSprite = nullptr;
    Sprite* m_emptySprite = nullptr;
    PipeSquareInfo m_info;
    bool m_hovered = false;
    ResourceManager* m_resources = nullptr;
    std::array<int, PIPE_SIDES> m_closed{1, 1, 1, 1};
    int m_openCount = 0;
    bool m_complete = false;
    // Immediate anticlockwise quarter turns (0..3) that the entry's angle stands for.
    int m_layoutTurns = 0;
};

} // namespace minigames
