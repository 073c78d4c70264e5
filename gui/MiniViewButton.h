#pragma once
// The mini-view button that every layer of a scene shares, as the game world drives it: a plain button that
// reports a press (not a release) through TakePressed.

#include "scene/GameParts.h"

#include <memory>

namespace gui {

class Button;

class MiniViewButton : public IMiniViewButton {
public:
    // Takes ownership of the button (not null).
    explicit MiniViewButton(std::unique_ptr<Button> button);
    ~MiniViewButton() override;

    void Load(ResourceManager* resources, Font* font, StringTable* strings) override;
    void Update(const Vector2& mouse, float dt) override;
    void OnMouseDown(const Vector2& mouse) override;
    void Render() override;
    void SetPosition(const Vector2& centre) override;
    bool TakePressed() override;

private:
    std::unique_ptr<Button> m_button;
};

} // namespace gui
