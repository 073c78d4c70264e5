/*
 * Tests of the resource script pipeline. ResourceScriptTokenizer turns text into typed tokens, and
 * ResourceManager parses scripts into descriptors found by kind and name. Its getters build
 * sprites, animations, fonts, textures and other objects once, then return the same object on
 * later requests. Problems go to the engine log as 'script, line N: message'. A missing resource
 * adds a line naming the scripts searched and, through a ResourceRequester scope open on the
 * current thread, the file that asked. PictureFilesUsedBy collects the picture files behind what a
 * callback takes.
 */
#include "support/EngineFixture.h"
#include "support/StringTableFile.h"
#include "support/TempDir.h"
#include "support/TestFiles.h"

#include "media/Animation.h"
#include "media/DistortionMesh.h"
#include "media/Font.h"
#include "media/ResDesc.h"
#include "media/ResourceManager.h"
#include "media/ResourceRequester.h"
#include "media/ResourceScriptTokenizer.h"
#include "media/Sprite.h"
#include "media/StringTable.h"

#include <climits>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using ResourceScriptTest = RecordingEngineTest;

// A fixture script whose errors and surviving declarations several tests check.
constexpr const char* MESSAGES_SCRIPT = "media/fixtures/parser_messages.res";

// Reads tokens until END and pairs each token's type with its text.
std::vector<std::pair<int, std::string>> Tokens(const char* text) {
    ResourceScriptTokenizer tz("t", text);
    std::vector<std::pair<int, std::string>> out;
    while (tz.GetToken() != tok::END) out.emplace_back(tz.Type(), tz.Text());
    return out;
}

// Cases traced. 'sprite1' gives the keyword sprite, then the number 1. '00FF00FF', which starts
// with a digit, splits into two strings, while 'FFFF0000' stays one. 'Includes' gives the keyword
// Include, then the string 's'.
TEST_F(ResourceScriptTest, KeywordsMatchAsPrefixesAndNumbersSplitAtHexLetters) {
    using T = std::vector<std::pair<int, std::string>>;
    struct Case {
        const char* text;
        T tokens;
    } cases[] = {
        {"sprite1", {{tok::PAR_SPRITE, "sprite"}, {tok::NUMBER, "1"}}},
        {"00FF00FF", {{tok::STRING, "00FF"}, {tok::STRING, "00FF"}}},
        {"FFFF0000", {{tok::STRING, "FFFF0000"}}},
        {"ALPHABLEND ALPHAADD ALPHA", {{tok::CON_ALPHABLEND, "ALPHABLEND"}, {tok::CON_ALPHAADD, "ALPHAADD"},
                                        {tok::CON_ALPHA, "ALPHA"}}},
        {"x=-1.5,2:{}", {{tok::STRING, "x"}, {tok::EQUALS, "="}, {tok::NUMBER, "-1.5"}, {tok::SEPARATOR, ","},
                         {tok::NUMBER, "2"}, {tok::BASED, ":"}, {tok::OPENBLOCK, "{"}, {tok::CLOSEBLOCK, "}"}}},
        {"\"two words\" ; comment = x\n truex", {{tok::STRING, "two words"}, {tok::BOOL, "true"}, {tok::STRING, "x"}}},
        {"\"open\nnext", {{tok::STRING, "open"}, {tok::STRING, "next"}}},
        {"delay originWidth Includes", {{tok::PAR_DELAY, "delay"}, {tok::PAR_ORIGINWIDTH, "originWidth"},
                                         {tok::INCLUDE, "Include"}, {tok::STRING, "s"}}},
    };
    // The cases also show that ';' skips to the end of the line, that a quote left open ends at
    // the line break, and that ALPHA matches only where the longer ALPHABLEND and ALPHAADD do not.
    for (const Case& c : cases) EXPECT_EQ(Tokens(c.text), c.tokens) << c.text;

    // A token over 127 characters is cut and still read whole.
    const std::string longWord(300, 'w');
    const T cut = Tokens((longWord + " next").c_str());
    ASSERT_EQ(cut.size(), 2u);
    EXPECT_EQ(cut[0].second, std::string(127, 'w'));
    EXPECT_EQ(cut[1].second, "next");
}

