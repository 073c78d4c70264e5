/*
 * These tests check the .ptc text parser against the demo files, against hand-made malformed
 * inputs with the error text each must produce, and against its depth, layer and size limits. A
 * fuzz test then sends truncated and randomly edited copies of the demo files through the whole
 * Magic_* call sequence: open, find, load, build atlases, drain atlas changes, update, render and
 * unload. It checks only that nothing crashes or runs too long, and that the particle count stays
 * bounded. Magic_DestroyAll brackets that run because the library keeps global state between
 * calls.
 */
#include "platform/particles/Magic.h"
#include "platform/particles/PtcParser.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

using namespace particles;

namespace {

// Resolves the name against the demo data folder next to TEST_SOURCE_DIR and returns the file's
// bytes unchanged.
std::string ReadDemo(const std::string& name) {
    std::ifstream in(std::string(TEST_SOURCE_DIR) + "/../demo/data/particles/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

TEST(PtcParser, ReadsFoldersEmittersAndLayersInFileOrder) {
    PtcParser parser;
    // The third argument is the identity given to the first emitter, puff. campFire, the first
    // emitter inside the third entry's folder, is expected to get 9.
    const auto file = parser.Parse(ReadDemo("effects.ptc"), "/data/particles/effects.ptc", 7);
    ASSERT_NE(file, nullptr) << parser.Error();
    ASSERT_EQ(file->root.entries.size(), 3u);
    EXPECT_FALSE(file->root.entries[0].isFolder);
    EXPECT_EQ(file->root.entries[0].Name(), "puff");
    EXPECT_EQ(file->root.entries[0].emitter->identity, 7);
    ASSERT_TRUE(file->root.entries[2].isFolder);
    const auto& fire = *file->root.entries[2].folder->entries[0].emitter;
    EXPECT_EQ(fire.name, "campFire");
    EXPECT_EQ(fire.identity, 9);
    EXPECT_TRUE(fire.loop);
    EXPECT_FLOAT_EQ(fire.warmupMs, 1500);
    ASSERT_EQ(fire.layers.size(), 3u);
    // The image path is expected in full form, under the folder of the .ptc path passed to Parse.
    EXPECT_EQ(fire.layers[1].imagePath, "/data/particles/textures/ember.png");
    EXPECT_EQ(fire.layers[2].blend, Blend::ALPHA);
    EXPECT_EQ(fire.layers[0].shape, Shape::LINE);
    EXPECT_EQ(fire.layers[0].colors.size(), 3u);
    EXPECT_TRUE(file->hasTextures);
    EXPECT_EQ(file->emitterCount, 3);
}

TEST(PtcParser, QuotedNamesCommentsAndByteOrderMark) {
    PtcParser parser;
    // The byte order mark is skipped, a # starts a comment even after the version number, and \"
    // inside a quoted name becomes a plain quote. The two non-ASCII bytes pass through unchanged.
    const auto file = parser.Parse("\xEF\xBB\xBFptc 1 # version\n# comment\nemitter \"a \\\"b\\\" \xC3\xA9\" {\n}\n", "x.ptc");
    ASSERT_NE(file, nullptr) << parser.Error();
    EXPECT_EQ(file->root.entries[0].Name(), "a \"b\" \xC3\xA9");
}

TEST(PtcParser, RefusesMalformedFilesWithTheLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"", "empty file"},
        {"ptc 2\n", "must start with"},
        {"emitter \"a\" {\n}\n", "must start with"},
        {"ptc 1\nemitter \"a\" {\n", "not closed"},
        {"ptc 1\n}\n", "without an open block"},
        {"ptc 1\nemitter \"a\" {\n duration 0\n}\n", "line 3"},
        {"ptc 1\nemitter \"a\" {\n duration abc\n}\n", "not a number"},
        {"ptc 1\nemitter \"a\" {\n duration nan\n}\n", "not a number"},
        {"ptc 1\nemitter \"a\" {\n duration 1e40\n}\n", "not a number"},
        {"ptc 1\nemitter \"a\" {\n loop 2\n}\n", "outside"},
        {"ptc 1\nemitter \"a\" {\n loop 0.5\n}\n", "0 or 1"},
        {"ptc 1\nemitter \"a\" {\n bogus 1\n}\n", "unknown emitter word"},
        {"ptc 1\nemitter \"a\" {\n layer {\n life 500 100\n }\n}\n", "outside"},
        {"ptc 1\nemitter \"a\" {\n layer {\n image \"../secret.png\"\n }\n}\n", "inside"},
        {"ptc 1\nemitter \"a\" {\n layer {\n image \"/etc/x.png\"\n }\n}\n", "bad image"},
        {"ptc 1\nemitter \"a\" {\n layer {\n image \"x.bmp\"\n }\n}\n", "PNG"},
        {"ptc 1\nemitter \"a\" {\n layer {\n image \"@nope\"\n }\n}\n", "built-in"},
        {"ptc 1\nemitter \"a\" {\n layer {\n size 0.5 1\n size 0.2 1\n }\n}\n", "in order"},
        {"ptc 1\nemitter \"a\" {\n layer {\n shape hexagon\n }\n}\n", "unknown shape"},
        {"ptc 1\nemitter \"a\" {\n layer {\n frames 2.5\n }\n}\n", "whole number"},
        {"ptc 1\nemitter \"a\" {\n warmup 500\n duration 400\n}\n", "warm-up"},
        {"ptc 1\nemitter \"unterminated {\n}\n", "unterminated"},
        {"ptc 1\nemitter \"\" {\n}\n", "1 to 255"},
        {"ptc 1\nemitter \"a\"\n}\n", "must end with"},
        {"ptc 1\nptc 1\n", "outside an emitter"},
        {"ptc 1\nemitter a\x01" "b {\n}\n", "control character"},
    };
    // A fresh parser for each case keeps an earlier case's error from satisfying a later check.
    for (const Case& c : cases) {
        PtcParser parser;
        EXPECT_EQ(parser.Parse(c.text, "x.ptc"), nullptr) << c.text;
        EXPECT_NE(parser.Error().find(c.error), std::string::npos) << c.text << " -> " << parser.Error();
    }
}

TEST(PtcParser, RefusesExcessOfLimits) {
    std::string deep = "ptc 1\n";
    // The loop opens PTC_MAX_DEPTH + 1 folders and closes none. The "too deep" message must
    // therefore be reported before the file's end would give "not closed".
    for (int i = 0; i <= PTC_MAX_DEPTH; ++i) deep += "folder \"f\" {\n";
    PtcParser parser;
    EXPECT_EQ(parser.Parse(deep, "x.ptc"), nullptr);
    EXPECT_NE(parser.Error().find("too deep"), std::string::npos);

    std::string layers = "ptc 1\nemitter \"a\" {\n";
    // This builds one layer more than PTC_MAX_LAYERS. The same parser is reused, so Error() must
    // describe the latest Parse, not the depth failure.
    for (int i = 0; i <= PTC_MAX_LAYERS; ++i) layers += "layer {\n}\n";
    EXPECT_EQ(parser.Parse(layers + "}\n", "x.ptc"), nullptr);
    EXPECT_NE(parser.Error().find("too many layers"), std::string::npos);

    // One byte over the size limit, made only of comment characters, so only the size can be
    // refused. The next call builds a 7-byte string that keeps a zero byte after the header.
    EXPECT_EQ(parser.Parse(std::string(PTC_MAX_FILE_BYTES + 1, '#'), "x.ptc"), nullptr);
    EXPECT_EQ(parser.Parse(std::string("ptc 1\n\0", 7), "x.ptc"), nullptr);
}

// Every prefix of the example files and many randomly garbled copies go through the whole library: opened,
// walked, loaded, advanced, drawn. None may crash, hang or exceed the particle limits.
TEST(PtcFuzz, TruncatedAndGarbledFilesNeverCrashOrHang) {
    // Clears any library state left by earlier tests. The same call at the end leaves nothing for
    // later ones.
    Magic_DestroyAll();
    TempDir dir;
    const std::string sources[] = {ReadDemo("effects.ptc"), ReadDemo("hints.ptc")};
    // The fixed seed gives the same garbled inputs on every run, so a failure can be reproduced.
    std::mt19937 random(1234);
    std::vector<std::string> inputs;
    for (const std::string& s : sources) {
        // Prefixes are taken every 7 bytes, starting with the empty file.
        for (std::size_t cut = 0; cut < s.size(); cut += 7) inputs.push_back(s.substr(0, cut));
        for (int k = 0; k < 150; ++k) {
            std::string g = s;
            // Each copy gets 1 to 8 edits, one of four kinds each: overwrite a byte with any
            // value, erase 1 to 20 bytes, insert 1 to 4 copies of one syntax character, or
            // duplicate up to 40 bytes taken from elsewhere in the text.
            const int edits = 1 + static_cast<int>(random() % 8);
            for (int e = 0; e < edits; ++e) {
                // The modulo needs a non-empty string, which is why an edit that empties g resets
                // it to "x".
                const std::size_t at = random() % g.size();
                switch (random() % 4) {
                case 0: g[at] = static_cast<char>(random() % 256); break;
                case 1: g.erase(at, 1 + random() % 20); break;
                case 2: g.insert(at, std::string(1 + random() % 4, "{}\"#9-e. \n"[random() % 10])); break;
                default: g.insert(at, g.substr(random() % g.size(), 1 + random() % 40)); break;
                }
                if (g.empty()) g = "x";
            }
            inputs.push_back(g);
        }
    }
    const auto start = std::chrono::steady_clock::now();
    int opened = 0;
    for (const std::string& input : inputs) {
        const std::string path = dir.Write("fuzz.ptc", input);
        const HM_FILE file = Magic_OpenFile(path.c_str());
        // A handle of zero or below means the open was refused. Each refusal must still leave an
        // error text.
        if (file <= 0) {
            EXPECT_STRNE(Magic_GetLastError(), "");
            continue;
        }
        ++opened;
        std::vector<HM_EMITTER> ids;
        MAGIC_FIND_DATA find;
        // The search visits emitters and folders, but only emitters are loaded.
        for (const char* name = Magic_FindFirst(file, &find, MAGIC_EMITTER | MAGIC_FOLDER); name;
             name = Magic_FindNext(file, &find))
            if (find.type == MAGIC_EMITTER) ids.push_back(Magic_LoadEmitter(file, name));
        Magic_CreateAtlasesForEmitters(256, 256, static_cast<int>(ids.size()), ids.data(), 1, 0.1f);
        MAGIC_CHANGE_ATLAS change;
        // The guard stops draining after 1000 changes, so a change stream that never ends cannot
        // hang the test.
        for (int guard = 0; guard < 1000 && Magic_GetNextAtlasChange(&change) == MAGIC_SUCCESS; ++guard) {
        }
        for (HM_EMITTER id : ids) {
            Magic_EmitterToInterval1(id, 1.0f, nullptr);
            // The steps include a huge 1e9 and a negative -5 among normal ones. The count must
            // stay at or below 16384 after all of them.
            for (double step : {16.0, 1e9, -5.0, 0.01, 33.0}) Magic_Update(id, step);
            EXPECT_LE(Magic_GetParticleCount(id), 16384);
            MAGIC_RENDERING list;
            Magic_CreateFirstRenderedParticlesList(id, &list);
            MAGIC_PARTICLE_VERTEXES v;
            // Each list's vertices are drained before asking for the next list. Rendering ends
            // when a list comes back with count 0.
            while (list.count > 0) {
                while (Magic_GetNextParticleVertexes(&v)) {
                }
                Magic_CreateNextRenderedParticlesList(&list);
            }
            Magic_UnloadEmitter(id);
        }
        Magic_CloseAllFiles();
    }
    // Prefixes that stop after whole blocks are expected to open, so at least one input must
    // succeed.
    EXPECT_GT(opened, 0); // the intact prefixes of whole blocks still open
    // Sixty seconds for the whole run is the hang check.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
    Magic_DestroyAll();
}
