// The real engine over SDL2 and OpenGL.
//
// System_Initiate opens the window and its GL context, the renderer (GlRenderer: textures, targets, the quad
// batch) and the audio device; System_Start runs the main loop: read events, call the frame callback, then the
// render callback, until the frame callback returns true or the window is closed or the process is asked to
// stop (SIGINT, SIGTERM, whose handlers the program's main installs: os::StopSignals), which ends the loop after
// the current frame so the game shuts down in its own order.
//
// Textures are made as CPU copies in EngineBase; the hooks mirror them on the GL side and then let the CPU copy
// go unless the game locks the texture. A texture made before there is a context is uploaded when the context is
// made.
#include "SdlEngine.h"

#include "AudioDevice.h"
#include "GlRenderer.h"
#include "KeyMap.h"
#include "Letterbox.h"
#include "PictureFile.h"
#include "PictureLoader.h"
#include "platform/os/Processors.h"
#include "platform/os/StopSignals.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

// The virtual key of an SDL mouse button, 0 for buttons the game does not know.
int MouseButtonKey(Uint8 button) {
    return button == SDL_BUTTON_LEFT ? vk::LBUTTON
           : button == SDL_BUTTON_RIGHT ? vk::RBUTTON
           : button == SDL_BUTTON_MIDDLE ? vk::MBUTTON
                                         : 0;
}

constexpr float MAX_FRAME_DELTA = 0.1f; // seconds: a stall (debugger, dragged window) is not a time jump
constexpr int DEFAULT_SCREEN_WIDTH = 1024;
constexpr int DEFAULT_SCREEN_HEIGHT = 768;
constexpr std::chrono::milliseconds UPLOAD_MARGIN{4};

// The first code point of a UTF-8 text, 0 for none or a broken sequence.
int FirstCodePoint(const char* text) {
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    if (!s[0]) return 0;
    if (s[0] < 0x80) return s[0];
    int extra = 0;
    int cp = 0;
    if ((s[0] & 0xE0) == 0xC0) {
        extra = 1;
        cp = s[0] & 0x1F;
    } else if ((s[0] & 0xF0) == 0xE0) {
        extra = 2;
        cp = s[0] & 0x0F;
    } else if ((s[0] & 0xF8) == 0xF0) {
        extra = 3;
        cp = s[0] & 0x07;
    } else {
        return 0;
    }
    for (int i = 1; i <= extra; ++i) {
        if ((s[i] & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (s[i] & 0x3F);
    }
    return cp;
}

float Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<float>(d).count(); }

// With no display to reach, SDL falls back to a video driver that shows nothing; a game no one can see is run only
// when that driver was asked for (SDL_VIDEODRIVER, or the hint of that name).
bool InvisibleWithoutBeingAsked() {
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool invisible = driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    return invisible && !(asked && *asked);
}

} // namespace

