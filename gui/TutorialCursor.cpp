/*
 * Runs one tutorial step. The constructor looks up the explanation, makes a held TipPopup and its
 * own copy of the hand animation, and picks the hand's turn from the anchor's screen quarter.
 * Update moves through fading in, pointing with a wobble, and fading out. The fade-out starts once
 * OnMouseDown accepts a press at the mouse point stored by the last Update. HitTest first rejects
 * points outside the outline's bounding rectangle, then runs the crossing-number test of
 * ContainsPoint.
 */
#include "gui/TutorialCursor.h"

#include "common/TextConvert.h"
#include "gui/TipPopup.h"
#include "media/Animation.h"
#include "media/ResourceManager.h"
#include "media/StringTable.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
constexpr float SCREEN_CENTRE_X = 512.0f;
constexpr float SCREEN_CENTRE_Y = 384.0f;
constexpr float DEG_TO_RAD = std::numbers::pi_v<float> / 180.0f;
} // namespace

TutorialCursor::TutorialCursor(Font* font, StringTable* strings, ResourceManager* gui, const Vector2& anchor,
                               const std::vector<Vector2>& outline, const std::string& key)
    : m_strings(strings), m_anchor(anchor), m_outline(outline), m_drawPosition(anchor) {
    std::wstring text;
    if (m_strings) {
        if (const wchar_t* found = m_strings->GetString(ToWide(key).c_str())) text = found;
    }
    m_tip = std::make_unique<TipPopup>(text, gui, font);
    // Held, the pop-up stays shown however long the step points, until OnMouseDown closes it.
    m_tip->SetHold(true);

    if (gui) {
        if (Animation* hand = gui->GetAnimation(HAND_NAME)) {
            // A copy of the manager's animation, so the hot spot and the fading colour set here
            // stay with this step.
            m_hand = std::make_unique<Animation>(*hand);
            // Hot spot (0, 0): the picture's corner sits on the anchor, and RenderEx turns the
            // hand about that corner.
            m_hand->SetHotSpot(0.0f, 0.0f);
            m_hand->SetColor(m_color.GetHWColor());
        }
    }

    // The hand points into the screen from the anchor's quarter.
    if (anchor.x > SCREEN_CENTRE_X && anchor.y < SCREEN_CENTRE_Y) {
        m_direction = 1;
        m_angle = -90.0f * DEG_TO_RAD;
    } else if (anchor.x < SCREEN_CENTRE_X && anchor.y > SCREEN_CENTRE_Y) {
        m_direction = 2;
        m_angle = 90.0f * DEG_TO_RAD;
    } else if (anchor.x > SCREEN_CENTRE_X && anchor.y > SCREEN_CENTRE_Y) {
        m_direction = 3;
        m_angle = 180.0f * DEG_TO_RAD;
    } else {
        // The top-left quarter takes this branch, and so does any anchor lying exactly on a centre
        // line, such as (512, 500): direction 0 with no rotation.
        m_direction = 0;
        m_angle = 0.0f;
    }
}

TutorialCursor::~TutorialCursor() = default;

bool TutorialCursor::Update(float dt, const Vector2& mouse) {
    m_mouse = mouse;
    if (m_state == POINTING) {
        // Two swings a second; the tip is held and fully shown, so it needs no update here.
        const float d = WOBBLE_AMPLITUDE * std::sin(2.0f * (m_wobbleTime * 2.0f * std::numbers::pi_v<float>));
        static constexpr float SIGNS[4][2] = {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
        // Each direction moves the hand along its own diagonal. d is 0 on the first frame, since
        // m_wobbleTime grows only afterwards, and it reaches 5 at 0.125 s, putting a direction-0
        // hand at anchor + (5, 5).
        m_drawPosition = m_anchor + Vector2(SIGNS[m_direction][0] * d, SIGNS[m_direction][1] * d);
        m_wobbleTime += dt;
        return false;
    }

    if (m_tip) m_tip->Update(dt);
    m_elapsed += dt;
    if (m_state == FADING_IN) {
        if (m_elapsed >= FADE_TIME) {
            m_state = POINTING;
            m_color.a = 1.0f;
            m_elapsed = 0.0f;
        } else {
            m_color.a = m_elapsed / FADE_TIME;
        }
        if (m_hand) m_hand->SetColor(m_color.GetHWColor());
        return false;
    }

    // Fading out.
    if (m_elapsed >= FADE_TIME) {
        m_finished = true;
        return true;
    }
    // Alpha runs down from 1, so a press during the fade-in starts the fade-out at full alpha.
    m_color.a = 1.0f - m_elapsed / FADE_TIME;
    if (m_hand) m_hand->SetColor(m_color.GetHWColor());
    return false;
}

void TutorialCursor::Render() {
    if (m_tip) m_tip->Render();
    if (m_hand) m_hand->RenderEx(m_drawPosition.x, m_drawPosition.y, m_angle, 1.0f, 1.0f);
}

bool TutorialCursor::OnMouseDown() {
    if (!HitTest(m_mouse)) return false;
    m_elapsed = 0.0f;
    m_state = FADING_OUT;
    if (m_tip) m_tip->Close();
    return true;
}

bool TutorialCursor::HitTest(const Vector2& p) const {
    if (m_outline.size() < 3) return false;
    Rect bounds;
    GetBoundingRect(&bounds);
    if (!bounds.TestPoint(p)) return false;
    return ContainsPoint(p);
}

bool TutorialCursor::GetBoundingRect(Rect* out) const {
    if (m_outline.empty()) {
        if (out) *out = Rect(Vector2(0.0f, 0.0f), 0.0f, 0.0f);
        return false;
    }
    float minX = 2147483648.0f, minY = 2147483648.0f;
    float maxX = -2147483648.0f, maxY = -2147483648.0f;
    for (const Vector2& p : m_outline) {
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    if (out) *out = Rect(minX, minY, maxX, maxY);
    return true;
}

bool TutorialCursor::ContainsPoint(const Vector2& p) const {
    const std::size_t n = m_outline.size();
    if (n < 3) return false;
    int count = 0;
    Vector2 prev = m_outline[0];
    // i runs up to n and wraps through i % n, so the last edge closes the outline back to its
    // first point.
    for (std::size_t i = 1; i <= n; ++i) {
        const Vector2& cur = m_outline[i % n];
        // An edge counts when p's height lies in the edge's half-open span (low end out, high end
        // in) and p is not to its right. The half-open span counts a vertex shared by two edges
        // once. Horizontal edges are skipped, which also keeps the division below from dividing by
        // zero.
        if (p.y > std::min(prev.y, cur.y) && p.y <= std::max(prev.y, cur.y) && p.x <= std::max(prev.x, cur.x) &&
            prev.y != cur.y) {
            const float xCross = (p.y - prev.y) * (cur.x - prev.x) / (cur.y - prev.y) + prev.x;
            if (prev.x == cur.x || p.x <= xCross) ++count;
        }
        prev = cur;
    }
    // Example: for the square (0,0), (10,0), (10,10), (0,10) and p = (5,5), only the edge at x =
    // 10 is crossed: one crossing, so p is inside.
    return (count % 2) == 1;
}

namespace gui {
std::unique_ptr<ITutorialCursor> MakeTutorialCursor(Font* font, StringTable* strings, ResourceManager* resources,
                                                    const Vector2& position, const std::vector<Vector2>& points,
                                                    const std::string& key, float /*number*/) {
    return std::make_unique<TutorialCursor>(font, strings, resources, position, points, key);
}
} // namespace gui
