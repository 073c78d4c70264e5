#pragma once
// The snapshot fade of a sub-layer that opens or closes: the layer is drawn once into a 1024 x 768 render
// target when the fade starts, and the snapshot fades in or out over the fade time.

#include "common/ValueTypes.h"
#include "platform/engine/Engine.h"

#include <memory>

class Layer;
class Sprite;

class LayerFade {
public:
    enum Direction { FADE_IN = 0, FADE_OUT = 1 };

    // Takes the snapshot of `layer` at once (also inside a frame callback); the layer is not kept afterwards.
    LayerFade(Layer* layer, float time, int direction);
    ~LayerFade();
    LayerFade(const LayerFade&) = delete;
    LayerFade& operator=(const LayerFade&) = delete;

    // Returns true once the fade has finished; a zero or negative time finishes at once.
    bool Update(float dt);
    // Draws the snapshot at (0, 0) with the current colour.
    void Render();

    int GetDirection() const { return m_direction; }
    const ColorRGB& GetColor() const { return m_color; }

private:
    void ApplyColor();

    Engine* m_engine;
    std::unique_ptr<Sprite> m_sprite;
    Layer* m_layer;
    HTARGET m_target = 0;
    float m_time;
    float m_elapsed = 0.0f;
    int m_direction;
    ColorRGB m_color;
    Vector2 m_position;
};