TEST_F(ResourceScriptTest, ValueConversionsAndLineNumbers) {
    struct Case {
        const char* text;
        std::uint32_t hex;
    } hex[] = {{"FFFF0000", 0xFFFF0000}, {"ff00aa11", 0xFF00AA11}, {"00FF", 0x00FF}, {"ZZ", 0xFF}, {"12", 0x12}};
    for (const Case& c : hex) {
        ResourceScriptTokenizer tz("t", c.text);
        tz.GetToken();
        EXPECT_EQ(tz.TokenAsHex(), c.hex) << c.text;
    }
    // Whole numbers past the int range are held at its ends.
    const struct {
        const char* text;
        int value;
    } whole[] = {{"99999999999", INT_MAX}, {"-99999999999", INT_MIN}, {"-7", -7}, {"x", 0}};
    for (const auto& c : whole) {
        ResourceScriptTokenizer tz("t", c.text);
        tz.GetToken();
        EXPECT_EQ(tz.TokenAsInt(), c.value) << c.text;
    }
    ResourceScriptTokenizer tz("name.res", "\n\n  True 12.5abc\r\n; c\n\"quoted\nthing\"");
    tz.GetToken();
    EXPECT_TRUE(tz.TokenAsBool());
    EXPECT_EQ(tz.Line(), 3);
    tz.GetToken();
    // The same token reads as 12.5 as a float and as 12 as an int.
    EXPECT_FLOAT_EQ(tz.TokenAsFloat(), 12.5f);
    EXPECT_EQ(tz.TokenAsInt(), 12);
    tz.GetToken();
    EXPECT_EQ(std::string(tz.Text()), "quoted");
    EXPECT_EQ(tz.Line(), 5);
    // PutBack makes the next GetToken hand out the same token again.
    tz.PutBack();
    tz.GetToken();
    EXPECT_EQ(std::string(tz.Text()), "quoted");
    tz.GetToken();
    tz.GetToken();
    EXPECT_EQ(tz.Type(), tok::END);
    // PostError puts the file name and the tokenizer's line first, then quotes the END token as
    // '<EOF>' between the two texts.
    tz.PostError("Before ", " after.");
    EXPECT_TRUE(Logged("name.res, line 5: Before '<EOF>' after.")) << engine->LogLines().back();
}

