// The demo's content tools, run as the build runs them: strtable's files are read back with the game's string
// table reader, imagemaker's pictures are loaded by the engine and probed, mediamaker's music is played by the
// game's mixer, and faulty sources are refused with the line of the fault.

#include "support/EngineFixture.h"
#include "support/TempDir.h"

#include "media/StringTable.h"
#include "media/VideoDecoder.h"
#include "platform/engine/AudioMixer.h"
#include "tests/platform/engine/TestSounds.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

struct ToolRun {
    int status = -1;
    std::string errors;
};

// Runs a tool with its arguments and collects its exit status and what it wrote to stderr.
ToolRun RunTool(const std::string& tool, const std::string& arguments, const TempDir& dir) {
    const std::string log = (dir.Path() / "stderr.txt").string();
    const std::string command = std::string(TOOLS_BINARY_DIR) + "/" + tool + "/" + tool + " " + arguments + " 2>" + log;
    ToolRun run;
    const int raw = std::system(command.c_str());
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream in(log);
    std::ostringstream text;
    text << in.rdbuf();
    run.errors = text.str();
    return run;
}

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// A sound looped on the game's mixer, as the music plays: `rounds` times its length of output frames (stereo, at
// the mixer's rate); `length` is set to the frames of one round. Empty when the mixer does not take the file.
std::vector<float> PlayLooped(const std::vector<std::uint8_t>& ogg, int rounds, std::size_t& length) {
    AudioMixer mixer;
    const std::uint32_t sound = mixer.Load(ogg, true);
    const std::uint32_t channel = sound ? mixer.Play(sound, AudioMixer::GROUP_EFFECT, 100, 0, 1.0f, true, false) : 0;
    if (!channel) return {};
    length = static_cast<std::size_t>(std::lround(mixer.GetLength(channel) * AudioMixer::RATE));
    std::vector<float> out(length * static_cast<std::size_t>(rounds) * 2);
    mixer.Mix(out.data(), static_cast<int>(length) * rounds);
    return out;
}

class ContentToolsTest : public RecordingEngineTest {
protected:
    void SetUp() override {
        RecordingEngineTest::SetUp();
        engine->SetProgramFolder(dir.Str() + "/");
    }
    TempDir dir;
};

} // namespace

