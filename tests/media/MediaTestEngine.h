#pragma once
// A recording engine that also logs the sound calls the sound manager makes (music loads and starts, channel
// volumes), and a fixture that installs it over a temporary program folder holding generated media.

#include "platform/engine/AudioMixer.h"
#include "platform/engine/RecordingEngine.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

class MediaTestEngine : public RecordingEngine {
public:
    struct Started {
        HEFFECT effect;
        int volume;
        bool loop;
        HCHANNEL channel;
    };
    struct Volume {
        HCHANNEL channel;
        int volume;
    };

    HEFFECT Effect_Load(const char* filename, std::uint32_t size = 0) override {
        const HEFFECT made = RecordingEngine::Effect_Load(filename, size);
        effectNames[made] = filename ? filename : "";
        return made;
    }
    HCHANNEL Effect_PlayEx(HEFFECT eff, int volume = 100, int pan = 0, float pitch = 1.0f, bool loop = false) override {
        const HCHANNEL channel = RecordingEngine::Effect_PlayEx(eff, volume, pan, pitch, loop);
        started.push_back({eff, volume, loop, channel});
        return channel;
    }
    void Channel_SetVolume(HCHANNEL chn, int volume) override {
        volumes.push_back({chn, volume});
        RecordingEngine::Channel_SetVolume(chn, volume);
    }
    // The file the channel was started from by Effect_PlayEx, or "".
    std::string FileOfChannel(HCHANNEL channel) const {
        for (const auto& s : started)
            if (s.channel == channel) {
                auto it = effectNames.find(s.effect);
                return it == effectNames.end() ? "" : it->second;
            }
        return "";
    }
    std::vector<int> VolumesOf(HCHANNEL channel) const {
        std::vector<int> out;
        for (const auto& v : volumes)
            if (v.channel == channel) out.push_back(v.volume);
        return out;
    }

    std::map<HEFFECT, std::string> effectNames; // last name loaded into each handle
    std::vector<Started> started;
    std::vector<Volume> volumes;
};

// The generated media of the build (tools/mediamaker).
inline std::filesystem::path MediaFixture(const std::string& name) {
    return std::filesystem::path(TOOLS_BINARY_DIR) / ".." / "fixtures" / "media" / name;
}

class MediaEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        hgeSetFactory([]() -> Engine* { return new MediaTestEngine; });
        m_ref = hgeCreate(ENGINE_VERSION);
        engine = dynamic_cast<MediaTestEngine*>(m_ref);
        ASSERT_NE(engine, nullptr) << "another engine instance is still alive";
        engine->SetProgramFolder(folder.Str() + "/");
    }
    void TearDown() override {
        if (m_ref) m_ref->Release();
        engine = nullptr;
    }
    // Copies a generated fixture into the program folder under `relative`.
    void Install(const std::string& fixture, const std::string& relative) {
        const auto target = folder.Path() / relative;
        std::filesystem::create_directories(target.parent_path());
        std::filesystem::copy_file(MediaFixture(fixture), target, std::filesystem::copy_options::overwrite_existing);
    }
    // Pulls `seconds` of output from the mixer (as the audio device would) and returns the stereo samples.
    std::vector<float> Pull(double seconds) {
        std::vector<float> out(static_cast<std::size_t>(seconds * 44100) * 2);
        engine->Mixer().Mix(out.data(), static_cast<int>(out.size() / 2));
        return out;
    }
    bool Logged(const std::string& line) const {
        for (const auto& l : engine->LogLines())
            if (l == line) return true;
        return false;
    }

    TempDir folder;
    MediaTestEngine* engine = nullptr;

private:
    Engine* m_ref = nullptr;
};
