// The bundled example effects: every file reads, every image it names exists, each effect played once ends,
// and the owners' effects are there, authored at the middle of the screen where the game places them.
#include "platform/particles/Magic.h"
#include "platform/particles/ParticleImage.h"
#include "platform/particles/PtcParser.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <set>
#include <sstream>

namespace {

// Gathers every emitter of a folder tree depth first, each subfolder's emitters standing where the
// folder entry stands.
void Collect(const particles::FolderDef& folder, std::vector<std::shared_ptr<const particles::EmitterDef>>& out) {
    for (const auto& entry : folder.entries) {
        if (entry.isFolder) Collect(*entry.folder, out);
        else out.push_back(entry.emitter);
    }
}

} // namespace

TEST(DemoEffects, EveryFileReadsEveryImageExistsAndEachEffectEndsWhenPlayedOnce) {
    // Starting and ending with DestroyAll keeps handles of other tests out of this one and leaves
    // nothing loaded for the next.
    Magic_DestroyAll();
    const std::filesystem::path folder = std::filesystem::path(TEST_SOURCE_DIR) / "../demo/data/particles";
    std::set<std::string> names;
    int files = 0;
    for (const auto& item : std::filesystem::directory_iterator(folder)) {
        if (item.path().extension() != ".ptc") continue;
        ++files;
        std::ifstream in(item.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        particles::PtcParser parser;
        const auto file = parser.Parse(text.str(), item.path().string());
        ASSERT_NE(file, nullptr) << item.path() << ": " << parser.Error();
        std::vector<std::shared_ptr<const particles::EmitterDef>> emitters;
        Collect(file->root, emitters);
        for (const auto& e : emitters) {
            names.insert(e->name);
            // 512 by 384 is half of a 1024 by 768 screen.
            EXPECT_EQ(e->x, 512) << e->name;
            EXPECT_EQ(e->y, 384) << e->name;
            for (const auto& layer : e->layers) {
                if (layer.imagePath.empty()) continue;
                particles::ParticleImage image;
                EXPECT_TRUE(particles::LoadPngImage(layer.imagePath, image)) << layer.imagePath;
            }
        }
        // Played once, as the game loads them, each effect ends within a few seconds.
        const HM_FILE handle = Magic_OpenFile(item.path().string().c_str());
        ASSERT_GT(handle, 0);
        std::vector<std::pair<std::string, HM_EMITTER>> loaded;
        // A std::function lets the lambda call itself; each folder is entered and then left with
        // "..", so the walk resumes in its parent.
        std::function<void()> walk = [&] {
            MAGIC_FIND_DATA find;
            for (const char* n = Magic_FindFirst(handle, &find, MAGIC_FOLDER | MAGIC_EMITTER); n; n = Magic_FindNext(handle, &find)) {
                if (find.type == MAGIC_EMITTER) {
                    loaded.emplace_back(n, Magic_LoadEmitter(handle, n));
                } else {
                    Magic_SetCurrentFolder(handle, n);
                    walk();
                    Magic_SetCurrentFolder(handle, "..");
                }
            }
        };
        walk();
        for (const auto& [name, id] : loaded) {
            // Loop mode 0 plays the cycle once; moving to the first interval runs any warm-up
            // before the first step.
            Magic_SetLoopMode(id, 0);
            Magic_EmitterToInterval1(id, 1.0f, nullptr);
            int ms = 0;
            int peak = 0;
            // Steps of 16 ms, capped at 10 seconds so an effect that never ends cannot hang the
            // test; the check below then demands it ended within 5.
            while (ms < 10000 && Magic_Update(id, 16)) {
                ms += 16;
                peak = std::max(peak, Magic_GetParticleCount(id));
            }
            EXPECT_LT(ms, 5000) << name;
            // A peak above zero keeps an effect that emits nothing from passing just because it
            // ended at once.
            EXPECT_GT(peak, 0) << name;
        }
    }
    // At least two files, so a wrong or empty folder fails rather than passing with no effects
    // checked.
    EXPECT_GE(files, 2);
    for (const char* owned : {"HintGlow", "glowHintEffect", "puff"}) EXPECT_TRUE(names.count(owned)) << owned;
    Magic_DestroyAll();
}
