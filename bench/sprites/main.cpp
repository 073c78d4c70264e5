// Sprite throughput of the real engine: SPRITES rotated, alpha-blended, tinted SIZE x SIZE quads of one
// 64 x 64 texture per frame on a 1024 x 768 screen, one Gfx_RenderQuad each, no frame limit. After 10 warm-up
// frames it times FRAMES frames and prints "fps=<frames per second>" and the CPU milliseconds per frame of the main thread and of the
// whole process.
//   SPRITES=20000 SIZE=4 FRAMES=300 xvfb-run -a build/bench/sprites/bench_sprites
#include "platform/engine/Engine.h"
#include "platform/engine/FramePacer.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <time.h>
#include <vector>

namespace {

constexpr int WARM_UP_FRAMES = 10;
constexpr int TEXTURE_SIZE = 64;

int EnvInt(const char* name, int fallback) {
    const char* value = std::getenv(name);
    if (!value || !*value) return fallback;
    const int n = std::atoi(value);
    return n > 0 ? n : fallback;
}

struct Sprite {
    float x, y, angle;
    std::uint32_t color;
};

// A disc whose colour runs from black to red across and to green down, transparent outside.
HTEXTURE MakeDiscTexture(Engine& engine) {
    const HTEXTURE tex = engine.Texture_Create(TEXTURE_SIZE, TEXTURE_SIZE);
    std::uint32_t* p = engine.Texture_Lock(tex, false);
    if (!p) return tex;
    for (int y = 0; y < TEXTURE_SIZE; ++y)
        for (int x = 0; x < TEXTURE_SIZE; ++x) {
            const float d = std::hypot(static_cast<float>(x - 32), static_cast<float>(y - 32));
            const std::uint32_t a = d < 30.0f ? 255u : 0u;
            const auto r = static_cast<std::uint32_t>(x * 255 / 64), g = static_cast<std::uint32_t>(y * 255 / 64);
            p[y * TEXTURE_SIZE + x] = (a << 24) | (r << 16) | (g << 8) | 128u;
        }
    engine.Texture_Unlock(tex);
    return tex;
}

// CPU seconds spent by the calling thread (CLOCK_THREAD_CPUTIME_ID) or by the whole process: with a software
// rasterizer the main thread builds, shades and bins every sprite and the rasterizer's threads fill the pixels,
// so these show the cost of a frame apart from the other processes on the machine.
double CpuSeconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

} // namespace

int main() {
    const int count = EnvInt("SPRITES", 5000);
    const int size = EnvInt("SIZE", 64);
    const int frames = EnvInt("FRAMES", 300);

    EngineRef engine;
    if (!engine.get()) return 1;
    engine->System_SetStateBool(HGE_WINDOWED, true);
    engine->System_SetStateBool(HGE_USESOUND, false);
    engine->System_SetStateBool(HGE_HIDEMOUSE, false);
    engine->System_SetStateInt(HGE_FPS, FPS_UNLIMITED); // every frame as fast as it can be drawn
    engine->System_SetStateString(HGE_TITLE, "sprites");
    if (!engine->System_Initiate()) return 1;

    const HTEXTURE tex = MakeDiscTexture(*engine.get());
    std::mt19937 random(42);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::vector<Sprite> sprites(static_cast<std::size_t>(count));
    for (Sprite& s : sprites) {
        s.x = unit(random) * 1024.0f;
        s.y = unit(random) * 768.0f;
        s.angle = unit(random) * 6.28f;
        s.color = (static_cast<std::uint32_t>(unit(random) * 255.0f) << 24) | 0x00FFFFFFu;
    }

    Quad quad;
    quad.tex = tex;
    quad.blend = BLEND_DEFAULT;
    const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const float half = static_cast<float>(size) / 2.0f;
    const float corners[4][2] = {{-half, -half}, {half, -half}, {half, half}, {-half, half}};
    for (int i = 0; i < 4; ++i) {
        quad.v[i].tx = uv[i][0];
        quad.v[i].ty = uv[i][1];
    }

    int frame = 0;
    std::chrono::steady_clock::time_point start;
    double cpuStart = 0.0, processStart = 0.0;
    engine->System_SetStateFunc(HGE_FRAMEFUNC, [&] { return frame >= frames + WARM_UP_FRAMES; });
    engine->System_SetStateFunc(HGE_RENDERFUNC, [&] {
        if (frame == WARM_UP_FRAMES) {
            start = std::chrono::steady_clock::now();
            cpuStart = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
            processStart = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
        }
        engine->Gfx_BeginScene();
        engine->Gfx_Clear(0);
        for (Sprite& s : sprites) {
            s.angle += 0.01f;
            const float c = std::cos(s.angle), sn = std::sin(s.angle);
            for (int i = 0; i < 4; ++i) {
                quad.v[i].x = s.x + corners[i][0] * c - corners[i][1] * sn;
                quad.v[i].y = s.y + corners[i][0] * sn + corners[i][1] * c;
                quad.v[i].col = s.color;
            }
            engine->Gfx_RenderQuad(&quad);
        }
        engine->Gfx_EndScene();
        ++frame;
        return false;
    });
    engine->System_Start();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double cpuMs = (CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - cpuStart) * 1000.0 / frames;
    const double processMs = (CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - processStart) * 1000.0 / frames;
    std::printf("sprites=%d size=%d frames=%d fps=%.1f main_cpu_ms=%.2f process_cpu_ms=%.2f\n", count, size, frames,
                seconds > 0 ? frames / seconds : 0.0, cpuMs, processMs);
    engine->Texture_Free(tex);
    engine->System_Shutdown();
    return 0;
}
