#pragma once
// The OpenGL side of the SDL engine: textures, render targets, the offscreen screen, and the one quad batch
// through which every primitive is drawn. Needs a current OpenGL 3.3 core context for its whole life.
//
// Every target (the screen included) is a framebuffer whose row 0 is the picture's top row, like the CPU copies
// of textures, so textures and targets are sampled alike and read back without flipping. Only the final blit
// into the window turns the picture over.

#include "Engine.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

struct TextureData;

class GlRenderer {
public:
    GlRenderer() = default;
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Builds the shader, the batch buffers and the screen framebuffer; false with a reason on failure.
    bool Init(int screenWidth, int screenHeight, std::string* error);
    // Deletes every GL object (the context must still be current).
    void Shutdown();

    // ---- textures and targets ----
    // Creates or refreshes the GL copy of a texture from its CPU pixels (bytes B, G, R, A).
    void UploadTexture(HTEXTURE tex, const TextureData& data);
    void FreeTexture(HTEXTURE tex);
    // A render target drawing into a new GL texture known under `tex`; false when the framebuffer is unusable.
    bool CreateTarget(HTARGET target, HTEXTURE tex, int width, int height);
    void FreeTarget(HTARGET target);
    // Reads a target's pixels (top row first) into the CPU copy of its texture.
    void ReadTarget(HTEXTURE tex, TextureData& data);
    // The screen's size changed: a new offscreen screen of that size (its contents are lost).
    bool ResizeScreen(int width, int height);
    // The last picture composed on the screen, top row first, opaque.
    bool ReadScreen(std::vector<std::uint32_t>& pixels, int* width, int* height);

    // ---- drawing ----
    // Sends the pending batch, then directs drawing to a target (0: the screen). Drawing aimed at a target that
    // is freed later is dropped.
    void SetTarget(HTARGET target);
    void Clear(std::uint32_t argb);
    void AddQuad(const Quad& quad);
    void AddTriple(const Triple& triple);
    void AddLine(float x1, float y1, float x2, float y2, std::uint32_t color);
    // Issues the pending batch as one draw call.
    void Flush();
    // Shows the screen letterboxed in the window's drawable area (the caller swaps buffers afterwards).
    void Present(int drawableWidth, int drawableHeight);

    // Linear (true) or nearest texture filtering for the following drawing.
    void SetLinearFilter(bool linear);
    // The transform of Gfx_SetTransform for the following primitives (see Engine.h).
    void SetTransform(float x, float y, float dx, float dy, float rot, float hscale, float vscale);

    // Draw calls issued since Init: tests check batching with it.
    unsigned DrawCallCount() const { return m_drawCalls; }

private:
    enum class Primitive { TRIANGLES, LINES };
    struct GpuVertex {
        float x, y;
        std::uint32_t color;
        float u, v;
    };
    struct GlTexture {
        unsigned id = 0;
        int width = 0, height = 0;
        int filter = 0; // the GL filter last set on it
        bool ownedByTarget = false;
    };
    struct GlTarget {
        unsigned framebuffer = 0;
        HTEXTURE tex = 0;
        int width = 0, height = 0;
    };

    GlTexture* ResolveTexture(HTEXTURE tex);
    bool EnsureTarget();
    void Prepare(Primitive primitive, GlTexture* texture, int blend, int vertices);
    void Put(const Vertex& v);
    bool MakeScreen(int width, int height);
    void DeleteScreen();
    void ApplyBlend(int blend);

    // GL objects
    unsigned m_program = 0;
    unsigned m_vao = 0, m_vbo = 0, m_ibo = 0;
    unsigned m_white = 0;
    int m_projLoc = -1, m_colorAddLoc = -1;
    unsigned m_screenFbo = 0, m_screenTex = 0;
    int m_screenWidth = 0, m_screenHeight = 0;
    std::unordered_map<HTEXTURE, GlTexture> m_textures;
    std::unordered_map<HTARGET, GlTarget> m_targets;

    // The batch: vertices of one primitive kind, texture and blend mode.
    std::vector<GpuVertex> m_vertices;
    std::size_t m_count = 0;
    Primitive m_primitive = Primitive::TRIANGLES;
    GlTexture* m_batchTexture = nullptr; // null: the white texture (map nodes stay put until erased)
    int m_batchBlend = BLEND_DEFAULT;
    HTEXTURE m_lastHandle = 0; // a one-entry cache of ResolveTexture
    GlTexture* m_lastTexture = nullptr;

    // GL state as last set, so a flush changes only what differs.
    unsigned m_boundTexture = 0;
    int m_appliedBlend = -1;
    int m_appliedColorAdd = -1;
    HTARGET m_target = 0;                        // where drawing goes
    HTARGET m_boundTarget = NO_TARGET;           // the framebuffer bound in GL
    static constexpr HTARGET NO_TARGET = ~HTARGET{0}; // GL binding unknown
    bool m_linear = true;

    // The transform as a 2 x 3 matrix.
    bool m_transformed = false;
    float m_m[6] = {1, 0, 0, 0, 1, 0};

    unsigned m_drawCalls = 0;
    bool m_ready = false;
};
