#pragma once
// The pieces of the photo-lab mini-game: the developing photo, one lens in its holder, and a button on the
// machine. Every sprite here is the kind's resource manager's (shared, never deleted) except the mirrored copies
// that the buttons 3 and 4 make for themselves.

#include "common/ValueTypes.h"

#include <array>
#include <memory>
#include <string>

class ResourceManager;
class Sprite;

namespace minigames {

// The photo under the enlarger: six stage pictures drawn over one another, the newest fading in.
class PhotoCreaterPhoto {
public:
    static constexpr int STAGE_COUNT = 6;

    // `resources` may be null (no pictures); the pictures are `photoName` + "0" .. "5".
    PhotoCreaterPhoto(ResourceManager* resources, const std::string& photoName, const Vector2& position,
                      float showTime);

    // One stage on when `right`, one back otherwise (never below stage 2, never above 6); a change starts the
    // fade-in of the new top picture.
    void Advance(bool right);
    // Stage 1, every picture transparent but the first. A fade that runs goes on (on the first picture).
    void Reset();
    void Update(float dt);
    // The pictures 0 .. stage - 1 in order.
    void Render();

    int GetStage() const { return stage; }
    bool IsFading() const { return fading; }
    const Vector2& GetPosition() const { return position; }

private:
    void SetPictureAlpha(int index, float alpha);

    Vector2 position;
    float timer = 0.0f;
    float duration = 0.0f;
    int stage = 1;
    bool fading = false;
    std::array<Sprite*, STAGE_COUNT> pictures{};
};

// One lens with its holder. It waits up at `begin`, is lowered to `end` over `duration` seconds and stays down
// until it is sent up again.
class PhotoCreaterHolder {
public:
    enum Motion : int { UP = 0, GOING_DOWN = 1, DOWN = 2 };

    // The lens picture is `lensName` + the index; every holder shares the picture `holderName`.
    PhotoCreaterHolder(ResourceManager* resources, int index, const std::string& lensName,
                       const std::string& holderName, const Vector2& begin, const Vector2& end, const Vector2& delta,
                       float duration);

    // Starts the way down; `right` is what the photo does on arrival.
    void StartDown(bool right);
    // Puts the lens in the working position at once.
    void PutDown();
    void PutUp();
    // Moves a lens that is going down; true on the update on which it arrives.
    bool Update(float dt);
    // The holder picture, then the lens; nothing while up.
    void Render();

    int GetMotion() const { return motion; }
    bool IsRight() const { return right; }
    const Vector2& GetPosition() const { return position; }

private:
    Sprite* lensSprite = nullptr;
    Sprite* holderSprite = nullptr;
    Vector2 position;
    Vector2 delta;
    Vector2 begin;
    Vector2 end;
    float timer = 0.0f;
    float duration = 0.0f;
    int motion = UP;
    int index = 0;
    bool right = false;
};

// A button on the machine: 0 to 4 lower the lenses 1 to 5, 5 is the cancel button.
class PhotoCreaterButton {
public:
    static constexpr int CANCEL_INDEX = 5;

    PhotoCreaterButton(ResourceManager* resources, const std::string& buttonName, const Vector2& centre, int index);
    ~PhotoCreaterButton();

    // The up picture, or the down picture while pressed.
    void Render();
    // Moves the button and its hit rectangle (layout editing).
    void Move(const Vector2& by);

    bool HitTest(const Vector2& point) const { return hitRect.TestPoint(point); }
    const Vector2& GetCentre() const { return centre; }
    int GetIndex() const { return index; }
    bool IsPressed() const { return pressed; }
    void SetPressed(bool value) { pressed = value; }

private:
    Sprite* upSprite = nullptr;
    Sprite* downSprite = nullptr;
    // Mirrored copies for the buttons 3 and 4, owned here (the manager's sprites are shared with the others).
    std::unique_ptr<Sprite> ownedUp;
    std::unique_ptr<Sprite> ownedDown;
    Vector2 centre;
    Rect hitRect;
    int index = 0;
    bool pressed = false;
};

} // namespace minigames
