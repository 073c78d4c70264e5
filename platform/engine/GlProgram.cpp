/*
 * Compiles and links GLSL programs either at once (Build) or on first use (Defer, then Ready). It
 * caches the projection uniform's location and last size, so SetProjection calls the GL only when
 * the target size changes. Every builder, and the destructor, starts with Destroy, so a GlProgram
 * owns at most one GL program and never a leftover source.
 */
#include "GlProgram.h"

#include <epoxy/gl.h>

#include <utility>

namespace {

// Gives the shader's name, or 0 after deleting a shader that failed. The log is cut to 1023
// characters, keeping room for its terminating zero.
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

} // namespace

GlProgram::~GlProgram() { Destroy(); }

bool GlProgram::Build(const char* vertexSource, const char* fragmentSource, std::string* error) {
    Destroy();
    const GLuint vs = CompileShader(GL_VERTEX_SHADER, vertexSource, error);
    if (!vs) return false;
    const GLuint fs = CompileShader(GL_FRAGMENT_SHADER, fragmentSource, error);
    if (!fs) {
        glDeleteShader(vs);
        return false;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Shaders deleted after linking are only flagged: the GL frees them with the program, so
    // neither outcome leaks one.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(program, sizeof(log), nullptr, log);
        if (error) *error = std::string("shader program: ") + log;
        glDeleteProgram(program);
        return false;
    }
    m_id = program;
    // The program stays in use after this, so that u_tex can be set to texture unit 0; UseProgram
    // in the renderer relies on that.
    glUseProgram(program);
    glUniform1i(glGetUniformLocation(program, "u_tex"), 0);
    m_projLoc = glGetUniformLocation(program, "u_proj");
    // A fresh program's u_proj is unset, so -1 forces the next SetProjection to upload it.
    m_projWidth = m_projHeight = -1;
    return true;
}

void GlProgram::Defer(std::string vertexSource, std::string fragmentSource) {
    Destroy();
    m_vertexSource = std::move(vertexSource);
    m_fragmentSource = std::move(fragmentSource);
    m_deferred = true;
}

bool GlProgram::Ready(std::string* error) {
    if (m_id) return true;
    if (!m_deferred) return false;
    // Moved into locals first: Build's Destroy clears the members, and the c_str pointers must
    // outlive that.
    const std::string vertexSource = std::move(m_vertexSource);
    const std::string fragmentSource = std::move(m_fragmentSource);
    return Build(vertexSource.c_str(), fragmentSource.c_str(), error); // forgets the sources, built or not
}

void GlProgram::Destroy() {
    if (m_id) glDeleteProgram(m_id);
    m_id = 0;
    m_vertexSource.clear();
    m_fragmentSource.clear();
    m_deferred = false;
}

void GlProgram::SetProjection(int targetWidth, int targetHeight) {
    // For a 640 x 480 target the scale is (2/640, 2/480) with offset -1, so pixel x 0 lands on
    // clip -1 and x 640 on clip +1.
    if (targetWidth == m_projWidth && targetHeight == m_projHeight) return;
    // Pixel (0, 0) is the top-left corner, in row 0 of the framebuffer.
    glUniform4f(m_projLoc, 2.0f / static_cast<float>(targetWidth), 2.0f / static_cast<float>(targetHeight), -1.0f,
                -1.0f);
    m_projWidth = targetWidth;
    m_projHeight = targetHeight;
}
