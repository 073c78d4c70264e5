#pragma once
// A texture atlas of the particle library: created, filled and cleaned through the library's atlas changes,
// and the surface particles are drawn from.

#include "MP_String.h"

struct MAGIC_CHANGE_ATLAS;
struct MAGIC_PARTICLE_VERTEXES;

class MP_Atlas {
public:
    MP_Atlas(int width, int height, const char* fileName) : m_width(width), m_height(height), m_fileName(fileName) {}
    virtual ~MP_Atlas() = default;
    MP_Atlas(const MP_Atlas&) = delete;
    MP_Atlas& operator=(const MP_Atlas&) = delete;

    // Frees the texture; the atlas can be deleted afterwards.
    virtual void Destroy() = 0;
    // Copies the change's image, scaled, into the change's rectangle.
    virtual void LoadFrame(const MAGIC_CHANGE_ATLAS& change) = 0;
    // Makes the change's rectangle transparent.
    virtual void ClearRect(const MAGIC_CHANGE_ATLAS& change) = 0;
    // Ends a run of LoadFrame and ClearRect calls: what they wrote is in the surface particles are drawn from.
    virtual void EndChanges() {}
    // Hooks around the drawing of an emitter's particles (on the atlas of its first list) and of each list.
    virtual void BeginDrawParticles() {}
    virtual void EndDrawParticles() {}
    virtual void BeginDrawList() {}
    virtual void EndDrawList() {}
    virtual void DrawParticle(const MAGIC_PARTICLE_VERTEXES& vertexes) = 0;
    // True: additive; false: alpha blending.
    virtual void SetBlend(bool intense) = 0;

    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }

protected:
    int m_width;
    int m_height;
    MP_String m_fileName;
};
