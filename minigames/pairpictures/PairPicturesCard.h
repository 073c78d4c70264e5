#pragma once
// One card of the pair-pictures game: 64 x 64 pixels, face down, turning, face up, vanishing or removed.

#include "common/ValueTypes.h"

#include <string>

class ResourceManager;
class Sprite;

namespace minigames {

class ModePair;

class PairCard {
public:
    enum State : int {
        CARD_REMOVED = 0,
        CARD_FACE_DOWN = 1,
        CARD_TURNING_UP = 2,
        CARD_FACE_UP = 3,
        CARD_TURNING_DOWN = 4,
        CARD_VANISHING = 5,
    };
    static constexpr float SIZE = 64.0f;

    // `owner` draws the backs (its shirt); `resources` gives the pictures and may be null. Both must outlive
    // the card. The card starts face down with no picture.
    PairCard(const ModePair* owner, ResourceManager* resources, const Vector2& pos);

    // Advances the timer and ends a turn, a vanishing, after 0.25 s.
    void Update(float dt);
    void Render();
    // True when the point lies in the 64 x 64 square centred on the card (left and top edges inside).
    bool HitTest(const Vector2& point) const;
    bool IsAlive() const { return m_state != CARD_REMOVED; }
    void ResetTimer();
    // Seconds since the last reset (the start of the card's current turn).
    float GetElapsed() const { return m_elapsed; }
    // Looks the picture up by name; the sprite stays the resource manager's (null when it is not there).
    void SetPicture(const std::string& name);
    // Exchanges pictures with another card without looking them up again.
    void SwapPicture(PairCard& other);
    const std::string& GetPictureName() const { return m_pictureName; }
    const Sprite* GetPicture() const { return m_picture; }
    int GetState() const { return m_state; }
    void SetState(int state) { m_state = state; }
    const Vector2& GetPosition() const { return m_pos; }

private:
    const ModePair* m_owner;
    int m_state = CARD_FACE_DOWN;
    float m_elapsed = 0.0f;
    float m_progress = 0.0f; // elapsed x 4: every transition lasts 0.25 s
    Vector2 m_pos;
    std::string m_pictureName;
    Sprite* m_picture = nullptr;
    ResourceManager* m_resources;
};

} // namespace minigames
