// The screen's frames. A frame's screen drawing is always recorded as it is batched, and DrawScreen is the one
// function that draws it: when the frame is shown, only inside the screen's tiles where it differs from the last
// frame (ScreenDamage), or whole when damage tracking is off; then the screen is copied into the window. A texture
// the recorded drawing uses that is about to change (new pixels, drawn into as a target, moved or freed: the
// store's beforeChange) has DrawScreen draw what is recorded and not drawn yet at once, whole; the rest of that
// frame is then drawn whole when it is shown.
#include "GlRenderer.h"

#include "Letterbox.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

namespace {

// Batches replayed in every rectangle of a frame's changes are bounded: more batches, fewer rectangles.
constexpr std::size_t MAX_REPLAYED_BATCHES = 512;
constexpr std::size_t MAX_RECTANGLES = 16;
// Recorded coordinates are clamped to this (a primitive far off the screen only needs to stay off it).
constexpr float FAR = 1.0e6f;

// The pixels a primitive with these bounds can touch, with a pixel to spare for the rasterizer's rounding. Bounds
// that are not numbers give the whole screen (the primitive may cover anything).
DamageBox PixelsWithin(float minX, float minY, float maxX, float maxY, int width, int height) {
    if (!(minX <= maxX) || !(minY <= maxY)) return {0, 0, width, height};
    auto clamp = [](float v) { return std::clamp(v, -FAR, FAR); };
    return {static_cast<int>(std::floor(clamp(minX))) - 1, static_cast<int>(std::floor(clamp(minY))) - 1,
            static_cast<int>(std::ceil(clamp(maxX))) + 1, static_cast<int>(std::ceil(clamp(maxY))) + 1};
}

} // namespace

void GlRenderer::RecordFrameStart() {
    if (m_damage.Recording()) return;
    m_damage.BeginFrame();
    m_frameTextures.clear();
    m_firstPending = 0;
    m_drawnEarly = false;
}

void GlRenderer::RecordClear(std::uint32_t argb) {
    RecordFrameStart();
    DamageState state;
    state.kind = KIND_CLEAR;
    state.color = argb;
    state.clear = true;
    m_damage.Add(state, VERTEX_STREAM, nullptr, 0, 0, nullptr);
    m_frameTextures.push_back(nullptr);
}

void GlRenderer::RecordBatch(const BatchState& batch, std::size_t count) {
    RecordFrameStart();
    DamageState state;
    state.kind = batch.kind;
    state.texture = batch.texture ? batch.texture->id : m_white;
    state.version = batch.texture ? batch.texture->version : 0;
    state.mode = static_cast<std::uint32_t>(batch.blend & 0xFF) | (batch.solid ? 0x100u : 0u) |
                 (batch.filter == GL_LINEAR ? 0x200u : 0u);
    m_boxes.clear();
    if (batch.kind == KIND_POINTS) {
        for (std::size_t i = 0; i < count / 4; ++i) {
            const GpuPoint& p = m_points[i];
            const float half = p.size * 0.5f;
            m_boxes.push_back(PixelsWithin(p.cx - half, p.cy - half, p.cx + half, p.cy + half, m_screenWidth,
                                           m_screenHeight));
        }
        m_damage.Add(state, POINT_STREAM, m_points.data(), sizeof(GpuPoint), count / 4, m_boxes.data());
    } else {
        const std::size_t corners = batch.kind == KIND_LINES ? 2 : 4;
        for (std::size_t first = 0; first + corners <= count; first += corners) {
            float minX = m_vertices[first].x, maxX = minX, minY = m_vertices[first].y, maxY = minY;
            for (std::size_t k = 1; k < corners; ++k) {
                const GpuVertex& v = m_vertices[first + k];
                minX = std::min(minX, v.x);
                maxX = std::max(maxX, v.x);
                minY = std::min(minY, v.y);
                maxY = std::max(maxY, v.y);
                if (std::isnan(v.x) || std::isnan(v.y)) minX = NAN;
            }
            m_boxes.push_back(PixelsWithin(minX, minY, maxX, maxY, m_screenWidth, m_screenHeight));
        }
        m_damage.Add(state, VERTEX_STREAM, m_vertices.data(), corners * sizeof(GpuVertex), count / corners,
                     m_boxes.data());
    }
    m_frameTextures.push_back(batch.texture);
}

void GlRenderer::BeforeTextureChange(const GlTexture& texture) {
    if (&texture == m_batchTexture) Flush();
    if (texture.id && m_damage.Uses(texture.id, m_firstPending)) DrawScreen(ScreenDraw::BEFORE_CHANGE);
}

void GlRenderer::SetDamageTracking(bool on) {
    if (on == m_damageTracking) return;
    m_damageTracking = on;
    m_damage.Invalidate();
}

