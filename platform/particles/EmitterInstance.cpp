/*
 * Simulates one emitter: each layer's particles move under gravity and drag, age and die, while
 * the cycle's bursts and steady rate add new ones. Update splits elapsed time into steps of at
 * most 20 ms and calls Step for each. Step first advances the living particles, then emits for the
 * part of the cycle the step covers, passing Emit the share of the emitter's movement that the
 * step spans. Reset, reached through Restart, Stop and ToInterval1, clears particles and cycle
 * state but keeps the modes and position. Corners turns one particle into a textured quad from the
 * layer's curves.
 */
#include "EmitterInstance.h"

#include <algorithm>
#include <cmath>

namespace particles {

namespace {

constexpr float MAX_STEP_MS = 20.0f;
constexpr float DEG = 3.14159265358979f / 180.0f;
// Caps the warm-up: ToInterval1 lengthens its step to warmupMs / 600 whenever the normal step
// would need more steps.
constexpr int MAX_WARMUP_STEPS = 600;

template <class Key, class Get>
float Curve(const std::vector<Key>& keys, float t, Get get) {
    if (keys.empty()) return 0;
    if (t <= keys.front().t) return get(keys.front());
    for (std::size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].t) {
            const float span = keys[i].t - keys[i - 1].t;
            const float k = span > 0 ? (t - keys[i - 1].t) / span : 1.0f;
            return get(keys[i - 1]) + (get(keys[i]) - get(keys[i - 1])) * k;
        }
    }
    return get(keys.back());
}

std::uint32_t Channel(float v) {
    // Clamps to 0..1 and rounds to a byte: 0.5 gives 128.
    return static_cast<std::uint32_t>(std::lround(std::min(1.0f, std::max(0.0f, v)) * 255.0f));
}

} // namespace

// The modes are copied from the definition, so the Set calls change only this instance. There is
// one rate carry and one particle list per layer, and m_last equals the position, so the first
// update sees no movement.
EmitterInstance::EmitterInstance(std::shared_ptr<const EmitterDef> def, std::uint32_t seed)
    : m_def(std::move(def)), m_loop(m_def->loop), m_interpolation(m_def->interpolation),
      m_positionMode(m_def->positionMode), m_directionMode(m_def->directionMode), m_random(seed), m_x(m_def->x),
      m_y(m_def->y), m_lastX(m_x), m_lastY(m_y), m_rateCarry(m_def->layers.size(), 0.0f),
      m_particles(m_def->layers.size()) {}

EmitterInstance::EmitterInstance(const EmitterInstance& source, std::uint32_t seed) : EmitterInstance(source) {
    // Everything else is copied, including particles and rate carries. Only the random sequence
    // differs, so the duplicate diverges from its source.
    m_random = seed;
}

void EmitterInstance::SetPosition(float x, float y) {
    // NaN or infinite coordinates are ignored and the old position is kept.
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    m_x = x;
    m_y = y;
    // Placed before its first step after a restart: it starts here rather than trailing from where it was.
    if (m_freshStart) {
        m_lastX = x;
        m_lastY = y;
    }
}

