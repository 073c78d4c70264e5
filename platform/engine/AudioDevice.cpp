#include "AudioDevice.h"

#include "AudioMixer.h"

#include <SDL.h>

#include <cstdint>

AudioDevice::AudioDevice(AudioMixer& mixer) : m_mixer(mixer) {}

AudioDevice::~AudioDevice() { Close(); }

bool AudioDevice::Open() {
    if (m_device) return true;
    if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec want{};
    want.freq = AudioMixer::RATE;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &AudioDevice::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    m_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!m_device) return false;
    SDL_PauseAudioDevice(m_device, 0);
    return true;
}

void AudioDevice::Close() {
    if (!m_device) return;
    SDL_CloseAudioDevice(m_device);
    m_device = 0;
}

void AudioDevice::Callback(void* userdata, unsigned char* stream, int len) {
    auto* self = static_cast<AudioDevice*>(userdata);
    self->m_mixer.MixS16(reinterpret_cast<std::int16_t*>(stream), len / 4);
}