TEST_F(ResourceScriptTest, EveryParserMessageWithItsLine) {
    ResourceManager manager(MESSAGES_SCRIPT);
    const std::string s = MESSAGES_SCRIPT;
    const std::vector<std::string> expected = {
        s + ", line 2: Script '" + s + "' already has been parsed.",
        s + ", line 3: Script 'media/fixtures/missing.res' not found.",
        s + ", line 10: Unsupported value 'FOO'.",
        s + ", line 15: Resource 'base' of the same type already has been defined.",
        s + ", line 18: Base resource 'sysfont' is not defined.",
        s + ", line 19: Unrecognized resource specificator 'filename'.",
        s + ", line 20: Unsupported resource parameter '00FF'.",
        s + ", line 21: Illegal resource syntax, '1' found; '{' expected.",
        s + ", line 22: Unsupported resource parameter '='.",
        s + ", line 22: Unsupported resource parameter '='.",
        s + ", line 23: Unrecognized resource specificator 'junk'.",
        s + ", line 24: Base resource 'base' is not defined.",
        s + ", line 25: '}' missed, '<EOF>' encountered.",
    };
    EXPECT_EQ(engine->LogLines(), expected);

    // Nothing came of the Particle block, the duplicate or the split name.
    EXPECT_EQ(manager.FindDescriptor(ResKind::Particle, "sparks"), nullptr);
    EXPECT_EQ(manager.FindDescriptor(ResKind::Sprite, "sprite"), nullptr);
    EXPECT_EQ(manager.FindDescriptor(ResKind::Script, MESSAGES_SCRIPT), nullptr);

    // Declarations standing among the faulty lines keep the values read for them.
    auto* green = static_cast<RSprite*>(manager.FindDescriptor(ResKind::Sprite, "green"));
    ASSERT_NE(green, nullptr);
    EXPECT_EQ(green->sprite.color, 0x00FFu);
    EXPECT_FLOAT_EQ(green->sprite.z, 0.75f);
    auto* still = static_cast<RSprite*>(manager.FindDescriptor(ResKind::Sprite, "still"));
    ASSERT_NE(still, nullptr);
    EXPECT_EQ(still->sprite.texture, "tex");
    auto* open = static_cast<RSprite*>(manager.FindDescriptor(ResKind::Sprite, "open"));
    ASSERT_NE(open, nullptr);
    EXPECT_FLOAT_EQ(open->sprite.w, 8);
    auto* anim = static_cast<RAnimation*>(manager.FindDescriptor(ResKind::Animation, "anim"));
    ASSERT_NE(anim, nullptr);
    EXPECT_EQ(anim->sprite.texture, "");
    EXPECT_EQ(anim->frames, 4);
    EXPECT_FLOAT_EQ(anim->fps, 10);
    EXPECT_EQ(anim->mode, 2);
    EXPECT_FLOAT_EQ(anim->delayFirst, 1);
    EXPECT_FLOAT_EQ(anim->delaySecond, 3);
    EXPECT_EQ(anim->originWidth, 128);
    auto* font = static_cast<RFont*>(manager.FindDescriptor(ResKind::Font, "sysfont"));
    ASSERT_NE(font, nullptr);
    EXPECT_FLOAT_EQ(font->scale, 2);
}

// A sprite is made on first request, and the same pointer is returned after. child, based on base,
// shares its texture and the checked parameters but sets its own hot spot.
TEST_F(ResourceScriptTest, SpritesInheritFromTheirBaseAndAreMadeOnceWithTheirTexture) {
    ResourceManager manager(MESSAGES_SCRIPT);
    engine->ClearLog();
    Sprite* base = manager.GetSprite("base");
    Sprite* child = manager.GetSprite("child");
    ASSERT_NE(base, nullptr);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(manager.GetSprite("base"), base);
    EXPECT_NE(base->GetTexture(), 0u);
    EXPECT_EQ(child->GetTexture(), base->GetTexture()); // one texture, loaded once
    EXPECT_EQ(engine->Texture_GetWidth(base->GetTexture()), 64);
    for (Sprite* s : {base, child}) {
        EXPECT_FLOAT_EQ(s->tx, 1);
        EXPECT_FLOAT_EQ(s->ty, 2);
        EXPECT_FLOAT_EQ(s->width, 30);
        EXPECT_FLOAT_EQ(s->height, 40);
        EXPECT_EQ(s->GetBlendMode(), 3); // COLORADD on the default 2
        EXPECT_EQ(s->GetColor(2), 0xFF00AA11u);
        EXPECT_FLOAT_EQ(s->GetZ(1), 0.25f);
        EXPECT_TRUE(s->GetFlipX());
        EXPECT_FALSE(s->GetFlipY());
        // Flipped: the top-left vertex shows the rectangle's right edge.
        EXPECT_FLOAT_EQ(s->quad.v[0].tx, 31.0f / 64.0f);
    }
    EXPECT_FLOAT_EQ(base->hotX, 5);
    EXPECT_FLOAT_EQ(base->hotY, 6);
    EXPECT_FLOAT_EQ(child->hotX, 7);
    EXPECT_FLOAT_EQ(child->hotY, 8);

    // Shared: a colour set through one request is seen through the next.
    base->SetColor(0x01020304);
    EXPECT_EQ(manager.GetSprite("base")->GetColor(0), 0x01020304u);
    EXPECT_TRUE(engine->LogLines().empty());

    // Lookups are case sensitive. GetAnimation on a sprite's name returns null without logging,
    // while the unknown sprite and font each log two lines.
    EXPECT_EQ(manager.GetSprite("BASE"), nullptr);
    EXPECT_EQ(manager.GetAnimation("base"), nullptr);
    EXPECT_EQ(manager.GetFont("nofont"), nullptr);
    const std::string where = std::string(" is not declared in ") + MESSAGES_SCRIPT;
    EXPECT_EQ(engine->LogLines(),
              (std::vector<std::string>{"Can't find resource: BASE", "Sprite 'BASE'" + where,
                                        "Can't find resource: nofont", "Font 'nofont'" + where}));

    Animation* anim = manager.GetAnimation("anim");
    ASSERT_NE(anim, nullptr);
    EXPECT_EQ(anim->GetFrames(), 4);
    EXPECT_EQ(anim->GetMode(), 2);
    // A second request returns the same Animation.
    EXPECT_EQ(manager.GetAnimation("anim"), anim);
}

