/*
 * Tests the Clock mini-game built through the factory from Lua settings scripts. The fixture
 * registers the clock maker, writes a generated PNG and a resource file into a temp dir, and names
 * the hand sprites cut from that picture. Tests cover how each setting reads, falls back to its
 * default and logs a warning. They also cover how a press picks a hand by the alpha under the
 * cursor in its turned picture, how vertical dragging turns the held hand with wrap-around, when a
 * release solves the clock, and how hands are drawn about CenterOfRings.
 */
#include "minigames/clock/ClockGame.h"

#include "luaVM/LuaVM.h"
#include "media/Sprite.h"
#include "minigames/MiniGameFactory.h"
#include "platform/particles/ParticleImage.h"
#include "support/ActionRecorder.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using minigames::ModeClock;

namespace {

// This is the type number the clock maker is registered under, and Make checks that each built
// game reports it.
constexpr int CLOCK_TYPE = 10;

// A 64 x 64 picture. Columns 0..9 hold a hand: columns 0 and 1 transparent, 2..7 opaque, 8 at alpha 0x19 (just
// too faint to take a press) and 9 at alpha 0x1A; columns 10..19 are transparent, everything else is opaque.
std::string HandsPng() {
    // The picture starts fully opaque; the loop below changes only the alpha byte, offset 3 of
    // each pixel.
    std::vector<unsigned char> rgba(64 * 64 * 4, 255);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            unsigned char alpha = 255;
            if (x < 2 || (x >= 10 && x < 20)) alpha = 0;
            if (x == 8) alpha = 0x19;
            if (x == 9) alpha = 0x1A;
            rgba[static_cast<std::size_t>((y * 64 + x) * 4 + 3)] = alpha;
        }
    }
    // The PNG is encoded in memory; SetUp writes these bytes to hands.png.
    return particles::EncodePng(64, 64, rgba.data());
}

// The fixture combines a recording engine, a temp dir for scripts and resources, and an
// ActionRecorder whose SetCursor texts the tests read.
class ClockGameTest : public RecordingEngineTest {
protected:
    void SetUp() override {
        RecordingEngineTest::SetUp();
        // The maker that was registered for CLOCK_TYPE is kept so TearDown can restore it.
        m_saved = minigames::RegisterMiniGameKind(CLOCK_TYPE, minigames::MakeClockGame);
        // The path returned by Write is placed into the resource text, so the texture loads from
        // the temp dir.
        const std::string png = dir.Write("hands.png", HandsPng());
        // "Other" lies further along the same picture, in an all-opaque part.
        m_resources = dir.Write("clock.res", "Texture hands { filename = \"" + png +
                                                 "\" }\n"
                                                 "Sprite ArrowSmall { texture = hands rect = 0, 0, 10, 40 }\n"
                                                 "Sprite ArrowBig { texture = hands rect = 0, 0, 10, 40 }\n"
                                                 "Sprite Other { texture = hands rect = 20, 0, 10, 40 }\n");
    }
    void TearDown() override {
        // The saved maker is restored before the base fixture tears down.
        minigames::RegisterMiniGameKind(CLOCK_TYPE, std::move(m_saved));
        RecordingEngineTest::TearDown();
    }

    // Hands turning about (512, 384); with angle 0 a hand covers x 507..517, y 364..404. `extra` overrides keys.
    std::string Settings(const std::string& extra = "") const {
        return "MiniGameType = 'Clock'\nResourcePath = '" + m_resources +
               "'\nCenterOfRings = {512, 384}\nArrows = {'ArrowSmall', 'ArrowBig'}\n" + extra;
    }
    std::unique_ptr<ModeClock> Make(const std::string& text) {
        // Every game is written to the same clock.lua, replacing the previous script.
        auto game = minigames::CreateMiniGame(dir.Write("clock.lua", text), nullptr, nullptr, true);
        // A null result from the factory is passed on so callers can assert on it.
        if (!game) return nullptr;
        EXPECT_EQ(game->GetType(), CLOCK_TYPE);
        // Ownership moves from the factory's base pointer into a ModeClock pointer.
        return std::unique_ptr<ModeClock>(static_cast<ModeClock*>(game.release()));
    }
    // at() throws for an index past the hand list, so a missing hand fails the test rather than
    // reading out of range.
    static float Angle(const ModeClock& game, std::size_t index) { return game.GetArrows().at(index)->GetAngle(); }

