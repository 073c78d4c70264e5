/*
 * Tracks the current device in one file-level pointer that every constructor sets and only that
 * same device's destructor clears. Loss recovery in BeginScene frees every atlas of the manager,
 * creates the device again and has the manager rebuild its atlases.
 */
#include "MP_Device.h"

#include "MP_Atlas.h"
#include "MP_Manager.h"

namespace {
MP_Device* g_current = nullptr;
}

MP_Device::MP_Device(int width, int height) : m_width(width), m_height(height) { g_current = this; }

MP_Device::~MP_Device() {
    if (g_current == this) g_current = nullptr;
}

MP_Device* MP_Device::GetDevice() { return g_current; }

void MP_Device::Destroy() {
    MP_Manager& manager = MP_Manager::GetInstance();
    for (int i = 0; i < manager.GetAtlasCount(); ++i)
        if (MP_Atlas* atlas = manager.GetAtlas(i)) atlas->Destroy();
}

void MP_Device::BeginScene() {
    if (!IsLost()) return;
    Destroy();
    Create();
    MP_Manager::GetInstance().ReloadAtlases();
}
