// Scattered changing sprites, the case damage tracking finds hardest: a full-screen background and N small
// sparks on separate tiles, every one of them moving a little each frame (a particle effect), for N = 64, 128,
// 256 and 512. For each N it prints
//   - the time of ScreenDamage::EndFrame(16) for such frames (the comparison and the merging into rectangles,
//     alone, on the CPU), median of FRAMES frames;
//   - the real engine's frame time (pacing off) with damage tracking on and off, in alternating rounds of FRAMES
//     frames in one run, medians of ROUNDS rounds, and the share of the screen drawn with tracking on.
//   ROUNDS=5 FRAMES=120 xvfb-run -a -s "-screen 0 1280x1024x24" build/bench/damage/damage_bench
#include "platform/engine/Engine.h"
#include "platform/engine/FramePacer.h"
#include "platform/engine/ScreenDamage.h"
#include "platform/engine/SdlEngine.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <time.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int SCREEN_W = 1024, SCREEN_H = 768;
constexpr int SPARK = 8;

int EnvInt(const char* name, int fallback) {
    const char* value = std::getenv(name);
    if (!value || !*value) return fallback;
    const int n = std::atoi(value);
    return n > 0 ? n : fallback;
}

double Median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// CPU seconds of the whole process (the main thread and the software rasterizer's threads).
double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct Spark {
    float x, y, dx, dy, angle;
};

// N sparks, each in a tile of its own (the screen's 32-pixel tiles taken in a scattered order), drifting.
std::vector<Spark> MakeSparks(int n, std::mt19937& random) {
    std::vector<int> tiles((SCREEN_W / 32) * (SCREEN_H / 32));
    for (std::size_t i = 0; i < tiles.size(); ++i) tiles[i] = static_cast<int>(i);
    std::shuffle(tiles.begin(), tiles.end(), random);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::vector<Spark> sparks;
    for (int i = 0; i < n; ++i) {
        const int tile = tiles[static_cast<std::size_t>(i) % tiles.size()];
        sparks.push_back({static_cast<float>(tile % (SCREEN_W / 32) * 32 + 12),
                          static_cast<float>(tile / (SCREEN_W / 32) * 32 + 12), unit(random), unit(random), 0.0f});
    }
    return sparks;
}

// One frame's step: each spark drifts and turns, staying about its place.
void Step(std::vector<Spark>& sparks, int frame) {
    const float back = (frame / 8) % 2 ? -1.0f : 1.0f;
    for (Spark& s : sparks) {
        s.x += s.dx * back;
        s.y += s.dy * back;
        s.angle += 0.1f;
    }
}

Quad SparkQuad(const Spark& s, HTEXTURE tex) {
    Quad q;
    q.tex = tex;
    q.blend = BLEND_COLORADD | BLEND_ALPHABLEND;
    const float c = std::cos(s.angle), sn = std::sin(s.angle), h = SPARK / 2.0f;
    const float corners[4][2] = {{-h, -h}, {h, -h}, {h, h}, {-h, h}};
    const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i) {
        q.v[i].x = s.x + corners[i][0] * c - corners[i][1] * sn;
        q.v[i].y = s.y + corners[i][0] * sn + corners[i][1] * c;
        q.v[i].tx = uv[i][0];
        q.v[i].ty = uv[i][1];
        q.v[i].col = 0xFFFFC080;
    }
    return q;
}

// EndFrame alone, on frames as the renderer records them: a clear, the background, the sparks' batch.
double EndFrameMs(int n, int frames) {
    std::mt19937 random(7);
    std::vector<Spark> sparks = MakeSparks(n, random);
    ScreenDamage damage;
    damage.Resize(SCREEN_W, SCREEN_H);
    std::vector<Quad> quads;
    std::vector<DamageBox> boxes;
    std::vector<double> times;
    for (int frame = 0; frame < frames + 2; ++frame) {
        Step(sparks, frame);
        quads.clear();
        boxes.clear();
        for (const Spark& s : sparks) {
            quads.push_back(SparkQuad(s, 1));
            boxes.push_back({static_cast<int>(s.x) - SPARK, static_cast<int>(s.y) - SPARK,
                             static_cast<int>(s.x) + SPARK, static_cast<int>(s.y) + SPARK});
        }
        damage.BeginFrame();
        DamageState clear;
        clear.clear = true;
        damage.Add(clear, 0, nullptr, 0, 0, nullptr);
        DamageState background;
        background.texture = 2;
        const Quad full{};
        const DamageBox screen{0, 0, SCREEN_W, SCREEN_H};
        damage.Add(background, 0, &full, sizeof(Quad), 1, &screen);
        DamageState batch;
        batch.texture = 1;
        damage.Add(batch, 0, quads.data(), sizeof(Quad), quads.size(), boxes.data());
        const auto start = Clock::now();
        damage.EndFrame(16);
        if (frame >= 2) times.push_back(Ms(Clock::now() - start));
    }
    return Median(times);
}

