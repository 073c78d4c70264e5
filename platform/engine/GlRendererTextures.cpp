// The GL renderer's deferred texture uploads (a texture's pixels wait on the CPU until it is first drawn or read,
// or until the main loop has time to spare between frames) and what it knows of textures to draw them cheaper.
#include "GlRenderer.h"

#include "EngineBase.h"

#include <algorithm>
#include <cmath>

bool GlRenderer::AllOpaque(const TextureData& data) {
    const std::size_t count = static_cast<std::size_t>(data.width) * static_cast<std::size_t>(data.height);
    if (data.pixels.size() < count) return false;
    return std::all_of(data.pixels.begin(), data.pixels.begin() + static_cast<std::ptrdiff_t>(count),
                       [](std::uint32_t p) { return p >= 0xFF000000u; });
}

// A quad that copies texels to pixels one to one: an upright rectangle on whole pixels whose texture coordinates
// put a texel's centre on every pixel's centre (mirrored or not). Linear filtering then samples each texel alone,
// exactly as nearest filtering does, which costs a software rasterizer much less.
bool GlRenderer::OneToOne(const GpuVertex* q, const GlTexture* texture) {
    if (!texture) return true; // the white texture, one texel
    if (texture->width <= 0 || texture->height <= 0) return false;
    if (q[0].y != q[1].y || q[2].y != q[3].y || q[0].x != q[3].x || q[1].x != q[2].x) return false;
    if (q[0].u != q[3].u || q[1].u != q[2].u || q[0].v != q[1].v || q[2].v != q[3].v) return false;
    constexpr float TOLERANCE = 1e-3f;
    auto whole = [](float f) { return std::fabs(f - std::round(f)) < TOLERANCE; };
    const auto w = static_cast<float>(texture->width), h = static_cast<float>(texture->height);
    const float dx = q[1].x - q[0].x, dy = q[3].y - q[0].y;
    const float du = (q[1].u - q[0].u) * w, dv = (q[3].v - q[0].v) * h;
    const bool sameSize =
        std::fabs(std::fabs(du) - std::fabs(dx)) < TOLERANCE && std::fabs(std::fabs(dv) - std::fabs(dy)) < TOLERANCE;
    return dx != 0.0f && dy != 0.0f && sameSize && whole(q[0].x) && whole(q[0].y) && whole(dx) && whole(dy) &&
           whole(q[0].u * w) && whole(q[0].v * h);
}

void GlRenderer::UploadTextureLater(HTEXTURE tex, TextureData& data) {
    if (!m_ready || data.width <= 0 || data.height <= 0) return;
    const std::size_t count = static_cast<std::size_t>(data.width) * static_cast<std::size_t>(data.height);
    if (data.pixels.size() < count) return;
    Unshare(tex);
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

void GlRenderer::UploadTextureLater(HTEXTURE tex, int width, int height, PendingPixels pixels) {
    if (!m_ready || width <= 0 || height <= 0) {
        if (pixels.drop) pixels.drop();
        return;
    }
    Unshare(tex);
    if (m_lastHandle == tex) m_lastHandle = 0;
    GlTexture& t = m_textures[tex];
    if (t.waiting) DropWaiting(t);
    t.waiting = std::make_unique<TextureData>();
    ++m_waitingCount;
    m_waitingOrder.push_back(tex);
    t.waiting->width = width;
    t.waiting->height = height;
    t.pending = std::move(pixels);
}

void GlRenderer::MakePending(GlTexture& t) {
    if (!t.waiting || !t.pending.make) return;
    const PendingPixels pending = std::move(t.pending);
    t.pending = {};
    pending.make(*t.waiting);
}

void GlRenderer::MakePendingPixels() {
    for (auto& [handle, texture] : m_textures) MakePending(texture);
}

void GlRenderer::UploadWaiting(GlTexture& t) {
    MakePending(t);
    const std::unique_ptr<TextureData> waiting = std::move(t.waiting);
    --m_waitingCount;
    WritePixels(t, *waiting);
}

void GlRenderer::DropWaiting(GlTexture& t) {
    if (t.pending.make && t.pending.drop) t.pending.drop();
    t.pending = {};
    if (!t.waiting) return;
    t.waiting.reset();
    --m_waitingCount;
}

bool GlRenderer::UploadWaitingTextures(std::chrono::steady_clock::time_point until) {
    bool first = true;
    // Pictures still being decoded are passed over (their turn comes in a later frame), each once per call.
    std::deque<HTEXTURE> notReady;
    while (m_waitingCount > 0 && !m_waitingOrder.empty() && (first || std::chrono::steady_clock::now() < until)) {
        const HTEXTURE tex = m_waitingOrder.front();
        m_waitingOrder.pop_front();
        auto it = m_textures.find(tex);
        // Freed, or uploaded by its first use, since it was queued.
        if (it == m_textures.end() || !it->second.waiting) continue;
        if (it->second.pending.make && it->second.pending.ready && !it->second.pending.ready()) {
            notReady.push_back(tex);
            continue;
        }
        UploadWaiting(it->second);
        first = false;
    }
    m_waitingOrder.insert(m_waitingOrder.begin(), notReady.begin(), notReady.end());
    if (m_waitingCount == 0) m_waitingOrder.clear();
    return m_waitingCount > 0;
}
