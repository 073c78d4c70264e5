#include "GlTextureStore.h"

#include <epoxy/gl.h>

#include <algorithm>

namespace {
// GL textures of freed pictures kept for reuse within one frame, at most.
constexpr std::size_t MAX_SPARE_TEXTURES = 8;
} // namespace

GlTextureStore::GlTextureStore(std::function<void(const GlTexture&)> beforeChange)
    : m_beforeChange(std::move(beforeChange)), m_newFilter(GL_LINEAR) {}

void GlTextureStore::UseCache(const PictureCache* cache) {
    m_cache = cache;
    ForgetCached();
}

void GlTextureStore::Bind(unsigned id) {
    if (m_bound == id) return;
    glBindTexture(GL_TEXTURE_2D, id);
    m_bound = id;
}

unsigned GlTextureStore::NewGlTexture(int filter) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    m_bound = id;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    return id;
}

void GlTextureStore::DeleteGlTexture(unsigned id) {
    if (!id) return;
    glDeleteTextures(1, &id);
    if (m_bound == id) m_bound = 0;
}

bool GlTextureStore::AllOpaque(const TextureData& data) {
    const std::size_t count = static_cast<std::size_t>(data.width) * static_cast<std::size_t>(data.height);
    if (data.pixels.size() < count) return false;
    return std::all_of(data.pixels.begin(), data.pixels.begin() + static_cast<std::ptrdiff_t>(count),
                       [](std::uint32_t p) { return p >= 0xFF000000u; });
}

// ---------------------------------------------------------------------------------------------------------------
// Pictures
// ---------------------------------------------------------------------------------------------------------------

void GlTextureStore::Upload(HTEXTURE tex, const TextureData& data) {
    if (data.width <= 0 || data.height <= 0) return;
    const std::size_t count = static_cast<std::size_t>(data.width) * static_cast<std::size_t>(data.height);
    const PictureCache::Id key = Key(tex);
    if (data.pixels.size() < count || key == 0) return;
    GlTexture& t = m_textures[key];
    DropWaiting(t); // newer pixels
    WritePixels(t, data);
}

void GlTextureStore::UploadLater(HTEXTURE tex, TextureData& data) {
    if (data.width <= 0 || data.height <= 0) return;
    const std::size_t count = static_cast<std::size_t>(data.width) * static_cast<std::size_t>(data.height);
    const PictureCache::Id key = Key(tex);
    if (data.pixels.size() < count || key == 0) return;
    ForgetCached(); // the cache may hold this handle as unknown
    GlTexture& t = m_textures[key];
    if (!t.waiting) {
        t.waiting = std::make_unique<TextureData>();
        ++m_waitingCount;
        m_waitingOrder.push_back(key);
    }
    t.waiting->width = data.width;
    t.waiting->height = data.height;
    t.waiting->pixels.swap(data.pixels);
    std::vector<std::uint32_t>().swap(data.pixels);
}

void GlTextureStore::UploadWaiting(GlTexture& t) {
    const std::unique_ptr<TextureData> waiting = std::move(t.waiting);
    --m_waitingCount;
    WritePixels(t, *waiting);
}

void GlTextureStore::DropWaiting(GlTexture& t) {
    if (!t.waiting) return;
    t.waiting.reset();
    --m_waitingCount;
}

bool GlTextureStore::UploadWaiting(std::chrono::steady_clock::time_point until) {
    bool first = true;
    while (m_waitingCount > 0 && !m_waitingOrder.empty() && (first || std::chrono::steady_clock::now() < until)) {
        const PictureCache::Id key = m_waitingOrder.front();
        m_waitingOrder.pop_front();
        const auto it = m_textures.find(key);
        // Freed, or uploaded by its first use, since it was queued.
        if (it == m_textures.end() || !it->second.waiting) continue;
        UploadWaiting(it->second);
        first = false;
    }
    if (m_waitingCount == 0) m_waitingOrder.clear();
    return m_waitingCount > 0;
}

void GlTextureStore::WritePixels(GlTexture& t, const TextureData& data) {
    // Quads already batched with this texture were drawn with its old pixels.
    m_beforeChange(t);
    if (!t.id) {
        if (!TakeSpare(data.width, data.height, t)) {
            t.filter = m_newFilter;
            t.id = NewGlTexture(t.filter);
        }
        ForgetCached(); // the cache may hold this handle as unknown
    } else {
        Bind(t.id);
    }
    if (t.width == data.width && t.height == data.height) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, data.width, data.height, GL_BGRA, GL_UNSIGNED_BYTE, data.pixels.data());
    } else {
        // An unsized internal format lets the driver store the texture in the pixels' own B, G, R, A order, so the
        // upload is a copy (a software driver otherwise reorders every byte; 8 bits a channel either way).
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, data.width, data.height, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                     data.pixels.data());
        t.width = data.width;
        t.height = data.height;
    }
    t.opaque = AllOpaque(data);
    t.version = ++m_lastVersion;
}

