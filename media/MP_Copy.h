#pragma once
// The restart copy of an emitter that starts at a warm-up position: it moves an emitter to its first interval.
// Shared by an emitter and its duplicates and counted; the manager owns it. The warm-up is simulated again on
// every restart, so no temporary file is written or shared.

class MP_Emitter;

class MP_Copy {
public:
    // A copy for emitters of the given library identity (Magic_GetEmitterID), with one reference.
    explicit MP_Copy(int emitterIdentity) : m_emitter(emitterIdentity) {}
    virtual ~MP_Copy() = default;

    void IncReference() { ++m_reference; }
    // Returns the count left.
    int DecReference() { return --m_reference; }
    int GetReference() const { return m_reference; }
    int GetEmitterIdentity() const { return m_emitter; }
    // Moves the emitter to its first interval (restarts it and plays its warm-up).
    void LoadEmitter(MP_Emitter* emitter);

private:
    int m_reference = 1;
    int m_emitter;
};
