#pragma once
// The pieces of the rotated-squares mini-game: one layout entry (SquareInfo), a picture square or background
// cell (TurnSquare) and a turning button between four squares (TurnButton).

#include "common/ValueTypes.h"

#include <memory>
#include <string>
#include <vector>

class ResourceManager;
class Sprite;

namespace minigames {

// One entry of the settings lists "squares", "field" and "buttons".
struct SquareInfo {
    std::string name; // sprite name in the kind's resource manager
    Vector2 pos;      // centre
    float size = 0.0f; // drawn side; for a button also the side of its click area
    int type = 0;      // squares and cells: the type that must match (1: a window); buttons: 1 works and shows
};

// A movable picture square or a background cell of the field. A cell that is a window may run a looped particle
// effect, which it deletes when it is stopped or destroyed.
class TurnSquare {
public:
    // `sprite` is the resource manager's (or null); `effectName` names the window effect's emitter.
    TurnSquare(const SquareInfo& info, Sprite* sprite, const std::string& effectName);
    // A square drawn with a sprite of its own (the layout editor's blank squares).
    TurnSquare(const SquareInfo& info, std::unique_ptr<Sprite> ownSprite, const std::string& effectName);
    ~TurnSquare();
    TurnSquare(const TurnSquare&) = delete;
    TurnSquare& operator=(const TurnSquare&) = delete;

    // Moves to `point` over 0.5 s, or at once without animation.
    void MoveTo(const Vector2& point, bool animate);
    void Update(float dt);
    void Render();
    // Shifts the square and its layout entry by `delta` (the layout editor's arrow keys).
    void Shift(const Vector2& delta);

    // Starts the looped window effect over the cell (nothing without an effect name or such an emitter).
    void StartEffect();
    // Deletes the running window effect, if any.
    void StopEffect();
    void RenderEffect();

    bool IsMoving() const { return m_moving != 0; }
    const Vector2& GetPos() const { return m_pos; }
    int GetType() const { return m_info.type; }
    const SquareInfo& GetInfo() const { return m_info; }
    float GetSize() const { return m_size; }
    float GetScale() const { return m_scale; }
    Sprite* GetSprite() const { return m_sprite; }
    int GetLastType() const { return m_lastType; }
    void SetLastType(int type) { m_lastType = type; }
    // The particle emitter id of the running window effect, -1 when none.
    int GetEmitter() const { return m_emitter; }

private:
    Sprite* m_sprite; // the resource manager's or m_ownSprite's; may be null
    Vector2 m_pos;
    Vector2 m_moveFrom;
    Vector2 m_moveTo;
    std::string m_effectName;
    float m_moveDuration = 0.0f;
    float m_moveElapsed = 0.0f;
    float m_size;
    float m_scale = 1.0f;
    int m_lastType = 0;
    int m_emitter = -1;
    int m_moving = 0;
    SquareInfo m_info;
    std::unique_ptr<Sprite> m_ownSprite;
};

// A button between four squares that meet at its centre: a click turns them one place anticlockwise.
class TurnButton {
public:
    // `squares` are the squares this button may turn (not owned; they must outlive the button); `sprite` is the
    // resource manager's (or null); `sqSize` is the pitch of the squares around the button.
    TurnButton(const SquareInfo& info, const std::vector<TurnSquare*>& squares, float sqSize, Sprite* sprite);
    // A button drawn with a sprite of its own (the layout editor's yellow marks).
    TurnButton(const SquareInfo& info, const std::vector<TurnSquare*>& squares, float sqSize,
               std::unique_ptr<Sprite> ownSprite);
    ~TurnButton();
    TurnButton(const TurnButton&) = delete;
    TurnButton& operator=(const TurnButton&) = delete;

    // True when the point lies in the click area (left and top edges inside, right and bottom edges outside).
    bool HitTest(const Vector2& point) const;
    // A press inside the click area: true when the button takes it. A working button takes it only when its
    // four squares are at rest in their places, turns them with animation and starts its press animation;
    // any other button takes it and does nothing.
    bool Press(const Vector2& point);
    // Moves the four squares around the centre one place anticlockwise (on the screen): false, with nothing
    // moved, when one of the four places has no square at rest on it.
    bool Turn(bool animate);
    void Update(float dt);
    void Render();
    void Shift(const Vector2& delta);

    bool IsWorking() const { return m_info.type == 1; }
    const Vector2& GetPos() const { return m_pos; }
    const SquareInfo& GetInfo() const { return m_info; }
    float GetScale() const { return m_scale; }
    int GetPressState() const { return m_pressState; }

private:
    std::vector<TurnSquare*> m_squares;
    Sprite* m_sprite; // the resource manager's or m_ownSprite's; may be null
    Vector2 m_pos;
    float m_size;
    float m_sqSize;
    float m_scale = 1.0f;
    float m_baseScale = 1.0f;
    float m_pressElapsed = 0.0f;
    float m_pressDuration = 0.25f;
    int m_pressState = 0; // 0 idle, 1 shrinking, 2 growing back
    SquareInfo m_info;
    std::unique_ptr<Sprite> m_ownSprite;
};

} // namespace minigames
