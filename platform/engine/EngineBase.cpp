// The parts of the engine that do not depend on a window or a graphics device: reference count, states, log,
// random numbers, resource loading (packs, then disk), the sound operations, and textures: their CPU copies, the
// picture cache that says which picture stands behind each handle, and the pictures named ahead, which the picture
// loader's workers decode or which are put off until first drawn. A device-backed engine mirrors the textures
// through the hooks EngineBase.h names.
#include "EngineBase.h"

#include "AudioMixer.h"
#include "ResourcePack.h"
#include "FramePacer.h"
#include "platform/os/FileSystem.h"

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
#include <optional>
#include <thread>
#include <utility>

void hgeForgetInstance(Engine* engine); // EngineFactory.cpp

namespace {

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
    m_boolStates = {{HGE_WINDOWED, false}, {HGE_ZBUFFER, false},  {HGE_TEXTUREFILTER, true}, {HGE_RENDERTARGET, false},
                    {HGE_USESOUND, true},  {HGE_DONTSUSPEND, false}, {HGE_HIDEMOUSE, true},   {HGE_SHOWSPLASH, false},
                    {HGE_DAMAGETRACKING, true}};
    m_intStates = {{HGE_SCREENWIDTH, 1024}, {HGE_SCREENHEIGHT, 768}, {HGE_SCREENBPP, 32},
                   {HGE_MUSVOLUME, 100},    {HGE_FXVOLUME, 100},     {HGE_FPS, FPS_DISPLAY}};
    m_stringStates = {{HGE_ICON, ""}, {HGE_TITLE, "Game"}, {HGE_LOGFILE, ""}};
}

EngineBase::~EngineBase() {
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

ResourceSources EngineBase::Sources() const { return ResourceSources{m_packs, m_programFolder}; }

void* EngineBase::Resource_Load(const char* filename, std::uint32_t* size) {
    if (size) *size = 0;
    if (!filename || !*filename) return nullptr;
    return LoadLocated(picture_file::Locate(Sources(), filename), filename, size);
}

void* EngineBase::LoadLocated(ResourceLocation where, const char* filename, std::uint32_t* size) {
    if (size) *size = 0;
    // A pack whose copy cannot be read is logged, and the next place that has the name is tried, the disk last.
    for (; where.pack; where = picture_file::Locate(Sources(), filename, where.pack.get())) {
        const ResourcePack& pack = *where.pack;
        if (where.size > 0xFFFFFFFFll) {
            System_Log("Resource %s in pack %s is too large", filename, pack.Path().c_str());
            continue;
        }
        void* out = std::malloc(where.size > 0 ? static_cast<std::size_t>(where.size) : 1);
        if (!out) return nullptr;
        std::string why;
        if (where.pack->ReadInto(filename, out, static_cast<std::size_t>(where.size), &why)) {
            if (size) *size = static_cast<std::uint32_t>(where.size);
            return out;
        }
        std::free(out);
        System_Log("Can't read resource %s from pack %s: %s", filename, pack.Path().c_str(), why.c_str());
    }
    return where.path.empty() ? nullptr : LoadFromDisk(where.path, size);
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
        if (pack->PasswordRefused())
            System_Log("The pack's password is wrong or missing: the game takes it from the environment variable "
                       "PACK_PASSWORD, else from PackPassword in config.lua's table, else its default; give the "
                       "password the pack was made with (packtool --password, or $PACK_PASSWORD when packing)");
        return false;
    }
    for (const std::string& refused : pack->Refused())
        System_Log("Resource pack %s: refused entry %s", path.c_str(), refused.c_str());
    if (pack->LacksDataFolder()) {
        System_Log("Resource pack %s has no file under data/ (its first is %s)", path.c_str(),
                   pack->FirstName().c_str());
        System_Log("The game asks for its files as data/...: the pack was made one folder too deep; pack the "
                   "folder that holds data/, not data/ itself");
    }
    // Attaching a pack again replaces the earlier copy; a failed attempt above leaves it in place.
    Resource_RemovePack(filename);
    m_packs.push_back(std::move(pack));
    ForgetPictures(); // pictures read before may now come from this pack
    return true;
}

void EngineBase::Resource_RemovePack(const char* filename) {
    if (!filename) return;
    std::string path = filename;
    if (!path.empty() && path.front() != '/') path = m_programFolder + path;
    MakeAllPendingPixels(); // textures already made show the files as they were
    std::erase_if(m_packs, [&](const std::shared_ptr<ResourcePack>& p) { return p->Path() == path; });
    ForgetPictures();
}

