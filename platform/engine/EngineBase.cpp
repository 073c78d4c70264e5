// The parts of the engine that do not depend on a window or a graphics device: reference count, states,
// log, random numbers, resource loading (packs, then disk), CPU texture copies and the sound operations.
#include "EngineBase.h"

#include "AudioMixer.h"
#include "ResourcePack.h"
#include "TextureDecoder.h"
#include "TexturePrefetch.h"
#include "FramePacer.h"
#include "platform/os/FileSystem.h"

#include <SDL.h>
#include <SDL_image.h>
#include <malloc.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <new>
#include <thread>

void hgeForgetInstance(Engine* engine); // EngineFactory.cpp

namespace {

constexpr std::uint32_t MAX_PICTURE_SIDE = 16384;
constexpr unsigned char PNG_SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr int MALLOC_ARENAS = 1;
// Picture workers while the program starts: its main thread then loads libraries and makes the window, work that
// slows down markedly beside more busy threads; the others join once the first frame is shown.
constexpr unsigned STARTUP_DECODE_WORKERS = 2;

// The list of packs is read by the picture workers as well as by the main thread: a change of the list, and a copy
// of it, holds this. (Each pack guards its own archive handles.) One engine lives per process.
std::mutex g_packMutex;

// Whether libpng's own decoder gives exactly what SDL_image gives for this PNG: 8-bit samples or fewer and no
// colour-space chunk (libpng would correct gamma or colours, SDL_image does not). Reads the chunk headers up to
// the first image data.
bool DecodesAlikeWithLibpng(const unsigned char* bytes, std::size_t size) {
    if (size < 33 || std::memcmp(bytes, PNG_SIGNATURE, 8) != 0 || std::memcmp(bytes + 12, "IHDR", 4) != 0)
        return false;
    if (bytes[24] > 8) return false; // 16-bit samples: SDL_image keeps the high byte, libpng rounds
    std::size_t pos = 8;
    while (pos + 8 <= size) {
        const std::size_t length = (std::size_t{bytes[pos]} << 24) | (std::size_t{bytes[pos + 1]} << 16) |
                                   (std::size_t{bytes[pos + 2]} << 8) | bytes[pos + 3];
        const char* type = reinterpret_cast<const char*>(bytes + pos + 4);
        if (std::memcmp(type, "IDAT", 4) == 0) return true;
        for (const char* colourChunk : {"gAMA", "cHRM", "iCCP", "sRGB", "sBIT"})
            if (std::memcmp(type, colourChunk, 4) == 0) return false;
        if (length > size - pos - 12) return false;
        pos += length + 12;
    }
    return false;
}

// Finishes a begun libpng read straight into the texture's B, G, R, A pixels in one pass, and frees the image.
bool FinishPngRead(png_image& image, TextureData& out) {
    image.format = PNG_FORMAT_BGRA;
    bool ok = image.width > 0 && image.height > 0 && image.width <= MAX_PICTURE_SIDE &&
              image.height <= MAX_PICTURE_SIDE;
    if (ok) {
        try {
            out.pixels.resize(std::size_t{image.width} * std::size_t{image.height});
        } catch (const std::bad_alloc&) {
            ok = false;
        }
    }
    ok = ok && png_image_finish_read(&image, nullptr, out.pixels.data(), static_cast<png_int_32>(image.width * 4),
                                     nullptr) != 0;
    png_image_free(&image);
    if (!ok) {
        out = TextureData();
        return false;
    }
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    return true;
}

// Decodes a PNG in memory straight into the texture's pixels.
bool DecodePngDirect(const void* data, std::size_t size, TextureData& out) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size)) return false;
    return FinishPngRead(image, out);
}

std::string ExecutableFolder() {
    char buf[4096];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    if (n <= 0) return "./";
    std::string path(buf, static_cast<std::size_t>(n));
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

} // namespace

