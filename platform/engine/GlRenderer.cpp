// The OpenGL renderer behind the SDL engine.
//
// Drawing goes through one batch: quads (and triples, sent as quads whose last corner repeats) are appended
// to a CPU vertex array and drawn as indexed triangles from one vertex buffer; lines go the same road with
// their own primitive kind. A change of texture, blend mode, primitive kind or target, a full buffer, or the end
// of a scene sends the batch with Flush(). A batch for a render target is drawn there at once; a batch for the
// screen is only recorded, and the screen is drawn by DrawScreen (GlRendererFrame.cpp) when the frame is shown.
// ApplyBatchState sets every piece of drawing state a batch needs and IssueDraw issues every draw call.
//
// Small sprites cost the software rasterizers more per triangle than per pixel, so a batch made only of small
// single-coloured parallelograms (particles, small rotated sprites) is drawn as points instead, one per quad:
// the point covers the quad's bounding square and its fragment shader keeps the pixels inside the quad. Any
// other quad in the batch sends it the ordinary way; either way the batch is one draw call.
//
// Two variants of each fragment shader do the two colour modes of the blend bits (vertex colour multiplied with
// or added to the texel); the blend function does the two alpha modes (alpha blending or additive). Untextured
// primitives sample a 1 x 1 white texture, so they share the shaders and the batch.
#include "GlRenderer.h"

#include "EngineBase.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

// A batch holds at most this many quads (4 vertices each, within the reach of 16-bit indices). A full batch is
// also handed to the GL at once, so a software rasterizer draws it while the next one is built.
constexpr int MAX_QUADS = 4096;
constexpr std::size_t EARLY_SUBMIT_VERTICES = 2048 * 4;
constexpr int MAX_VERTICES = MAX_QUADS * 4;
// Quads drawn as points: at most this many pixels across, and covering at least a quarter of their square.
constexpr float POINT_MAX_SIDE = 16.0f;
constexpr float POINT_MAX_WASTE = 4.0f;

constexpr const char* QUAD_VERTEX_SHADER = R"(#version 330 core
layout(location = 0) in vec2 a_pos;
layout(location = 1) in vec4 a_color; // bytes B, G, R, A of an ARGB word
layout(location = 2) in vec2 a_uv;
uniform vec4 u_proj; // scale x, scale y, offset x, offset y: target pixels to clip space
noperspective out vec4 v_color;
noperspective out vec2 v_uv;
void main() {
    gl_Position = vec4(a_pos * u_proj.xy + u_proj.zw, 0.0, 1.0);
    v_color = a_color.zyxw;
    v_uv = a_uv;
}
)";

constexpr const char* QUAD_FRAGMENT_SHADER = R"(
noperspective in vec4 v_color;
noperspective in vec2 v_uv;
uniform sampler2D u_tex;
out vec4 o_color;
void main() {
    vec4 t = texture(u_tex, v_uv);
    o_color = MixColor(t, v_color);
}
)";

constexpr const char* POINT_VERTEX_SHADER = R"(#version 330 core
layout(location = 0) in vec3 a_centerSize;
layout(location = 1) in vec4 a_map;        // rows of the linear part of pixel -> (s, t)
layout(location = 2) in vec4 a_offsetUv;   // its constant part, then the texture coordinates at s = t = 0
layout(location = 3) in vec4 a_scaleColor; // texture change per unit of s and t; colour as R * 256 + G, B * 256 + A
uniform vec4 u_proj;
flat out vec4 v_map;
flat out vec4 v_offsetUv;
flat out vec4 v_scaleColor;
void main() {
    gl_Position = vec4(a_centerSize.xy * u_proj.xy + u_proj.zw, 0.0, 1.0);
    gl_PointSize = a_centerSize.z;
    v_map = a_map;
    v_offsetUv = a_offsetUv;
    v_scaleColor = a_scaleColor;
}
)";

// Fragment shaders are built twice: with COLOR_ADD for the additive colour mode, without for multiplying.
constexpr const char* FRAGMENT_PREFIX[2] = {"#version 330 core\n", "#version 330 core\n#define COLOR_ADD\n"};