    TempDir dir;
    ActionRecorder listener;
    std::string m_resources;

private:
    minigames::MiniGameMaker m_saved;
};

// ---------------------------------------------------------------------------------------------------------------
// Settings
// ---------------------------------------------------------------------------------------------------------------

TEST_F(ClockGameTest, ToleranceIsTheRemainderOfAHalfTurnWithoutSign) {
    // The tolerance is Angle's remainder after dividing by 180, without sign: 190 leaves 10 and
    // -200 leaves 20. Numeric text reads as a number, while other text, a table or a missing key
    // gives 5.
    const struct {
        const char* value; // nullptr: key missing
        float tolerance;
    } cases[] = {{nullptr, 5}, {"7.5", 7.5f}, {"-5", 5}, {"190", 10}, {"-200", 20}, {"'12'", 12}, {"'wide'", 5},
                 {"{}", 5}};
    for (const auto& c : cases) {
        // A null value leaves the Angle line out entirely.
        const std::string line = c.value ? std::string("Angle = ") + c.value + "\n" : "";
        auto game = Make("MiniGameType = 'Clock'\n" + line);
        ASSERT_NE(game, nullptr);
        EXPECT_FLOAT_EQ(game->GetTolerance(), c.tolerance) << line;
    }
}

TEST_F(ClockGameTest, DefaultsAreWrittenInTheSettingsForm) {
    // Every key here has the wrong type, so each falls back to its default. Arrows = 3 leaves no
    // hands.
    auto game = Make("MiniGameType = 'Clock'\nSpeed = 'fast'\nCenterOfRings = 5\nMix = 'yes'\nArrows = 3\n");
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(game->GetArrows().empty());
    // The saved text lists every key with its default, each followed by a blank line.
    EXPECT_EQ(game->SaveSettings(), "MiniGameType = 'Clock'\n\nResourcePath = ''\n\n"
                                    "Angle = 5\n\nStartAngles = {0, 0}\n\nSpeed = 1\n\nCenterOfRings = {0, 0}\n\n"
                                    "HourComplete = 0\n\nMinuteComplete = 0\n\nMix = 0\n\nOneArrow = 0\n\n"
                                    "Arrows =\n{\n}\n");
}