EngineBase::EngineBase() : m_programFolder(ExecutableFolder()), m_random(std::random_device{}()), m_mixer(std::make_unique<AudioMixer>()) {
    // glibc gives every thread that allocates its own heap, up to eight per core, and keeps their freed pages:
    // the picture workers, the sound thread and the rasteriser's threads would each hold megabytes. One heap is
    // enough here, as the workers allocate one buffer per picture and the rasteriser's threads little: every
    // thread then reuses what another freed, and the main heap's start-up huge pages (SdlEngine) serve them all.
    mallopt(M_ARENA_MAX, MALLOC_ARENAS);
    m_boolStates = {{HGE_WINDOWED, false}, {HGE_ZBUFFER, false},  {HGE_TEXTUREFILTER, true}, {HGE_RENDERTARGET, false},
                    {HGE_USESOUND, true},  {HGE_DONTSUSPEND, false}, {HGE_HIDEMOUSE, true},   {HGE_SHOWSPLASH, false}};
    m_intStates = {{HGE_SCREENWIDTH, 1024}, {HGE_SCREENHEIGHT, 768}, {HGE_SCREENBPP, 32},
                   {HGE_MUSVOLUME, 100},    {HGE_FXVOLUME, 100},     {HGE_FPS, FPS_DISPLAY}};
    m_stringStates = {{HGE_ICON, ""}, {HGE_TITLE, "Game"}, {HGE_LOGFILE, ""}};
}

EngineBase::~EngineBase() {
    m_decoder.reset();
    if (m_logFile) std::fclose(m_logFile);
}

void EngineBase::Release() {
    if (--m_refCount > 0) return;
    hgeForgetInstance(this);
    delete this;
}

// ---------------------------------------------------------------------------------------------------------------
// Log and states
// ---------------------------------------------------------------------------------------------------------------

void EngineBase::System_Log(const char* format, ...) {
    char stackBuf[1024];
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(stackBuf, sizeof(stackBuf), format, args);
    va_end(args);
    std::string line;
    if (n >= static_cast<int>(sizeof(stackBuf))) {
        line.resize(static_cast<std::size_t>(n) + 1);
        std::vsnprintf(line.data(), line.size(), format, copy);
        line.resize(static_cast<std::size_t>(n));
    } else if (n >= 0) {
        line.assign(stackBuf, static_cast<std::size_t>(n));
    }
    va_end(copy);
    std::fprintf(stderr, "%s\n", line.c_str());
    if (m_logFile) {
        std::fprintf(m_logFile, "%s\n", line.c_str());
        std::fflush(m_logFile);
    }
    m_logLines.push_back(std::move(line));
}

void EngineBase::OpenLogFile() {
    if (m_logFile) {
        std::fclose(m_logFile);
        m_logFile = nullptr;
    }
    const std::string& path = m_stringStates[HGE_LOGFILE];
    if (!path.empty()) m_logFile = std::fopen(path.c_str(), "w");
}

void EngineBase::System_SetStateBool(EngineBoolState state, bool value) {
    m_boolStates[state] = value;
    OnStateChanged(state);
}

void EngineBase::System_SetStateFunc(EngineFuncState state, EngineCallback value) {
    m_funcStates[state] = std::move(value);
}

void EngineBase::System_SetStateInt(EngineIntState state, int value) {
    if (state == HGE_MUSVOLUME || state == HGE_FXVOLUME) {
        value = std::clamp(value, 0, 100);
        m_mixer->SetGroupVolume(state == HGE_MUSVOLUME ? AudioMixer::GROUP_EFFECT : AudioMixer::GROUP_STREAM, value);
    }
    m_intStates[state] = value;
    OnStateChanged(state);
}

void EngineBase::System_SetStateString(EngineStringState state, const char* value) {
    m_stringStates[state] = value ? value : "";
    if (state == HGE_LOGFILE) OpenLogFile();
    OnStateChanged(state);
}