// Every fragment shader's texel and vertex colour meet here: colours added (clamped) or multiplied, alphas
// always multiplied.
constexpr const char* MIX_COLOR_FUNCTION = R"(
vec4 MixColor(vec4 t, vec4 c) {
#ifdef COLOR_ADD
    return vec4(min(t.rgb + c.rgb, vec3(1.0)), t.a * c.a);
#else
    return t * c;
#endif
}
)";

// The pixel centre in target pixels comes from gl_FragCoord (every target has its top row in row 0).
constexpr const char* POINT_FRAGMENT_SHADER = R"(
flat in vec4 v_map;
flat in vec4 v_offsetUv;
flat in vec4 v_scaleColor;
uniform sampler2D u_tex;
out vec4 o_color;
void main() {
    vec2 p = gl_FragCoord.xy;
    vec2 st = vec2(dot(v_map.xy, p), dot(v_map.zw, p)) + v_offsetUv.xy;
    if (st.x < 0.0 || st.y < 0.0 || st.x >= 1.0 || st.y >= 1.0) discard;
    vec4 t = textureLod(u_tex, v_offsetUv.zw + st * v_scaleColor.xy, 0.0);
    vec2 high = floor(v_scaleColor.zw / 256.0);
    vec4 v_color = vec4(high.x, v_scaleColor.z - high.x * 256.0, high.y, v_scaleColor.w - high.y * 256.0) / 255.0;
    o_color = MixColor(t, v_color);
}
)";

// A framebuffer around a colour texture; 0 when incomplete.
GLuint NewFramebuffer(GLuint texture) {
    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        glDeleteFramebuffers(1, &fbo);
        return 0;
    }
    return fbo;
}

void FloatAttribute(GLuint location, GLint size, GLsizei stride, std::size_t offset) {
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset));
}

void ColorAttribute(GLuint location, GLsizei stride, std::size_t offset) {
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offset));
}

} // namespace

GlRenderer::~GlRenderer() { Shutdown(); }

// ---------------------------------------------------------------------------------------------------------------
// Set-up
// ---------------------------------------------------------------------------------------------------------------

bool GlRenderer::Init(int screenWidth, int screenHeight, std::string* error) {
    Shutdown();
    DeferPrograms();
    CreateBuffers();
    const std::uint32_t white = 0xFFFFFFFF;
    m_white = m_store.NewGlTexture(GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_BGRA, GL_UNSIGNED_BYTE, &white);
    m_store.SetNewFilter(m_linear ? GL_LINEAR : GL_NEAREST);

    glEnable(GL_BLEND);
    m_blending = true;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_PROGRAM_POINT_SIZE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    GLfloat pointRange[2] = {0, 0};
    glGetFloatv(GL_ALIASED_POINT_SIZE_RANGE, pointRange);
    m_maxPointSize = pointRange[1];
    m_appliedBlend = -1;
    m_ready = true;
    if (!MakeScreen(screenWidth, screenHeight)) {
        if (error) *error = "the screen framebuffer is incomplete";
        Shutdown();
        return false;
    }
    SetTarget(0);
    return true;
}

// Every program is built when a batch first needs it: a first frame that only clears (an intro starting from black)
// waits for no shader compiler. A failure is logged then and leaves those batches undrawn.
void GlRenderer::DeferPrograms() {
    for (int add = 0; add < 2; ++add) {
        const std::string prefix = std::string(FRAGMENT_PREFIX[add]) + MIX_COLOR_FUNCTION;
        m_quadPrograms[add].Defer(QUAD_VERTEX_SHADER, prefix + QUAD_FRAGMENT_SHADER);
        m_pointPrograms[add].Defer(POINT_VERTEX_SHADER, prefix + POINT_FRAGMENT_SHADER);
    }
    m_usedProgram = 0;
}

