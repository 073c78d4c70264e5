#pragma once
// A particle atlas kept as an engine texture and drawn with one reused quad.

#include "MP_Atlas.h"

#include "platform/engine/Engine.h"

#include <cstdint>

class MP_Atlas_WRAP : public MP_Atlas {
public:
    // An empty file name makes a transparent texture of the given size; another name is read from the
    // particle platform's texture folder (a file that cannot be read also gives a transparent texture).
    MP_Atlas_WRAP(int width, int height, const char* fileName);
    ~MP_Atlas_WRAP() override;

    void Destroy() override;
    void LoadFrame(const MAGIC_CHANGE_ATLAS& change) override;
    void ClearRect(const MAGIC_CHANGE_ATLAS& change) override;
    void EndChanges() override;
    void DrawParticle(const MAGIC_PARTICLE_VERTEXES& vertexes) override;
    void SetBlend(bool intense) override;

    HTEXTURE GetTexture() const { return m_texture; }

private:
    // Loads an image from the texture folder; 0 when it cannot be read or decoded.
    HTEXTURE LoadTextureFile(const char* fileName);
    // The texture's pixels, locked for writing until EndChanges: a run of changes sends the texture once.
    std::uint32_t* ChangingPixels();

    EngineRef m_engine;
    HTEXTURE m_texture = 0;
    std::uint32_t* m_changing = nullptr; // the open lock of a run of changes
    Quad m_quad;
};