bool EngineBase::System_GetStateBool(EngineBoolState state) { return m_boolStates[state]; }
int EngineBase::System_GetStateInt(EngineIntState state) { return m_intStates[state]; }
const char* EngineBase::System_GetStateString(EngineStringState state) { return m_stringStates[state].c_str(); }

bool EngineBase::CallFunc(EngineFuncState state) {
    auto it = m_funcStates.find(state);
    if (it == m_funcStates.end() || !it->second) return false;
    return it->second();
}

// ---------------------------------------------------------------------------------------------------------------
// Resources
// ---------------------------------------------------------------------------------------------------------------

std::vector<std::shared_ptr<ResourcePack>> EngineBase::AttachedPacks() const {
    std::lock_guard<std::mutex> packLock(g_packMutex);
    return m_packs;
}

void* EngineBase::Resource_Load(const char* filename, std::uint32_t* size) {
    if (size) *size = 0;
    if (!filename || !*filename) return nullptr;
    for (const auto& pack : AttachedPacks()) {
        const std::int64_t length = pack->FileSize(filename);
        if (length < 0) continue;
        if (length > 0xFFFFFFFFll) {
            System_Log("Resource %s in pack %s is too large", filename, pack->Path().c_str());
            continue;
        }
        void* out = std::malloc(length > 0 ? static_cast<std::size_t>(length) : 1);
        if (!out) return nullptr;
        std::string why;
        if (pack->ReadInto(filename, out, static_cast<std::size_t>(length), &why)) {
            if (size) *size = static_cast<std::uint32_t>(length);
            return out;
        }
        std::free(out);
        System_Log("Can't read resource %s from pack %s: %s", filename, pack->Path().c_str(), why.c_str());
    }
    const std::string path = DiskPath(filename);
    return path.empty() ? nullptr : LoadFromDisk(path, size);
}

std::string EngineBase::DiskPath(const char* filename) const {
    std::string path = filename;
    for (char& c : path)
        if (c == '\\') c = '/';
    if (path.front() != '/') path = m_programFolder + path;
    // Data made on case-blind systems often spells names in another case than the files on disk.
    if (!os::IsFile(path)) path = os::FindPathIgnoringCase(path);
    return path;
}

void* EngineBase::ReadQuietly(const std::string& filename, std::uint32_t* size) {
    *size = 0;
    if (filename.empty()) return nullptr;
    // The list is copied: a pack removed meanwhile stays alive until this read is over. (Runs on the picture
    // workers, each pack read through its own handle, so no read waits for another's decryption.)
    for (const auto& pack : AttachedPacks()) {
        const std::int64_t length = pack->FileSize(filename);
        if (length < 0) continue;
        // The first pack that has the name decides, as in Resource_Load; its failures are Resource_Load's to
        // report when the picture is loaded.
        if (length > 0xFFFFFFFFll) return nullptr;
        void* out = std::malloc(length > 0 ? static_cast<std::size_t>(length) : 1);
        if (out && pack->ReadInto(filename, out, static_cast<std::size_t>(length))) {
            *size = static_cast<std::uint32_t>(length);
            return out;
        }
        std::free(out);
        return nullptr;
    }
    const std::string path = DiskPath(filename.c_str());
    return path.empty() ? nullptr : LoadFromDisk(path, size);
}

void* EngineBase::LoadFromDisk(const std::string& path, std::uint32_t* size) {
    if (!os::IsFile(path)) return nullptr;
    std::ifstream in(path, std::ios::binary);
    if (!in) return nullptr;
    in.seekg(0, std::ios::end);
    const std::streamoff len = in.tellg();
    if (len < 0 || len > 0x7FFFFFFF) return nullptr;
    in.seekg(0, std::ios::beg);
    void* out = std::malloc(len > 0 ? static_cast<std::size_t>(len) : 1);
    if (!out) return nullptr;
    if (len > 0 && !in.read(static_cast<char*>(out), len)) {
        std::free(out);
        return nullptr;
    }
    if (size) *size = static_cast<std::uint32_t>(len);
    return out;
}

