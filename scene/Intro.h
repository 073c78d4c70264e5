#pragma once
// The intro splash: the pictures and videos shown at start-up before the main menu. The splashes play from the
// last entry of the list to the first; each fades in from black, stays its time (a video with a negative time
// until it ends), and fades to black; the last one fades out over the scene underneath instead. A click more than
// 1 s into a shown splash skips to its fade.

#include "common/ValueTypes.h"
#include "scene/GameParts.h"

#include <memory>
#include <string>
#include <vector>

class ResourceManager;
class Sprite;
class VideoPlayer;

// One splash of the list: a picture of the intro's resource script or a video file, the sound effect played when
// it comes, and the seconds it stays.
struct SplashDesc {
    int type = 0; // 0 picture, 1 video
    std::string name;
    std::string sound;
    float waitTime = 0.0f;
};

class Intro : public gui::IIntro {
public:
    static constexpr int PICTURE = 0, VIDEO = 1;
    // States.
    static constexpr int FADING_IN = 0, SHOWING = 1, FADING_TO_BLACK = 2, LAST_PICTURE_FADING = 3,
                         LAST_VIDEO_FADING = 4;
    // A click skips a splash only after it has been shown this long.
    static constexpr float SKIP_AFTER = 1.0f;

    // `resource` is the resource script of the splash pictures.
    Intro(std::vector<SplashDesc> splashes, const std::string& resource, float waitTime, float processTime,
          float finalTime);
    ~Intro() override;
    Intro(const Intro&) = delete;
    Intro& operator=(const Intro&) = delete;

    // Loads the first splash and covers the screen in black.
    void Start() override;
    // True once the intro is over.
    bool Update(float dt) override;
    void Render() override;
    bool CoversScreen() const override;
    unsigned SplashesEnded() const override { return m_splashesEnded; }
    void OnMouseDown() override;

    int GetState() const { return m_state; }
    // The name of the splash on show (empty before the first one).
    const std::string& GetSplashName() const { return m_name; }
    int GetSplashType() const { return m_type; }
    bool IsLastSplash() const { return m_last; }
    // The fade sprite's alpha byte.
    unsigned GetFadeAlpha() const;
    // The last picture's or video's own alpha while it fades out.
    float GetSplashAlpha() const { return m_splashAlpha; }
    const VideoPlayer* GetVideo() const { return m_video.get(); }

private:
    bool LoadNext();
    // Names the picture of the splash to come after the current one for decoding ahead.
    void NameNextPicture();
    void SetFade(float alpha);
    void SetSplashAlpha(float alpha);
    // Fades the last splash out over `fadeTime`; true at the end.
    bool FadeLast(float dt, float fadeTime);

    // Holds the picture of the splash on show only: a splash's picture goes when the next one comes.
    std::unique_ptr<ResourceManager> m_resources;
    Sprite* m_picture = nullptr;
    Vector2 m_pictureScale{1.0f, 1.0f};
    std::unique_ptr<Sprite> m_fade;
    std::unique_ptr<VideoPlayer> m_video;
    std::string m_name;
    std::string m_sound;
    int m_type = PICTURE;
    float m_showTime;
    float m_clock = 0.0f;
    int m_state = FADING_IN;
    float m_processTime;
    float m_finalTime;
    float m_fadeTime = 0.0f;
    float m_splashAlpha = 1.0f;
    bool m_last = false;
    bool m_noSkip = false;
    unsigned m_splashesEnded = 0;
    std::vector<SplashDesc> m_splashes;
};

namespace gui {
// Reads one "AllIntros" element ("SplashName", "SplashType", "Sound", "WaitTime") on top of the stack into `out`,
// key by key; false at the first key that is missing or of the wrong kind, with the keys before it filled in.
bool LuaToSplash(lua_State* state, SplashDesc& out);
// The reader of the "Intro" description ("resource", "processTime", "finalTime", "waitTime", "AllIntros") on top
// of the stack; null when it does not read. A splash that does not read keeps its place in the order with what
// was read of it (the rest keeps SplashDesc's defaults), with a log line.
// `settingsNew` (the first start) is accepted and changes nothing: every start may skip the splashes.
std::unique_ptr<IIntro> LuaToIntro(lua_State* state, bool settingsNew);
} // namespace gui