void LeaveStopSignalsToTheProgram() { SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1"); }

void PrepareImageDecoders() { IMG_Init(IMG_INIT_JPG); }

Engine* CreateSdlEngine() { return new SdlEngine(); }

SdlEngine::SdlEngine() : m_start(Clock::now()), m_lastFrame(m_start), m_fpsStamp(m_start) {
    // As many workers as the processors this process may use allow: under a narrower affinity mask more would
    // only take turns with the main thread.
    SetPictureWorkers(PictureLoader::WorkerCountFor(os::UsableProcessorCount()));
}

SdlEngine::~SdlEngine() { System_Shutdown(); }

// ---------------------------------------------------------------------------------------------------------------
// Start-up and shut-down
// ---------------------------------------------------------------------------------------------------------------

// A display named in the environment can refuse a connection for a moment (an X server still closing the
// connection this process dropped an instant before): it is tried again a few times before the game gives up on it.
bool SdlEngine::StartVideo() {
    constexpr Uint32 SUBSYSTEMS = SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER;
    constexpr int ATTEMPTS = 5;
    constexpr auto PAUSE = std::chrono::milliseconds(100);
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const bool named = (x11 && *x11) || (wayland && *wayland);
    for (int attempt = 1;; ++attempt) {
        const bool started = SDL_InitSubSystem(SUBSYSTEMS) == 0;
        if (started && !InvisibleWithoutBeingAsked()) return true;
        const std::string why = started ? std::string() : SDL_GetError();
        if (started) SDL_QuitSubSystem(SUBSYSTEMS);
        if (named && attempt < ATTEMPTS) {
            std::this_thread::sleep_for(PAUSE);
            continue;
        }
        if (!started) {
            System_Log("Can't initialise SDL video: %s", why.c_str());
        } else if (named) {
            System_Log("Can't reach the display to show the window on (DISPLAY=%s, WAYLAND_DISPLAY=%s): check that "
                       "its server runs and lets this user in, or set SDL_VIDEODRIVER=offscreen to run unseen",
                       x11 ? x11 : "", wayland ? wayland : "");
        } else {
            System_Log("No display to show the window on (DISPLAY is not set): start the game from a desktop "
                       "session, or set SDL_VIDEODRIVER=offscreen to run it unseen");
        }
        return false;
    }
}

bool SdlEngine::System_Initiate() {
    if (m_initiated) return true;
    if (!StartVideo()) return false;
    if (m_intStates[HGE_SCREENWIDTH] <= 0 || m_intStates[HGE_SCREENHEIGHT] <= 0) {
        m_intStates[HGE_SCREENWIDTH] = DEFAULT_SCREEN_WIDTH;
        m_intStates[HGE_SCREENHEIGHT] = DEFAULT_SCREEN_HEIGHT;
    }
    if (!CreateWindowAndContext()) {
        System_Shutdown();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER);
        return false;
    }
    m_initiated = true;

    // Textures made before the context existed (those whose pixels are still to make get them when first drawn).
    for (HTEXTURE tex : m_textures)
        if (TextureData* data = FindTexture(tex); data && !IsPending(tex)) m_renderer->Textures().Upload(tex, *data);
    m_renderer->SetLinearFilter(m_boolStates[HGE_TEXTUREFILTER]);
    m_damageTrackingVetoed = TurnsDamageTrackingOff(std::getenv(NO_DAMAGE_TRACKING_VARIABLE));
    ApplyDamageTracking();
    ApplyFrameLimit();
    ApplyIcon();
    SDL_ShowCursor(m_boolStates[HGE_HIDEMOUSE] ? SDL_DISABLE : SDL_ENABLE);

    OpenAudio();

    int mx = 0, my = 0;
    SDL_GetMouseState(&mx, &my);
    MapMouse(mx, my);
    m_mouseOver = SDL_GetMouseFocus() == m_window;
    m_start = m_lastFrame = m_fpsStamp = Clock::now();
    m_fixedTime = 0.0;
    return true;
}

bool SdlEngine::CreateWindowAndContext() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);

    m_windowed = m_boolStates[HGE_WINDOWED];
    const int width = m_intStates[HGE_SCREENWIDTH];
    const int height = m_intStates[HGE_SCREENHEIGHT];
    int windowWidth = 0, windowHeight = 0;
    WindowedSize(0, &windowWidth, &windowHeight);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (!m_windowed) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    m_window = SDL_CreateWindow(m_stringStates[HGE_TITLE].c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                windowWidth, windowHeight, flags);
    if (!m_window) {
        System_Log("Can't create the window: %s", SDL_GetError());
        return false;
    }
    m_context = SDL_GL_CreateContext(m_window);
    if (!m_context) {
        System_Log("Can't create an OpenGL 3.3 context: %s", SDL_GetError());
        return false;
    }
    SDL_GL_MakeCurrent(m_window, m_context);
    m_renderer = std::make_unique<GlRenderer>();
    m_renderer->Textures().UseCache(&Pictures()); // its GL textures are kept by picture record
    std::string error;
    if (!m_renderer->Init(width, height, &error)) {
        System_Log("Can't set up OpenGL drawing: %s", error.c_str());
        m_renderer.reset();
        return false;
    }
    m_renderer->SetProgramErrorHandler(
        [this](const std::string& reason) { System_Log("Can't set up OpenGL drawing: %s", reason.c_str()); });
    return true;
}