// With no script, GetTexture on a file path loads it and registers a texture descriptor under that
// path, so the next request returns the same handle without logging.
TEST_F(ResourceScriptTest, TextureFallbackRegistersTheFile) {
    ResourceManager manager(nullptr);
    const char* file = "media/fixtures/picture.png";
    const HTEXTURE tex = manager.GetTexture(file);
    ASSERT_NE(tex, 0u);
    auto* desc = static_cast<RTexture*>(manager.FindDescriptor(ResKind::Texture, file));
    ASSERT_NE(desc, nullptr);
    EXPECT_EQ(desc->filename, file);
    EXPECT_EQ(manager.GetTexture(file), tex);
    EXPECT_TRUE(engine->LogLines().empty());
    // A path found nowhere logs two lines and registers nothing.
    EXPECT_EQ(manager.GetTexture("media/fixtures/nothing.png"), 0u);
    EXPECT_EQ(engine->LogLines(), (std::vector<std::string>{"Can't find resource: media/fixtures/nothing.png",
                                                            "Picture file 'media/fixtures/nothing.png' is in neither "
                                                            "the pack nor the program folder, and no resource "
                                                            "script names it"}));
    EXPECT_EQ(manager.FindDescriptor(ResKind::Texture, "media/fixtures/nothing.png"), nullptr);

    // A file that is there but refused: the failed load's line, then why (not a claim that it is undeclared), on
    // every request.
    TempDir tmp;
    tmp.Write("hostile.png", HostilePng());
    engine->SetProgramFolder(tmp.Str() + "/");
    // The refused file is asked for twice and logs the same two lines each time, since no
    // descriptor is kept for it.
    for (int request = 1; request <= 2; ++request) {
        SCOPED_TRACE(request);
        engine->ClearLog();
        EXPECT_EQ(manager.GetTexture("hostile.png"), 0u);
        EXPECT_EQ(engine->LogLines(), (std::vector<std::string>{"Can't find resource: hostile.png",
                                                                std::string("Picture hostile.png is refused: ") +
                                                                    HOSTILE_PNG_REASON}));
    }
    EXPECT_EQ(manager.FindDescriptor(ResKind::Texture, "hostile.png"), nullptr);

    // A declared texture whose file is refused: the sprite on it has no picture, and the log says why.
    ResourceManager declared(tmp.Write("hostile.res", "Texture t { filename = \"hostile.png\" }\n"
                                                      "Sprite s { texture = t rect = 0, 0, 4, 4 }\n")
                                 .c_str());
    engine->ClearLog();
    Sprite* sprite = declared.GetSprite("s");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->GetTexture(), 0u);
    EXPECT_EQ(engine->LogLines(),
              std::vector<std::string>{std::string("Picture hostile.png is refused: ") + HOSTILE_PNG_REASON});
}

