/*
 * These tests cover ComicsStrings, which shows captions from a string table, plays a narrator
 * recording and paces each caption by that recording or by its text length. The fixture writes one
 * recording and a caption table into a temporary program folder. Make builds a ComicsStrings and
 * calls SetUp with the fixture's table, font and sound manager before any AddString. The tests
 * drive it with AddString, Update, Skip and Render and read back each CaptionLine's state, alpha
 * and scale. A final test checks that the Lua reader builds the same object from a table and
 * refuses one with a missing field.
 */
#include "scene/ComicsStrings.h"

#include "core/ScriptServices.h"
#include "luaVM/LuaVM.h"
#include "media/SoundManager.h"
#include "platform/engine/TestSounds.h"
#include "scene/CaptionLine.h"
#include "tests/scene/StoryTestSupport.h"

namespace {

// Notes the on-screen messages the game is asked to show, while it lives.
class MessageServices : public ScriptServices {
public:
    // The constructor registers this object as the global script services and the destructor
    // clears it, so it must outlive every call that may show a message.
    MessageServices() { SetScriptServices(this); }
    ~MessageServices() override { SetScriptServices(nullptr); }
    void ShowMessage(const Vector2&, const std::wstring& text, float) override { messages.push_back(text); }
    std::vector<std::wstring> messages;
};

class ComicsStringsTest : public StoryTest {
protected:
    void SetUp() override {
        StoryTest::SetUp();
        UseTempProgramFolder();
        // Only "Spoken" gets a recording, under the narrator folder. The other keys have none, and
        // the timing cases rely on that.
        const auto wav = testsounds::SineWav(0.2, 440.0, 3.0, 22050);
        dir.Write("data/sounds/effects/narrator/Spoken.ogg", std::string(wav.begin(), wav.end()));
        WriteTable("data/strings/captions.txt", L"Spoken = \"The lamp went out.\"\r\n"
                                                L"Forty = \"" + std::wstring(40, L'A') + L"\"\r\n"
                                                L"Second = \"Then the tide came.\"\r\n"
                                                L"Long = \"" + std::wstring(LONG_TEXT) + L"\"\r\n");
        // The table reads back the file written just above, so the write must come first.
        table = std::make_unique<StringTable>("data/strings/captions.txt");
        sound = std::make_unique<SoundManager>();
    }
    // Sound and table are released before StoryTest::TearDown, in the reverse order of their
    // creation.
    void TearDown() override {
        sound.reset();
        table.reset();
        StoryTest::TearDown();
    }
    // The last constructor argument, 0.1, is the seconds per character that paces a caption
    // without narration. The cases with "Forty" and "none" turn its 40 characters into 4 s.
    std::unique_ptr<ComicsStrings> Make(float minTime, float showTime = 0.5f, float hideTime = 1.0f,
                                        Vector2 size = {400, 60}, float textSize = 32.0f) {
        auto captions = std::make_unique<ComicsStrings>(showTime, hideTime, textSize, Vector2(512, 600),
                                                        ColorRGB(1, 1, 1, 1), size, minTime, 0.1f);
        captions->SetUp(table.get(), font.get(), sound.get());
        return captions;
    }
    std::unique_ptr<StringTable> table;
    std::unique_ptr<SoundManager> sound;
};

TEST_F(ComicsStringsTest, ACaptionFadesInOverItsShowTimeAndOutOverItsHideTime) {
    auto captions = Make(2.0f);
    captions->AddString(L"Spoken");
    ASSERT_EQ(captions->GetCaptions().size(), 1u);
    const CaptionLine& first = *captions->GetCaptions()[0];
    // Each step's alpha comes from the time elapsed before it: 0.25 s in, half; from 0.5 s, whole.
    for (int i = 0; i < 5; ++i) captions->Update(DT);
    // A step of 1/16 s, which the later 0.9375 s label implies, makes five updates leave 4/16 =
    // 0.25 s before the last one.
    EXPECT_FLOAT_EQ(first.GetAlpha(), 0.5f);
    for (int i = 0; i < 4; ++i) captions->Update(DT);
    // After nine updates, 8/16 = 0.5 s has passed before the last step, which is the whole show
    // time.
    EXPECT_EQ(first.GetState(), CaptionLine::SHOWN);
    EXPECT_FLOAT_EQ(first.GetAlpha(), 1.0f);
    engine->ClearDrawn();
    captions->Render();
    ASSERT_EQ(engine->Quads().size(), 1u);
    // An alpha of 1 is drawn as 255.
    EXPECT_EQ(Alpha(engine->Quads()[0].quad), 255u);
    // The caption is drawn from its own render target's texture.
    EXPECT_EQ(engine->Quads()[0].quad.tex, engine->Target_GetTexture(first.GetTarget()));

    // The next caption fades the first out: half at 0.5 s, reaching 0 exactly at 1.0 s, where it is removed.
    captions->AddString(L"Second");
    ASSERT_EQ(captions->GetCaptions().size(), 2u);
    // Eight steps before the last make 0.5 s of the 1.0 s hide time.
    for (int i = 0; i < 9; ++i) captions->Update(DT);
    EXPECT_FLOAT_EQ(first.GetAlpha(), 0.5f);
    for (int i = 0; i < 7; ++i) captions->Update(DT);
    // After sixteen updates, 15/16 s has passed before the last, which leaves 1/16 of the alpha,
    // equal to DT.
    EXPECT_FLOAT_EQ(first.GetAlpha(), DT) << "at 0.9375 s";
    // The seventeenth step starts at 1.0 s, so the alpha reaches 0 and the first caption is
    // removed.
    captions->Update(DT);
    ASSERT_EQ(captions->GetCaptions().size(), 1u);
    EXPECT_EQ(captions->GetCaptions()[0]->GetText(), L"Then the tide came.");
}

TEST_F(ComicsStringsTest, TimeComesFromTheNarratorOrTheLengthAndNeverFallsBelowTheMinimum) {
    struct Case {
        std::vector<const wchar_t*> keys;
        float minTime, expected;
    };
    // "Spoken" has a 3 s recording; "Forty" (40 characters, 0.1 s each) has text but no recording, so it stays the
    // minimum time. Its length paces it only once a key without text has left it the newest caption on screen.
    const Case cases[] = {
        {{L"Spoken"}, 2.0f, 3.0f},        {{L"Spoken"}, 5.0f, 5.0f},        {{L"Forty"}, 5.0f, 5.0f},
        {{L"Forty"}, 2.0f, 2.0f},         {{L"Forty", L"none"}, 2.0f, 4.0f}, {{L"Forty", L"none"}, 5.0f, 5.0f},
        {{L"Spoken", L"none"}, 1.0f, 1.8f},
    };
    // Worked case: "Spoken", then "none" with a minimum of 1 s, gives 1.8 s. The recording no
    // longer counts, and "The lamp went out." has 18 characters, which at 0.1 s each make 1.8 s,
    // above the minimum.
    for (const Case& c : cases) {
        std::string trace;
        for (const wchar_t* key : c.keys) trace += std::string(key, key + wcslen(key)) + " ";
        SCOPED_TRACE(testing::Message() << trace << "min " << c.minTime);
        auto captions = Make(c.minTime);
        // With no caption, the time falls back to the minimum.
        EXPECT_FLOAT_EQ(captions->GetTime(), c.minTime) << "no caption yet";
        for (const wchar_t* key : c.keys) captions->AddString(key);
        EXPECT_NEAR(captions->GetTime(), c.expected, 1e-3f);
    }
    auto captions = Make(2.0f);
    captions->AddString(L"Spoken");
    // The sound name is "narrator/" plus the key plus ".ogg", even when no recording exists.
    EXPECT_EQ(captions->GetSoundName(), "narrator/Spoken.ogg");
    EXPECT_NE(sound->GetSoundLength("narrator/Spoken.ogg"), -1.0f) << "the narration plays";
    captions->AddString(L"Forty");
    EXPECT_EQ(captions->GetSoundName(), "narrator/Forty.ogg") << "a missing recording keeps its name";
    captions->Skip();
    // Skip alone leaves the captions in the list. The next Update removes them.
    captions->Update(DT);
    EXPECT_TRUE(captions->GetCaptions().empty());
}

TEST_F(ComicsStringsTest, AKeyWithoutTextOnlyFadesTheCurrentCaption) {
    MessageServices services;
    auto captions = Make(2.0f);
    captions->AddString(L"Spoken");
    // Ten updates pass the 0.5 s show time, so the caption is SHOWN before the keys arrive.
    for (int i = 0; i < 10; ++i) captions->Update(DT);
    for (const wchar_t* key : {L"none", L"NoSuchKey"}) {
        captions->AddString(key);
        ASSERT_EQ(captions->GetCaptions().size(), 1u);
        EXPECT_EQ(captions->GetCaptions()[0]->GetState(), CaptionLine::FADING_OUT);
    }
    // Only an unknown key is logged and shown on screen. "none" is the deliberate blank and stays
    // silent.
    EXPECT_TRUE(Logged("Caption 'NoSuchKey' is not in the string table"));
    EXPECT_FALSE(Logged("Caption 'none' is not in the string table"));
    EXPECT_EQ(sound->GetSoundLength("narrator/NoSuchKey.ogg"), -1.0f) << "no narration is tried";
    EXPECT_EQ(services.messages, std::vector<std::wstring>{L"Нет в таблице строк: NoSuchKey"})
        << "a missing key says so on the screen; \"none\" says nothing";
    // Twenty more steps exceed the 1.0 s hide time, so the faded caption is gone.
    for (int i = 0; i < 20; ++i) captions->Update(DT);
    EXPECT_TRUE(captions->GetCaptions().empty());
}

TEST_F(ComicsStringsTest, SkipEndsEveryCaptionAndStopsTheNarrator) {
    auto captions = Make(2.0f);
    captions->AddString(L"Forty");
    captions->AddString(L"Spoken");
    captions->Skip();
    for (const auto& caption : captions->GetCaptions()) EXPECT_EQ(caption->GetState(), CaptionLine::FINISHED);
    captions->Update(DT);
    EXPECT_TRUE(captions->GetCaptions().empty());
    // The narrator channel is the one last added to the sound cache, that of "Spoken".
    EXPECT_FALSE(engine->Channel_IsPlaying(sound->Cache().back()->channel));
}

TEST_F(ComicsStringsTest, FadesOfZeroSecondsEndAtOnce) {
    auto captions = Make(2.0f, 0.0f, 0.0f);
    captions->AddString(L"Spoken");
    const CaptionLine& caption = *captions->GetCaptions()[0];
    captions->Update(DT);
    // With a show time of 0, one update reaches full alpha and SHOWN.
    EXPECT_EQ(caption.GetState(), CaptionLine::SHOWN);
    EXPECT_FLOAT_EQ(caption.GetAlpha(), 1.0f);
    captions->AddString(L"none");
    captions->Update(DT);
    EXPECT_TRUE(captions->GetCaptions().empty()) << "a fade-out of 0 s ends, and the caption goes, at once";
}

TEST_F(ComicsStringsTest, ALongTextShrinksInSmallStepsUntilItFitsTheBox) {
    const Vector2 box(200, 60);
    auto captions = Make(2.0f, 0.5f, 1.0f, box);
    captions->AddString(L"Long");
    const CaptionLine& caption = *captions->GetCaptions()[0];
    const float scale = caption.GetTextScale();
    ASSERT_LT(scale, 1.0f);
    // The fixture's font is shared, so each scale set here for measuring is reset to 1 afterwards.
    font->SetScale(scale);
    EXPECT_LE(font->GetWrappedHeight(LONG_TEXT, box.x), box.y);
    font->SetScale(scale + 0.01f);
    // The scale must be the largest, in steps of 0.01, at which the wrapped text fits the box
    // height at the box width.
    EXPECT_GT(font->GetWrappedHeight(LONG_TEXT, box.x), box.y) << "one step larger does not fit";
    font->SetScale(1.0f);
    // The short caption keeps the description's scale.
    captions->AddString(L"Second");
    // The scale is chosen for each caption, so a short text does not inherit the long one's
    // reduction.
    EXPECT_FLOAT_EQ(captions->GetCaptions().back()->GetTextScale(), 1.0f);
}

// A text size far beyond the screen is bounded once, with a log line, and every caption is fitted from there.
TEST_F(ComicsStringsTest, AnAbsurdTextSizeIsBoundedAndCaptionsStillFit) {
    const Vector2 box(400, 60);
    for (float size : {1e9f, 1e5f}) {
        SCOPED_TRACE(size);
        const std::size_t lines = engine->LogLines().size();
        auto captions = Make(2.0f, 0.5f, 1.0f, box, size);
        // The bound is logged once, when the object is built, not for each caption.
        ASSERT_EQ(engine->LogLines().size(), lines + 1);
        // An rfind at position 0 returning 0 means the log line starts with that text.
        EXPECT_EQ(engine->LogLines().back().rfind("ComicsStrings: text scale ", 0), 0u);
        captions->AddString(L"Second");
        const float scale = captions->GetCaptions().back()->GetTextScale();
        font->SetScale(scale);
        EXPECT_LE(font->GetWrappedHeight(L"Then the tide came.", box.x), box.y);
        font->SetScale(scale + 0.01f);
        EXPECT_GT(font->GetWrappedHeight(L"Then the tide came.", box.x), box.y) << "the largest scale that fits";
        font->SetScale(1.0f);
    }
}

TEST_F(ComicsStringsTest, TheReaderTakesTheDescriptionAndRefusesAnIncompleteOne) {
    LuaVM vm(false);
    ASSERT_TRUE(vm.RunString("ok = {showTime = 0.5, hideTime = 1, textSize = 32, minTime = 2, coofTime = 0.1, "
                             "pos = {512, 600}, size = {400, 60}, color = {1, 1, 1, 1}}\n"
                             "broken = {showTime = 0.5, hideTime = 1, textSize = 32, minTime = 2, coofTime = 0.1, "
                             "pos = {512, 600}, color = {1, 1, 1, 1}}",
                             "captions"));
    lua_State* L = vm.GetState();
    ASSERT_TRUE(PushLuaField(L, 0, "ok"));
    auto read = gui::LuaToComicsStrings(L);
    // The pushed field is popped after reading to keep the Lua stack balanced.
    LuaPop(L, 1);
    ASSERT_NE(read, nullptr);
    read->SetUp(table.get(), font.get(), sound.get());
    read->AddString(L"Forty");
    // "Forty" has no recording, so only the 2 s minimum could set this value.
    EXPECT_NEAR(read->GetTime(), 2.0f, 1e-4f) << "minTime was read";
    read->AddString(L"none");
    // 40 characters at coofTime 0.1 make 4 s, which shows the per-character time was read as well.
    EXPECT_NEAR(read->GetTime(), 4.0f, 1e-4f) << "coofTime was read";
    ASSERT_TRUE(PushLuaField(L, 0, "broken"));
    // "broken" lacks only size, so a missing field alone must make the reader return null.
    EXPECT_EQ(gui::LuaToComicsStrings(L), nullptr);
    LuaPop(L, 1);
}

} // namespace