// Sound is optional: a machine without a sound device still runs the game (on a silent device that keeps time,
// so sounds still end when they should). Opened on the main thread, like the window: starting SDL's audio changes
// SDL's own shared state (its subsystems, the audio driver), which no other thread may touch meanwhile.
void SdlEngine::OpenAudio() {
    if (!m_boolStates[HGE_USESOUND]) return;
    m_audio = std::make_unique<AudioDevice>(Mixer());
    if (!m_audio->Open()) {
        System_Log("No sound device: %s", SDL_GetError());
        m_audio.reset();
    } else if (m_audio->IsSilentFallback()) {
        System_Log("No sound device: playing silently");
    }
}

void SdlEngine::System_Shutdown() {
    m_audio.reset(); // before the mixer it plays from, which EngineBase owns
    // A target has no pixels without its framebuffer: its texture goes with it.
    for (auto& [target, tex] : m_targets) EngineBase::Texture_Free(tex);
    m_targets.clear();
    m_sceneStack.clear();
    KeepTexturesOnTheCpu();
    if (m_renderer) {
        m_renderer->Shutdown();
        m_renderer.reset();
    }
    if (m_context) {
        SDL_GL_DeleteContext(m_context);
        m_context = nullptr;
    }
    if (m_window) {
        SDL_DestroyWindow(m_window);
        m_window = nullptr;
    }
    if (m_initiated) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER);
        // Nothing else uses SDL: let it release what it holds (its D-Bus connection among others).
        if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
    }
    m_initiated = false;
}

// ---------------------------------------------------------------------------------------------------------------
// Main loop and timer
// ---------------------------------------------------------------------------------------------------------------

bool SdlEngine::System_Start() {
    if (!m_initiated) {
        System_Log("System_Start: the engine is not initiated");
        return false;
    }
    if (!m_funcStates[HGE_FRAMEFUNC]) {
        System_Log("System_Start: no frame function set");
        return false;
    }
    m_quitRequested = false;
    m_lastFrame = Clock::now();
    for (;;) {
        PollEvents();
        if (m_suspended && !m_quitRequested) {
            // Out of focus: no frames until the window comes back, but an uncovered window is drawn again.
            if (m_exposed) {
                m_exposed = false;
                CallFunc(HGE_RENDERFUNC);
                while (!m_sceneStack.empty()) Gfx_EndScene();
            }
            SDL_WaitEventTimeout(nullptr, 100);
            m_lastFrame = Clock::now();
            continue;
        }
        if (m_restorePending) {
            m_restorePending = false;
            CallFunc(HGE_GFXRESTOREFUNC);
        }
        TickTimer();
        // Pictures freed by the update and not loaded again by it go when it ends; their GL textures can serve the
        // uploads of the frame drawn next.
        const bool done = RunUpdate();
        if (!done) CallFunc(HGE_RENDERFUNC);
        if (m_renderer) m_renderer->Textures().DropSpares(); // freed pictures not reused by a load of this frame
        DropIdleCpuCopies();
        ++m_frameNumber;
        if (!m_sceneStack.empty()) {
            // A callback left a scene open: close it, so the next frame starts from the screen again.
            if (!m_warnedOpenScene) System_Log("A scene was left open at the end of the frame");
            m_warnedOpenScene = true;
            while (!m_sceneStack.empty()) Gfx_EndScene();
        }
        if (os::TakeStopRequest()) RequestQuit();
        if (done || m_quitRequested) break;
        LimitFrameRate();
    }
    return true;
}

void SdlEngine::RequestQuit() {
    if (m_quitRequested) return;
    m_quitRequested = true;
    CallFunc(HGE_EXITFUNC);
}

void SdlEngine::SetFixedDelta(float seconds) {
    if (seconds > 0.0f && m_fixedDelta <= 0.0f) m_fixedTime = Timer_GetTime();
    m_fixedDelta = seconds > 0.0f ? seconds : 0.0f;
}

void SdlEngine::TickTimer() {
    const Clock::time_point now = Clock::now();
    m_delta = m_fixedDelta > 0.0f ? m_fixedDelta : std::clamp(Seconds(now - m_lastFrame), 0.0f, MAX_FRAME_DELTA);
    m_fixedTime += m_delta;
    m_lastFrame = now;
    m_pacer.FrameStarted(now);
    ++m_framesCounted;
    const float sinceStamp = Seconds(now - m_fpsStamp);
    if (sinceStamp >= 1.0f) {
        m_fps = static_cast<int>(static_cast<float>(m_framesCounted) / sinceStamp + 0.5f);
        m_framesCounted = 0;
        m_fpsStamp = now;
    }
}