float EmitterInstance::Random(float lo, float hi) {
    // An empty range returns lo without advancing the state, so it does not shift later draws.
    if (hi <= lo) return lo;
    std::uint64_t z = (m_random += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // The top 24 bits fit a float exactly, so k is never rounded up to 1.
    const float k = static_cast<float>(z >> 40) / static_cast<float>(1u << 24); // 0 <= k < 1
    return lo + (hi - lo) * k;
}

void EmitterInstance::Reset() {
    for (auto& list : m_particles) list.clear();
    std::fill(m_rateCarry.begin(), m_rateCarry.end(), 0.0f);
    m_time = 0;
    m_elapsed = 0;
    m_cycleDone = false;
    m_freshStart = true;
    // Clearing the trail keeps the first step after a restart from spreading particles between the
    // old and new position.
    m_lastX = m_x;
    m_lastY = m_y;
}

void EmitterInstance::Restart() { Reset(); }

void EmitterInstance::Stop() {
    Reset();
    m_interrupt = false;
}

void EmitterInstance::ToInterval1(float speedFactor) {
    Reset();
    const float warmup = m_def->warmupMs;
    if (warmup <= 0) return;
    // NaN or any speed factor at most 0.1 becomes 0.1.
    if (!(speedFactor > 0.1f)) speedFactor = 0.1f;
    // Example: a warm-up of 3000 ms, an update step of 10 ms and speed 1 give a step of max(10, 5)
    // = 10, so 300 steps.
    float step = std::max(m_def->updateStepMs * std::min(speedFactor, 10.0f), warmup / MAX_WARMUP_STEPS);
    float done = 0;
    for (int i = 0; i < MAX_WARMUP_STEPS + 1 && done < warmup; ++i) {
        const float dt = std::min(step, warmup - done);
        // Step is called directly, with from and to at 1, so warm-up particles are born at the
        // current position and neither m_elapsed nor the trail moves until the line after the
        // loop.
        Step(dt, 1, 1);
        done += dt;
    }
    m_elapsed = warmup;
}

bool EmitterInstance::HasStartBurst() const {
    for (const LayerDef& l : m_def->layers)
        for (const Burst& b : l.bursts)
            if (b.timeMs == 0 && b.count > 0) return true;
    return false;
}

bool EmitterInstance::Ended() const {
    if (ParticleCount() > 0) return false;
    if (m_cycleDone) return true;
    // An interrupted emitter has ended unless it was just restarted and its start burst is still to play.
    return m_interrupt && !(m_freshStart && HasStartBurst());
}

int EmitterInstance::ParticleCount() const {
    std::size_t n = 0;
    for (const auto& list : m_particles) n += list.size();
    return static_cast<int>(n);
}

bool EmitterInstance::Update(double ms) {
    // NaN or negative times count as 0, so the call only reports whether the emitter has ended.
    if (!(ms > 0)) ms = 0;
    ms = std::min(ms, MAGIC_MAX_UPDATE_MS);
    if (ms > 0) {
        const float dx = m_x - m_lastX, dy = m_y - m_lastY;
        // The heading changes only after a move of more than 0.01 units, so a still emitter keeps
        // its last direction.
        if (dx * dx + dy * dy > 1e-4f) m_heading = std::atan2(dy, dx);
        // Example: 50 ms gives 3 steps of about 16.7 ms.
        const int steps = static_cast<int>(std::ceil(ms / MAX_STEP_MS));
        const float dt = static_cast<float>(ms / steps);
        for (int i = 0; i < steps; ++i) {
            // With interpolation, step i emits along the slice i/steps to (i+1)/steps of the way.
            // Without it, every step emits at the current position.
            const float from = m_interpolation ? static_cast<float>(i) / steps : 1.0f;
            const float to = m_interpolation ? static_cast<float>(i + 1) / steps : 1.0f;
            Step(dt, from, to);
        }
        m_elapsed += ms;
        m_lastX = m_x;
        m_lastY = m_y;
    }
    return !Ended();
}

void EmitterInstance::Step(float dt, float from, float to) {
    // Particles age, die and move.
    const float sec = dt / 1000.0f;
    for (std::size_t li = 0; li < m_particles.size(); ++li) {
        const LayerDef& layer = m_def->layers[li];
        auto& list = m_particles[li];
        // Drag is exponential in time, so its effect does not depend on how the update was split
        // into steps.
        const float dragK = layer.drag > 0 ? std::exp(-layer.drag * sec) : 1.0f;
        for (Particle& p : list) {
            p.age += dt;
            // Velocity is updated before position, so gravity acts on this step's movement.
            p.vx = (p.vx + layer.gravityX * sec) * dragK;
            p.vy = (p.vy + layer.gravityY * sec) * dragK;
            p.x += p.vx * sec;
            p.y += p.vy * sec;
            p.angle = std::fmod(p.angle + p.spin * sec, 360.0f);
        }
        list.erase(std::remove_if(list.begin(), list.end(), [](const Particle& p) { return p.age >= p.life; }),
                   list.end());
    }

    // The cycle emits: bursts whose time falls in this step, then the rate. A looping cycle may wrap several
    // times within one step when it is very short; the loop is bounded all the same.
    float remaining = dt;
    for (int guard = 0; guard < 64 && remaining > 0 && !m_cycleDone; ++guard) {
        const float start = m_time;
        const float end = std::min(m_def->durationMs, start + remaining);
        const float part = end - start;
        for (std::size_t li = 0; li < m_particles.size(); ++li) {
            const LayerDef& layer = m_def->layers[li];
            for (const Burst& b : layer.bursts) {
                // Half-open slices keep a burst from firing twice at a slice boundary. The closed
                // end lets a burst placed exactly at the cycle's end fire.
                const bool inStep = b.timeMs >= start && (b.timeMs < end || (end >= m_def->durationMs && b.timeMs <= end));
                if (!inStep) continue;
                const bool allowed = !m_interrupt || (m_freshStart && b.timeMs == 0);
                if (!allowed) continue;
                // Example: at cycle time 95 of 100 with dt 20, the first slice is 95..100 and
                // remaining is 20. A burst at 98 gets age 100 - 98 + 15 = 17, and after the wrap a
                // burst at 0 gets 15.
                const float age = end - b.timeMs + remaining - part; // ms between the burst and the step's end
                Emit(li, b.count, from, to, age, age);
            }
            if (!m_interrupt && layer.rate > 0) {
                // The carry keeps fractional particles. Example: 30 per second and 20 ms give 0.6,
                // which emits nothing, then 1.2, which emits 1 and keeps 0.2.
                m_rateCarry[li] += layer.rate * part / 1000.0f;
                const int n = static_cast<int>(m_rateCarry[li]);
                m_rateCarry[li] -= static_cast<float>(n);
                Emit(li, n, from, to, remaining - part, remaining);
            }
        }
        // Cleared after the first slice, so an interrupted emitter plays start bursts only once.
        m_freshStart = false;
        remaining -= part;
        m_time = end;
        if (m_time >= m_def->durationMs) {
            // An interrupt ends even a looping cycle at its end.
            if (m_loop && !m_interrupt) m_time = 0;
            else m_cycleDone = true;
        }
        // A duration of zero or less makes every slice empty, and this break stops the loop.
        if (part <= 0 && remaining > 0) break;
    }
}

void EmitterInstance::Emit(std::size_t li, int count, float from, float to, float youngest, float oldest) {
    const LayerDef& layer = m_def->layers[li];
    auto& list = m_particles[li];
    const int total = ParticleCount();
    // The count is capped by the layer's room and the emitter-wide room; a full layer gives zero
    // or less and emits nothing.
    count = std::min({count, layer.maxParticles - static_cast<int>(list.size()), EMITTER_MAX_PARTICLES - total});
    for (int i = 0; i < count; ++i) {
        // Spread the new particles along the emitter's way within this step.
        const float k = from + (to - from) * (static_cast<float>(i) + 0.5f) / static_cast<float>(count);
        float px = m_lastX + (m_x - m_lastX) * k;
        float py = m_lastY + (m_y - m_lastY) * k;
        float ox = 0, oy = 0;
        // The angle is drawn for every shape, POINT included, so each particle uses the same
        // number of draws per shape.
        const float a = Random(0, 360) * DEG;
        switch (layer.shape) {
        case Shape::POINT: break;
        case Shape::CIRCLE: {
            // The square root spreads points evenly over the disc's area rather than crowding the
            // center.
            const float r = layer.shapeA * std::sqrt(Random(0, 1));
            ox = std::cos(a) * r;
            oy = std::sin(a) * r;
            break;
        }
        case Shape::RING:
            ox = std::cos(a) * layer.shapeA;
            oy = std::sin(a) * layer.shapeA;
            break;
        case Shape::RECT:
            ox = Random(-0.5f, 0.5f) * layer.shapeA;
            oy = Random(-0.5f, 0.5f) * layer.shapeB;
            break;
        case Shape::LINE: ox = Random(-0.5f, 0.5f) * layer.shapeA; break;
        }
        Particle p;
        // Born within this step: already this old, and moved accordingly.
        const float age = oldest + (youngest - oldest) * (static_cast<float>(i) + 0.5f) / static_cast<float>(count);
        if (m_positionMode == 1) {
            // In position mode 1 only the offset is stored, and Corners adds the emitter's current
            // position, so the particles follow the emitter.
            p.x = ox;
            p.y = oy;
        } else {
            p.x = px + ox;
            p.y = py + oy;
        }
        float dir = layer.direction * DEG + Random(-0.5f, 0.5f) * layer.spread * DEG;
        if (m_directionMode == 1) dir += m_heading;
        const float speed = Random(layer.speedMin, layer.speedMax);
        p.vx = std::cos(dir) * speed;
        p.vy = std::sin(dir) * speed;
        p.life = Random(layer.lifeMin, layer.lifeMax);
        // Capped at half its life, so a particle is born at most halfway through its life.
        p.age = std::max(0.0f, std::min(age, p.life * 0.5f));
        p.x += p.vx * p.age / 1000.0f;
        p.y += p.vy * p.age / 1000.0f;
        // Example: a variation of 0.2 gives a scale between 0.8 and 1.2.
        p.sizeScale = 1 + Random(-layer.sizeVariation, layer.sizeVariation);
        p.angle = Random(layer.angleMin, layer.angleMax);
        p.spin = Random(layer.spinMin, layer.spinMax);
        list.push_back(p);
    }
}

void EmitterInstance::Corners(std::size_t li, const Particle& p, const UvRect& uv, MAGIC_PARTICLE_VERTEXES& out) const {
    const LayerDef& layer = m_def->layers[li];
    // t is the share of life used, clamped to 1, and it drives the size and color curves.
    const float t = std::min(1.0f, p.age / p.life);
    const float half = 0.5f * p.sizeScale * Curve(layer.sizes, t, [](const SizeKey& k) { return k.size; });
    const std::uint32_t a = Channel(Curve(layer.colors, t, [](const ColorKey& k) { return k.a; }));
    const std::uint32_t r = Channel(Curve(layer.colors, t, [](const ColorKey& k) { return k.r; }));
    const std::uint32_t g = Channel(Curve(layer.colors, t, [](const ColorKey& k) { return k.g; }));
    const std::uint32_t b = Channel(Curve(layer.colors, t, [](const ColorKey& k) { return k.b; }));
    // Packed as ARGB, one byte per channel.
    const std::uint32_t color = (a << 24) | (r << 16) | (g << 8) | b;
    const float cx = m_positionMode == 1 ? m_x + p.x : p.x;
    const float cy = m_positionMode == 1 ? m_y + p.y : p.y;
    float angle = p.angle * DEG;
    // Aligned layers also turn with the direction of flight; a particle at rest keeps its plain
    // angle.
    if (layer.align && (p.vx != 0 || p.vy != 0)) angle += std::atan2(p.vy, p.vx);
    const float c = std::cos(angle), s = std::sin(angle);
    const float corner[4][2] = {{-half, -half}, {half, -half}, {half, half}, {-half, half}};
    // A strip of frames: the current frame's slice of the image.
    float u0 = uv.u0, u1 = uv.u1;
    if (layer.frames > 1) {
        // A positive frame rate plays frames over time and wraps; otherwise the strip plays once
        // over the life. Example: 4 frames at 10 per second and an age of 350 ms give frame 3.
        const float played = layer.frameRate > 0 ? p.age / 1000.0f * layer.frameRate : t * layer.frames;
        const int frame = std::min(layer.frames - 1, static_cast<int>(played) % layer.frames);
        const float w = (uv.u1 - uv.u0) / static_cast<float>(layer.frames);
        u0 = uv.u0 + w * static_cast<float>(frame);
        u1 = u0 + w;
    }
    const float uvs[4][2] = {{u0, uv.v0}, {u1, uv.v0}, {u1, uv.v1}, {u0, uv.v1}};
    for (int i = 0; i < 4; ++i) {
        MAGIC_VERTEX& v = out.vertex[i];
        // Each corner is rotated about the particle's center, then moved there.
        v.x = cx + corner[i][0] * c - corner[i][1] * s;
        v.y = cy + corner[i][0] * s + corner[i][1] * c;
        v.color = color;
        v.u = uvs[i][0];
        v.v = uvs[i][1];
    }
}

} // namespace particles
