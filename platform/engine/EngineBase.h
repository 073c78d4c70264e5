#pragma once
// What the real engine and the recording test engine share: the reference count, the states, the log,
// random numbers, resources (packs, then disk), CPU copies of textures, loading pictures (through the picture
// loader's workers, or put off until a texture is first drawn or locked), and the sound mixer.

#include "Engine.h"
#include "PictureCache.h"
#include "PictureFile.h"
#include "TextureData.h"

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

class AudioMixer;
class ResourcePack;

class EngineBase : public Engine {
public:
    EngineBase();
    ~EngineBase() override;

    void AddRef() { ++m_refCount; }
    void Release() override;

    void System_Log(const char* format, ...) override __attribute__((format(printf, 2, 3)));
    void System_SetStateBool(EngineBoolState state, bool value) override;
    void System_SetStateFunc(EngineFuncState state, EngineCallback value) override;
    void System_SetStateInt(EngineIntState state, int value) override;
    void System_SetStateString(EngineStringState state, const char* value) override;
    bool System_GetStateBool(EngineBoolState state) override;
    int System_GetStateInt(EngineIntState state) override;
    const char* System_GetStateString(EngineStringState state) override;

    void* Resource_Load(const char* filename, std::uint32_t* size = nullptr) override;
    void Resource_Free(void* res) override;
    bool Resource_AttachPack(const char* filename, const char* password = nullptr) override;
    void Resource_RemovePack(const char* filename) override;
    void Resource_RemoveAllPacks() override;
    const char* Resource_MakePath(const char* filename = nullptr) override;

    void Random_Seed(int seed = 0) override;
    int Random_Int(int min, int max) override;
    float Random_Float(float min, float max) override;

    HEFFECT Effect_Load(const char* filename, std::uint32_t size = 0) override;
    void Effect_Free(HEFFECT eff) override;
    HCHANNEL Effect_Play(HEFFECT eff) override;
    HCHANNEL Effect_PlayEx(HEFFECT eff, int volume = 100, int pan = 0, float pitch = 1.0f, bool loop = false) override;
    HMUSIC Music_Load(const char* filename, std::uint32_t size = 0) override;
    void Music_Free(HMUSIC mus) override;
    HCHANNEL Music_Play(HMUSIC mus, bool loop, int volume = 100) override;
    void Music_SetAmplification(HMUSIC mus, int ampl) override;
    HSTREAM Stream_Load(const char* filename, std::uint32_t size = 0) override;
    void Stream_Free(HSTREAM stream) override;
    HCHANNEL Stream_Play(HSTREAM stream, bool loop, int volume = 100) override;
    void Channel_SetPanning(HCHANNEL chn, int pan) override;
    void Channel_SetVolume(HCHANNEL chn, int volume) override;
    void Channel_SetPitch(HCHANNEL chn, float pitch) override;
    void Channel_Pause(HCHANNEL chn) override;
    void Channel_Resume(HCHANNEL chn) override;
    void Channel_Stop(HCHANNEL chn) override;
    void Channel_PauseAll() override;
    void Channel_ResumeAll() override;
    void Channel_StopAll() override;
    bool Channel_IsPlaying(HCHANNEL chn) override;
    float Channel_GetLength(HCHANNEL chn) override;
    float Channel_GetPos(HCHANNEL chn) override;

    HTEXTURE Texture_Create(int width, int height) override;
    HTEXTURE Texture_Load(const char* filename, std::uint32_t size = 0, bool mipmap = false) override;
    void Texture_Free(HTEXTURE tex) override;
    int Texture_GetWidth(HTEXTURE tex, bool original = false) override;
    int Texture_GetHeight(HTEXTURE tex, bool original = false) override;
    std::uint32_t* Texture_Lock(HTEXTURE tex, bool readOnly = true, int left = 0, int top = 0, int width = 0,
                                int height = 0) override;
    void Texture_Unlock(HTEXTURE tex) override;
    // BeforeFirstFrame: the picture loader's workers decode the pictures, and a later Texture_Load takes the
    // result. AfterFirstFrame: where the engine defers decoding (DefersDecoding), a load of one reads only the
    // file's header and makes the pixels when the texture is first drawn or locked.
    void Texture_Prefetch(const std::vector<std::string>& filenames, PictureUse use) override;
    std::string Texture_LastRefusal() override { return m_lastRefusal; }