void EngineBase::Resource_RemoveAllPacks() {
    MakeAllPendingPixels();
    m_packs.clear();
    ForgetPictures();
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
    // As when a pack is attached: textures already made show the files as they were, and nothing the workers
    // decoded from the old folder is taken afterwards (they read a copy of the sources, never this string).
    MakeAllPendingPixels();
    m_programFolder = folder;
    if (m_programFolder.empty() || m_programFolder.back() != '/') m_programFolder += '/';
    ForgetPictures();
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
    // The bounds of every picture, whether read from a file or made here.
    constexpr int MAX_SIDE = static_cast<int>(picture_file::MAX_SIDE);
    if (width <= 0 || height <= 0 || width > MAX_SIDE || height > MAX_SIDE) return 0;
    if (static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) > picture_file::MAX_PIXELS) return 0;
    const HTEXTURE id = m_nextTexture++;
    TextureData& t = m_textures[id];
    t.width = width;
    t.height = height;
    t.isTarget = isTarget;
    if (!isTarget || TargetsStartWithCpuPixels())
        t.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0u);
    m_pictures.Add(id);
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

HTEXTURE EngineBase::Texture_Create(int width, int height) {
    const HTEXTURE id = NewTexture(width, height, false);
    if (id) OnTextureChanged(id, m_textures[id]);
    return id;
}

HTEXTURE EngineBase::ShareLoadedPicture(const std::string& filename) {
    const PictureCache::Id record = m_pictures.FindFile(filename);
    if (record == 0) return 0;
    TextureData data;
    const std::vector<HTEXTURE>& handles = m_pictures.HandlesOf(record);
    if (handles.empty()) {
        // Its last handle was freed in this update: the new one takes it back as it was.
        data = m_pictures.TakeKept(record);
        OnTextureShared(m_nextTexture, data, data);
    } else {
        const TextureData* source = FindTexture(handles.front());
        if (!source) return 0;
        data.width = source->width;
        data.height = source->height;
        // Pixels still to come are made for every handle of the record together.
        if (!m_pictures.IsPending(record)) OnTextureShared(m_nextTexture, *source, data);
    }
    const HTEXTURE id = m_nextTexture++;
    m_textures[id] = std::move(data);
    m_pictures.Share(id, record);
    if (m_pictures.IsPending(record)) OnTextureDeferred(id);
    return id;
}

HTEXTURE EngineBase::Texture_Load(const char* filename, std::uint32_t size, bool /*mipmap*/) {
    m_lastRefusal.clear();
    if (!filename) return 0;
    // Found once, for the header read of a deferred load and for the read itself.
    std::optional<ResourceLocation> where;
    if (size == 0) {
        // A file refused before is refused again for the same reason without reading it again, until the files
        // may have changed.
        if (const std::string* refused = m_pictures.RefusalOf(filename)) {
            m_lastRefusal = *refused;
            return 0;
        }
        // The same file again (a scene's background that is also a page of the guide): the same pixels, shared.
        if (const HTEXTURE shared = ShareLoadedPicture(filename)) return shared;
        if (const HTEXTURE deferred = LoadDeferred(filename, where)) return deferred;
    }
    TextureData data;
    bool ok = false;
    std::string why;
    if (size > 0) {
        ok = picture_file::Decode(filename, size, data, &why);
        if (!ok) System_Log("A picture in memory (%u bytes) is refused: %s", size, why.c_str());
    } else if (m_pictures.TakeDecoded(filename, data)) {
        ok = true;
    } else {
        // This road finds out why a picture fails: a read fault is logged by the read, a refusal is kept for the
        // caller to report after its own line (Texture_LastRefusal).
        std::uint32_t length = 0;
        if (!where) where = picture_file::Locate(Sources(), filename);
        void* bytes = LoadLocated(*where, filename, &length);
        if (bytes) {
            ok = picture_file::Decode(bytes, length, data, &why);
            Resource_Free(bytes);
            if (!ok) {
                if (why.empty()) why = "it does not decode";
                m_lastRefusal = why;
                m_pictures.Refuse(filename, why);
            }
        }
    }
    if (!ok) return 0;
    const HTEXTURE id = m_nextTexture++;
    TextureData& t = m_textures[id] = std::move(data);
    m_pictures.Add(id, size == 0 ? filename : "");
    OnTextureChanged(id, t);
    return id;
}

void EngineBase::Texture_Free(HTEXTURE tex) {
    const auto it = m_textures.find(tex);
    if (it == m_textures.end()) return;
    TextureData data = std::move(it->second);
    m_textures.erase(it);
    OnTextureFreed(tex);
    // A scene change frees the old scene's pictures before the new scene loads its own: a picture both show is
    // shared by that load rather than decoded again (see PictureCache).
    const bool keep = !data.locked;
    if (const PictureCache::Id gone = m_pictures.Remove(tex, keep, std::move(data))) OnPictureGone(gone);
}