void EngineBase::Resource_Free(void* res) { std::free(res); }

bool EngineBase::Resource_AttachPack(const char* filename, const char* password) {
    if (!filename || !*filename) return false;
    std::string path = filename;
    if (path.front() != '/') path = m_programFolder + path;
    auto pack = std::make_shared<ResourcePack>(path, password ? password : "");
    if (!pack->IsOpen()) {
        // The message names the pack and libzip's reason, never the password.
        System_Log("Can't attach resource pack %s: %s", path.c_str(), pack->Error().c_str());
        return false;
    }
    for (const std::string& refused : pack->Refused())
        System_Log("Resource pack %s: refused entry %s", path.c_str(), refused.c_str());
    // Attaching a pack again replaces the earlier copy; a failed attempt above leaves it in place.
    ResolvePendingPictures(); // textures already made show the files as they were
    Resource_RemovePack(filename);
    if (m_decoder) m_decoder->Cancel(); // pictures read before may now come from this pack
    m_loadedPictures.clear();
    std::lock_guard<std::mutex> packLock(g_packMutex);
    m_packs.push_back(std::move(pack));
    return true;
}

void EngineBase::Resource_RemovePack(const char* filename) {
    if (!filename) return;
    std::string path = filename;
    if (!path.empty() && path.front() != '/') path = m_programFolder + path;
    ResolvePendingPictures();
    if (m_decoder) m_decoder->Cancel();
    m_loadedPictures.clear();
    std::lock_guard<std::mutex> packLock(g_packMutex);
    std::erase_if(m_packs, [&](const std::shared_ptr<ResourcePack>& p) { return p->Path() == path; });
}

void EngineBase::Resource_RemoveAllPacks() {
    ResolvePendingPictures();
    if (m_decoder) m_decoder->Cancel();
    m_loadedPictures.clear();
    std::lock_guard<std::mutex> packLock(g_packMutex);
    m_packs.clear();
}

const char* EngineBase::Resource_MakePath(const char* filename) {
    if (!filename || !*filename) {
        m_madePath = m_programFolder;
    } else {
        std::string name = filename;
        for (char& c : name)
            if (c == '\\') c = '/';
        m_madePath = name.front() == '/' ? name : m_programFolder + name;
    }
    return m_madePath.c_str();
}

void EngineBase::SetProgramFolder(const std::string& folder) {
    m_programFolder = folder;
    if (m_programFolder.empty() || m_programFolder.back() != '/') m_programFolder += '/';
}

// ---------------------------------------------------------------------------------------------------------------
// Random numbers
// ---------------------------------------------------------------------------------------------------------------

void EngineBase::Random_Seed(int seed) {
    m_random.seed(seed ? static_cast<std::uint32_t>(seed) : std::random_device{}());
}

int EngineBase::Random_Int(int min, int max) {
    if (min > max) std::swap(min, max);
    return std::uniform_int_distribution<int>(min, max)(m_random);
}

float EngineBase::Random_Float(float min, float max) {
    if (!std::isfinite(min) || !std::isfinite(max)) return 0.0f;
    if (min > max) std::swap(min, max);
    if (min == max) return min;
    const float v = std::uniform_real_distribution<float>(min, max)(m_random);
    return v < max ? v : min;
}

// ---------------------------------------------------------------------------------------------------------------
// Sound: effects and music are decoded whole, streams while they play
// ---------------------------------------------------------------------------------------------------------------

namespace {
std::vector<std::uint8_t> TakeBytes(Engine& engine, const char* filename, std::uint32_t size) {
    std::vector<std::uint8_t> bytes;
    if (!filename) return bytes;
    if (size > 0) {
        const auto* p = reinterpret_cast<const std::uint8_t*>(filename);
        bytes.assign(p, p + size);
        return bytes;
    }
    std::uint32_t len = 0;
    void* data = engine.Resource_Load(filename, &len);
    if (!data) return bytes;
    const auto* p = static_cast<const std::uint8_t*>(data);
    bytes.assign(p, p + len);
    engine.Resource_Free(data);
    return bytes;
}
} // namespace

