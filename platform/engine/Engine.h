#pragma once
// The engine interface: window, timer, input, drawing, render targets, textures, sound, resources and the log.
// Every user takes a reference with hgeCreate(ENGINE_VERSION) and gives it back with Release(); the last
// Release deletes the process-wide instance. All calls happen on the main thread.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using HTEXTURE = std::uint32_t; // 0 = none
using HTARGET = std::uint32_t;
using HEFFECT = std::uint32_t;
using HMUSIC = std::uint32_t;
using HSTREAM = std::uint32_t;
using HCHANNEL = std::uint32_t;

constexpr int ENGINE_VERSION = 0x180;

// Blend-mode bits of a quad, triple or line.
constexpr int BLEND_COLORADD = 1;   // bit 0 set: vertex colour is added to the texel; clear: multiplied
constexpr int BLEND_ALPHABLEND = 2; // bit 1 set: ordinary alpha blending; clear: additive
constexpr int BLEND_ZWRITE = 4;     // bit 2: depth write (accepted, no effect without a depth buffer)
constexpr int BLEND_COLORMUL = 0;
constexpr int BLEND_ALPHAADD = 0;
constexpr int BLEND_NOZWRITE = 0;
constexpr int BLEND_DEFAULT = BLEND_COLORMUL | BLEND_ALPHABLEND | BLEND_NOZWRITE;

struct Vertex {
    float x = 0, y = 0, z = 0.5f;
    std::uint32_t col = 0xFFFFFFFF; // ARGB
    float tx = 0, ty = 0;
};

// Corners in the order top-left, top-right, bottom-right, bottom-left.
struct Quad {
    Vertex v[4];
    HTEXTURE tex = 0;
    int blend = BLEND_DEFAULT;
};

struct Triple {
    Vertex v[3];
    HTEXTURE tex = 0;
    int blend = BLEND_DEFAULT;
};

enum EngineBoolState {
    HGE_WINDOWED = 10,
    HGE_ZBUFFER = 20,
    HGE_TEXTUREFILTER = 30,
    HGE_RENDERTARGET = 31, // on while a snapshot is composed into a render target
    HGE_USESOUND = 40,
    HGE_DONTSUSPEND = 50,
    HGE_HIDEMOUSE = 60,
    HGE_SHOWSPLASH = 70,
    // On (default): a screen frame is drawn only where it differs from the last one; off: whole. Same pixels.
    // The environment variable ADVENTURE_NO_DAMAGE_TRACKING=1 turns it off whatever the state says.
    HGE_DAMAGETRACKING = 75,
};

enum EngineFuncState {
    HGE_FRAMEFUNC = 80,
    HGE_RENDERFUNC = 90,
    HGE_FOCUSLOSTFUNC = 100,
    HGE_FOCUSGAINFUNC = 110,
    HGE_GFXRESTOREFUNC = 120,
    HGE_EXITFUNC = 130,
};

enum EngineIntState {
    HGE_SCREENWIDTH = 170,
    HGE_SCREENHEIGHT = 180,
    HGE_SCREENBPP = 190,
    HGE_MUSVOLUME = 210, // scales channels started by Effect_PlayEx (0..100)
    HGE_FXVOLUME = 225,  // scales channels started by Stream_Play (0..100)
    HGE_FPS = 230,       // frame pacing: below 0 (default) per display refresh, 0 none, above 0 a cap (FramePacer.h)
};

enum EngineStringState {
    HGE_ICON = 250,
    HGE_TITLE = 260,
    HGE_LOGFILE = 270,
};

// When the game will draw the pictures it names to Texture_Prefetch.
enum class PictureUse {
    // By the coming first frame (the game's, or a new scene's): decoded ahead on the engine's workers.
    BeforeFirstFrame,
    // Later, if at all (menus not open yet, the guide's pages, curtains): decoded when first drawn or locked.
    AfterFirstFrame,
};

// Engine callbacks. The frame callback ends the main loop by returning true; the others return false.
using EngineCallback = std::function<bool()>;

