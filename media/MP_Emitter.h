#pragma once
// One emitter of the particle manager, addressed by its id (the library's handle). Its owner places it, sets
// its state (0 stopped, 1 updating, 2 interrupted: no new particles, the live ones run out), draws it from its
// own render step and deletes it through the manager; the manager advances it every frame.

#include "MP_StringW.h"
#include "common/ValueTypes.h"

class MP_Manager;
class MP_Copy;

class MP_Emitter {
public:
    // A new emitter is updating with a restart pending.
    MP_Emitter(int emitter, MP_Manager* owner);
    // Gives back its restart copy and unloads the library emitter.
    virtual ~MP_Emitter();
    MP_Emitter(const MP_Emitter&) = delete;
    MP_Emitter& operator=(const MP_Emitter&) = delete;

    int GetEmitter() const { return m_emitter; }
    int GetId() const { return m_emitter; }
    const char* GetEmitterName() const;
    void SetPosition(float x, float y);
    void SetPosition(const Vector2& position) { SetPosition(position.x, position.y); }
    Vector2 GetPosition() const;
    int GetState() const { return m_state; }
    void SetState(int state);
    // Advances by step ms (or the emitter's own step when it is not in interpolation mode); only in states 1
    // and 2. The state becomes 0 when the emitter has ended.
    void Update(double step);
    void Restart();
    // Draws the particles through their atlases; returns how many were drawn.
    int Render();
    float GetZ() const { return m_z; }
    void SetZ(float z) { m_z = z; }
    bool IsRestartPending() const { return m_restart; }
    MP_Copy* GetCopy() const { return m_copy; }

private:
    friend class MP_Manager; // a duplicate takes its source's fields

    int m_state = 1;
    MP_Manager* m_manager;
    int m_emitter;
    float m_z = 0;
    bool m_restart = true;
    MP_Copy* m_copy = nullptr; // shared and counted; owned by the manager
    bool m_isAtlas = false;
    MP_StringW m_file; // the emitter's file, kept when it has textures
};
