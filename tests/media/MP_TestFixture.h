#pragma once
// The particle manager on the recording engine: a device, a platform whose tick the test sets, and the
// game world's start-up sequence on a chosen folder (also usable on the real engine). The manager is emptied
// after each test.

#include "media/MP_Device_WRAP.h"
#include "media/MP_Emitter.h"
#include "media/MP_Manager.h"
#include "media/MP_Platform_POSIX.h"
#include "support/EngineFixture.h"

#include <memory>
#include <string>

class ScriptedTickPlatform : public MP_Platform_POSIX {
public:
    std::uint32_t GetTick() override { return tick; }
    std::uint32_t tick = 0;
};

// The game world's start-up of the particle manager on `folder` (ending with '/'), with a platform whose tick
// the caller sets; the platform belongs to the manager.
inline ScriptedTickPlatform* StartParticleManager(const std::string& folder, int atlasSide = 1024,
                                                  bool keepCopies = true) {
    MP_Manager& manager = MP_Manager::GetInstance();
    auto own = std::make_unique<ScriptedTickPlatform>();
    ScriptedTickPlatform* platform = own.get();
    manager.Initialization(std::move(own), 1, 0, 2, atlasSide, atlasSide, 1, 1.0f, 0.1f, keepCopies);
    manager.GetPlatform()->SetDataFolder(MP_StringW(folder.c_str()));
    manager.LoadAllEmitters();
    manager.RefreshAtlas();
    manager.CloseFiles();
    manager.StopAllEmitters();
    return platform;
}

class ParticleManagerTest : public RecordingEngineTest {
protected:
    void SetUp() override {
        RecordingEngineTest::SetUp();
        MP_Manager::GetInstance().Destroy();
        device = std::make_unique<MP_Device_WRAP>(1024, 768, engine);
        device->Create();
    }
    void TearDown() override {
        MP_Manager::GetInstance().Destroy();
        device.reset();
        RecordingEngineTest::TearDown();
    }
    static std::string DemoFolder() { return std::string(TEST_SOURCE_DIR) + "/../demo/data/particles/"; }
    // The game world's start-up, on `folder` (ending with '/').
    void StartUp(const std::string& folder, int atlasSide = 1024, bool keepCopies = true) {
        platform = StartParticleManager(folder, atlasSide, keepCopies);
    }
    // One frame of the manager's clock, `ms` after the last.
    void Advance(std::uint32_t ms) {
        platform->tick += ms;
        manager.UpdateByTimer();
    }
    // A started duplicate of the named emitter at the middle of the screen.
    MP_Emitter* Start(const char* name, int state = 1) {
        MP_Emitter* source = manager.GetEmitterByName(name);
        if (!source) return nullptr;
        MP_Emitter* copy = manager.GetEmitter(manager.DuplicateEmitter(source->GetId()));
        if (!copy) return nullptr;
        copy->SetPosition(512, 384);
        copy->SetState(state);
        return copy;
    }

    MP_Manager& manager = MP_Manager::GetInstance();
    std::unique_ptr<MP_Device_WRAP> device;
    ScriptedTickPlatform* platform = nullptr;
};
