#pragma once
// Where the fixed-size game screen sits inside a window of any size: scaled as large as fits with its aspect
// kept, centred, with black bars on the two remaining sides. Maps points both ways between the window and the
// screen.

struct LetterboxRect {
    int x = 0, y = 0, width = 0, height = 0;
};

class Letterbox {
public:
    // screen: the game's screen size (e.g. 1024 x 768); window: the size of the area it is shown in, in the
    // units of the points to map (window points for the mouse, drawable pixels for the viewport).
    Letterbox(int screenWidth, int screenHeight, int windowWidth, int windowHeight);

    // The part of the window that shows the screen (rounded to whole units, origin top-left).
    LetterboxRect Viewport() const { return m_viewport; }
    float Scale() const { return m_scale; }
    // A window point in screen coordinates; points over the bars map outside 0..screen size.
    void ToScreen(float windowX, float windowY, float* screenX, float* screenY) const;
    void ToWindow(float screenX, float screenY, float* windowX, float* windowY) const;

private:
    float m_scale = 1.0f;
    LetterboxRect m_viewport;
};