GlTexture* GlTextureStore::Resolve(HTEXTURE tex) {
    GlTexture* found = m_lastTexture;
    const std::uint64_t cacheVersion = m_cache ? m_cache->Version() : 0;
    if (tex != m_lastHandle || cacheVersion != m_lastCacheVersion) {
        const auto it = m_textures.find(Key(tex));
        found = tex == 0 || it == m_textures.end() ? nullptr : &it->second;
        m_lastHandle = tex;
        m_lastCacheVersion = cacheVersion;
        m_lastTexture = found;
    }
    if (found && found->waiting) UploadWaiting(*found);
    return found;
}

void GlTextureStore::Free(PictureCache::Id record) {
    ForgetCached();
    const auto it = m_textures.find(record);
    if (it == m_textures.end() || it->second.ownedByTarget) return; // a target's goes with its target
    m_beforeChange(it->second);
    DropWaiting(it->second); // a texture never uploaded has no GL texture to keep
    KeepSpare(it->second);
    m_textures.erase(it);
}

bool GlTextureStore::Read(HTEXTURE tex, TextureData& data) {
    const auto it = m_textures.find(Key(tex));
    if (it == m_textures.end() || it->second.ownedByTarget) return false;
    GlTexture& t = it->second;
    if (t.waiting) {
        if (t.waiting->width != data.width || t.waiting->height != data.height) return false;
        data.pixels = t.waiting->pixels;
        return true;
    }
    if (!t.id || t.width != data.width || t.height != data.height) return false;
    m_beforeChange(t); // what is batched with it is drawn before it is read
    data.pixels.resize(static_cast<std::size_t>(t.width) * static_cast<std::size_t>(t.height));
    Bind(t.id);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, data.pixels.data());
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
// Render targets and spares
// ---------------------------------------------------------------------------------------------------------------

unsigned GlTextureStore::CreateForTarget(HTEXTURE tex, int width, int height) {
    // A GL texture of this size freed in this frame saves allocating one (the target clears it all the same).
    GlTexture texture;
    if (!TakeSpare(width, height, texture)) {
        texture.filter = m_newFilter;
        texture.id = NewGlTexture(texture.filter);
        // Stored as pictures are (see WritePixels), so that either can take the other's freed texture as it is.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
        texture.width = width;
        texture.height = height;
    }
    texture.ownedByTarget = true;
    texture.version = ++m_lastVersion;
    const unsigned id = texture.id;
    m_textures[Key(tex)] = std::move(texture);
    ForgetCached();
    return id;
}

void GlTextureStore::FreeForTarget(HTEXTURE tex) {
    const auto it = m_textures.find(Key(tex));
    if (it == m_textures.end()) return;
    m_beforeChange(it->second);
    KeepSpare(it->second);
    m_textures.erase(it);
    ForgetCached();
}

void GlTextureStore::MarkDrawnInto(HTEXTURE tex) {
    const auto it = m_textures.find(Key(tex));
    if (it == m_textures.end()) return;
    m_beforeChange(it->second); // what was drawn with its old pixels is drawn before they change
    it->second.version = ++m_lastVersion;
}

void GlTextureStore::KeepSpare(const GlTexture& texture) {
    if (texture.width <= 0) {
        DeleteGlTexture(texture.id);
        return;
    }
    GlTexture spare;
    spare.id = texture.id;
    spare.width = texture.width;
    spare.height = texture.height;
    spare.filter = texture.filter;
    m_spares.push_back(std::move(spare));
    // The largest are worth keeping: a new texture costs in proportion to its size.
    if (m_spares.size() > MAX_SPARE_TEXTURES) {
        const auto smallest =
            std::min_element(m_spares.begin(), m_spares.end(), [](const GlTexture& a, const GlTexture& b) {
                return a.width * a.height < b.width * b.height;
            });
        DeleteGlTexture(smallest->id);
        m_spares.erase(smallest);
    }
}

bool GlTextureStore::TakeSpare(int width, int height, GlTexture& out) {
    const auto spare = std::find_if(m_spares.begin(), m_spares.end(),
                                    [&](const GlTexture& s) { return s.width == width && s.height == height; });
    if (spare == m_spares.end()) return false;
    out.id = spare->id;
    out.width = spare->width;
    out.height = spare->height;
    out.filter = spare->filter;
    out.ownedByTarget = false;
    out.opaque = false;
    m_spares.erase(spare);
    Bind(out.id);
    return true;
}

void GlTextureStore::DropSpares() {
    for (const GlTexture& spare : m_spares) DeleteGlTexture(spare.id);
    m_spares.clear();
}

void GlTextureStore::DeleteAll() {
    for (auto& [handle, texture] : m_textures) DeleteGlTexture(texture.id);
    m_textures.clear();
    m_waitingOrder.clear();
    m_waitingCount = 0;
    DropSpares();
    ForgetCached();
    m_bound = 0;
}
