#pragma once
// One piece of the broken-picture puzzle: its part of the picture, where it is now, where it belongs, and the
// glide that carries it to another piece's place.

#include "common/ValueTypes.h"

#include <memory>

class Sprite;

namespace minigames {

class PicturePiece {
public:
    // What the piece is doing.
    enum Mode : int {
        PIECE_IDLE = 0,
        PIECE_HOVERED = 1,  // under the cursor; lasts one update
        PIECE_SELECTED = 2, // pulses until the next click
        PIECE_MOVING = 3,   // gliding to another piece's place
    };

    // Takes the sprite (its hot spot at its centre); `home` is both the first position and the piece's place.
    PicturePiece(std::unique_ptr<Sprite> sprite, const Vector2& home, const Vector2& size);
    ~PicturePiece();
    PicturePiece(const PicturePiece&) = delete;
    PicturePiece& operator=(const PicturePiece&) = delete;

    // Hover, pulse and glide; `dt` in seconds.
    void Update(float dt, const Vector2& cursor);
    // Draws the piece at its position, scaled about its centre.
    void Render();
    // True when the point lies in the piece's rectangle (centred on its position, left and top edges inside).
    bool OnClick(const Vector2& point) const;
    // Glides from the current position to `target` in `seconds`; plays the arrival sound when it gets there.
    void StartMove(const Vector2& target, float seconds);
    void SetMode(int mode);
    int GetMode() const { return m_mode; }
    // Places the piece at once and recomputes whether it is in its place.
    void SetPosition(const Vector2& position);
    const Vector2& GetPosition() const { return m_position; }
    const Vector2& GetHome() const { return m_home; }
    const Vector2& GetSize() const { return m_size; }
    float GetScaleX() const { return m_scaleX; }
    float GetScaleY() const { return m_scaleY; }
    const Sprite* GetSprite() const { return m_sprite.get(); }
    bool IsInPlace() const { return m_inPlace; }
    // Shifts the position and the place together (the whole picture moves).
    void Move(const Vector2& offset);

private:
    void UpdateInPlace();

    std::unique_ptr<Sprite> m_sprite;
    Vector2 m_position;
    Vector2 m_home;
    Vector2 m_moveFrom;
    Vector2 m_moveTo;
    float m_scaleX = 1.0f;
    float m_scaleY = 1.0f;
    Vector2 m_size;
    float m_timer = -1.0f;
    float m_moveTime = 0.0f;
    int m_mode = PIECE_IDLE;
    bool m_inPlace = true;
};

} // namespace minigames
