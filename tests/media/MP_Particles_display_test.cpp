// Particles drawn by the real engine: an additive and an alpha emitter run a fixed number of frames of the
// manager's clock, and the screen shows them where they are placed and nowhere else.
#include "MP_TestFixture.h"

#include "platform/particles/Magic.h"
#include "support/DisplayEngineTest.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

// blueLight is additive on the glow image and redDots alpha-blended on the dot image. Each emits
// at rate 60 for 1000 ms, with an 800 ms particle life.
const char* EFFECTS = R"(ptc 1
emitter "blueLight" {
    duration 1000
    layer {
        image "@glow"
        blend additive
        rate 60
        life 800 800
        size 0 60
        color 0 0 0.5 1 1
    }
}
emitter "redDots" {
    duration 1000
    layer {
        image "@dot"
        blend alpha
        rate 60
        life 800 800
        size 0 40
        color 0 1 0 0 1
    }
}
)";

// Reads one 8-bit channel of a 32-bit pixel: red is bits 16 to 23, green 8 to 15, blue 0 to 7.
int Red(std::uint32_t c) { return static_cast<int>((c >> 16) & 0xFF); }
int Green(std::uint32_t c) { return static_cast<int>((c >> 8) & 0xFF); }
int Blue(std::uint32_t c) { return static_cast<int>(c & 0xFF); }

} // namespace

class MP_ParticlesDisplay : public DisplayEngineTest {
protected:
    // The engine's default, filtered textures.
    void SetUp() override { StartEngine("particles test", true); }
    // The manager is emptied before the base fixture's teardown runs, so it holds nothing once
    // that teardown starts.
    void TearDown() override {
        MP_Manager::GetInstance().Destroy();
        DisplayEngineTest::TearDown();
    }
};

TEST_F(MP_ParticlesDisplay, AdditiveAndAlphaEmittersShowWhereTheyArePlaced) {
    TempDir dir;
    dir.Write("effects.ptc", EFFECTS);
    {
        MP_Device_WRAP device(1024, 768, engine);
        device.Create();
        ScriptedTickPlatform* platform = StartParticleManager(dir.Str() + "/");
        MP_Manager& manager = MP_Manager::GetInstance();

        MP_Emitter* additive = manager.GetEmitter(manager.DuplicateEmitter(manager.GetEmitterByName("blueLight")->GetId()));
        MP_Emitter* alpha = manager.GetEmitter(manager.DuplicateEmitter(manager.GetEmitterByName("redDots")->GetId()));
        ASSERT_NE(additive, nullptr);
        ASSERT_NE(alpha, nullptr);
        additive->SetPosition(300, 384);
        alpha->SetPosition(724, 384);
        additive->SetState(1);
        alpha->SetState(1);

        int frame = 0;
        // Each frame adds 16 ms to the scripted tick and steps the manager. Returning true on the
        // 20th frame ends System_Start, so the effects have run 20 × 16 = 320 ms.
        engine->System_SetStateFunc(HGE_FRAMEFUNC, [&] {
            platform->tick += 16;
            manager.UpdateByTimer();
            return ++frame == 20;
        });
        engine->System_SetStateFunc(HGE_RENDERFUNC, [&] {
            engine->Gfx_BeginScene();
            engine->Gfx_Clear(0xFF404040);
            additive->Render();
            alpha->Render();
            engine->Gfx_EndScene();
            return false;
        });
        ASSERT_TRUE(engine->System_Start());
        int w = 0, h = 0;
        const std::vector<std::uint32_t> shot = Screenshot(dir.Str() + "/shot.png", &w, &h);
        ASSERT_EQ(w, 1024);
        ASSERT_EQ(h, 768);
        auto at = [&](int x, int y) { return shot[static_cast<std::size_t>(y * w + x)]; };
        // Samples the middle of each emitter, then a point below and between them and a corner.
        // The last two must show only the 0x404040 clear colour.
        const std::uint32_t light = at(300, 384), dots = at(724, 384), empty = at(512, 700), corner = at(20, 20);
        // Additive blue light brightens the grey; opaque red dots cover it.
        EXPECT_GT(Blue(light), 0x40 + 60) << std::hex << light;
        // Red stays within 8 of the grey background, so the additive light adds blue and little
        // red.
        EXPECT_LE(std::abs(Red(light) - 0x40), 8) << std::hex << light;
        EXPECT_GT(Red(dots), 0xC0) << std::hex << dots;
        EXPECT_LT(Green(dots), 0x30) << std::hex << dots;
        EXPECT_EQ(empty & 0xFFFFFF, 0x404040u);
        EXPECT_EQ(corner & 0xFFFFFF, 0x404040u);
        manager.Destroy(); // its atlases go while the device is alive
    }
}