// With fixed deltas the time is the game's own (what animations driven by it show depends on the frame count
// alone); else the wall clock's since the start.
float SdlEngine::Timer_GetTime() {
    return m_fixedDelta > 0.0f ? static_cast<float>(m_fixedTime) : Seconds(Clock::now() - m_start);
}

void SdlEngine::LimitFrameRate() {
    const Clock::time_point due = m_pacer.NextStart(Clock::now());
    // Pictures the loader's workers have decoded meanwhile, and textures not drawn yet, go up in the time the
    // frame leaves (at least one a frame, so that they all do even unpaced), keeping a margin for the upload that
    // overruns.
    TakeDecodedPictures(due - UPLOAD_MARGIN);
    if (m_renderer && m_renderer->Textures().WaitingCount() > 0)
        m_renderer->Textures().UploadWaiting(due - UPLOAD_MARGIN);
    if (Clock::now() < due) std::this_thread::sleep_until(due);
}

// Vsync where the display offers it and the frame-rate state asks for it; the pacer's timer does the rest.
void SdlEngine::ApplyFrameLimit() {
    if (!m_context) return;
    const int rateState = m_intStates[HGE_FPS];
    bool vsync = false;
    if (FramePacer::WantsVsync(rateState))
        vsync = SDL_GL_SetSwapInterval(1) == 0;
    else
        SDL_GL_SetSwapInterval(0);
    SDL_DisplayMode mode{};
    const int display = std::max(SDL_GetWindowDisplayIndex(m_window), 0);
    const int refreshHz = SDL_GetCurrentDisplayMode(display, &mode) == 0 ? mode.refresh_rate : 0;
    m_pacer.Configure(rateState, refreshHz, vsync);
}

// ---------------------------------------------------------------------------------------------------------------
// States that act on the window
// ---------------------------------------------------------------------------------------------------------------

void SdlEngine::OnStateChanged(int state) {
    if (!m_initiated) return;
    switch (state) {
    case HGE_WINDOWED:
        if (m_boolStates[HGE_WINDOWED] != m_windowed) ApplyWindowMode();
        break;
    case HGE_TITLE:
        SDL_SetWindowTitle(m_window, m_stringStates[HGE_TITLE].c_str());
        break;
    case HGE_ICON:
        ApplyIcon();
        break;
    case HGE_HIDEMOUSE:
        SDL_ShowCursor(m_boolStates[HGE_HIDEMOUSE] ? SDL_DISABLE : SDL_ENABLE);
        break;
    case HGE_FPS:
        ApplyFrameLimit();
        break;
    case HGE_TEXTUREFILTER:
        m_renderer->SetLinearFilter(m_boolStates[HGE_TEXTUREFILTER]);
        break;
    case HGE_DAMAGETRACKING:
        ApplyDamageTracking();
        break;
    case HGE_SCREENWIDTH:
    case HGE_SCREENHEIGHT: {
        const int width = m_intStates[HGE_SCREENWIDTH], height = m_intStates[HGE_SCREENHEIGHT];
        if (width > 0 && height > 0 && m_renderer->ResizeScreen(width, height)) {
            if (m_windowed) SDL_SetWindowSize(m_window, width, height);
            m_restorePending = true;
        }
        break;
    }
    default:
        break;
    }
}

bool SdlEngine::TurnsDamageTrackingOff(const char* variableValue) {
    return variableValue && std::strcmp(variableValue, "") != 0 && std::strcmp(variableValue, "0") != 0;
}

void SdlEngine::ApplyDamageTracking() {
    if (m_renderer) m_renderer->SetDamageTracking(m_boolStates[HGE_DAMAGETRACKING] && !m_damageTrackingVetoed);
}

