#pragma once
// One of the three pieces the in-game panel is cut into while it slides off the screen for a comic and back:
// the left half, the bottom half or the right half of a 1024 x 768 snapshot of one panel layer.

#include "common/ValueTypes.h"
#include "platform/engine/Engine.h"

#include <memory>

class Sprite;
namespace gui {
class IGamePlayPanel;
}

class PanelPiece {
public:
    static constexpr int LEFT = 0, BOTTOM = 1, RIGHT = 2;
    // Directions and states.
    static constexpr int IN = 0, OUT = 1, GONE = 2;

    // Captures layer `kind` of the panel as it looks for scene type `panelKind`. The panel must outlive the
    // piece. The piece stands in place until SetDirection.
    PanelPiece(gui::IGamePlayPanel* panel, int kind, float duration, int panelKind);
    ~PanelPiece();
    PanelPiece(const PanelPiece&) = delete;
    PanelPiece& operator=(const PanelPiece&) = delete;

    // IN slides from off the screen to its place, OUT from its place off the screen.
    void SetDirection(int direction);
    // True once a piece sliding in has arrived (and from then on); a piece sliding out never answers true.
    bool Update(float dt);
    void Render();
    // Captures the layer anew (after the graphics device was restored).
    void Redraw();

    int GetState() const { return m_state; }
    const Vector2& GetPosition() const { return m_position; }
    static Vector2 InPlace(int kind);
    static Vector2 OffScreen(int kind);

private:
    void Capture();

    int m_kind;
    EngineRef m_engine;
    HTARGET m_target = 0;
    std::unique_ptr<Sprite> m_sprite;
    Vector2 m_position, m_start, m_end;
    float m_elapsed = 0.0f;
    float m_duration;
    gui::IGamePlayPanel* m_panel;
    int m_panelKind;
    int m_state = IN;
};
