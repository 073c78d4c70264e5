#pragma once
// One tutorial step: a hand that points at a clickable region of the scene, wobbling gently, with a held help
// pop-up that explains it. A press inside the region's outline fades both out; the step then reports that it
// has finished and its list drops it.

#include "common/ValueTypes.h"
#include "scene/GameParts.h"

#include <memory>
#include <string>
#include <vector>

class Animation;
class Font;
class ResourceManager;
class StringTable;
class TipPopup;

class TutorialCursor : public gui::ITutorialCursor {
public:
    static constexpr const char* HAND_NAME = "data/gui/Cursors/tutorial";
    static constexpr float FADE_TIME = 0.25f;
    static constexpr float WOBBLE_AMPLITUDE = 5.0f;
    // States.
    static constexpr int FADING_IN = 0, POINTING = 1, FADING_OUT = 2;

    // `anchor` is the point the hand points at (the region object's position), `outline` the region's outline
    // (copied), `key` the string-table key of the explanation. `font`, `strings` and `gui` must outlive the
    // step. A missing key shows an empty pop-up; a missing hand picture draws no hand.
    TutorialCursor(Font* font, StringTable* strings, ResourceManager* gui, const Vector2& anchor,
                   const std::vector<Vector2>& outline, const std::string& key);
    ~TutorialCursor() override;
    TutorialCursor(const TutorialCursor&) = delete;
    TutorialCursor& operator=(const TutorialCursor&) = delete;

    // Stores the mouse point; true once the fade-out has ended.
    bool Update(float dt, const Vector2& mouse) override;
    void Render() override;
    // True when the press (at the point of the last Update) lies inside the outline: the step fades out.
    bool OnMouseDown() override;

    // Inside the bounding rectangle (left and top edges in, right and bottom out) and inside the outline; an
    // outline of fewer than three points holds nothing.
    bool HitTest(const Vector2& p) const;
    // The outline's bounding rectangle; false (and an empty rectangle at the origin) without points.
    bool GetBoundingRect(Rect* out) const;
    // Crossing-number test over the closed outline.
    bool ContainsPoint(const Vector2& p) const;

    int GetState() const { return m_state; }
    int GetDirection() const { return m_direction; }
    // Radians.
    float GetAngle() const { return m_angle; }
    float GetAlpha() const { return m_color.a; }
    bool IsFinished() const { return m_finished; }
    const Vector2& GetDrawPosition() const { return m_drawPosition; }
    const Vector2& GetAnchor() const { return m_anchor; }
    TipPopup* GetTip() const { return m_tip.get(); }

private:
    std::unique_ptr<TipPopup> m_tip;
    std::unique_ptr<Animation> m_hand;
    StringTable* m_strings = nullptr;
    Vector2 m_anchor;
    Vector2 m_mouse;
    std::vector<Vector2> m_outline;
    Vector2 m_drawPosition;
    ColorRGB m_color{1.0f, 1.0f, 1.0f, 0.0f};
    float m_angle = 0.0f;
    int m_direction = 0;
    int m_state = FADING_IN;
    float m_wobbleTime = 0.0f;
    float m_elapsed = 0.0f;
    bool m_finished = false;
};

namespace gui {
// The maker for the `tutorialCursor` slot of GuiPartReaders; the script's number is not used by the step.
std::unique_ptr<ITutorialCursor> MakeTutorialCursor(Font* font, StringTable* strings, ResourceManager* resources,
                                                    const Vector2& position, const std::vector<Vector2>& points,
                                                    const std::string& key, float number);
} // namespace gui