// A key that is there but cannot be read is named with the file, what it is, what was expected and what is used
// instead; the game is built as before, with the default.
TEST_F(ClockGameTest, ASettingThatDoesNotReadIsLoggedWithWhatIsUsed) {
    // Each message starts with the script's path, and Make always writes the script to clock.lua
    // in the temp dir.
    const std::string file = dir.Str() + "/clock.lua";
    // ArrowSmall is the hand checked as the hour hand and ArrowBig as the minute hand. A list
    // lacking either logs that the clock cannot be solved.
    const std::string noHour = "Arrows names no hand \"ArrowSmall\", so the clock cannot be solved";
    const std::string noMinute = "Arrows names no hand \"ArrowBig\", so the clock cannot be solved";
    const struct {
        std::string line;
        std::vector<std::string> logged; // each after the file's name and ": "
    } cases[] = {
        {"Angle = 'ten'", {"Angle is the text \"ten\", not a number; 5 is used"}},
        {"StartAngles = 'north'", {"StartAngles is the text \"north\", not a point {x, y}; {0, 0} is used"}},
        {"StartAngles = {'north', 0}", {"StartAngles is a table, not a point {x, y}; {0, 0} is used"}},
        {"Arrows = 'ArrowSmall'",
         {"Arrows is the text \"ArrowSmall\", not a list of names; an empty list is used", noHour, noMinute}},
        {"Mix = true", {"Mix is true, not a number; 0 is used"}},
        {"Speed = {}", {"Speed is a table, not a number; 1 is used"}},
        {"HourComplete = bitor", {"HourComplete is a function, not a number; 0 is used"}},
        {"ResourcePath = {}", {"ResourcePath is a table, not a text; an empty text is used"}},
        {"Angle = '" + std::string(100, 'x') + "'",
         {"Angle is the text \"" + std::string(40, 'x') + "...\", not a number; 5 is used"}},
        // Hands the release never tests: the clock could not be solved.
        {"Arrows = {'Small', 'ArrowBig'}", {noHour}},
        {"Arrows = {'ArrowSmall'}", {noMinute}},
        {"Arrows = {'ArrowSmall'} OneArrow = 1", {}},
        {"Angle = ' 7 '", {}},
        {"Angle = nil", {}},
    };
    // Each case clears the log and builds a fresh game, so only that case's lines are compared, in
    // order.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        engine->ClearLog();
        // The line goes last, so it replaces what is set before it.
        auto game = Make("MiniGameType = 'Clock'\nCenterOfRings = {512, 384}\nArrows = {'ArrowSmall', 'ArrowBig'}\n" +
                         c.line + "\n");
        ASSERT_NE(game, nullptr);
        std::vector<std::string> expected;
        for (const std::string& line : c.logged) expected.push_back(file + ": " + line);
        // Spaces around numeric text are accepted without a log, and Angle = nil counts as absent.
        // Long text is quoted as its first 40 characters followed by ..., and OneArrow = 1 drops
        // the minute-hand warning.
        EXPECT_EQ(engine->LogLines(), expected);
    }
}

TEST_F(ClockGameTest, WrittenSettingsReadBackToTheSameGame) {
    // Angle 190 is saved as 10 after reduction, and Arrows adds a third hand named Other.
    auto game = Make(Settings("Angle = 190\nSpeed = 0.5\nHourComplete = 90\nMinuteComplete = 180.5\n"
                              "StartAngles = {30, 45}\nOneArrow = 1\nArrows = {'ArrowSmall', 'ArrowBig', 'Other'}\n"));
    ASSERT_NE(game, nullptr);
    const std::string text = game->SaveSettings();
    EXPECT_EQ(text, "MiniGameType = 'Clock'\n\nResourcePath = '" + m_resources +
                        "'\n\n"
                        "Angle = 10\n\nStartAngles = {30, 45}\n\nSpeed = 0.5\n\nCenterOfRings = {512, 384}\n\n"
                        "HourComplete = 90\n\nMinuteComplete = 180.5\n\nMix = 0\n\nOneArrow = 1\n\n"
                        "Arrows =\n{\n\t'ArrowSmall',\n\t'ArrowBig',\n\t'Other'\n}\n");
    auto again = Make(text);
    ASSERT_NE(again, nullptr);
    // Saving the rebuilt game must give the same text.
    EXPECT_EQ(again->SaveSettings(), text);
    // StartAngles {30, 45} reach ArrowSmall and ArrowBig again after the round trip.
    EXPECT_FLOAT_EQ(Angle(*again, 0), 30);
    EXPECT_FLOAT_EQ(Angle(*again, 1), 45);
    EXPECT_FLOAT_EQ(Angle(*again, 2), 0) << "a hand of another name keeps angle 0";
}