bool EngineBase::RunUpdate() {
    m_pictures.BeginUpdate();
    ++m_updates;
    const bool done = CallFunc(HGE_FRAMEFUNC);
    for (const PictureCache::Id gone : m_pictures.EndUpdate()) OnPictureGone(gone);
    return done;
}

// ---------------------------------------------------------------------------------------------------------------
// Pictures named ahead: decoded by the loader's workers, or put off until they are first needed
// ---------------------------------------------------------------------------------------------------------------

void EngineBase::Texture_Prefetch(const std::vector<std::string>& filenames, PictureUse use) {
    // The pictures this update names go behind one another, ahead of what earlier updates left waiting. Textures
    // put off until their first draw take the pictures once decoded, if they come before it (TakeDecodedPictures).
    m_pictures.NameAhead(filenames, use, Sources(), m_updates);
}

HTEXTURE EngineBase::LoadDeferred(const std::string& filename, std::optional<ResourceLocation>& where) {
    if (!DefersDecoding()) return 0;
    if (!m_pictures.IsNamedAhead(filename) && !m_pictures.IsNamedForLater(filename)) return 0;
    where = picture_file::Locate(Sources(), filename);
    int width = 0, height = 0;
    if (!picture_file::ReadPngSize(*where, filename, width, height)) return 0;
    const HTEXTURE id = m_nextTexture++;
    TextureData& t = m_textures[id];
    t.width = width;
    t.height = height;
    const PictureCache::Id record = m_pictures.Add(id, filename);
    m_pictures.SetPending(record, true);
    OnTextureDeferred(id);
    return id;
}

void EngineBase::MakePendingPixels(HTEXTURE tex) { MakeRecordPixels(m_pictures.RecordOf(tex)); }

void EngineBase::MakeRecordPixels(PictureCache::Id record) {
    if (!m_pictures.IsPending(record)) return;
    m_pictures.SetPending(record, false);
    const std::string filename = m_pictures.FileOf(record);
    const std::vector<HTEXTURE> handles = m_pictures.HandlesOf(record);
    if (handles.empty()) return;
    TextureData data;
    std::string why = "the file is gone";
    bool ok = m_pictures.TakeDecoded(filename, data);
    if (!ok) {
        std::uint32_t length = 0;
        void* bytes = Resource_Load(filename.c_str(), &length);
        if (bytes) {
            ok = picture_file::Decode(bytes, length, data, &why);
            Resource_Free(bytes);
        }
    }
    const HTEXTURE tex = handles.front();
    TextureData& t = m_textures[tex];
    const std::size_t count = static_cast<std::size_t>(t.width) * static_cast<std::size_t>(t.height);
    if (ok && data.width == t.width && data.height == t.height && data.pixels.size() == count) {
        t.pixels = std::move(data.pixels);
    } else {
        // Its header was read when the texture was made: the file changed or its data is damaged. The stand-in
        // has the size that header gave, which ReadPngSize held within picture_file::MAX_PIXELS.
        if (ok) why = "its size is not the size its header gave";
        System_Log("Can't decode the picture %s (%s); it shows transparent", filename.c_str(), why.c_str());
        t.pixels.assign(count, 0u);
    }
    // Every handle of the record shows the pixels.
    OnTextureChanged(tex, t);
    for (std::size_t i = 1; i < handles.size(); ++i) OnTextureShared(handles[i], t, m_textures[handles[i]]);
}

void EngineBase::MakeAllPendingPixels() {
    const std::set<PictureCache::Id>& pending = m_pictures.PendingRecords();
    while (!pending.empty()) MakeRecordPixels(*pending.begin());
}

void EngineBase::TakeDecodedPictures(std::chrono::steady_clock::time_point until) {
    // The textures put off whose pictures the workers have decoded, the oldest first; one whose picture they no
    // longer hold (it failed, or was dropped) waits for its first draw. At least one picture is taken, so that all
    // are even when frames leave no time.
    const std::vector<PictureCache::Id> decoded = m_pictures.DecodedPending();
    for (std::size_t i = 0; i < decoded.size() && (i == 0 || std::chrono::steady_clock::now() < until); ++i)
        MakeRecordPixels(decoded[i]);
}

void EngineBase::ForgetPictures() {
    for (const PictureCache::Id gone : m_pictures.ForgetFiles(Sources())) OnPictureGone(gone);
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
    MakePendingPixels(tex);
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
        // Written: its pixels are its own from now on, and no later load of its file shares them.
        m_pictures.MakeOwn(tex);
        OnTextureChanged(tex, *t);
    }
}
