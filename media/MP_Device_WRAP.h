#pragma once
// The particle device over the engine: scenes begin and end through it and its atlases are engine textures.

#include "MP_Device.h"

#include "platform/engine/Engine.h"

class MP_Device_WRAP : public MP_Device {
public:
    // Takes its own reference to the engine (the one given is the same process-wide instance).
    MP_Device_WRAP(int width, int height, Engine* engine);

    bool Create() override { return true; }
    void Destroy() override {}
    // The base step, then the engine's scene on the screen, cleared to black.
    void BeginScene() override;
    void EndScene() override;
    bool IsLost() override;
    std::unique_ptr<MP_Atlas> NewAtlas(int width, int height, const char* fileName) override;

    // Marks the device lost (the engine keeps its textures, so nothing in the game does this).
    void SetLost() { m_lost = true; }

private:
    EngineRef m_engine;
    bool m_lost = false;
};