HEFFECT EngineBase::Effect_Load(const char* filename, std::uint32_t size) {
    auto bytes = TakeBytes(*this, filename, size);
    return bytes.empty() ? 0 : m_mixer->Load(std::move(bytes), true);
}

void EngineBase::Effect_Free(HEFFECT eff) { m_mixer->Free(eff); }
HCHANNEL EngineBase::Effect_Play(HEFFECT eff) { return Effect_PlayEx(eff); }

HCHANNEL EngineBase::Effect_PlayEx(HEFFECT eff, int volume, int pan, float pitch, bool loop) {
    return m_mixer->Play(eff, AudioMixer::GROUP_EFFECT, volume, pan, pitch, loop, false);
}

HMUSIC EngineBase::Music_Load(const char* filename, std::uint32_t size) { return Effect_Load(filename, size); }
void EngineBase::Music_Free(HMUSIC mus) { m_mixer->Free(mus); }

HCHANNEL EngineBase::Music_Play(HMUSIC mus, bool loop, int volume) {
    return m_mixer->Play(mus, AudioMixer::GROUP_EFFECT, volume, 0, 1.0f, loop, true);
}

void EngineBase::Music_SetAmplification(HMUSIC mus, int ampl) { m_mixer->SetAmplification(mus, ampl); }

HSTREAM EngineBase::Stream_Load(const char* filename, std::uint32_t size) {
    auto bytes = TakeBytes(*this, filename, size);
    return bytes.empty() ? 0 : m_mixer->Load(std::move(bytes), false);
}

void EngineBase::Stream_Free(HSTREAM stream) { m_mixer->Free(stream); }

// A stream plays on one channel at a time: playing it again restarts it.
HCHANNEL EngineBase::Stream_Play(HSTREAM stream, bool loop, int volume) {
    return m_mixer->Play(stream, AudioMixer::GROUP_STREAM, volume, 0, 1.0f, loop, true);
}

void EngineBase::Channel_SetPanning(HCHANNEL chn, int pan) { m_mixer->SetPan(chn, pan); }
void EngineBase::Channel_SetVolume(HCHANNEL chn, int volume) { m_mixer->SetVolume(chn, volume); }
void EngineBase::Channel_SetPitch(HCHANNEL chn, float pitch) { m_mixer->SetPitch(chn, pitch); }
void EngineBase::Channel_Pause(HCHANNEL chn) { m_mixer->Pause(chn); }
void EngineBase::Channel_Resume(HCHANNEL chn) { m_mixer->Resume(chn); }
void EngineBase::Channel_Stop(HCHANNEL chn) { m_mixer->Stop(chn); }
void EngineBase::Channel_PauseAll() { m_mixer->PauseAll(); }
void EngineBase::Channel_ResumeAll() { m_mixer->ResumeAll(); }
void EngineBase::Channel_StopAll() { m_mixer->StopAll(); }
bool EngineBase::Channel_IsPlaying(HCHANNEL chn) { return m_mixer->IsPlaying(chn); }
float EngineBase::Channel_GetLength(HCHANNEL chn) { return m_mixer->GetLength(chn); }
float EngineBase::Channel_GetPos(HCHANNEL chn) { return m_mixer->GetPos(chn); }

// ---------------------------------------------------------------------------------------------------------------
// Textures: CPU copies; a device-backed engine mirrors them through the hooks
// ---------------------------------------------------------------------------------------------------------------

HTEXTURE EngineBase::NewTexture(int width, int height, bool isTarget) {
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) return 0;
    const HTEXTURE id = m_nextTexture++;
    TextureData& t = m_textures[id];
    t.width = width;
    t.height = height;
    t.isTarget = isTarget;
    if (!isTarget || TargetsStartWithCpuPixels())
        t.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0u);
    return id;
}

