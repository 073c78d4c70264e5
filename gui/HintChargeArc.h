#pragma once
// The hint recharge shown as a clockwise wipe of a picture: over the recharge time a sector of the picture,
// starting at twelve o'clock, grows clockwise about its centre until it covers the whole picture; then the picture
// disappears and the hint is ready. The sector is a fan of textured triangles whose outer points lie where rays
// from the centre cross the picture's border. It is a timer and a drawing at once.

#include "common/ValueTypes.h"
#include "platform/engine/Engine.h"

#include <vector>

class Sprite;

namespace gui {

class HintChargeArc {
public:
    // A point on the picture's border, in texels; edge 0 left (walked upwards), 1 top (rightwards), 2 right
    // (downwards), 3 bottom (leftwards).
    struct BorderPoint {
        int edge = 0;
        float x = 0.0f, y = 0.0f;
    };

    // `sprite` (not owned, may be null) is wiped centred on the screen point `position`; its hot spot is set to
    // its centre. Until Start the duration is 0, so the arc counts as complete.
    HintChargeArc(Sprite* sprite, const Vector2& position);

    // Complete when the time has passed; a duration of 0 or less (-1: no game type yet) counts as complete.
    bool IsComplete() const { return m_duration <= 0.0f || m_elapsed > m_duration; }
    void Start(float duration);
    // A new run from an empty sector with the current duration.
    void Fill();
    // Leaves one second of the run.
    void SkipToEnd() { m_elapsed = m_duration - 1.0f; }
    // With `restart` the new duration starts a new run; otherwise a complete arc stays complete with the new
    // duration, and a running one keeps its wipe and takes the new duration for its next run.
    void SetDuration(float duration, bool restart);
    void Update(float dt);
    void Render();
    // Shifts where the picture is drawn on the screen.
    void Move(const Vector2& delta) { m_origin += delta; }

    float GetDuration() const { return m_duration; }
    float GetElapsed() const { return m_elapsed; }
    const std::vector<BorderPoint>& GetPoints() const { return m_points; }

private:
    void RebuildPoints();
    bool BorderHit(const Vector2& end, BorderPoint& out) const;
    Vector2 Corner(int k) const;

    EngineRef m_engine;
    Sprite* m_sprite = nullptr;
    float m_texX = 0.0f, m_texY = 0.0f, m_width = 0.0f, m_height = 0.0f;
    float m_halfW = 0.0f, m_halfH = 0.0f;
    Vector2 m_centre;
    Vector2 m_origin;
    float m_texWidth = 1.0f, m_texHeight = 1.0f;
    float m_startAngle = 0.0f;
    float m_angle = 0.0f;
    float m_elapsed = 0.0f;
    float m_duration = 0.0f;
    float m_pending = 0.0f;
    bool m_hasPending = false;
    std::vector<BorderPoint> m_points;
};

} // namespace gui