HTEXTURE MakeTexture(Engine& engine, int w, int h, bool disc) {
    const HTEXTURE tex = engine.Texture_Create(w, h);
    std::uint32_t* p = engine.Texture_Lock(tex, false);
    if (!p) return tex;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float d = std::hypot(static_cast<float>(x) - w / 2.0f, static_cast<float>(y) - h / 2.0f);
            const std::uint32_t a = !disc || d < w / 2.0f ? 255u : 0u;
            p[y * w + x] = (a << 24) | (static_cast<std::uint32_t>(x * 255 / w) << 16) |
                           (static_cast<std::uint32_t>(y * 255 / h) << 8) | 96u;
        }
    engine.Texture_Unlock(tex);
    return tex;
}

struct Round {
    double frameMs = 0.0, cpuMs = 0.0, drawnShare = 0.0;
};

// FRAMES frames of the background and the sparks on the real engine, after a few to settle.
Round RunRound(SdlEngine& engine, std::vector<Spark>& sparks, HTEXTURE background, HTEXTURE spark, int frames,
               int& frameNumber) {
    Quad full;
    full.tex = background;
    full.blend = BLEND_DEFAULT;
    const float xs[4] = {0, SCREEN_W, SCREEN_W, 0}, ys[4] = {0, 0, SCREEN_H, SCREEN_H};
    for (int i = 0; i < 4; ++i) {
        full.v[i].x = xs[i];
        full.v[i].y = ys[i];
        full.v[i].tx = xs[i] / SCREEN_W;
        full.v[i].ty = ys[i] / SCREEN_H;
        full.v[i].col = 0xFFFFFFFF;
    }
    constexpr int SETTLE = 5;
    Round round;
    Clock::time_point start;
    double cpuStart = 0.0;
    for (int f = 0; f < frames + SETTLE; ++f) {
        if (f == SETTLE) {
            start = Clock::now();
            cpuStart = ProcessCpuSeconds();
        }
        Step(sparks, frameNumber++);
        engine.PollEvents();
        engine.Gfx_BeginScene();
        engine.Gfx_Clear(0xFF000000);
        engine.Gfx_RenderQuad(&full);
        for (const Spark& s : sparks) {
            const Quad q = SparkQuad(s, spark);
            engine.Gfx_RenderQuad(&q);
        }
        engine.Gfx_EndScene();
        if (f >= SETTLE) round.drawnShare += engine.LastFrameDrawnShare() / frames;
    }
    round.frameMs = Ms(Clock::now() - start) / frames;
    round.cpuMs = (ProcessCpuSeconds() - cpuStart) * 1000.0 / frames;
    return round;
}

} // namespace

int main() {
    const int rounds = EnvInt("ROUNDS", 5);
    const int frames = EnvInt("FRAMES", 120);
    const int counts[] = {64, 128, 256, 512};

    std::printf("EndFrame(16) alone, median of %d frames\n", frames);
    for (int n : counts) std::printf("  sparks=%d end_frame_ms=%.4f\n", n, EndFrameMs(n, frames));

    hgeSetFactory(&CreateSdlEngine);
    auto* engine = static_cast<SdlEngine*>(hgeCreate(ENGINE_VERSION));
    if (!engine) return 1;
    engine->System_SetStateBool(HGE_WINDOWED, true);
    engine->System_SetStateBool(HGE_USESOUND, false);
    engine->System_SetStateBool(HGE_HIDEMOUSE, false);
    engine->System_SetStateInt(HGE_FPS, FPS_UNLIMITED);
    engine->System_SetStateString(HGE_TITLE, "damage");
    if (!engine->System_Initiate()) return 1;
    const HTEXTURE background = MakeTexture(*engine, SCREEN_W, SCREEN_H, false);
    const HTEXTURE spark = MakeTexture(*engine, 16, 16, true);

    std::printf("Frame time, pacing off, tracking on and off in alternating rounds: medians of %d rounds of %d "
                "frames\n", rounds, frames);
    for (int n : counts) {
        std::mt19937 random(11);
        std::vector<Spark> sparks = MakeSparks(n, random);
        std::vector<double> on, off, cpuOn, cpuOff, share;
        int frameNumber = 0;
        for (int r = 0; r < rounds; ++r)
            for (bool tracking : {r % 2 == 0, r % 2 != 0}) {
                engine->System_SetStateBool(HGE_DAMAGETRACKING, tracking);
                const Round round = RunRound(*engine, sparks, background, spark, frames, frameNumber);
                (tracking ? on : off).push_back(round.frameMs);
                (tracking ? cpuOn : cpuOff).push_back(round.cpuMs);
                if (tracking) share.push_back(round.drawnShare);
            }
        std::printf("  sparks=%d frame_ms_tracking=%.3f frame_ms_whole=%.3f cpu_ms_tracking=%.3f cpu_ms_whole=%.3f "
                    "drawn_share=%.2f\n",
                    n, Median(on), Median(off), Median(cpuOn), Median(cpuOff), Median(share));
    }
    engine->Texture_Free(spark);
    engine->Texture_Free(background);
    engine->System_Shutdown();
    engine->Release();
    return 0;
}