    // ---- for tests and tools ----
    // Every line logged since start (without the trailing line break).
    const std::vector<std::string>& LogLines() const { return m_logLines; }
    void ClearLog() { m_logLines.clear(); }
    // Overrides the program folder (normally the executable's own folder); ends with '/'. Pictures asked for
    // ahead before are decoded again, from the new folder, when loaded.
    void SetProgramFolder(const std::string& folder);
    // The mixer behind the sound operations; tests pull samples from it directly.
    AudioMixer& Mixer() { return *m_mixer; }
    // The CPU copy of a texture, or null.
    const TextureData* GetTextureData(HTEXTURE tex) const;
    // How many workers the picture loader starts (0: none; every picture is then made on the calling thread).
    // Takes effect when the loader is first needed.
    void SetPictureWorkers(unsigned workers) { m_pictures.SetWorkers(workers); }

protected:
    // Whether the texture's pixels are still to be made (it was loaded before its picture was decoded).
    bool IsPending(HTEXTURE tex) const { return m_pictures.IsPending(m_pictures.RecordOf(tex)); }
    // Hooks for an engine that keeps textures on a graphics device, whose pixels it keeps by picture record
    // (Pictures().RecordOf(tex)). New pixels for the record behind `tex` (its own: see PictureCache::MakeOwn).
    virtual void OnTextureChanged(HTEXTURE /*tex*/, TextureData& /*data*/) {}
    // The handle `tex` is gone (its record may live on with other handles, or released until the update ends).
    virtual void OnTextureFreed(HTEXTURE /*tex*/) {}
    // The record's pixels go: no handle shows it any more.
    virtual void OnPictureGone(PictureCache::Id /*record*/) {}
    // Called before a lock of a target's texture or of one without a CPU copy: bring the copy up to date.
    virtual void OnTextureRead(HTEXTURE /*tex*/, TextureData& /*data*/) {}
    // Called when a state changes, after it is stored.
    virtual void OnStateChanged(int /*state*/) {}
    // `tex` (whose size is in `data`) is a new handle on the record of `source`, a picture loaded from the same file
    // and not written since (or `data` itself, for a record taken back after its last handle was freed): the CPU copy
    // it gets, if any.
    virtual void OnTextureShared(HTEXTURE /*tex*/, const TextureData& source, TextureData& data) {
        if (&source != &data) data.pixels = source.pixels;
    }
    // Whether Texture_Load may hand out a texture whose pixels are made later (see MakePendingPixels).
    virtual bool DefersDecoding() const { return false; }
    // A texture whose pixels are still to be made was made (it has its size and no pixels).
    virtual void OnTextureDeferred(HTEXTURE /*tex*/) {}
    // Whether a new render target gets a CPU copy of its pixels at once; an engine that reads a target's pixels
    // back when it is locked needs none until then.
    virtual bool TargetsStartWithCpuPixels() const { return true; }

    // Makes the pixels of a texture loaded before its picture was decoded, at its first draw or lock: takes the
    // loader's picture, waiting for the worker that has it, or decodes the file itself. Nothing for other textures.
    void MakePendingPixels(HTEXTURE tex);
    // Makes the pixels of textures still to make whose pictures the loader has decoded meanwhile (oldest first,
    // while there is time until `until`).
    void TakeDecodedPictures(std::chrono::steady_clock::time_point until);
    // Calls the frame function: the frame's update, during which a picture freed is kept for a load of its file
    // until the update ends (see PictureCache). Its result.
    bool RunUpdate();
    // Which record stands behind each handle.
    const PictureCache& Pictures() const { return m_pictures; }

    HTEXTURE NewTexture(int width, int height, bool isTarget);
    TextureData* FindTexture(HTEXTURE tex);
    bool CallFunc(EngineFuncState state);
    // Opens the log file named by HGE_LOGFILE, if any.
    void OpenLogFile();

    std::map<int, bool> m_boolStates;
    std::map<int, int> m_intStates;
    std::map<int, std::string> m_stringStates;
    std::map<int, EngineCallback> m_funcStates;

private:
    friend class EngineBasePeer; // the tests' view of the pictures named ahead and pending
    void* LoadFromDisk(const std::string& path, std::uint32_t* size);
    // Resource_Load's read of a file from where it was found (see picture_file::Locate).
    void* LoadLocated(ResourceLocation where, const char* filename, std::uint32_t* size);
    // Where the picture loader and quiet reads find files: the packs and the program folder as they are now.
    ResourceSources Sources() const;
    // A texture of `filename`'s size whose pixels are made later, when the loader has the picture in hand or it was
    // named for after the first frame; 0 otherwise (or when its header does not read). `where` gets the file's
    // place when it was looked up.
    HTEXTURE LoadDeferred(const std::string& filename, std::optional<ResourceLocation>& where);
    // A new handle on the record of a picture file already loaded and not written since (see OnTextureShared); 0
    // when there is none.
    HTEXTURE ShareLoadedPicture(const std::string& filename);
    // Makes the pixels of a record loaded before its picture was decoded (see MakePendingPixels).
    void MakeRecordPixels(PictureCache::Id record);
    // Makes the pixels of every texture still to make (the files are about to change).
    void MakeAllPendingPixels();
    // The packs change: pictures loaded or decoded before are read anew from now on.
    void ForgetPictures();

    int m_refCount = 1;
    std::vector<std::string> m_logLines;
    std::FILE* m_logFile = nullptr;
    // Shared with the reads in progress on the picture workers, which keep a removed pack alive until they end.
    std::vector<std::shared_ptr<ResourcePack>> m_packs;
    std::string m_programFolder; // the main thread's; the picture workers read a copy (Sources)
    std::string m_madePath;
    std::mt19937 m_random;
    std::unique_ptr<AudioMixer> m_mixer;
    // Each handle's size, lock and CPU copy.
    std::map<HTEXTURE, TextureData> m_textures;
    std::uint64_t m_updates = 0; // updates begun: the loader's batch of the pictures an update names
    HTEXTURE m_nextTexture = 1;
    std::string m_lastRefusal; // see Texture_LastRefusal
    // Declared last: its picture workers end before anything else goes.
    PictureCache m_pictures;
};