TextureData* EngineBase::FindTexture(HTEXTURE tex) {
    auto it = m_textures.find(tex);
    return it == m_textures.end() ? nullptr : &it->second;
}

const TextureData* EngineBase::GetTextureData(HTEXTURE tex) const {
    auto it = m_textures.find(tex);
    return it == m_textures.end() ? nullptr : &it->second;
}

bool EngineBase::DecodeImage(const void* data, std::size_t size, TextureData& out) {
    if (!data || size == 0 || size > 0x7FFFFFFF) return false;
    // Most pictures are plain PNGs: libpng writes them straight into the texture's format. Anything else, and a
    // PNG it refuses, takes SDL_image's road.
    if (DecodesAlikeWithLibpng(static_cast<const unsigned char*>(data), size) && DecodePngDirect(data, size, out))
        return true;
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
    if (!rw) return false;
    SDL_Surface* loaded = IMG_Load_RW(rw, 1);
    if (!loaded) return false;
    const int width = loaded->w, height = loaded->h;
    // The pixels go straight from the decoder's surface into the texture's buffer in one conversion. A palette
    // or a colour key (a PNG's transparent colour) needs SDL's surface blit, which applies them.
    const bool direct = !SDL_ISPIXELFORMAT_INDEXED(loaded->format->format) && !SDL_HasColorKey(loaded);
    SDL_Surface* source = direct ? loaded : SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    bool ok = source != nullptr;
    if (ok) {
        out.width = width;
        out.height = height;
        out.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
        SDL_LockSurface(source);
        ok = SDL_ConvertPixels(width, height, source->format->format, source->pixels, source->pitch,
                               SDL_PIXELFORMAT_ARGB8888, out.pixels.data(), width * 4) == 0;
        SDL_UnlockSurface(source);
    }
    if (source && source != loaded) SDL_FreeSurface(source);
    SDL_FreeSurface(loaded);
    if (!ok) out = TextureData();
    return ok;
}

void PrefetchTextures(Engine* engine, const std::vector<std::string>& filenames) {
    if (auto* base = dynamic_cast<EngineBase*>(engine)) base->Texture_Prefetch(filenames);
}

void PrefetchMoreTextures(Engine* engine, const std::vector<std::string>& filenames) {
    if (auto* base = dynamic_cast<EngineBase*>(engine)) base->Texture_Prefetch(filenames, true);
}

void PrefetchTexturesAfterStart(Engine* engine, const std::vector<std::string>& filenames) {
    if (auto* base = dynamic_cast<EngineBase*>(engine)) base->Texture_PrefetchAfterStart(filenames);
}

void* LoadResourceQuietly(Engine* engine, const std::string& filename, std::uint32_t* size) {
    *size = 0;
    auto* base = dynamic_cast<EngineBase*>(engine);
    return base ? base->Resource_LoadQuietly(filename, size) : nullptr;
}

void EngineBase::Texture_Prefetch(const std::vector<std::string>& filenames, bool keepBatch) {
    if (!m_decoder) {
        // The image decoders initialise themselves on first use, which is not safe from two threads at once.
        IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
        m_decoder = std::make_unique<TextureDecoder>(
            [this](const std::string& name, TextureData& out) {
                std::uint32_t size = 0;
                void* bytes = ReadQuietly(name, &size);
                const bool ok = bytes && DecodeImage(bytes, size, out);
                std::free(bytes);
                return ok;
            },
            m_startupOver ? DecodeWorkers() : std::min(DecodeWorkers(), STARTUP_DECODE_WORKERS));
    }
    if (keepBatch) m_decoder->Add(StillToDecode(filenames));
    else m_decoder->Start(StillToDecode(filenames));
}

std::vector<std::string> EngineBase::StillToDecode(const std::vector<std::string>& filenames) const {
    // A picture already loaded is shared by its next load: nothing to decode, unless its decode is still to come.
    std::vector<std::string> wanted;
    for (const std::string& name : filenames)
        if (!m_loadedPictures.count(name) || m_pendingPictures.count(name)) wanted.push_back(name);
    return wanted;
}

