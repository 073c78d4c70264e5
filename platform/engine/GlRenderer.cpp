// The OpenGL renderer behind the SDL engine.
//
// Drawing goes through one batch: quads (and triples, sent as quads whose last corner repeats) are appended
// to a CPU vertex array and drawn as indexed triangles from one vertex buffer; lines go the same road with
// their own primitive kind. A change of texture, blend mode, primitive kind or target, a full buffer, or the end
// of a scene sends the batch with Flush(), the only function that issues a draw and sets drawing state.
//
// The fragment shader does the two colour modes of the blend bits (vertex colour multiplied with or added to
// the texel); the blend function does the two alpha modes (alpha blending or additive). Untextured primitives
// sample a 1 x 1 white texture, so they share the shader and the batch.
#include "GlRenderer.h"

#include "EngineBase.h"
#include "Letterbox.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr int MAX_QUADS = 16384;              // 4 vertices each: the largest batch that 16-bit indices reach
constexpr int MAX_VERTICES = MAX_QUADS * 4;

constexpr const char* VERTEX_SHADER = R"(#version 330 core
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

constexpr const char* FRAGMENT_SHADER = R"(#version 330 core
noperspective in vec4 v_color;
noperspective in vec2 v_uv;
uniform sampler2D u_tex;
uniform int u_colorAdd;
out vec4 o_color;
void main() {
    vec4 t = texture(u_tex, v_uv);
    o_color = u_colorAdd != 0 ? vec4(min(t.rgb + v_color.rgb, vec3(1.0)), t.a * v_color.a) : t * v_color;
}
)";

GLuint CompileShader(GLenum kind, const char* source, std::string* error) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
        if (error) *error = std::string("shader: ") + log;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

GLuint LinkProgram(std::string* error) {
    const GLuint vs = CompileShader(GL_VERTEX_SHADER, VERTEX_SHADER, error);
    if (!vs) return 0;
    const GLuint fs = CompileShader(GL_FRAGMENT_SHADER, FRAGMENT_SHADER, error);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(program, sizeof(log), nullptr, log);
        if (error) *error = std::string("shader program: ") + log;
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

// A texture with repeat wrapping and the given filter; the caller fills it.
GLuint NewGlTexture(GLint filter) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    return id;
}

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

} // namespace

GlRenderer::~GlRenderer() { Shutdown(); }

// ---------------------------------------------------------------------------------------------------------------
// Set-up
// ---------------------------------------------------------------------------------------------------------------

bool GlRenderer::Init(int screenWidth, int screenHeight, std::string* error) {
    Shutdown();
    m_program = LinkProgram(error);
    if (!m_program) return false;
    glUseProgram(m_program);
    glUniform1i(glGetUniformLocation(m_program, "u_tex"), 0);
    m_projLoc = glGetUniformLocation(m_program, "u_proj");
    m_colorAddLoc = glGetUniformLocation(m_program, "u_colorAdd");

    // One vertex buffer for every batch; the index buffer describes every possible quad once.
    glGenVertexArrays(1, &m_vao);
    glBindVertexArray(m_vao);
    glGenBuffers(1, &m_vbo);
    glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof(GpuVertex) * MAX_VERTICES, nullptr, GL_STREAM_DRAW);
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
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, color)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, u)));
    m_vertices.resize(MAX_VERTICES);

    const std::uint32_t white = 0xFFFFFFFF;
    m_white = NewGlTexture(GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_BGRA, GL_UNSIGNED_BYTE, &white);
    m_boundTexture = m_white;

    glEnable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    m_appliedBlend = -1;
    m_appliedColorAdd = -1;
    m_ready = true;
    if (!MakeScreen(screenWidth, screenHeight)) {
        if (error) *error = "the screen framebuffer is incomplete";
        Shutdown();
        return false;
    }
    SetTarget(0);
    return true;
}

void GlRenderer::Shutdown() {
    if (!m_ready) return;
    m_count = 0;
    for (auto& [handle, target] : m_targets) glDeleteFramebuffers(1, &target.framebuffer);
    m_targets.clear();
    for (auto& [handle, texture] : m_textures) glDeleteTextures(1, &texture.id);
    m_textures.clear();
    DeleteScreen();
    glDeleteTextures(1, &m_white);
    glDeleteBuffers(1, &m_vbo);
    glDeleteBuffers(1, &m_ibo);
    glDeleteVertexArrays(1, &m_vao);
    glDeleteProgram(m_program);
    m_white = m_vbo = m_ibo = m_vao = m_program = 0;
    m_lastHandle = 0;
    m_lastTexture = nullptr;
    m_batchTexture = nullptr;
    m_ready = false;
}

