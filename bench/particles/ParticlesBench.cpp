// How long a frame of particles costs: N running copies of an example effect advanced by one 16 ms step and
// turned into vertices, as the manager's clock and the owners' render steps do every frame.
#include "platform/particles/Magic.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

std::vector<HM_EMITTER> StartCopies(const char* file, const char* folder, const char* name, int count) {
    Magic_DestroyAll();
    const HM_FILE handle = Magic_OpenFile((std::string(DEMO_PARTICLES) + file).c_str());
    if (*folder) Magic_SetCurrentFolder(handle, folder);
    const HM_EMITTER source = Magic_LoadEmitter(handle, name);
    Magic_CreateAtlasesForEmitters(1024, 1024, 1, &source, 1, 0.1f);
    MAGIC_CHANGE_ATLAS change;
    while (Magic_GetNextAtlasChange(&change) == MAGIC_SUCCESS) {
    }
    std::vector<HM_EMITTER> copies;
    for (int i = 0; i < count; ++i) {
        const HM_EMITTER id = Magic_DuplicateEmitter(source);
        Magic_SetLoopMode(id, 1);
        Magic_EmitterToInterval1(id, 1.0f, nullptr);
        for (int k = 0; k < 60; ++k) Magic_Update(id, 16); // reach a steady number of particles
        copies.push_back(id);
    }
    return copies;
}

void Frame(benchmark::State& state, const char* file, const char* folder, const char* name) {
    const auto copies = StartCopies(file, folder, name, static_cast<int>(state.range(0)));
    long particles = 0;
    for (auto _ : state) {
        for (HM_EMITTER id : copies) {
            Magic_Update(id, 16);
            MAGIC_RENDERING list;
            Magic_CreateFirstRenderedParticlesList(id, &list);
            MAGIC_PARTICLE_VERTEXES v;
            while (list.count > 0) {
                while (Magic_GetNextParticleVertexes(&v)) benchmark::DoNotOptimize(v);
                Magic_CreateNextRenderedParticlesList(&list);
            }
        }
    }
    for (HM_EMITTER id : copies) particles += Magic_GetParticleCount(id);
    state.counters["particles"] = static_cast<double>(particles);
    Magic_DestroyAll();
}

void BM_FireFrame(benchmark::State& state) { Frame(state, "effects.ptc", "fire", "campFire"); }
void BM_HintGlowFrame(benchmark::State& state) { Frame(state, "hints.ptc", "", "glowHintEffect"); }

} // namespace

BENCHMARK(BM_FireFrame)->Arg(1)->Arg(10)->Arg(50);
BENCHMARK(BM_HintGlowFrame)->Arg(1)->Arg(10)->Arg(50);
BENCHMARK_MAIN();
