#pragma once
// The SDL audio device that plays what an AudioMixer mixes (44100 Hz stereo, 16-bit). SDL_AUDIODRIVER chooses the
// driver (dummy and disk work without sound hardware). When no real device can be opened, the device falls back
// to SDL's dummy driver, which consumes the mix in real time: channels then still end on time, so a game that
// waits for a sound to finish carries on without sound hardware. No SDL hint is changed on the way.
// Open and Close are for the main thread (they start and end SDL's audio thread, which calls the mixer; the
// mixer guards what it shares with that thread).

class AudioMixer;

class AudioDevice {
public:
    // The mixer must outlive the device.
    explicit AudioDevice(AudioMixer& mixer);
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // Opens and starts the device; false when not even the dummy driver works.
    bool Open();
    // Stops the device; the mixer is not called any more once this returns.
    void Close();
    bool IsOpen() const { return m_device != 0; }
    // True when the fallback driver plays (nothing is heard).
    bool IsSilentFallback() const { return m_fallback; }

private:
    static void Callback(void* userdata, unsigned char* stream, int len);
    // Opens the default output of the driver SDL's audio runs on.
    bool OpenDevice();

    AudioMixer& m_mixer;
    unsigned m_device = 0;
    bool m_ownsSubsystem = false;   // this object initialised SDL's audio subsystem and quits it on Close
    bool m_ownsDummyDriver = false; // this object started the fallback driver and ends it on Close
    bool m_fallback = false;
};
