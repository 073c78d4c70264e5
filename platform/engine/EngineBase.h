#pragma once
// What the real engine and the recording test engine share: the reference count, the states, the log,
// random numbers, resources (packs, then disk), CPU copies of textures, and the sound mixer.

#include "Engine.h"
#include "TextureData.h"

#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

class AudioMixer;
class ResourcePack;
class TextureDecoder;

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

    // Starts reading and decoding these pictures on worker threads; a later Texture_Load of the same name takes
    // the result, which is exactly what it would have made itself. Only a hint: the pictures of a batch that are
    // never loaded are dropped when the next batch comes or the packs change. With `keepBatch` the pictures join
    // the current batch instead of replacing it.
    void Texture_Prefetch(const std::vector<std::string>& filenames, bool keepBatch = false);
    // Adds pictures wanted only once the start-up is over: no worker decodes them before the first frame is shown
    // (a load of one before then decodes it itself, or, where the engine can, when it is first drawn).
    void Texture_PrefetchAfterStart(const std::vector<std::string>& filenames);

    // Resource_Load without log lines: null on any failure. Safe on any thread.
    void* Resource_LoadQuietly(const std::string& filename, std::uint32_t* size) { return ReadQuietly(filename, size); }

    // ---- for tests and tools ----
    // Every line logged since start (without the trailing line break).
    const std::vector<std::string>& LogLines() const { return m_logLines; }
    void ClearLog() { m_logLines.clear(); }
    // Overrides the program folder (normally the executable's own folder); ends with '/'.
    void SetProgramFolder(const std::string& folder);
    // The mixer behind the sound operations; tests pull samples from it directly.
    AudioMixer& Mixer() { return *m_mixer; }
    // The CPU copy of a texture, or null.
    const TextureData* GetTextureData(HTEXTURE tex) const;

protected:
    // Hooks for an engine that keeps textures on a graphics device.
    virtual void OnTextureChanged(HTEXTURE /*tex*/, TextureData& /*data*/) {}
    virtual void OnTextureFreed(HTEXTURE /*tex*/) {}
    // Called before a lock of a target's texture or of one without a CPU copy: bring the copy up to date.
    virtual void OnTextureRead(HTEXTURE /*tex*/, TextureData& /*data*/) {}
    // Called when a state changes, after it is stored.
    virtual void OnStateChanged(int /*state*/) {}
    // Makes `tex` (whose size is in `data`) show the same pixels as `source`, a picture loaded from the same file
    // and not written since, without decoding it again; false when it cannot (the file is then loaded anew).
    virtual bool OnTextureShared(HTEXTURE /*tex*/, HTEXTURE /*source*/, const TextureData& sourceData,
                                 TextureData& data) {
        data.pixels = sourceData.pixels;
        return true;
    }
    // Whether Texture_Load may hand out a picture whose decode is still to come (OnTextureDeferred then gets its
    // pixels to make when they are first needed). The engine calls ResolvePendingPictures when the files could
    // change.
    virtual bool DefersDecoding() const { return false; }
    virtual void OnTextureDeferred(HTEXTURE /*tex*/, TextureData& /*data*/, PendingPixels /*pixels*/) {}
    // Makes the pixels of every texture whose decode was put off (the packs are about to change).
    virtual void ResolvePendingPictures() {}
    // Whether a new render target gets a CPU copy of its pixels at once; an engine that reads a target's pixels
    // back when it is locked needs none until then.
    virtual bool TargetsStartWithCpuPixels() const { return true; }

    // The start-up is over (the first frame is shown): the picture workers may use every core they are given.
    void EndStartup();

    HTEXTURE NewTexture(int width, int height, bool isTarget);
    TextureData* FindTexture(HTEXTURE tex);
    bool CallFunc(EngineFuncState state);
    // Decodes a PNG or JPEG into 32-bit B, G, R, A pixels; false on failure.
    static bool DecodeImage(const void* data, std::size_t size, TextureData& out);
    // Opens the log file named by HGE_LOGFILE, if any.
    void OpenLogFile();

    std::map<int, bool> m_boolStates;
    std::map<int, int> m_intStates;
    std::map<int, std::string> m_stringStates;
    std::map<int, EngineCallback> m_funcStates;

private:
    void* LoadFromDisk(const std::string& path, std::uint32_t* size);
    // Where a resource name is looked for on disk: below the program folder unless it starts with '/'.
    std::string DiskPath(const char* filename) const;
    // A copy of the list of attached packs, in search order; safe on any thread.
    std::vector<std::shared_ptr<ResourcePack>> AttachedPacks() const;
    // A new handle for a picture file already loaded and not written since (see OnTextureShared); 0 when there is
    // none or it cannot be shared.
    HTEXTURE ShareLoadedPicture(const std::string& filename);
    // Forgets `tex` as the loaded picture of its file (it is freed or written).
    void ForgetLoadedPicture(HTEXTURE tex);
    // Resource_Load without log lines (for pictures decoded ahead): null on any failure.
    void* ReadQuietly(const std::string& filename, std::uint32_t* size);
    // The decoder's picture of `filename`, or the engine's own load of it, for a texture made without its pixels:
    // fills `out` (of the size the file's header gave), transparent black when the file no longer decodes to it.
    void MakePendingPixels(const std::string& filename, TextureData& out);
    // Reads `filename`'s size from its PNG header (the packs, then the disk, without log lines); false when it
    // is not a PNG or not a usable one.
    bool PictureSize(const std::string& filename, int& width, int& height);
    // The names of `filenames` whose pictures a load would not share ready-made (see Texture_Prefetch).
    std::vector<std::string> StillToDecode(const std::vector<std::string>& filenames) const;
    // How many picture workers the machine's cores allow once the start-up is over.
    static unsigned DecodeWorkers();

    int m_refCount = 1;
    std::vector<std::string> m_logLines;
    std::FILE* m_logFile = nullptr;
    // Shared with the reads in progress on the picture workers, which keep a removed pack alive until they end.
    std::vector<std::shared_ptr<ResourcePack>> m_packs;
    std::string m_programFolder;
    std::string m_madePath;
    std::mt19937 m_random;
    std::unique_ptr<AudioMixer> m_mixer;
    std::map<HTEXTURE, TextureData> m_textures;
    // Picture files loaded by name, with the texture holding their pixels as loaded: a second load of the same
    // name shares it. Forgotten when that texture is written or freed, and when the packs change.
    std::map<std::string, HTEXTURE> m_loadedPictures;
    // Files of textures whose decode is still to come (see OnTextureDeferred).
    std::set<std::string> m_pendingPictures;
    HTEXTURE m_nextTexture = 1;
    bool m_startupOver = false;
    // Declared last: its workers end before anything else goes.
    std::unique_ptr<TextureDecoder> m_decoder;
};
