// The engine on its own: a window of animated quads, a snapshot of the scene taken into a render target every
// two seconds and shown as a small picture, and a tone made in memory, played at start, on a click and on the
// space bar. F toggles full screen. Quits on Escape, on closing the window, or after --seconds N;
// --snapshot FILE writes the last frame to a PNG file on the way out; --fullscreen starts on the whole desktop.
#include "platform/engine/Engine.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr float PI = 3.14159265f;
constexpr int SCREEN_WIDTH = 1024;
constexpr int SCREEN_HEIGHT = 768;
// Seconds between two snapshots into the render target.
constexpr float SNAPSHOT_PERIOD = 2.0f;

// A 16-bit mono WAV file of a soft tone.
std::vector<std::uint8_t> MakeToneWav(float frequency, float seconds) {
    constexpr int RATE = 44100;
    // Example: 0.5 s at 44100 Hz gives 22050 samples, so 44 header bytes plus 44100 data bytes.
    const auto samples = static_cast<std::uint32_t>(seconds * RATE);
    std::vector<std::uint8_t> wav(44 + samples * 2);
    // Both writers store their value little-endian, as WAV requires.
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) wav[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    auto put16 = [&](std::size_t at, std::uint16_t v) {
        wav[at] = static_cast<std::uint8_t>(v);
        wav[at + 1] = static_cast<std::uint8_t>(v >> 8);
    };
    std::memcpy(&wav[0], "RIFF", 4);
    // The RIFF size counts every byte after the first eight.
    put32(4, static_cast<std::uint32_t>(wav.size() - 8));
    std::memcpy(&wav[8], "WAVEfmt ", 8);
    put32(16, 16);
    put16(20, 1); // PCM
    put16(22, 1); // mono
    put32(24, RATE);
    // The byte rate is the sample rate times 2 bytes for one 16-bit channel; the block align of 2
    // and 16 bits follow.
    put32(28, RATE * 2);
    put16(32, 2);
    put16(34, 16);
    std::memcpy(&wav[36], "data", 4);
    put32(40, samples * 2);
    for (std::uint32_t i = 0; i < samples; ++i) {
        const float t = static_cast<float>(i) / RATE;
        // The envelope rises linearly to 1 over the first 0.02 s (t times 50) and then decays as
        // exp(-4t), to about 0.14 at 0.5 s.
        const float envelope = std::min(1.0f, t * 50.0f) * std::exp(-4.0f * t);
        // A fundamental plus a second harmonic weighted 0.3; the magnitude stays below 0.4 times
        // 1.3, so samples never overflow 16 bits.
        const float v = 0.4f * envelope * (std::sin(2 * PI * frequency * t) + 0.3f * std::sin(4 * PI * frequency * t));
        // Going through int16 keeps the two's-complement bits of negative samples.
        put16(44 + i * 2, static_cast<std::uint16_t>(static_cast<std::int16_t>(v * 32767.0f)));
    }
    return wav;
}

// A soft-edged white disc, tinted by the vertex colours.
HTEXTURE MakeDiscTexture(Engine& engine, int size) {
    const HTEXTURE tex = engine.Texture_Create(size, size);
    std::uint32_t* p = engine.Texture_Lock(tex, false);
    // When the lock fails, the texture is returned unfilled.
    if (!p) return tex;
    const float r = static_cast<float>(size) / 2.0f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Distance of the pixel's centre from the disc's centre, in radii: 0 in the middle, 1
            // at the rim.
            const float d = std::hypot(static_cast<float>(x) + 0.5f - r, static_cast<float>(y) + 0.5f - r) / r;
            // Alpha is 1 out to 0.75 of the radius and falls to 0 at the rim; e.g. d of 0.875
            // gives 0.5.
            const float a = std::clamp((1.0f - d) * 4.0f, 0.0f, 1.0f);
            // The colour is white, so the vertex colour alone sets the tint.
            p[y * size + x] = (static_cast<std::uint32_t>(a * 255.0f) << 24) | 0x00FFFFFFu;
        }
    engine.Texture_Unlock(tex);
    return tex;
}

std::uint32_t Hsv(float hue, float alpha) {
    auto channel = [&](float offset) {
        // Three cosines a third of a turn apart give a smooth hue wheel; e.g. hue 0 gives red 255
        // and green and blue 63, from 0.5 + 0.5 times cos(120 degrees).
        const float v = 0.5f + 0.5f * std::cos(2 * PI * (hue + offset));
        return static_cast<std::uint32_t>(v * 255.0f);
    };
    return (static_cast<std::uint32_t>(alpha * 255.0f) << 24) | (channel(0.0f) << 16) | (channel(1.0f / 3) << 8) |
           channel(2.0f / 3);
}

