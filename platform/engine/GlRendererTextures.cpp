// The GL renderer's deferred texture uploads: a texture's pixels wait on the CPU until it is first drawn or read,
// or until the main loop has time to spare between frames.
#include "GlRenderer.h"

#include "EngineBase.h"

#include <algorithm>

bool GlRenderer::AllOpaque(const TextureData& data) {
    const std::size_t count = static_cast<std::size_t>(data.width) * static_cast<std::size_t>(data.height);
    if (data.pixels.size() < count) return false;
    return std::all_of(data.pixels.begin(), data.pixels.begin() + static_cast<std::ptrdiff_t>(count),
                       [](std::uint32_t p) { return p >= 0xFF000000u; });
}

void GlRenderer::UploadTextureLater(HTEXTURE tex, TextureData& data) {
    if (!m_ready || data.width <= 0 || data.height <= 0) return;
    const std::size_t count = static_cast<std::size_t>(data.width) * static_cast<std::size_t>(data.height);
    if (data.pixels.size() < count) return;
    if (m_lastHandle == tex) m_lastHandle = 0; // the cache may hold this handle as unknown
    GlTexture& t = m_textures[tex];
    if (!t.waiting) {
        t.waiting = std::make_unique<TextureData>();
        ++m_waitingCount;
        m_waitingOrder.push_back(tex);
    }
    t.waiting->width = data.width;
    t.waiting->height = data.height;
    t.waiting->pixels.swap(data.pixels);
    std::vector<std::uint32_t>().swap(data.pixels);
}

void GlRenderer::UploadWaiting(HTEXTURE tex, GlTexture& t) {
    const std::unique_ptr<TextureData> waiting = std::move(t.waiting);
    --m_waitingCount;
    UploadTexture(tex, *waiting);
}

void GlRenderer::DropWaiting(GlTexture& t) {
    if (!t.waiting) return;
    t.waiting.reset();
    --m_waitingCount;
}

bool GlRenderer::UploadWaitingTextures(std::chrono::steady_clock::time_point until) {
    bool first = true;
    while (m_waitingCount > 0 && !m_waitingOrder.empty() && (first || std::chrono::steady_clock::now() < until)) {
        const HTEXTURE tex = m_waitingOrder.front();
        m_waitingOrder.pop_front();
        auto it = m_textures.find(tex);
        // Freed, or uploaded by its first use, since it was queued.
        if (it == m_textures.end() || !it->second.waiting) continue;
        UploadWaiting(tex, it->second);
        first = false;
    }
    if (m_waitingCount == 0) m_waitingOrder.clear();
    return m_waitingCount > 0;
}
