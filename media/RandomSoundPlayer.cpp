/*
 * Picks effect names at random, with a pause drawn from the engine between plays.
 */
#include "media/RandomSoundPlayer.h"

#include <utility>

RandomSoundPlayer::RandomSoundPlayer(const std::vector<std::string>& names, int minPause, int maxPause,
                                     PlayFunc play)
    : m_names(names), m_minPause(minPause), m_maxPause(maxPause), m_play(std::move(play)) {
    m_pause = static_cast<float>(m_engine->Random_Int(m_minPause, m_maxPause));
    // With fewer than two names, the loop in Update could never find a fresh index, so the player
    // stays off.
    m_enabled = m_names.size() >= 2;
}

void RandomSoundPlayer::Update(float dt) {
    if (!m_enabled) return;
    // Playing waits for the update after elapsed exceeds the pause. With pause 2 and dt 0.5, five
    // updates bring elapsed to 2.5, and the sixth plays.
    if (m_elapsed <= m_pause) {
        m_elapsed += dt;
        return;
    }
    // With two or more names a different index always comes up.
    const int last = static_cast<int>(m_names.size()) - 1;
    // m_previous starts at -1, so the first pick accepts any index.
    int index = m_engine->Random_Int(0, last);
    while (index == m_previous) index = m_engine->Random_Int(0, last);
    m_pause = static_cast<float>(m_engine->Random_Int(m_minPause, m_maxPause));
    m_previous = index;
    m_elapsed = 0.0f;
    if (m_play) m_play(m_names[static_cast<std::size_t>(index)]);
}
