/*
 * Runs the queue of tutorial steps through erase_if, which keeps the remaining steps in order.
 * Since every step is updated, a later one is already past its fade-in and wobbling when it
 * becomes first.
 */
#include "gui/TutorialCursorList.h"

void TutorialCursorList::Update(float dt, const Vector2& mouse) {
    std::erase_if(m_cursors, [&](const std::unique_ptr<gui::ITutorialCursor>& cursor) {
        return cursor->Update(dt, mouse);
    });
}

void TutorialCursorList::Render() {
    if (!m_cursors.empty()) m_cursors.front()->Render();
}

bool TutorialCursorList::OnMouseDown() {
    return !m_cursors.empty() && m_cursors.front()->OnMouseDown();
}

void TutorialCursorList::Append(std::unique_ptr<gui::ITutorialCursor> cursor) {
    if (cursor) m_cursors.push_back(std::move(cursor));
}