// Windows virtual-key codes, as Input_GetKey and Input_KeyDown report them.
namespace vk {
constexpr int LBUTTON = 0x01;
constexpr int RBUTTON = 0x02;
constexpr int MBUTTON = 0x04;
constexpr int BACKSPACE = 0x08;
constexpr int TAB = 0x09;
constexpr int ENTER = 0x0D;
constexpr int SHIFT = 0x10;
constexpr int CTRL = 0x11;
constexpr int ALT = 0x12;
constexpr int PAUSE = 0x13;
constexpr int CAPSLOCK = 0x14;
constexpr int ESCAPE = 0x1B;
constexpr int SPACE = 0x20;
constexpr int PGUP = 0x21;
constexpr int PGDN = 0x22;
constexpr int END = 0x23;
constexpr int HOME = 0x24;
constexpr int LEFT = 0x25;
constexpr int UP = 0x26;
constexpr int RIGHT = 0x27;
constexpr int DOWN = 0x28;
constexpr int INSERT = 0x2D;
constexpr int DEL = 0x2E;
constexpr int DIGIT0 = 0x30; // '0'..'9' are 0x30..0x39
constexpr int LETTER_A = 0x41; // 'A'..'Z' are 0x41..0x5A, whatever the case typed
constexpr int NUMPAD0 = 0x60;
constexpr int MULTIPLY = 0x6A;
constexpr int ADD = 0x6B;
constexpr int SUBTRACT = 0x6D;
constexpr int DECIMAL = 0x6E;
constexpr int DIVIDE = 0x6F;
constexpr int F1 = 0x70; // F1..F12 are 0x70..0x7B
constexpr int SEMICOLON = 0xBA;
constexpr int EQUALS = 0xBB;
constexpr int COMMA = 0xBC;
constexpr int MINUS = 0xBD;
constexpr int PERIOD = 0xBE;
constexpr int SLASH = 0xBF;
constexpr int GRAVE = 0xC0;
constexpr int LBRACKET = 0xDB;
constexpr int BACKSLASH = 0xDC;
constexpr int RBRACKET = 0xDD;
constexpr int APOSTROPHE = 0xDE;
} // namespace vk

class Engine {
public:
    // ---- system ----
    virtual void Release() = 0;
    virtual bool System_Initiate() = 0;
    virtual void System_Shutdown() = 0;
    // Runs the main loop until the frame callback returns true (or the window is closed / SIGINT / SIGTERM,
    // which make the next frame callback's result true as well).
    virtual bool System_Start() = 0;
    virtual void System_Log(const char* format, ...) __attribute__((format(printf, 2, 3))) = 0;
    // Writes the current screen (the last frame drawn) to a PNG file.
    virtual bool System_Snapshot(const char* pngPath) = 0;

    virtual void System_SetStateBool(EngineBoolState state, bool value) = 0;
    virtual void System_SetStateFunc(EngineFuncState state, EngineCallback value) = 0;
    virtual void System_SetStateInt(EngineIntState state, int value) = 0;
    virtual void System_SetStateString(EngineStringState state, const char* value) = 0;
    virtual bool System_GetStateBool(EngineBoolState state) = 0;
    virtual int System_GetStateInt(EngineIntState state) = 0;
    virtual const char* System_GetStateString(EngineStringState state) = 0;

    // ---- resources ----
    // Reads a whole file from the attached packs (names matched case-insensitively, '\' as '/'), else from disk
    // (relative names from the program folder). The buffer belongs to the caller and goes back with Resource_Free.
    virtual void* Resource_Load(const char* filename, std::uint32_t* size = nullptr) = 0;
    virtual void Resource_Free(void* res) = 0;
    virtual bool Resource_AttachPack(const char* filename, const char* password = nullptr) = 0;
    virtual void Resource_RemovePack(const char* filename) = 0;
    virtual void Resource_RemoveAllPacks() = 0;
    // The program folder with a trailing '/' for null or "", else the name made absolute from it.
    // The pointer stays valid until the next call.
    virtual const char* Resource_MakePath(const char* filename = nullptr) = 0;

