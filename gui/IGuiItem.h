#pragma once
// The widget interface: buttons, pictures, texts, sliders and check boxes of the menus and panels. Owners hold
// widgets in drawing order, update them every frame, pass presses and releases to them and ask their
// rectangles for hit tests.

#include "common/ValueTypes.h"

#include <string>

class Font;
class ResourceManager;
class StringTable;

namespace gui {

class IGuiItem {
public:
    virtual ~IGuiItem() = default;
    virtual void Render() = 0;
    // Hover test, sounds and animation for this frame.
    virtual bool Update(const Vector2* mouse, float dt) = 0;
    // A hovered widget may become pressed.
    virtual void OnMouseDown(const Vector2* mouse) = 0;
    // True when the release completes a click; clears the pressed flag.
    virtual bool OnMouseUp(const Vector2* mouse) = 0;
    // Shifts the centre and every point and rectangle of the widget.
    virtual void Move(const Vector2* delta) = 0;
    // Fetches pictures and texts. With a resource manager the pictures stay its own; with null the widget
    // loads "<name>.png" itself and owns what it made.
    virtual void Load(ResourceManager* resources, Font* font, StringTable* strings) = 0;
    // Widgets without states ignore it.
    virtual void SetState(int state) { (void)state; }
    virtual int GetState() const { return state; }
    virtual void SetId(int newId) { id = newId; }
    virtual int GetId() const { return id; }
    virtual void Hide() { visible = false; }
    virtual void Show() { visible = true; }
    // The hit rectangle; a clean rectangle contains nothing.
    virtual void GetRect(Rect* out) const = 0;
    // The widget's centre.
    Vector2 GetPosition() const { return Vector2(x, y); }
    void GetPosition(Vector2* out) const {
        if (out) *out = GetPosition();
    }
    // Sets the centre only: hit rectangles and other points stay where they are (for pictures, which draw at
    // their centre).
    void SetCentre(const Vector2& centre) {
        x = centre.x;
        y = centre.y;
    }

    float x = 0.0f, y = 0.0f; // centre in screen pixels
    int id = -1;
    int state = 0;
    bool hover = false;
    bool pressed = false;
    bool ownsSprites = false;
    bool visible = true; // the shown flag of Show and Hide; each widget says what it gates
    std::string enterSound;
    std::string leaveSound;
};

// Shifts a rectangle by `delta`; its clean flag stays as it was.
inline void ShiftRect(Rect& rect, const Vector2& delta) {
    rect.x1 += delta.x;
    rect.x2 += delta.x;
    rect.y1 += delta.y;
    rect.y2 += delta.y;
}

} // namespace gui
