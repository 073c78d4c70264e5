#include "AudioDevice.h"

#include "AudioMixer.h"

#include <SDL.h>

#include <cstdint>

AudioDevice::AudioDevice(AudioMixer& mixer) : m_mixer(mixer) {}

AudioDevice::~AudioDevice() { Close(); }

bool AudioDevice::OpenDevice() {
    SDL_AudioSpec want{};
    want.freq = AudioMixer::RATE;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &AudioDevice::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts whatever the hardware wants from exactly this format.
    m_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    return m_device != 0;
}

bool AudioDevice::Open() {
    if (m_device) return true;
    if (SDL_WasInit(SDL_INIT_AUDIO)) {
        // Someone else runs SDL's audio: their driver is left alone.
        if (!OpenDevice()) return false;
        SDL_PauseAudioDevice(m_device, 0);
        return true;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        m_ownsSubsystem = true;
        if (OpenDevice()) {
            SDL_PauseAudioDevice(m_device, 0);
            return true;
        }
        Close();
    }
    // No usable sound output: SDL's dummy driver, named directly (a hint would change a process-wide setting
    // that other threads may be reading).
    if (SDL_AudioInit("dummy") != 0) return false;
    m_ownsDummyDriver = true;
    if (!OpenDevice()) {
        Close();
        return false;
    }
    m_fallback = true;
    SDL_PauseAudioDevice(m_device, 0);
    return true;
}

void AudioDevice::Close() {
    if (m_device) {
        SDL_CloseAudioDevice(m_device);
        m_device = 0;
    }
    if (m_ownsDummyDriver) {
        SDL_AudioQuit();
        m_ownsDummyDriver = false;
    }
    if (m_ownsSubsystem) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_ownsSubsystem = false;
    }
    m_fallback = false;
}

void AudioDevice::Callback(void* userdata, unsigned char* stream, int len) {
    auto* self = static_cast<AudioDevice*>(userdata);
    self->m_mixer.MixS16(reinterpret_cast<std::int16_t*>(stream), len / 4);
}