// Rotates a w by h box about (cx, cy) by `angle` radians; the corners go top-left, top-right,
// bottom-right, bottom-left, matching the texture coordinates.
Quad MakeQuad(float cx, float cy, float w, float h, float angle, HTEXTURE tex, std::uint32_t color, int blend) {
    Quad q;
    q.tex = tex;
    q.blend = blend;
    const float c = std::cos(angle), s = std::sin(angle);
    const float xs[4] = {-w / 2, w / 2, w / 2, -w / 2}, ys[4] = {-h / 2, -h / 2, h / 2, h / 2};
    const float us[4] = {0, 1, 1, 0}, vs[4] = {0, 0, 1, 1};
    for (int i = 0; i < 4; ++i) {
        q.v[i].x = cx + xs[i] * c - ys[i] * s;
        q.v[i].y = cy + xs[i] * s + ys[i] * c;
        q.v[i].tx = us[i];
        q.v[i].ty = vs[i];
        q.v[i].col = color;
    }
    return q;
}

class Demo {
public:
    Demo(float seconds, std::string snapshotPath, bool fullscreen)
        : m_seconds(seconds), m_snapshotPath(std::move(snapshotPath)), m_fullscreen(fullscreen) {}

    bool Run() {
        m_engine->System_SetStateBool(HGE_WINDOWED, !m_fullscreen);
        m_engine->System_SetStateBool(HGE_HIDEMOUSE, false);
        m_engine->System_SetStateInt(HGE_FPS, 60);
        m_engine->System_SetStateString(HGE_TITLE, "Engine demo");
        // The callbacks capture `this`, so they hold only while the Demo lives; Run keeps it alive
        // until shutdown.
        m_engine->System_SetStateFunc(HGE_FRAMEFUNC, [this] { return Frame(); });
        m_engine->System_SetStateFunc(HGE_RENDERFUNC, [this] { return Render(); });
        m_engine->System_SetStateFunc(HGE_GFXRESTOREFUNC, [this] { return Restore(); });
        if (!m_engine->System_Initiate()) {
            std::fprintf(stderr, "The engine could not start.\n");
            return false;
        }
        m_disc = MakeDiscTexture(*m_engine.get(), 64);
        // A render target the size of the screen, which receives the periodic snapshots.
        m_snapshot = m_engine->Target_CreateScreen(SCREEN_WIDTH, SCREEN_HEIGHT, false);
        m_tone = MakeToneWav(660.0f, 0.5f);
        m_effect = m_engine->Effect_Load(reinterpret_cast<const char*>(m_tone.data()),
                                         static_cast<std::uint32_t>(m_tone.size()));
        // A failed load leaves m_effect at 0 and skips the opening tone.
        if (m_effect) m_engine->Effect_PlayEx(m_effect, 80);
        // Runs the frame and render functions until Frame returns true.
        m_engine->System_Start();
        // Taken after the loop ends, so the file shows the last frame.
        if (!m_snapshotPath.empty()) m_engine->System_Snapshot(m_snapshotPath.c_str());
        // Resources are freed before System_Shutdown, in the reverse order of their creation.
        m_engine->Effect_Free(m_effect);
        m_engine->Target_Free(m_snapshot);
        m_engine->Texture_Free(m_disc);
        m_engine->System_Shutdown();
        return true;
    }

private:
    bool Frame() {
        const float dt = m_engine->Timer_GetDelta();
        // The same delta drives both the animation clock and the snapshot timer.
        m_time += dt;
        m_sinceSnapshot += dt;
        if (m_engine->Input_KeyDown(vk::LBUTTON) || m_engine->Input_KeyDown(vk::SPACE)) {
            float x = 0, y = 0;
            m_engine->Input_GetMousePos(&x, &y);
            // The third argument goes from -100 at the left edge to 100 at the right, and the
            // fourth from 0.75 at the top to 1.75 at the bottom.
            m_engine->Effect_PlayEx(m_effect, 80, static_cast<int>((x / SCREEN_WIDTH - 0.5f) * 200.0f),
                                    0.75f + y / SCREEN_HEIGHT);
        }
        // Each press of F flips between windowed and full screen.
        if (m_engine->Input_KeyDown('F'))
            m_engine->System_SetStateBool(HGE_WINDOWED, !m_engine->System_GetStateBool(HGE_WINDOWED));
        // The snapshot is taken during the update, as the game's scene transitions do.
        if (m_sinceSnapshot >= SNAPSHOT_PERIOD || !m_haveSnapshot) TakeSnapshot();
        if (m_engine->Input_KeyDown(vk::ESCAPE)) return true;
        // With m_seconds at 0 the demo runs until Escape or until the window is closed; with
        // --seconds 3 it ends on the first frame at 3 s or later.
        return m_seconds > 0 && m_engine->Timer_GetTime() >= m_seconds;
    }