TEST_F(ClockGameTest, MixGivesEveryHandAWholeRandomAngleFromTheEngine) {
    // The engine is seeded before the build and again before the checks, so the draws replay. Each
    // hand, Other included, must hold the next Random_Int(0, 360) in list order in place of
    // StartAngles.
    engine->Random_Seed(77);
    auto game = Make(Settings("StartAngles = {30, 45}\nMix = 1\nArrows = {'ArrowSmall', 'Other', 'ArrowBig'}\n"));
    ASSERT_NE(game, nullptr);
    engine->Random_Seed(77);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(Angle(*game, i), engine->Random_Int(0, 360)) << i;

    auto unmixed = Make(Settings("StartAngles = {30, 45}\nMix = 2\n"));
    ASSERT_NE(unmixed, nullptr);
    EXPECT_FLOAT_EQ(Angle(*unmixed, 0), 30) << "only Mix = 1 mixes";
    EXPECT_FLOAT_EQ(Angle(*unmixed, 1), 45);
    // Mix = 2 is saved back as Mix = 0.
    EXPECT_NE(unmixed->SaveSettings().find("Mix = 0\n"), std::string::npos);
}

// ---------------------------------------------------------------------------------------------------------------
// Grabbing and turning
// ---------------------------------------------------------------------------------------------------------------

TEST_F(ClockGameTest, APressGrabsAHandOnlyOnAVisiblePixel) {
    // Each case builds one hand at a start angle and presses once. The cases probe columns of
    // differing alpha and the picture's edges, upright and turned.
    const struct {
        const char* hand;
        float angle;
        Vector2 cursor;
        bool grabbed;
    } cases[] = {
        {"ArrowSmall", 0, {509, 370}, false},    // column 1: transparent
        {"ArrowSmall", 0, {510, 370}, true},     // column 2
        {"ArrowSmall", 0, {515.5f, 370}, true},  // column 7
        {"ArrowSmall", 0, {516, 370}, false},    // column 8: alpha 0x19
        {"ArrowSmall", 0, {517, 370}, true},     // column 9: alpha 0x1A
        {"ArrowSmall", 0, {517.5f, 370}, false}, // beyond the picture's width
        {"ArrowSmall", 0, {513, 364}, false},    // above the picture
        {"ArrowSmall", 0, {513, 365}, true},     // its first row
        {"ArrowSmall", 0, {513, 404}, true},     // its last row
        {"ArrowSmall", 0, {513, 404.5f}, false}, // below it
        {"ArrowSmall", 90, {526, 385}, true},    // a quarter turn clockwise points the hand to the right
        {"ArrowSmall", 90, {513, 370}, false},   // where it stood before turning
        {"ArrowSmall", 180, {511, 398}, true},   // pointing down
        {"Missing", 0, {513, 370}, false},       // no picture: never grabbed
    };
    for (const auto& c : cases) {
        auto game = Make(Settings(std::string("Arrows = {'") + c.hand + "'}\nStartAngles = {" +
                                  std::to_string(c.angle) + ", 0}\n"));
        ASSERT_NE(game, nullptr);
        game->OnLButtonDown(c.cursor);
        // GetDragIndex is -1 when nothing is held, otherwise the held hand's index.
        EXPECT_EQ(game->GetDragIndex() >= 0, c.grabbed) << c.hand << " " << c.angle << " at " << c.cursor.x << ", "
                                                        << c.cursor.y;
    }
    // A hand cut from further along the picture is tested on its own part: opaque in its first column.
    auto other = Make(Settings("Arrows = {'Other'}\n"));
    ASSERT_NE(other, nullptr);
    // At 508.5 ArrowSmall's picture is transparent, but Other is cut from picture columns 20
    // onward, which are opaque, so the press takes it.
    other->OnLButtonDown({508.5f, 370});
    EXPECT_EQ(other->GetDragIndex(), 0);
}