// Switches between a window of the screen's size and the whole desktop at once; the game redraws its targets
// through the graphics-restore callback before the next frame.
void SdlEngine::ApplyWindowMode() {
    m_windowed = m_boolStates[HGE_WINDOWED];
    if (SDL_SetWindowFullscreen(m_window, m_windowed ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        System_Log("Can't switch the window mode: %s", SDL_GetError());
    if (m_windowed) {
        int width = 0, height = 0;
        WindowedSize(std::max(SDL_GetWindowDisplayIndex(m_window), 0), &width, &height);
        SDL_SetWindowSize(m_window, width, height);
        SDL_SetWindowPosition(m_window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
    m_restorePending = true;
}

// The screen's size, or on a desktop smaller than that the largest window of the same shape that fits.
void SdlEngine::WindowedSize(int display, int* width, int* height) const {
    *width = m_intStates.at(HGE_SCREENWIDTH);
    *height = m_intStates.at(HGE_SCREENHEIGHT);
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(display, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return;
    if (*width <= usable.w && *height <= usable.h) return;
    const float scale = std::min(static_cast<float>(usable.w) / static_cast<float>(*width),
                                 static_cast<float>(usable.h) / static_cast<float>(*height));
    *width = std::max(1, static_cast<int>(static_cast<float>(*width) * scale));
    *height = std::max(1, static_cast<int>(static_cast<float>(*height) * scale));
}

void SdlEngine::ApplyIcon() {
    const std::string& name = m_stringStates[HGE_ICON];
    if (name.empty() || !m_window) return;
    std::uint32_t size = 0;
    void* bytes = Resource_Load(name.c_str(), &size);
    if (!bytes) {
        System_Log("Can't load the window icon %s", name.c_str());
        return;
    }
    // The icon is a picture like any other: the one decoder reads it, within the bounds every picture keeps.
    TextureData icon;
    std::string why;
    const bool decoded = picture_file::Decode(bytes, size, icon, &why);
    Resource_Free(bytes);
    if (!decoded) {
        System_Log("Can't load the window icon %s: %s", name.c_str(), why.c_str());
        return;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(icon.pixels.data(), icon.width, icon.height, 32,
                                                              icon.width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) {
        System_Log("Can't load the window icon %s: %s", name.c_str(), SDL_GetError());
        return;
    }
    SDL_SetWindowIcon(m_window, surface);
    SDL_FreeSurface(surface);
}

// ---------------------------------------------------------------------------------------------------------------
// Events and input
// ---------------------------------------------------------------------------------------------------------------

void SdlEngine::PollEvents() {
    std::memset(m_wentDown, 0, sizeof(m_wentDown));
    std::memset(m_wentUp, 0, sizeof(m_wentUp));
    m_typedKey = 0;
    m_typedChar = 0;
    m_wheel = 0;
    // A mouse button reports at most one change a frame: a press and its release that arrive between two frames
    // (a quick click while frames are slow) are seen on two frames, so the game meets both. The second change and
    // everything after it wait in the queue for the next frame, in their order. Typing is read one key a frame in
    // the same way, so keys typed faster than the frames come are all met, in the order they were typed. A held
    // key's repeats beyond the one a frame takes are dropped instead, so that on slow frames they pile up nowhere
    // and a key stops typing when it is let go.
    SDL_PumpEvents();
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
        const bool secondKey = IsSecondTypedKey(event);
        if (IsSecondButtonChange(event) || (secondKey && !event.key.repeat)) break;
        SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
        if (!secondKey) HandleEvent(event);
    }
    if (os::TakeStopRequest()) RequestQuit();
}

bool SdlEngine::IsSecondButtonChange(const SDL_Event& event) const {
    if (event.type != SDL_MOUSEBUTTONDOWN && event.type != SDL_MOUSEBUTTONUP) return false;
    const int key = MouseButtonKey(event.button.button);
    return key && (m_wentDown[key] || m_wentUp[key]);
}

bool SdlEngine::IsSecondTypedKey(const SDL_Event& event) const {
    if (event.type != SDL_KEYDOWN || !m_typedKey) return false;
    return VirtualKeyFromSdl(event.key.keysym.sym, event.key.keysym.scancode) != 0;
}

void SdlEngine::HandleEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT:
        RequestQuit();
        break;
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            RequestQuit();
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // Key releases are not seen while away: nothing stays held.
            std::memset(m_held, 0, sizeof(m_held));
            if (!m_boolStates[HGE_DONTSUSPEND]) m_suspended = true;
            CallFunc(HGE_FOCUSLOSTFUNC);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            m_suspended = false;
            CallFunc(HGE_FOCUSGAINFUNC);
            break;
        case SDL_WINDOWEVENT_ENTER:
            m_mouseOver = true;
            break;
        case SDL_WINDOWEVENT_LEAVE:
            m_mouseOver = false;
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            m_exposed = true;
            break;
        default:
            break;
        }
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const int key = VirtualKeyFromSdl(event.key.keysym.sym, event.key.keysym.scancode);
        if (!key) break;
        if (event.type == SDL_KEYUP) {
            SetKey(key, false);
            break;
        }
        if (!event.key.repeat) SetKey(key, true);
        m_typedKey = key; // repeats count as typing
        if (key == vk::BACKSPACE || key == vk::TAB || key == vk::ENTER || key == vk::ESCAPE) m_typedChar = key;
        break;
    }
    case SDL_TEXTINPUT:
        if (const int ch = FirstCodePoint(event.text.text)) m_typedChar = ch;
        break;
    case SDL_MOUSEMOTION:
        m_mouseOver = true;
        MapMouse(event.motion.x, event.motion.y);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        MapMouse(event.button.x, event.button.y);
        if (const int key = MouseButtonKey(event.button.button)) SetKey(key, event.type == SDL_MOUSEBUTTONDOWN);
        break;
    }
    case SDL_MOUSEWHEEL: {
        const int steps = event.wheel.y;
        m_wheel += event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -steps : steps;
        break;
    }
    default:
        break;
    }
}

