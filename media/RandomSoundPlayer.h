#pragma once
// Random ambient sounds of a scene: one of a list of effect names after each random pause, never the same name
// twice in a row. The scene's LayerHolder owns it and calls Update once per frame.

#include "platform/engine/Engine.h"

#include <functional>
#include <string>
#include <vector>

class RandomSoundPlayer {
public:
    // Plays an effect name relative to "data/sounds/effects/", not looped. The scene passes the program-wide
    // effect call (actions::PlayEffectSound with loop false), so the played names are recorded for scene changes.
    using PlayFunc = std::function<void(const std::string& name)>;

    // Pauses are whole seconds, both bounds included. Enabled only with two or more names.
    RandomSoundPlayer(const std::vector<std::string>& names, int minPause, int maxPause, PlayFunc play);

    void Update(float dt);

    bool IsEnabled() const { return m_enabled; }
    float GetPause() const { return m_pause; }

private:
    std::vector<std::string> m_names;
    int m_minPause;
    int m_maxPause;
    int m_previous = -1;
    float m_pause = 0.0f;
    float m_elapsed = 0.0f;
    bool m_enabled = false;
    PlayFunc m_play;
    EngineRef m_engine;
};
