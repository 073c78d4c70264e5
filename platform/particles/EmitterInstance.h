#pragma once
// One running emitter: its definition (shared with its duplicates), its modes, its place in the cycle and its
// own particles. The cycle runs from 0 to the definition's duration; a looping emitter starts it again, one that
// plays once stops emitting at its end. The emitter has ended when it emits no more and no particle is alive.

#include "Magic.h"
#include "PtcDefinition.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace particles {

struct Particle {
    float x = 0, y = 0; // on the screen, or from the emitter in position mode 1
    float vx = 0, vy = 0;
    float age = 0, life = 1; // ms
    float sizeScale = 1;
    float angle = 0, spin = 0; // degrees, degrees per second
};

// A rectangle of an atlas in texture coordinates.
struct UvRect {
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
};

constexpr int EMITTER_MAX_PARTICLES = 16384;

class EmitterInstance {
public:
    EmitterInstance(std::shared_ptr<const EmitterDef> def, std::uint32_t seed);
    // A duplicate: the same definition, modes, position and cycle, a copy of the particles, its own random seed.
    EmitterInstance(const EmitterInstance& source, std::uint32_t seed);

    const EmitterDef& Def() const { return *m_def; }

    // Modes, first as the definition gives them.
    bool Loop() const { return m_loop; }
    void SetLoop(bool on) { m_loop = on; }
    bool Interpolation() const { return m_interpolation; }
    void SetInterpolation(bool on) { m_interpolation = on; }
    void SetPositionMode(int mode) { m_positionMode = mode != 0 ? 1 : 0; }
    void SetDirectionMode(int mode) { m_directionMode = mode != 0 ? 1 : 0; }
    bool Interrupt() const { return m_interrupt; }
    void SetInterrupt(bool on) { m_interrupt = on; }

    void SetPosition(float x, float y);
    float X() const { return m_x; }
    float Y() const { return m_y; }

    // Advances by ms (clamped to 0..MAGIC_MAX_UPDATE_MS); false when the emitter has ended.
    bool Update(double ms);
    // Back to the start of the cycle with no particles; Stop also clears the interrupt.
    void Restart();
    void Stop();
    // Restarts and simulates the warm-up.
    void ToInterval1(float speedFactor);

    bool Ended() const;
    bool InInterval() const { return m_elapsed >= m_def->warmupMs && !Ended(); }
    int ParticleCount() const;
    const std::vector<Particle>& LayerParticles(std::size_t layer) const { return m_particles[layer]; }
    // The corners of one particle of the layer, drawn with the given part of an atlas.
    void Corners(std::size_t layer, const Particle& p, const UvRect& uv, MAGIC_PARTICLE_VERTEXES& out) const;

private:
    void Reset();
    bool HasStartBurst() const;
    // One step of at most a few ms: particles move and age, then the cycle's emission from `from` to `to` of the
    // emitter's way since the last update (for smooth trails of a moving emitter).
    void Step(float dt, float from, float to);
    // Emits count particles of the layer, born between `oldest` and `youngest` ms before the end of the step.
    void Emit(std::size_t layer, int count, float from, float to, float youngest, float oldest);
    float Random(float lo, float hi);

    std::shared_ptr<const EmitterDef> m_def;
    bool m_loop;
    bool m_interpolation;
    int m_positionMode;
    int m_directionMode;
    bool m_interrupt = false;
    std::uint64_t m_random; // splitmix64 state: small, fast, and well spread from consecutive seeds
    float m_x, m_y;
    float m_lastX, m_lastY; // the position at the last update
    float m_heading = 0;    // radians, the direction of the last movement
    float m_time = 0;       // in the cycle, ms
    double m_elapsed = 0;   // since the last restart, ms
    bool m_cycleDone = false;
    bool m_freshStart = true; // no step since the last restart: the start bursts play even when interrupted
    std::vector<float> m_rateCarry;
    std::vector<std::vector<Particle>> m_particles;
};

} // namespace particles