unsigned EngineBase::DecodeWorkers() {
    const unsigned cores = std::thread::hardware_concurrency();
    return std::clamp(cores > 1 ? cores - 1 : 1u, 1u, 4u);
}

void EngineBase::EndStartup() {
    m_startupOver = true;
    if (m_decoder) {
        m_decoder->SetWorkerCount(DecodeWorkers());
        m_decoder->ReleaseHeld();
    }
}

void EngineBase::Texture_PrefetchAfterStart(const std::vector<std::string>& filenames) {
    if (m_startupOver) {
        Texture_Prefetch(filenames, true);
        return;
    }
    Texture_Prefetch({}, true); // makes the decoder
    m_decoder->AddHeld(StillToDecode(filenames));
}

bool EngineBase::PictureSize(const std::string& filename, int& width, int& height) {
    constexpr std::size_t HEAD = 24; // signature, IHDR length and type, width, height
    unsigned char head[HEAD];
    bool read = false, found = false;
    for (const auto& pack : AttachedPacks()) {
        if (pack->FileSize(filename) < 0) continue;
        // The first pack that has the name decides, as for the load.
        found = true;
        read = pack->ReadPrefix(filename, head, HEAD);
        break;
    }
    if (!found) {
        const std::string path = DiskPath(filename.c_str());
        if (path.empty()) return false;
        std::ifstream in(path, std::ios::binary);
        read = in && in.read(reinterpret_cast<char*>(head), HEAD);
    }
    if (!read || std::memcmp(head, PNG_SIGNATURE, 8) != 0 || std::memcmp(head + 12, "IHDR", 4) != 0) return false;
    auto word = [&](std::size_t at) {
        return (std::uint32_t{head[at]} << 24) | (std::uint32_t{head[at + 1]} << 16) |
               (std::uint32_t{head[at + 2]} << 8) | head[at + 3];
    };
    const std::uint32_t w = word(16), h = word(20);
    if (w == 0 || h == 0 || w > MAX_PICTURE_SIDE || h > MAX_PICTURE_SIDE) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

void EngineBase::MakePendingPixels(const std::string& filename, TextureData& out) {
    TextureData data;
    bool ok = m_decoder && m_decoder->Take(filename, data);
    if (!ok) {
        std::uint32_t len = 0;
        void* bytes = Resource_Load(filename.c_str(), &len);
        if (bytes) {
            ok = DecodeImage(bytes, len, data);
            Resource_Free(bytes);
        }
    }
    const std::size_t count = static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height);
    if (ok && data.width == out.width && data.height == out.height && data.pixels.size() == count) {
        out.pixels = std::move(data.pixels);
        return;
    }
    // Its header was read when the texture was made: the file changed or its data is damaged.
    System_Log("Can't decode the picture %s; it shows transparent", filename.c_str());
    out.pixels.assign(count, 0u);
}

HTEXTURE EngineBase::Texture_Create(int width, int height) {
    const HTEXTURE id = NewTexture(width, height, false);
    if (id) OnTextureChanged(id, m_textures[id]);
    return id;
}

HTEXTURE EngineBase::ShareLoadedPicture(const std::string& filename) {
    const auto it = m_loadedPictures.find(filename);
    if (it == m_loadedPictures.end()) return 0;
    const TextureData* source = FindTexture(it->second);
    if (!source) return 0;
    TextureData data;
    data.width = source->width;
    data.height = source->height;
    const HTEXTURE id = m_nextTexture;
    if (!OnTextureShared(id, it->second, *source, data)) return 0;
    ++m_nextTexture;
    m_textures[id] = std::move(data);
    return id;
}

void EngineBase::ForgetLoadedPicture(HTEXTURE tex) {
    std::erase_if(m_loadedPictures, [tex](const auto& entry) { return entry.second == tex; });
}

