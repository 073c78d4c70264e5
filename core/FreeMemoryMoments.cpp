#include "core/FreeMemoryMoments.h"

bool FreeMemoryMoments::OnFrame(bool introRuns, unsigned splashesEnded, float dt) {
    if (introRuns) {
        m_introSeen = true;
        const bool splashEnded = splashesEnded > m_splashesEnded;
        m_splashesEnded = splashesEnded;
        return splashEnded;
    }
    if (m_introSeen) {
        // The intro has just ended: its last splash went with it.
        m_introSeen = false;
        m_splashesEnded = 0;
        m_afterIntroIn = AFTER_INTRO_SECONDS;
        return false;
    }
    if (!(m_afterIntroIn > 0.0f)) return false;
    // A frame time that is no number counts as none; the wait still ends with the next real one.
    if (dt > 0.0f) m_afterIntroIn -= dt;
    if (m_afterIntroIn > 0.0f) return false;
    m_afterIntroIn = 0.0f;
    return true;
}
