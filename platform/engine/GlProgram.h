#pragma once
// One linked GLSL program of the renderer with the uniforms every drawing program has: the projection from
// target pixels to clip space and the texture unit. Remembers what it last set, so a draw
// changes only what differs. Needs a current OpenGL context.

#include <string>

class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // Compiles and links; false with the compiler's words in `error`.
    bool Build(const char* vertexSource, const char* fragmentSource, std::string* error);
    // Keeps the sources for a build when the program is first needed (Ready); compiles nothing yet.
    void Defer(std::string vertexSource, std::string fragmentSource);
    // True once the program is built: a deferred one is built now, once. A failed build is not tried again:
    // false, with the compiler's words in `error` the first time only.
    bool Ready(std::string* error);
    // Deletes the program and forgets deferred sources.
    void Destroy();
    unsigned Id() const { return m_id; }

    // Needs the program in use (glUseProgram). Every target keeps the picture's top row in row 0.
    void SetProjection(int targetWidth, int targetHeight);

private:
    unsigned m_id = 0;
    std::string m_vertexSource, m_fragmentSource; // deferred, until Ready builds them
    bool m_deferred = false;
    int m_projLoc = -1;
    int m_projWidth = -1, m_projHeight = -1;
};
