/*
 * Plays the start-up splashes as a small state machine. The constructor takes the splash list and
 * asks for the picture at its back entry to be decoded early. Start pops that entry and covers the
 * screen in black. Each Update then moves the current splash through fading in, showing and fading
 * to black, or through a final fade of the splash itself. LoadNext always takes splashes from the
 * back of m_splashes: it drops the previous picture, opens a video or fetches a sprite stretched
 * to 1024 x 768, and names the next picture to prefetch. Render draws the splash under a
 * full-screen fade sprite, and only that sprite's alpha byte carries the fade. LuaToIntro builds
 * an Intro from a Lua table.
 */
#include "scene/Intro.h"

#include "actions/Actions.h"
#include "luaVM/LuaReaders.h"
#include "media/ResourceManager.h"
#include "media/Sprite.h"
#include "media/VideoPlayer.h"

#include <algorithm>
#include <cmath>

namespace {
// The screen size is used both for the fade sprite and for the scale that stretches a picture to
// fill the screen.
constexpr float SCREEN_W = 1024.0f;
constexpr float SCREEN_H = 768.0f;
// The alpha byte is 0xFF and RGB is zero, so the fade sprite in this colour is opaque black and
// CoversScreen is true.
constexpr std::uint32_t BLACK = 0xFF000000u;

// An empty name or "none" means the splash has no sound, both when it is played and when it is
// stopped.
bool HasSound(const std::string& name) {
    return !name.empty() && name != "none";
}
} // namespace

Intro::Intro(std::vector<SplashDesc> splashes, const std::string& resource, float waitTime, float processTime,
             float finalTime)
    : m_resources(std::make_unique<ResourceManager>(resource.c_str())), m_showTime(waitTime),
      m_processTime(processTime), m_finalTime(finalTime), m_splashes(std::move(splashes)) {
    // The first splash is the first picture shown: decoded while the game is built.
    NameNextPicture();
    // The fade sprite has texture 0, so only its colour shows; Start later sets that colour to
    // black.
    m_fade = std::make_unique<Sprite>(0, 0.0f, 0.0f, SCREEN_W, SCREEN_H);
}

void Intro::NameNextPicture() {
    // Only the back entry is prefetched, because it is the one LoadNext pops next; a video entry
    // is not prefetched.
    if (m_splashes.empty() || m_splashes.back().type != PICTURE) return;
    // Each splash shows for seconds: time enough to decode the next one, which alone is held meanwhile.
    const std::string file = m_resources->PictureFileOf(m_splashes.back().name.c_str());
    if (file.empty()) return;
    EngineRef engine;
    engine->Texture_Prefetch({file}, PictureUse::BeforeFirstFrame);
}

Intro::~Intro() = default;

void Intro::Start() {
    LoadNext();
    m_fade->SetColor(BLACK);
}

bool Intro::LoadNext() {
    if (m_splashes.empty()) return false;
    // The entry is copied, because pop_back destroys it.
    const SplashDesc splash = m_splashes.back();
    m_splashes.pop_back();
    m_type = splash.type;
    m_name = splash.name;
    m_sound = splash.sound;
    m_showTime = splash.waitTime;
    // The last splash's picture goes, and its GPU copy at the end of this frame: never shown again.
    if (m_picture || m_video) ++m_splashesEnded;
    m_picture = nullptr;
    // m_picture points into the resource manager's objects, so it is cleared before FreeObjects
    // releases them.
    m_resources->FreeObjects();
    // A previous final fade may have lowered the alpha, so each new splash starts opaque.
    m_splashAlpha = 1.0f;
    if (m_type == VIDEO) {
        m_video = std::make_unique<VideoPlayer>();
        m_video->Open(m_name, Vector2(SCREEN_W, SCREEN_H));
    } else {
        m_video.reset();
        m_picture = m_resources->GetSprite(m_name.c_str());
        if (m_picture) {
            m_picture->SetColor(0xFFFFFFFFu);
            m_picture->SetHotSpot(0.0f, 0.0f);
            const float w = m_picture->GetWidth(), h = m_picture->GetHeight();
            // Each axis is stretched to the screen separately; a 512 x 384 picture gets (2, 2),
            // and a zero side keeps a scale of 1.
            m_pictureScale = Vector2(w > 0.0f ? SCREEN_W / w : 1.0f, h > 0.0f ? SCREEN_H / h : 1.0f);
        }
    }
    // Because the entry has already been popped, an empty list means this splash is the final one.
    m_last = m_splashes.empty();
    // The back entry is now the splash after this one, so it can be decoded while this one shows.
    NameNextPicture();
    if (HasSound(m_sound)) actions::PlayEffectSound(m_sound, false);
    return true;
}

