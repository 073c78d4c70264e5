#pragma once
// The tutorial steps shown one after another: every step is updated, finished ones are dropped, and only the
// first is drawn and asked about presses.

#include "common/ValueTypes.h"
#include "scene/GameParts.h"

#include <memory>
#include <vector>

class TutorialCursorList {
public:
    TutorialCursorList() = default;
    // Updates every cursor and erases the finished ones.
    void Update(float dt, const Vector2& mouse);
    void Render();
    // Asks the first cursor whether the press dismisses it; false for an empty list.
    bool OnMouseDown();
    // Takes ownership; null is ignored.
    void Append(std::unique_ptr<gui::ITutorialCursor> cursor);
    bool IsEmpty() const { return m_cursors.empty(); }
    std::size_t Size() const { return m_cursors.size(); }

private:
    std::vector<std::unique_ptr<gui::ITutorialCursor>> m_cursors;
};