TEST_F(ClockGameTest, DraggingDownTurnsClockwiseAndWrapsRound) {
    // With Speed 2, each pixel of cursor travel in y turns the held hand 2 degrees; x plays no
    // part.
    auto game = Make(Settings("Speed = 2\nStartAngles = {0, 200}\n"));
    ASSERT_NE(game, nullptr);
    game->OnLButtonDown({513, 370}); // both hands stand here; the first in the list is taken
    EXPECT_EQ(game->GetDragIndex(), 0);
    const struct {
        float y;
        float angle;
    } steps[] = {{385, 30}, {355, 330}, {370, 0}, {556, 12}, {280, 180}};
    // Measured from the press at y 370: 385 is +15, giving 30; 355 is -15, giving -30, wrapped to
    // 330. 556 is +186, giving 372, wrapped to 12; 280 is -90, giving -180, which becomes 180.
    for (const auto& s : steps) {
        game->Update(0.016f, {600, s.y});
        EXPECT_FLOAT_EQ(Angle(*game, 0), s.angle) << "cursor y " << s.y;
    }
    EXPECT_FLOAT_EQ(Angle(*game, 1), 200) << "the other hand does not follow";
    // While dragging, the last cursor request is handForItem.
    const std::vector<std::string> cursors = listener.Texts("SetCursor");
    ASSERT_FALSE(cursors.empty());
    EXPECT_EQ(cursors.back(), "handForItem");
    game->OnLButtonUp({600, 280});
    EXPECT_EQ(game->GetDragIndex(), -1);
    // After the release a cursor move turns nothing.
    game->Update(0.016f, {600, 400});
    EXPECT_FLOAT_EQ(Angle(*game, 0), 180) << "released: the hand stays";
}

TEST_F(ClockGameTest, TheCursorShowsAHandOverAGrabbablePixelOnly) {
    auto game = Make(Settings());
    ASSERT_NE(game, nullptr);
    // (513, 370) is over an opaque column and sends hand. The transparent (509, 370) and the empty
    // (100, 100) send no further change.
    game->Update(0.016f, {513, 370});
    game->Update(0.016f, {509, 370});
    game->Update(0.016f, {100, 100});
    EXPECT_EQ(listener.Texts("SetCursor"), std::vector<std::string>{"hand"});
}

TEST_F(ClockGameTest, HandsTurnOnlyWhileTheGameIsPlaying) {
    auto game = Make(Settings("HourComplete = 90\nMinuteComplete = 90\n"));
    ASSERT_NE(game, nullptr);
    // Skip marks the game SKIPPED before any press.
    game->Skip();
    EXPECT_EQ(game->GetState(), minigames::MINIGAME_SKIPPED);
    game->OnLButtonDown({513, 370});
    game->Update(0.016f, {513, 460});
    EXPECT_FLOAT_EQ(Angle(*game, 0), 0) << "skipped: presses grab but nothing turns";
    game->OnLButtonUp({513, 460});
    EXPECT_EQ(game->GetState(), minigames::MINIGAME_SKIPPED);

    auto onTarget = Make(Settings("HourComplete = 90\nMinuteComplete = 90\nStartAngles = {91, 89}\n"));
    ASSERT_NE(onTarget, nullptr);
    onTarget->Skip();
    // Both hands are within 1 of their target 90, so a release after Skip turns SKIPPED into
    // SOLVED.
    onTarget->OnLButtonUp({0, 0});
    EXPECT_EQ(onTarget->GetState(), minigames::MINIGAME_SOLVED) << "a successful release after a skip solves";
}

// ---------------------------------------------------------------------------------------------------------------
// Solving
// ---------------------------------------------------------------------------------------------------------------