// A part's Load takes the sprites it will draw: the picture files behind what is handed out meanwhile are
// noted, each once, in the order first asked for; what is taken outside, or never, is not. Nested notings give
// their files to the outer one too.
TEST_F(ResourceScriptTest, PictureFilesUsedByNamesTheFilesBehindWhatWasHandedOut) {
    TempDir dir;
    const std::string script = dir.Write("parts.res", R"(
Texture panelTex { filename = "pics/panel.png" }
Texture menuTex { filename = "pics/menu.png" }
Sprite panel { texture = panelTex rect = 0, 0, 8, 8 }
Sprite panelToo { texture = panelTex rect = 8, 0, 8, 8 }
Sprite direct { texture = "media/fixtures/picture.png" rect = 0, 0, 4, 4 }
Animation glow { texture = "pics/glow.png" rect = 0, 0, 4, 4 frames = 2 }
Sprite menu { texture = menuTex rect = 0, 0, 8, 8 }
)");
    ResourceManager manager(script.c_str());
    manager.GetSprite("menu"); // taken before: not noted
    std::vector<std::string> inner;
    // Expected order traced. direct's file comes first, then panelTex's file once, though panel
    // and panelToo both use it. missing adds nothing, and the inner call's glow file reaches the
    // outer list after panel's. Asking for panelTex itself adds nothing new.
    const std::vector<std::string> files = manager.PictureFilesUsedBy([&] {
        manager.GetSprite("direct");
        manager.GetSprite("panel");
        manager.GetSprite("panelToo");
        manager.GetSprite("missing");
        inner = manager.PictureFilesUsedBy([&] {
            manager.GetAnimation("glow");
            manager.GetSprite("panel");
        });
        manager.GetTexture("panelTex");
    });
    EXPECT_EQ(files, (std::vector<std::string>{"media/fixtures/picture.png", "pics/panel.png", "pics/glow.png"}));
    // The inner list holds panel's file again, because each noting keeps its own list.
    EXPECT_EQ(inner, (std::vector<std::string>{"pics/glow.png", "pics/panel.png"}));
    // An empty callback and a null one both give an empty list.
    EXPECT_TRUE(manager.PictureFilesUsedBy([] {}).empty());
    EXPECT_TRUE(manager.PictureFilesUsedBy(nullptr).empty());
}

// A script with no declarations logs nothing. Reading twice.res again through ChangeScript logs
// each of its names as already defined.
TEST_F(ResourceScriptTest, ScriptsCanBeReadAgainAndMissingOnesLeaveTheManagerEmpty) {
    {
        ResourceManager empty("media/fixtures/empty.res");
        EXPECT_TRUE(engine->LogLines().empty());
    }
    ResourceManager manager("media/fixtures/twice.res");
    EXPECT_TRUE(engine->LogLines().empty());
    manager.ChangeScript("media/fixtures/twice.res");
    EXPECT_EQ(engine->LogLines(),
              (std::vector<std::string>{
                  "media/fixtures/twice.res, line 1: Resource 'a' of the same type already has been defined.",
                  "media/fixtures/twice.res, line 2: Resource 'b' of the same type already has been defined."}));
    engine->ClearLog();
    // A script that is not found logs that once. Later lookups then say the resource is not
    // declared in it.
    ResourceManager missing("media/fixtures/absent.res");
    EXPECT_EQ(missing.GetSprite("a"), nullptr);
    EXPECT_EQ(engine->LogLines(),
              (std::vector<std::string>{"Script 'media/fixtures/absent.res' not found.", "Can't find resource: a",
                                        "Sprite 'a' is not declared in media/fixtures/absent.res"}));
}

