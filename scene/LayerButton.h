#pragma once
// The mini-view button as a layer sees it: the game world's button shared by every layer of a scene.

#include "common/ValueTypes.h"

namespace scene {

class LayerButton {
public:
    virtual ~LayerButton() = default;
    virtual void Update(const Vector2& mouse, float dt) = 0;
    virtual void OnMouseDown(const Vector2& mouse) = 0;
    virtual void Render() = 0;
    // Moves the button's centre to `centre`.
    virtual void SetPosition(const Vector2& centre) = 0;
    // True once after the button completed a press; the flag is cleared by the call.
    virtual bool TakePressed() = 0;
};

} // namespace scene