TEST_F(ContentToolsTest, StringTableToolWritesWhatTheGameReads) {
    // Written without its header and with LF line ends, as an editor keeps it.
    const std::string source = "; greetings\n"
                               "Hello = \"Hello, world\"\n"
                               "Accents = \"Caf\xC3\xA9 \xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82\"\n"
                               "Lines = \"one\\ntwo \\\"quoted\\\"\"\n"
                               "Wrapped = \"first part\n   second part\"\n"
                               "Astral = \"\xF0\x9F\x94\xA6\"\n";
    dir.Write("src.txt", source);
    const ToolRun run = RunTool("strtable", dir.Str() + "/src.txt " + dir.Str() + "/out.txt", dir);
    ASSERT_EQ(run.status, 0) << run.errors;

    StringTable table("out.txt");
    EXPECT_TRUE(engine->LogLines().empty());
    EXPECT_EQ(table.Size(), 5u);
    const auto value = [&](const wchar_t* key) {
        const wchar_t* v = table.GetString(key);
        return v ? std::wstring(v) : std::wstring(L"<missing>");
    };
    EXPECT_EQ(value(L"Hello"), L"Hello, world");
    EXPECT_EQ(value(L"Accents"), L"Caf\u00E9 \u041F\u0440\u0438\u0432\u0435\u0442");
    EXPECT_EQ(value(L"Lines"), L"one\ntwo \"quoted\"");
    EXPECT_EQ(value(L"Wrapped"), L"first part second part");
    // A character beyond the 16-bit range becomes its two UTF-16 code units.
    EXPECT_EQ(value(L"Astral"), (std::wstring{wchar_t(0xD83D), wchar_t(0xDD26)}));

    // The file begins with the byte-order mark and the header line ending in CR LF.
    std::ifstream in(dir.Path() / "out.txt", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GE(bytes.size(), 38u);
    EXPECT_EQ(bytes.substr(0, 2), std::string("\xFF\xFE"));
    std::string header;
    for (std::size_t i = 2; i < 38; i += 2) header.push_back(bytes[i]);
    EXPECT_EQ(header, "[HGESTRINGTABLE]\r\n");
}

TEST_F(ContentToolsTest, StringTableToolRefusesFaultySourcesWithTheirLine) {
    struct Case {
        const char* source;
        const char* message; // expected in the error output
    };
    const Case cases[] = {
        {"[HGESTRINGTABLE]\nA = \"a\"\nB \"b\"\n", "line 3: '=' expected"},
        {"A = \"a\"\nB = b\n", "line 2: a quoted value expected"},
        {"A = \"open\nB = \"b\"\n", "line 2: '=' expected after b"}, // the value ends at B's first quote
        {"A = \"a\"\nB = \"never closed\n", "line 2: the value of B is not closed"},
        {"A = \"caf\xE9\"\n", "line 1: not UTF-8"},
        {"A = \"a\"\n\n\xC0\xAF = \"overlong\"\n", "line 3: not UTF-8"},
        {"ThisNameIsFarLongerThanTheSixtyFourCharactersThatTheGameKeepsOfAName = \"x\"\n", "longer than 64"},
        {"[HGESTRINGTABLE] A = \"a\"\n", "line 1: the header must stand alone"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        dir.Write("bad.txt", c.source);
        std::filesystem::remove(dir.Path() / "bad.out");
        const ToolRun run = RunTool("strtable", dir.Str() + "/bad.txt " + dir.Str() + "/bad.out", dir);
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
        EXPECT_FALSE(std::filesystem::exists(dir.Path() / "bad.out"));
    }
    // A name defined twice is a warning only; the game takes the later value.
    dir.Write("twice.txt", "A = \"first\"\nA = \"second\"\n");
    const ToolRun run = RunTool("strtable", dir.Str() + "/twice.txt " + dir.Str() + "/twice.out", dir);
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.errors.find("line 2: A is defined again"), std::string::npos) << run.errors;
    StringTable table("twice.out");
    ASSERT_NE(table.GetString(L"A"), nullptr);
    EXPECT_EQ(std::wstring(table.GetString(L"A")), L"second");
}

TEST_F(ContentToolsTest, ImageMakerPaintsShapesGradientsAndFrames) {
    const std::string description = "# a test card\n"
                                    "image card.png 40 20\n"
                                    "rect 0 0 20 20 ff0000\n"
                                    "rect 20 0 20 20 0000ff80\n"
                                    "image sub/fade 10 10\n"
                                    "fill 000000/ffffff\n"
                                    "image frames.png 16 16 4\n"
                                    "animate shift 12\n"
                                    "rect 0 0 4 16 00ff00\n";
    dir.Write("art.txt", description);
    const ToolRun run = RunTool("imagemaker", dir.Str() + "/art.txt " + dir.Str(), dir);
    ASSERT_EQ(run.status, 0) << run.errors;

    const auto pixel = [&](const char* file, int x, int y) {
        HTEXTURE tex = engine->Texture_Load(file, 0, false);
        EXPECT_NE(tex, 0u) << file;
        if (!tex) return 0u;
        std::uint32_t* pixels = engine->Texture_Lock(tex, true);
        const std::uint32_t value = pixels[y * engine->Texture_GetWidth(tex) + x];
        engine->Texture_Unlock(tex);
        engine->Texture_Free(tex);
        return value;
    };
    // Solid and half-transparent halves (ARGB).
    EXPECT_EQ(pixel("card.png", 5, 10), 0xFFFF0000u);
    EXPECT_EQ(pixel("card.png", 30, 10), 0x800000FFu);
    // A picture written without an extension (as the bag's item pictures are) loads all the same; the vertical
    // gradient runs from black at the top to white at the bottom.
    const std::uint32_t top = pixel("sub/fade", 5, 0), bottom = pixel("sub/fade", 5, 9);
    EXPECT_LT(top & 0xFF, 0x20u);
    EXPECT_GT(bottom & 0xFF, 0xE0u);
    // Four frames side by side, the bar moving right by 12 pixels over them: 4 pixels per frame.
    EXPECT_EQ(engine->Texture_GetWidth(engine->Texture_Load("frames.png", 0, false)), 64);
    for (int frame = 0; frame < 4; ++frame) {
        SCOPED_TRACE(frame);
        const int bar = frame * 16 + frame * 4; // the bar's left edge in the file
        EXPECT_EQ(pixel("frames.png", bar + 1, 8), 0xFF00FF00u);
        EXPECT_EQ(pixel("frames.png", frame == 0 ? bar + 6 : bar - 2, 8) >> 24, 0u);
    }
}

// A label written with the text statement: its ink lies where the alignment puts it, in the paint's colour, and
// nowhere else.
TEST_F(ContentToolsTest, ImageMakerWritesAlignedText) {
    dir.Write("words.txt", "image words.png 200 40\n"
                           "text 100 20 24 centre 102030 sans-bold HELLO\n"
                           "image right.png 200 40\n"
                           "text 190 20 24 right ffffff serif LANTERN LIT\n");
    const ToolRun run = RunTool("imagemaker", dir.Str() + "/words.txt " + dir.Str(), dir);
    ASSERT_EQ(run.status, 0) << run.errors;
    struct Case {
        const char* file;
        int expectLeft, expectRight; // where the ink's columns should begin and end, give or take 30 pixels
        std::uint32_t colour;
    };
    const Case cases[] = {{"words.png", 55, 145, 0xFF102030u}, {"right.png", 40, 190, 0xFFFFFFFFu}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        HTEXTURE tex = engine->Texture_Load(c.file, 0, false);
        ASSERT_NE(tex, 0u);
        const std::uint32_t* pixels = engine->Texture_Lock(tex, true);
        int left = 200, right = -1, top = 40, bottom = -1, solid = 0;
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 200; ++x) {
                const std::uint32_t p = pixels[y * 200 + x];
                if ((p >> 24) == 0) continue;
                left = std::min(left, x), right = std::max(right, x), top = std::min(top, y);
                bottom = std::max(bottom, y);
                solid += p == c.colour;
            }
        }
        engine->Texture_Unlock(tex);
        engine->Texture_Free(tex);
        EXPECT_NEAR(left, c.expectLeft, 30);
        EXPECT_NEAR(right, c.expectRight, 12);
        EXPECT_GT(solid, 40) << "the letters' middles are solid ink";
        // Capitals 24 pixels high have about 17 pixels of height, centred on the middle line.
        EXPECT_NEAR((top + bottom) / 2.0, 20.0, 3.0);
        EXPECT_NEAR(bottom - top, 17, 4);
    }
}

