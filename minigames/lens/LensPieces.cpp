/*
 * Builds and drives the moving parts of the lens puzzle. Each LeanseButton, while held, turns the
 * elapsed time into a step in its direction and hands it to its Leanse owner's MoveFrame. The
 * LeanseFrame accepts or refuses the whole step against its bounds. When it moves, it slides the
 * view's texture window over the big photo and passes the step on to its four LeanseLink rods.
 * Buttons and rods draw owned, centred copies of resource sprites, while the frame and lens
 * pictures are the resource manager's own sprites with their hot spots moved to the centre.
 */
#include "minigames/lens/LensPieces.h"

#include "actions/Actions.h"
#include "media/ResourceManager.h"
#include "media/Sprite.h"
#include "minigames/lens/LensGame.h"

#include <cmath>

namespace minigames {

namespace {

// Both sounds are addressed by these names: Press starts the loop, and Release, or a cursor
// leaving the held button in Update, stops it by the same name.
constexpr const char* CLICK_SOUND = "MGLense/clickButton.ogg";
constexpr const char* LOOP_SOUND = "MGLense/moveLoop.ogg";
// The view shows the big photo, which is this much larger than the small one it lies over.
constexpr float VIEW_MAGNIFICATION = 1.53f;
// Keeps the frame picture this far inside the field on every side.
constexpr float FIELD_MARGIN = 36.0f;

// An owned copy of a resource sprite with its hot spot at its centre, or null when there is none.
std::unique_ptr<Sprite> CentredCopy(ResourceManager* resources, const std::string& name) {
    // Returns null without a resource manager or without a sprite of that name; callers treat a
    // null picture as nothing to draw and, for buttons, as a zero-size hit area.
    if (!resources) return nullptr;
    Sprite* found = resources->GetSprite(name.c_str());
    if (!found) return nullptr;
    auto copy = std::make_unique<Sprite>(*found);
    copy->SetHotSpot(copy->width * 0.5f, copy->height * 0.5f);
    return copy;
}

// The resource sprite itself (shared), its hot spot moved to its centre.
Sprite* CentredShared(ResourceManager* resources, const std::string& name) {
    // Unlike CentredCopy, this changes the resource manager's sprite itself, so every other user
    // of that sprite sees the centred hot spot; it expects a non-null manager, which LeanseFrame
    // checks before calling.
    Sprite* found = resources->GetSprite(name.c_str());
    if (found) found->SetHotSpot(found->width * 0.5f, found->height * 0.5f);
    return found;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// LeanseButton
// ---------------------------------------------------------------------------------------------------------------

LeanseButton::LeanseButton(ResourceManager* resources, const std::string& spriteName, Leanse* owner,
                           const Vector2& centre, int direction, float speed)
    : m_sprite(CentredCopy(resources, spriteName)), m_owner(owner), m_centre(centre), m_direction(direction),
      m_speed(speed) {
    // With no picture the hit rectangle has zero size at the centre.
    const float w = m_sprite ? m_sprite->width : 0.0f;
    const float h = m_sprite ? m_sprite->height : 0.0f;
    m_hitRect.SetCentreSize(m_centre, w, h);
}

LeanseButton::~LeanseButton() = default;

void LeanseButton::Update(float dt, const Vector2& cursor) {
    if (!m_pressed) return;
    if (!m_hitRect.TestPoint(cursor)) {
        m_pressed = false;
        actions::StopEffectSound(LOOP_SOUND);
    }
    actions::SetCursor("handForItem");
    // Speed is pixels per second: with m_speed 15 and dt 0.02 the step is 0.3 pixels. Screen y
    // grows downward, so direction 0, positive y, moves the frame down.
    const float s = m_speed * dt;
    Vector2 step;
    switch (m_direction) {
    case 0: step = {0.0f, s}; break;
    case 1: step = {0.0f, -s}; break;
    case 2: step = {s, 0.0f}; break;
    case 3: step = {-s, 0.0f}; break;
    default: return; // further buttons move nothing
    }
    m_owner->MoveFrame(step);
}

void LeanseButton::Press() {
    m_pressed = true;
    // The click plays once; the second call asks for the move sound to loop until StopEffectSound
    // ends it.
    actions::PlayEffectSound(CLICK_SOUND, false);
    actions::PlayEffectSound(LOOP_SOUND, true);
}

void LeanseButton::Release() {
    // The guard keeps a second release, or one after Update already ended the press, from playing
    // another click.
    if (!m_pressed) return;
    actions::StopEffectSound(LOOP_SOUND);
    actions::PlayEffectSound(CLICK_SOUND, false);
    m_pressed = false;
}

void LeanseButton::MoveBy(const Vector2& delta) {
    m_centre += delta;
    // The rectangle is shifted corner by corner rather than rebuilt from the sprite, so it keeps
    // its size, which is zero for a button without a picture.
    m_hitRect.x1 += delta.x;
    m_hitRect.x2 += delta.x;
    m_hitRect.y1 += delta.y;
    m_hitRect.y2 += delta.y;
}

void LeanseButton::Render() {
    if (m_sprite) m_sprite->RenderAt(m_centre);
}

// ---------------------------------------------------------------------------------------------------------------
// LeanseLink
// ---------------------------------------------------------------------------------------------------------------

LeanseLink::LeanseLink(ResourceManager* resources, const std::string& rollName, const std::string& linkName,
                       LeanseSide side, const Vector2& anchor, const Vector2& end)
    : m_anchor(anchor), m_end(end), m_side(side) {
    const bool horizontal = side == LeanseSide::Left || side == LeanseSide::Right;
    // Rods on the left and right edges use the roller picture rollName plus "1", those on the top
    // and bottom rollName plus "2"; with rollName "roll" a left rod gets "roll1".
    m_roller = CentredCopy(resources, rollName + (horizontal ? "1" : "2"));
    m_rod = CentredCopy(resources, linkName);
    // The rollers of the left and bottom edges face the other way; flipping keeps the hot spot.
    if (m_roller && side == LeanseSide::Left) m_roller->SetFlip(true, false, false);
    if (m_roller && side == LeanseSide::Bottom) m_roller->SetFlip(false, true, false);
}

LeanseLink::~LeanseLink() = default;

void LeanseLink::Move(const Vector2& step) {
    // Left and right rollers ride vertical edges, so they follow only y; top and bottom ones
    // follow only x. With step (5, -3) a left rod's anchor moves by (0, -3) while its end moves by
    // (5, -3).
    if (m_side == LeanseSide::Left || m_side == LeanseSide::Right)
        m_anchor.y += step.y;
    else
        m_anchor.x += step.x;
    m_end += step;
}

void LeanseLink::Render() {
    if (m_rod) {
        // The rod shows as much of its picture as the roller is away from the frame, centred between both.
        const Vector2 span = m_anchor - m_end;
        // The rod's texture width becomes the anchor-to-end distance and its hot spot the middle,
        // so drawing at the midpoint with the span's angle lays it between roller and frame. The
        // original rectangle and hot spot are read first and put back afterwards, so the next call
        // starts from the picture's own size.
        const float length = span.Length();
        const float tx = m_rod->tx, ty = m_rod->ty, w = m_rod->width, h = m_rod->height;
        const float hotX = m_rod->hotX, hotY = m_rod->hotY;
        m_rod->SetTextureRect(tx, ty, length, h, true);
        m_rod->SetHotSpot(length * 0.5f, h * 0.5f);
        m_rod->RenderExAt((m_anchor + m_end) * 0.5f, std::atan2(span.y, span.x), 1.0f, 1.0f);
        m_rod->SetTextureRect(tx, ty, w, h, true);
        m_rod->SetHotSpot(hotX, hotY);
    }
    if (m_roller) m_roller->RenderAt(m_anchor);
}

// ---------------------------------------------------------------------------------------------------------------
// LeanseFrame
// ---------------------------------------------------------------------------------------------------------------

LeanseFrame::LeanseFrame(ResourceManager* resources, const LeanseFrameDesc& desc)
    : m_position(desc.fotoPos), m_size(desc.frameSize) {
    // Each rod runs from the field edge, half of deltaFieldLeft or deltaFieldRight away from
    // fotoPos, to the frame edge, half of deltaFrame away. With fotoPos (400, 300), deltaFieldLeft
    // (600, 400) and deltaFrame (200, 160), the left rod's anchor is (100, 300) and its end (300,
    // 300).
    const Vector2& p = desc.fotoPos;
    const Vector2& l = desc.deltaFieldLeft;
    const Vector2& r = desc.deltaFieldRight;
    const Vector2& f = desc.deltaFrame;
    if (resources) {
        m_lensSprite = CentredShared(resources, desc.leanseName);
        m_frameSprite = CentredShared(resources, desc.frameName);
        const struct {
            LeanseSide side;
            Vector2 anchor, end;
        } rods[] = {
            {LeanseSide::Left, {p.x - l.x * 0.5f, p.y}, {p.x - f.x * 0.5f, p.y}},
            {LeanseSide::Top, {p.x, p.y - l.y * 0.5f}, {p.x, p.y - f.y * 0.5f}},
            {LeanseSide::Right, {p.x + r.x * 0.5f, p.y}, {p.x + f.x * 0.5f, p.y}},
            {LeanseSide::Bottom, {p.x, p.y + r.y * 0.5f}, {p.x, p.y + f.y * 0.5f}},
        };
        for (const auto& rod : rods)
            m_links.push_back(
                std::make_unique<LeanseLink>(resources, desc.rollName, desc.linkName, rod.side, rod.anchor, rod.end));

        // The frame picture stays a margin inside the field on every side.
        const float w = m_frameSprite ? m_frameSprite->width : 0.0f;
        const float h = m_frameSprite ? m_frameSprite->height : 0.0f;
        // Continuing the example with a 240-pixel-wide frame picture: left = 400 - 300 + 120 + 36
        // = 256. With deltaFieldRight.x 600, right = 400 + 300 - 120 - 36 = 544, so the centre may
        // travel 288 pixels across.
        m_bounds.left = p.x - l.x * 0.5f + w * 0.5f + FIELD_MARGIN;
        m_bounds.top = p.y - l.y * 0.5f + h * 0.5f + FIELD_MARGIN;
        m_bounds.right = p.x + r.x * 0.5f - w * 0.5f - FIELD_MARGIN;
        m_bounds.bottom = p.y + r.y * 0.5f - h * 0.5f - FIELD_MARGIN;
    }
    if (desc.fotoBig) {
        // At the start the view shows the middle of the big photo.
        const Sprite& big = *desc.fotoBig;
        // The window is frameSize wide and high, centred in the big picture's texture rectangle:
        // with tx 0, width 1000 and frameSize.x 200, its left edge is at 400.
        const Vector2 corner(big.tx + big.width * 0.5f - m_size.x * 0.5f, big.ty + big.height * 0.5f - m_size.y * 0.5f);
        m_view = std::make_unique<Sprite>(big.GetTexture(), corner.x, corner.y, m_size.x, m_size.y);
        m_view->SetHotSpot(m_size.x * 0.5f, m_size.y * 0.5f);
    }
}

LeanseFrame::~LeanseFrame() = default;

bool LeanseFrame::Move(const Vector2& step) {
    const Vector2 next = m_position + step;
    // The whole step is checked before anything changes, so a refused step leaves the view,
    // position and rods as they were. A step that lands exactly on a bound is still taken.
    if (next.x < m_bounds.left || next.y < m_bounds.top || next.x > m_bounds.right || next.y > m_bounds.bottom)
        return false;
    if (m_view) {
        // The window moves further than the frame: a 10-pixel step shifts it 15.3 pixels across
        // the big photo's texture, in keeping with that photo's larger scale.
        const Vector2 shift = step * VIEW_MAGNIFICATION;
        m_view->SetTextureRect(m_view->tx + shift.x, m_view->ty + shift.y, m_view->width, m_view->height, true);
    }
    m_position = next;
    for (auto& link : m_links) link->Move(step);
    return true;
}

void LeanseFrame::Render() {
    // Rods come first, so the view, lens and frame picture drawn at the frame's centre cover their
    // ends.
    for (auto& link : m_links) link->Render();
    if (m_view) m_view->RenderAt(m_position);
    if (m_lensSprite) m_lensSprite->RenderAt(m_position);
    if (m_frameSprite) m_frameSprite->RenderAt(m_position);
}

} // namespace minigames
