#pragma once
// A curtain: a frame animation over the whole screen, played forwards (it then hides) or backwards (it then stays
// on its first frame). The frames are sprites of a resource manager; frames the manager lacks are left out, and a
// curtain without frames is done at once and draws nothing.

#include "common/ValueTypes.h"
#include "scene/GameParts.h"

#include <string>
#include <vector>

class ResourceManager;
class Sprite;

class SpriteSequence : public gui::ISpriteSequence {
public:
    static constexpr int RUNNING = 0, DONE = 1;
    static constexpr int BACKWARD = 0, FORWARD = 1;

    // The frames' sprite names in order, and the frames per second (0 or less steps every update).
    SpriteSequence(std::vector<std::string> names, float fps);

    // Takes the frames from `resources`, which must outlive the curtain; a frame's hot spot goes to its centre.
    void Load(ResourceManager* resources) override;
    // PlayBackward(true).
    void Start() override { PlayBackward(true); }
    // PlayBackward(enabled): false hides the curtain.
    void SetEnabled(bool enabled) override { PlayBackward(enabled); }
    void Update(float dt) override;
    void Render() override;
    void PlayForward() override;
    void PlayBackward(bool active);

    bool IsActive() const { return m_active; }
    int GetState() const { return m_state; }
    int GetFrame() const { return m_frame; }
    int GetFrameCount() const { return static_cast<int>(m_frames.size()); }
    const Vector2& GetDrawPosition() const { return m_drawPos; }

private:
    void SetFrame(int index);

    bool m_active = false;
    int m_frame = 0;
    int m_state = DONE;
    float m_clock = 0.0f;
    float m_interval;
    Vector2 m_drawPos;
    std::vector<std::string> m_names;
    std::vector<Sprite*> m_frames; // the resource manager's
    int m_mode = BACKWARD;
};

namespace gui {
// The reader of a curtain description ("names": sprite names, "fps") on top of the stack; null when it does not
// read.
std::unique_ptr<ISpriteSequence> LuaToSpriteSequence(lua_State* state);
} // namespace gui