void SdlEngine::SetKey(int key, bool down) {
    if (key <= 0 || key >= KEY_COUNT) return;
    if (down)
        m_wentDown[key] = true;
    else
        m_wentUp[key] = true;
    m_held[key] = down;
}

void SdlEngine::MapMouse(int windowX, int windowY) {
    int width = 0, height = 0;
    if (m_window) SDL_GetWindowSize(m_window, &width, &height);
    const Letterbox box(m_intStates[HGE_SCREENWIDTH], m_intStates[HGE_SCREENHEIGHT], width, height);
    box.ToScreen(static_cast<float>(windowX), static_cast<float>(windowY), &m_mouseX, &m_mouseY);
}

void SdlEngine::Input_GetMousePos(float* x, float* y) {
    if (x) *x = m_mouseX;
    if (y) *y = m_mouseY;
}

void SdlEngine::Input_SetMousePos(float x, float y) {
    m_mouseX = x;
    m_mouseY = y;
    if (!m_window) return;
    int width = 0, height = 0;
    SDL_GetWindowSize(m_window, &width, &height);
    const Letterbox box(m_intStates[HGE_SCREENWIDTH], m_intStates[HGE_SCREENHEIGHT], width, height);
    float wx = 0, wy = 0;
    box.ToWindow(x, y, &wx, &wy);
    SDL_WarpMouseInWindow(m_window, static_cast<int>(wx), static_cast<int>(wy));
}

bool SdlEngine::Input_KeyDown(int key) { return key > 0 && key < KEY_COUNT && m_wentDown[key]; }
bool SdlEngine::Input_KeyUp(int key) { return key > 0 && key < KEY_COUNT && m_wentUp[key]; }
bool SdlEngine::Input_GetKeyState(int key) { return key > 0 && key < KEY_COUNT && m_held[key]; }

// ---------------------------------------------------------------------------------------------------------------
// Scenes and drawing
// ---------------------------------------------------------------------------------------------------------------

bool SdlEngine::Gfx_BeginScene(HTARGET target) {
    if (!m_renderer) return false;
    if (target && !m_targets.count(target)) return false;
    m_sceneStack.push_back(target);
    m_renderer->SetTarget(target);
    return true;
}

void SdlEngine::Gfx_EndScene() {
    if (m_sceneStack.empty() || !m_renderer) return;
    const HTARGET ended = m_sceneStack.back();
    m_sceneStack.pop_back();
    if (!m_sceneStack.empty()) {
        m_renderer->SetTarget(m_sceneStack.back()); // the enclosing scene continues
        return;
    }
    m_renderer->Flush();
    if (ended == 0) Present();
}

void SdlEngine::GetDrawableSize(int* width, int* height) { SDL_GL_GetDrawableSize(m_window, width, height); }

void SdlEngine::Present() {
    int width = 0, height = 0;
    GetDrawableSize(&width, &height);
    if (!m_renderer->Present(width, height)) return; // minimised: the frame ends, nothing is shown
    if (m_beforeSwap) {
        m_renderer->BindWindowForReading();
        m_beforeSwap();
    }
    SDL_GL_SwapWindow(m_window);
}