HTEXTURE EngineBase::Texture_Load(const char* filename, std::uint32_t size, bool /*mipmap*/) {
    if (!filename) return 0;
    // The same file again (a scene's background that is also a page of the guide): the same pixels, shared.
    if (size == 0) {
        if (const HTEXTURE shared = ShareLoadedPicture(filename)) return shared;
    }
    // A picture the workers have in hand (queued, held or decoding) need not be waited for: the texture takes its
    // size from the file's header now and its pixels when they are first drawn or read.
    int width = 0, height = 0;
    if (size == 0 && m_decoder && DefersDecoding() && m_decoder->Claim(filename) &&
        PictureSize(filename, width, height)) {
        const HTEXTURE id = m_nextTexture++;
        TextureData& t = m_textures[id];
        t.width = width;
        t.height = height;
        const std::string name = filename;
        m_pendingPictures.insert(name);
        PendingPixels pixels{[this, name] { return !m_decoder || m_decoder->IsSettled(name); },
                             [this, name](TextureData& out) {
                                 m_pendingPictures.erase(name);
                                 MakePendingPixels(name, out);
                             },
                             [this, name] {
                                 m_pendingPictures.erase(name);
                                 if (m_decoder) m_decoder->Forget(name);
                             }};
        OnTextureDeferred(id, t, std::move(pixels));
        m_loadedPictures.emplace(filename, id);
        return id;
    }
    TextureData data;
    bool ok = false;
    if (size > 0) {
        ok = DecodeImage(filename, size, data);
    } else if (m_decoder && m_decoder->Take(filename, data)) {
        ok = true;
    } else {
        std::uint32_t len = 0;
        void* bytes = Resource_Load(filename, &len);
        if (bytes) {
            ok = DecodeImage(bytes, len, data);
            Resource_Free(bytes);
        }
    }
    if (!ok) return 0;
    const HTEXTURE id = m_nextTexture++;
    TextureData& t = m_textures[id] = std::move(data);
    OnTextureChanged(id, t);
    if (size == 0) m_loadedPictures.emplace(filename, id);
    return id;
}

void EngineBase::Texture_Free(HTEXTURE tex) {
    ForgetLoadedPicture(tex);
    if (m_textures.erase(tex)) OnTextureFreed(tex);
}

int EngineBase::Texture_GetWidth(HTEXTURE tex, bool) {
    const TextureData* t = FindTexture(tex);
    return t ? t->width : 0;
}

int EngineBase::Texture_GetHeight(HTEXTURE tex, bool) {
    const TextureData* t = FindTexture(tex);
    return t ? t->height : 0;
}

std::uint32_t* EngineBase::Texture_Lock(HTEXTURE tex, bool readOnly, int left, int top, int width, int height) {
    TextureData* t = FindTexture(tex);
    if (!t || t->locked) return nullptr;
    if (width <= 0 || height <= 0) {
        left = top = 0;
        width = t->width;
        height = t->height;
    }
    if (left < 0 || top < 0 || left + width > t->width || top + height > t->height) return nullptr;
    // A target's pixels, or a texture whose pixels live on the GPU alone, are read back first.
    const std::size_t count = static_cast<std::size_t>(t->width) * static_cast<std::size_t>(t->height);
    if (t->isTarget || t->pixels.size() != count) OnTextureRead(tex, *t);
    if (t->pixels.size() != count) return nullptr;
    t->locked = true;
    t->lockReadOnly = readOnly;
    t->lockLeft = left;
    t->lockTop = top;
    t->lockWidth = width;
    t->lockHeight = height;
    return t->pixels.data() + static_cast<std::size_t>(top) * static_cast<std::size_t>(t->width) + left;
}

void EngineBase::Texture_Unlock(HTEXTURE tex) {
    TextureData* t = FindTexture(tex);
    if (!t || !t->locked) return;
    t->locked = false;
    if (!t->lockReadOnly) {
        ForgetLoadedPicture(tex);
        OnTextureChanged(tex, *t);
    }
}
