#pragma once
// A walk through close-ups by what is on the screen: the real game (the SDL engine and the program's own start-up)
// resumes a saved game in a room, and a scripted player opens a close-up, takes screenshots, finds the things to
// click in them by their colours (ScreenFinder) and clicks or drags there. A test derives from CloseUpWalk, saves a
// game in the room of its close-ups and plays them in Play().

#include "FreshUserFolders.h"
#include "support/ScreenPictures.h"
#include "Walker.h"

#include "common/ValueTypes.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

namespace closeups {

inline const std::string GAME_FOLDER = DEMO_GAME_DIR "/";
constexpr float FRAME_TIME = 1.0f / 30.0f;
constexpr int SCREEN_WIDTH = 1024;
constexpr int SCREEN_HEIGHT = 768;
constexpr int FRAME_LIMIT = 30 * 60 * 10; // ten minutes of game time
// Where the mouse rests while a screenshot is taken, so that the cursor covers nothing of a close-up.
inline const Vector2 MOUSE_AWAY(1010, 20);
// The title screen's sign, which resumes the saved game, and the in-game panel's hint pot.
inline const Vector2 TITLE_SIGN(512, 620), HINT_POT(80, 706);

// A close-up's frame on the screen: its picture's box (centred on 512, 384) less the picture's border.
SDL_Rect Frame(int width, int height, int border = 8);

// The pixels of `box` that differ between two screenshots.
int Changed(const Picture& a, const Picture& b, const SDL_Rect& box);

// The walk could not go on.
struct WalkStopped {};

class CloseUpWalk : public ::testing::Test {
protected:
    void SetUp() override;

    // Leaves a saved game in `scene` with the map on and the things of `done` done, as an earlier session leaves
    // it.
    void SaveGameIn(const std::string& scene, const std::map<std::string, std::string>& done);
    // Starts the game with `walk` as its player; returns when the game has shut down.
    void Play(const std::function<void()>& walk);

    // Fails the test with a screenshot and stops the walk unless `condition` holds.
    void Require(bool condition, const std::string& what);
    void WaitFor(const std::function<bool()>& done, float seconds, const std::string& what);
    // The splashes clicked away, the title's sign resumes the saved game in `holder`.
    void ResumeIn(const std::string& holder);
    std::string Holder();
    std::string Item(const std::string& key);
    // Opens a close-up with a click on its thing in the room.
    void Open(const std::string& thing);
    // A screenshot with the mouse out of the way, kept in WALK_SHOTS when that names a folder.
    Picture Shot(const std::string& label);

    Walker m_hands{SCREEN_WIDTH, SCREEN_HEIGHT, FRAME_TIME, FRAME_LIMIT};
    FreshUserFolders m_folders;
    std::string m_saveFolder;
};

} // namespace closeups