    bool Restore() {
        // Redraws the snapshot target whenever the graphics restore function is called.
        TakeSnapshot();
        return false;
    }

    void TakeSnapshot() {
        // When the target cannot be begun, the timers stay as they are, so the next frame tries
        // again.
        if (!m_engine->Gfx_BeginScene(m_snapshot)) return;
        DrawScene();
        m_engine->Gfx_EndScene();
        m_sinceSnapshot = 0;
        m_haveSnapshot = true;
    }

    void DrawScene() {
        m_engine->Gfx_Clear(0xFF101820);
        // A ring of turning squares, colour multiplied, alpha blended.
        for (int i = 0; i < 24; ++i) {
            // 24 squares 15 degrees apart on a 260-pixel ring around the screen's centre (512,
            // 384).
            const float a = m_time * 0.4f + static_cast<float>(i) * 2 * PI / 24;
            // Texture 0 draws the squares untextured.
            const Quad q = MakeQuad(512 + 260 * std::cos(a), 384 + 260 * std::sin(a), 60, 60, m_time * 2 + i,
                                    0, Hsv(static_cast<float>(i) / 24 + m_time * 0.1f, 0.85f), BLEND_DEFAULT);
            m_engine->Gfx_RenderQuad(&q);
        }
        // Glowing discs, added on top.
        for (int i = 0; i < 200; ++i) {
            // Each disc has a slightly different speed, and the 1.3 factor on y makes its path an
            // open curve rather than a circle.
            const float a = m_time * (0.3f + 0.002f * i) + static_cast<float>(i);
            // Radii grow from 40 up to 40 + 1.6 times 199, which is 358.4.
            const float r = 40.0f + 1.6f * static_cast<float>(i);
            const Quad q = MakeQuad(512 + r * std::cos(a), 384 + r * std::sin(a * 1.3f), 24, 24, 0, m_disc,
                                    Hsv(static_cast<float>(i) / 200 - m_time * 0.2f, 0.7f),
                                    BLEND_COLORMUL | BLEND_ALPHAADD);
            m_engine->Gfx_RenderQuad(&q);
        }
        m_engine->Gfx_RenderRect(512, 384, 1000, 744, 0xFF406080);
    }

    bool Render() {
        m_engine->Gfx_BeginScene();
        DrawScene();
        // The last snapshot, small, in the corner.
        const HTEXTURE shot = m_engine->Target_GetTexture(m_snapshot);
        // 256 by 192 is a quarter of the 1024 by 768 screen each way, centred at (880, 110).
        Quad q = MakeQuad(880, 110, 256, 192, 0, shot, 0xFFFFFFFF, BLEND_DEFAULT);
        m_engine->Gfx_RenderQuad(&q);
        m_engine->Gfx_RenderRect(880, 110, 258, 194, 0xFFFFFFFF);
        // The mouse.
        float x = 0, y = 0;
        m_engine->Input_GetMousePos(&x, &y);
        // A small white square at the pointer, turning with time.
        q = MakeQuad(x, y, 16, 16, m_time * 4, 0, 0xFFFFFFFF, BLEND_DEFAULT);
        m_engine->Gfx_RenderQuad(&q);
        m_engine->Gfx_EndScene();
        return false;
    }

    EngineRef m_engine;
    float m_seconds;
    std::string m_snapshotPath;
    bool m_fullscreen;
    float m_time = 0;
    float m_sinceSnapshot = 0;
    bool m_haveSnapshot = false;
    HTEXTURE m_disc = 0;
    HTARGET m_snapshot = 0;
    HEFFECT m_effect = 0;
    std::vector<std::uint8_t> m_tone;
};

} // namespace

int main(int argc, char** argv) {
    float seconds = 0;
    std::string snapshot;
    bool fullscreen = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // "--seconds" with no value after it falls through to the usage message.
        if (arg == "--seconds" && i + 1 < argc) {
            // strtof gives 0 for text that is not a number, which means no time limit.
            seconds = std::strtof(argv[++i], nullptr);
        } else if (arg == "--snapshot" && i + 1 < argc) {
            snapshot = argv[++i];
        } else if (arg == "--fullscreen") {
            fullscreen = true;
        } else {
            std::fprintf(stderr, "usage: %s [--seconds N] [--snapshot FILE.png] [--fullscreen]\n", argv[0]);
            // Exit code 2 for a bad argument; Run gives 1 when the engine does not start.
            return 2;
        }
    }
    Demo demo(seconds, snapshot, fullscreen);
    return demo.Run() ? 0 : 1;
}
