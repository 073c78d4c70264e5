#pragma once
// The GL textures behind the engine's texture handles: pictures, uploaded at once or later (when first drawn or
// read, or in a frame's spare time); the colour textures of render targets; and the GL textures of pictures and
// targets freed in a frame, kept for a new one of the same size (a scene's background giving way to the next one's
// costs no new allocation). A GL texture belongs to a picture record of the engine's PictureCache, which every
// handle showing the record draws from: the handle is looked up there on every call.
// Lives inside a GlRenderer and needs its GL context.

#include "Engine.h"
#include "PictureCache.h"
#include "TextureData.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

struct GlTexture {
    unsigned id = 0;
    int width = 0, height = 0;
    int filter = 0;              // the GL filter last set on it
    bool ownedByTarget = false;  // a render target's colour texture
    bool opaque = false;         // every pixel's alpha is full (false for targets: their pixels are not known)
    std::uint64_t version = 0;   // changes whenever its pixels may have changed (new pixels, drawn into)
    std::unique_ptr<TextureData> waiting; // pixels not uploaded yet (UploadLater)
};

class GlTextureStore {
public:
    // `beforeChange` is called with a texture record that is about to get new pixels (uploaded, or drawn into as a
    // target), to be read back, or to move or go: the renderer first draws what it has batched or recorded with it.
    // The record pointers Resolve hands out stay valid until then.
    explicit GlTextureStore(std::function<void(const GlTexture&)> beforeChange);
    ~GlTextureStore() = default; // DeleteAll must have run while the context was current
    GlTextureStore(const GlTextureStore&) = delete;
    GlTextureStore& operator=(const GlTextureStore&) = delete;

    // Where handles find their records; it must outlive the store. Without one a handle is its own record.
    void UseCache(const PictureCache* cache);
    // The GL filter a new picture texture gets.
    void SetNewFilter(int filter) { m_newFilter = filter; }
    // Binds a GL texture for the following calls, unless it is bound already.
    void Bind(unsigned id);
    // A new GL texture with repeat wrapping and the given filter, bound; its pixels are for the caller to set.
    unsigned NewGlTexture(int filter);
    // Deletes a GL texture the caller made with NewGlTexture.
    void DeleteGlTexture(unsigned id);

    // ---- pictures ----
    // Creates or refreshes the GL copy of the picture record behind `tex` from its CPU pixels (bytes B, G, R, A).
    void Upload(HTEXTURE tex, const TextureData& data);
    // The same, later: takes the pixels out of `data`; they go up when the texture is first drawn or read, or
    // through UploadWaiting, whichever comes first.
    void UploadLater(HTEXTURE tex, TextureData& data);
    // Uploads waiting textures, oldest first: at least one, then more until `until`. True when some still wait.
    bool UploadWaiting(std::chrono::steady_clock::time_point until);
    std::size_t WaitingCount() const { return m_waitingCount; }
    // The GL texture drawn with `tex` (its picture record's), its waiting pixels uploaded; null if none.
    GlTexture* Resolve(HTEXTURE tex);
    // The record's GL texture goes (to the spares): no handle shows it any more.
    void Free(PictureCache::Id record);
    // Reads a picture's pixels back into `data` (of the texture's size); false when it has none.
    bool Read(HTEXTURE tex, TextureData& data);

    // ---- render targets ----
    // A new colour texture of that size for a target's framebuffer, known under `tex`, bound; its GL id.
    unsigned CreateForTarget(HTEXTURE tex, int width, int height);
    // The target's texture goes (to the spares); `tex` is forgotten.
    void FreeForTarget(HTEXTURE tex);

    // A target's texture is about to be drawn into: its pixels get a new version.
    void MarkDrawnInto(HTEXTURE tex);

    // Deletes the GL textures kept from freed pictures and targets. Called once a frame.
    void DropSpares();
    // Deletes every GL texture (the context must still be current).
    void DeleteAll();

private:
    // A freed texture goes to the spares (the smallest spare is deleted when there are too many).
    void KeepSpare(const GlTexture& texture);
    // A spare of this size, bound, into `out`; false when there is none.
    bool TakeSpare(int width, int height, GlTexture& out);
    // The record behind a handle (0: none).
    PictureCache::Id Key(HTEXTURE tex) const { return m_cache ? m_cache->RecordOf(tex) : tex; }
    void WritePixels(GlTexture& t, const TextureData& data);
    void UploadWaiting(GlTexture& t);
    void DropWaiting(GlTexture& t);
    void ForgetCached() {
        m_lastHandle = 0;
        m_lastTexture = nullptr;
    }
    static bool AllOpaque(const TextureData& data);

    std::function<void(const GlTexture&)> m_beforeChange;
    const PictureCache* m_cache = nullptr;
    std::unordered_map<PictureCache::Id, GlTexture> m_textures; // by record
    std::vector<GlTexture> m_spares;      // freed this frame, kept for a new texture of the same size
    std::deque<PictureCache::Id> m_waitingOrder; // records given to UploadLater, oldest first (some since done)
    std::size_t m_waitingCount = 0;       // of them still waiting
    unsigned m_bound = 0;                 // the GL texture bound
    int m_newFilter = 0;
    std::uint64_t m_lastVersion = 0;      // of any texture's pixels
    HTEXTURE m_lastHandle = 0; // a one-entry cache of Resolve, valid while the cache's version is the same
    std::uint64_t m_lastCacheVersion = 0;
    GlTexture* m_lastTexture = nullptr;
};