TEST_F(ClockGameTest, BothHandsMustLieStrictlyWithinTheToleranceGoingEitherWayRound) {
    // The default tolerance 5 applies and the check is strict, so a difference of exactly 5 fails.
    // Differences go the short way round 360: target 2 with hand 359 is 3 apart, and target 358
    // with hand 2 is 4 apart.
    const struct {
        float hourTarget, minuteTarget, hour, minute;
        bool solved;
    } cases[] = {
        {90, 180, 90, 180, true},      {90, 180, 94.9f, 175.1f, true}, {90, 180, 95, 180, false},
        {90, 180, 85, 180, false},     {90, 180, 90, 175, false},      {90, 180, 90, 300, false},
        {2, 180, 359, 180, true},      {2, 180, 1, 180, true},         {2, 180, 357, 180, false},
        {358, 180, 2, 180, true},      {358, 180, 3, 180, false},      {0, 0, 356, 4, true},
    };
    for (const auto& c : cases) {
        auto game = Make(Settings("HourComplete = " + std::to_string(c.hourTarget) +
                                  "\nMinuteComplete = " + std::to_string(c.minuteTarget) + "\nStartAngles = {" +
                                  std::to_string(c.hour) + ", " + std::to_string(c.minute) + "}\n"));
        ASSERT_NE(game, nullptr);
        EXPECT_EQ(game->GetState(), minigames::MINIGAME_PLAYING);
        // A release anywhere runs the check, even with no hand held.
        game->OnLButtonUp({0, 0});
        const std::string what = "targets " + std::to_string(c.hourTarget) + "/" + std::to_string(c.minuteTarget) +
                                 " hands " + std::to_string(c.hour) + "/" + std::to_string(c.minute);
        EXPECT_EQ(game->GetState(), c.solved ? minigames::MINIGAME_SOLVED : minigames::MINIGAME_PLAYING) << what;
        // A solve snaps both hands onto their targets exactly; otherwise they stay.
        EXPECT_FLOAT_EQ(Angle(*game, 0), c.solved ? c.hourTarget : c.hour) << what;
        EXPECT_FLOAT_EQ(Angle(*game, 1), c.solved ? c.minuteTarget : c.minute) << what;
    }
}

TEST_F(ClockGameTest, WithOneArrowOnlyTheHourHandCounts) {
    const struct {
        float hourTarget, hour;
        bool solved;
    } cases[] = {
        {90, 90, true}, {90, 94, true}, {90, 95, false}, {90, 270, false}, {0, 358, true}, {0, 10, false},
    };
    for (const auto& c : cases) {
        // The minute hand at 33 is far from 180, so only the hour hand decides each case.
        auto game = Make(Settings("OneArrow = 1\nHourComplete = " + std::to_string(c.hourTarget) +
                                  "\nMinuteComplete = 180\nStartAngles = {" + std::to_string(c.hour) + ", 33}\n"));
        ASSERT_NE(game, nullptr);
        game->OnLButtonUp({0, 0});
        const std::string what = "target " + std::to_string(c.hourTarget) + " hand " + std::to_string(c.hour);
        EXPECT_EQ(game->GetState(), c.solved ? minigames::MINIGAME_SOLVED : minigames::MINIGAME_PLAYING) << what;
        EXPECT_FLOAT_EQ(Angle(*game, 0), c.solved ? c.hourTarget : c.hour) << what;
        EXPECT_FLOAT_EQ(Angle(*game, 1), 33) << "the minute hand is neither tested nor moved; " << what;
    }
}

TEST_F(ClockGameTest, DraggingAHandOntoItsTargetSolvesOnReleaseAndStaysSolved) {
    auto game = Make(Settings("HourComplete = 60\nMinuteComplete = 0\nStartAngles = {0, 1}\n"
                              "Arrows = {'ArrowSmall', 'ArrowBig', 'Other'}\n"));
    ASSERT_NE(game, nullptr);
    game->OnLButtonDown({513, 370});
    game->Update(0.016f, {513, 428}); // 58 px down: 58 degrees
    EXPECT_EQ(game->GetState(), minigames::MINIGAME_PLAYING) << "nothing is tested before the release";
    // 58 is 2 from 60 and the minute hand's 1 is 1 from 0, both under 5, so the release solves and
    // snaps both hands.
    game->OnLButtonUp({513, 428});
    EXPECT_EQ(game->GetState(), minigames::MINIGAME_SOLVED);
    EXPECT_FLOAT_EQ(Angle(*game, 0), 60);
    EXPECT_FLOAT_EQ(Angle(*game, 1), 0);
    EXPECT_FLOAT_EQ(Angle(*game, 2), 0) << "a hand of another name is not snapped";
    // Releases keep coming to a solved game; it stays solved.
    game->OnLButtonUp({0, 0});
    EXPECT_EQ(game->GetState(), minigames::MINIGAME_SOLVED);
    // A skip marks it skipped whatever its state; the next release with the hands on target solves it again.
    game->Skip();
    EXPECT_EQ(game->GetState(), minigames::MINIGAME_SKIPPED);
    // The hands still sit exactly on target, so this release solves again.
    game->OnLButtonUp({0, 0});
    EXPECT_EQ(game->GetState(), minigames::MINIGAME_SOLVED);
}

