#pragma once
// A test fixture that runs the real SDL engine under a display, and helpers that read its pictures back as
// 0xAARRGGBB pixels, row by row.

#include "platform/engine/SdlEngine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

// A quad over (x1, y1)-(x2, y2) showing `tex` from its top-left corner to (u2, v2), corners in `color`.
inline Quad MakeQuad(float x1, float y1, float x2, float y2, HTEXTURE tex, int blend = BLEND_DEFAULT,
              std::uint32_t color = 0xFFFFFFFF, float u2 = 1.0f, float v2 = 1.0f) {
    Quad q;
    q.tex = tex;
    q.blend = blend;
    const float xs[4] = {x1, x2, x2, x1}, ys[4] = {y1, y1, y2, y2};
    const float us[4] = {0, u2, u2, 0}, vs[4] = {0, 0, v2, v2};
    for (int i = 0; i < 4; ++i) {
        q.v[i].x = xs[i];
        q.v[i].y = ys[i];
        q.v[i].tx = us[i];
        q.v[i].ty = vs[i];
        q.v[i].col = color;
    }
    return q;
}

// The pixels of a PNG, empty when it does not load; `width` and `height` get its size.
std::vector<std::uint32_t> LoadPng(const std::string& path, int* width, int* height);

class DisplayEngineTest : public ::testing::Test {
protected:
    // Creates the real engine and starts it windowed, without sound, with the system cursor shown and texture
    // filtering as `textureFilter` says; relative resource names resolve below the tests folder. A fatal
    // failure when it does not start (wrap the call in ASSERT_NO_FATAL_FAILURE outside SetUp).
    void StartEngine(const char* title, bool textureFilter = false);
    // Shuts the engine down and gives back the fixture's reference.
    void TearDown() override;

    // A target's pixels, read back through a lock of its texture; empty when the lock fails. `width` (when
    // given) gets the length of a row.
    std::vector<std::uint32_t> ReadBack(HTARGET target, int* width = nullptr);
    // The last frame shown, through a snapshot saved as `png`; empty when no snapshot was made.
    std::vector<std::uint32_t> Screenshot(const std::string& png, int* width, int* height);

    SdlEngine* engine = nullptr;
};
