#pragma once
// Our software mixer. Sounds are Ogg Vorbis or WAV files given as bytes; a sound is either decoded whole into
// memory that all its channels share (effects, music; decoded ahead of the first channel that plays it, so that
// loading never stalls a frame) or decoded by each channel while it plays (streams). Channels play sounds with
// volume, pan, pitch and loop, and can be paused. The output is interleaved stereo at RATE frames per second.
// Mix() may be called from the audio device's thread; every operation takes the mixer's lock.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

class AudioMixer {
public:
    static constexpr int RATE = 44100;
    // Channel groups: each group has a master volume (the engine's states 210 and 225).
    static constexpr int GROUP_EFFECT = 0; // Effect_PlayEx / Music_Play: scaled by the music volume state 210
    static constexpr int GROUP_STREAM = 1; // Stream_Play: scaled by the effects volume state 225
    // The amplification at which a sound plays unchanged (the default of music resources); 100 doubles it.
    static constexpr int NORMAL_AMPLIFICATION = 50;
    static constexpr float MAX_PITCH = 16.0f;
    // Longest sound decoded whole (about 50 minutes at 44100 Hz); longer ones can only be streams.
    static constexpr std::int64_t MAX_WHOLE_FRAMES = std::int64_t{1} << 27;

    AudioMixer();
    ~AudioMixer();

    // Returns a sound id, 0 when the bytes are no Ogg Vorbis or WAV file.
    std::uint32_t Load(std::vector<std::uint8_t> bytes, bool decodeWhole);
    void Free(std::uint32_t sound); // stops its channels
    // Volume scale of a sound (music amplification), 0..100; NORMAL_AMPLIFICATION = unchanged.
    void SetAmplification(std::uint32_t sound, int ampl);
    // Starts a new channel; with exclusive set, a channel still playing this sound is stopped first.
    // Returns the channel id (never reused), 0 on failure.
    std::uint32_t Play(std::uint32_t sound, int group, int volume, int pan, float pitch, bool loop, bool exclusive);

    void SetGroupVolume(int group, int volume);
    void SetVolume(std::uint32_t channel, int volume);
    void SetPan(std::uint32_t channel, int pan);
    void SetPitch(std::uint32_t channel, float pitch);
    void Pause(std::uint32_t channel);
    void Resume(std::uint32_t channel);
    void Stop(std::uint32_t channel);
    // Holds the whole output (channels started meanwhile wait too) without touching single channels' pauses.
    void PauseAll();
    void ResumeAll();
    void StopAll();
    bool IsPlaying(std::uint32_t channel); // paused channels count as playing; a looped one plays until stopped
    float GetLength(std::uint32_t channel); // seconds, -1 unknown channel
    float GetPos(std::uint32_t channel);    // seconds, -1 unknown channel
    int ChannelCount();                      // channels that have not ended

    // Mixes `frames` stereo frames into out (overwriting it).
    void Mix(float* out, int frames);
    void MixS16(std::int16_t* out, int frames);

    struct Sound;
    struct Channel;

private:
    void MixLocked(float* out, int frames);
    Channel* FindLocked(std::uint32_t channel); // null for unknown or ended channels

    std::mutex m_lock;
    std::map<std::uint32_t, std::shared_ptr<Sound>> m_sounds;
    std::map<std::uint32_t, std::unique_ptr<Channel>> m_channels;
    std::uint32_t m_nextSound = 1;
    std::uint32_t m_nextChannel = 1;
    int m_groupVolume[2] = {100, 100};
    bool m_allPaused = false;
    std::vector<float> m_scratch;
};