// A missing resource's line is followed by one that names every resource script looked in and, when a requester
// scope is open on the thread, the file that asked; an inner scope names its file until it ends.
TEST_F(ResourceScriptTest, AMissingResourceNamesItsScriptsAndTheFileThatAskedForIt) {
    // Two scripts are read, so the help line lists both in reading order, separated by ', '.
    ResourceManager manager("media/fixtures/twice.res");
    manager.ChangeScript(MESSAGES_SCRIPT);
    const std::string scripts = std::string("media/fixtures/twice.res, ") + MESSAGES_SCRIPT;
    const struct {
        const char* asker; // null: no scope
        std::function<void()> ask;
        std::string line;
    } cases[] = {
        {nullptr, [&] { manager.GetSprite("ghost"); }, "Sprite 'ghost' is not declared in " + scripts},
        {"data/scenes/Room/Room.scene", [&] { manager.GetSprite("ghost"); },
         "Sprite 'ghost' is not declared in " + scripts + " (asked for by data/scenes/Room/Room.scene)"},
        {"data/gui/gui.lua", [&] { manager.GetFont("nofont"); },
         "Font 'nofont' is not declared in " + scripts + " (asked for by data/gui/gui.lua)"},
        {"data/scenes/Room/Room.lua", [&] { manager.GetTexture("media/fixtures/nothing.png"); },
         "Picture file 'media/fixtures/nothing.png' is in neither the pack nor the program folder, and no resource "
         "of " + scripts + " names it (asked for by data/scenes/Room/Room.lua)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        engine->ClearLog();
        // The optional holds a scope only for cases with an asker, and the scope ends with each
        // iteration.
        std::optional<ResourceRequester> scope;
        if (c.asker) scope.emplace(c.asker);
        c.ask();
        // Each miss gives exactly two lines: 'Can't find resource', then the help line.
        ASSERT_EQ(engine->LogLines().size(), 2u);
        EXPECT_EQ(engine->LogLines()[0].rfind("Can't find resource: ", 0), 0u);
        EXPECT_EQ(engine->LogLines()[1], c.line);
    }

    // Scopes nest: the inner file is current until the inner object is destroyed, and then the
    // outer one is current again.
    const ResourceRequester outer("outer.scene");
    {
        const ResourceRequester inner("inner.lua");
        EXPECT_EQ(ResourceRequester::Current(), "inner.lua");
    }
    EXPECT_EQ(ResourceRequester::Current(), "outer.scene");
    // A scope belongs to its thread: another thread's lookups name no asker.
    std::string elsewhere = "unset";
    std::thread([&] { elsewhere = ResourceRequester::Current(); }).join();
    EXPECT_EQ(elsewhere, "");
}

// A picture file that a declaration names but that is not there is reported as missing, not as undeclared: the
// line names the declaration and the script that holds it (an included one too). A sprite naming the file directly
// also gets the "Can't find resource" line; a declared texture was found, and gets only the help line.
TEST_F(ResourceScriptTest, AMissingPictureFileIsNamedWithTheDeclarationThatNamesIt) {
    TempDir dir;
    const std::string inner = dir.Write("inner.res", "Sprite Star { texture = \"" + dir.Str() +
                                                         "/Star.png\" rect = 0,0,4,4 }\n");
    const std::string script = dir.Write("beach.res", "Include \"" + inner + "\"\n"
                                         "Sprite Crab { texture = \"" + dir.Str() + "/Crab.png\" rect = 0,0,4,4 }\n"
                                         "Texture shell { filename = \"" + dir.Str() + "/Shell.png\" }\n"
                                         "Sprite Shell { texture = shell rect = 0,0,4,4 }\n"
                                         "Sprite Here { texture = \"media/fixtures/picture.png\" rect = 0,0,4,4 }\n");
    ResourceManager manager(script.c_str());
    const std::string missing = "' is in neither the pack nor the program folder; ";
    const std::string asker = " (asked for by data/scenes/Beach/Beach.scene)";
    const struct {
        const char* sprite;
        std::vector<std::string> lines;
    } cases[] = {
        {"Crab",
         {"Can't find resource: " + dir.Str() + "/Crab.png",
          "Picture file '" + dir.Str() + "/Crab.png" + missing + "sprite 'Crab' of " + script + " names it" + asker}},
        {"Shell", {"Picture file '" + dir.Str() + "/Shell.png" + missing + "texture 'shell' of " + script +
                   " names it" + asker}},
        {"Star",
         {"Can't find resource: " + dir.Str() + "/Star.png",
          "Picture file '" + dir.Str() + "/Star.png" + missing + "sprite 'Star' of " + inner + " names it" + asker}},
        {"Here", {}},
    };
    // One scope covers every case, so every help line ends with the Beach.scene asker. 'Here'
    // names a file that exists and logs nothing.
    const ResourceRequester scope("data/scenes/Beach/Beach.scene");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sprite);
        engine->ClearLog();
        // A sprite is returned even when its picture file is missing.
        EXPECT_NE(manager.GetSprite(c.sprite), nullptr);
        EXPECT_EQ(engine->LogLines(), c.lines);
    }
}

