// ptccheck: checks particle effect files for game makers. The game skips a broken "*.ptc" file without a word;
// this tool names the line at fault, lists every emitter with its folder, points out images that cannot be read
// (the game draws those with the plain dot) and plays each emitter once to show how many particles it reaches.
//
//   ptccheck FILE.ptc...     exit status 0 when every file reads, 1 otherwise
#include "platform/particles/Magic.h"
#include "platform/particles/ParticleImage.h"
#include "platform/particles/PtcParser.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

struct Report {
    int emitters = 0;
    int missingImages = 0;
};

void CheckImages(const particles::EmitterDef& emitter, Report& report) {
    for (const auto& layer : emitter.layers) {
        if (layer.imagePath.empty()) continue;
        particles::ParticleImage image;
        if (!particles::LoadPngImage(layer.imagePath, image)) {
            std::printf("    image \"%s\" cannot be read as a PNG (%s): drawn with @dot\n", layer.image.c_str(),
                        layer.imagePath.c_str());
            ++report.missingImages;
        }
    }
}

// Plays the emitter once (loop off, as the game loads it) for at most ten seconds of its time.
void Play(HM_FILE file, const particles::EmitterDef& def) {
    const HM_EMITTER id = Magic_LoadEmitter(file, def.name.c_str());
    if (id <= 0) return;
    Magic_SetLoopMode(id, 0);
    Magic_EmitterToInterval1(id, 1.0f, nullptr);
    int peak = Magic_GetParticleCount(id);
    int ms = 0;
    for (; ms < 10000 && Magic_Update(id, 16); ms += 16)
        peak = std::max(peak, Magic_GetParticleCount(id));
    if (ms >= 10000) std::printf("    plays over 10 s, peak %d particles\n", peak);
    else std::printf("    plays %d ms once, peak %d particles\n", ms, peak);
    Magic_UnloadEmitter(id);
}

void Walk(HM_FILE file, const particles::FolderDef& folder, const std::string& path, Report& report) {
    for (const auto& entry : folder.entries) {
        if (entry.isFolder) {
            Magic_SetCurrentFolder(file, entry.folder->name.c_str());
            Walk(file, *entry.folder, path + entry.folder->name + "/", report);
            Magic_SetCurrentFolder(file, "..");
            continue;
        }
        const auto& def = *entry.emitter;
        ++report.emitters;
        std::printf("  %s%s: %zu layer(s)%s%s\n", path.c_str(), def.name.c_str(), def.layers.size(),
                    def.loop ? ", loops" : "", def.warmupMs > 0 ? ", warm-up" : "");
        CheckImages(def, report);
        Play(file, def);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: ptccheck FILE.ptc...\n");
        return 2;
    }
    int failed = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string path = argv[i];
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        particles::PtcParser parser;
        const auto parsed = in ? parser.Parse(text.str(), path) : nullptr;
        const HM_FILE file = parsed ? Magic_OpenFile(path.c_str()) : 0;
        if (!parsed || file <= 0) {
            std::printf("%s: refused: %s\n", path.c_str(), in ? parser.Error().c_str() : "cannot be read");
            ++failed;
            continue;
        }
        std::printf("%s:\n", path.c_str());
        Report report;
        Walk(file, parsed->root, "", report);
        std::printf("  %d emitter(s), %d unreadable image(s)\n", report.emitters, report.missingImages);
        Magic_CloseFile(file);
    }
    Magic_DestroyAll();
    return failed ? 1 : 0;
}
