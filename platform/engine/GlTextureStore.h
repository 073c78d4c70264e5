#pragma once
// The GL textures behind the engine's texture handles: pictures, uploaded at once or later (when first drawn or
// read, or in a frame's spare time); second handles of a picture loaded again, sharing its GL texture; the colour
// textures of render targets; and the GL textures of pictures and targets freed in a frame, kept for a new one of
// the same size (a scene's background giving way to the next one's costs no new allocation).
// Lives inside a GlRenderer and needs its GL context.

#include "Engine.h"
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

    // The GL filter a new picture texture gets.
    void SetNewFilter(int filter) { m_newFilter = filter; }
    // Binds a GL texture for the following calls, unless it is bound already.
    void Bind(unsigned id);
    // A new GL texture with repeat wrapping and the given filter, bound; its pixels are for the caller to set.
    unsigned NewGlTexture(int filter);
    // Deletes a GL texture the caller made with NewGlTexture.
    void DeleteGlTexture(unsigned id);

    // ---- pictures ----
    // Creates or refreshes the GL copy of a picture from its CPU pixels (bytes B, G, R, A).
    void Upload(HTEXTURE tex, const TextureData& data);
    // The same, later: takes the pixels out of `data`; they go up when the texture is first drawn or read, or
    // through UploadWaiting, whichever comes first.
    void UploadLater(HTEXTURE tex, TextureData& data);
    // Uploads waiting textures, oldest first: at least one, then more until `until`. True when some still wait.
    bool UploadWaiting(std::chrono::steady_clock::time_point until);
    std::size_t WaitingCount() const { return m_waitingCount; }
    // The record drawn with `tex` (a shared handle gives its owner's), its waiting pixels uploaded; null if none.
    GlTexture* Resolve(HTEXTURE tex);
    // Makes `tex` a second handle of the GL texture of `source`: no upload. New pixels for either handle, or
    // freeing it, leave the other as it was. False when `source` is no picture with pixels.
    bool Share(HTEXTURE tex, HTEXTURE source);
    void Free(HTEXTURE tex);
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
    // Moves the GL texture of `owner` to one of the handles sharing it; false when none does.
    bool HandOver(HTEXTURE owner);
    // Gives `tex` pixels of its own: a handle sharing another's GL texture stops sharing it, and handles sharing
    // this one's take it over.
    void Unshare(HTEXTURE tex);
    void WritePixels(GlTexture& t, const TextureData& data);
    void UploadWaiting(GlTexture& t);
    void DropWaiting(GlTexture& t);
    void ForgetCached() {
        m_lastHandle = 0;
        m_lastTexture = nullptr;
    }
    static bool AllOpaque(const TextureData& data);

    std::function<void(const GlTexture&)> m_beforeChange;
    std::unordered_map<HTEXTURE, GlTexture> m_textures;
    std::unordered_map<HTEXTURE, HTEXTURE> m_aliases; // a handle sharing the GL texture of another: that handle
    std::vector<GlTexture> m_spares;      // freed this frame, kept for a new texture of the same size
    std::deque<HTEXTURE> m_waitingOrder;  // textures given to UploadLater, oldest first (some since done)
    std::size_t m_waitingCount = 0;       // of them still waiting
    unsigned m_bound = 0;                 // the GL texture bound
    int m_newFilter = 0;
    std::uint64_t m_lastVersion = 0;      // of any texture's pixels
    HTEXTURE m_lastHandle = 0; // a one-entry cache of Resolve
    GlTexture* m_lastTexture = nullptr;
};
