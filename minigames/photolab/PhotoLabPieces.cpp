/*
 * Implements the photo-lab pieces: the stacked stage pictures of the photo with a timed fade-in, a
 * lens holder that slides down over a set time, and the machine's buttons. Every sprite is fetched
 * through CentredSprite, so each piece draws it centred on its own position. The photo's Advance
 * and Update work together: Advance changes the stage and starts a fade, and Update raises the new
 * top picture's opacity until it is fully shown.
 */
#include "minigames/photolab/PhotoLabPieces.h"

#include "media/ResourceManager.h"
#include "media/Sprite.h"

namespace minigames {

namespace {

// The named sprite with its hot spot centred, or null (no manager, or the manager logged it missing).
Sprite* CentredSprite(ResourceManager* resources, const std::string& name) {
    // Centring the hot spot makes RenderAt place the picture's middle on the given point.
    if (!resources) return nullptr;
    Sprite* sprite = resources->GetSprite(name.c_str());
    if (sprite) sprite->SetHotSpot(sprite->GetWidth() * 0.5f, sprite->GetHeight() * 0.5f);
    return sprite;
}

// White with the given opacity, clamped to 0..1.
std::uint32_t WhiteWithAlpha(float alpha) {
    ColorRGB color(1.0f, 1.0f, 1.0f, alpha);
    color.Clamp();
    return color.GetHWColor();
}

// A horizontally mirrored copy of `sprite`, owned by the caller; null for null.
std::unique_ptr<Sprite> MirroredCopy(const Sprite* sprite) {
    if (!sprite) return nullptr;
    auto copy = std::make_unique<Sprite>(*sprite);
    copy->SetFlip(true, false, true);
    return copy;
}

} // namespace

// ---- photo ----

PhotoCreaterPhoto::PhotoCreaterPhoto(ResourceManager* resources, const std::string& photoName,
                                     const Vector2& pos, float showTime)
    : position(pos), duration(showTime) {
    // Reset then leaves only picture 0 visible.
    for (int i = 0; i < STAGE_COUNT; ++i) pictures[i] = CentredSprite(resources, photoName + std::to_string(i));
    Reset();
}

void PhotoCreaterPhoto::SetPictureAlpha(int index, float alpha) {
    if (index >= 0 && index < STAGE_COUNT && pictures[index]) pictures[index]->SetColor(WhiteWithAlpha(alpha));
}

void PhotoCreaterPhoto::Advance(bool right) {
    const int next = right ? stage + 1 : stage - 1;
    // Stages stay within 2..6: at stage 2 a wrong press would give 1 and is ignored, and at stage
    // 6 a right press would give 7 and is ignored.
    if (next > STAGE_COUNT || next < 2) return;
    // A fade still running for the previous stage is finished first, so that picture does not stay
    // half-transparent and the new stage gets its whole fade-in time.
    if (fading) SetPictureAlpha(stage - 1, 1.0f);
    stage = next;
    timer = 0.0f;
    fading = true;
}

void PhotoCreaterPhoto::Reset() {
    stage = 1;
    for (int i = 0; i < STAGE_COUNT; ++i) SetPictureAlpha(i, 0.0f);
    SetPictureAlpha(0, 1.0f);
}

void PhotoCreaterPhoto::Update(float dt) {
    if (!fading) return;
    if (timer < duration) {
        // Opacity is read before the time is added; with duration 2 and timer 1 it is 0.5. A zero
        // duration skips this branch, so there is no division and the picture is shown at once.
        SetPictureAlpha(stage - 1, timer / duration);
        timer += dt;
    } else {
        timer = 0.0f;
        fading = false;
        SetPictureAlpha(stage - 1, 1.0f);
    }
}

void PhotoCreaterPhoto::Render() {
    // Lower stages are drawn first, so the newest picture lies on top of the older ones.
    for (int i = 0; i < stage && i < STAGE_COUNT; ++i)
        if (pictures[i]) pictures[i]->RenderAt(position);
}

// ---- holder ----

PhotoCreaterHolder::PhotoCreaterHolder(ResourceManager* resources, int holderIndex, const std::string& lensName,
                                       const std::string& holderName, const Vector2& beginPos,
                                       const Vector2& endPos, const Vector2& holderDelta, float downTime)
    : lensSprite(CentredSprite(resources, lensName + std::to_string(holderIndex))),
      holderSprite(CentredSprite(resources, holderName)),
      position(beginPos),
      delta(holderDelta),
      begin(beginPos),
      end(endPos),
      duration(downTime),
      index(holderIndex) {}

void PhotoCreaterHolder::StartDown(bool isRight) {
    motion = GOING_DOWN;
    timer = 0.0f;
    right = isRight;
}

void PhotoCreaterHolder::PutDown() {
    position = end;
    motion = DOWN;
}

void PhotoCreaterHolder::PutUp() {
    position = begin;
    motion = UP;
}

bool PhotoCreaterHolder::Update(float dt) {
    if (motion != GOING_DOWN) return false;
    if (timer < duration) {
        const float f = timer / duration;
        // The position moves in a straight line; with timer 0.25 of duration 1 it sits a quarter
        // of the way from begin to end.
        position = begin * (1.0f - f) + end * f;
        timer += dt;
        return false;
    }
    // Arrival is reported only once, because PutDown leaves GOING_DOWN and later updates return
    // false.
    PutDown();
    return true;
}

void PhotoCreaterHolder::Render() {
    if (motion == UP) return;
    // The holder is drawn first at its offset, so the lens appears over it.
    if (holderSprite) holderSprite->RenderAt(position + delta);
    if (lensSprite) lensSprite->RenderAt(position);
}

// ---- button ----

PhotoCreaterButton::PhotoCreaterButton(ResourceManager* resources, const std::string& buttonName,
                                       const Vector2& buttonCentre, int buttonIndex)
    : centre(buttonCentre), index(buttonIndex) {
    // The cancel button uses the suffix "Cancel", and every pressed picture adds "Press" to its
    // base name.
    const std::string base = index == CANCEL_INDEX ? buttonName + "Cancel" : buttonName;
    upSprite = CentredSprite(resources, base);
    downSprite = CentredSprite(resources, base + "Press");
    // Buttons 3 and 4 draw mirrored copies that they own, which leaves the shared sprites
    // unchanged for the other buttons.
    if (index == 3 || index == 4) {
        ownedUp = MirroredCopy(upSprite);
        ownedDown = MirroredCopy(downSprite);
        upSprite = ownedUp.get();
        downSprite = ownedDown.get();
    }
    // A missing up picture gives a zero-size hit rectangle.
    const float w = upSprite ? upSprite->GetWidth() : 0.0f;
    const float h = upSprite ? upSprite->GetHeight() : 0.0f;
    hitRect.SetCentreSize(centre, w, h);
}

PhotoCreaterButton::~PhotoCreaterButton() = default;

void PhotoCreaterButton::Render() {
    Sprite* sprite = pressed ? downSprite : upSprite;
    if (sprite) sprite->RenderAt(centre);
}

void PhotoCreaterButton::Move(const Vector2& by) {
    // The centre and every edge of the rectangle move by the same amount, so HitTest follows the
    // button.
    centre += by;
    hitRect.x1 += by.x;
    hitRect.x2 += by.x;
    hitRect.y1 += by.y;
    hitRect.y2 += by.y;
}

} // namespace minigames