// Draws the recorded operations not drawn yet: at the frame's end inside the tiles that changed (the whole screen
// when tracking is off, or the last frame is not what the screen shows, or part of this frame is drawn already);
// before a texture they use changes, all of them, whole.
void GlRenderer::DrawScreen(ScreenDraw when) {
    if (!m_damage.Recording()) {
        if (when == ScreenDraw::FRAME_END) m_lastDrawnShare = 0.0; // nothing drawn on the screen this frame
        return;
    }
    const std::vector<DamageBox> whole{DamageBox{0, 0, m_screenWidth, m_screenHeight}};
    if (when == ScreenDraw::BEFORE_CHANGE) {
        DrawOperations(m_firstPending, whole);
        m_firstPending = m_damage.Operations().size();
        m_drawnEarly = true;
        return;
    }
    m_lastDrawnShare = 1.0;
    if (m_damageTracking && !m_drawnEarly) {
        const std::size_t batches = std::max<std::size_t>(m_damage.Operations().size(), 1);
        const auto& boxes =
            m_damage.EndFrame(std::clamp<std::size_t>(MAX_REPLAYED_BATCHES / batches, 1, MAX_RECTANGLES));
        DrawOperations(0, boxes);
        double pixels = 0.0;
        for (const DamageBox& box : boxes) pixels += static_cast<double>(box.x1 - box.x0) * (box.y1 - box.y0);
        m_lastDrawnShare = pixels / std::max(1.0, static_cast<double>(m_screenWidth) * m_screenHeight);
    } else {
        m_damage.EndFrameWhole();
        DrawOperations(m_firstPending, whole);
    }
    m_firstPending = 0;
    m_drawnEarly = false;
}

// Draws the recorded operations from `first` on that meet each rectangle, clipped to it.
void GlRenderer::DrawOperations(std::size_t first, const std::vector<DamageBox>& boxes) {
    const auto& ops = m_damage.Operations();
    if (boxes.empty() || first >= ops.size()) return;
    if (const std::size_t bytes = m_damage.ByteCount(VERTEX_STREAM)) {
        glBindBuffer(GL_ARRAY_BUFFER, m_frameVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), m_damage.Bytes(VERTEX_STREAM), GL_STREAM_DRAW);
    }
    if (const std::size_t bytes = m_damage.ByteCount(POINT_STREAM)) {
        glBindBuffer(GL_ARRAY_BUFFER, m_framePointVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), m_damage.Bytes(POINT_STREAM), GL_STREAM_DRAW);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, m_screenFbo);
    glViewport(0, 0, m_screenWidth, m_screenHeight);
    m_boundTarget = NO_TARGET; // the screen is bound whatever target drawing goes to
    const int targetWidth = m_targetWidth, targetHeight = m_targetHeight;
    m_targetWidth = m_screenWidth;
    m_targetHeight = m_screenHeight;
    const DamageBox& only = boxes.front();
    const bool whole = boxes.size() == 1 && only.x0 <= 0 && only.y0 <= 0 && only.x1 >= m_screenWidth &&
                       only.y1 >= m_screenHeight;
    if (!whole) glEnable(GL_SCISSOR_TEST);
    for (const DamageBox& box : boxes) {
        // The screen's row 0 is its top row, as the recorded coordinates count them.
        if (!whole) glScissor(box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0);
        for (std::size_t i = first; i < ops.size(); ++i)
            if (ops[i].state.clear || ops[i].bounds.Meets(box)) ReplayOperation(ops[i], m_frameTextures[i]);
    }
    if (!whole) glDisable(GL_SCISSOR_TEST);
    m_targetWidth = targetWidth;
    m_targetHeight = targetHeight;
}

void GlRenderer::ReplayOperation(const ScreenDamage::Operation& op, GlTexture* texture) {
    if (op.state.clear) {
        ClearBound(op.state.color);
        return;
    }
    BatchState batch;
    batch.kind = static_cast<Kind>(op.state.kind);
    batch.texture = texture;
    batch.blend = static_cast<int>(op.state.mode & 0xFF);
    batch.solid = (op.state.mode & 0x100u) != 0;
    batch.filter = (op.state.mode & 0x200u) ? GL_LINEAR : GL_NEAREST;
    ApplyBatchState(batch);
    if (batch.kind == KIND_POINTS) {
        glBindVertexArray(m_framePointVao);
        IssueDraw(batch.kind, op.firstByte / sizeof(GpuPoint), op.items);
        return;
    }
    glBindVertexArray(m_frameVao);
    IssueDraw(batch.kind, op.firstByte / sizeof(GpuVertex), op.items);
}

bool GlRenderer::Present(int drawableWidth, int drawableHeight) {
    if (!m_ready) return false;
    Flush();
    if (drawableWidth <= 0 || drawableHeight <= 0) {
        // Nothing to show: drawing the frame would be wasted, and keeping its recording open would append every
        // later frame to it.
        m_damage.DropFrame();
        m_firstPending = 0;
        m_drawnEarly = false;
        return false;
    }
    DrawScreen(ScreenDraw::FRAME_END);
    const int sw = m_screenWidth, sh = m_screenHeight;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_screenFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    m_boundTarget = NO_TARGET;
    // The screen's row 0 is its top row; the window's row 0 is its bottom row.
    if (drawableWidth == sw && drawableHeight == sh) {
        glBlitFramebuffer(0, 0, sw, sh, 0, sh, sw, 0, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        return true;
    }
    const LetterboxRect view = Letterbox(sw, sh, drawableWidth, drawableHeight).Viewport();
    if (view.width != drawableWidth || view.height != drawableHeight) {
        // Black bars.
        glViewport(0, 0, drawableWidth, drawableHeight);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glBlitFramebuffer(0, 0, sw, sh, view.x, drawableHeight - view.y, view.x + view.width,
                      drawableHeight - view.y - view.height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    return true;
}
