/*
 * Backs a particle atlas with one engine texture, loaded from the texture folder or else created
 * blank at the requested size. LoadFrame and ClearRect write into the atlas while it stays locked
 * across a run of changes, and EndChanges unlocks it. DrawParticle and Destroy end the run first,
 * so the texture is never drawn or freed while locked. Each particle is drawn as one quad on the
 * atlas texture with the blend chosen by SetBlend.
 */
#include "MP_Atlas_WRAP.h"

#include "MP_Manager.h"
#include "MP_Platform.h"
#include "platform/os/FileSystem.h"
#include "platform/particles/Magic.h"

#include <algorithm>
#include <vector>

namespace {
constexpr std::size_t MAX_TEXTURE_FILE_BYTES = 256u << 20;
}

MP_Atlas_WRAP::MP_Atlas_WRAP(int width, int height, const char* fileName) : MP_Atlas(width, height, fileName) {
    // An empty name or a file that does not load falls back to a blank texture of width x height.
    if (!m_fileName.empty()) m_texture = LoadTextureFile(m_fileName.c_str());
    if (!m_texture) m_texture = m_engine->Texture_Create(width, height);
    for (Vertex& v : m_quad.v) v.z = 0;
    m_quad.tex = m_texture;
    m_quad.blend = BLEND_DEFAULT;
}

MP_Atlas_WRAP::~MP_Atlas_WRAP() { Destroy(); }

HTEXTURE MP_Atlas_WRAP::LoadTextureFile(const char* fileName) {
    MP_Platform* platform = MP_Manager::GetInstance().GetPlatform();
    if (!platform || !fileName || !*fileName) return 0;
    // The platform's texture folder, converted from UTF-16, is joined directly to the name. A
    // missing platform or an empty name gives 0, which callers treat as no texture.
    const MP_String path = platform->Utf16ToUtf8(platform->GetTextureFolder()) + MP_String(fileName);
    std::vector<char> bytes;
    // A name that points at a folder or an unreadable file gives no texture (and never throws).
    if (!os::ReadWholeFile(path.c_str(), bytes, MAX_TEXTURE_FILE_BYTES) || bytes.empty()) return 0;
    return m_engine->Texture_Load(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
}

void MP_Atlas_WRAP::Destroy() {
    EndChanges();
    if (m_texture) m_engine->Texture_Free(m_texture);
    m_texture = 0;
    m_quad.tex = 0;
}

void MP_Atlas_WRAP::LoadFrame(const MAGIC_CHANGE_ATLAS& change) {
    if (!m_texture || change.width <= 0 || change.height <= 0) return;
    const HTEXTURE source = change.data && change.length > 0
                                ? m_engine->Texture_Load(change.data, change.length)
                                : LoadTextureFile(change.file);
    if (!source) return;
    const int sw = m_engine->Texture_GetWidth(source), sh = m_engine->Texture_GetHeight(source);
    const int aw = m_engine->Texture_GetWidth(m_texture), ah = m_engine->Texture_GetHeight(m_texture);
    // The source is locked read-only. The atlas is locked once through ChangingPixels and stays
    // locked for the changes that follow.
    const std::uint32_t* src = m_engine->Texture_Lock(source, true);
    std::uint32_t* dst = src ? ChangingPixels() : nullptr;
    if (src && dst && sw > 0 && sh > 0) {
        // Nearest pixel, truncated toward zero; the part of the rectangle outside the atlas is left out.
        for (int y = std::max(0, -change.y); y < change.height && change.y + y < ah; ++y) {
            // Integer division picks the source pixel: a 32-pixel source stretched to width 64
            // takes column 63 from 63 * 32 / 64 = 31. The 64-bit product keeps y * sh from
            // overflowing.
            const int sy = static_cast<int>(static_cast<long long>(y) * sh / change.height);
            for (int x = std::max(0, -change.x); x < change.width && change.x + x < aw; ++x) {
                const int sx = static_cast<int>(static_cast<long long>(x) * sw / change.width);
                dst[static_cast<std::size_t>(change.y + y) * static_cast<std::size_t>(aw) +
                    static_cast<std::size_t>(change.x + x)] =
                    src[static_cast<std::size_t>(sy) * static_cast<std::size_t>(sw) + static_cast<std::size_t>(sx)];
            }
        }
    }
    if (src) m_engine->Texture_Unlock(source);
    // The decoded source is freed on every path once it has loaded, even when no pixels were
    // copied.
    m_engine->Texture_Free(source);
}

void MP_Atlas_WRAP::ClearRect(const MAGIC_CHANGE_ATLAS& change) {
    if (!m_texture) return;
    const int aw = m_engine->Texture_GetWidth(m_texture), ah = m_engine->Texture_GetHeight(m_texture);
    const int x0 = std::max(0, change.x), y0 = std::max(0, change.y);
    // Negative sizes count as 0, and the rectangle is clipped to the atlas: x -5 with width 20 on
    // a 16-wide atlas clears columns 0 to 14.
    const int x1 = std::min(aw, change.x + std::max(0, change.width));
    const int y1 = std::min(ah, change.y + std::max(0, change.height));
    if (x0 >= x1 || y0 >= y1) return;
    std::uint32_t* dst = ChangingPixels();
    if (!dst) return;
    for (int y = y0; y < y1; ++y)
        std::fill(dst + static_cast<std::size_t>(y) * static_cast<std::size_t>(aw) + x0,
                  dst + static_cast<std::size_t>(y) * static_cast<std::size_t>(aw) + x1, 0u);
}

std::uint32_t* MP_Atlas_WRAP::ChangingPixels() {
    // The texture is locked for writing only on the first change of a run; later calls reuse the
    // same pointer until EndChanges.
    if (!m_changing && m_texture) m_changing = m_engine->Texture_Lock(m_texture, false);
    return m_changing;
}

void MP_Atlas_WRAP::EndChanges() {
    if (!m_changing) return;
    m_changing = nullptr;
    m_engine->Texture_Unlock(m_texture);
}

void MP_Atlas_WRAP::DrawParticle(const MAGIC_PARTICLE_VERTEXES& vertexes) {
    EndChanges(); // drawn with every change made so far
    for (int i = 0; i < 4; ++i) {
        const MAGIC_VERTEX& from = vertexes.vertex[i];
        Vertex& to = m_quad.v[i];
        to.x = from.x;
        to.y = from.y;
        to.z = 0;
        to.col = from.color;
        to.tx = from.u;
        to.ty = from.v;
    }
    // The texture is taken from m_texture on each draw, so after Destroy the quad carries texture
    // 0.
    m_quad.tex = m_texture;
    m_engine->Gfx_RenderQuad(&m_quad);
}

void MP_Atlas_WRAP::SetBlend(bool intense) { m_quad.blend = intense ? 0 : BLEND_ALPHABLEND; }