    // ---- random numbers and timer ----
    virtual void Random_Seed(int seed = 0) = 0;
    virtual int Random_Int(int min, int max) = 0; // both ends included; min > max is swapped
    virtual float Random_Float(float min, float max) = 0;
    virtual float Timer_GetTime() = 0;  // seconds since System_Initiate
    virtual float Timer_GetDelta() = 0; // seconds of the last frame
    virtual int Timer_GetFPS() = 0;

    // ---- sound ----
    virtual HEFFECT Effect_Load(const char* filename, std::uint32_t size = 0) = 0;
    virtual void Effect_Free(HEFFECT eff) = 0;
    virtual HCHANNEL Effect_Play(HEFFECT eff) = 0;
    // volume 0..100, pan -100..100, pitch 1.0 = normal speed.
    virtual HCHANNEL Effect_PlayEx(HEFFECT eff, int volume = 100, int pan = 0, float pitch = 1.0f, bool loop = false) = 0;
    virtual HMUSIC Music_Load(const char* filename, std::uint32_t size = 0) = 0;
    virtual void Music_Free(HMUSIC mus) = 0;
    virtual HCHANNEL Music_Play(HMUSIC mus, bool loop, int volume = 100) = 0;
    virtual void Music_SetAmplification(HMUSIC mus, int ampl) = 0;
    virtual HSTREAM Stream_Load(const char* filename, std::uint32_t size = 0) = 0;
    virtual void Stream_Free(HSTREAM stream) = 0;
    virtual HCHANNEL Stream_Play(HSTREAM stream, bool loop, int volume = 100) = 0;
    virtual void Channel_SetPanning(HCHANNEL chn, int pan) = 0;
    virtual void Channel_SetVolume(HCHANNEL chn, int volume) = 0;
    virtual void Channel_SetPitch(HCHANNEL chn, float pitch) = 0;
    virtual void Channel_Pause(HCHANNEL chn) = 0;
    virtual void Channel_Resume(HCHANNEL chn) = 0;
    virtual void Channel_Stop(HCHANNEL chn) = 0;
    virtual void Channel_PauseAll() = 0;
    virtual void Channel_ResumeAll() = 0;
    virtual void Channel_StopAll() = 0;
    // True while the channel has sound left to play, paused or not.
    virtual bool Channel_IsPlaying(HCHANNEL chn) = 0;
    virtual float Channel_GetLength(HCHANNEL chn) = 0; // seconds; -1 for an unknown channel
    virtual float Channel_GetPos(HCHANNEL chn) = 0;    // seconds; -1 for an unknown channel

    // ---- input ----
    virtual void Input_GetMousePos(float* x, float* y) = 0; // in screen pixels (1024 x 768 space)
    virtual void Input_SetMousePos(float x, float y) = 0;
    virtual int Input_GetMouseWheel() = 0; // steps this frame, 0 none
    virtual bool Input_IsMouseOver() = 0;
    virtual bool Input_KeyDown(int key) = 0; // went down this frame (vk::LBUTTON, vk::RBUTTON, keys)
    virtual bool Input_KeyUp(int key) = 0;   // went up this frame
    virtual bool Input_GetKeyState(int key) = 0; // held now
    virtual int Input_GetKey() = 0;  // virtual-key code typed this frame, 0 none
    virtual int Input_GetChar() = 0; // character typed this frame, 0 none

    // ---- drawing ----
    // Begins drawing into a render target (0: the screen). Inside a frame a target may be begun and ended
    // while the screen scene is open: the screen's drawing continues after the target's Gfx_EndScene.
    virtual bool Gfx_BeginScene(HTARGET target = 0) = 0;
    virtual void Gfx_EndScene() = 0;
    virtual void Gfx_Clear(std::uint32_t color) = 0;
    virtual void Gfx_RenderLine(float x1, float y1, float x2, float y2, std::uint32_t color = 0xFFFFFFFF, float z = 0.5f) = 0;
    // A polyline through count points given as x, y pairs.
    virtual void Gfx_RenderStrip(const float* points, int count, std::uint32_t color, float z = 0.5f) = 0;
    virtual void Gfx_RenderTriple(const Triple* triple) = 0;
    virtual void Gfx_RenderQuad(const Quad* quad) = 0;
    // Outline of the rectangle of the given centre and size.
    virtual void Gfx_RenderRect(float cx, float cy, float w, float h, std::uint32_t color) = 0;
    // Points are moved by (-x, -y), scaled, rotated by rot radians, then moved by (x + dx, y + dy).
    // All zero arguments reset the transform.
    virtual void Gfx_SetTransform(float x = 0, float y = 0, float dx = 0, float dy = 0, float rot = 0,
                                  float hscale = 0, float vscale = 0) = 0;