void Intro::SetFade(float alpha) {
    // The alpha is clamped and truncated to a byte; 0.5 gives 127. RGB stays zero, so the fade is
    // black with that alpha.
    const auto a = static_cast<std::uint32_t>(std::clamp(alpha, 0.0f, 1.0f) * 255.0f);
    m_fade->SetColor(a << 24);
}

unsigned Intro::GetFadeAlpha() const {
    return m_fade->GetColor() >> 24;
}

void Intro::SetSplashAlpha(float alpha) {
    // White with this alpha leaves the splash's colours as they are and only makes it transparent.
    m_splashAlpha = std::clamp(alpha, 0.0f, 1.0f);
    const ColorRGB color(1.0f, 1.0f, 1.0f, m_splashAlpha);
    if (m_picture) m_picture->SetColor(color.GetHWColor());
    if (m_video) m_video->SetColor(color);
}

bool Intro::FadeLast(float dt, float fadeTime) {
    // The end is tested before dividing, so a fade of 0 s ends at once.
    if (m_clock >= fadeTime) return true;
    // The alpha falls linearly; with a fadeTime of 2 and a clock of 0.5 it is 0.75.
    SetSplashAlpha(1.0f - m_clock / fadeTime);
    m_clock += dt;
    return false;
}

bool Intro::Update(float dt) {
    switch (m_state) {
    case FADING_IN:
        // The fade alpha goes from 1 to 0 over processTime; with processTime 1 and clock 0.25 the
        // byte is 191. A video keeps playing under the fade.
        if (m_clock < m_processTime) {
            SetFade(1.0f - m_clock / m_processTime);
            if (m_video) m_video->Update(dt);
            m_clock += dt;
        } else {
            // The clock is restarted because SHOWING measures its own time from zero.
            m_clock = 0.0f;
            m_state = SHOWING;
            SetFade(0.0f);
        }
        break;
    case SHOWING:
        // A video with a negative waitTime plays until it ends instead of showing for a set time.
        if (m_type == VIDEO && m_showTime < 0.0f) {
            // Until the video ends by itself; the last one then fades out over the scene underneath.
            if (m_video && m_video->Update(dt) && m_video->IsPlaying()) {
                m_clock += dt;
                break;
            }
            // This is reached when the video has ended or is missing. The last video fades itself
            // over finalTime; any other video fades to black.
            m_clock = 0.0f;
            m_state = m_last ? LAST_VIDEO_FADING : FADING_TO_BLACK;
            m_fadeTime = m_finalTime;
        } else if (m_clock < m_showTime) {
            if (m_video) m_video->Update(dt);
            m_clock += dt;
        } else {
            m_clock = 0.0f;
            // Only a picture that is the last splash fades itself; a last video with a set time
            // fades to black and then ends because LoadNext returns false.
            m_state = (m_type == PICTURE && m_last) ? LAST_PICTURE_FADING : FADING_TO_BLACK;
            m_fadeTime = m_processTime;
        }
        break;
    case FADING_TO_BLACK:
        if (m_clock < m_processTime) {
            // The fade alpha rises from 0 to 1 while the splash stays drawn underneath.
            SetFade(m_clock / m_processTime);
            m_clock += dt;
            break;
        }
        // An empty list ends the intro from here, which is the only way it ends except through
        // FadeLast.
        if (!LoadNext()) return true;
        m_clock = 0.0f;
        m_state = FADING_IN;
        // The screen is set to opaque black to match FADING_IN's starting alpha of 1.
        m_fade->SetColor(BLACK);
        break;
    default:
        // States 3 and 4 both fade the splash itself with the stored m_fadeTime and return true
        // when the fade is over.
        return FadeLast(dt, m_fadeTime);
    }
    return false;
}