TEST_F(ClockGameTest, HandsWithoutPictureStillTakePartInTheTest) {
    // There is no ResourcePath, so no hand gets a picture.
    auto game = Make("MiniGameType = 'Clock'\nHourComplete = 30\nMinuteComplete = 270\nStartAngles = {31, 269}\n"
                     "Arrows = {'ArrowSmall', 'ArrowBig'}\n");
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->GetArrows()[0]->GetSprite(), nullptr);
    // Without a picture, a press grabs nothing.
    game->OnLButtonDown({0, 0});
    EXPECT_EQ(game->GetDragIndex(), -1);
    game->OnLButtonUp({0, 0});
    // 31 and 269 are each 1 from their targets, so the release solves and snaps the minute hand to
    // 270.
    EXPECT_EQ(game->GetState(), minigames::MINIGAME_SOLVED);
    EXPECT_FLOAT_EQ(Angle(*game, 1), 270);
}

// ---------------------------------------------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------------------------------------------

TEST_F(ClockGameTest, HandsAreDrawnTurnedAboutTheCentreAndMissingOnesAreLogged) {
    engine->ClearLog();
    // There are four names: ArrowSmall at 90, Missing, an empty name and ArrowBig at 0.
    auto game = Make(Settings("StartAngles = {90, 0}\nArrows = {'ArrowSmall', 'Missing', '', 'ArrowBig'}\n"));
    ASSERT_NE(game, nullptr);
    // Missing logs a failed lookup and a line saying it is not declared. Only the two found hands
    // draw quads.
    ASSERT_EQ(engine->LogLines().size(), 2u) << "an empty name is not looked up";
    EXPECT_EQ(engine->LogLines()[0], "Can't find resource: Missing");
    EXPECT_EQ(engine->LogLines()[1].rfind("Sprite 'Missing' is not declared in ", 0), 0u) << engine->LogLines()[1];
    engine->ClearDrawn();
    game->Render();
    const auto& quads = engine->Quads();
    ASSERT_EQ(quads.size(), 2u);
    // The box is the axis-aligned bounds of a quad's corners, which checks a turned picture
    // without depending on corner order.
    auto box = [](const Quad& q) {
        float x1 = q.v[0].x, x2 = q.v[0].x, y1 = q.v[0].y, y2 = q.v[0].y;
        for (const auto& v : q.v) {
            x1 = std::min(x1, v.x);
            x2 = std::max(x2, v.x);
            y1 = std::min(y1, v.y);
            y2 = std::max(y2, v.y);
        }
        return Rect(x1, y1, x2, y2);
    };
    const Rect turned = box(quads[0].quad); // 10 x 40 turned a quarter: 40 x 10 about the centre
    // The turned box is centre (512, 384) ± 20 across and ± 5 down.
    EXPECT_NEAR(turned.x1, 492, 1e-3f);
    EXPECT_NEAR(turned.x2, 532, 1e-3f);
    EXPECT_NEAR(turned.y1, 379, 1e-3f);
    EXPECT_NEAR(turned.y2, 389, 1e-3f);
    EXPECT_NEAR(quads[0].quad.v[0].x, 532, 1e-3f) << "the picture's top-left corner goes to the right";
    const Rect upright = box(quads[1].quad);
    // ArrowBig at angle 0 covers the box the fixture gives for an upright hand.
    EXPECT_NEAR(upright.x1, 507, 1e-3f);
    EXPECT_NEAR(upright.y1, 364, 1e-3f);
    EXPECT_NEAR(upright.x2, 517, 1e-3f);
    EXPECT_NEAR(upright.y2, 404, 1e-3f);
}

} // namespace
