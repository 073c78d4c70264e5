#pragma once
// The OpenGL side of the SDL engine: textures, render targets, the offscreen screen, and the one batch through
// which every primitive is drawn. Needs a current OpenGL 3.3 core context for its whole life.
//
// Every target is a framebuffer whose row 0 is the picture's top row, like the CPU copies of textures, so
// textures and targets are sampled alike and read back without flipping. The screen is an offscreen framebuffer
// too, copied (turned over, and letterboxed when the window has another size) into the window each frame. A frame's
// screen drawing is always recorded and drawn when the frame is shown, by one function: only where it differs from
// the last frame's (ScreenDamage, which the screen keeps), or whole when damage tracking is off.

#include "Engine.h"
#include "GlProgram.h"
#include "GlTextureStore.h"
#include "ScreenDamage.h"
#include "TextureData.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>


class GlRenderer {
public:
    GlRenderer() = default;
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Makes the batch buffers and the screen framebuffer (the shaders are built when first needed); false with a
    // reason on failure.
    bool Init(int screenWidth, int screenHeight, std::string* error);
    // Deletes every GL object (the context must still be current).
    void Shutdown();
    // Told why a program built on first use did not build (once per program).
    void SetProgramErrorHandler(std::function<void(const std::string&)> handler) {
        m_onProgramError = std::move(handler);
    }

    // ---- textures and targets ----
    // The GL textures of pictures and targets. Valid between Init and Shutdown.
    GlTextureStore& Textures() { return m_store; }
    // A render target drawing into a new GL texture known under `tex`; false when the framebuffer is unusable.
    bool CreateTarget(HTARGET target, HTEXTURE tex, int width, int height);
    void FreeTarget(HTARGET target);
    // Reads a target's pixels (top row first) into the CPU copy of its texture.
    void ReadTarget(HTEXTURE tex, TextureData& data);
    // The screen's size changed: a new offscreen screen of that size (its contents are lost, and so is what the
    // frame drew on the old one).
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
    // Sends the pending batch: drawn into a target at once as one draw call, recorded for the screen.
    void Flush();
    // Ends the screen's frame: draws it and shows the screen letterboxed in the window's drawable area (the caller
    // then swaps buffers). A drawable of no size (a minimised window) shows nothing: the frame's recording is
    // dropped and the next frame drawn whole. True when something was shown.
    bool Present(int drawableWidth, int drawableHeight);
    // Binds the window's back buffer for glReadPixels (tests look at a composed frame before it is shown).
    void BindWindowForReading();

    // Linear (true) or nearest texture filtering for the following drawing.
    void SetLinearFilter(bool linear);
    // The transform of Gfx_SetTransform for the following primitives (see Engine.h).
    void SetTransform(float x, float y, float dx, float dy, float rot, float hscale, float vscale);

    // On (the default): a screen frame is drawn only inside the tiles where it differs from the last one. Off: every
    // frame is drawn whole. The pixels are the same either way.
    void SetDamageTracking(bool on);
    // Batches sent since Init (each one draw call when drawn whole): tests check batching with it.
    unsigned DrawCallCount() const { return m_drawCalls; }
    // Bytes of primitives recorded for the screen's current (or last) frame.
    std::size_t RecordedFrameBytes() const { return m_damage.FrameBytes(); }
    // The share of the screen's pixels the last frame shown drew (0 when nothing changed, 1 when drawn whole).
    double LastFrameDrawnShare() const { return m_lastDrawnShare; }

private:
    enum class Primitive { TRIANGLES, LINES };
    struct GpuVertex {
        float x, y;
        std::uint32_t color;
        float u, v;
    };
    // A small parallelogram quad of one colour drawn as one point: the point covers its bounding square and
    // the fragment shader keeps the pixels inside, mapping them to texture coordinates.
    struct GpuPoint {
        float cx, cy, size;   // centre and side of the square, in target pixels
        float map[4];         // rows of the linear map from a pixel to the quad's (s, t), 0..1 inside
        float offset[4];      // the map's constant part; texture coordinates at s = t = 0
        float scaleColor[4];  // texture coordinates change per unit of s and of t; the colour as two whole
                              // numbers R * 256 + G and B * 256 + A, which floats hold exactly
    };
    struct GlTarget {
        unsigned framebuffer = 0;
        HTEXTURE tex = 0;
        int width = 0, height = 0;
    };
    static constexpr HTARGET NO_TARGET = ~HTARGET{0}; // GL binding unknown
    // What a batch draws with besides its primitives.
    enum Kind : std::uint32_t { KIND_CLEAR, KIND_QUADS, KIND_POINTS, KIND_LINES };
    struct BatchState {
        Kind kind = KIND_QUADS;
        GlTexture* texture = nullptr; // null: the white texture
        int blend = BLEND_DEFAULT;
        bool solid = false; // drawn without blending
        int filter = 0;
    };
    enum Stream { VERTEX_STREAM, POINT_STREAM };