bool GlRenderer::MakeScreen(int width, int height) {
    if (width <= 0 || height <= 0) return false;
    m_screenTex = NewGlTexture(GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    m_boundTexture = m_screenTex;
    m_screenFbo = NewFramebuffer(m_screenTex);
    m_boundTarget = NO_TARGET; // the framebuffer binding changed: rebind before the next drawing
    if (!m_screenFbo) return false;
    m_screenWidth = width;
    m_screenHeight = height;
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    return true;
}

void GlRenderer::DeleteScreen() {
    if (m_screenFbo) glDeleteFramebuffers(1, &m_screenFbo);
    if (m_screenTex) glDeleteTextures(1, &m_screenTex);
    m_screenFbo = m_screenTex = 0;
}

bool GlRenderer::ResizeScreen(int width, int height) {
    if (!m_ready) return false;
    Flush();
    DeleteScreen();
    return MakeScreen(width, height);
}

// ---------------------------------------------------------------------------------------------------------------
// Textures and targets
// ---------------------------------------------------------------------------------------------------------------

void GlRenderer::UploadTexture(HTEXTURE tex, const TextureData& data) {
    if (!m_ready || data.width <= 0 || data.height <= 0) return;
    GlTexture& t = m_textures[tex];
    // Quads already batched with this texture were drawn with its old pixels.
    if (&t == m_batchTexture) Flush();
    if (!t.id) {
        t.filter = m_linear ? GL_LINEAR : GL_NEAREST;
        t.id = NewGlTexture(t.filter);
        m_lastHandle = 0; // the cache may hold this handle as unknown
        m_lastTexture = nullptr;
    } else {
        glBindTexture(GL_TEXTURE_2D, t.id);
    }
    m_boundTexture = t.id;
    if (t.width == data.width && t.height == data.height) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, data.width, data.height, GL_BGRA, GL_UNSIGNED_BYTE, data.pixels.data());
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, data.width, data.height, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                     data.pixels.data());
        t.width = data.width;
        t.height = data.height;
    }
}

void GlRenderer::FreeTexture(HTEXTURE tex) {
    auto it = m_textures.find(tex);
    if (it == m_textures.end()) return;
    if (it->second.ownedByTarget) return; // goes with its target
    if (&it->second == m_batchTexture) Flush();
    glDeleteTextures(1, &it->second.id);
    if (m_boundTexture == it->second.id) m_boundTexture = 0;
    m_textures.erase(it);
    m_lastHandle = 0;
    m_lastTexture = nullptr;
}

bool GlRenderer::CreateTarget(HTARGET target, HTEXTURE tex, int width, int height) {
    if (!m_ready || width <= 0 || height <= 0) return false;
    Flush();
    const GLint filter = m_linear ? GL_LINEAR : GL_NEAREST;
    const GLuint id = NewGlTexture(filter);
    m_boundTexture = id;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    const GLuint fbo = NewFramebuffer(id);
    m_boundTarget = NO_TARGET;
    if (!fbo) {
        glDeleteTextures(1, &id);
        return false;
    }
    // A new target starts transparent black, like its CPU copy.
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    m_targets[target] = {fbo, tex, width, height};
    m_textures[tex] = {id, width, height, filter, true};
    m_lastHandle = 0;
    m_lastTexture = nullptr;
    return true;
}

void GlRenderer::FreeTarget(HTARGET target) {
    auto it = m_targets.find(target);
    if (it == m_targets.end()) return;
    Flush();
    glDeleteFramebuffers(1, &it->second.framebuffer);
    auto tex = m_textures.find(it->second.tex);
    if (tex != m_textures.end()) {
        if (m_boundTexture == tex->second.id) m_boundTexture = 0;
        glDeleteTextures(1, &tex->second.id);
        m_textures.erase(tex);
    }
    m_lastHandle = 0;
    m_lastTexture = nullptr;
    if (m_boundTarget == target) m_boundTarget = NO_TARGET;
    m_targets.erase(it);
}

void GlRenderer::ReadTarget(HTEXTURE tex, TextureData& data) {
    for (auto& [handle, target] : m_targets) {
        if (target.tex != tex) continue;
        Flush();
        if (target.width != data.width || target.height != data.height) return;
        glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
        glReadPixels(0, 0, target.width, target.height, GL_BGRA, GL_UNSIGNED_BYTE, data.pixels.data());
        m_boundTarget = NO_TARGET;
        return;
    }
}

