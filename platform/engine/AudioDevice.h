#pragma once
// The SDL audio device that plays what an AudioMixer mixes (44100 Hz stereo, 16-bit). Needs SDL's audio
// subsystem; SDL_AUDIODRIVER chooses the driver (dummy and disk work without sound hardware).

class AudioMixer;

class AudioDevice {
public:
    // The mixer must outlive the device.
    explicit AudioDevice(AudioMixer& mixer);
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // Opens and starts the device; false (and no sound) when there is none.
    bool Open();
    void Close();
    bool IsOpen() const { return m_device != 0; }

private:
    static void Callback(void* userdata, unsigned char* stream, int len);

    AudioMixer& m_mixer;
    unsigned m_device = 0;
};
