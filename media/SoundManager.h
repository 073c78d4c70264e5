#pragma once
// The game's sound effects and its one looped music track. Effects are streams kept in a cache while they
// play; the music cross-fades (one second out, one second in) when the track changes. Game owns the one instance
// and calls Update once per frame.

#include "platform/engine/Engine.h"

#include <memory>
#include <string>
#include <vector>

// One sound effect the manager knows: its stream and the channel of its last start.
struct SoundRecord {
    HSTREAM stream = 0;
    HCHANNEL channel = 0;
    std::string fileName; // the full path as it was passed to PlaySound
    bool finished = false;
};

class SoundManager {
public:
    // Music fade modes.
    static constexpr int FADE_OUT = 0;
    static constexpr int FADE_IN = 1;
    static constexpr int STEADY = 2;

    SoundManager();
    ~SoundManager();
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    // Plays (or restarts) the effect at `path` (a full resource path); an empty path does nothing.
    void PlaySound(const std::string& path, bool loop);
    // Stops the effect at `path` if it is cached; its record goes at the next Update.
    void StopSound(const std::string& path);
    // Stops the music and every cached effect.
    void StopAll();
    // Length in seconds of the cached effect "data/sounds/effects/" + name; -1 when it is not cached.
    float GetSoundLength(const std::string& name);

    // Starts the music at `path` (a full resource path): the first track at once at full volume, later ones by a
    // cross-fade that runs from the next Update.
    void PlayMusic(const std::string& path);
    // Stops the music channel; the current name stays, so PlayMusic of the same name keeps it silent.
    void StopMusic();
    const std::string& GetMusicName() const { return m_musicName; }

    // Pause and resume every channel of the engine (focus lost and gained).
    void PauseAll();
    void ResumeAll();

    // One frame: advances the music fade one step and drops the effects that have gone silent.
    void Update(float dt);

    // ---- state for tests and diagnostics ----
    const std::vector<std::unique_ptr<SoundRecord>>& Cache() const { return m_cache; }
    int GetFadeMode() const { return m_fadeMode; }
    const std::string& GetNextMusicName() const { return m_nextMusicName; }
    HCHANNEL GetMusicChannel() const { return m_musicChannel; }

private:
    SoundRecord* Find(const std::string& path);
    void StartMusic(const std::string& path, int volume);

    std::vector<std::unique_ptr<SoundRecord>> m_cache; // in the order the sounds were first played
    HEFFECT m_music = 0;
    HCHANNEL m_musicChannel = 0;
    EngineRef m_engine;
    std::string m_musicName;     // empty until the first track starts
    std::string m_nextMusicName; // the target of a running fade-out
    float m_fadeTime = 0.0f;
    float m_fadeDuration = 1.0f;
    int m_fadeMode = STEADY;
};
