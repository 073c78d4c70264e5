#pragma once
// One square track tile of the train mini-game: its type and quarter-turn orientation decide which of its four
// sides are open; the player turns it a quarter turn with a short animation, and a shuffle turns it at once.

#include "common/ValueTypes.h"

#include <array>
#include <memory>

class Sprite;

namespace minigames {

class ModeTrain;

// Directions of travel and tile sides, in the order the openings are kept.
constexpr int TRAIN_UP = 0;
constexpr int TRAIN_RIGHT = 1;
constexpr int TRAIN_DOWN = 2;
constexpr int TRAIN_LEFT = 3;

// Tile types; every type from TRAIN_TILE_BLOCK up is a decorative block.
constexpr int TRAIN_TILE_START = 0;
constexpr int TRAIN_TILE_FINISH = 1;
constexpr int TRAIN_TILE_STRAIGHT = 2;
constexpr int TRAIN_TILE_CURVE = 3;
constexpr int TRAIN_TILE_BLOCK = 4;

// One tile's state as read from the settings file and copied into its tile.
struct TrainSquareInfo {
    Vector2 pos;                  // centre of the tile
    Vector2 scale{1.0f, 1.0f};    // current drawing scale
    Vector2 baseScale{1.0f, 1.0f}; // the scale that makes the sprite one tile wide and high
    bool rotating = false;        // a turn animation runs
    bool selected = false;        // layout-editor selection
    int type = TRAIN_TILE_BLOCK;
    int froze = 0;                // non-zero: neither the player nor a shuffle turns it
    int rotateType = 0;           // quarter turns clockwise from the sprite's drawn orientation, 0..3
    int occupied = 0;             // 1 while the train is inside
    int index = -1;               // place in the mode's tile list
    std::array<int, 4> exits{};   // openings up, right, down, left (1 open)
    float turnElapsed = 0.0f;
    float turnDuration = 0.2f;
    float angle = 0.0f;           // drawing angle, degrees
    float turnFrom = 0.0f;
    float turnTo = 0.0f;
    float size = 0.0f;            // tile side, pixels
};

// The openings (up, right, down, left) of a tile type turned `rotateType` quarter turns clockwise.
std::array<int, 4> TrainTileExits(int type, int rotateType);
// True for the types that carry track and can be turned: start, finish, straight and curve.
constexpr bool IsTrainTrackType(int type) { return type >= TRAIN_TILE_START && type < TRAIN_TILE_BLOCK; }
// One step in a direction, in screen pixels (y down).
Vector2 TrainDirectionStep(int direction);
constexpr int OppositeTrainDirection(int direction) { return (direction + 2) % 4; }

class TrainSquare {
public:
    // A block tile at place `index` of the grid, centred at `pos`; `owner` must outlive the tile.
    TrainSquare(ModeTrain& owner, int index, const Vector2& pos, float size);
    ~TrainSquare();
    TrainSquare(const TrainSquare&) = delete;
    TrainSquare& operator=(const TrainSquare&) = delete;

    // Takes everything but the tile's place, scale and size from `info`, then sets the drawing angle and the
    // openings from the orientation, the sprite from the type, and the index.
    void SetInfo(const TrainSquareInfo& info, int index);
    const TrainSquareInfo& GetInfo() const { return m_info; }

    // Pulses under the cursor while it can be turned, runs the turn animation and remembers the cursor.
    void Update(float dt, const Vector2& cursor);
    void Render();
    // The tile, a white frame and a green (open) or red (closed) marker towards each side.
    void EditRender();

    // Starts a player's quarter turn when the cursor of the last update lies on a tile that may turn now.
    bool TryTurn();
    // A quarter turn at once (shuffles and the editor); a running turn animation is carried along.
    void TurnInstantly();
    void Move(const Vector2& delta);

    bool IsOpen(int side) const { return m_info.exits[side & 3] != 0; }
    // Not frozen and a track type: the player and the shuffle may turn it.
    bool IsTurnable() const { return m_info.froze == 0 && IsTrainTrackType(m_info.type); }
    bool IsUnderCursor() const { return m_rect.TestPoint(m_cursor); }
    void SetOccupied(bool occupied) { m_info.occupied = occupied ? 1 : 0; }
    void SetSelected(bool selected) { m_info.selected = selected; }
    // Layout editor: a new type (sprite and openings follow) and the frozen flag.
    void SetType(int type);
    void ToggleFroze() { m_info.froze = m_info.froze ? 0 : 1; }
    // Null when the tile has no picture.
    const Sprite* GetSprite() const { return m_sprite.get(); }

private:
    void TakeSprite();
    void FinishTurn();

    ModeTrain& m_owner;
    std::unique_ptr<Sprite> m_sprite; // a copy of the resource sprite of its type, hot spot at its centre
    TrainSquareInfo m_info;
    Vector2 m_cursor;
    Rect m_rect;
};

} // namespace minigames