void SdlEngine::Gfx_Clear(std::uint32_t color) {
    if (!m_sceneStack.empty()) m_renderer->Clear(color);
}

void SdlEngine::Gfx_RenderLine(float x1, float y1, float x2, float y2, std::uint32_t color, float) {
    if (!m_sceneStack.empty()) m_renderer->AddLine(x1, y1, x2, y2, color);
}

void SdlEngine::Gfx_RenderStrip(const float* points, int count, std::uint32_t color, float) {
    if (m_sceneStack.empty() || !points) return;
    for (int i = 1; i < count; ++i)
        m_renderer->AddLine(points[2 * i - 2], points[2 * i - 1], points[2 * i], points[2 * i + 1], color);
}

// A picture whose pixels are still to make gets them before its first draw.
void SdlEngine::Gfx_RenderTriple(const Triple* triple) {
    if (m_sceneStack.empty() || !triple) return;
    if (IsPending(triple->tex)) MakePendingPixels(triple->tex);
    m_renderer->AddTriple(*triple);
}

void SdlEngine::Gfx_RenderQuad(const Quad* quad) {
    if (m_sceneStack.empty() || !quad) return;
    if (IsPending(quad->tex)) MakePendingPixels(quad->tex);
    m_renderer->AddQuad(*quad);
}

void SdlEngine::Gfx_RenderRect(float cx, float cy, float w, float h, std::uint32_t color) {
    if (m_sceneStack.empty()) return;
    const float x1 = cx - w / 2, y1 = cy - h / 2, x2 = cx + w / 2, y2 = cy + h / 2;
    // Every side runs right or down and ends one pixel on, as a line leaves out its last pixel: the four
    // sides meet at the corners without gaps or pixels drawn twice.
    m_renderer->AddLine(x1, y1, x2 + 1, y1, color);
    m_renderer->AddLine(x1, y2, x2 + 1, y2, color);
    m_renderer->AddLine(x1, y1 + 1, x1, y2, color);
    m_renderer->AddLine(x2, y1 + 1, x2, y2, color);
}

void SdlEngine::Gfx_SetTransform(float x, float y, float dx, float dy, float rot, float hscale, float vscale) {
    if (m_renderer) m_renderer->SetTransform(x, y, dx, dy, rot, hscale, vscale);
}

unsigned SdlEngine::DrawCallCount() const { return m_renderer ? m_renderer->DrawCallCount() : 0; }

std::size_t SdlEngine::RecordedFrameBytes() const { return m_renderer ? m_renderer->RecordedFrameBytes() : 0; }

double SdlEngine::LastFrameDrawnShare() const { return m_renderer ? m_renderer->LastFrameDrawnShare() : 0.0; }

std::size_t SdlEngine::TexturesAwaitingUpload() const {
    return m_renderer ? m_renderer->Textures().WaitingCount() : 0;
}

bool SdlEngine::System_Snapshot(const char* pngPath) {
    std::vector<std::uint32_t> pixels;
    int width = 0, height = 0;
    if (!pngPath || !m_renderer || !m_renderer->ReadScreen(pixels, &width, &height)) return false;
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), width, height, 32, width * 4, SDL_PIXELFORMAT_ARGB8888);
    bool ok = surface != nullptr;
    if (ok) {
        const std::lock_guard<std::mutex> lock(picture_file::SdlImageCalls()); // the picture workers may load
        ok = IMG_SavePNG(surface, pngPath) == 0;
    }
    if (!ok) System_Log("Can't write the snapshot %s: %s", pngPath, SDL_GetError());
    SDL_FreeSurface(surface);
    return ok;
}

// ---------------------------------------------------------------------------------------------------------------
// Render targets and the texture hooks
// ---------------------------------------------------------------------------------------------------------------

HTARGET SdlEngine::Target_Create(int width, int height, bool) {
    if (!m_renderer) {
        System_Log("Can't create a render target before the engine is initiated");
        return 0;
    }
    const HTEXTURE tex = NewTexture(width, height, true);
    if (!tex) return 0;
    const HTARGET target = m_nextTarget++;
    if (!m_renderer->CreateTarget(target, tex, width, height)) {
        System_Log("Can't create a %d x %d render target", width, height);
        EngineBase::Texture_Free(tex);
        return 0;
    }
    m_targets[target] = tex;
    return target;
}