bool GlRenderer::ReadScreen(std::vector<std::uint32_t>& pixels, int* width, int* height) {
    if (!m_ready) return false;
    Flush();
    pixels.resize(static_cast<std::size_t>(m_screenWidth) * static_cast<std::size_t>(m_screenHeight));
    glBindFramebuffer(GL_FRAMEBUFFER, m_screenFbo);
    glReadPixels(0, 0, m_screenWidth, m_screenHeight, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
    m_boundTarget = NO_TARGET;
    for (std::uint32_t& p : pixels) p |= 0xFF000000u;
    *width = m_screenWidth;
    *height = m_screenHeight;
    return true;
}

GlRenderer::GlTexture* GlRenderer::ResolveTexture(HTEXTURE tex) {
    if (tex == m_lastHandle) return m_lastTexture;
    auto it = m_textures.find(tex);
    GlTexture* found = it == m_textures.end() ? nullptr : &it->second;
    m_lastHandle = tex;
    m_lastTexture = found;
    return found;
}

// ---------------------------------------------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------------------------------------------

void GlRenderer::SetTarget(HTARGET target) {
    if (!m_ready) return;
    Flush();
    m_target = target;
}

// Binds the framebuffer of the current target if another one is bound; false when the target is gone.
bool GlRenderer::EnsureTarget() {
    if (m_target == m_boundTarget) return true;
    int width = m_screenWidth, height = m_screenHeight;
    GLuint fbo = m_screenFbo;
    if (m_target) {
        auto it = m_targets.find(m_target);
        if (it == m_targets.end()) return false;
        fbo = it->second.framebuffer;
        width = it->second.width;
        height = it->second.height;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(0, 0, width, height);
    // Pixel (0, 0) is the top-left corner and lands in the framebuffer's row 0.
    glUniform4f(m_projLoc, 2.0f / static_cast<float>(width), 2.0f / static_cast<float>(height), -1.0f, -1.0f);
    m_boundTarget = m_target;
    return true;
}

void GlRenderer::Clear(std::uint32_t argb) {
    if (!m_ready) return;
    Flush();
    if (!EnsureTarget()) return;
    glClearColor(static_cast<float>((argb >> 16) & 0xFF) / 255.0f, static_cast<float>((argb >> 8) & 0xFF) / 255.0f,
                 static_cast<float>(argb & 0xFF) / 255.0f, static_cast<float>(argb >> 24) / 255.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

void GlRenderer::SetLinearFilter(bool linear) {
    if (linear == m_linear) return;
    Flush();
    m_linear = linear;
}

void GlRenderer::SetTransform(float x, float y, float dx, float dy, float rot, float hscale, float vscale) {
    Flush();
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
    out.u = v.tx;
    out.v = v.ty;
}

void GlRenderer::AddQuad(const Quad& quad) {
    if (!m_ready) return;
    Prepare(Primitive::TRIANGLES, ResolveTexture(quad.tex), quad.blend, 4);
    Put(quad.v[0]);
    Put(quad.v[1]);
    Put(quad.v[2]);
    Put(quad.v[3]);
}

void GlRenderer::AddTriple(const Triple& triple) {
    if (!m_ready) return;
    Prepare(Primitive::TRIANGLES, ResolveTexture(triple.tex), triple.blend, 4);
    // The quad's second triangle (0, 2, 3) has no area when corner 3 repeats corner 2.
    Put(triple.v[0]);
    Put(triple.v[1]);
    Put(triple.v[2]);
    Put(triple.v[2]);
}

void GlRenderer::AddLine(float x1, float y1, float x2, float y2, std::uint32_t color) {
    if (!m_ready) return;
    Prepare(Primitive::LINES, nullptr, BLEND_DEFAULT, 2);
    Vertex a;
    a.x = x1;
    a.y = y1;
    a.col = color;
    Vertex b = a;
    b.x = x2;
    b.y = y2;
    Put(a);
    Put(b);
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

void GlRenderer::Flush() {
    if (m_count == 0) return;
    if (!EnsureTarget()) {
        m_count = 0;
        return;
    }
    // ---- state: texture and its filter, blend function, colour mode ----
    const unsigned texture = m_batchTexture ? m_batchTexture->id : m_white;
    if (m_boundTexture != texture) {
        glBindTexture(GL_TEXTURE_2D, texture);
        m_boundTexture = texture;
    }
    const GLint filter = m_linear ? GL_LINEAR : GL_NEAREST;
    if (m_batchTexture && m_batchTexture->filter != filter) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        m_batchTexture->filter = filter;
    }
    ApplyBlend(m_batchBlend);
    const int colorAdd = (m_batchBlend & BLEND_COLORADD) ? 1 : 0;
    if (colorAdd != m_appliedColorAdd) {
        glUniform1i(m_colorAddLoc, colorAdd);
        m_appliedColorAdd = colorAdd;
    }
    // ---- vertices into a fresh buffer store, then one draw ----
    const auto bytes = static_cast<GLsizeiptr>(m_count * sizeof(GpuVertex));
    glBufferData(GL_ARRAY_BUFFER, bytes, m_vertices.data(), GL_STREAM_DRAW);
    if (m_primitive == Primitive::TRIANGLES)
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(m_count / 4 * 6), GL_UNSIGNED_SHORT, nullptr);
    else
        glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(m_count));
    ++m_drawCalls;
    m_count = 0;
}

void GlRenderer::Present(int drawableWidth, int drawableHeight) {
    if (!m_ready) return;
    Flush();
    const int sw = m_screenWidth, sh = m_screenHeight;
    const LetterboxRect view = Letterbox(sw, sh, drawableWidth, drawableHeight).Viewport();
    const int vx = view.x, vy = view.y, vw = view.width, vh = view.height;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_screenFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    if (vw != drawableWidth || vh != drawableHeight) {
        // Black bars.
        glViewport(0, 0, drawableWidth, drawableHeight);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    // The screen's row 0 is its top row; the window's row 0 is its bottom row.
    glBlitFramebuffer(0, 0, sw, sh, vx, drawableHeight - vy, vx + vw, drawableHeight - vy - vh, GL_COLOR_BUFFER_BIT,
                      GL_LINEAR);
    m_boundTarget = NO_TARGET;
}
