#include "media/SoundManager.h"

namespace {
constexpr const char* EFFECTS_FOLDER = "data/sounds/effects/";
}

SoundManager::SoundManager() = default;

SoundManager::~SoundManager() {
    for (const auto& record : m_cache) m_engine->Stream_Free(record->stream);
    m_cache.clear();
    m_engine->Effect_Free(m_music);
}

SoundRecord* SoundManager::Find(const std::string& path) {
    for (const auto& record : m_cache)
        if (record->fileName == path) return record.get();
    return nullptr;
}

void SoundManager::PlaySound(const std::string& path, bool loop) {
    if (path.empty()) return;
    SoundRecord* record = Find(path);
    if (!record) {
        auto made = std::make_unique<SoundRecord>();
        made->stream = m_engine->Stream_Load(path.c_str(), 0);
        made->fileName = path;
        record = made.get();
        m_cache.push_back(std::move(made));
    }
    // A stream plays on one channel: starting it again restarts it.
    record->channel = m_engine->Stream_Play(record->stream, loop, 100);
}

void SoundManager::StopSound(const std::string& path) {
    if (SoundRecord* record = Find(path)) m_engine->Channel_Stop(record->channel);
}

void SoundManager::StopAll() {
    StopMusic();
    for (const auto& record : m_cache) m_engine->Channel_Stop(record->channel);
}

float SoundManager::GetSoundLength(const std::string& name) {
    const SoundRecord* record = Find(EFFECTS_FOLDER + name);
    return record ? m_engine->Channel_GetLength(record->channel) : -1.0f;
}

void SoundManager::StartMusic(const std::string& path, int volume) {
    m_engine->Effect_Free(m_music);
    m_music = m_engine->Effect_Load(path.c_str(), 0);
    // The volume is given at the start: a track that is to fade in never sounds at full volume for the moment
    // between starting it and turning it down.
    m_musicChannel = m_engine->Effect_PlayEx(m_music, volume, 0, 1.0f, true);
    m_musicName = path;
}

void SoundManager::PlayMusic(const std::string& path) {
    if (m_musicName.empty()) {
        StartMusic(path, 100);
        return;
    }
    if (m_fadeMode == FADE_OUT) {
        // A switch is under way: the request is compared with where the music is going, not only with what
        // still sounds, so the track asked for last is the one that ends up playing.
        if (path == m_nextMusicName) return;
        if (path == m_musicName) {
            // Back to the track that is fading out: cancel the switch and let it rise again from the volume it
            // has now.
            m_nextMusicName.clear();
            m_fadeMode = FADE_IN;
            m_fadeTime = m_fadeTime < m_fadeDuration ? m_fadeDuration - m_fadeTime : 0.0f;
            return;
        }
    } else if (path == m_musicName) {
        return;
    }
    m_nextMusicName = path;
    m_fadeMode = FADE_OUT;
    m_fadeTime = 0.0f;
}

void SoundManager::StopMusic() { m_engine->Channel_Stop(m_musicChannel); }

void SoundManager::PauseAll() { m_engine->Channel_PauseAll(); }

void SoundManager::ResumeAll() { m_engine->Channel_ResumeAll(); }

void SoundManager::Update(float dt) {
    // 1. One step of the music fade.
    if (m_fadeMode == FADE_OUT) {
        if (m_fadeTime < m_fadeDuration) {
            m_engine->Channel_SetVolume(m_musicChannel, static_cast<int>((1.0f - m_fadeTime / m_fadeDuration) * 100.0f));
            m_fadeTime += dt;
        } else {
            StartMusic(m_nextMusicName, 0);
            m_nextMusicName.clear();
            m_fadeMode = FADE_IN;
            m_fadeTime = 0.0f;
        }
    } else if (m_fadeMode == FADE_IN) {
        if (m_fadeTime < m_fadeDuration) {
            m_engine->Channel_SetVolume(m_musicChannel, static_cast<int>(m_fadeTime / m_fadeDuration * 100.0f));
            m_fadeTime += dt;
        } else {
            m_fadeTime = 0.0f;
            m_fadeMode = STEADY;
            m_engine->Channel_SetVolume(m_musicChannel, 100);
        }
    }

    // 2. and 3. Effects whose channel went silent leave the cache (a paused channel still counts as playing).
    for (const auto& record : m_cache)
        if (!m_engine->Channel_IsPlaying(record->channel)) record->finished = true;
    std::erase_if(m_cache, [this](const std::unique_ptr<SoundRecord>& record) {
        if (!record->finished) return false;
        m_engine->Stream_Free(record->stream);
        return true;
    });
}