// Each kind reads its own parameters. A declaration 'name : base' starts from its base's values
// and overrides only what it sets itself.
TEST_F(ResourceScriptTest, EveryKindReadsItsParametersAndInheritsThem) {
    TempDir dir;
    const std::string script = dir.Write("all.res", R"(
Texture t1 { filename = "a.png" resgroup = 3 mipmap = true }
Texture t2 : t1 { }
Music m1 { filename = "m.ogg" amplify = 70 }
Music m2 : m1 { resgroup = 1 }
Target r1 { size = 128, 64 zbuffer = true }
Target r2 : r1 { }
Sound s1 { filename = "s.wav" }
Stream st1 { filename = "st.ogg" }
Resource raw { filename = "raw.bin" }
StringTable strings { filename = "strings.txt" }
Font f1 { filename = "f.font" mipmap = true blendmode = COLORADD, NOZWRITE, ZWRITE color = 80FFFFFF
          zorder = 0.1 scale = 2 proportion = 1.5 rotation = 0.5 tracking = 3 spacing = 1.25 }
Font f2 : f1 { spacing = 2 }
Distortion d1 { texture = "tex" rect = 1, 2, 3, 4 mesh = 5, 6 blendmode = ALPHAADD color = 11223344 zorder = 0.9 }
Distortion d2 : d1 { mesh = 7, 8 }
Animation a1 { texture = "t" rect = 0, 0, 16, 16 frames = 8 fps = 24 mode = REVERSE delay = 2, 5 originWidth = 64 }
Animation a2 : a1 { mode = FORWARD, PINGPONG }
)");
    ResourceManager m(script.c_str());
    EXPECT_TRUE(engine->LogLines().empty()) << engine->LogLines().front();
    auto* t2 = static_cast<RTexture*>(m.FindDescriptor(ResKind::Texture, "t2"));
    ASSERT_NE(t2, nullptr);
    EXPECT_EQ(t2->filename, "a.png");
    EXPECT_EQ(t2->resgroup, 3);
    EXPECT_TRUE(t2->mipmap);
    auto* m2 = static_cast<RMusic*>(m.FindDescriptor(ResKind::Music, "m2"));
    ASSERT_NE(m2, nullptr);
    EXPECT_EQ(m2->filename, "m.ogg");
    EXPECT_EQ(m2->amplify, 70);
    // m2 sets resgroup 1 and keeps m1's filename and amplify.
    EXPECT_EQ(m2->resgroup, 1);
    auto* r2 = static_cast<RTarget*>(m.FindDescriptor(ResKind::Target, "r2"));
    ASSERT_NE(r2, nullptr);
    EXPECT_EQ(r2->width, 128);
    EXPECT_EQ(r2->height, 64);
    EXPECT_TRUE(r2->zbuffer);
    EXPECT_EQ(static_cast<REffect*>(m.FindDescriptor(ResKind::Effect, "s1"))->filename, "s.wav");
    EXPECT_EQ(static_cast<RStream*>(m.FindDescriptor(ResKind::Stream, "st1"))->filename, "st.ogg");
    EXPECT_EQ(static_cast<RResource*>(m.FindDescriptor(ResKind::Resource, "raw"))->filename, "raw.bin");
    EXPECT_EQ(static_cast<RStringTable*>(m.FindDescriptor(ResKind::StringTable, "strings"))->filename, "strings.txt");
    auto* f2 = static_cast<RFont*>(m.FindDescriptor(ResKind::Font, "f2"));
    ASSERT_NE(f2, nullptr);
    EXPECT_EQ(f2->filename, "f.font");
    EXPECT_TRUE(f2->mipmap);
    EXPECT_EQ(f2->blend, 7);
    EXPECT_EQ(f2->color, 0x80FFFFFFu);
    EXPECT_FLOAT_EQ(f2->z, 0.1f);
    EXPECT_FLOAT_EQ(f2->scale, 2);
    EXPECT_FLOAT_EQ(f2->proportion, 1.5f);
    EXPECT_FLOAT_EQ(f2->rotation, 0.5f);
    EXPECT_FLOAT_EQ(f2->tracking, 3);
    // f2 sets only spacing, and every other value here comes from f1.
    EXPECT_FLOAT_EQ(f2->spacing, 2);
    auto* d2 = static_cast<RDistort*>(m.FindDescriptor(ResKind::Distortion, "d2"));
    ASSERT_NE(d2, nullptr);
    EXPECT_EQ(d2->texture, "tex");
    // h is the fourth rect value of d1, 4.
    EXPECT_FLOAT_EQ(d2->h, 4);
    // mesh = 7, 8 in d2 replaces d1's 5, 6 as cols and rows.
    EXPECT_EQ(d2->cols, 7);
    EXPECT_EQ(d2->rows, 8);
    EXPECT_EQ(d2->blend, 0);
    EXPECT_EQ(d2->color, 0x11223344u);
    EXPECT_FLOAT_EQ(d2->z, 0.9f);
    auto* a2 = static_cast<RAnimation*>(m.FindDescriptor(ResKind::Animation, "a2"));
    ASSERT_NE(a2, nullptr);
    EXPECT_EQ(a2->sprite.texture, "t");
    EXPECT_EQ(a2->frames, 8);
    EXPECT_FLOAT_EQ(a2->fps, 24);
    EXPECT_EQ(a2->mode, 6); // REVERSE (5) then FORWARD and PINGPONG
    EXPECT_FLOAT_EQ(a2->delaySecond, 5);
    EXPECT_EQ(a2->originWidth, 64);
}