void Intro::OnMouseDown() {
    // A skip needs the SHOWING state and more than SKIP_AFTER seconds on the clock. Even the last
    // splash then goes to black instead of fading itself.
    if (m_noSkip || m_state != SHOWING || m_clock <= SKIP_AFTER) return;
    m_state = FADING_TO_BLACK;
    m_clock = 0.0f;
    if (HasSound(m_sound)) actions::StopEffectSound(m_sound);
}

// The screen counts as covered only when the alpha byte is exactly 255.
bool Intro::CoversScreen() const { return m_fade && (m_fade->GetColor() >> 24) == 0xFFu; }

void Intro::Render() {
    // Under an opaque fade the splash would not show.
    if (CoversScreen()) {
        m_fade->Render(0.0f, 0.0f);
        return;
    }
    if (m_type == PICTURE) {
        // The hot spot is at the top-left, so the scaled picture fills the screen starting from
        // (0, 0).
        if (m_picture) m_picture->RenderEx(0.0f, 0.0f, 0.0f, m_pictureScale.x, m_pictureScale.y);
    } else if (m_video) {
        // The video is drawn at the screen centre.
        m_video->Render(Vector2(SCREEN_W / 2.0f, SCREEN_H / 2.0f));
    }
    // The fade sprite is drawn last, on top of the splash.
    m_fade->Render(0.0f, 0.0f);
}

namespace gui {

namespace {
// The intro shows at most this many splashes; further ones are left out.
constexpr std::size_t MAX_SPLASHES = 64;
} // namespace

// The && chain stops at the first key that fails, so the keys read before it stay in `out`.
bool LuaToSplash(lua_State* state, SplashDesc& out) {
    if (!IsLuaTable(state, -1)) return false;
    return GetLuaField(state, -1, "SplashName", out.name) && GetLuaField(state, -1, "SplashType", out.type) &&
           GetLuaField(state, -1, "Sound", out.sound) && GetLuaField(state, -1, "WaitTime", out.waitTime);
}

// The bool parameter is unnamed and not used.
std::unique_ptr<IIntro> LuaToIntro(lua_State* state, bool) {
    if (!IsLuaTable(state, -1)) return nullptr;
    std::string resource;
    float processTime = 0.0f, finalTime = 0.0f, waitTime = 0.0f;
    std::vector<SplashDesc> splashes;
    // This counts every element that failed to read, including failed ones past the 64-element
    // cap.
    int unread = 0;
    // A splash that does not read keeps its place in the order, with what was read before its first bad key.
    auto readList = [&](lua_State* top, std::vector<SplashDesc>& out) {
        return ForEachLuaElement(top, -1, [&] {
            SplashDesc splash;
            // A failed element is still appended with what was read of it, so the order of the
            // splashes is kept.
            if (!LuaToSplash(top, splash)) ++unread;
            if (out.size() < MAX_SPLASHES) out.push_back(splash);
        });
    };
    // All five keys must read, or no intro is made.
    if (!(GetLuaField(state, -1, "resource", resource) && GetLuaField(state, -1, "processTime", processTime) &&
          GetLuaField(state, -1, "finalTime", finalTime) && GetLuaField(state, -1, "waitTime", waitTime) &&
          GetLuaField(state, -1, "AllIntros", splashes, readList)))
        return nullptr;
    if (unread > 0) {
        EngineRef engine;
        engine->System_Log("Intro: %d splash description(s) do not read; they keep their places with what was read",
                           unread);
    }
    // waitTime only seeds the show time; each LoadNext replaces it with the show time of the
    // splash it loads.
    return std::make_unique<Intro>(std::move(splashes), resource, waitTime, processTime, finalTime);
}

} // namespace gui
