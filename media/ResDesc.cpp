/*
 * Each descriptor makes its object on the first Get and keeps it until Free. Engine handles are
 * released through the engine, and objects drawn through the engine are owned by unique_ptr. Every
 * Free zeroes the stored handle or pointer, so the next Get makes the object again and a second
 * Free does nothing. Sprites, animations and distortion meshes fetch their textures through the
 * manager and hold only the handle.
 */
#include "media/ResDesc.h"

#include "media/Animation.h"
#include "media/DistortionMesh.h"
#include "media/Font.h"
#include "media/ResourceManager.h"
#include "media/Sprite.h"
#include "media/StringTable.h"

const char* ResKindWord(ResKind kind) {
    switch (kind) {
    case ResKind::Script: return "script";
    case ResKind::Resource: return "resource";
    case ResKind::Texture: return "texture";
    case ResKind::Effect: return "sound";
    case ResKind::Music: return "music";
    case ResKind::Stream: return "stream";
    case ResKind::Target: return "target";
    case ResKind::Sprite: return "sprite";
    case ResKind::Animation: return "animation";
    case ResKind::Font: return "font";
    case ResKind::Particle: return "particle system";
    case ResKind::Distortion: return "distortion mesh";
    case ResKind::StringTable: return "string table";
    }
    // Reached only for a value outside the listed enumerators.
    return "resource";
}

// ---------------------------------------------------------------------------------------------------------------
// Engine objects
// ---------------------------------------------------------------------------------------------------------------

void* RResource::Get(ResourceManager*) {
    // Without an engine nothing is loaded and null is returned. The load is retried on the next
    // call because m_data stays null.
    if (!m_data && GetEngine()) m_data = GetEngine()->Resource_Load(filename.c_str(), nullptr);
    return m_data;
}

void RResource::Free() {
    // The handle is cleared even when no engine is present to release it.
    if (m_data && GetEngine()) GetEngine()->Resource_Free(m_data);
    m_data = nullptr;
}

HTEXTURE RTexture::Get(ResourceManager*) {
    if (!m_texture && GetEngine()) {
        m_texture = GetEngine()->Texture_Load(filename.c_str(), 0, mipmap);
        // A failed load is logged with the engine's reason. GetTexture checks Texture_LastRefusal
        // afterwards to decide whether a missing-file line is also needed.
        if (!m_texture) LogPictureRefusal(GetEngine(), filename.c_str());
    }
    return m_texture;
}

void RTexture::Free() {
    if (m_texture && GetEngine()) GetEngine()->Texture_Free(m_texture);
    m_texture = 0;
}

HEFFECT REffect::Get(ResourceManager*) {
    if (!m_effect && GetEngine()) m_effect = GetEngine()->Effect_Load(filename.c_str(), 0);
    return m_effect;
}

void REffect::Free() {
    if (m_effect && GetEngine()) GetEngine()->Effect_Free(m_effect);
    m_effect = 0;
}

HMUSIC RMusic::Get(ResourceManager*) {
    if (!m_music && GetEngine()) {
        m_music = GetEngine()->Music_Load(filename.c_str(), 0);
        // Amplification is applied only at load. A changed amplify takes effect only after Free
        // followed by Get.
        if (m_music) GetEngine()->Music_SetAmplification(m_music, amplify);
    }
    return m_music;
}

void RMusic::Free() {
    if (m_music && GetEngine()) GetEngine()->Music_Free(m_music);
    m_music = 0;
}

HSTREAM RStream::Get(ResourceManager*) {
    if (!m_stream && GetEngine()) m_stream = GetEngine()->Stream_Load(filename.c_str(), 0);
    return m_stream;
}

void RStream::Free() {
    if (m_stream && GetEngine()) GetEngine()->Stream_Free(m_stream);
    m_stream = 0;
}

HTARGET RTarget::Get(ResourceManager*) {
    // A render target of width by height, with a depth buffer when zbuffer is set.
    if (!m_target && GetEngine()) m_target = GetEngine()->Target_Create(width, height, zbuffer);
    return m_target;
}