// Pictures laid over others with the picture statement, as the guide's pictures are made: centred where asked,
// scaled, cut to a strip's first frame, in every frame of the picture that takes them, over what is drawn before.
TEST_F(ContentToolsTest, ImageMakerLaysPicturesOverOthers) {
    dir.Write("laid.txt", "image base.png 20 10\n"
                          "rect 0 0 10 10 ff0000\n"
                          "rect 10 0 10 10 0000ff\n"
                          "image laid.png 40 40\n"
                          "fill 00ff00\n"
                          "picture base.png 20 20\n"
                          "picture base.png 10 35 0.5\n"
                          "image strip.png 10 10 2\n"
                          "picture base.png 5 5 1 10 10\n");
    const ToolRun run = RunTool("imagemaker", dir.Str() + "/laid.txt " + dir.Str(), dir);
    ASSERT_EQ(run.status, 0) << run.errors;
    struct Probe {
        const char* file;
        int x, y;
        std::uint32_t colour;
    };
    constexpr std::uint32_t RED = 0xFFFF0000u, BLUE = 0xFF0000FFu, GREEN = 0xFF00FF00u;
    const Probe probes[] = {
        {"laid.png", 5, 5, GREEN},  {"laid.png", 11, 16, RED},  {"laid.png", 19, 24, RED},
        {"laid.png", 21, 16, BLUE}, {"laid.png", 29, 24, BLUE}, {"laid.png", 31, 20, GREEN},
        {"laid.png", 20, 13, GREEN}, // above it
        {"laid.png", 6, 35, RED},   {"laid.png", 13, 35, BLUE}, {"laid.png", 3, 35, GREEN}, {"laid.png", 17, 35, GREEN},
        {"laid.png", 10, 31, GREEN}, // the half-size copy is 5 pixels high
        {"strip.png", 5, 5, RED},   {"strip.png", 15, 5, RED}, // the strip's first frame in both frames
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(std::string(p.file) + " at " + std::to_string(p.x) + ", " + std::to_string(p.y));
        HTEXTURE tex = engine->Texture_Load(p.file, 0, false);
        ASSERT_NE(tex, 0u);
        const std::uint32_t* pixels = engine->Texture_Lock(tex, true);
        const std::uint32_t value = pixels[p.y * engine->Texture_GetWidth(tex) + p.x];
        engine->Texture_Unlock(tex);
        engine->Texture_Free(tex);
        EXPECT_EQ(value, p.colour) << std::hex << value;
    }
}