    void DeferPrograms();
    void CreateBuffers();
    static bool Invisible(const Vertex* corners, int count);
    static bool OneToOne(const GpuVertex* quad, const GlTexture* texture);
    bool EnsureTarget();
    void ClearTarget(std::uint32_t argb);
    static void ClearBound(std::uint32_t argb);
    bool FillsTarget(const GpuVertex* quad, std::uint32_t& color) const;
    void Prepare(Primitive primitive, GlTexture* texture, int blend, int vertices);
    void Put(const Vertex& v);
    bool MakePoint(const GpuVertex* corners, GpuPoint& out) const;
    bool MakeScreen(int width, int height);
    void DeleteScreen();
    void ApplyBlend(int blend);
    void UseProgram(GlProgram& program);
    void ApplyBatchState(const BatchState& batch);
    void DrawBatch(const BatchState& batch, std::size_t count);
    void IssueDraw(Kind kind, std::size_t first, std::size_t items);
    void MarkTargetDrawn();
    // Screen frames (GlRendererFrame.cpp): recording, and the one function that draws the recorded operations.
    void RecordFrameStart();
    void RecordClear(std::uint32_t argb);
    void RecordBatch(const BatchState& batch, std::size_t count);
    enum class ScreenDraw { FRAME_END, BEFORE_CHANGE };
    void DrawScreen(ScreenDraw when);
    void DrawOperations(std::size_t first, const std::vector<DamageBox>& boxes);
    void ReplayOperation(const ScreenDamage::Operation& op, GlTexture* texture);
    void BeforeTextureChange(const GlTexture& texture);

    // GL objects
    GlProgram m_quadPrograms[2];  // colour multiplied, colour added
    GlProgram m_pointPrograms[2];
    unsigned m_usedProgram = 0;
    std::function<void(const std::string&)> m_onProgramError;
    unsigned m_vao = 0, m_vbo = 0, m_ibo = 0;
    unsigned m_pointVao = 0, m_pointVbo = 0;
    unsigned m_white = 0;
    unsigned m_screenFbo = 0, m_screenTex = 0;
    int m_screenWidth = 0, m_screenHeight = 0;
    float m_maxPointSize = 0.0f;
    unsigned m_frameVao = 0, m_frameVbo = 0, m_framePointVao = 0, m_framePointVbo = 0; // recorded frames
    GlTextureStore m_store{[this](const GlTexture& texture) { BeforeTextureChange(texture); }};
    std::unordered_map<HTARGET, GlTarget> m_targets;

    // The batch: one primitive kind, texture and blend mode. Quads are kept as vertices and, while every quad
    // of the batch can be one, as points as well; the flush draws whichever is cheaper.
    std::vector<GpuVertex> m_vertices;
    std::vector<GpuPoint> m_points;
    std::size_t m_count = 0; // vertices
    bool m_allPoints = true;
    bool m_allSolid = true;   // every vertex of the batch has full alpha
    bool m_allAligned = true; // every quad of the batch copies texels one to one to pixels (OneToOne)
    Primitive m_primitive = Primitive::TRIANGLES;
    GlTexture* m_batchTexture = nullptr; // null: the white texture (the store's records stay put until erased)
    int m_batchBlend = BLEND_DEFAULT;

    // GL state as last set, so a flush changes only what differs (the store tracks the bound texture).
    int m_appliedBlend = -1;
    bool m_blending = true; // GL_BLEND enabled
    HTARGET m_target = 0;              // where drawing goes
    int m_targetWidth = 0, m_targetHeight = 0;
    HTARGET m_boundTarget = NO_TARGET; // the framebuffer bound in GL
    bool m_linear = true;

    // The screen's frame being recorded, and its operations' textures: a texture record stays put until the
    // store's beforeChange, which draws the operations not drawn yet that use it.
    ScreenDamage m_damage;
    std::vector<GlTexture*> m_frameTextures;
    std::vector<DamageBox> m_boxes;  // of a batch's primitives, as it is recorded
    std::size_t m_firstPending = 0;  // the first operation of the frame not drawn yet
    bool m_drawnEarly = false;       // part of the frame was drawn before its end: the rest is drawn whole
    bool m_damageTracking = true;
    double m_lastDrawnShare = 0.0;

    // The transform as a 2 x 3 matrix.
    bool m_transformed = false;
    float m_m[6] = {1, 0, 0, 0, 1, 0};

    unsigned m_drawCalls = 0;
    bool m_ready = false;
};