void GlRenderer::CreateBuffers() {
    // Quads: one vertex buffer for every batch; the index buffer describes every possible quad once. A second
    // pair of arrays draws from a recorded screen frame's primitives, all in one buffer of each kind.
    std::vector<GLushort> indices(static_cast<std::size_t>(MAX_QUADS) * 6);
    for (int q = 0; q < MAX_QUADS; ++q) {
        const auto base = static_cast<GLushort>(q * 4);
        GLushort* out = &indices[static_cast<std::size_t>(q) * 6];
        out[0] = base;
        out[1] = static_cast<GLushort>(base + 1);
        out[2] = static_cast<GLushort>(base + 2);
        out[3] = base;
        out[4] = static_cast<GLushort>(base + 2);
        out[5] = static_cast<GLushort>(base + 3);
    }
    glGenBuffers(1, &m_ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLushort)), indices.data(),
                 GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(GpuVertex));
    GLuint* quadArrays[2][2] = {{&m_vao, &m_vbo}, {&m_frameVao, &m_frameVbo}};
    for (auto& [vao, vbo] : quadArrays) {
        glGenVertexArrays(1, vao);
        glBindVertexArray(*vao);
        glGenBuffers(1, vbo);
        glBindBuffer(GL_ARRAY_BUFFER, *vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_ibo); // part of the vertex array's state
        FloatAttribute(0, 2, stride, offsetof(GpuVertex, x));
        ColorAttribute(1, stride, offsetof(GpuVertex, color));
        FloatAttribute(2, 2, stride, offsetof(GpuVertex, u));
    }
    m_vertices.resize(MAX_VERTICES);

    // Points: one record per quad.
    const auto pointStride = static_cast<GLsizei>(sizeof(GpuPoint));
    GLuint* pointArrays[2][2] = {{&m_pointVao, &m_pointVbo}, {&m_framePointVao, &m_framePointVbo}};
    for (auto& [vao, vbo] : pointArrays) {
        glGenVertexArrays(1, vao);
        glBindVertexArray(*vao);
        glGenBuffers(1, vbo);
        glBindBuffer(GL_ARRAY_BUFFER, *vbo);
        FloatAttribute(0, 3, pointStride, offsetof(GpuPoint, cx));
        FloatAttribute(1, 4, pointStride, offsetof(GpuPoint, map));
        FloatAttribute(2, 4, pointStride, offsetof(GpuPoint, offset));
        FloatAttribute(3, 4, pointStride, offsetof(GpuPoint, scaleColor));
    }
    m_points.resize(MAX_QUADS);
}

void GlRenderer::Shutdown() {
    if (!m_ready) return;
    m_count = 0;
    for (auto& [handle, target] : m_targets) glDeleteFramebuffers(1, &target.framebuffer);
    m_targets.clear();
    m_store.DeleteAll();
    DeleteScreen();
    m_store.DeleteGlTexture(m_white);
    const GLuint buffers[5] = {m_vbo, m_ibo, m_pointVbo, m_frameVbo, m_framePointVbo};
    glDeleteBuffers(5, buffers);
    const GLuint arrays[4] = {m_vao, m_pointVao, m_frameVao, m_framePointVao};
    glDeleteVertexArrays(4, arrays);
    for (GlProgram& program : m_quadPrograms) program.Destroy();
    for (GlProgram& program : m_pointPrograms) program.Destroy();
    m_white = m_vbo = m_ibo = m_vao = m_pointVbo = m_pointVao = 0;
    m_frameVao = m_frameVbo = m_framePointVao = m_framePointVbo = 0;
    m_batchTexture = nullptr;
    m_target = 0;
    m_boundTarget = NO_TARGET;
    m_damage.DropFrame(); // its operations name textures that are gone
    m_frameTextures.clear();
    m_firstPending = 0;
    m_drawnEarly = false;
    m_ready = false;
}