HTARGET SdlEngine::Target_CreateScreen(int width, int height, bool zbuffer) {
    return Target_Create(width, height, zbuffer);
}

void SdlEngine::Target_Free(HTARGET target) {
    auto it = m_targets.find(target);
    if (it == m_targets.end()) return;
    const HTEXTURE tex = it->second;
    m_targets.erase(it);
    if (m_renderer) m_renderer->FreeTarget(target);
    EngineBase::Texture_Free(tex);
}

HTEXTURE SdlEngine::Target_GetTexture(HTARGET target) {
    auto it = m_targets.find(target);
    return it == m_targets.end() ? 0 : it->second;
}

void SdlEngine::OnTextureChanged(HTEXTURE tex, TextureData& data) {
    if (data.isTarget) {
        if (m_renderer) m_renderer->Textures().Upload(tex, data);
        return;
    }
    m_textures.insert(tex);
    if (!m_renderer) return;
    // Most pictures are only drawn: their pixels live on the GPU alone, uploaded when first drawn or when the
    // main loop has time between frames. One the game reads or writes keeps its CPU copy and is uploaded at
    // once, so that locking it every frame (a video, a particle atlas) costs no read-back.
    if (m_lockedTextures.count(tex))
        m_renderer->Textures().Upload(tex, data);
    else
        m_renderer->Textures().UploadLater(tex, data);
}

// A picture whose pixels are still to make: they are made when it is first drawn or locked, or in a frame's spare
// time once the loader's workers have them.
void SdlEngine::OnTextureDeferred(HTEXTURE tex) { m_textures.insert(tex); }

// The new handle draws from its record's GL texture; it keeps no CPU copy until it is locked. Without a context
// the CPU copy is the only one.
void SdlEngine::OnTextureShared(HTEXTURE tex, const TextureData& source, TextureData& data) {
    if (m_renderer)
        std::vector<std::uint32_t>().swap(data.pixels);
    else
        EngineBase::OnTextureShared(tex, source, data);
    m_textures.insert(tex);
}

void SdlEngine::OnTextureFreed(HTEXTURE tex) {
    m_textures.erase(tex);
    m_lockedTextures.erase(tex);
}

void SdlEngine::OnPictureGone(PictureCache::Id record) {
    if (m_renderer) m_renderer->Textures().Free(record);
}

void SdlEngine::OnTextureRead(HTEXTURE tex, TextureData& data) {
    if (!m_renderer) return;
    if (data.isTarget) {
        m_renderer->ReadTarget(tex, data);
        return;
    }
    m_lockedTextures[tex] = m_frameNumber;
    if (data.pixels.empty()) m_renderer->Textures().Read(tex, data);
}

std::uint32_t* SdlEngine::Texture_Lock(HTEXTURE tex, bool readOnly, int left, int top, int width, int height) {
    std::uint32_t* pixels = EngineBase::Texture_Lock(tex, readOnly, left, top, width, height);
    const auto locked = m_lockedTextures.find(tex);
    if (pixels && locked != m_lockedTextures.end()) locked->second = m_frameNumber;
    return pixels;
}

void SdlEngine::DropIdleCpuCopies() {
    if (!m_renderer) return; // without a context the CPU copy is the only one
    for (auto it = m_lockedTextures.begin(); it != m_lockedTextures.end();) {
        TextureData* data = FindTexture(it->first);
        if (data && (data->locked || it->second + CPU_COPY_FRAMES > m_frameNumber)) {
            ++it;
            continue;
        }
        // A written picture went up at its unlock, so the GPU holds what the copy holds.
        if (data && !data->isTarget) std::vector<std::uint32_t>().swap(data->pixels);
        it = m_lockedTextures.erase(it);
    }
}

// Before the GPU copies go, every texture gets its pixels back, so that it survives into a later context.
void SdlEngine::KeepTexturesOnTheCpu() {
    if (!m_renderer) return;
    for (HTEXTURE tex : m_textures) {
        TextureData* data = FindTexture(tex);
        if (data && data->pixels.empty() && !IsPending(tex)) m_renderer->Textures().Read(tex, *data);
    }
}
