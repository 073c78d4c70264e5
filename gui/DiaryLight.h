#pragma once
// The light on the diary button after a new diary page was unlocked: pictures that fade in one after another in
// random order until the diary is opened.

#include "common/ValueTypes.h"

#include <string>
#include <vector>

class ResourceManager;
class Sprite;

namespace gui {

class DiaryLight {
public:
    enum Mode { FADE_IN = 0, CROSS_FADE = 1, HOLD = 2 };
    // At most this many light pictures are taken from a description.
    static constexpr int MAX_PICTURES = 64;

    // The pictures `name` + "1" ... `name` + `count` from the resource manager (they stay its own). A light
    // of one picture fades in and holds; a light of none shows nothing.
    DiaryLight(ResourceManager* resources, const std::string& name, int count, const Vector2& position);

    void Update(float dt);
    void Render();

    int GetMode() const { return m_mode; }
    int GetCurrent() const { return m_current; }
    int GetNext() const { return m_next; }
    int GetCount() const { return static_cast<int>(m_pictures.size()); }

private:
    Sprite* Picture(int index) const;
    int OtherPicture() const;

    std::vector<Sprite*> m_pictures;
    float m_elapsed = 0.0f;
    float m_period = 0.75f;
    Vector2 m_position;
    int m_mode = FADE_IN;
    int m_current = 0;
    int m_next = 0;
};

} // namespace gui