bool GlRenderer::MakeScreen(int width, int height) {
    if (width <= 0 || height <= 0) return false;
    // Unsized and given as B, G, R, A bytes, the screen may be stored as the window's pixels are: copying it into
    // the window is then a plain copy of memory for a software rasterizer.
    m_screenTex = m_store.NewGlTexture(GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    m_screenFbo = NewFramebuffer(m_screenTex);
    m_boundTarget = NO_TARGET; // the framebuffer binding changed: rebind before the next drawing
    if (!m_screenFbo) return false;
    m_screenWidth = width;
    m_screenHeight = height;
    m_damage.Resize(width, height);
    if (m_target == 0) {
        m_targetWidth = width;
        m_targetHeight = height;
    }
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    return true;
}

void GlRenderer::DeleteScreen() {
    if (m_screenFbo) glDeleteFramebuffers(1, &m_screenFbo);
    m_store.DeleteGlTexture(m_screenTex);
    m_screenFbo = m_screenTex = 0;
}

bool GlRenderer::ResizeScreen(int width, int height) {
    if (!m_ready) return false;
    Flush();
    // The new screen starts empty: what the frame recorded before (and any part of it drawn early) goes with the
    // old one, and the frame's drawing after this starts a recording of its own.
    m_damage.DropFrame();
    m_firstPending = 0;
    m_drawnEarly = false;
    DeleteScreen();
    return MakeScreen(width, height);
}

// ---------------------------------------------------------------------------------------------------------------
// Textures and targets
// ---------------------------------------------------------------------------------------------------------------

bool GlRenderer::CreateTarget(HTARGET target, HTEXTURE tex, int width, int height) {
    if (!m_ready || width <= 0 || height <= 0) return false;
    Flush();
    const GLuint id = m_store.CreateForTarget(tex, width, height);
    const GLuint fbo = NewFramebuffer(id);
    m_boundTarget = NO_TARGET;
    if (!fbo) {
        m_store.FreeForTarget(tex);
        return false;
    }
    // A new target starts transparent black, like its CPU copy.
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    m_targets[target] = {fbo, tex, width, height};
    return true;
}

void GlRenderer::FreeTarget(HTARGET target) {
    auto it = m_targets.find(target);
    if (it == m_targets.end()) return;
    Flush();
    glDeleteFramebuffers(1, &it->second.framebuffer);
    m_store.FreeForTarget(it->second.tex);
    if (m_boundTarget == target) m_boundTarget = NO_TARGET;
    m_targets.erase(it);
}

void GlRenderer::ReadTarget(HTEXTURE tex, TextureData& data) {
    for (auto& [handle, target] : m_targets) {
        if (target.tex != tex) continue;
        Flush();
        if (target.width != data.width || target.height != data.height) return;
        data.pixels.resize(static_cast<std::size_t>(target.width) * static_cast<std::size_t>(target.height));
        glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
        glReadPixels(0, 0, target.width, target.height, GL_BGRA, GL_UNSIGNED_BYTE, data.pixels.data());
        m_boundTarget = NO_TARGET;
        return;
    }
}

bool GlRenderer::ReadScreen(std::vector<std::uint32_t>& pixels, int* width, int* height) {
    if (!m_ready) return false;
    Flush();
    const auto w = static_cast<std::size_t>(m_screenWidth), h = static_cast<std::size_t>(m_screenHeight);
    pixels.resize(w * h);
    // While a frame's drawing is still only recorded, the screen holds the last frame composed.
    glBindFramebuffer(GL_FRAMEBUFFER, m_screenFbo);
    glReadPixels(0, 0, m_screenWidth, m_screenHeight, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
    m_boundTarget = NO_TARGET;
    for (std::uint32_t& p : pixels) p |= 0xFF000000u;
    *width = m_screenWidth;
    *height = m_screenHeight;
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
// Building the batch
// ---------------------------------------------------------------------------------------------------------------

void GlRenderer::SetTarget(HTARGET target) {
    if (!m_ready) return;
    Flush();
    m_target = target;
    m_targetWidth = m_screenWidth;
    m_targetHeight = m_screenHeight;
    if (target) {
        auto it = m_targets.find(target);
        m_targetWidth = it == m_targets.end() ? 0 : it->second.width;
        m_targetHeight = it == m_targets.end() ? 0 : it->second.height;
    }
}

void GlRenderer::SetLinearFilter(bool linear) {
    if (linear == m_linear) return;
    Flush();
    m_linear = linear;
    m_store.SetNewFilter(linear ? GL_LINEAR : GL_NEAREST);
}

// Vertices are transformed as they enter the batch, so a new transform does not send it.
void GlRenderer::SetTransform(float x, float y, float dx, float dy, float rot, float hscale, float vscale) {
    // A scale of 0 means no scaling (vscale 0: the same as hscale), so that a call that only rotates or moves
    // does what it says; all zero arguments give the identity.
    if (hscale == 0.0f) hscale = 1.0f;
    if (vscale == 0.0f) vscale = hscale;
    const float c = std::cos(rot), s = std::sin(rot);
    // p' = R * S * (p - o) + o + d, with R turning clockwise on the y-down screen for a positive angle.
    m_m[0] = c * hscale;
    m_m[1] = -s * vscale;
    m_m[3] = s * hscale;
    m_m[4] = c * vscale;
    m_m[2] = x + dx - (m_m[0] * x + m_m[1] * y);
    m_m[5] = y + dy - (m_m[3] * x + m_m[4] * y);
    m_transformed = !(m_m[0] == 1.0f && m_m[1] == 0.0f && m_m[2] == 0.0f && m_m[3] == 0.0f && m_m[4] == 1.0f &&
                      m_m[5] == 0.0f);
}

void GlRenderer::Prepare(Primitive primitive, GlTexture* texture, int blend, int vertices) {
    blend &= BLEND_COLORADD | BLEND_ALPHABLEND;
    if (m_count > 0 && (primitive != m_primitive || texture != m_batchTexture || blend != m_batchBlend ||
                        m_count + static_cast<std::size_t>(vertices) > static_cast<std::size_t>(MAX_VERTICES)))
        Flush();
    m_primitive = primitive;
    m_batchTexture = texture;
    m_batchBlend = blend;
}

inline void GlRenderer::Put(const Vertex& v) {
    GpuVertex& out = m_vertices[m_count++];
    if (m_transformed) {
        out.x = m_m[0] * v.x + m_m[1] * v.y + m_m[2];
        out.y = m_m[3] * v.x + m_m[4] * v.y + m_m[5];
    } else {
        out.x = v.x;
        out.y = v.y;
    }
    out.color = v.col;
    m_allSolid = m_allSolid && (v.col >> 24) == 0xFF;
    out.u = v.tx;
    out.v = v.ty;
}

// The point that draws a quad, when the quad is a small parallelogram of one colour whose texture coordinates
// run along its sides (any sprite, turned, scaled or mirrored), wherever it lies: sprites at the target's edges
// must not send a whole batch of small sprites the triangle road.
bool GlRenderer::MakePoint(const GpuVertex* q, GpuPoint& out) const {
    if (q[1].color != q[0].color || q[2].color != q[0].color || q[3].color != q[0].color) return false;
    const float ex = q[1].x - q[0].x, ey = q[1].y - q[0].y; // side along s
    const float fx = q[3].x - q[0].x, fy = q[3].y - q[0].y; // side along t
    if (std::fabs(q[0].x + ex + fx - q[2].x) > 0.01f || std::fabs(q[0].y + ey + fy - q[2].y) > 0.01f) return false;
    const float su = q[1].u - q[0].u, sv = q[3].v - q[0].v;
    if (q[1].v != q[0].v || q[3].u != q[0].u || q[2].u != q[1].u || q[2].v != q[3].v) return false;
    const float det = ex * fy - ey * fx;
    const float minX = std::min({q[0].x, q[1].x, q[2].x, q[3].x}), maxX = std::max({q[0].x, q[1].x, q[2].x, q[3].x});
    const float minY = std::min({q[0].y, q[1].y, q[2].y, q[3].y}), maxY = std::max({q[0].y, q[1].y, q[2].y, q[3].y});
    const float side = std::max(maxX - minX, maxY - minY);
    if (!(std::fabs(det) >= 0.25f) || side > POINT_MAX_SIDE || side * side > POINT_MAX_WASTE * std::fabs(det))
        return false;
    // A point is dropped whole when its centre leaves the target, so the square covers only the part of the
    // quad's bounds inside the target, centred on that part. A quad wholly outside draws nothing: its point is
    // put where the clipper drops it.
    const float x0 = std::max(minX, 0.0f), x1 = std::min(maxX, static_cast<float>(m_targetWidth));
    const float y0 = std::max(minY, 0.0f), y1 = std::min(maxY, static_cast<float>(m_targetHeight));
    if (!(x0 < x1 && y0 < y1)) {
        out = GpuPoint{};
        out.cx = out.cy = -1.0e6f;
        return true;
    }
    out.cx = (x0 + x1) * 0.5f;
    out.cy = (y0 + y1) * 0.5f;
    out.size = std::max(x1 - x0, y1 - y0) + 0.125f; // a margin for the rasterizer's rounding; the shader trims
    if (out.size > m_maxPointSize) return false;
    const std::uint32_t c = q[0].color; // A, R, G, B from the top byte down
    out.scaleColor[2] = static_cast<float>(((c >> 16) & 0xFF) * 256 + ((c >> 8) & 0xFF));
    out.scaleColor[3] = static_cast<float>((c & 0xFF) * 256 + (c >> 24));
    // (s, t) = inverse of the sides applied to (pixel - corner 0)
    out.map[0] = fy / det;
    out.map[1] = -fx / det;
    out.map[2] = -ey / det;
    out.map[3] = ex / det;
    out.offset[0] = -(out.map[0] * q[0].x + out.map[1] * q[0].y);
    out.offset[1] = -(out.map[2] * q[0].x + out.map[3] * q[0].y);
    out.offset[2] = q[0].u;
    out.offset[3] = q[0].v;
    out.scaleColor[0] = su;
    out.scaleColor[1] = sv;
    return true;
}

// A quad that copies texels to pixels one to one: an upright rectangle on whole pixels whose texture coordinates
// put a texel's centre on every pixel's centre (mirrored or not). Linear filtering then samples each texel alone,
// exactly as nearest filtering does, which costs a software rasterizer much less.
bool GlRenderer::OneToOne(const GpuVertex* q, const GlTexture* texture) {
    if (!texture) return true; // the white texture, one texel
    if (texture->width <= 0 || texture->height <= 0) return false;
    if (q[0].y != q[1].y || q[2].y != q[3].y || q[0].x != q[3].x || q[1].x != q[2].x) return false;
    if (q[0].u != q[3].u || q[1].u != q[2].u || q[0].v != q[1].v || q[2].v != q[3].v) return false;
    constexpr float TOLERANCE = 1e-3f;
    auto whole = [](float f) { return std::fabs(f - std::round(f)) < TOLERANCE; };
    const auto w = static_cast<float>(texture->width), h = static_cast<float>(texture->height);
    const float dx = q[1].x - q[0].x, dy = q[3].y - q[0].y;
    const float du = (q[1].u - q[0].u) * w, dv = (q[3].v - q[0].v) * h;
    const bool sameSize =
        std::fabs(std::fabs(du) - std::fabs(dx)) < TOLERANCE && std::fabs(std::fabs(dv) - std::fabs(dy)) < TOLERANCE;
    return dx != 0.0f && dy != 0.0f && sameSize && whole(q[0].x) && whole(q[0].y) && whole(dx) && whole(dy) &&
           whole(q[0].u * w) && whole(q[0].v * h);
}

// A primitive whose every corner has alpha 0 changes no pixel: its fragments' alpha is 0 in both colour modes,
// and both blend functions then keep the target's colour and alpha as they are.
bool GlRenderer::Invisible(const Vertex* corners, int count) {
    for (int i = 0; i < count; ++i)
        if (corners[i].col >> 24) return false;
    return true;
}

void GlRenderer::AddQuad(const Quad& quad) {
    if (!m_ready || Invisible(quad.v, 4)) return;
    Prepare(Primitive::TRIANGLES, m_store.Resolve(quad.tex), quad.blend, 4);
    const std::size_t first = m_count;
    Put(quad.v[0]);
    Put(quad.v[1]);
    Put(quad.v[2]);
    Put(quad.v[3]);
    if (m_allPoints) m_allPoints = MakePoint(&m_vertices[first], m_points[first / 4]);
    if (m_allAligned) m_allAligned = OneToOne(&m_vertices[first], m_batchTexture);
}

void GlRenderer::AddTriple(const Triple& triple) {
    if (!m_ready || Invisible(triple.v, 3)) return;
    Prepare(Primitive::TRIANGLES, m_store.Resolve(triple.tex), triple.blend, 4);
    // The quad's second triangle (0, 2, 3) has no area when corner 3 repeats corner 2.
    Put(triple.v[0]);
    Put(triple.v[1]);
    Put(triple.v[2]);
    Put(triple.v[2]);
    m_allPoints = false;
    m_allAligned = false;
}

void GlRenderer::AddLine(float x1, float y1, float x2, float y2, std::uint32_t color) {
    if (!m_ready || (color >> 24) == 0) return; // changes no pixel (see Invisible)
    Prepare(Primitive::LINES, nullptr, BLEND_DEFAULT, 2);
    // Through pixel centres, so a line at a whole coordinate fills that row or column of pixels.
    Vertex a;
    a.x = x1 + 0.5f;
    a.y = y1 + 0.5f;
    a.col = color;
    Vertex b = a;
    b.x = x2 + 0.5f;
    b.y = y2 + 0.5f;
    Put(a);
    Put(b);
    m_allPoints = false;
    m_allAligned = false;
}

// ---------------------------------------------------------------------------------------------------------------
// Sending the batch; the drawing state and the draw calls of every batch, recorded or not
// ---------------------------------------------------------------------------------------------------------------

// Binds the framebuffer of the current target if another one is bound; false when the target is gone.
bool GlRenderer::EnsureTarget() {
    if (m_target == m_boundTarget) return true;
    GLuint fbo = m_screenFbo;
    if (m_target) {
        auto it = m_targets.find(m_target);
        if (it == m_targets.end()) return false;
        fbo = it->second.framebuffer;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(0, 0, m_targetWidth, m_targetHeight);
    m_boundTarget = m_target;
    return true;
}

void GlRenderer::Clear(std::uint32_t argb) {
    if (!m_ready) return;
    Flush();
    ClearTarget(argb);
}

// Clears the bound framebuffer (within the scissor, when one is on) to a 0xAARRGGBB colour.
void GlRenderer::ClearBound(std::uint32_t argb) {
    glClearColor(static_cast<float>((argb >> 16) & 0xFF) / 255.0f, static_cast<float>((argb >> 8) & 0xFF) / 255.0f,
                 static_cast<float>(argb & 0xFF) / 255.0f, static_cast<float>(argb >> 24) / 255.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

void GlRenderer::ClearTarget(std::uint32_t argb) {
    if (m_target == 0) {
        RecordClear(argb);
        return;
    }
    MarkTargetDrawn();
    if (!EnsureTarget()) return;
    ClearBound(argb);
}

// One quad of one colour with full alpha, untextured, multiplying its colour, that covers the whole target upright:
// it sets every pixel to its colour, which a clear does without a shader. `color` gets the colour.
bool GlRenderer::FillsTarget(const GpuVertex* q, std::uint32_t& color) const {
    if (q[0].color >> 24 != 0xFF) return false;
    float xs[2] = {q[0].x, q[0].x}, ys[2] = {q[0].y, q[0].y};
    for (int i = 1; i < 4; ++i) {
        if (q[i].color != q[0].color) return false;
        xs[0] = std::min(xs[0], q[i].x);
        xs[1] = std::max(xs[1], q[i].x);
        ys[0] = std::min(ys[0], q[i].y);
        ys[1] = std::max(ys[1], q[i].y);
    }
    // Upright: every corner on the bounds' corners, two on each side.
    int left = 0, top = 0;
    for (int i = 0; i < 4; ++i) {
        const bool onX = q[i].x == xs[0] || q[i].x == xs[1], onY = q[i].y == ys[0] || q[i].y == ys[1];
        if (!onX || !onY) return false;
        left += q[i].x == xs[0] ? 1 : 0;
        top += q[i].y == ys[0] ? 1 : 0;
    }
    if (left != 2 || top != 2 || q[0].x == q[2].x || q[0].y == q[2].y) return false;
    color = q[0].color;
    return xs[0] <= 0.0f && ys[0] <= 0.0f && xs[1] >= static_cast<float>(m_targetWidth) &&
           ys[1] >= static_cast<float>(m_targetHeight);
}

void GlRenderer::ApplyBlend(int blend) {
    if (blend == m_appliedBlend) return;
    // The target's alpha gathers coverage ("over" for alpha blending, a sum for additive drawing), so a
    // picture composed in a transparent target keeps its shape when drawn again.
    if (blend & BLEND_ALPHABLEND)
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    else
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ONE, GL_ONE);
    m_appliedBlend = blend;
}

void GlRenderer::UseProgram(GlProgram& program) {
    if (!program.Id()) {
        std::string error;
        if (program.Ready(&error)) {
            m_usedProgram = program.Id(); // a build leaves its program in use
        } else {
            if (!error.empty() && m_onProgramError) m_onProgramError(error);
            glUseProgram(0); // the batch is not drawn with another program
            m_usedProgram = 0;
        }
    }
    if (m_usedProgram != program.Id()) {
        glUseProgram(program.Id());
        m_usedProgram = program.Id();
    }
    program.SetProjection(m_targetWidth, m_targetHeight);
}

void GlRenderer::Flush() {
    if (m_count == 0) return;
    const std::size_t count = m_count;
    const bool points = m_primitive == Primitive::TRIANGLES && m_allPoints;
    BatchState batch;
    batch.kind = m_primitive == Primitive::LINES ? KIND_LINES : points ? KIND_POINTS : KIND_QUADS;
    batch.texture = m_batchTexture;
    batch.blend = m_batchBlend;
    batch.solid = m_allSolid && (m_batchBlend & BLEND_ALPHABLEND) && (!m_batchTexture || m_batchTexture->opaque);
    // Texels copied one to one to pixels look the same through either filter; nearest costs less.
    batch.filter = m_linear && !(m_allAligned && !points) ? GL_LINEAR : GL_NEAREST;
    m_count = 0;
    m_allPoints = true;
    m_allSolid = true;
    m_allAligned = true;
    ++m_drawCalls;
    std::uint32_t fill = 0;
    if (batch.kind == KIND_QUADS && count == 4 && batch.solid && !batch.texture && !(batch.blend & BLEND_COLORADD) &&
        FillsTarget(m_vertices.data(), fill)) {
        ClearTarget(fill);
        return;
    }
    if (m_target == 0) {
        RecordBatch(batch, count);
        return;
    }
    MarkTargetDrawn(); // first: recorded screen drawing that shows this target is drawn before it changes
    if (!EnsureTarget()) return;
    ApplyBatchState(batch);
    DrawBatch(batch, count);
    if (count >= EARLY_SUBMIT_VERTICES) glFlush();
}

// Sets the texture and its filter, the blend function and the program for a batch.
void GlRenderer::ApplyBatchState(const BatchState& batch) {
    m_store.Bind(batch.texture ? batch.texture->id : m_white);
    if (batch.texture && batch.texture->filter != batch.filter) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, batch.filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, batch.filter);
        batch.texture->filter = batch.filter;
    }
    ApplyBlend(batch.blend);
    // Opaque texels at full alpha replace what lies under them whether blended or not (alpha 1 makes the blend
    // the source itself); unblended, the software rasterizers neither read the target nor draw what the batch
    // covers whole.
    if (batch.solid == m_blending) {
        if (batch.solid)
            glDisable(GL_BLEND);
        else
            glEnable(GL_BLEND);
        m_blending = !batch.solid;
    }
    const int colorAdd = (batch.blend & BLEND_COLORADD) ? 1 : 0;
    UseProgram(batch.kind == KIND_POINTS ? m_pointPrograms[colorAdd] : m_quadPrograms[colorAdd]);
}

// The batch's primitives into a fresh buffer store, then one draw.
void GlRenderer::DrawBatch(const BatchState& batch, std::size_t count) {
    if (batch.kind == KIND_POINTS) {
        glBindVertexArray(m_pointVao);
        glBindBuffer(GL_ARRAY_BUFFER, m_pointVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count / 4 * sizeof(GpuPoint)), m_points.data(),
                     GL_STREAM_DRAW);
        IssueDraw(batch.kind, 0, count / 4);
        return;
    }
    glBindVertexArray(m_vao);
    glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * sizeof(GpuVertex)), m_vertices.data(),
                 GL_STREAM_DRAW);
    IssueDraw(batch.kind, 0, count / (batch.kind == KIND_LINES ? 2 : 4));
}

// Draws `items` primitives of a kind from the bound vertex array, starting at its vertex or point `first`.
void GlRenderer::IssueDraw(Kind kind, std::size_t first, std::size_t items) {
    const auto base = static_cast<GLint>(first), n = static_cast<GLsizei>(items);
    if (kind == KIND_POINTS)
        glDrawArrays(GL_POINTS, base, n);
    else if (kind == KIND_QUADS)
        glDrawElementsBaseVertex(GL_TRIANGLES, n * 6, GL_UNSIGNED_SHORT, nullptr, base);
    else
        glDrawArrays(GL_LINES, base, n * 2);
}

// Drawing into a target gives its texture new pixels (the store first has recorded drawing that shows it drawn).
void GlRenderer::MarkTargetDrawn() {
    if (m_target == 0) return;
    const auto it = m_targets.find(m_target);
    if (it != m_targets.end()) m_store.MarkDrawnInto(it->second.tex);
}

void GlRenderer::BindWindowForReading() {
    if (!m_ready) return;
    Flush();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    m_boundTarget = NO_TARGET;
}