    // ---- render targets and textures ----
    virtual HTARGET Target_Create(int width, int height, bool zbuffer) = 0;
    virtual HTARGET Target_CreateScreen(int width, int height, bool zbuffer) = 0;
    virtual void Target_Free(HTARGET target) = 0;
    virtual HTEXTURE Target_GetTexture(HTARGET target) = 0;
    virtual HTEXTURE Texture_Create(int width, int height) = 0; // transparent black
    // A PNG or JPEG from a file name (through Resource_Load) or, with size > 0, from memory at `filename`.
    virtual HTEXTURE Texture_Load(const char* filename, std::uint32_t size = 0, bool mipmap = false) = 0;
    virtual void Texture_Free(HTEXTURE tex) = 0;
    virtual int Texture_GetWidth(HTEXTURE tex, bool original = false) = 0;
    virtual int Texture_GetHeight(HTEXTURE tex, bool original = false) = 0;
    // 32-bit pixels (bytes B, G, R, A), row length Texture_GetWidth. The pointer is to the area's first pixel
    // and stays valid until Texture_Unlock, which uploads a writable lock. null on failure.
    virtual std::uint32_t* Texture_Lock(HTEXTURE tex, bool readOnly = true, int left = 0, int top = 0,
                                        int width = 0, int height = 0) = 0;
    virtual void Texture_Unlock(HTEXTURE tex) = 0;
    // Names picture files that Texture_Load will soon be asked for, so that the engine can make them ahead of
    // that or put them off until they are drawn. Only a hint: each picture is drawn and locked as without it, with
    // the same log lines, but for a picture put off whose file no longer decodes when it is first needed: that one
    // shows transparent, with a log line.
    virtual void Texture_Prefetch(const std::vector<std::string>& filenames, PictureUse use) = 0;
    // Why the last Texture_Load of a file that returned 0 found the file but refused what is in it (a damaged,
    // hostile or oversized picture); a file refused before gives its reason again. Empty when the file was not
    // found, or loaded. The engine logs no line of its own for it: the caller reports the failed load, then this
    // (LogPictureRefusal).
    virtual std::string Texture_LastRefusal() = 0;

protected:
    virtual ~Engine() = default;
};

// Returns the process-wide engine with one more reference; creates it on the first call.
Engine* hgeCreate(int version);

// After a Texture_Load of `filename` that returned 0: logs why the engine refused the file when it was found but
// refused, and says whether it was. Logs nothing for a file that was not found.
inline bool LogPictureRefusal(Engine* engine, const char* filename) {
    if (!engine) return false;
    const std::string why = engine->Texture_LastRefusal();
    if (why.empty()) return false;
    engine->System_Log("Picture %s is refused: %s", filename ? filename : "", why.c_str());
    return true;
}

// Which implementation hgeCreate makes when no instance exists (the real SDL engine by default).
// Tests install the recording engine's factory.
using EngineFactory = Engine* (*)();
void hgeSetFactory(EngineFactory factory);

// RAII holder of one engine reference.
class EngineRef {
public:
    EngineRef() : m_engine(hgeCreate(ENGINE_VERSION)) {}
    ~EngineRef() {
        if (m_engine) m_engine->Release();
    }
    EngineRef(const EngineRef&) : EngineRef() {}
    EngineRef& operator=(const EngineRef&) { return *this; }
    Engine* operator->() const { return m_engine; }
    Engine* get() const { return m_engine; }

private:
    Engine* m_engine;
};