// Distortion d is a 30 by 20 rect on a 4 by 3 mesh, so its cells are 30 / (4 - 1) = 10 wide. Its
// colour is set on the far corner vertex (3, 2).
TEST_F(ResourceScriptTest, DescriptorsMakeTheirObjects) {
    TempDir dir;
    const std::string table = dir.Write("t.txt", Utf16File(L"[HGESTRINGTABLE]\r\nk=\"v\""));
    const std::string script = dir.Write("objs.res",
                                         "Distortion d { rect = 0, 0, 30, 20 mesh = 4, 3 color = 80FFFFFF }\n"
                                         "StringTable s { filename = \"" + table + "\" }\n"
                                         "Target r { size = 32, 16 }\n");
    ResourceManager m(script.c_str());
    auto* d = static_cast<RDistort*>(m.FindDescriptor(ResKind::Distortion, "d"));
    ASSERT_NE(d, nullptr);
    DistortionMesh* mesh = d->Get(&m);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetCols(), 4);
    EXPECT_FLOAT_EQ(mesh->GetCellWidth(), 10);
    EXPECT_EQ(mesh->GetVertex(3, 2)->col, 0x80FFFFFFu);
    // A second Get returns the same mesh.
    EXPECT_EQ(d->Get(&m), mesh);
    auto* s = static_cast<RStringTable*>(m.FindDescriptor(ResKind::StringTable, "s"));
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->Get(&m)->GetString(L"k"), nullptr);
    EXPECT_EQ(std::wstring(s->Get(&m)->GetString(L"k")), L"v");
    auto* r = static_cast<RTarget*>(m.FindDescriptor(ResKind::Target, "r"));
    const HTARGET target = r->Get(&m);
    ASSERT_NE(target, 0u);
    // The target's texture has the declared width, 32.
    EXPECT_EQ(engine->Texture_GetWidth(engine->Target_GetTexture(target)), 32);
    // After Free, Get makes a target again, so the handle is nonzero.
    r->Free();
    EXPECT_NE(r->Get(&m), 0u);
}

} // namespace
