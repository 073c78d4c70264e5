/*
 * Wraps one library emitter handle. State changes become library stop, interrupt and rewind calls,
 * updates advance the handle, and rendering walks the library's particle lists through the
 * manager's atlases. A pending restart is carried out on the first update. An emitter that starts
 * at a first interval rewinds through a restart copy taken from the manager, and the destructor
 * gives it back.
 */
#include "MP_Emitter.h"

#include "MP_Atlas.h"
#include "MP_Copy.h"
#include "MP_Manager.h"
#include "platform/particles/Magic.h"

MP_Emitter::MP_Emitter(int emitter, MP_Manager* owner) : m_manager(owner), m_emitter(emitter) {}

MP_Emitter::~MP_Emitter() {
    if (m_copy && m_manager) m_manager->ReleaseCopy(m_copy);
    m_copy = nullptr;
    Magic_UnloadEmitter(m_emitter);
}

const char* MP_Emitter::GetEmitterName() const { return Magic_GetEmitterName(m_emitter); }

void MP_Emitter::SetPosition(float x, float y) {
    const MAGIC_POSITION position{x, y};
    Magic_SetEmitterPosition(m_emitter, &position);
}

Vector2 MP_Emitter::GetPosition() const {
    MAGIC_POSITION position;
    Magic_GetEmitterPosition(m_emitter, &position);
    return {position.x, position.y};
}

void MP_Emitter::SetState(int state) {
    // Setting the same state again does nothing, so repeated calls cause no extra stop or rewind.
    if (state == m_state) return;
    switch (state) {
    case 0:
        // An interrupted emitter has already run out (or is left to): it is not stopped in the library.
        if (m_state != 2) Magic_Stop(m_emitter);
        break;
    case 1:
    case 2:
        if (state == 1 && Magic_IsInterrupt(m_emitter)) Magic_SetInterrupt(m_emitter, false);
        // Rewinds through the copy only when no restart is pending (Update will do that) and the
        // emitter was stopped or has left its interval; without a copy nothing is rewound here.
        if (!m_restart && (m_state == 0 || !Magic_InInterval(m_emitter)) && m_copy) m_copy->LoadEmitter(this);
        if (state == 2) Magic_SetInterrupt(m_emitter, true);
        break;
    default:
        break;
    }
    m_state = state;
}

void MP_Emitter::Update(double step) {
    if (m_state != 1 && m_state != 2) return;
    if (m_restart) Restart();
    // In interpolation mode the real frame time is used; otherwise the emitter's own update time
    // is used, whatever step is passed.
    const double by = Magic_IsInterpolationMode(m_emitter) ? step : Magic_GetUpdateTime(m_emitter);
    // A false result from the library ends the emitter; SetState(0) then skips Magic_Stop if it
    // was interrupted.
    if (!Magic_Update(m_emitter, by)) SetState(0);
}

void MP_Emitter::Restart() {
    if (!Magic_IsInterval1(m_emitter)) {
        Magic_Restart(m_emitter);
    } else {
        // The copy is taken on the first restart and kept for later ones; without a manager
        // nothing is rewound.
        if (!m_copy && m_manager) m_copy = m_manager->TakeCopy(m_emitter);
        if (m_copy) m_copy->LoadEmitter(this);
    }
    m_restart = false;
}

int MP_Emitter::Render() {
    // Stopped emitters, emitters outside their interval and emitters without a manager draw
    // nothing.
    if (m_state == 0 || !Magic_InInterval(m_emitter) || !m_manager) return 0;
    int drawn = 0;
    MAGIC_RENDERING list;
    Magic_CreateFirstRenderedParticlesList(m_emitter, &list);
    // Each list is drawn through its own atlas: an emitter whose images lie in several atlases draws every
    // particle with the right texture.
    MP_Atlas* first = list.count > 0 ? m_manager->GetAtlas(list.texture_id) : nullptr;
    // The first list's atlas opens and closes the whole draw, while each list's own atlas opens
    // and closes its part.
    if (first) first->BeginDrawParticles();
    while (list.count > 0) {
        MP_Atlas* atlas = m_manager->GetAtlas(list.texture_id);
        if (atlas) {
            atlas->BeginDrawList();
            atlas->SetBlend(list.intense);
            MAGIC_PARTICLE_VERTEXES vertexes;
            while (Magic_GetNextParticleVertexes(&vertexes)) {
                atlas->DrawParticle(vertexes);
                ++drawn;
            }
            atlas->EndDrawList();
        }
        Magic_CreateNextRenderedParticlesList(&list);
    }
    if (first) first->EndDrawParticles();
    return drawn;
}