void RTarget::Free() {
    if (m_target && GetEngine()) GetEngine()->Target_Free(m_target);
    m_target = 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Objects drawn through the engine
// ---------------------------------------------------------------------------------------------------------------

RSprite::RSprite() : ResDesc(ResKind::Sprite) {}
// Lets RAnimation register under ResKind::Animation while sharing the sprite parameters and Setup.
RSprite::RSprite(ResKind kind) : ResDesc(kind) {}
// Defined here, where Sprite and Animation are complete types, because destroying a unique_ptr
// needs the complete type.
RSprite::~RSprite() = default;
RAnimation::RAnimation() : RSprite(ResKind::Animation) {}
RAnimation::~RAnimation() = default;

void RSprite::Setup(Sprite& made) const {
    made.SetColor(sprite.color, -1);
    made.SetZ(sprite.z, -1);
    made.SetBlendMode(sprite.blend);
    made.SetHotSpot(sprite.hotX, sprite.hotY);
    made.SetFlip(sprite.flipX, sprite.flipY);
}

Sprite* RSprite::Get(ResourceManager* manager) {
    if (!m_made) {
        // Through the manager, an undeclared texture name is loaded as a picture file and
        // declared. Without a manager the sprite gets texture 0.
        const HTEXTURE texture = manager ? manager->GetTexture(sprite.texture.c_str(), 0) : 0;
        m_made = std::make_unique<Sprite>(texture, sprite.x, sprite.y, sprite.w, sprite.h);
        Setup(*m_made);
    }
    return m_made.get();
}

void RSprite::Free() { m_made.reset(); }

Animation* RAnimation::Get(ResourceManager* manager) {
    if (!m_made) {
        const HTEXTURE texture = manager ? manager->GetTexture(sprite.texture.c_str(), 0) : 0;
        // Built and configured in a local first, so m_made is set only once every setting is
        // applied. RAnimation uses RSprite::Free.
        auto made = std::make_unique<Animation>(texture, frames, fps, sprite.x, sprite.y, sprite.w, sprite.h,
                                                originWidth);
        Setup(*made);
        made->SetDelay(delayFirst, delaySecond);
        made->SetMode(mode);
        m_made = std::move(made);
    }
    return static_cast<Animation*>(m_made.get());
}

RFont::RFont() : ResDesc(ResKind::Font) {}
RFont::~RFont() = default;

Font* RFont::Get(ResourceManager*) {
    if (!m_font) {
        m_font = std::make_unique<Font>(filename.c_str(), mipmap);
        // Font settings are copied only when the font is made. Field changes made later apply
        // after Free and the next Get.
        m_font->SetColor(color);
        m_font->SetZ(z);
        m_font->SetBlendMode(blend);
        m_font->SetScale(scale);
        m_font->SetProportion(proportion);
        m_font->SetTracking(tracking);
        m_font->SetSpacing(spacing);
        m_font->SetRotation(rotation);
    }
    return m_font.get();
}

void RFont::Free() { m_font.reset(); }

RDistort::RDistort() : ResDesc(ResKind::Distortion) {}
RDistort::~RDistort() = default;

DistortionMesh* RDistort::Get(ResourceManager* manager) {
    if (!m_mesh) {
        m_mesh = std::make_unique<DistortionMesh>(cols, rows);
        m_mesh->SetTexture(manager ? manager->GetTexture(texture.c_str(), 0) : 0);
        m_mesh->SetTextureRect(x, y, w, h);
        m_mesh->SetBlendMode(blend);
        // Fills every mesh vertex with the colour and z.
        m_mesh->Clear(color, z);
    }
    return m_mesh.get();
}

void RDistort::Free() { m_mesh.reset(); }

RStringTable::RStringTable() : ResDesc(ResKind::StringTable) {}
RStringTable::~RStringTable() = default;

StringTable* RStringTable::Get(ResourceManager*) {
    // Loaded from the file on the first request.
    if (!m_table) m_table = std::make_unique<StringTable>(filename.c_str());
    return m_table.get();
}

void RStringTable::Free() { m_table.reset(); }
