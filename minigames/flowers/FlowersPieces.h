#pragma once
// The pieces of the flowers mini-game: a spot where flowers of random kinds keep growing, blooming and
// withering, and a basket that fills with flowers of its own kind and fades out once full.

#include "common/ValueTypes.h"
#include "platform/engine/Engine.h"

#include <array>
#include <memory>

class Animation;
class ResourceManager;

namespace minigames {

// Flower and basket kinds: 0 red rose, 1 white rose, 2 lily, 3 gerbera.
constexpr int FLOWER_KIND_COUNT = 4;
inline constexpr std::array<const char*, FLOWER_KIND_COUNT> FLOWER_ANIMATION_NAMES = {
    "RedRoseFlower", "WhiteRoseFlower", "LiliaFlower", "GerberaFlower"};
inline constexpr std::array<const char*, FLOWER_KIND_COUNT> BASKET_ANIMATION_NAMES = {
    "RedRoseBasket", "WhiteRoseBasket", "LiliaBasket", "GerberaBasket"};
inline constexpr std::array<const char*, FLOWER_KIND_COUNT> CARRIED_SPRITE_NAMES = {
    "RedRoseMouse", "WhiteRoseMouse", "LiliaMouse", "GerberaMouse"};

// One place where flowers grow. Each flower is an owned copy of its kind's animation whose frames the spot
// steps itself: frame 0 is the bud, the last frame full bloom; stepping past the last frame withers it.
class FlowerSpot {
public:
    // `centre` is where the first flower's picture is centred; the flower stands on its bottom centre.
    // `resources` (may be null: no pictures) must outlive the spot. Times are in hundredths of a second.
    FlowerSpot(ResourceManager* resources, const Vector2& centre, int downTimeBorder, int upTimeBorder);
    ~FlowerSpot();
    FlowerSpot(const FlowerSpot&) = delete;
    FlowerSpot& operator=(const FlowerSpot&) = delete;

    void Update(float dt);
    void Render();
    // Outlines the hit area (layout editing).
    void RenderHitRect(Engine* engine) const;
    // Gives up the flower when it is in full bloom and the cursor is on it: the spot goes bare and the
    // flower's kind is returned; otherwise -1.
    int TryTake(const Vector2& cursor);
    bool HitTest(const Vector2& cursor) const { return m_hitRect.TestPoint(cursor); }
    // Moves the spot, its hit area and its layout point (layout editing).
    void MoveBy(const Vector2& delta);

    // The point the spot was built from (and is written back as): the centre of its first flower's picture.
    const Vector2& GetCentre() const { return m_centre; }
    // Where the flower stands: the bottom centre of its picture.
    const Vector2& GetPosition() const { return m_position; }
    const Rect& GetHitRect() const { return m_hitRect; }
    const Animation* GetFlower() const { return m_flower.get(); }
    bool IsEmpty() const { return m_empty; }
    bool InFullBloom() const;
    int GetKind() const { return m_kind; }
    float GetSwingAngle() const { return m_swingAngle; }
    float GetTimer() const { return m_timer; }
    float GetNextChange() const { return m_nextChange; }

private:
    void Grow();
    void SetHitRect();
    // A random step time between the borders, in seconds.
    float RandomStep();

    ResourceManager* m_resources;
    std::unique_ptr<Animation> m_flower;
    Vector2 m_centre;
    Vector2 m_position;
    Rect m_hitRect;
    float m_timer = 0.0f;
    float m_nextChange = 0.0f;
    float m_swingAngle = 0.0f;
    float m_swingPhase = 0.0f;
    int m_kind = 0;
    int m_downTimeBorder;
    int m_upTimeBorder;
    bool m_empty = false;
    EngineRef m_engine;
};

// A basket that takes flowers of one kind. It shows the kind's animation of the resource manager itself (shared,
// not a copy): each flower put in advances it by one frame, and the last frame means full.
class FlowerBasket {
public:
    // A kind outside 0..3, or a kind whose animation is missing, gives a basket without picture or hit area;
    // such a basket can never take a flower and counts as full, so it cannot block the puzzle.
    // `resources` (may be null) must outlive the basket.
    FlowerBasket(ResourceManager* resources, const Vector2& position, int kind);

    // Takes a flower of `kind` when the basket is not full and the cursor is on it; `becameFull` tells whether
    // this flower filled it (its fade-out then starts).
    bool TryPut(const Vector2& cursor, int kind, bool& becameFull);
    // Runs the fade-out of a full basket.
    void Update(float dt);
    void Render();
    void RenderHitRect(Engine* engine) const;
    bool HitTest(const Vector2& cursor) const { return m_hitRect.TestPoint(cursor); }
    void MoveBy(const Vector2& delta);

    const Vector2& GetPosition() const { return m_position; }
    const Rect& GetHitRect() const { return m_hitRect; }
    const Animation* GetBasket() const { return m_basket; }
    int GetKind() const { return m_kind; }
    bool IsFull() const { return m_full; }

    static constexpr float FADE_TIME = 0.2f;

private:
    void SetHitRect();

    Animation* m_basket = nullptr; // the resource manager's
    Vector2 m_position;
    Rect m_hitRect;
    int m_kind;
    bool m_full = false;
    float m_fadeTimer = 0.0f;
    float m_fadeTime = 0.0f;
};

} // namespace minigames