// A clip made of an animated picture's frames: each frame shows the picture (two colours side by side, not one
// flat colour), and the frames follow the strip's order.
TEST_F(ContentToolsTest, MediaMakerMakesAClipOfAPictureStrip) {
    dir.Write("strip.txt", "image strip.png 32 16 2\n"
                           "fill 0000ff\n"
                           "animate shift 16\n"
                           "rect 0 0 16 16 ff0000\n");
    ASSERT_EQ(RunTool("imagemaker", dir.Str() + "/strip.txt " + dir.Str(), dir).status, 0);
    const ToolRun run = RunTool("mediamaker", "clip " + dir.Str() + "/strip.ogv --strips " + dir.Str() +
                                                  "/strip.png --size 32x16 --fps 10/1", dir);
    ASSERT_EQ(run.status, 0) << run.errors;

    std::ifstream in(dir.Path() / "strip.ogv", std::ios::binary);
    VideoDecoder decoder(std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {}));
    ASSERT_TRUE(decoder.ReadHeaders());
    ASSERT_EQ(decoder.GetPictureWidth(), 32);
    const HTEXTURE tex = engine->Texture_Create(32, 16);
    const auto isRed = [](std::uint32_t p) { return ((p >> 16) & 0xFF) > 200 && (p & 0xFF) < 60; };
    const auto isBlue = [](std::uint32_t p) { return ((p >> 16) & 0xFF) < 60 && (p & 0xFF) > 200; };
    const struct {
        float clock;
        bool redOnTheLeft;
    } frames[] = {{0.02f, true}, {0.12f, false}};
    for (const auto& frame : frames) {
        SCOPED_TRACE(frame.clock);
        ASSERT_TRUE(decoder.Decode(frame.clock, tex));
        const std::uint32_t* pixels = engine->Texture_Lock(tex, true);
        const std::uint32_t left = pixels[8 * engine->Texture_GetWidth(tex) + 4];
        const std::uint32_t right = pixels[8 * engine->Texture_GetWidth(tex) + 27];
        engine->Texture_Unlock(tex);
        EXPECT_TRUE(frame.redOnTheLeft ? isRed(left) : isBlue(left)) << std::hex << left;
        EXPECT_TRUE(frame.redOnTheLeft ? isBlue(right) : isRed(right)) << std::hex << right;
    }
    engine->Texture_Free(tex);

    // A strip that is not a row of whole frames of the clip's size is refused.
    const ToolRun odd = RunTool("mediamaker", "clip " + dir.Str() + "/odd.ogv --strips " + dir.Str() +
                                                  "/strip.png --size 24x16", dir);
    EXPECT_EQ(odd.status, 1);
    EXPECT_NE(odd.errors.find("is not a row of 24 x 16 frames"), std::string::npos) << odd.errors;
}

// A melody made as music that loops: its last note rings on to the end and into the start, where a melody made as a
// sound fades out before its end. A flag that is neither 0 nor 1 is refused.
TEST_F(ContentToolsTest, MediaMakerMakesMusicWhoseEndFlowsIntoItsStart) {
    using testsounds::Rms;
    constexpr std::size_t TAIL = AudioMixer::RATE / 50; // the last 20 ms
    for (const bool loop : {false, true}) {
        SCOPED_TRACE(loop ? "a loop" : "a sound");
        const std::string out = dir.Str() + (loop ? "/loop.ogg" : "/sound.ogg");
        const ToolRun run = RunTool("mediamaker", "tone " + out + " --rate 22050 --amplitude 0.25 --notes " +
                                                      "440:0.5,660:0.5 --loop " + (loop ? "1" : "0"), dir);
        ASSERT_EQ(run.status, 0) << run.errors;
        std::size_t length = 0;
        const std::vector<float> played = PlayLooped(ReadBytes(out), 1, length);
        ASSERT_EQ(length, static_cast<std::size_t>(AudioMixer::RATE)) << "a second of notes, no more";
        const double level = Rms(played, 0, 0, length), end = Rms(played, 0, length - TAIL, length);
        if (loop)
            EXPECT_GT(end, 0.8 * level) << "the last note holds to the end";
        else
            EXPECT_LT(end, 0.1 * level) << "the last note has faded out";
    }
    const ToolRun bad = RunTool("mediamaker", "tone " + dir.Str() + "/bad.ogg --notes 440:0.5 --loop 2", dir);
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.errors.find("bad option --loop 2"), std::string::npos) << bad.errors;
}

