/*
 * Runs engine scenes for the particle device: each scene first does the base loss check, then
 * begins on the engine and clears. Its atlases are engine-texture atlases.
 */
#include "MP_Device_WRAP.h"

#include "MP_Atlas_WRAP.h"

MP_Device_WRAP::MP_Device_WRAP(int width, int height, Engine* /*engine*/) : MP_Device(width, height) {}

void MP_Device_WRAP::BeginScene() {
    MP_Device::BeginScene();
    m_engine->Gfx_BeginScene(0);
    m_engine->Gfx_Clear(0);
}

void MP_Device_WRAP::EndScene() { m_engine->Gfx_EndScene(); }

// The flag is cleared as it is read, so one SetLost leads to exactly one rebuild.
bool MP_Device_WRAP::IsLost() {
    const bool lost = m_lost;
    m_lost = false;
    return lost;
}

std::unique_ptr<MP_Atlas> MP_Device_WRAP::NewAtlas(int width, int height, const char* fileName) {
    return std::make_unique<MP_Atlas_WRAP>(width, height, fileName);
}