// Every music track of the demo, looped by the game's mixer, starts again without a pause: the last and the first
// quarter second are each at least a fifth of the track's own level, and so is every 20 ms around the join.
TEST_F(ContentToolsTest, TheDemosMusicLoopsWithoutAPause) {
    using testsounds::Rms;
    constexpr std::size_t QUARTER = AudioMixer::RATE / 4, WINDOW = AudioMixer::RATE / 50;
    for (const char* track : {"menuLoop", "comics", "workshop", "harbour", "finale"}) {
        SCOPED_TRACE(track);
        std::size_t length = 0;
        const auto path = std::filesystem::path(DEMO_PACK_TREE) / "data/sounds/music" / (std::string(track) + ".ogg");
        const std::vector<float> played = PlayLooped(ReadBytes(path), 2, length);
        ASSERT_GT(length, 4 * QUARTER) << path;
        const double level = Rms(played, 0, 0, length);
        const double end = Rms(played, 0, length - QUARTER, length);
        const double start = Rms(played, 0, length, length + QUARTER); // the second round's start, after the join
        std::printf("[ music    ] %-8s %.2f s, level %.4f, last quarter %.4f (%.2f), first quarter %.4f (%.2f)\n",
                    track, static_cast<double>(length) / AudioMixer::RATE, level, end, end / level, start,
                    start / level);
        EXPECT_GE(end, level / 5);
        EXPECT_GE(start, level / 5);
        double quietest = level;
        for (std::size_t at = length - QUARTER; at < length + QUARTER; at += WINDOW)
            quietest = std::min(quietest, Rms(played, 0, at, at + WINDOW));
        EXPECT_GE(quietest, level / 5) << "the quietest 20 ms about the join";
    }
}

TEST_F(ContentToolsTest, ImageMakerRefusesFaultyDescriptionsWithTheirLine) {
    const std::pair<const char*, const char*> cases[] = {
        {"rect 0 0 1 1 ffffff\n", "line 1: a statement before the first image"},
        {"image a.png 8 8\ncircle 1 1 ffffff\n", "line 2: circle takes 3 numbers"},
        {"image a.png 8 8\n\nrect 0 0 2 2 fffffg\n", "line 3: bad paint"},
        {"image a.png 8 8\nsparkle 1\n", "line 2: unknown statement"},
        {"image a.png 0 8\n", "line 1: picture size out of range"},
        {"image ../a.png 8 8\n", "line 1: the path must stay below the output folder"},
        {"image a.png 8 8\nanimate wobble 2\n", "line 2: unknown animation"},
        {"image a.png 8 8\ntext 1 1 12 left ffffff gothic A\n", "line 2: unknown font"},
        {"image a.png 8 8\ntext 1 1 12 middle ffffff sans A\n", "line 2: a text aligns left, centre or right"},
        {"image a.png 8 8\ntext 1 1 2 left ffffff sans A\n", "line 2: a text is 4 to 256 pixels high"},
        {"image a.png 8 8\ntext 1 1 12 left ffffff sans\n", "line 2: text X Y SIZE ALIGN"},
        {"image a.png 8 8\npicture b.png 1\n", "line 2: picture <path> CX CY [SCALE [W H]] expected"},
        {"image a.png 8 8\npicture b.png 1 1 1 4\n", "line 2: picture <path> CX CY [SCALE [W H]] expected"},
        {"image a.png 8 8\npicture ../b.png 1 1\n", "line 2: the path must stay below the output folder"},
        {"image a.png 8 8\npicture b.png 1 1 0\n", "line 2: picture place, scale or size out of range"},
        {"image a.png 8 8\npicture b.png 1 1 1 0 4\n", "line 2: picture place, scale or size out of range"},
        {"image a.png 8 8\n\npicture missing.png 1 1\n", "line 3: cannot read picture missing.png"},
    };
    for (const auto& [text, message] : cases) {
        SCOPED_TRACE(text);
        dir.Write("bad.txt", text);
        const ToolRun run = RunTool("imagemaker", dir.Str() + "/bad.txt " + dir.Str() + "/out", dir);
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.errors.find(message), std::string::npos) << run.errors;
        EXPECT_FALSE(std::filesystem::exists(dir.Path() / "out" / "a.png"));
    }
}
